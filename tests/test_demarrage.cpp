// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the indicator lights and the switch pictures.
#include "banc_fenetre.h"
#include "interrupteur.h"
#include "principal_test.h"
#include "voyant.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QSpinBox>
#include <QtTest>

namespace {
// Drives the main window through its start-up and compares what it leaves behind: the questions
// asked, the bytes written to the port, and the state of the widgets, lights and switch pictures.
// Tests take widgets from the bench by object name and read the recorded writes and dialogues from
// its port and dialogues members. The _data methods fill the tables that the methods of the same
// name fetch row by row. Each test builds its own window, so nothing carries over from one to the
// next.
const QColor Rouge(255, 0, 0);
const QColor Vert(0, 255, 0);
// Indexed from 0 while the lights count from 1: Led10 is entry 9, "A.Feed".
const QStringList nomsSorties = {"D0", "D1", "D2",     "D3",     "D4",   "D5",
                                 "D6", "D7", "Strobe", "A.Feed", "Init", "Select"};

// QImage treats pictures of different pixel formats as unequal, so both sides are brought to
// ARGB32 first and only size and pixels decide.
bool memeImage(const QPixmap& a, const QString& ressource) {
    return a.toImage().convertToFormat(QImage::Format_ARGB32) ==
           QImage(ressource).convertToFormat(QImage::Format_ARGB32);
}
} // namespace

class TestDemarrage : public QObject {
    Q_OBJECT
public:
    // Qt Test calls a static initMain before it creates the application object, so whatever must
    // precede that object belongs here.
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void reponses_data();
    void reponses();
    void questionAvantLaFenetre();
    void etatInitial();
    void ecritureRefusee();
    void voyants_data();
    void voyants();
    void voyantsDeuxFois();
    void interrupteurs_data();
    void interrupteurs();
    void interrupteursLaissentLeChamp();
};

void TestDemarrage::reponses_data() {
    QTest::addColumn<Bouton>("reponse");
    QTest::addColumn<int>("choix");
    QTest::addColumn<bool>("notice");
    QTest::addColumn<QList<Ecriture>>("ecritures");

    // Order counts, since the lists are compared whole: the data address 0x378 is written first,
    // then the control address 0x37A, which is 0x378 + 2.
    const QList<Ecriture> lpt2 = {{0x378, 0x00}, {0x37A, 0x0B}};
    // Oui is the one row with a second message and without any write; its list index is 0 instead
    // of 2.
    QTest::newRow("Oui") << Bouton::Oui << 0 << true << QList<Ecriture>();
    // Escape answers Non; the close box answers Annuler (see the dialogs' own test).
    QTest::newRow("Non or Escape") << Bouton::Non << 2 << false << lpt2;
    QTest::newRow("close box") << Bouton::Annuler << 2 << false << lpt2;
}

void TestDemarrage::reponses() {
    QFETCH(Bouton, reponse);
    QFETCH(int, choix);
    QFETCH(bool, notice);
    QFETCH(QList<Ecriture>, ecritures);

    BancFenetre banc(reponse, false);
    // Guards at(0), which needs at least one entry. The exact count is checked further down, after
    // the first question's words.
    QVERIFY(banc.dialogues.questions.size() >= 1);
    const auto& question = banc.dialogues.questions.at(0);
    QCOMPARE(question.texte,
             QStringLiteral("Une imprimante est-elle connectée à votre ordinateur?"));
    QCOMPARE(question.genre, GenreMessage::Confirmation);
    QVERIFY(question.boutons == (Bouton::Oui | Bouton::Non));

    // An exact count: a needless notice fails the Non and Annuler rows, and for Oui it makes at(1)
    // valid.
    QCOMPARE(banc.dialogues.questions.size(), notice ? 2 : 1);
    if (notice) {
        const auto& information = banc.dialogues.questions.at(1);
        QCOMPARE(information.texte,
                 QStringLiteral("L'envoi sur port parallèle est désactivé.\r\nVous pourrez le "
                                "réactiver à tout moment."));
        QCOMPARE(information.genre, GenreMessage::Information);
        QVERIFY(information.boutons == Boutons(Bouton::OK));
    }
    QCOMPARE(banc.controle<QComboBox>(QStringLiteral("cbListeActionPort"))->currentIndex(), choix);
    QCOMPARE(banc.port.ecritures, ecritures);
    // Both addresses stay 0 unless index 2 was chosen; then they match the addresses of the
    // expected writes.
    QCOMPARE(banc.fenetre->PortDonnees(), choix == 2 ? 0x378 : 0);
    QCOMPARE(banc.fenetre->PortControle(), choix == 2 ? 0x37A : 0);
    QVERIFY(banc.dialogues.erreurs.isEmpty());
}

// Builds the window without the bench, because the questions come from within the constructor and
// the hook has to be in place before it runs.
void TestDemarrage::questionAvantLaFenetre() {
    EcrivainEnregistreur port;
    DialoguesScriptees dialogues;
    TicControle tic;
    // Two answers are queued: Oui for the printer question, then OK for the notice that Oui
    // brings.
    dialogues.reponses << Bouton::Oui << Bouton::OK;
    QStringList visibles;
    // Called while a question is pending; it notes how many main windows are visible at that
    // moment.
    dialogues.pendantQuestion = [&](const DialoguesScriptees::Question&) {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfmPrincipale*>(w) && w->isVisible())
                ++n;
        visibles.append(QString::number(n));
    };
    TfmPrincipale fenetre(Services{port, dialogues, tic});
    // Two entries show that the hook ran for both messages, and "0" that no main window was
    // visible either time. A hook that never ran would leave an empty list and fail.
    QCOMPARE(visibles, QStringList({QStringLiteral("0"), QStringLiteral("0")}));
    QVERIFY(!fenetre.isVisible());
}

void TestDemarrage::etatInitial() {
    BancFenetre banc;
    banc.afficher();
    TfmPrincipale& f = *banc.fenetre;
    QCOMPARE(f.windowTitle(), QStringLiteral("Sans_Nom.dat - Brivaune"));
    QCOMPARE(f.NomFichier(), QStringLiteral("Sans_Nom.dat"));
    QVERIFY(!f.Modifie());
    QVERIFY(!f.Arreter());
    QCOMPARE(f.indexSelectionne(), -1);
    QCOMPARE(banc.controle<QSpinBox>(QStringLiteral("seTempo"))->value(), 1);
    QVERIFY(banc.controle<QCheckBox>(QStringLiteral("cbModifDirecteSeq"))->isChecked());
    QVERIFY(banc.controle<QCheckBox>(QStringLiteral("cbConfirmerSuppression"))->isChecked());
    QVERIFY(!banc.controle(QStringLiteral("btnStop"))->isEnabled());
    // isHidden() tells that the widget itself was hidden; !isVisible() would also hold for a child
    // of a window not yet shown.
    QVERIFY(banc.controle(QStringLiteral("Gauge1"))->isHidden());
    QVERIFY(banc.controle(QStringLiteral("lblTempo"))->isHidden());
    for (const char* nom : {"cbListeActionPort", "btnTousIntersOn", "btnTousIntersOff",
                            "btnInsererLigne", "btnAjouterLigne", "btnSupprimerLigne",
                            "btnDeselectionner", "btnExecuter", "ListeSeq", "seTempo"})
        QVERIFY2(banc.controle(QString::fromLatin1(nom))->isEnabled(), nom);
    for (int k = 1; k <= 12; ++k) {
        auto* led = banc.controle<Voyant>(QStringLiteral("Led%1").arg(k));
        QCOMPARE(led->couleur(), Vert);
        QVERIFY(led->toolTip().endsWith(QStringLiteral(" : desactivée")));
        auto* inter = banc.controle<Interrupteur>(QStringLiteral("Inter%1").arg(k));
        QCOMPARE(inter->tag(), 0);
        QVERIFY(memeImage(inter->image(), QStringLiteral(":/INTER_ARRET")));
    }
    // QApplication::focusWidget() answers only for the active window, so the activation must be
    // waited for before the focus is compared.
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(QApplication::focusWidget(), banc.controle(QStringLiteral("ListeSeq")));
}

// With the third argument true, start-up ends in one error message with a detail, and no write is
// recorded.
void TestDemarrage::ecritureRefusee() {
    BancFenetre banc(Bouton::Non, false, true);
    QCOMPARE(banc.dialogues.messagesErreur(),
             QStringList(QStringLiteral("Instruction privilégiée")));
    QVERIFY(!banc.dialogues.erreurs.at(0).detail.isEmpty());
    QVERIFY(banc.port.ecritures.isEmpty());
    // Everything before the write was done; the window still opens.
    QCOMPARE(banc.fenetre->windowTitle(), QStringLiteral("Sans_Nom.dat - Brivaune"));
    QCOMPARE(banc.controle<Voyant>(QStringLiteral("Led1"))->couleur(), Vert);
    banc.afficher();
    QVERIFY(banc.fenetre->isVisible());
    // Still one error after showing the window: opening it adds no second report.
    QCOMPARE(banc.dialogues.erreurs.size(), 1);
}

void TestDemarrage::voyants_data() {
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<QString>("rouges"); // "1" where the light must be red
    QTest::newRow("all 1") << QByteArray("111111111111") << QStringLiteral("111111111111");
    QTest::newRow("all 0") << QByteArray("000000000000") << QStringLiteral("000000000000");
    QTest::newRow("whole step line")
        << QByteArray("110000000011, T = 1") << QStringLiteral("110000000011");
    // Positions past the end of a short text count as off: "1011" lights 1, 3 and 4, and lights 5
    // to 12 turn green.
    QTest::newRow("short") << QByteArray("1011") << QStringLiteral("101100000000");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("000000000000");
    // Only the character '1' means red, and other characters still take up a position: '1' stands
    // at 1, 5, 7, 9 and 11. The literal is split because "\xE91" would be read as one longer
    // hexadecimal escape.
    QTest::newRow("odd characters") << QByteArray("1 2x1\xE9"
                                                  "1-1+1?")
                                    << QStringLiteral("100010101010");
}

void TestDemarrage::voyants() {
    QFETCH(QByteArray, texte);
    QFETCH(QString, rouges);
    BancFenetre banc;
    // Turns the lights red first, so that a green one afterwards proves that the second call
    // switched it off. Green is also the start-up colour and would prove nothing alone.
    banc.fenetre->AfficherLeds("111111111111");
    banc.fenetre->AfficherLeds(texte);
    for (int k = 1; k <= 12; ++k) {
        auto* led = banc.controle<Voyant>(QStringLiteral("Led%1").arg(k));
        const bool rouge = rouges.at(k - 1) == QLatin1Char('1');
        QCOMPARE(led->couleur(), rouge ? Rouge : Vert);
        QCOMPARE(led->toolTip(),
                 QStringLiteral("Sortie ") + nomsSorties.at(k - 1) +
                     (rouge ? QStringLiteral(" : activée") : QStringLiteral(" : desactivée")));
    }
    // The lights show; they write nothing.
    QVERIFY(banc.port.ecritures.isEmpty());
}

// Showing the same text twice must change nothing, neither the colour nor the tool tip, which a
// careless update could extend.
void TestDemarrage::voyantsDeuxFois() {
    BancFenetre banc;
    banc.fenetre->AfficherLeds("010000000001");
    auto* led = banc.controle<Voyant>(QStringLiteral("Led2"));
    const QString bulle = led->toolTip();
    banc.fenetre->AfficherLeds("010000000001");
    QCOMPARE(led->couleur(), Rouge);
    QCOMPARE(led->toolTip(), bulle);
    QCOMPARE(banc.controle<Voyant>(QStringLiteral("Led10"))->toolTip(),
             QStringLiteral("Sortie A.Feed : desactivée"));
}

void TestDemarrage::interrupteurs_data() {
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<QString>("valeurs");
    QTest::newRow("110000000011") << QByteArray("110000000011") << QStringLiteral("110000000011");
    QTest::newRow("whole line") << QByteArray("001100001100, T = 5")
                                << QStringLiteral("001100001100");
    QTest::newRow("short") << QByteArray("111") << QStringLiteral("111000000000");
    // The tab and the letters take a position each: '1' stands at 4, 6, 7, 10 and 11, which gives
    // 000101100110.
    QTest::newRow("odd characters")
        << QByteArray("2x 1\t11ab11c") << QStringLiteral("000101100110");
}

void TestDemarrage::interrupteurs() {
    QFETCH(QByteArray, texte);
    QFETCH(QString, valeurs);
    BancFenetre banc;
    // Same device as for the lights: switches start at 0, so they are first set to 1 to make a
    // later 0 mean something.
    banc.fenetre->AfficherInters("111111111111");
    banc.fenetre->AfficherInters(texte);
    for (int k = 1; k <= 12; ++k) {
        auto* inter = banc.controle<Interrupteur>(QStringLiteral("Inter%1").arg(k));
        const bool marche = valeurs.at(k - 1) == QLatin1Char('1');
        QCOMPARE(inter->tag(), marche ? 1 : 0);
        QVERIFY(memeImage(inter->image(), marche ? QStringLiteral(":/INTER_MARCHE")
                                                 : QStringLiteral(":/INTER_ARRET")));
    }
}

// AfficherInters reads the twelve switches and leaves the hold time alone: "T = 99" must not reach
// seTempo, which keeps its start value 1.
void TestDemarrage::interrupteursLaissentLeChamp() {
    BancFenetre banc;
    auto* champ = banc.controle<QSpinBox>(QStringLiteral("seTempo"));
    banc.fenetre->AfficherInters("111111111111, T = 99");
    QCOMPARE(champ->value(), 1);
    QVERIFY(banc.port.ecritures.isEmpty());
}

QTEST_MAIN(TestDemarrage)
#include "test_demarrage.moc"
