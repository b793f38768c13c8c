// SPDX-License-Identifier: GPL-3.0-or-later
// The run's gauge on its own: its flat colours, where the bar ends, its range, and a repaint only
// when the bar gains a pixel, late in a long hold as early.
#include "jauge.h"
#include "principal_test.h"
#include "tic_controle.h"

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
public:
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void initTestCase() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }
    void couleurs_data();
    void couleurs();
    void repeinteAuPixel_data();
    void repeinteAuPixel();
};

void TestJauge::couleurs_data() {
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<qint64>("valeur");
    QTest::addColumn<qint64>("progression"); // what the gauge keeps of it
    QTest::addColumn<int>("largeurBarre");
    // 145 pixels wide: 143 inside the border.
    QTest::newRow("vide") << qint64(1000) << qint64(0) << qint64(0) << 0;
    QTest::newRow("négative, ramenée à zéro") << qint64(1000) << qint64(-1) << qint64(0) << 0;
    QTest::newRow("moitié") << qint64(1000) << qint64(500) << qint64(500) << 71;
    QTest::newRow("pleine") << qint64(1000) << qint64(1000) << qint64(1000) << 143;
    QTest::newRow("au-delà, ramenée au maximum")
        << qint64(1000) << qint64(5000) << qint64(1000) << 143;
    QTest::newRow("fraction tronquée") << qint64(143) << qint64(31) << qint64(31) << 30;
    QTest::newRow("maximum nul") << qint64(0) << qint64(10) << qint64(0) << 0;
    // The longest hold a file can carry, in milliseconds, half gone.
    QTest::newRow("plus qu'un int") << qint64(2'147'483'647'000) << qint64(1'073'741'823'500)
                                    << qint64(1'073'741'823'500) << 71;
}

void TestJauge::couleurs() {
    QFETCH(qint64, maximum);
    QFETCH(qint64, valeur);
    QFETCH(qint64, progression);
    QFETCH(int, largeurBarre);
    TicControle tic;
    Jauge jauge(tic);
    jauge.resize(145, 11);
    jauge.setMaximum(maximum);
    jauge.setProgression(valeur);
    QCOMPARE(jauge.progression(), progression);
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
    TicControle tic;
    Jauge jauge(tic);
    jauge.resize(145, 11);
    jauge.setMaximum(60'000);
    jauge.setProgression(debut);
    jauge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&jauge));
    QCoreApplication::processEvents();
    Peintures peintures(&jauge);
    for (int valeur = debut + 100; valeur <= debut + 3000; valeur += 100) {
        jauge.setProgression(valeur);
        QCoreApplication::processEvents();
    }
    // Repainted each time the bar gains one of the 143 pixels inside the border, every 420 ms of
    // the hold: seven times in three seconds, late in the hold as early.
    QCOMPARE(peintures.nombre, 7);
}

QTEST_MAIN(TestJauge)
#include "test_jauge.moc"
