// SPDX-License-Identifier: GPL-3.0-or-later
// The program's file dialogs, shown on a private X server and driven by its own keys: a name
// typed in the name field never keeps the window's thread waiting on the file, and completes in
// the field itself.
#include "dialogue_au_clavier.h"
#include "dialogues_qt.h"
#include "outils_fichiers.h"
#include "principal_test.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

enum class Quel { Ouvrir, EnregistrerSous };
enum class Fichier { SousBail, Tube };

// Far below the kernel's lease-break time, far above a busy machine's hiccups.
constexpr qint64 SilenceAdmise = 5000;

std::optional<QString> montrer(DialoguesQt& dialogues, Quel quel) {
    return quel == Quel::Ouvrir ? dialogues.fichierAOuvrir()
                                : dialogues.fichierAEnregistrer(QStringLiteral("Sans_Nom.dat"));
}

int tempsDeRupture() {
    QFile reglage(QStringLiteral("/proc/sys/fs/lease-break-time"));
    if (!reglage.open(QIODevice::ReadOnly))
        return 0;
    return reglage.readAll().trimmed().toInt();
}

} // namespace

Q_DECLARE_METATYPE(Quel)
Q_DECLARE_METATYPE(Fichier)

class TestDialoguesClavier : public QObject {
    Q_OBJECT
public:
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void initTestCase();
    void nomTapeSansAttente_data();
    void nomTapeSansAttente();
    void completeEnLigne_data();
    void completeEnLigne();
};

void TestDialoguesClavier::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestDialoguesClavier::nomTapeSansAttente_data() {
    QTest::addColumn<Quel>("quel");
    QTest::addColumn<Fichier>("fichier");
    QTest::newRow("Ouvrir, fichier sous bail") << Quel::Ouvrir << Fichier::SousBail;
    QTest::newRow("Ouvrir, tube nommé") << Quel::Ouvrir << Fichier::Tube;
    QTest::newRow("Enregistrer sous, fichier sous bail")
        << Quel::EnregistrerSous << Fichier::SousBail;
    QTest::newRow("Enregistrer sous, tube nommé") << Quel::EnregistrerSous << Fichier::Tube;
}

// The dialog completes a typed name and asks its icons and type, on the window's thread: a file
// under another program's lease, or a FIFO without a writer, must not keep that thread waiting
// on an open. The name typed, then Enter, gives that file.
void TestDialoguesClavier::nomTapeSansAttente() {
    QFETCH(Quel, quel);
    QFETCH(Fichier, fichier);

    QTemporaryDir dossier;
    const QString nom =
        fichier == Fichier::SousBail ? QStringLiteral("tenu.dat") : QStringLiteral("tube.dat");
    const QString chemin = dossier.filePath(nom);
    std::unique_ptr<BailTenuAilleurs> bail;
    if (fichier == Fichier::SousBail) {
        if (tempsDeRupture() < 3 * SilenceAdmise / 1000)
            QSKIP("the kernel's lease-break time is too short to tell a wait");
        QVERIFY(ecrireBrut(chemin, "110000000011, T = 1\r\n"));
        bail = std::make_unique<BailTenuAilleurs>(chemin);
        if (!bail->tenu())
            QSKIP("this file system gives no lease");
    } else {
        QCOMPARE(::mkfifo(QFile::encodeName(chemin).constData(), 0600), 0);
    }

    // A file for the list to show once the folder is read: Qt's list shows no FIFO.
    QVERIFY(ecrireBrut(dossier.filePath(QStringLiteral("autre.dat")), "000000000000, T = 1\r\n"));
    QStringList montres = {QStringLiteral("autre.dat")};
    if (fichier == Fichier::SousBail)
        montres.append(nom);

    DialoguesQt dialogues;
    DialogueAuClavier clavier(dossier.path(), montres);
    QString tape;
    clavier.taper(nom).puis([&](QFileDialog* d) { tape = DialogueAuClavier::champ(d)->text(); });
    // Saving over an existing file asks first.
    if (quel == Quel::EnregistrerSous)
        clavier.repondre(QMessageBox::Yes);
    clavier.touche(QStringLiteral("Return"));
    const std::optional<QString> choisi = clavier.jouer([&] { return montrer(dialogues, quel); });

    QCOMPARE(tape, nom);
    QVERIFY(!clavier.resteOuvert());
    QCOMPARE(choisi, std::optional<QString>(chemin));
    QVERIFY2(clavier.plusLongSilence() < SilenceAdmise,
             qPrintable(QStringLiteral("the window's thread went %1 ms without its events")
                            .arg(clavier.plusLongSilence())));
}

void TestDialoguesClavier::completeEnLigne_data() {
    QTest::addColumn<Quel>("quel");
    QTest::addColumn<QString>("tape");
    QTest::addColumn<QString>("touches"); // after the text
    QTest::addColumn<QString>("montre");
    QTest::addColumn<QString>("propose"); // the selected rest
    QTest::addColumn<QString>("choisi");

    for (const Quel quel : {Quel::Ouvrir, Quel::EnregistrerSous}) {
        const char* dialogue = quel == Quel::Ouvrir ? "Ouvrir" : "Enregistrer sous";
        QTest::addRow("%s, le reste proposé", dialogue) << quel << "al"
                                                        << ""
                                                        << "alpha.dat"
                                                        << "pha.dat"
                                                        << "alpha.dat";
        QTest::addRow("%s, la frappe remplace le reste", dialogue) << quel << "alp"
                                                                   << ""
                                                                   << "alpha.dat"
                                                                   << "ha.dat"
                                                                   << "alpha.dat";
        // Both dialogs give a name without an extension the ".txt" of old.
        QTest::addRow("%s, Suppr ôte le reste", dialogue) << quel << "al"
                                                          << "Delete"
                                                          << "al"
                                                          << ""
                                                          << "al.txt";
        QTest::addRow("%s, sans rien à proposer", dialogue) << quel << "alx"
                                                            << ""
                                                            << "alx"
                                                            << ""
                                                            << "alx.txt";
    }
}

// The name field completes in the field itself, with no popup: the proposed rest of the name
// stands selected, typing replaces it, Delete removes it, and Enter takes the name as the field
// shows it.
void TestDialoguesClavier::completeEnLigne() {
    QFETCH(Quel, quel);
    QFETCH(QString, tape);
    QFETCH(QString, touches);
    QFETCH(QString, montre);
    QFETCH(QString, propose);
    QFETCH(QString, choisi);

    QTemporaryDir dossier;
    const QStringList noms = {QStringLiteral("alpha.dat"), QStringLiteral("beta.dat")};
    for (const QString& nom : noms)
        QVERIFY(ecrireBrut(dossier.filePath(nom), "000000000000, T = 1\r\n"));

    DialoguesQt dialogues;
    DialogueAuClavier clavier(dossier.path(), noms);
    QString texte;
    QString selection;
    bool listeOuverte = true;
    clavier.taper(tape);
    if (!touches.isEmpty())
        clavier.touche(touches);
    clavier.puis([&](QFileDialog* d) {
        QLineEdit* champ = DialogueAuClavier::champ(d);
        texte = champ->text();
        selection = champ->selectedText();
        // Inline, the completer makes no popup at all.
        const QAbstractItemView* liste = champ->completer() ? champ->completer()->popup() : nullptr;
        listeOuverte = liste && liste->isVisible();
    });
    if (quel == Quel::EnregistrerSous && QFileInfo::exists(dossier.filePath(montre)))
        clavier.repondre(QMessageBox::Yes);
    clavier.touche(QStringLiteral("Return"));
    const std::optional<QString> resultat = clavier.jouer([&] { return montrer(dialogues, quel); });

    QCOMPARE(texte, montre);
    QCOMPARE(selection, propose);
    QVERIFY(!listeOuverte);
    QVERIFY(!clavier.resteOuvert());
    QCOMPARE(resultat, std::optional<QString>(dossier.filePath(choisi)));
}

QTEST_MAIN(TestDialoguesClavier)
#include "test_dialogues_clavier.moc"
