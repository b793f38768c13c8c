// SPDX-License-Identifier: GPL-3.0-or-later
// The document: its name and caption, whether it changed, Open, Insert, Save and the question
// before its changes would be lost.
#include "document.h"

#include "tfmprincipale.h"

#include "dialogues.h"
#include "echappement.h"
#include "edition_sequence.h"
#include "enregistrement.h"
#include "fichier_sequence.h"
#include "modele_sequence.h"
#include "signaux_fin.h"
#include "tic.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>

namespace {
const QString SansNom = QStringLiteral("Sans_Nom.dat");
const QString QuestionOuvrir = QStringLiteral("Sauver d'abord les changements ?");
const QString QuestionQuitter = QStringLiteral("Sauver les changements avant de quitter?");
const QString QuestionEcraser = QStringLiteral(
    "Le fichier %1 a été modifié par un autre programme depuis son ouverture. L'écraser ?");
const QString QuestionRecreer = QStringLiteral(
    "Le fichier %1 a été supprimé par un autre programme depuis son ouverture. Le recréer ?");
const QString QuestionDevenuLien =
    QStringLiteral("Le fichier %1 a été remplacé par un lien symbolique vers %2 depuis son "
                   "ouverture. Remplacer ce lien par le fichier, sans modifier %2 ?");
const QString QuestionLienRedirige =
    QStringLiteral("Le lien symbolique %1 a été redirigé vers %2 depuis son ouverture. Remplacer "
                   "ce lien par le fichier, sans modifier %2 ?");

// The file name part of a path: after the last backslash, colon or slash.
QString partieNom(const QString& chemin) {
    const qsizetype separateur =
        std::max({chemin.lastIndexOf(QLatin1Char('\\')), chemin.lastIndexOf(QLatin1Char(':')),
                  chemin.lastIndexOf(QLatin1Char('/'))});
    return chemin.mid(separateur + 1);
}
} // namespace

// The tick that a file operation waits on while another program holds the file under a lease:
// the window repaints and answers its window manager meanwhile, but takes no command, as during
// a run, until the operation ends.
class Document::AttenteFichier final : public SourceTic {
public:
    explicit AttenteFichier(Document& document)
        : d_(document)
        , f_(document.l_.fenetre)
        , tic_(document.l_.tic) {}
    AttenteFichier(const AttenteFichier&) = delete;
    AttenteFichier& operator=(const AttenteFichier&) = delete;
    ~AttenteFichier() override {
        if (!occupee_)
            return;
        d_.attenteFichier_ = false;
        f_.centralWidget()->setEnabled(true);
        f_.menuBar()->setEnabled(true);
        if (focus_)
            focus_->setFocus();
    }

    quint32 maintenant() override { return tic_.maintenant(); }
    void patienter(quint32 ms, bool echeance) override {
        if (!occupee_) {
            occupee_ = true;
            focus_ = QApplication::focusWidget();
            d_.attenteFichier_ = true;
            f_.centralWidget()->setEnabled(false);
            f_.menuBar()->setEnabled(false);
        }
        tic_.patienter(ms, echeance);
    }

private:
    Document& d_;
    QMainWindow& f_;
    SourceTic& tic_;
    bool occupee_ = false;
    QPointer<QWidget> focus_;
};

Document::Document(Liens liens)
    : l_(std::move(liens)) {}

void Document::marquerModifie(bool modifie) {
    Modifie_ = modifie;
}

void Document::afficherTitre(const QString& nom) {
    NomFichier_ = nom;
    l_.fenetre.setWindowTitle(
        QStringLiteral("%1 - %2").arg(partieNom(nom), QString::fromLatin1(TfmPrincipale::Titre)));
}

bool Document::sauverSiModifie(const QString& question) {
    if (!Modifie_)
        return true;
    switch (l_.dialogues.message(question, GenreMessage::Confirmation,
                                 Bouton::Oui | Bouton::Non | Bouton::Annuler)) {
    case Bouton::Oui:
        return l_.enregistrer();
    case Bouton::Non:
        return true;
    default:
        return false;
    }
}

void Document::nouveau() {
    if (!sauverSiModifie(QuestionOuvrir))
        return;
    // A new document starts at its top, whatever the last one showed.
    l_.edition.remplacerTout({});
    identite_.reset();
    afficherTitre(SansNom);
    marquerModifie(false);
}

void Document::ouvrirChoisi() {
    if (!sauverSiModifie(QuestionOuvrir))
        return;
    const std::optional<QString> chemin = l_.dialogues.fichierAOuvrir();
    if (!chemin)
        return;
    ouvrir(*chemin);
}

void Document::ouvrir(const QString& chemin) {
    fichier::Identite identite;
    AttenteFichier attente(*this);
    fichier::Lignes lignes =
        fichier::lireFichier(chemin, l_.modele.capacite(), &identite, &attente);
    l_.edition.remplacerTout(std::move(lignes));
    identite_ = identite;
    afficherTitre(chemin);
    marquerModifie(false);
}

void Document::insererFichier() {
    const std::optional<QString> chemin = l_.dialogues.fichierAOuvrir();
    if (!chemin)
        return;
    AttenteFichier attente(*this);
    const fichier::Lignes lignes =
        fichier::lireFichier(*chemin, l_.edition.place(), nullptr, &attente);
    if (lignes.isEmpty())
        return;
    l_.edition.insererPlusieurs(lignes);
    // An insertion is an edit of this document: it keeps its name and must be saved.
    marquerModifie(true);
}

bool Document::enregistrer() {
    if (NomFichier_ == SansNom)
        return l_.enregistrerSous();
    // What was agreed to is checked again after every wait of the save (the question, another
    // program's lease) and just before the write: a file that changed meanwhile is asked about
    // again, in the words of its new state.
    for (bool changeEnCours = false;; changeEnCours = true) {
        fichier::Lien lien = fichier::Lien::Suivre;
        fichier::Constat constat;
        if (!ecraserPermis(lien, constat, changeEnCours))
            return false;
        try {
            ecrire(NomFichier_, lien, &constat);
            break;
        } catch (const fichier::ChangeEntreTemps&) {
            // Without what was read there, nothing tells what the change was.
            if (!identite_)
                throw;
        }
    }
    marquerModifie(false);
    return true;
}

bool Document::ecraserPermis(fichier::Lien& lien, fichier::Constat& constat, bool changeEnCours) {
    if (!identite_) {
        constat = fichier::constater(QFile::encodeName(NomFichier_));
        return true;
    }
    using Nature = fichier::Changement::Nature;
    const fichier::Changement changement = fichier::changementDepuis(NomFichier_, *identite_);
    constat = changement.constat;
    // A file that changed while it was being saved is asked about even when it now reads as what
    // was opened (the same size, within the same tick of the clock, or only its mode or links).
    if (changement.nature == Nature::Aucun && !changeEnCours)
        return true;
    // What no file can replace is refused at once, without a question whose Oui would fail.
    if (changement.nature != Nature::DevenuLien)
        fichier::refuserSiPasOrdinaire(NomFichier_, constat.cible());
    QString question;
    switch (changement.nature) {
    case Nature::Aucun:
    case Nature::Modifie:
        question = QuestionEcraser.arg(echapperControles(NomFichier_));
        break;
    case Nature::Efface:
        question = QuestionRecreer.arg(echapperControles(NomFichier_));
        break;
    case Nature::DevenuLien:
        question = (identite_->lien ? QuestionLienRedirige : QuestionDevenuLien)
                       .arg(echapperControles(NomFichier_), echapperControles(changement.cible));
        break;
    }
    if (l_.dialogues.message(question, GenreMessage::Confirmation, Bouton::Oui | Bouton::Non) !=
        Bouton::Oui)
        return false;
    // The link was not the user's choice: it gives way, and nothing is written through it.
    if (changement.nature == Nature::DevenuLien)
        lien = fichier::Lien::Remplacer;
    return true;
}

bool Document::enregistrerSous() {
    const std::optional<QString> chemin = l_.dialogues.fichierAEnregistrer(NomFichier_);
    if (!chemin)
        return false;
    // The save dialog has asked about overwriting already.
    ecrire(*chemin, fichier::Lien::Suivre, nullptr);
    afficherTitre(*chemin);
    marquerModifie(false);
    return true;
}

void Document::ecrire(const QString& chemin, fichier::Lien lien, const fichier::Constat* attendu) {
    // A signal that ends the program waits for the save's end, so that no half-made file stays.
    const SignauxDeFinRetenus retenus;
    // The lines as they stand now (shared until changed).
    const fichier::Lignes lignes = l_.modele.lignes();
    AttenteFichier attente(*this);
    identite_ = fichier::ecrireFichier(chemin, lignes, lien, attendu, &attente);
}

bool Document::fermer() {
    // A cancelled save keeps the window open: the changes are not lost.
    return sauverSiModifie(QuestionQuitter);
}
