// SPDX-License-Identifier: GPL-3.0-or-later
// Every control within the keyboard's reach while an assistive technology is on.
#include "tfmprincipale.h"

#include "banc_interrupteurs.h"
#include "bouton_souris.h"
#include "champ_tempo.h"
#include "choix_port.h"
#include "compte_a_rebours.h"
#include "interrupteur.h"
#include "jauge.h"
#include "vue_sequence.h"

#include <QCheckBox>
#include <QLabel>

void TfmPrincipale::ouvrirAuClavier() {
    if (auClavier_)
        return;
    auClavier_ = true;
    // The Tab order's first five stay as the layout chains them, from the list to the hold time;
    // after them the switches, the lights, then the buttons in their reading order, and after
    // the stop button the gauge and the countdown, shown during a run only, which are read at
    // will there. Tab alone gives these the focus: a click gives none, as before.
    QList<QWidget*> ordre = {seTempo};
    for (Interrupteur* inter : Inter)
        ordre.append(inter);
    ordre.append(Panel1);
    for (BoutonSouris* bouton :
         {btnTousIntersOff, btnTousIntersOn, btnInsererLigne, btnAjouterLigne, btnSupprimerLigne,
          btnDeselectionner, btnExecuter, btnStop})
        ordre.append(bouton);
    ordre.append(Gauge1);
    for (QWidget* w : ordre)
        if (w->focusPolicy() == Qt::NoFocus)
            w->setFocusPolicy(Qt::TabFocus);
    // In the chain, but focusable only as Tab comes to it (CompteARebours).
    ordre.append(lblTempo);
    ordre.append(ListeSeq);
    for (qsizetype i = 0; i + 1 < ordre.size(); ++i)
        setTabOrder(ordre.at(i), ordre.at(i + 1));
    bancInters_->ouvrirAuClavier();
}
