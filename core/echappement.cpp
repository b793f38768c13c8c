// SPDX-License-Identifier: GPL-3.0-or-later
#include "echappement.h"

#include <algorithm>

namespace {

bool controle(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

QString echapperControles(QStringView texte, MiseEnPage miseEnPage) {
    const auto aEchapper = [miseEnPage](QChar c) {
        return controle(c.unicode()) &&
               !(miseEnPage == MiseEnPage::Gardee && (c == u'\n' || c == u'\t'));
    };
    // Most texts hold none: they are handed back as they stand.
    if (std::none_of(texte.begin(), texte.end(), aEchapper))
        return texte.toString();
    static constexpr char chiffres[] = "0123456789ABCDEF";
    QString resultat;
    resultat.reserve(texte.size() + 16);
    for (const QChar c : texte) {
        if (!aEchapper(c)) {
            resultat += c;
            continue;
        }
        const char16_t code = c.unicode();
        resultat += QLatin1String("\\x");
        resultat += QLatin1Char(chiffres[code >> 4]);
        resultat += QLatin1Char(chiffres[code & 0xF]);
    }
    return resultat;
}
