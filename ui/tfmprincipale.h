// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one window: its controls, their layout, and the wiring to its parts.
#pragma once

#include "enregistrement.h"
#include "motif.h"

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QGroupBox;
class QFrame;
class QLabel;
class QMenu;
class QSessionManager;
class Annonce;
class BancInterrupteurs;
class BoutonSouris;
class ChampTempo;
class ChoixPort;
class CompteARebours;
class DelegueSequence;
class Document;
class EditionSequence;
class Dialogues;
class EcrivainPort;
class Execution;
class Interrupteur;
class Jauge;
class ModeleSequence;
class PortChoisi;
class VueSorties;
class SourceTic;
class VeilleAccessibilite;
class Voyant;
class VueSequence;

// What the window receives from outside: the port, the dialogs and the millisecond tick.
struct Services {
    EcrivainPort& port;
    Dialogues& dialogues;
    SourceTic& tic;
    // Where a refused port's explanation is looked for: the system's own files.
    QString racineSysteme = QStringLiteral("/");
};

// The program's one window: it lays out the controls and wires them to its handlers, which hand
// the document's work to Document, the outputs' to VueSorties, the list's to EditionSequence, the
// port's to PortChoisi and the run's to Execution.
// - Handlers are named after the control and the event; they call one another directly and may
//   throw Erreur. Only the entry points wired to Qt catch, through garde().
// - A command refused during a run or a file wait does nothing then, whatever path calls it: an
//   assistive technology reaches some past their controls' enabled state.
class TfmPrincipale : public QMainWindow {
    Q_OBJECT
public:
    // The application title: the caption's second half and the error box's caption.
    static constexpr const char* Titre = "Brivaune";

    explicit TfmPrincipale(Services services, QWidget* parent = nullptr);
    ~TfmPrincipale() override;

    // Document and port state.
    const QString& NomFichier() const;
    bool Modifie() const;
    bool Arreter() const { return Arreter_; }
    quint16 PortDonnees() const;
    quint16 PortControle() const;
    ModeleSequence& modele() const { return *modele_; }
    // The part that runs sequences: what a run is doing, and the steps it sends.
    Execution& execution() const { return *execution_; }

    // Start-up.
    void FormCreate();

    // The port (PortChoisi).
    // Brings the items after the four fixed ones up to the kernel's ports at other bases.
    void actualiserPorts();
    void cbListeActionPortChange();
    // `aLInstant` runs just before the pair goes out, once the port is ready (see ecrireMotif).
    void EnvoyerSurPort(const Motif& motif, const std::function<void()>& aLInstant = {});
    // The same of a step line or a pattern's text, read by Motif::lu.
    void EnvoyerSurPort(QByteArrayView texte) { EnvoyerSurPort(Motif::lu(texte)); }

    // The outputs (VueSorties).
    void AfficherLeds(const Motif& motif);
    void AfficherInters(const Motif& motif);
    void AfficherLeds(QByteArrayView texte) { AfficherLeds(Motif::lu(texte)); }
    void AfficherInters(QByteArrayView texte) { AfficherInters(Motif::lu(texte)); }

    // Direct control.
    // The switches' Tags as a step line, with the hold-time field's value.
    QByteArray LireInters() const;
    void ModifierLigneSeq(QByteArrayView texte);
    void SetPositionInter(Interrupteur* inter);
    void btnTousIntersOnClick(QObject* sender);
    void seTempoChange();
    // Direct control rewrites the selected line: the box ticked and a line selected.
    bool reecritureDirecte() const;
    // "Ligne 4 réécrite : aucune sortie à 1 ; 1 seconde", of the selected line.
    QString motsReecriture() const;

    // Sequence editing (EditionSequence).
    // The selected line's index, -1 when none.
    int indexSelectionne() const;
    void ListeSeqClick();
    void btnInsererLigneClick(QObject* sender);
    void btnSupprimerLigneClick();
    void btnDeselectionnerClick();

    // Sequence run (Execution).
    void btnExecuterClick();
    // The sender is null when the run ends by itself.
    void btnStopClick(QObject* sender);
    // Holds a step that began at tick `debut` on the run's schedule, for `duree` ms.
    void temporiser(qint64 duree, quint32 debut);

    // Document and files (Document).
    void AfficherTitre(const QString& nom);
    void Fichier1Click();
    void mnuNouveauClick();
    void mnuOuvrirClick();
    // The file given on the command line, once the start-up question is answered: read as Open
    // reads the file it is given; a failure reaches the error box.
    void ouvrirAuDemarrage(const QString& chemin);
    void mnuInsererFichierClick();
    // Both return false when the user cancelled the save dialog, and during a run.
    bool mnuEnregistrerClick();
    bool mnuEnregistrerSousClick();
    void mnuQuitterClick();
    void FormCloseQuery(bool& CanClose);

    // Log-off: the session manager's query gets the close query's answer.
    void demandeFinDeSession(QSessionManager& session);

    // Keyboard reach: once an assistive technology is on, every control takes the focus from Tab
    // (the switch bank and the light panel as one stop each, then each button); a click still
    // gives none. Done once, never undone.
    void ouvrirAuClavier();

protected:
    void closeEvent(QCloseEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    bool focusNextPrevChild(bool suivant) override;

private:
    void construire();
    void construirePanneau(QWidget* client);
    void construireControleDirect(QWidget* client);
    void construireSequenceur(QWidget* client);
    void construireMenu();
    void relier();

    // Runs a handler; a failure ends it and reaches the error box. Returns false on failure.
    template <typename Gestionnaire> bool garde(Gestionnaire&& gestionnaire);
    // garde() for the window's parts.
    bool proteger(const std::function<void()>& gestionnaire);
    // The one way from a control to a command: refused while occupee(), else run by garde().
    // Every control's command reaches its handler through it, but the stop button's, which ends
    // a run.
    // Returns whether the command ran and did not fail.
    template <typename Gestionnaire> bool commande(Gestionnaire&& gestionnaire);
    // The close query's answer; a failure in it (a save that fails) refuses.
    bool fermeturePermise();

    // A run, or a file operation waiting for another program to let go: no command acts then,
    // whatever calls its handler.
    bool occupee() const;
    void tempoDeLaLigneSelectionnee();

    Services services_;

    bool Arreter_ = false;
    // The log-off's query allowed the close; the session's end is then under way.
    bool fermetureAccordee_ = false;
    bool finDeSession_ = false;
    bool auClavier_ = false;

    // Panel1
    QFrame* Panel1 = nullptr;
    Voyant* Led[12] = {};
    ChoixPort* cbListeActionPort = nullptr;
    // GroupBox1
    QGroupBox* GroupBox1 = nullptr;
    Interrupteur* Inter[12] = {};
    BancInterrupteurs* bancInters_ = nullptr;
    ChampTempo* seTempo = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    BoutonSouris* btnTousIntersOff = nullptr;
    BoutonSouris* btnTousIntersOn = nullptr;
    QCheckBox* cbModifDirecteSeq = nullptr;
    Jauge* Gauge1 = nullptr;
    CompteARebours* lblTempo = nullptr;
    // grpSeq
    QGroupBox* grpSeq = nullptr;
    VueSequence* ListeSeq = nullptr;
    ModeleSequence* modele_ = nullptr;
    DelegueSequence* delegue_ = nullptr;
    BoutonSouris* btnInsererLigne = nullptr;
    BoutonSouris* btnAjouterLigne = nullptr;
    BoutonSouris* btnSupprimerLigne = nullptr;
    BoutonSouris* btnDeselectionner = nullptr;
    QCheckBox* cbConfirmerSuppression = nullptr;
    BoutonSouris* btnExecuter = nullptr;
    BoutonSouris* btnStop = nullptr;
    // Tells a screen reader what a sighted user sees change: a run's steps, its start and end,
    // what an edit did to the list, the port chosen.
    Annonce* lblAnnonce = nullptr;
    // MainMenu1
    QMenu* Fichier1 = nullptr;
    QAction* mnuNouveau = nullptr;
    QAction* mnuOuvrir = nullptr;
    QAction* mnuInsererFichier = nullptr;
    QAction* mnuEnregistrer = nullptr;
    QAction* mnuEnregistrerSous = nullptr;
    QAction* mnuQuitter = nullptr;

    std::unique_ptr<VeilleAccessibilite> veille_;
    // The lights, the switches and the panel's words.
    std::unique_ptr<VueSorties> sorties_;
    std::unique_ptr<PortChoisi> port_;
    std::unique_ptr<EditionSequence> edition_;
    // Name, Modifie, open and save.
    std::unique_ptr<Document> document_;
    // Last, so that it goes first: a run still under way ends while the controls are there.
    std::unique_ptr<Execution> execution_;
};
