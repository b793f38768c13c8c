// SPDX-License-Identifier: GPL-3.0-or-later
// The escaping of control and direction characters in a text that the program shows.
#include "echappement.h"

#include <algorithm>

namespace {

bool controle(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The marks, embeddings, overrides and isolates of the Unicode bidirectional algorithm: each
// changes the order in which the characters after it are shown.
bool direction(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString echapperControles(QStringView texte, MiseEnPage miseEnPage) {
    const auto aEchapper = [miseEnPage](QChar c) {
        if (direction(c.unicode()))
            return true;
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
        const bool large = code > 0xFF;
        resultat += large ? QLatin1String("\\u") : QLatin1String("\\x");
        for (int decalage = large ? 12 : 4; decalage >= 0; decalage -= 4)
            resultat += QLatin1Char(chiffres[(code >> decalage) & 0xF]);
    }
    return resultat;
}
