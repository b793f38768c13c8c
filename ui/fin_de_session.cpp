// SPDX-License-Identifier: GPL-3.0-or-later
// Log-off: the session manager's query runs the close query, and the end of the session then
// closes the window without asking a second time.
#include "tfmprincipale.h"

#include "bouton_souris.h"
#include "document.h"

#include <QApplication>
#include <QSessionManager>

void TfmPrincipale::demandeFinDeSession(QSessionManager& session) {
    fermetureAccordee_ = false;
    // Interaction is asked for only when there is a question. Without leave to ask it, unsaved
    // changes stop the log-off rather than go without a word.
    const bool question = document_->modifie() && !btnStop->isEnabled();
    const bool CanClose = (!question || session.allowsInteraction()) && fermeturePermise();
    if (CanClose) {
        fermetureAccordee_ = true;
        session.release();
    } else {
        // Not released: the session manager hears the cancel with the end of the interaction.
        session.cancel();
    }
}

bool TfmPrincipale::eventFilter(QObject* objet, QEvent* evenement) {
    // The session's end quits the application, which closes the window: no second question.
    if (objet == qApp && evenement->type() == QEvent::Quit)
        finDeSession_ = fermetureAccordee_;
    return QMainWindow::eventFilter(objet, evenement);
}
