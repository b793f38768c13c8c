// SPDX-License-Identifier: GPL-3.0-or-later
// A step line read and composed by position.
#include "ligne_etape.h"

namespace ligne {

namespace {
// A view into the bytes of `texte`, which must outlive it; a negative `maximum` means no limit.
QByteArrayView aPartirDe(QByteArrayView texte, qsizetype debut, qsizetype maximum = -1) {
    // Keeps `sliced` within its bounds: a line of 18 bytes or fewer has no hold-time text, and the
    // result is empty.
    if (texte.size() <= debut)
        return {};
    const QByteArrayView reste = texte.sliced(debut);
    return maximum >= 0 && reste.size() > maximum ? reste.first(maximum) : reste;
}
} // namespace

QByteArrayView motif(QByteArrayView ligne) {
    return ligne.first(std::min(ligne.size(), LongueurMotif));
}

QByteArrayView texteTempo(QByteArrayView ligne) {
    return aPartirDe(ligne, DebutTempo);
}

QByteArrayView texteAffiche(QByteArrayView ligne) {
    return aPartirDe(ligne, DebutAffichage, LongueurMaxTexte);
}

bool estActive(QByteArrayView texte, int k) {
    return k >= 1 && k <= texte.size() && texte[k - 1] == '1';
}

QByteArray composer(QByteArrayView motifSortie, int tempo) {
    QByteArray resultat;
    // 11 is the longest int in decimal, "-2147483648".
    resultat.reserve(motifSortie.size() + Separateur.size() + 11);
    resultat.append(motifSortie).append(Separateur).append(QByteArray::number(tempo));
    return resultat;
}

QByteArray reecrire(QByteArrayView source) {
    QByteArray resultat;
    // A full pattern and the separator take 12 + 6 = 18 bytes, so the copied text lands at
    // `DebutTempo` again; a shorter source shifts it left.
    resultat.append(motif(source))
        .append(Separateur)
        .append(aPartirDe(source, DebutTempo, LongueurMaxTexte));
    return resultat;
}

} // namespace ligne
