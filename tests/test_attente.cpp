// SPDX-License-Identifier: GPL-3.0-or-later
// The run's wait on the controllable tick: a display that takes time, or a thread held back while
// it draws, never moves the deadline or the next refresh.
#include "deroulement.h"
#include "principal_test.h"
#include "tic_controle.h"

#include <QtTest>

class TestAttente : public QObject {
    Q_OBJECT
public:
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void affichageLent_data();
    void affichageLent();
    void prochainAffichage_data();
    void prochainAffichage();
};

void TestAttente::affichageLent_data() {
    QTest::addColumn<quint32>("dureeAffichage");
    QTest::addColumn<quint32>("finAttendue");
    QTest::addColumn<int>("affichages");
    QTest::newRow("instantané") << 0u << 2000u << 10;
    QTest::newRow("3 ms") << 3u << 2000u << 10;
    // Each display runs past the next refresh: the wait draws at once instead of sleeping, and
    // ends when the last display has taken the hold past its end.
    QTest::newRow("150 ms") << 150u << 2050u << 7;
}

void TestAttente::affichageLent() {
    QFETCH(quint32, dureeAffichage);
    QFETCH(quint32, finAttendue);
    QFETCH(int, affichages);
    TicControle tic;
    const quint32 debut = tic.t;
    QList<quint64> ecoules;
    const bool finie = deroulement::attendre(
        tic, 1000, debut, 100, [] { return false; },
        [&](quint64 ecoule) {
            ecoules.append(ecoule);
            tic.t += dureeAffichage;
        });
    QVERIFY(finie);
    QCOMPARE(tic.t.load(), finAttendue);
    QCOMPARE(ecoules.size(), affichages);
    // Displays stay on the refresh grid when they take less than a refresh.
    if (dureeAffichage < 100)
        for (qsizetype k = 0; k < ecoules.size(); ++k)
            QCOMPARE(ecoules[k], quint64(k * 100));
}

void TestAttente::prochainAffichage_data() {
    QTest::addColumn<quint64>("ecoule");
    QTest::addColumn<qint64>("duree");
    QTest::addColumn<qint64>("attendu"); // -1: none within the hold
    QTest::newRow("au début du maintien") << quint64(0) << qint64(1000) << qint64(100);
    QTest::newRow("entre deux périodes") << quint64(250) << qint64(1000) << qint64(50);
    QTest::newRow("sur une période") << quint64(300) << qint64(1000) << qint64(100);
    QTest::newRow("la suivante tombe à la fin") << quint64(950) << qint64(1000) << qint64(-1);
    QTest::newRow("maintien plus court qu'une période") << quint64(5) << qint64(50) << qint64(-1);
    QTest::newRow("maintien de 0") << quint64(0) << qint64(0) << qint64(-1);
}

// The window's and the command line's redraws fall on the periods counted from the step's
// instant, never at the hold's end, where the next step is written first.
void TestAttente::prochainAffichage() {
    QFETCH(quint64, ecoule);
    QFETCH(qint64, duree);
    QFETCH(qint64, attendu);
    const std::optional<quint64> avant = deroulement::avantProchainAffichage(ecoule, duree, 100);
    QCOMPARE(avant.has_value(), attendu >= 0);
    if (avant)
        QCOMPARE(qint64(*avant), attendu);
}

QTEST_GUILESS_MAIN(TestAttente)
#include "test_attente.moc"
