// SPDX-License-Identifier: GPL-3.0-or-later
// The run's gauge on its own: its flat colours, where the bar ends, and a repaint only when the
// bar gains a pixel, late in a long hold as early.
#include "jauge_plate.h"

#include <QApplication>
#include <QImage>
#include <QStyleFactory>
#include <QtTest>

namespace {

const QRgb Noir = qRgb(0, 0, 0);
const QRgb Fond = qRgb(0x00, 0x80, 0x00);
const QRgb Barre = qRgb(0x00, 0xFF, 0x00);

class Peintures : public QObject {
public:
    explicit Peintures(QWidget* w) { w->installEventFilter(this); }
    int nombre = 0;

protected:
    bool eventFilter(QObject*, QEvent* evenement) override {
        if (evenement->type() == QEvent::Paint)
            ++nombre;
        return false;
    }
};

} // namespace

class TestJauge : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }
    void couleurs_data();
    void couleurs();
    void repeinteAuPixel_data();
    void repeinteAuPixel();
};

void TestJauge::couleurs_data() {
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("valeur");
    QTest::addColumn<int>("largeurBarre");
    // 145 pixels wide: 143 inside the border.
    QTest::newRow("vide") << 1000 << 0 << 0;
    QTest::newRow("remise à zéro") << 1000 << -1 << 0;
    QTest::newRow("moitié") << 1000 << 500 << 71;
    QTest::newRow("pleine") << 1000 << 1000 << 143;
    QTest::newRow("fraction tronquée") << 143 << 31 << 30;
}

void TestJauge::couleurs() {
    QFETCH(int, maximum);
    QFETCH(int, valeur);
    QFETCH(int, largeurBarre);
    JaugePlate jauge;
    jauge.setTextVisible(false);
    jauge.resize(145, 11);
    jauge.setRange(0, maximum);
    if (valeur < 0)
        jauge.reset();
    else
        jauge.setValue(valeur);
    const QImage image = jauge.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), QSize(145, 11));
    for (int x = 0; x < 145; ++x)
        for (int y = 0; y < 11; ++y) {
            const bool bord = x == 0 || y == 0 || x == 144 || y == 10;
            const QRgb attendu = bord ? Noir : x - 1 < largeurBarre ? Barre : Fond;
            if (image.pixel(x, y) != attendu)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3")
                                     .arg(x)
                                     .arg(y)
                                     .arg(image.pixel(x, y), 8, 16, QLatin1Char('0'))));
        }
}

void TestJauge::repeinteAuPixel_data() {
    QTest::addColumn<int>("debut");
    // A hold of a minute, counted in ms and shown ten times a second, for three seconds.
    QTest::newRow("au début") << 0;
    QTest::newRow("vers la fin") << 50'000;
}

void TestJauge::repeinteAuPixel() {
    QFETCH(int, debut);
    JaugePlate jauge;
    jauge.setTextVisible(false);
    jauge.resize(145, 11);
    jauge.setRange(0, 60'000);
    jauge.setValue(debut);
    jauge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&jauge));
    QCoreApplication::processEvents();
    Peintures peintures(&jauge);
    for (int valeur = debut + 100; valeur <= debut + 3000; valeur += 100) {
        jauge.setValue(valeur);
        QCoreApplication::processEvents();
    }
    // Repainted once it has gained more than a pixel of its 145: after 414 ms of the hold, so
    // every fifth refresh, late in the hold as early.
    QCOMPARE(peintures.nombre, 6);
}

QTEST_MAIN(TestJauge)
#include "test_jauge.moc"
