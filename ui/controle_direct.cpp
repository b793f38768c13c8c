// SPDX-License-Identifier: GPL-3.0-or-later
// Direct control: the switches, the all-to buttons and the hold-time field.
#include "tfmprincipale.h"

#include "annonce.h"
#include "bouton_souris.h"
#include "champ_tempo.h"
#include "document.h"
#include "edition_sequence.h"
#include "en_mots.h"
#include "interrupteur.h"
#include "ligne_etape.h"
#include "modele_sequence.h"
#include "vue_sorties.h"

#include <QCheckBox>

QByteArray TfmPrincipale::LireInters() const {
    return ligne::composer(sorties_->motifDesInters().texte(), seTempo->value());
}

void TfmPrincipale::ModifierLigneSeq(QByteArrayView texte) {
    const int index = indexSelectionne();
    if (index < 0)
        return;
    edition_->reecrire(index, texte);
    document_->marquerModifie(true);
}

bool TfmPrincipale::reecritureDirecte() const {
    return cbModifDirecteSeq->isChecked() && indexSelectionne() >= 0;
}

QString TfmPrincipale::motsReecriture() const {
    const int index = indexSelectionne();
    return QStringLiteral("Ligne %1 réécrite : ").arg(index + 1) +
           mots::contenuLigne(modele_->ligne(index));
}

void TfmPrincipale::SetPositionInter(Interrupteur* inter) {
    if (occupee())
        return;
    VueSorties::basculer(*inter);
    const Motif banc = sorties_->motifDesInters();
    EnvoyerSurPort(banc);
    AfficherLeds(banc);
    // The switch tells its own state; a line rewritten with it is seen only in the list.
    if (cbModifDirecteSeq->isChecked())
        ModifierLigneSeq(LireInters());
    if (reecritureDirecte())
        lblAnnonce->annoncer(motsReecriture());
}

void TfmPrincipale::btnTousIntersOnClick(QObject* sender) {
    if (occupee())
        return;
    Motif motif;
    if (sender->objectName() == QLatin1String("btnTousIntersOff"))
        motif = Motif::toutA(false);
    else if (sender->objectName() == QLatin1String("btnTousIntersOn"))
        motif = Motif::toutA(true);
    else
        return;
    // Unlike a switch click, the port comes before the switches.
    EnvoyerSurPort(motif);
    AfficherInters(motif);
    AfficherLeds(motif);
    if (cbModifDirecteSeq->isChecked())
        ModifierLigneSeq(ligne::composer(motif.texte(), seTempo->value()));
    const QString toutes = VueSorties::motsTous(motif == Motif::toutA(true));
    lblAnnonce->annoncer(reecritureDirecte() ? toutes + QStringLiteral(" ; ") + motsReecriture()
                                             : toutes);
}

void TfmPrincipale::seTempoChange() {
    if (occupee())
        return;
    // The field tells its value; a line rewritten with it is seen only in the list.
    if (!reecritureDirecte())
        return;
    ModifierLigneSeq(LireInters());
    lblAnnonce->annoncer(motsReecriture());
}
