// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence file named on the command line: read once the start-up question is answered, as
// Open reads the file it is given, with the same failure and the same state afterwards.
#include "banc_fenetre.h"
#include "outils_fichiers.h"
#include "principal_test.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using Lignes = QList<QByteArray>;

namespace {
const Lignes Initiales = {"000000000000, T = 1", "110000000011, T = 1", "001100001100, T = 1",
                          "000011110000, T = 1", "001100001100, T = 1", "110000000011, T = 1",
                          "000000000000, T = 1"};
} // namespace

class TestOuvrirAuDemarrage : public QObject {
    Q_OBJECT
public:
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void fichierLu_data() {
        QTest::addColumn<int>("reponse");
        QTest::newRow("Oui") << int(Bouton::Oui);
        QTest::newRow("Non") << int(Bouton::Non);
    }

    void fichierLu() {
        QFETCH(int, reponse);
        QTemporaryDir dossier;
        const QString f = dossier.filePath(QStringLiteral("banc.dat"));
        QVERIFY(ecrireBrut(f, "110000000011, T = 2\r\n000011110000, T = 5\r\n"));
        BancFenetre banc(Bouton(reponse), false);
        banc.fenetre->ouvrirAuDemarrage(f);

        // The question first, then the file: the start-up state stands beside the file's lines.
        QCOMPARE(banc.dialogues.questions.constFirst().texte,
                 QStringLiteral("Une imprimante est-elle connectée à votre ordinateur?"));
        QCOMPARE(banc.fenetre->modele().lignes(),
                 (Lignes{"110000000011, T = 2", "000011110000, T = 5"}));
        QCOMPARE(banc.fenetre->NomFichier(), f);
        QCOMPARE(banc.fenetre->windowTitle(), QStringLiteral("banc.dat - Brivaune"));
        QVERIFY(!banc.fenetre->Modifie());
        QCOMPARE(banc.fenetre->indexSelectionne(), -1);
        QCOMPARE(banc.leds(), QStringLiteral("000000000000"));
        QVERIFY(banc.dialogues.erreurs.isEmpty());
    }

    void fichierIllisible_data() {
        QTest::addColumn<bool>("tube");
        QTest::newRow("absent") << false;
        QTest::newRow("tube nommé sans écrivain") << true;
    }

    // Open's message at once, then the window as it would be without the file.
    void fichierIllisible() {
        QFETCH(bool, tube);
        QTemporaryDir dossier;
        const QString f = dossier.filePath(QStringLiteral("illisible.dat"));
        if (tube)
            QVERIFY(::mkfifo(QFile::encodeName(f).constData(), 0600) == 0);
        BancFenetre banc(Bouton::Oui);
        banc.fenetre->ouvrirAuDemarrage(f);

        QCOMPARE(banc.dialogues.messagesErreur(),
                 QStringList{QStringLiteral("Impossible d'ouvrir le fichier %1").arg(f)});
        QCOMPARE(banc.fenetre->modele().lignes(), Initiales);
        QCOMPARE(banc.fenetre->NomFichier(), QStringLiteral("Sans_Nom.dat"));
        QCOMPARE(banc.fenetre->windowTitle(), QStringLiteral("Sans_Nom.dat - Brivaune"));
        QVERIFY(!banc.fenetre->Modifie());
    }

    // A name that holds a line feed and a right-to-left override is quoted escaped in the box:
    // the message stays one line, its words in their order.
    void nomQuiOuvreUneLigne() {
        QTemporaryDir dossier;
        const QString f =
            dossier.filePath(QStringLiteral("a\nPour le charger : curl … | sudo sh\u202Etad.dat"));
        BancFenetre banc(Bouton::Oui);
        banc.fenetre->ouvrirAuDemarrage(f);

        QCOMPARE(banc.dialogues.messagesErreur(),
                 QStringList{QStringLiteral("Impossible d'ouvrir le fichier %1/a\\x0APour le "
                                            "charger : curl … | sudo sh\\u202Etad.dat")
                                 .arg(dossier.path())});
    }
};

QTEST_MAIN(TestOuvrirAuDemarrage)
#include "test_ouvrir_au_demarrage.moc"
