// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time helper: draws the program's scalable icon at one size, as PNG for the desktop's
// icon theme, so that each size is drawn from the shapes themselves rather than scaled from
// another picture.
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SOURCE.svg DESTINATION.png SIZE\n", argv[0]);
        return 2;
    }
    QSvgRenderer dessin(QString::fromLocal8Bit(argv[1]));
    if (!dessin.isValid()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    bool nombre = false;
    const int taille = QString::fromLocal8Bit(argv[3]).toInt(&nombre);
    if (!nombre || taille <= 0) {
        std::fprintf(stderr, "%s: bad size %s\n", argv[0], argv[3]);
        return 2;
    }
    QImage icone(taille, taille, QImage::Format_ARGB32_Premultiplied);
    icone.fill(Qt::transparent);
    {
        QPainter peintre(&icone);
        peintre.setRenderHint(QPainter::Antialiasing);
        dessin.render(&peintre);
    }
    if (!icone.convertToFormat(QImage::Format_ARGB32)
             .save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
