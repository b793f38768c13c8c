// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts: in the system's language when Qt has it, otherwise in French.
#include "principal_test.h"
#include "traductions_qt.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

// Checks, one locale per row, the language in which Qt's own "Cancel" comes out once a translator
// is installed for that locale. Each row then deletes its translator and expects the source text
// back, so that no row reads a translation left by the one before.
class TestTraductionsQt : public QObject {
    Q_OBJECT
public:
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void langues_data() {
        QTest::addColumn<QString>("langue");
        QTest::addColumn<QString>("annuler");
        QTest::newRow("fr_FR") << "fr_FR"
                               << "Annuler";
        QTest::newRow("de_DE") << "de_DE"
                               << "Abbrechen";
        QTest::newRow("en_GB") << "en_GB"
                               << "Cancel";
        // No translation of Qt for these: French, the interface's language.
        QTest::newRow("C") << "C"
                           << "Annuler";
        QTest::newRow("eo") << "eo"
                            << "Annuler";
    }

    void langues() {
        QFETCH(QString, langue);
        QFETCH(QString, annuler);
        QTranslator* traduction =
            installerTraductionsQt(*QCoreApplication::instance(), QLocale(langue));
        // For en_GB the expected text equals the source text, so only this check shows that a
        // translator was returned.
        QVERIFY2(traduction, "no translation of Qt installed");
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), annuler);
        // Destroying a QTranslator also removes it from the application, so the lookup below falls
        // back to the source text.
        delete traduction;
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }
};

QTEST_GUILESS_MAIN(TestTraductionsQt)
#include "test_traductions_qt.moc"
