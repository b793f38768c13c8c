// SPDX-License-Identifier: GPL-3.0-or-later
// The window's run part: running mode, the run's thread and what the window shows of it.
#pragma once

#include "fil_deroulement.h"
#include "motif.h"
#include "tic.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>

class Annonce;
class BoutonSouris;
class CompteARebours;
class EditionSequence;
class Jauge;
class ModeleSequence;
class QAction;
class QMenu;
class QWidget;

// The window's part that runs a sequence: running mode and the focus around it, the run's thread,
// and what the window shows of each step and hold.
// - The run's thread writes the patterns on their schedule; the window shows each step once it
//   went out, and draws the hold's gauge and countdown from the step's instant and hold at each
//   refresh, so that nothing the window's thread does or waits for moves a step.
// - The window's handlers btnExecuterClick, btnStopClick and temporiser hand their work to it.
class Execution : public QObject {
    Q_OBJECT
public:
    // What the part acts on in its window, given once; all of it outlives the part.
    struct Liens {
        // The window whose focus running mode hands over.
        QWidget& fenetre;
        SourceTic& tic;
        ModeleSequence& modele;
        // The list's selection: where a run starts, and each step's line.
        EditionSequence& edition;
        Jauge& jauge;
        CompteARebours& compte;
        BoutonSouris& executer;
        BoutonSouris& stop;
        Annonce& annonce;
        // What running mode disables, in this order: these controls, the File menu with its
        // items, the list, the hold-time field.
        QList<QWidget*> commandes;
        QMenu& menuFichier;
        QList<QAction*> elementsMenu;
        QWidget& liste;
        QWidget& tempo;
        // The window's Arreter: false from a run's start, true from its stop.
        bool& Arreter;
        // Every control is within the keyboard's reach.
        const bool& auClavier;

        // The window's calls.
        // Shows a pattern on the switches, then on the lights.
        std::function<void(const Motif&)> montrer;
        // The write to the port chosen now, for the run's thread; nothing in test mode.
        std::function<FilDeroulement::Envoi()> envoi;
        // The stop button's handler, as the run's own end calls it.
        std::function<void()> finir;
        // Runs `gestionnaire`; a failure ends it and reaches the error box. False on failure.
        std::function<bool(const std::function<void()>& gestionnaire)> proteger;
        // Back to editing after running mode: the File menu's items as its opening sets them,
        // the hold-time field at the selected line's hold.
        std::function<void()> retourEdition;
    };

    explicit Execution(Liens liens);
    // A run still under way is stopped, as by the stop button, before the window goes.
    ~Execution() override;
    Execution(const Execution&) = delete;
    Execution& operator=(const Execution&) = delete;

    // Starts the run from the selected line, or the first, on a thread of its own; returns at
    // once.
    // - Before: no file operation waits (the window's handler refuses the click then).
    // - After: running mode and the run under way; nothing changed when the list is empty or
    //   running mode is on already.
    void demarrer();
    // Stops the run; `parLUtilisateur`: the stop button, not the run's own end.
    // - Its thread is woken wherever it sleeps (a hold, a port claim's wait) and waited for, a
    //   pair of writes under way going out whole; the step it wrote last shows.
    // - After: editing again, said to a screen reader; or, when a step failed before the stop
    //   was heard, that failure thrown and running mode kept.
    void arreter(bool parLUtilisateur);
    // The gauge and the countdown of a hold due at tick `debut`, for `duree` ms.
    // - Before: `duree` >= 0.
    void temporiser(qint64 duree, quint32 debut);

    // The run's thread lives, or its end is yet to be handled by the window.
    bool enCours() const { return fil_.actif(); }
    // While running mode disables the controls, a disabled control keeps the focus for the stop
    // button instead of handing it down the Tab order.
    bool retientLeFocus() const { return focusRetenu_; }

Q_SIGNALS:
    // A step's pattern went out to the port (or, in test mode, would have) and the window now
    // shows it: its line `index` selected, its pattern on the switches and the lights.
    void etapeEnvoyee(int index, const Motif& motif);

private:
    class TexteCompte;

    void modeExecution(bool actif);
    void montrerEtape(qint64 rang, qint64 index, const Motif& motif, bool ecrit);
    // Tells a screen reader the step now shown: the run's start with the first, then at most one
    // a second.
    void annoncerEtape(qint64 rang, const QByteArray& ligneEtape);
    void rafraichir();
    // On a tick that a clock drives, the next refresh of the hold on show, on this thread's own
    // timer: the next multiple of the period from the step's instant that falls inside the hold.
    void armerRafraichissement();
    void finDuFil();
    // Ends the thread as a stop does and shows what it sent before its end. The result: what
    // ended the run by failure before the stop, or null.
    std::exception_ptr arreterFil();

    const Liens f_;
    TempsReelDuFil tempsReel_;
    FilDeroulement fil_;
    // A stop is under way: what the thread sent before it ended only shows its steps.
    bool arret_ = false;
    // The run's steps, and its start, said with the first.
    qint64 nombre_ = 0;
    QString debutAnnonce_;
    // The hold on show.
    qint64 duree_ = 0;
    Chronometre chrono_{0};
    // The refreshes of a run on a clock: the run's thread then wakes for its steps alone. A tick
    // that moves only through the run's sleeps (a test's) has them ask for each refresh.
    bool minuterie_ = false;
    QTimer rafraichissement_;
    std::unique_ptr<TexteCompte> texteCompte_;
    // Where the focus was when the run started, and where the start left it.
    QPointer<QWidget> focusAvantExecution_;
    QPointer<QWidget> focusEnExecution_;
    bool focusRetenu_ = false;
};
