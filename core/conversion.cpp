// SPDX-License-Identifier: GPL-3.0-or-later
// A hold-time text read as a whole number, and the short quotation of a text in a message.
#include "conversion.h"

#include "ansi.h"
#include "echappement.h"
#include "erreur.h"

namespace {

// Reads a hold time's bytes as a 32-bit number and shortens texts for messages.
// essayerConvertirEntier skips spaces, then lets the prefix choose the hexadecimal or decimal
// reader, both of which give nothing at the first byte that does not fit. convertirEntier goes
// through it and turns that nothing into an Erreur.
int valeurHexa(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<qint32> lireHexa(QByteArrayView chiffres) {
    // A prefix alone, such as "$", is no number.
    if (chiffres.isEmpty())
        return std::nullopt;
    quint64 valeur = 0;
    for (char c : chiffres) {
        const int v = valeurHexa(c);
        if (v < 0)
            return std::nullopt;
        valeur = valeur * 16 + quint64(v);
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is;
        // leading zeros stay harmless.
        if (valeur > 0xFFFFFFFFu)
            return std::nullopt;
    }
    // Keeps the bit pattern: 80000000 becomes -2147483648.
    return static_cast<qint32>(static_cast<quint32>(valeur));
}

std::optional<qint32> lireDecimal(QByteArrayView texte) {
    bool negatif = false;
    if (!texte.isEmpty() && (texte[0] == '+' || texte[0] == '-')) {
        negatif = texte[0] == '-';
        texte = texte.sliced(1);
    }
    if (texte.isEmpty())
        return std::nullopt;
    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
    const qint64 limite = negatif ? 2147483648LL : 2147483647LL;
    qint64 valeur = 0;
    for (char c : texte) {
        if (c < '0' || c > '9')
            return std::nullopt;
        valeur = valeur * 10 + (c - '0');
        if (valeur > limite)
            return std::nullopt;
    }
    return static_cast<qint32>(negatif ? -valeur : valeur);
}

} // namespace

std::optional<qint32> essayerConvertirEntier(QByteArrayView texte) {
    qsizetype debut = 0;
    while (debut < texte.size() && texte[debut] == ' ')
        ++debut;
    const QByteArrayView reste = texte.sliced(debut);
    // A sign before the prefix is refused: "-$5" goes to lireDecimal, which stops at "$".
    if (reste.startsWith('$') || reste.startsWith('x') || reste.startsWith('X'))
        return lireHexa(reste.sliced(1));
    if (reste.startsWith("0x") || reste.startsWith("0X"))
        return lireHexa(reste.sliced(2));
    return lireDecimal(reste);
}

QString citationCourte(QByteArrayView texte) {
    if (texte.size() <= CitationMaximale)
        return depuisAnsi(texte);
    // Cut before converting, so a huge line costs 200 characters plus the ellipsis.
    return depuisAnsi(texte.first(CitationMaximale)) + QChar(0x2026);
}

qint32 convertirEntier(QByteArrayView texte) {
    if (const auto valeur = essayerConvertirEntier(texte))
        return *valeur;
    throw Erreur(QStringLiteral("'%1' n'est pas une valeur entière correcte")
                     .arg(echapperControles(citationCourte(texte))));
}
