// SPDX-License-Identifier: GPL-3.0-or-later
// The pixel pictures of the window at the display scale this suite runs at (CTest runs it at 1,
// 1.5 and 2 through QT_SCALE_FACTOR): each picture pixel must become the same whole number of
// screen pixels, the largest that fits, with the picture centred in its place.
#include "banc_fenetre.h"
#include "bouton_souris.h"
#include "principal_test.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QtTest>

#include <cmath>

namespace {

QImage charger(const QString& nom) {
    return QImage(QStringLiteral(":/") + nom).convertToFormat(QImage::Format_ARGB32);
}

// Where the picture, each pixel made a block of facteur × facteur, stands in the capture: every
// pixel that the window draws opaque (all but the colour of the bottom-left pixel when
// `fondTransparent`) matches exactly. Searched over the whole capture.
std::optional<QPoint> trouver(const QImage& capture, const QImage& image, int facteur,
                              bool fondTransparent) {
    const QRgb fond = image.pixel(0, image.height() - 1);
    const int largeur = image.width() * facteur;
    const int hauteur = image.height() * facteur;
    for (int oy = 0; oy + hauteur <= capture.height(); ++oy) {
        for (int ox = 0; ox + largeur <= capture.width(); ++ox) {
            bool egal = true;
            for (int y = 0; y < hauteur && egal; ++y) {
                for (int x = 0; x < largeur && egal; ++x) {
                    const QRgb source = image.pixel(x / facteur, y / facteur);
                    if (fondTransparent && source == fond)
                        continue;
                    egal = capture.pixel(ox + x, oy + y) == source;
                }
            }
            if (egal)
                return QPoint(ox, oy);
        }
    }
    return std::nullopt;
}

QImage capturer(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestEchelle : public QObject {
    Q_OBJECT

    qreal echelle = 1;
    int facteur = 1;

public:
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void initTestCase() {
        // The suite must really run at the scale it was given, or it would prove nothing.
        const qreal demandee =
            qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
        echelle = qApp->devicePixelRatio();
        QCOMPARE(echelle, demandee);
        facteur = std::max(1, int(std::floor(echelle)));
    }

    void interrupteur_data() {
        QTest::addColumn<bool>("marche");
        QTest::newRow("arret") << false;
        QTest::newRow("marche") << true;
    }

    void interrupteur() {
        QFETCH(bool, marche);
        BancFenetre banc;
        banc.fenetre->show();
        auto* inter = banc.controle<Interrupteur>(QStringLiteral("Inter1"));
        if (marche)
            inter->setImage(QPixmap(QStringLiteral(":/INTER_MARCHE")));
        const QImage image =
            charger(marche ? QStringLiteral("INTER_MARCHE") : QStringLiteral("INTER_ARRET"));
        const QImage capture = capturer(inter);
        const std::optional<QPoint> ou = trouver(capture, image, facteur, false);
        QVERIFY2(ou, "the switch picture is not drawn by whole screen pixels");
        // Centred: the margins on either side differ by one screen pixel at most.
        const QSize reste = capture.size() - image.size() * facteur;
        QVERIFY(std::abs(reste.width() - 2 * ou->x()) <= 1);
        QVERIFY(std::abs(reste.height() - 2 * ou->y()) <= 1);
    }

    void boutons_data() {
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QRect>("partie");
        QTest::newRow("executer") << "btnExecuter"
                                  << "EXECUTER" << QRect(0, 0, 32, 32);
        QTest::newRow("stop, disabled") << "btnStop"
                                        << "" << QRect(0, 0, 32, 32);
        QTest::newRow("inserer") << "btnInsererLigne"
                                 << "INSERER" << QRect(0, 0, 16, 16);
        QTest::newRow("supprimer") << "btnSupprimerLigne"
                                   << "SUPPRIMER" << QRect(0, 0, 16, 16);
    }

    void boutons() {
        QFETCH(QString, bouton);
        QFETCH(QString, image);
        QFETCH(QRect, partie);
        BancFenetre banc;
        banc.fenetre->show();
        auto* b = banc.controle<BoutonSouris>(bouton);
        QImage attendue;
        if (image.isEmpty()) {
            // The disabled look derived by the style from the picture, at its own size.
            attendue = b->icon()
                           .pixmap(partie.size(), 1.0, QIcon::Disabled)
                           .toImage()
                           .convertToFormat(QImage::Format_ARGB32);
            // Its transparent pixels are left to the button's ground.
            for (int y = 0; y < attendue.height(); ++y)
                for (int x = 0; x < attendue.width(); ++x)
                    if (qAlpha(attendue.pixel(x, y)) != 255)
                        attendue.setPixel(x, y, attendue.pixel(0, attendue.height() - 1));
        } else {
            attendue = charger(image).copy(partie);
        }
        QVERIFY2(trouver(capturer(b), attendue, facteur, true),
                 "the button's picture is not drawn by whole screen pixels");
    }
};

QTEST_MAIN(TestEchelle)
#include "test_echelle.moc"
