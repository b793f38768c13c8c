// SPDX-License-Identifier: GPL-3.0-or-later
#include "champ_tempo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProxyStyle>

namespace {
class StyleRepetition : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* retour) const override {
        switch (hint) {
        case SH_SpinBox_ClickAutoRepeatThreshold:
            return 400;
        case SH_SpinBox_ClickAutoRepeatRate:
        case SH_SpinBox_KeyPressAutoRepeatRate:
            return 100;
        default:
            return QProxyStyle::styleHint(hint, option, widget, retour);
        }
    }
};
} // namespace

ChampTempo::ChampTempo(QWidget* parent)
    : QSpinBox(parent) {
    auto* style = new StyleRepetition(QApplication::style()->name());
    style->setParent(this);
    setStyle(style);
    setRange(1, 3600);
    setSingleStep(1);
    setValue(1);
    // Read-only on the spin box itself would also stop its arrows; only the text is locked.
    lineEdit()->setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
}

ChampTempo::~ChampTempo() {
    // The proxy style is a child; detach it before it goes.
    setStyle(nullptr);
}

void ChampTempo::keyPressEvent(QKeyEvent* evenement) {
    switch (evenement->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        QSpinBox::keyPressEvent(evenement);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        QSpinBox::keyPressEvent(evenement);
        return;
    default:
        evenement->ignore();
    }
}

void ChampTempo::wheelEvent(QWheelEvent* evenement) {
    evenement->ignore();
}
