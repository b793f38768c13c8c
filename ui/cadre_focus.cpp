// SPDX-License-Identifier: GPL-3.0-or-later
// The dotted focus rectangle that the custom-drawn controls share.
#include "cadre_focus.h"

#include <QList>
#include <QPainter>
#include <QRect>

// Lists alternate border pixels, each at most once, then draws them in one XOR pass; a pixel
// listed twice could be inverted back and vanish.
void dessinerCadreFocus(QPainter& peintre, const QRect& zone) {
    if (zone.isEmpty())
        return;
    QList<QPoint> points;
    const auto pointille = [&](int x, int y) {
        // Parity counts from the zone's top left corner: in a 4 by 4 zone the top row takes
        // offsets 0 and 2, the bottom row 1 and 3.
        if ((x - zone.left() + y - zone.top()) % 2 == 0)
            points.append({x, y});
    };
    for (int x = zone.left(); x <= zone.right(); ++x) {
        pointille(x, zone.top());
        if (zone.bottom() != zone.top())
            pointille(x, zone.bottom());
    }
    // The rows above already hold the corners, so the sides leave them out.
    for (int y = zone.top() + 1; y < zone.bottom(); ++y) {
        pointille(zone.left(), y);
        if (zone.right() != zone.left())
            pointille(zone.right(), y);
    }
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing, false);
    peintre.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // XOR with white complements each colour channel; width 0 keeps the pen one pixel wide under
    // any scaling.
    peintre.setPen(QPen(Qt::white, 0));
    peintre.drawPoints(points.constData(), int(points.size()));
    peintre.restore();
}
