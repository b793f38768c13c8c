// SPDX-License-Identifier: GPL-3.0-or-later
// The pixel pictures (switches, buttons) drawn crisp at any display scale.
#include "image_pixels.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace {

// The icon engine and dessinerImagePixels both end in imageAEchelle, which enlarges the picture by
// the whole factor found here and centres it in a pixmap of screen pixels. A ratio of 2.75 gives
// 2; one of 0.75 still gives 1, so the picture is never shrunk.
int facteurEntier(qreal echelle) {
    // A little slack, so that a ratio computed as 1.9999 still counts as 2.
    return std::max(1, int(std::floor(echelle + 1e-6)));
}

// The size that Qt asks an icon engine for, in device-independent pixels: from Qt 6.8 on it
// is given so, before in screen pixels.
QSize tailleLogique(const QSize& taille, qreal ratio) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    Q_UNUSED(ratio);
    return taille;
#else
    // 48 screen pixels at a ratio of 1.5 go back to 32; imageAEchelle multiplies by the ratio
    // again, which would otherwise count twice.
    return QSize(qRound(taille.width() / ratio), qRound(taille.height() / ratio));
#endif
}

class MoteurPixels final : public QIconEngine {
public:
    MoteurPixels(const QPixmap& normale, const QPixmap& inactive)
        : normale_(normale)
        , inactive_(inactive) {}

    QPixmap pixmap(const QSize& taille, QIcon::Mode mode, QIcon::State etat) override {
        return scaledPixmap(taille, mode, etat, 1.0);
    }

    QPixmap scaledPixmap(const QSize& taille, QIcon::Mode mode, QIcon::State,
                         qreal echelle) override {
        // A ratio of zero or less counts as 1, as tailleLogique may divide by it.
        const qreal ratio = echelle > 0 ? echelle : 1.0;
        return imageAEchelle(image(mode), tailleLogique(taille, ratio), ratio);
    }

    void paint(QPainter* peintre, const QRect& zone, QIcon::Mode mode, QIcon::State) override {
        dessinerImagePixels(*peintre, zone, image(mode));
    }

    QSize actualSize(const QSize& taille, QIcon::Mode, QIcon::State) override { return taille; }

    QIconEngine* clone() const override { return new MoteurPixels(normale_, inactive_); }

    QString key() const override { return QStringLiteral("MoteurPixels"); }

private:
    QPixmap image(QIcon::Mode mode) {
        if (mode != QIcon::Disabled)
            return normale_;
        // Derived at the first disabled request, then kept: a later change of palette or style
        // does not alter it. Without an application the picture stays null, and imageAEchelle
        // gives a transparent pixmap.
        if (inactive_.isNull() && qApp) {
            QStyleOption option;
            option.palette = QApplication::palette();
            inactive_ =
                QApplication::style()->generatedIconPixmap(QIcon::Disabled, normale_, &option);
        }
        return inactive_;
    }

    QPixmap normale_;
    QPixmap inactive_;
};

} // namespace

QPixmap imageAEchelle(const QPixmap& image, QSize taille, qreal echelle) {
    const int facteur = facteurEntier(echelle);
    const QSize place(qRound(taille.width() * echelle), qRound(taille.height() * echelle));
    QPixmap resultat(place);
    resultat.fill(Qt::transparent);
    if (!image.isNull()) {
        // Nearest-pixel scaling by a whole factor: every pixel becomes a square block.
        const QPixmap agrandie =
            image.scaled(image.size() * facteur, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QPainter peintre(&resultat);
        // A 24-pixel picture in a 36-pixel place, at factor 1, starts at 6. A picture larger than
        // its place gets a negative offset and is cut on both sides.
        peintre.drawPixmap((place.width() - agrandie.width()) / 2,
                           (place.height() - agrandie.height()) / 2, agrandie);
    }
    // Set only after the drawing, whose offsets are in screen pixels: the painter would otherwise
    // scale them by the ratio.
    resultat.setDevicePixelRatio(echelle);
    return resultat;
}

void dessinerImagePixels(QPainter& peintre, const QRect& zone, const QPixmap& image) {
    const qreal echelle = peintre.device()->devicePixelRatio();
    peintre.drawPixmap(zone.topLeft(), imageAEchelle(image, zone.size(), echelle));
}

QIcon iconePixels(const QPixmap& normale, const QPixmap& inactive) {
    // The QIcon owns the engine and deletes it.
    return QIcon(new MoteurPixels(normale, inactive));
}
