// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a display is reachable, asked before the window is made: the private X server that
// this suite runs against answers, a display or a compositor's socket that nothing serves does
// not, a compositor without Qt's Wayland plugin does not either, and a chosen platform is Qt's to
// answer for. Then the messages said when none is.
#include "affichage.h"
#include "principal_test.h"

#include <QLocalServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Names the variables that a row controls. One missing from this list would keep the value of the
// session running the tests, and a row that set it would have no effect, since Environnement goes
// through the names and not through the values.
const QByteArray VariablesAffichage[] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR",
                                         "QT_QPA_PLATFORM"};
// The same for the language of the message, from the strongest variable to the weakest.
const QByteArray VariablesLangue[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

// Sets the variables of a row, every other one of the list unset, and puts them back after.
class Environnement {
public:
    // Saves the old value of each name before touching it. An unset variable is saved as nullopt,
    // so it is unset again later instead of being left as an empty one.
    Environnement(const QList<QByteArray>& noms, const QMap<QByteArray, QByteArray>& valeurs) {
        for (const QByteArray& nom : noms) {
            anciennes.insert(nom, qEnvironmentVariableIsSet(nom.constData())
                                      ? std::optional<QByteArray>(qgetenv(nom.constData()))
                                      : std::nullopt);
            // Asks whether the row holds the name, not whether its value is empty: the row
            // "DISPLAY vide" must really set an empty variable.
            if (valeurs.contains(nom))
                qputenv(nom.constData(), valeurs.value(nom));
            else
                qunsetenv(nom.constData());
        }
    }
    // Runs at the end of the test function, also when a failed check returns early, so one row's
    // environment does not reach the next. This needs a named variable: a temporary would put
    // everything back before the call under test.
    ~Environnement() {
        for (auto i = anciennes.cbegin(); i != anciennes.cend(); ++i) {
            if (i.value())
                qputenv(i.key().constData(), *i.value());
            else
                qunsetenv(i.key().constData());
        }
    }

private:
    QMap<QByteArray, std::optional<QByteArray>> anciennes;
};

using Valeurs = QMap<QByteArray, QByteArray>;
} // namespace

class TestAffichage : public QObject {
    Q_OBJECT
public:
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    // The rows vary two inputs, the environment and whether a platform was given on the command
    // line. This function runs outside any Environnement, so the DISPLAY it reads is still the
    // suite's own.
    void joignable_data() {
        QTest::addColumn<Valeurs>("valeurs");
        QTest::addColumn<bool>("plateformeChoisie");
        QTest::addColumn<bool>("attendu");
        // The private X server's display, as serveur_x.py gives it.
        const QByteArray x = qgetenv("DISPLAY");
        QTest::newRow("rien") << Valeurs{} << false << false;
        QTest::newRow("serveur X") << Valeurs{{"DISPLAY", x}} << false << true;
        QTest::newRow("DISPLAY sans serveur") << Valeurs{{"DISPLAY", ":4242"}} << false << false;
        QTest::newRow("DISPLAY vide") << Valeurs{{"DISPLAY", ""}} << false << false;
        QTest::newRow("Wayland sans serveur")
            << Valeurs{{"WAYLAND_DISPLAY", "wayland-4242"}, {"XDG_RUNTIME_DIR", "/nulle/part"}}
            << false << false;
        // A bare socket name means nothing without the folder that holds it, so the answer must be
        // no.
        QTest::newRow("Wayland sans dossier d'exécution")
            << Valeurs{{"WAYLAND_DISPLAY", "wayland-0"}} << false << false;
        QTest::newRow("-platform") << Valeurs{} << true << true;
        QTest::newRow("QT_QPA_PLATFORM")
            << Valeurs{{"QT_QPA_PLATFORM", "offscreen"}} << false << true;
        // A chosen platform wins over a DISPLAY that nothing serves.
        QTest::newRow("-platform, DISPLAY sans serveur")
            << Valeurs{{"DISPLAY", ":4242"}} << true << true;
    }

    void joignable() {
        QFETCH(Valeurs, valeurs);
        QFETCH(bool, plateformeChoisie);
        QFETCH(bool, attendu);
        // Checked before the environment is replaced. Without a real display here, the row
        // "serveur X" would set an empty DISPLAY and fail for a misleading reason.
        QVERIFY(!qgetenv("DISPLAY").isEmpty());
        const Environnement environnement(
            QList<QByteArray>(std::begin(VariablesAffichage), std::end(VariablesAffichage)),
            valeurs);
        QCOMPARE(joindreAffichage(plateformeChoisie).has_value(), attendu);
    }

    // The private X server serves a client that comes just as the last one has left, as the
    // cases of every suite do: a server that reset then would drop it, and a case would fail by
    // chance, the more often the busier the machine.
    void apresLeDernierClient() {
        const Environnement environnement(
            QList<QByteArray>(std::begin(VariablesAffichage), std::end(VariablesAffichage)),
            Valeurs{{"DISPLAY", qgetenv("DISPLAY")}});
        for (int i = 0; i < 500; ++i)
            QVERIFY2(joindreAffichage(false).has_value(), qPrintable(QString::number(i)));
    }

    // A compositor's socket that takes the connection, named by a path or in XDG_RUNTIME_DIR;
    // it serves only with Qt's Wayland plugin, or else an X server must be there.
    void wayland_data() {
        QTest::addColumn<bool>("chemin");
        QTest::addColumn<bool>("greffon");
        QTest::addColumn<bool>("serveurX");
        QTest::addColumn<bool>("attendu");
        QTest::newRow("dans XDG_RUNTIME_DIR") << false << true << false << true;
        QTest::newRow("chemin") << true << true << false << true;
        QTest::newRow("sans greffon") << false << false << false << false;
        QTest::newRow("sans greffon, serveur X") << false << false << true << true;
    }

    void wayland() {
        QFETCH(bool, chemin);
        QFETCH(bool, greffon);
        QFETCH(bool, serveurX);
        QFETCH(bool, attendu);
        QTemporaryDir dossier;
        QLocalServer compositeur;
        QVERIFY(compositeur.listen(dossier.filePath(QStringLiteral("wayland-1"))));
        // Qt's plugin folders as the program would be given them: one without the Wayland
        // platform, one with it.
        QTemporaryDir greffons;
        QVERIFY(QDir(greffons.path()).mkpath(QStringLiteral("sans/platforms")));
        QVERIFY(QDir(greffons.path()).mkpath(QStringLiteral("avec/platforms")));
        QFile plugin(greffons.filePath(QStringLiteral("avec/platforms/libqwayland-generic.so")));
        QVERIFY(plugin.open(QIODevice::WriteOnly));
        plugin.close();
        QStringList dossiersGreffons = {greffons.filePath(QStringLiteral("sans"))};
        if (greffon)
            dossiersGreffons.append(greffons.filePath(QStringLiteral("avec")));

        Valeurs valeurs =
            chemin ? Valeurs{{"WAYLAND_DISPLAY", QFile::encodeName(compositeur.fullServerName())}}
                   : Valeurs{{"WAYLAND_DISPLAY", "wayland-1"},
                             {"XDG_RUNTIME_DIR", QFile::encodeName(dossier.path())}};
        if (serveurX)
            valeurs.insert("DISPLAY", qgetenv("DISPLAY"));
        const Environnement environnement(
            QList<QByteArray>(std::begin(VariablesAffichage), std::end(VariablesAffichage)),
            valeurs);
        // Kept while the second is asked for: an X server left by its last client resets, and
        // a connection made meanwhile can fail.
        const std::optional<ConnexionAffichage> premiere =
            joindreAffichage(false, dossiersGreffons);
        QCOMPARE(premiere.has_value(), attendu);
        QCOMPARE(waylandSansGreffon(dossiersGreffons), !greffon);
        compositeur.close();
        QCOMPARE(joindreAffichage(false, dossiersGreffons).has_value(), serveurX);
        QVERIFY(!waylandSansGreffon(dossiersGreffons));
    }

    // The first variable set among LC_ALL, LC_MESSAGES and LANG decides. English is added when its
    // value begins with "en", with or without a country; unset variables and the C locale give
    // French alone.
    void message_data() {
        QTest::addColumn<Valeurs>("valeurs");
        QTest::addColumn<bool>("anglais");
        QTest::newRow("rien") << Valeurs{} << false;
        QTest::newRow("LANG fr") << Valeurs{{"LANG", "fr_FR.UTF-8"}} << false;
        QTest::newRow("LANG en") << Valeurs{{"LANG", "en_GB.UTF-8"}} << true;
        QTest::newRow("LANG C") << Valeurs{{"LANG", "C.UTF-8"}} << false;
        QTest::newRow("LC_MESSAGES en avant LANG fr")
            << Valeurs{{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "fr_FR.UTF-8"}} << true;
        QTest::newRow("LC_ALL fr avant LANG en")
            << Valeurs{{"LC_ALL", "fr_FR.UTF-8"}, {"LANG", "en_US.UTF-8"}} << false;
        QTest::newRow("LC_ALL en avant LC_MESSAGES fr")
            << Valeurs{{"LC_ALL", "en"}, {"LC_MESSAGES", "fr_FR.UTF-8"}} << true;
    }

    void message() {
        QFETCH(Valeurs, valeurs);
        QFETCH(bool, anglais);
        const Environnement environnement(
            QList<QByteArray>(std::begin(VariablesLangue), std::end(VariablesLangue)), valeurs);
        QString attendu = QStringLiteral("Brivaune a besoin d'un affichage graphique : aucun "
                                         "serveur X ni Wayland n'est joignable.\n");
        if (anglais)
            attendu += QStringLiteral("Brivaune needs a graphical display: no X or Wayland server "
                                      "can be reached.\n");
        QCOMPARE(messageSansAffichage(), attendu);

        QString paquet = QStringLiteral("Brivaune ne peut pas s'afficher sous Wayland : la "
                                        "plateforme Wayland de Qt manque. Installez le paquet "
                                        "qt6-wayland (sudo apt install qt6-wayland).\n");
        if (anglais)
            paquet += QStringLiteral("Brivaune cannot show its window under Wayland: Qt's Wayland "
                                     "platform is missing. Install the package qt6-wayland (sudo "
                                     "apt install qt6-wayland).\n");
        QCOMPARE(messageSansGreffonWayland(), paquet);
    }
};

// A core application without a GUI: the test program itself must start without a display, since
// this is what it asks about.
QTEST_GUILESS_MAIN(TestAffichage)
#include "test_affichage.moc"
