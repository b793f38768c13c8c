// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader says of the window's states, in French words.
#include "en_mots.h"

#include "conversion.h"
#include "ligne_etape.h"
#include "sortie.h"

#include <QStringList>
#include <algorithm>

namespace mots {

QString compte(qint64 nombre, QStringView singulier, QStringView pluriel) {
    // Strict bounds on both sides: -1, 0 and 1 take the singular, -2 and 2 the plural.
    const bool auSingulier = nombre > -2 && nombre < 2;
    QString texte = QString::number(nombre) + u' ';
    texte += auSingulier ? singulier : pluriel;
    return texte;
}

QString sortiesAUn(QByteArrayView motif) {
    QStringList noms;
    // Outputs are numbered from 1, as ligne::estActive and NomSortie are asked for them here, so
    // the bound is included.
    for (int k = 1; k <= ligne::LongueurMotif; ++k)
        if (ligne::estActive(motif, k))
            noms << NomSortie(unsigned(k));
    return noms.join(QStringLiteral(", "));
}

QString panneau(QByteArrayView motif) {
    const QString sorties = sortiesAUn(motif);
    if (sorties.isEmpty())
        return QStringLiteral("Aucune sortie à 1");
    return QStringLiteral("Sorties à 1 : ") + sorties;
}

QString contenuLigne(QByteArrayView texte) {
    const QByteArrayView motif = ligne::motif(texte);
    const std::optional<qint32> tempo = essayerConvertirEntier(ligne::texteTempo(texte));
    // The length is tested first: all_of alone would hold for an empty pattern, and a short one
    // would pass for a whole.
    const bool binaire =
        motif.size() == ligne::LongueurMotif &&
        std::all_of(motif.begin(), motif.end(), [](char c) { return c == '0' || c == '1'; });
    // An empty line gives an empty string, which avecContenu takes as the sign to say the place
    // alone, without a colon.
    if (!binaire || !tempo)
        return texte.isEmpty() ? QString() : citationCourte(texte);
    const QString sorties = sortiesAUn(motif);
    return (sorties.isEmpty() ? QStringLiteral("aucune sortie") : sorties) +
           QStringLiteral(" à 1 ; ") + compte(*tempo, u"seconde", u"secondes");
}

namespace {
// The place comes with its numbers already filled in, so a "%1" quoted from the line's text is
// never taken for a placeholder.
QString avecContenu(const QString& place, QByteArrayView texte) {
    const QString contenu = contenuLigne(texte);
    return contenu.isEmpty() ? place : place + QStringLiteral(" : ") + contenu;
}
} // namespace

QString ligneSequence(QByteArrayView texte, qsizetype index, qsizetype nombre) {
    return avecContenu(QStringLiteral("Ligne %1 sur %2").arg(index + 1).arg(nombre), texte);
}

QString etape(qint64 rang, qint64 nombre, QByteArrayView texte) {
    return avecContenu(QStringLiteral("Étape %1 sur %2").arg(rang + 1).arg(nombre), texte);
}

// Tenths are cut, not rounded: 1990 ms gives 19 tenths, said "1,9 seconde", and the plural starts
// at 2000 ms. A negative time counts as 0, and the total loses its part below a second.
QString progression(qint64 ecouleMs, qint64 dureeMs) {
    // Tenths of a second, said with a comma; whole seconds without one. The noun agrees with the
    // count said first, singular below 2 as French has it.
    const qint64 dixiemes = std::max<qint64>(ecouleMs, 0) / 100;
    QString ecoule = QString::number(dixiemes / 10);
    if (dixiemes % 10 != 0)
        ecoule += u',' + QString::number(dixiemes % 10);
    const bool singulier = dixiemes < 20;
    return ecoule +
           (singulier ? QStringLiteral(" seconde écoulée sur ")
                      : QStringLiteral(" secondes écoulées sur ")) +
           QString::number(std::max<qint64>(dureeMs, 0) / 1000);
}

QString tempsRestant(QStringView affiche) {
    const QStringView texte = affiche.trimmed();
    // Trimming comes first, so that "2000 ms " splits at its inner space into "2000" and "ms".
    const qsizetype blanc = texte.indexOf(u' ');
    bool nombre = false;
    // Without a space, `nombre` stays false and both unit tests below fail.
    const qint64 valeur = blanc > 0 ? texte.first(blanc).toLongLong(&nombre) : 0;
    const QStringView unite = blanc > 0 ? texte.sliced(blanc + 1) : QStringView();
    if (nombre && unite == u"ms")
        return compte(valeur, u"milliseconde", u"millisecondes");
    if (nombre && unite == u"s")
        return compte(valeur, u"seconde", u"secondes");
    // A caption of another form is said as it stands, less its outer blanks.
    return texte.toString();
}

} // namespace mots
