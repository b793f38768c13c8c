// SPDX-License-Identifier: GPL-3.0-or-later
// The window's document part: the sequence file's name, whether the list changed since, and the
// reading and writing of that file.
#pragma once

#include "enregistrement.h"
#include "identite_fichier.h"

#include <QString>
#include <functional>
#include <optional>

class Dialogues;
class EditionSequence;
class ModeleSequence;
class QMainWindow;
class SourceTic;

// The file handlers of the window hand their work to it, once the window's gate let them through.
// Open, Insert and Save may throw Erreur; each wait for another program's file keeps the window
// from taking commands (attenteFichier()) until it ends.
class Document {
public:
    // What the document works on; all of it outlives the part.
    struct Liens {
        // Its caption is the document's; its client and menu take no command during a wait.
        QMainWindow& fenetre;
        ModeleSequence& modele;
        EditionSequence& edition;
        Dialogues& dialogues;
        // What a wait for another program's file sleeps on.
        SourceTic& tic;
        // The window's Save and Save As, as the questions' Oui and an untitled Save call them.
        std::function<bool()> enregistrer;
        std::function<bool()> enregistrerSous;
    };

    explicit Document(Liens liens);
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const QString& nom() const { return NomFichier_; }
    bool modifie() const { return Modifie_; }
    // The one place where Modifie changes.
    void marquerModifie(bool modifie);
    // A file operation waits for another program to let go of its file.
    bool attenteFichier() const { return attenteFichier_; }

    // The name, and the caption "name - Brivaune" from its file name part.
    void afficherTitre(const QString& nom);
    // After: the list empty, the name "Sans_Nom.dat", not modified; unless the question before
    // losing the changes was cancelled or its save failed.
    void nouveau();
    // The same question, then the open dialog, then ouvrir().
    void ouvrirChoisi();
    // After: the list holds the file's lines, the name is `chemin`, not modified.
    void ouvrir(const QString& chemin);
    // The file chosen in the open dialog inserted at the selected line, or at the end; modified
    // once a line went in.
    void insererFichier();
    // Both return false when the user cancelled; after true, not modified.
    bool enregistrer();
    bool enregistrerSous();
    // The close query's question: true when the window may close without losing changes.
    bool fermer();

private:
    class AttenteFichier;

    // True when unchanged, when the user answered Non, or when the save of Oui went through.
    bool sauverSiModifie(const QString& question);
    // False when the user would rather not overwrite a file that changed since it was read or
    // saved. After true:
    // - `lien` says how to treat a name that has become a symbolic link;
    // - `constat` says what the name stood for when it was decided on.
    // `changeEnCours`: the last try found the file changed while it was being saved, which is
    // asked about whatever it now reads as.
    bool ecraserPermis(fichier::Lien& lien, fichier::Constat& constat, bool changeEnCours);
    // `attendu`: what the name must still stand for, or nothing to check.
    void ecrire(const QString& chemin, fichier::Lien lien, const fichier::Constat* attendu);

    Liens l_;
    QString NomFichier_;
    bool Modifie_ = false;
    // What NomFichier_ stood for when it was last read or saved; nothing for an untitled document.
    std::optional<fichier::Identite> identite_;
    bool attenteFichier_ = false;
};
