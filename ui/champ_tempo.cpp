// SPDX-License-Identifier: GPL-3.0-or-later
// The hold-time field: no typing, one step per arrow or key, and the arrows' own repeat.
#include "champ_tempo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyleOptionSpinBox>

namespace {
// Runs a spin box whose text cannot be typed into and whose mouse arrows are handled here instead
// of by Qt. A press on a usable arrow records it in flecheTenue_ and starts repetition_; the timer
// then steps while the pointer is over that arrow, and the release makes a last step there and
// clears the state. dessus_ follows the pointer and decides whether the held arrow is painted
// sunken. The proxy style supplies the repeat delays.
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
        case SH_SpinBox_StepModifier:
            // Ctrl+Up and Ctrl+Down step by one, like the plain keys.
            return Qt::NoModifier;
        default:
            return QProxyStyle::styleHint(hint, option, widget, retour);
        }
    }
};
} // namespace

ChampTempo::ChampTempo(QWidget* parent)
    : QSpinBox(parent) {
    // Given a name, the proxy creates a base style of its own; given the application's style
    // object, it would take ownership of it.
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
    // The wheel never changes the field (below), nor does it give it the focus in passing.
    setFocusPolicy(Qt::StrongFocus);
    connect(&repetition_, &QTimer::timeout, this, &ChampTempo::repeter);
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
        // An ignored key goes on to the parent widget, so digits or Page Up change nothing here.
        evenement->ignore();
    }
}

void ChampTempo::wheelEvent(QWheelEvent* evenement) {
    evenement->ignore();
}

QStyle::SubControl ChampTempo::flecheSous(const QPoint& position) const {
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QStyle::SubControl fleche =
        style()->hitTestComplexControl(QStyle::CC_SpinBox, &option, position, this);
    // An arrow that cannot step counts as no arrow: at 3600 the up arrow gives SC_None, so a hold
    // that reaches the limit gets no further step on release.
    if (fleche == QStyle::SC_SpinBoxUp && (stepEnabled() & StepUpEnabled))
        return fleche;
    if (fleche == QStyle::SC_SpinBoxDown && (stepEnabled() & StepDownEnabled))
        return fleche;
    return QStyle::SC_None;
}

void ChampTempo::pas() {
    stepBy(flecheTenue_ == QStyle::SC_SpinBoxUp ? 1 : -1);
}

void ChampTempo::repeter() {
    // The first timeout comes after 400 ms, the next ones every 100 ms. An arrow held for 650 ms
    // steps at 400, 500 and 600, and its release adds a fourth step. Off the arrow the timer keeps
    // running without stepping, so coming back resumes the repeat.
    repetition_.setInterval(
        style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, this));
    if (dessus_)
        pas();
}

// Qt steps on the press; the field steps on the release, over the arrow pressed.
void ChampTempo::mousePressEvent(QMouseEvent* evenement) {
    // Other buttons are swallowed, so they cannot replace the held arrow midway.
    if (evenement->button() != Qt::LeftButton || flecheTenue_ != QStyle::SC_None) {
        evenement->accept();
        return;
    }
    flecheTenue_ = flecheSous(evenement->position().toPoint());
    if (flecheTenue_ == QStyle::SC_None) {
        QSpinBox::mousePressEvent(evenement);
        return;
    }
    dessus_ = true;
    repetition_.start(
        style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, this));
    evenement->accept();
    update();
}

void ChampTempo::mouseMoveEvent(QMouseEvent* evenement) {
    if (flecheTenue_ == QStyle::SC_None) {
        QSpinBox::mouseMoveEvent(evenement);
        return;
    }
    const bool dessus = flecheSous(evenement->position().toPoint()) == flecheTenue_;
    if (dessus != dessus_) {
        dessus_ = dessus;
        update();
    }
    evenement->accept();
}

void ChampTempo::mouseReleaseEvent(QMouseEvent* evenement) {
    if (flecheTenue_ == QStyle::SC_None) {
        QSpinBox::mouseReleaseEvent(evenement);
        return;
    }
    if (evenement->button() != Qt::LeftButton) {
        evenement->accept();
        return;
    }
    repetition_.stop();
    // The step comes before the reset because pas() reads flecheTenue_ and takes anything but the
    // up arrow as down.
    if (flecheSous(evenement->position().toPoint()) == flecheTenue_)
        pas();
    flecheTenue_ = QStyle::SC_None;
    dessus_ = false;
    evenement->accept();
    update();
}

void ChampTempo::initStyleOption(QStyleOptionSpinBox* option) const {
    QSpinBox::initStyleOption(option);
    if (flecheTenue_ != QStyle::SC_None && dessus_) {
        option->activeSubControls = flecheTenue_;
        option->state |= QStyle::State_Sunken;
    }
}
