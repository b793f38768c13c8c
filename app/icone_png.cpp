// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time helper: writes the window's icon picture as PNG for the desktop's icon theme, read
// by Qt exactly as the program reads it, at the size asked. A whole multiple of the picture's
// size keeps its pixels square and crisp; a smaller size is a smooth reduction.
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SOURCE.xpm DESTINATION.png SIZE\n", argv[0]);
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    bool nombre = false;
    const int taille = QString::fromLocal8Bit(argv[3]).toInt(&nombre);
    if (!nombre || taille <= 0) {
        std::fprintf(stderr, "%s: bad size %s\n", argv[0], argv[3]);
        return 2;
    }
    const Qt::TransformationMode mode =
        taille % image.width() == 0 ? Qt::FastTransformation : Qt::SmoothTransformation;
    const QImage icone = image.convertToFormat(QImage::Format_ARGB32)
                             .scaled(taille, taille, Qt::IgnoreAspectRatio, mode);
    if (!icone.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
