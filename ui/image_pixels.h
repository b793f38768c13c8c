// SPDX-License-Identifier: GPL-3.0-or-later
// The pixel pictures (switches, buttons) drawn crisp at any display scale.
#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;

// The rule: each picture pixel becomes the same whole number of screen pixels, the display scale
// rounded down (at least one), and the picture is centred in its place. At a scale of 1.5 the
// picture is thus drawn 1:1, a little smaller, rather than with rows and columns of uneven widths.

// The picture for a place of `taille` logical pixels on a display of ratio `echelle`: a pixmap of
// exactly that place in screen pixels, transparent around the centred picture.
QPixmap imageAEchelle(const QPixmap& image, QSize taille, qreal echelle);

// Draws the picture centred in `zone` by the rule above, for the painter's device.
void dessinerImagePixels(QPainter& peintre, const QRect& zone, const QPixmap& image);

// An icon drawn by the same rule. Without a disabled picture, the style derives one from the
// normal picture, before scaling.
QIcon iconePixels(const QPixmap& normale, const QPixmap& inactive = {});
