// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu's handlers: each hands its work to the document once the gate lets it through.
#include "tfmprincipale.h"

#include "document.h"
#include "modele_sequence.h"

#include <QAction>

void TfmPrincipale::AfficherTitre(const QString& nom) {
    document_->afficherTitre(nom);
}

void TfmPrincipale::Fichier1Click() {
    if (occupee())
        return;
    const bool lignes = modele_->nombre() > 0;
    mnuEnregistrer->setEnabled(lignes);
    mnuEnregistrerSous->setEnabled(lignes);
}

void TfmPrincipale::mnuNouveauClick() {
    if (occupee())
        return;
    document_->nouveau();
}

void TfmPrincipale::mnuOuvrirClick() {
    if (occupee())
        return;
    document_->ouvrirChoisi();
}

void TfmPrincipale::mnuInsererFichierClick() {
    if (occupee())
        return;
    document_->insererFichier();
}

bool TfmPrincipale::mnuEnregistrerClick() {
    if (occupee())
        return false;
    return document_->enregistrer();
}

bool TfmPrincipale::mnuEnregistrerSousClick() {
    if (occupee())
        return false;
    return document_->enregistrerSous();
}

void TfmPrincipale::mnuQuitterClick() {
    // The close query refuses during a run or a wait for the file.
    close();
}

void TfmPrincipale::FormCloseQuery(bool& CanClose) {
    // A run, or a file that another program holds, must end first.
    if (occupee()) {
        CanClose = false;
        return;
    }
    CanClose = document_->fermer();
}
