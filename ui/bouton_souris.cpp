// SPDX-License-Identifier: GPL-3.0-or-later
// A push button worked with the mouse: raised frame, no keyboard focus, picture on the left.
#include "bouton_souris.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

// Sets up a tool button that refuses focus and paints itself in two steps when it has both an icon
// and a caption beside it: the style draws the empty frame, then picture and text go on top at
// fixed offsets. Other combinations are left to QToolButton.
BoutonSouris::BoutonSouris(QWidget* parent)
    : QToolButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void BoutonSouris::paintEvent(QPaintEvent* evenement) {
    if (icon().isNull() || text().isEmpty() || toolButtonStyle() != Qt::ToolButtonTextBesideIcon) {
        QToolButton::paintEvent(evenement);
        return;
    }
    // The frame as the style draws it, then the picture and the caption from the left edge.
    QStylePainter peintre(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const bool enfonce = option.state & (QStyle::State_Sunken | QStyle::State_On);
    // The copy loses its text and icon so that the style draws the frame alone; otherwise both
    // would appear twice.
    QStyleOptionToolButton cadre = option;
    cadre.text.clear();
    cadre.icon = QIcon();
    peintre.drawComplexControl(QStyle::CC_ToolButton, cadre);

    const QPoint decalage =
        enfonce ? QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                         style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this))
                : QPoint();
    const QSize taille = iconSize();
    const QPixmap image =
        icon().pixmap(taille, devicePixelRatio(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
    const QRect zoneImage(QPoint(MargeImage, (height() - taille.height()) / 2) + decalage, taille);
    peintre.drawPixmap(zoneImage, image);

    // right() is the last column inside the picture: with a 16-pixel icon and no shift it is 20,
    // so the text starts at 27. The horizontal shift is already in it.
    const int gaucheTexte = zoneImage.right() + 1 + EcartTexte;
    const QRect zoneTexte(gaucheTexte, decalage.y(), width() - gaucheTexte, height());
    peintre.drawItemText(zoneTexte, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                         palette(), isEnabled(), text(), QPalette::ButtonText);
}
