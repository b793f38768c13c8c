// SPDX-License-Identifier: GPL-3.0-or-later
// The real open and save dialogs, driven offscreen: what the "Tous (*.*)" entry shows, and what
// a session of open, save as and quit leaves in the user's home.
#include "dialogues_qt.h"
#include "ecrivain_enregistreur.h"
#include "nom_dans_dialogue.h"
#include "outils_fichiers.h"
#include "pendant_dialogue.h"
#include "principal_test.h"
#include "tfmprincipale.h"
#include "tic_controle.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>

#include <QtTest>
#include <memory>

namespace {

enum class Quel { Ouvrir, Enregistrer };
// How the entry "Tous (*.*)" came to be the dialog's: picked with the keyboard, or kept from
// the dialog before; or the control case, the first entry left as it is.
enum class Choix { AuClavier, Repris, Sequence };

// The names the dialog's file list shows for its folder.
QStringList nomsMontres(QFileDialog* dialogue) {
    auto* vue = dialogue->findChild<QListView*>(QStringLiteral("listView"));
    QStringList noms;
    if (!vue)
        return noms;
    const QModelIndex racine = vue->rootIndex();
    for (int i = 0; i < vue->model()->rowCount(racine); ++i)
        if (!vue->isRowHidden(i))
            noms.append(vue->model()->index(i, 0, racine).data().toString());
    noms.sort();
    return noms;
}

QStringList textesDesTypes(QFileDialog* dialogue) {
    auto* types = dialogue->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QStringList textes;
    for (int i = 0; i < types->count(); ++i)
        textes.append(types->itemText(i));
    return textes;
}

// Clicks the button of the message box that bears this text.
void repondre(QWidget* boite, const QString& texte) {
    for (QAbstractButton* b : boite->findChildren<QAbstractButton*>())
        if (b->text() == texte) {
            b->click();
            return;
        }
    qWarning("no button %s", qPrintable(texte));
}

} // namespace

Q_DECLARE_METATYPE(Quel)
Q_DECLARE_METATYPE(Choix)

class TestDialoguesFichiers : public QObject {
    Q_OBJECT
public:
    explicit TestDialoguesFichiers(QString maison)
        : maison_(std::move(maison)) {}

private Q_SLOTS:
    void initTestCase();
    void tousMontreTout_data();
    void tousMontreTout();
    void tousGardeLeNom_data();
    void tousGardeLeNom();
    void maisonSansTrace();

private:
    QString maison_;
};

void TestDialoguesFichiers::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    QCOMPARE(fichiersDe(maison_), QStringList());
}

void TestDialoguesFichiers::tousMontreTout_data() {
    QTest::addColumn<Quel>("quel");
    QTest::addColumn<Choix>("choix");
    QTest::addColumn<QStringList>("montres");

    const QStringList tous = {"a.dat", "b.txt", "sans_point"};
    QTest::newRow("ouvrir, Tous choisi au clavier") << Quel::Ouvrir << Choix::AuClavier << tous;
    QTest::newRow("enregistrer, Tous choisi au clavier")
        << Quel::Enregistrer << Choix::AuClavier << tous;
    QTest::newRow("ouvrir, Tous repris du dialogue d'avant")
        << Quel::Ouvrir << Choix::Repris << tous;
    QTest::newRow("enregistrer, Tous repris du dialogue d'avant")
        << Quel::Enregistrer << Choix::Repris << tous;
    QTest::newRow("témoin : Séquence") << Quel::Ouvrir << Choix::Sequence << QStringList{"a.dat"};
}

// "Tous (*.*)" shows every file, names without a dot too, and keeps its text.
void TestDialoguesFichiers::tousMontreTout() {
    QFETCH(Quel, quel);
    QFETCH(Choix, choix);
    QFETCH(QStringList, montres);

    QTemporaryDir dossier;
    for (const char* nom : {"a.dat", "b.txt", "sans_point"})
        QVERIFY(ecrireBrut(dossier.filePath(QString::fromLatin1(nom)), "A\r\n"));
    DialoguesQt dialogues;
    const auto montrer = [&] {
        return quel == Quel::Ouvrir ? dialogues.fichierAOuvrir()
                                    : dialogues.fichierAEnregistrer(QStringLiteral("Sans_Nom.dat"));
    };
    const auto choisirTous = [](QFileDialog* dialogue) {
        auto* types = dialogue->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);
    };
    if (choix == Choix::Repris) {
        // A first dialog where Tous is picked and a file chosen.
        pendantLeDialogue([&](QWidget* w) {
            auto* dialogue = qobject_cast<QFileDialog*>(w);
            dialogue->setDirectory(dossier.path());
            choisirTous(dialogue);
            // A new name for the save dialog: an existing one would ask to replace it.
            nommer(dialogue, dossier.filePath(quel == Quel::Ouvrir ? QStringLiteral("b.txt")
                                                                   : QStringLiteral("neuf.txt")));
            QMetaObject::invokeMethod(dialogue, "accept");
        });
        QVERIFY(montrer().has_value());
    }

    QStringList vus;
    QString filtre;
    QStringList textes;
    pendantLeDialogue([&](QWidget* w) {
        auto* dialogue = qobject_cast<QFileDialog*>(w);
        dialogue->setDirectory(dossier.path());
        if (choix == Choix::AuClavier)
            choisirTous(dialogue);
        // The list fills from a thread of its own.
        QTRY_VERIFY(!nomsMontres(dialogue).isEmpty());
        QTest::qWait(50);
        vus = nomsMontres(dialogue);
        filtre = dialogue->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
        textes = textesDesTypes(dialogue);
        dialogue->reject();
    });
    montrer();

    QCOMPARE(vus, montres);
    QCOMPARE(filtre, choix == Choix::Sequence ? QStringLiteral("Séquence (*.dat)")
                                              : QStringLiteral("Tous (*.*)"));
    QCOMPARE(textes,
             QStringList({QStringLiteral("Séquence (*.dat)"), QStringLiteral("Tous (*.*)")}));
}

void TestDialoguesFichiers::tousGardeLeNom_data() {
    QTest::addColumn<QString>("nom");
    QTest::newRow("nom proposé") << QStringLiteral("Sans_Nom.dat");
    QTest::newRow("nom tapé") << QStringLiteral("essai.txt");
}

// Picking "Tous (*.*)" in the save dialog leaves the name as it stands: it does not become
// "Sans_Nom.*", which would then be saved under that very name.
void TestDialoguesFichiers::tousGardeLeNom() {
    QFETCH(QString, nom);

    QTemporaryDir dossier;
    DialoguesQt dialogues;
    QString montre;
    pendantLeDialogue([&](QWidget* w) {
        auto* dialogue = qobject_cast<QFileDialog*>(w);
        dialogue->setDirectory(dossier.path());
        auto* champ = dialogue->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        champ->setFocus();
        champ->selectAll();
        QTest::keyClicks(champ, nom);
        auto* types = dialogue->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);
        QCOMPARE(types->currentText(), QStringLiteral("Tous (*.*)"));
        montre = champ->text();
        QMetaObject::invokeMethod(dialogue, "accept");
    });
    const std::optional<QString> choisi =
        dialogues.fichierAEnregistrer(QStringLiteral("Sans_Nom.dat"));

    QCOMPARE(montre, nom);
    QCOMPARE(choisi, std::optional<QString>(dossier.filePath(nom)));
}

// Open, Save As into the home, Quit, with the real dialogs: the home then holds the saved file
// and nothing else (no settings of the dialogs, no cache).
void TestDialoguesFichiers::maisonSansTrace() {
    QTemporaryDir ailleurs;
    const QString source = ailleurs.filePath(QStringLiteral("source.dat"));
    QVERIFY(ecrireBrut(source, "110000000011, T = 1\r\n"));
    const QString copie = QDir(maison_).filePath(QStringLiteral("copie.dat"));

    EcrivainEnregistreur port;
    TicControle tic;
    auto dialogues = std::make_unique<DialoguesQt>();
    pendantLeDialogue([](QWidget* w) { repondre(w, QStringLiteral("&Non")); });
    auto fenetre = std::make_unique<TfmPrincipale>(Services{port, *dialogues, tic});
    fenetre->show();
    QVERIFY(QTest::qWaitForWindowExposed(fenetre.get()));
    const auto choisir = [&](const char* nom) {
        fenetre->findChild<QAction*>(QString::fromLatin1(nom))->trigger();
    };

    pendantLeDialogue([&](QWidget* w) {
        auto* dialogue = qobject_cast<QFileDialog*>(w);
        nommer(dialogue, source);
        QMetaObject::invokeMethod(dialogue, "accept");
    });
    choisir("mnuOuvrir");
    QCOMPARE(fenetre->NomFichier(), source);

    pendantLeDialogue([&](QWidget* w) {
        auto* dialogue = qobject_cast<QFileDialog*>(w);
        dialogue->setDirectory(maison_);
        nommer(dialogue, copie);
        QMetaObject::invokeMethod(dialogue, "accept");
    });
    choisir("mnuEnregistrerSous");
    QCOMPARE(fenetre->NomFichier(), copie);

    choisir("mnuQuitter");
    QVERIFY(!fenetre->isVisible());
    fenetre.reset();
    dialogues.reset();

    QCOMPARE(contenuDe(copie), QByteArray("110000000011, T = 1\r\n"));
    QCOMPARE(fichiersDe(maison_), QStringList{QStringLiteral("copie.dat")});
}

// The user's folders are a fresh home of the test's own, set before anything reads them.
int main(int argc, char* argv[]) {
    principal_test::preparer();
    QTemporaryDir maison;
    if (!maison.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(maison.path()));
    for (const char* variable :
         {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        qunsetenv(variable);
    QApplication application(argc, argv);
    TestDialoguesFichiers test(maison.path());
    return QTest::qExec(&test, argc, argv);
}

#include "test_dialogues_fichiers.moc"
