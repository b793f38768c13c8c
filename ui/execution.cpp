// The sequence run: running mode, the steps and the timed wait.
#include "tfmprincipale.h"

#include "bouton_souris.h"
#include "champ_tempo.h"
#include "conversion.h"
#include "erreur.h"
#include "ligne_etape.h"
#include "modele_sequence.h"
#include "tic.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QProgressBar>
#include <algorithm>
#include <climits>

namespace {
// How often the countdown is refreshed while nothing else happens: the display rate.
constexpr quint32 RafraichissementMs = 16;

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
    void progression(quint64 ecoule) { barre->setValue(int(std::min(ecoule, duree) / echelle)); }
};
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
    // The holds are counted from here in whole milliseconds; each step then starts on the
    // boundary where the one before ended, however the click fell within its millisecond.
    services_.tic.caler();
    // The bound is read again at every step: nothing may read past the end of the list, whatever
    // ran nested in a wait.
    for (int index = debut; index < debut + nombre && index < modele_->nombre(); ++index) {
        if (Arreter_)
            break;
        const QByteArray etape = modele_->ligne(index);
        const QByteArray motif = ligne::motif(etape).toByteArray();
        const qint32 tempo = convertirEntier(ligne::texteTempo(etape));
        selectionnerLigne(index);
        EnvoyerSurPort(motif);
        AfficherInters(motif);
        AfficherLeds(motif);
        temporiser(qint64(tempo) * 1000);
    }
    Gauge1->setValue(0);
    if (btnStop->isEnabled())
        btnStopClick();
}

void TfmPrincipale::btnStopClick() {
    Arreter_ = true;
    modeExecution(false);
}

void TfmPrincipale::temporiser(qint64 duree) {
    SourceTic& tic = services_.tic;
    Chronometre chrono(tic.maintenant());
    if (duree < 0)
        throw Erreur(
            QStringLiteral("La valeur doit être comprise entre %1 et %2").arg(1).arg(INT_MAX));
    Jauge jauge{Gauge1};
    jauge.maximum(duree);
    Gauge1->setValue(0);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!btnStop->isEnabled()) {
            Gauge1->setValue(0);
            return;
        }
        jauge.progression(chrono.ecoule(tic.maintenant()));
        const quint64 affiche = chrono.ecoule(tic.maintenant());
        lblTempo->setText(QString::number(duree - qint64(affiche)) + QStringLiteral(" ms "));
        const quint64 ecoule = chrono.ecoule(tic.maintenant());
        if (ecoule >= quint64(duree))
            return;
        // Sleep until an event, the next refresh of the countdown or the deadline.
        tic.patienter(quint32(std::min<quint64>(quint64(duree) - ecoule, RafraichissementMs)));
    }
}
