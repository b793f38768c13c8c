// SPDX-License-Identifier: GPL-3.0-or-later
// Sequence editing: applying the selected line, insert, add, delete, deselect.
#include "tfmprincipale.h"

#include "annonce.h"
#include "bouton_souris.h"
#include "champ_tempo.h"
#include "conversion.h"
#include "dialogues.h"
#include "document.h"
#include "edition_sequence.h"
#include "en_mots.h"
#include "ligne_etape.h"
#include "modele_sequence.h"
#include "vue_sorties.h"

#include <QCheckBox>
#include <QSignalBlocker>

void TfmPrincipale::ListeSeqClick() {
    if (occupee())
        return;
    const int index = indexSelectionne();
    if (index < 0)
        return;
    const QByteArray ligneChoisie = modele_->ligne(index);
    {
        // Setting the field must not write it back into the line; the blocker lets go also when
        // the conversion throws.
        const QSignalBlocker detache(seTempo);
        seTempo->setValue(convertirEntier(ligne::texteTempo(ligneChoisie)));
    }
    const Motif motif = Motif::lu(ligneChoisie);
    EnvoyerSurPort(motif);
    AfficherInters(motif);
    AfficherLeds(motif);
}

void TfmPrincipale::btnInsererLigneClick(QObject* sender) {
    if (occupee())
        return;
    const bool aLaFin = sender->objectName() == QLatin1String("btnAjouterLigne");
    if (!aLaFin && sender->objectName() != QLatin1String("btnInsererLigne"))
        return;
    const QByteArray nouvelle = LireInters();
    const int index = edition_->inserer(nouvelle, aLaFin);
    // The list has changed: a refused port write below must not leave the new line unmarked,
    // or closing would lose it without a question.
    document_->marquerModifie(true);
    // Told before the port's write, whose refusal would otherwise leave it unsaid.
    lblAnnonce->annoncer(QStringLiteral("Ligne %1 sur %2 %3 : ")
                             .arg(index + 1)
                             .arg(modele_->nombre())
                             .arg(aLaFin ? QStringLiteral("ajoutée") : QStringLiteral("insérée")) +
                         mots::contenuLigne(nouvelle));
    const Motif banc = sorties_->motifDesInters();
    EnvoyerSurPort(banc);
    AfficherLeds(banc);
    edition_->selectionner(index);
    ListeSeqClick();
}

void TfmPrincipale::btnSupprimerLigneClick() {
    if (occupee())
        return;
    const int index = indexSelectionne();
    if (index < 0)
        return;
    // The question's text does not say which line; its description does, for a screen reader.
    if (cbConfirmerSuppression->isChecked() &&
        services_.dialogues.message(
            QStringLiteral("Etes-vous sûr de vouloir effacer la ligne sélectionnée?"),
            GenreMessage::Confirmation, Bouton::Oui | Bouton::Non,
            mots::ligneSequence(modele_->ligne(index), index, modele_->nombre())) != Bouton::Oui)
        return;
    const int suivante = edition_->supprimer(index);
    // Every deletion marks the document, also when applying the next line fails.
    document_->marquerModifie(true);
    const bool reste = suivante >= 0;
    lblAnnonce->annoncer(
        QStringLiteral("Ligne %1 supprimée ; ").arg(index + 1) +
        (reste ? QStringLiteral("sélection : ") +
                     mots::ligneSequence(modele_->ligne(suivante), suivante, modele_->nombre())
               : QStringLiteral("la liste est vide")));
    if (reste) {
        edition_->selectionner(suivante);
        ListeSeqClick();
    }
}

void TfmPrincipale::btnDeselectionnerClick() {
    if (occupee())
        return;
    const bool avait = indexSelectionne() >= 0;
    edition_->deselectionner();
    lblAnnonce->annoncer(avait ? QStringLiteral("Sélection effacée : aucune ligne sélectionnée")
                               : QStringLiteral("Aucune ligne sélectionnée"));
}
