// SPDX-License-Identifier: GPL-3.0-or-later
// Draws a step line of the list: its pattern as twelve squares, then its text.
#include "delegue_sequence.h"

#include "ansi.h"
#include "cadre_focus.h"
#include "ligne_etape.h"
#include "modele_sequence.h"

#include <QPainter>

// Paints a row from the line's bytes in the model: background, squares, text, then focus, each at
// a fixed offset from the row's top left corner. The focus comes last because it inverts the
// pixels already there, and apresDessin is called once the row is complete.
DelegueSequence::DelegueSequence(QObject* parent)
    : QStyledItemDelegate(parent) {}

QSize DelegueSequence::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // The list stretches each row to its own width; a wider hint would let it scroll sideways.
    return {1, HauteurLigne};
}

void DelegueSequence::paint(QPainter* peintre, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const QByteArray ligne = index.data(ModeleSequence::RoleOctets).toByteArray();
    const bool selectionne = option.state & QStyle::State_Selected;
    // The list draws a disabled or inactive view in the same colours as an active one.
    const QPalette& palette = option.palette;
    const QColor fond =
        palette.color(QPalette::Active, selectionne ? QPalette::Highlight : QPalette::Base);
    const QColor encre = selectionne ? palette.color(QPalette::Active, QPalette::HighlightedText)
                                     : palette.color(QPalette::Active, QPalette::Text);
    const QRect& rangee = option.rect;
    const int gauche = rangee.left();
    const int haut = rangee.top();

    peintre->save();
    peintre->fillRect(rangee, fond);

    peintre->setPen(Qt::black);
    for (int k = 1; k <= 12; ++k) {
        const QRect carre(gauche + 12 * k + 5, haut + 5, 8, 8);
        peintre->fillRect(carre,
                          ligne::estActive(ligne, k) ? QColor(0xFF, 0, 0) : QColor(0, 0xFF, 0));
        peintre->drawRect(carre.adjusted(0, 0, -1, -1));
    }

    const QString texte = depuisAnsi(ligne::texteAffiche(ligne));
    if (!texte.isEmpty()) {
        peintre->setFont(option.font);
        const QFontMetrics mesures(option.font);
        const QRect zone(gauche + 181, haut + 2, mesures.horizontalAdvance(texte),
                         mesures.height());
        peintre->fillRect(zone, selectionne ? fond : QColor(Qt::white));
        peintre->setPen(encre);
        peintre->drawText(zone.left(), zone.top() + mesures.ascent(), texte);
    }

    peintre->restore();
    if (option.state & QStyle::State_HasFocus)
        dessinerCadreFocus(*peintre, rangee);

    if (apresDessin)
        apresDessin(index.model()->rowCount());
}
