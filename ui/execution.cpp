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
// How often the countdown is refreshed while nothing else happens.
constexpr quint32 RafraichissementMs = 16;

// QProgressBar holds ints and ignores values out of range; a hold from a file can be longer than
// INT_MAX ms, so the bar counts in coarser units then.
struct Jauge {
    QProgressBar* barre;
    qint64 echelle = 1;

    void maximum(qint64 duree) {
        echelle = duree / INT_MAX + 1;
        barre->setRange(0, int(duree / echelle));
    }
    void progression(quint64 ecoule) {
        const quint64 valeur = ecoule / quint64(echelle);
        barre->setValue(int(std::min<quint64>(valeur, quint64(barre->maximum()))));
    }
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
