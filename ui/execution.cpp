// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence run: running mode, the steps and the timed wait.
#include "tfmprincipale.h"

#include "bouton_souris.h"
#include "champ_tempo.h"
#include "choix_port.h"
#include "conversion.h"
#include "erreur.h"
#include "ligne_etape.h"
#include "modele_sequence.h"
#include "tic.h"
#include "vue_sequence.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <algorithm>
#include <climits>

namespace {
// The countdown and the gauge are redrawn ten times a second: a person reads a count that
// changes at that pace, where faster its last digits only blur, and each redraw, a trip through
// the display server, costs processor time for nothing. A redraw that would change no text and
// no pixel is skipped.
constexpr quint32 RafraichissementMs = 100;

// A step that starts this much later than its place on the schedule (the machine stalled, was
// suspended...) starts the schedule anew from itself: the steps after it keep their whole holds
// instead of being cut short, one after another, to make up for lost time.
constexpr quint32 RetardTolereMs = 20;

// QProgressBar holds ints and ignores a value out of its range, where the gauge clamps it; a hold
// from a file can be longer than INT_MAX ms, so the bar then counts in coarser units.
struct Jauge {
    QProgressBar* barre;
    quint64 duree = 0;
    quint64 echelle = 1;

    void maximum(qint64 ms) {
        duree = quint64(ms);
        echelle = duree / (quint64(INT_MAX) + 1) + 1;
        // A range of 0..0 would make a busy indicator of the bar: a hold of 0 keeps it empty.
        barre->setRange(0, std::max(1, int(duree / echelle)));
    }
    // Qt's bar repaints only when the filled part gains a pixel.
    void progression(quint64 ecoule) { barre->setValue(int(std::min(ecoule, duree) / echelle)); }
};

// The time left in milliseconds, or, when that does not fit the panel (a hold from a file can
// last years), in whole seconds, rounded up while time is left.
QString texteCompte(qint64 resteMs, const QLabel& panneau) {
    const QString ms = QString::number(resteMs) + QStringLiteral(" ms ");
    const QFontMetrics mesure = panneau.fontMetrics();
    // A framed label keeps half an x clear of its edge when it has no indent of its own.
    const int retrait = panneau.indent() >= 0      ? panneau.indent()
                        : panneau.frameWidth() > 0 ? mesure.horizontalAdvance(u'x') / 2
                                                   : 0;
    const int place = panneau.contentsRect().width() - 2 * panneau.margin() - retrait;
    if (mesure.horizontalAdvance(ms) <= place)
        return ms;
    const qint64 secondes = resteMs > 0 ? (resteMs + 999) / 1000 : resteMs / 1000;
    return QString::number(secondes) + QStringLiteral(" s ");
}
} // namespace

void TfmPrincipale::modeExecution(bool actif) {
    QWidget* const lignes[] = {cbListeActionPort, btnTousIntersOn, btnTousIntersOff,
                               btnInsererLigne,   btnAjouterLigne, btnSupprimerLigne,
                               btnDeselectionner, btnExecuter};
    const auto basculer = [&](bool active) {
        for (QWidget* w : lignes)
            w->setEnabled(active);
        menuBar()->actions().at(0)->setEnabled(active);
        ListeSeq->setEnabled(active);
        seTempo->setEnabled(active);
    };
    if (actif) {
        basculer(false);
        Gauge1->show();
        lblTempo->show();
        btnStop->setEnabled(true);
    } else {
        basculer(true);
        btnStop->setEnabled(false);
        Gauge1->hide();
        lblTempo->hide();
    }
}

void TfmPrincipale::btnExecuterClick() {
    if (modele_->nombre() == 0)
        return;
    Arreter_ = false;
    modeExecution(true);
    const int debut = std::max(indexSelectionne(), 0);
    const int nombre = modele_->nombre() - debut;
    SourceTic& tic = services_.tic;
    // The run's schedule: step k starts at the run's start plus the holds of the steps before it,
    // on whole milliseconds counted from here, so that neither a step's own work nor a late
    // wake-up adds up over a long run.
    tic.caler();
    quint32 prevu = tic.maintenant();
    // The bound is read again at every step: nothing may read past the end of the list, whatever
    // ran nested in a wait.
    for (int index = debut; index < debut + nombre && index < modele_->nombre(); ++index) {
        if (Arreter_)
            break;
        // Unsigned: a start before its time, which no wait allows, also starts the schedule anew.
        const quint32 maintenant = tic.maintenant();
        if (quint32(maintenant - prevu) > RetardTolereMs)
            prevu = maintenant;
        const QByteArray etape = modele_->ligne(index);
        const QByteArray motif = ligne::motif(etape).toByteArray();
        const qint32 tempo = convertirEntier(ligne::texteTempo(etape));
        // The write meets the step's instant; selecting the line, the slowest part of the window's
        // update, comes just after it. No message is handled in between, so the window shows the
        // line selected with its pattern, as if selected first, also when the write fails.
        try {
            EnvoyerSurPort(motif);
        } catch (...) {
            selectionnerLigne(index);
            throw;
        }
        selectionnerLigne(index);
        AfficherInters(motif);
        AfficherLeds(motif);
        const qint64 duree = qint64(tempo) * 1000;
        temporiser(duree, prevu);
        prevu += quint32(quint64(duree));
    }
    Gauge1->setValue(0);
    if (btnStop->isEnabled())
        btnStopClick();
}

void TfmPrincipale::btnStopClick() {
    Arreter_ = true;
    modeExecution(false);
}

void TfmPrincipale::temporiser(qint64 duree, quint32 debut) {
    SourceTic& tic = services_.tic;
    // Elapsed time from the step's place on the schedule, not from this call.
    Chronometre chrono(debut);
    if (duree < 0)
        throw Erreur(
            QStringLiteral("La valeur doit être comprise entre %1 et %2").arg(1).arg(INT_MAX));
    Jauge jauge{Gauge1};
    jauge.maximum(duree);
    Gauge1->setValue(0);
    const auto fin = quint64(duree);
    quint64 prochainAffichage = 0;
    // Each pass handles the window's pending messages: the first at once, the others as the
    // sleep before them ends.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    for (bool premiere = true;; premiere = false) {
        if (!btnStop->isEnabled()) {
            Gauge1->setValue(0);
            return;
        }
        const quint64 ecoule = chrono.ecoule(tic.maintenant());
        // At the deadline the next step is written before anything is redrawn; the first pass,
        // just after this step's write, shows its whole hold.
        if (premiere || (ecoule < fin && ecoule >= prochainAffichage)) {
            jauge.progression(ecoule);
            lblTempo->setText(texteCompte(duree - qint64(ecoule), *lblTempo));
            prochainAffichage = (ecoule / RafraichissementMs + 1) * RafraichissementMs;
        }
        if (ecoule >= fin)
            return;
        // Until an event, the next refresh or the deadline, which the next step's write must
        // meet closely.
        tic.patienter(quint32(std::min(prochainAffichage, fin) - ecoule), prochainAffichage >= fin);
    }
}
