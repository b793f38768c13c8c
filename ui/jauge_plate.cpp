// SPDX-License-Identifier: GPL-3.0-or-later
#include "jauge_plate.h"

#include <QEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionProgressBar>

namespace {

// The application's style for everything but the bar's own drawing.
class StyleJauge final : public QProxyStyle {
public:
    // Qt repaints the bar once it has gained this many pixels' worth: one, so that it grows
    // smoothly, not by the platform style's blocks.
    int pixelMetric(PixelMetric metrique, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metrique == PM_ProgressBarChunkWidth)
            return 1;
        return QProxyStyle::pixelMetric(metrique, option, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* peintre,
                     const QWidget* widget) const override {
        const auto* barre = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
        if (element != CE_ProgressBar || !barre) {
            QProxyStyle::drawControl(element, option, peintre, widget);
            return;
        }
        const QRect tout = barre->rect;
        peintre->fillRect(tout, Qt::black);
        const QRect interieur = tout.adjusted(1, 1, -1, -1);
        peintre->fillRect(interieur, QColor(0x00, 0x80, 0x00));
        // As Qt's styles compute it: a fraction in floating point, then truncated.
        const qint64 etendue = qint64(barre->maximum) - barre->minimum;
        const qint64 fait = qint64(barre->progress) - barre->minimum;
        if (etendue <= 0 || fait <= 0)
            return;
        const int largeur = int(double(fait) / double(etendue) * interieur.width());
        if (largeur > 0)
            peintre->fillRect(QRect(interieur.topLeft(), QSize(largeur, interieur.height())),
                              QColor(0x00, 0xFF, 0x00));
    }
};

} // namespace

JaugePlate::JaugePlate(QWidget* parent)
    : QProgressBar(parent) {
    auto* style = new StyleJauge;
    style->setParent(this);
    setStyle(style);
}

bool JaugePlate::event(QEvent* evenement) {
    const bool traite = QProgressBar::event(evenement);
    // The border and the background cover every pixel: a new value repaints the bar alone, not
    // the group box and the caption beneath it. Set again after each polish, which clears it.
    if (evenement->type() == QEvent::Polish)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return traite;
}
