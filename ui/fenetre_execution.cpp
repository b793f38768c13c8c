// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of a run: its handlers that hand their work to Execution, the hold-time
// field after a run, and Tab while running mode holds the focus.
#include "tfmprincipale.h"

#include "champ_tempo.h"
#include "compte_a_rebours.h"
#include "conversion.h"
#include "execution.h"
#include "ligne_etape.h"
#include "modele_sequence.h"

#include <QSignalBlocker>

bool TfmPrincipale::focusNextPrevChild(bool suivant) {
    // Qt hands the focus of a control being disabled to the next one in the Tab order; each would
    // be announced on the way to the stop button.
    if (execution_ && execution_->retientLeFocus())
        return true;
    // The countdown, within the keyboard's reach during a run, takes the focus from Tab alone.
    const bool compte = auClavier_ && lblTempo->isVisible();
    if (compte)
        lblTempo->prendreAuClavier();
    const bool fait = QMainWindow::focusNextPrevChild(suivant);
    if (compte)
        lblTempo->laisser();
    return fait;
}

void TfmPrincipale::btnExecuterClick() {
    // Nothing starts while a file operation waits, or in running mode.
    if (occupee())
        return;
    execution_->demarrer();
}

void TfmPrincipale::btnStopClick(QObject* sender) {
    execution_->arreter(sender != nullptr);
}

void TfmPrincipale::tempoDeLaLigneSelectionnee() {
    // The run leaves its last line selected: the field shows that line's hold, or direct control
    // would rewrite the line with the hold from before the run. Set as the list's click sets it,
    // without rewriting the line or writing to the port; a hold that does not convert leaves the
    // field as it is, with no box.
    const int index = indexSelectionne();
    if (index < 0)
        return;
    const std::optional<qint32> tempo =
        essayerConvertirEntier(ligne::texteTempo(modele_->ligne(index)));
    if (!tempo)
        return;
    const QSignalBlocker detache(seTempo);
    // The field keeps the value in its range.
    seTempo->setValue(*tempo);
}

void TfmPrincipale::temporiser(qint64 duree, quint32 debut) {
    execution_->temporiser(duree, debut);
}
