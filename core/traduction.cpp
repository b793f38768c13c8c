// SPDX-License-Identifier: GPL-3.0-or-later
// The messages said outside the window, in French and in the English compiled in.
#include "traduction.h"

#include "langue_messages.h"

#include <QTranslator>

namespace {

// Loaded once, from the resource that the build makes of brivaune_en.ts; only read after that.
struct Anglais {
    QTranslator traduction;
    Anglais() {
        if (!traduction.load(QStringLiteral(":/i18n/brivaune_en.qm")))
            qWarning("brivaune: the English translation is missing from the program");
    }
};

const QTranslator& anglais() {
    static const Anglais chargee;
    return chargee.traduction;
}

} // namespace

QString Bilingue::lignes() const {
    QString texte = francais + QLatin1Char('\n');
    if (messagesEnAnglais())
        texte += anglais + QLatin1Char('\n');
    return texte;
}

Bilingue bilingue(const char* contexte, const char* source) {
    const QString francais = QString::fromUtf8(source);
    const QString traduit = anglais().translate(contexte, source);
    return {francais, traduit.isEmpty() ? francais : traduit};
}
