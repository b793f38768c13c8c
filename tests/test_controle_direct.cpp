// SPDX-License-Identifier: GPL-3.0-or-later
// Direct control: switch clicks, the all-to buttons, the hold-time field and the rewrite of the
// selected line.
#include "banc_fenetre.h"
#include "interrupteur.h"
#include "ligne_etape.h"
#include "modele_sequence.h"
#include "principal_test.h"
#include "registres.h"
#include "voyant.h"

#include <QCheckBox>
#include <QListView>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QToolButton>
#include <QtTest>

namespace {

// Clicks the middle of switch Inter<k>. The tests use k from 1 to 12, and switch k is character k
// of the pattern, counted from the left: k = 3 turns "000000000000" into "001000000000".
void cliquerInter(const BancFenetre& banc, int k) {
    QTest::mouseClick(banc.controle(QStringLiteral("Inter%1").arg(k)), Qt::LeftButton);
}

// Gives the middle of one arrow of a spin box, in the field's own coordinates, ready for a
// simulated click. The style is asked for the rectangle, so the test holds no pixel positions of
// its own. QSpinBox::initStyleOption() is protected, hence the option filled by hand.
QPoint centreFleche(QSpinBox* champ, QStyle::SubControl fleche) {
    QStyleOptionSpinBox option;
    option.initFrom(champ);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    // The frame takes part in the layout of the sub-controls, so this has to agree with how the
    // field is drawn or the rectangles shift.
    option.frame = true;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    return champ->style()->subControlRect(QStyle::CC_SpinBox, &option, fleche, champ).center();
}
} // namespace

// Drives the window through simulated mouse and keyboard input, then compares the switches, the
// lights, the lines of the sequence, the modified flag and the port writes recorded by the bench.
// Each test builds its own BancFenetre, so no switch, line or recorded write carries over from one
// test or data row to the next. Qt Test runs the private slots in declaration order and pairs a
// slot with the one of the same name ending in _data, which supplies its rows.
class TestControleDirect : public QObject {
    Q_OBJECT
public:
    // QTEST_MAIN calls this before it constructs the application object, which makes it the place
    // for preparation that must come first. It has to stay static, public and named initMain to be
    // found.
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void clicSurInterrupteur();
    void reecritureDeLaLigne_data();
    void reecritureDeLaLigne();
    void toutA_data();
    void toutA();
    void toutAZeroSurLaMemeLigne();
    void champTempo();
    void champAuxBornes_data();
    void champAuxBornes();
    void champNonEditable();
    void repetitionDesFleches();
    void clicPendantUneExecution();
    void doubleClic();
    void relacheAuDehors();
    void portRefuseApresBasculement();
    void portRefuseAvantToutA();
    void caseACocherSeule();
    void interrupteursAuClavier_data();
    void interrupteursAuClavier();
    void bancUnSeulArret();
    void espacePendantUneExecution();
};

// One click toggles the switch, writes the data register (0x378) and then the control register
// (0x37A), and brings the lights into line. Both registers are written even when just one of them
// changes.
void TestControleDirect::clicSurInterrupteur() {
    BancFenetre banc;
    cliquerInter(banc, 3);
    QCOMPARE(banc.inters(), QStringLiteral("001000000000"));
    // Switch 3 is data bit 2, so the data byte is 0x04. The control byte is 0x0B with the four
    // control switches off, because control bits 0, 1 and 3 are inverted.
    QCOMPARE(banc.port.ecritures, QList<Ecriture>({{0x378, 0x04}, {0x37A, 0x0B}}));
    QCOMPARE(banc.leds(), QStringLiteral("001000000000"));
    QCOMPARE(banc.fenetre->LireInters(), QByteArray("001000000000, T = 1"));
    // A second click turns it back off.
    cliquerInter(banc, 3);
    QCOMPARE(banc.inters(), QStringLiteral("000000000000"));
    // The recorded writes pile up over the test and a click adds two, so mid(2) skips the first
    // click's pair and mid(4) below skips the first two pairs.
    QCOMPARE(banc.port.ecritures.mid(2), QList<Ecriture>({{0x378, 0x00}, {0x37A, 0x0B}}));
    QCOMPARE(banc.leds(), QStringLiteral("000000000000"));
    // The control lines: Select on gives a low control bit 3.
    cliquerInter(banc, 12);
    // Turning switch 12 on clears bit 3: 0x0B becomes 0x03.
    QCOMPARE(banc.port.ecritures.mid(4), QList<Ecriture>({{0x378, 0x00}, {0x37A, 0x03}}));
}

// The full truth table: the line is rewritten when the box is ticked and a line is selected, and
// in no other case.
void TestControleDirect::reecritureDeLaLigne_data() {
    QTest::addColumn<bool>("cochee");
    QTest::addColumn<bool>("selection");
    QTest::addColumn<bool>("reecrite");
    QTest::newRow("ticked, line selected") << true << true << true;
    QTest::newRow("ticked, none selected") << true << false << false;
    QTest::newRow("unticked, line selected") << false << true << false;
    QTest::newRow("unticked, none selected") << false << false << false;
}

// The click must reach the switches and the port in every row. What varies is whether the selected
// line and the modified flag follow.
void TestControleDirect::reecritureDeLaLigne() {
    QFETCH(bool, cochee);
    QFETCH(bool, selection);
    QFETCH(bool, reecrite);
    BancFenetre banc;
    banc.controle<QCheckBox>(QStringLiteral("cbModifDirecteSeq"))->setChecked(cochee);
    // Taken before the selection and the click, so that the comparison below covers the whole
    // sequence: a change to a line other than the selected one fails the test too.
    const QList<QByteArray> avant = banc.fenetre->modele().lignes();
    if (selection)
        banc.choisirLigne(1); // "110000000011, T = 1": the switches follow it
    cliquerInter(banc, 3);

    const QByteArray attendue = selection ? "111000000011, T = 1" : "001000000000, T = 1";
    QCOMPARE(banc.fenetre->LireInters(), attendue);
    // Two writes in all, the pair from the click: selecting a line moves the switches but sends
    // nothing to the port.
    QCOMPARE(banc.port.ecritures.size(), 2);
    QList<QByteArray> apres = avant;
    if (reecrite)
        apres[1] = attendue;
    QCOMPARE(banc.fenetre->modele().lignes(), apres);
    QCOMPARE(banc.fenetre->Modifie(), reecrite);
    QCOMPARE(banc.fenetre->indexSelectionne(), selection ? 1 : -1);
}

// The expected lights, switches and line share one pattern per button, so a single column serves
// all three.
void TestControleDirect::toutA_data() {
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<QList<Ecriture>>("ecritures");
    QTest::addColumn<QString>("motif");
    QTest::newRow("Tout à 0") << QStringLiteral("btnTousIntersOff")
                              << QList<Ecriture>({{0x378, 0x00}, {0x37A, 0x0B}})
                              << QStringLiteral("000000000000");
    // All on gives control 0x04 and all off gives 0x0B. The low four bits are exact complements:
    // bits 0, 1 and 3 are inverted on the port, bit 2 is not.
    QTest::newRow("Tout à 1") << QStringLiteral("btnTousIntersOn")
                              << QList<Ecriture>({{0x378, 0xFF}, {0x37A, 0x04}})
                              << QStringLiteral("111111111111");
}

void TestControleDirect::toutA() {
    QFETCH(QString, bouton);
    QFETCH(QList<Ecriture>, ecritures);
    QFETCH(QString, motif);
    BancFenetre banc;
    banc.choisirLigne(3); // "000011110000, T = 1"
    cliquerInter(banc, 1);
    // Drops the pair written by the click on switch 1, leaving the button's own writes to be
    // compared.
    banc.port.ecritures.clear();
    QTest::mouseClick(banc.controle(bouton), Qt::LeftButton);
    QCOMPARE(banc.port.ecritures, ecritures);
    QCOMPARE(banc.inters(), motif);
    QCOMPARE(banc.leds(), motif);
    // The hold time of the line is kept; the button replaces just the pattern in front of it.
    QCOMPARE(banc.fenetre->modele().ligne(3), motif.toLatin1() + ", T = 1");
    QVERIFY(banc.fenetre->Modifie());
}

// Rewriting a line counts as a modification even when the new text equals the old one: the flag
// follows the act of rewriting, not a comparison of contents.
void TestControleDirect::toutAZeroSurLaMemeLigne() {
    BancFenetre banc;
    banc.choisirLigne(0); // already "000000000000, T = 1"
    QVERIFY(!banc.fenetre->Modifie());
    QTest::mouseClick(banc.controle(QStringLiteral("btnTousIntersOff")), Qt::LeftButton);
    QCOMPARE(banc.fenetre->modele().ligne(0), QByteArray("000000000000, T = 1"));
    QVERIFY(banc.fenetre->Modifie());
}

// The hold time is changed by key and by arrow button, and each step goes straight into the
// selected line. The value runs 1, 2, 3, then 2 and 1 again.
void TestControleDirect::champTempo() {
    BancFenetre banc;
    auto* champ = banc.controle<QSpinBox>(QStringLiteral("seTempo"));
    banc.choisirLigne(1);
    champ->setFocus();
    QTest::keyClick(champ, Qt::Key_Up);
    QCOMPARE(champ->value(), 2);
    // A new hold time writes nothing and changes no switch or light.
    QVERIFY(banc.port.ecritures.isEmpty());
    QCOMPARE(banc.inters(), QStringLiteral("110000000011"));
    QCOMPARE(banc.fenetre->modele().ligne(1), QByteArray("110000000011, T = 2"));
    QVERIFY(banc.fenetre->Modifie());

    // The arrow buttons too.
    QTest::mouseClick(champ, Qt::LeftButton, {}, centreFleche(champ, QStyle::SC_SpinBoxUp));
    QCOMPARE(champ->value(), 3);
    QTest::mouseClick(champ, Qt::LeftButton, {}, centreFleche(champ, QStyle::SC_SpinBoxDown));
    QTest::keyClick(champ, Qt::Key_Down);
    QCOMPARE(champ->value(), 1);
    QCOMPARE(banc.fenetre->modele().ligne(1), QByteArray("110000000011, T = 1"));
    QVERIFY(banc.port.ecritures.isEmpty());
}

// The displayed value is the line's own value brought into the range 1 to 3600: 5000 shows as 3600
// and 0 shows as 1. The key of each row pushes further past that bound.
void TestControleDirect::champAuxBornes_data() {
    QTest::addColumn<QByteArray>("ligne");
    QTest::addColumn<int>("affiche");
    QTest::addColumn<int>("touche");
    QTest::newRow("3600 and up") << QByteArray("000000000000, T = 5000") << 3600 << int(Qt::Key_Up);
    QTest::newRow("1 and down") << QByteArray("000000000000, T = 0") << 1 << int(Qt::Key_Down);
}

// Showing an out-of-range line must not alter it. The field displays the nearest bound while the
// line keeps its text, and stepping against the bound changes neither.
void TestControleDirect::champAuxBornes() {
    QFETCH(QByteArray, ligne);
    QFETCH(int, affiche);
    QFETCH(int, touche);
    BancFenetre banc;
    // A line from a file, outside the field's range.
    banc.fenetre->modele().remplacer(2, ligne);
    banc.choisirLigne(2);
    auto* champ = banc.controle<QSpinBox>(QStringLiteral("seTempo"));
    QCOMPARE(champ->value(), affiche);
    QCOMPARE(banc.fenetre->modele().ligne(2), ligne);
    // Created after the line is selected, so the value change caused by the selection itself is
    // not counted.
    QSignalSpy changements(champ, &QSpinBox::valueChanged);
    QTest::keyClick(champ, Qt::Key(touche));
    QTest::mouseClick(
        champ, Qt::LeftButton, {},
        centreFleche(champ, touche == Qt::Key_Up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown));
    QCOMPARE(champ->value(), affiche);
    QCOMPARE(changements.size(), 0);
    QCOMPARE(banc.fenetre->modele().ligne(2), ligne);
    QVERIFY(!banc.fenetre->Modifie());
    // A later direct change writes the bound into the line.
    cliquerInter(banc, 1);
    // The line is rebuilt from the switches and the field, so the displayed bound replaces the
    // file's value: "000000000000, T = 5000" becomes "100000000000, T = 3600".
    QCOMPARE(banc.fenetre->modele().ligne(2), "100000000000, T = " + QByteArray::number(affiche));
}

// The number can't be typed, erased, pasted or cut, and Page Up, which normally steps a spin box
// by ten, has no effect either. The arrows remain the way to change it.
void TestControleDirect::champNonEditable() {
    BancFenetre banc;
    auto* champ = banc.controle<QSpinBox>(QStringLiteral("seTempo"));
    champ->setFocus();
    QTest::keyClicks(champ, QStringLiteral("25"));
    QTest::keyClick(champ, Qt::Key_Backspace);
    QTest::keyClick(champ, Qt::Key_PageUp);
    QTest::keyClick(champ, Qt::Key_End);
    QTest::keySequence(champ, QKeySequence::Paste);
    QTest::keySequence(champ, QKeySequence::Cut);
    QCOMPARE(champ->value(), 1);
    QCOMPARE(champ->text(), QStringLiteral("1"));
    // The arrows still work.
    QVERIFY(!champ->isReadOnly());
    QTest::keyClick(champ, Qt::Key_Up);
    QCOMPARE(champ->value(), 2);
}

// Checks the repeat timings in milliseconds given by the field's style, then holds the arrow down
// for real.
void TestControleDirect::repetitionDesFleches() {
    BancFenetre banc;
    banc.afficher();
    auto* champ = banc.controle<QSpinBox>(QStringLiteral("seTempo"));
    QStyle* style = champ->style();
    QCOMPARE(style->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, champ), 400);
    QCOMPARE(style->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, champ), 100);
    QCOMPARE(style->styleHint(QStyle::SH_SpinBox_KeyPressAutoRepeatRate, nullptr, champ), 100);
    // Held down, the arrow goes on stepping by itself, each step rewriting the selected line.
    banc.choisirLigne(0);
    const QPoint haut = centreFleche(champ, QStyle::SC_SpinBoxUp);
    QTest::mousePress(champ, Qt::LeftButton, {}, haut);
    // The press itself takes the value from 1 to 2, so reaching 4 needs at least two automatic
    // repeats. The 5 second limit leaves room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(champ->value() >= 4, 5000);
    QTest::mouseRelease(champ, Qt::LeftButton, {}, haut);
    const int relache = champ->value();
    QCOMPARE(banc.fenetre->modele().ligne(0), "000000000000, T = " + QByteArray::number(relache));
    // Three repeat periods of 100 ms: a repeat timer still running after the release would move
    // the value in that time.
    QTest::qWait(300);
    QCOMPARE(champ->value(), relache);
}

// The click is made from inside the run, through the hook that the bench's clock calls after a
// wait, and the same hook then presses Stop to end the run.
void TestControleDirect::clicPendantUneExecution() {
    BancFenetre banc;
    banc.choisirLigne(5);
    const QString inters = banc.inters();
    int ecrituresAvant = -1;
    bool fait = false;
    // The hook can be called again while the run goes on, so the flag lets the checks happen once.
    banc.tic.apresAttente = [&] {
        if (fait)
            return;
        fait = true;
        QVERIFY(banc.controle(QStringLiteral("btnStop"))->isEnabled());
        // Counted here and not before the run, since the run makes port writes of its own.
        ecrituresAvant = int(banc.port.ecritures.size());
        const QString ledsAvant = banc.leds();
        const QList<QByteArray> lignes = banc.fenetre->modele().lignes();
        // The switches stay enabled during a run, but a click on them does nothing at all.
        QVERIFY(banc.controle(QStringLiteral("Inter4"))->isEnabled());
        cliquerInter(banc, 4);
        QCOMPARE(int(banc.port.ecritures.size()), ecrituresAvant);
        QCOMPARE(banc.inters(), inters);
        QCOMPARE(banc.leds(), ledsAvant);
        QCOMPARE(banc.fenetre->modele().lignes(), lignes);
        QTest::mouseClick(banc.controle(QStringLiteral("btnStop")), Qt::LeftButton);
    };
    QTest::mouseClick(banc.controle(QStringLiteral("btnExecuter")), Qt::LeftButton);
    attendreFinExecution(*banc.fenetre);
    // Proves that the hook ran. Without this a run that never waited would pass with none of the
    // checks above carried out.
    QVERIFY(fait);
    QVERIFY(!banc.fenetre->Modifie());
    QVERIFY(!banc.controle(QStringLiteral("btnStop"))->isEnabled());
}

// A double click counts as one toggle. Two toggles would bring the switch back to 0 and record
// four writes, where 1 and two writes are expected.
void TestControleDirect::doubleClic() {
    BancFenetre banc;
    banc.afficher();
    auto* inter = banc.controle<Interrupteur>(QStringLiteral("Inter2"));
    // What Qt delivers to a widget for a double click: press, release, press, double click,
    // release.
    const QPointF centre(8, 24);
    for (QEvent::Type type :
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
          QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // QMouseEvent takes the buttons still held after the event, so a release carries none
        // while a press or double click carries the left one.
        const Qt::MouseButtons enfonces =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent evenement(type, centre, inter->mapToGlobal(centre), Qt::LeftButton, enfonces,
                              {});
        QApplication::sendEvent(inter, &evenement);
    }
    QCOMPARE(inter->tag(), 1);
    QCOMPARE(banc.port.ecritures.size(), 2);
    // And through the platform's own double-click synthesis on the window.
    QWindow* fenetre = banc.fenetre->windowHandle();
    // Events sent to a QWindow are positioned relative to that window, so the point is converted
    // from the switch's coordinates.
    const QPoint dansFenetre = inter->mapTo(banc.fenetre.get(), QPoint(8, 24));
    QTest::mouseDClick(fenetre, Qt::LeftButton, {}, dansFenetre);
    QCOMPARE(inter->tag(), 0);
    // The second double click again adds one toggle and one pair of writes: back to 0, four writes
    // in total.
    QCOMPARE(banc.port.ecritures.size(), 4);
}

// A click needs both halves on the switch: a press inside followed by a release at x = 40, beyond
// its edge, is dropped, and so is a release with no press before it.
void TestControleDirect::relacheAuDehors() {
    BancFenetre banc;
    auto* inter = banc.controle<Interrupteur>(QStringLiteral("Inter7"));
    QTest::mousePress(inter, Qt::LeftButton, {}, QPoint(8, 24));
    QTest::mouseRelease(inter, Qt::LeftButton, {}, QPoint(40, 24));
    QCOMPARE(inter->tag(), 0);
    QVERIFY(banc.port.ecritures.isEmpty());
    // A press elsewhere released over the switch is no click either.
    QTest::mouseRelease(inter, Qt::LeftButton, {}, QPoint(8, 24));
    QCOMPARE(inter->tag(), 0);
}

// Fixes the order of steps for a single switch: toggle, then port, then lights and line. When the
// port refuses, what comes after it is skipped and the toggle is not undone, so switches and
// lights differ afterwards.
void TestControleDirect::portRefuseApresBasculement() {
    BancFenetre banc;
    banc.choisirLigne(1);
    banc.port.refuser = true;
    cliquerInter(banc, 3);
    QCOMPARE(banc.dialogues.messagesErreur(),
             QStringList(QStringLiteral("Instruction privilégiée")));
    // The switch toggled; the lights and the line are as they were.
    QCOMPARE(banc.inters(), QStringLiteral("111000000011"));
    QCOMPARE(banc.leds(), QStringLiteral("110000000011"));
    QCOMPARE(banc.fenetre->modele().ligne(1), QByteArray("110000000011, T = 1"));
    QVERIFY(!banc.fenetre->Modifie());
    QVERIFY(banc.port.ecritures.isEmpty());
}

// The opposite order to a single switch: the all-to buttons write to the port before touching the
// switches, so a refusal leaves switches, lights and line on "110000000011".
void TestControleDirect::portRefuseAvantToutA() {
    BancFenetre banc;
    banc.choisirLigne(1);
    banc.port.refuser = true;
    QTest::mouseClick(banc.controle(QStringLiteral("btnTousIntersOn")), Qt::LeftButton);
    QCOMPARE(banc.dialogues.erreurs.size(), 1);
    // The port comes first: nothing else changed.
    QCOMPARE(banc.inters(), QStringLiteral("110000000011"));
    QCOMPARE(banc.leds(), QStringLiteral("110000000011"));
    QCOMPARE(banc.fenetre->modele().ligne(1), QByteArray("110000000011, T = 1"));
}

// Ticking or unticking the box decides what later clicks do; it rewrites nothing by itself. Two
// clicks cover both directions, whatever the starting state.
void TestControleDirect::caseACocherSeule() {
    BancFenetre banc;
    banc.choisirLigne(2);
    const QList<QByteArray> lignes = banc.fenetre->modele().lignes();
    QTest::mouseClick(banc.controle(QStringLiteral("cbModifDirecteSeq")), Qt::LeftButton);
    QTest::mouseClick(banc.controle(QStringLiteral("cbModifDirecteSeq")), Qt::LeftButton);
    QCOMPARE(banc.fenetre->modele().lignes(), lignes);
    QVERIFY(banc.port.ecritures.isEmpty());
    QVERIFY(!banc.fenetre->Modifie());
}

// Keys pressed after entering the bank, the switch that should then hold the focus, and the
// pattern once Space has turned that switch on. The ends don't wrap: Left on Inter1 and Right on
// Inter12 stay put.
void TestControleDirect::interrupteursAuClavier_data() {
    QTest::addColumn<QList<int>>("touches");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QByteArray>("motif");
    QTest::newRow("the bank's stop: D0") << QList<int>{} << "Inter1" << QByteArray("100000000000");
    QTest::newRow("Right twice: D2")
        << QList<int>{Qt::Key_Right, Qt::Key_Right} << "Inter3" << QByteArray("001000000000");
    QTest::newRow("and Left: D1") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}
                                  << "Inter2" << QByteArray("010000000000");
    QTest::newRow("End: Select") << QList<int>{Qt::Key_End} << "Inter12"
                                 << QByteArray("000000000001");
    QTest::newRow("End, Home: D0")
        << QList<int>{Qt::Key_End, Qt::Key_Home} << "Inter1" << QByteArray("100000000000");
    QTest::newRow("Left at the first stays")
        << QList<int>{Qt::Key_Left} << "Inter1" << QByteArray("100000000000");
    QTest::newRow("Right at the last stays")
        << QList<int>{Qt::Key_End, Qt::Key_Right} << "Inter12" << QByteArray("000000000001");
}

void TestControleDirect::interrupteursAuClavier() {
    // Within the keyboard's reach, Tab comes to the switch bank, the arrows and Home and End move
    // in it, and Space toggles the switch with the focus as a click does.
    QFETCH(QList<int>, touches);
    QFETCH(QString, focus);
    QFETCH(QByteArray, motif);
    BancFenetre banc;
    banc.activer();
    banc.fenetre->ouvrirAuClavier();
    banc.controle(QStringLiteral("seTempo"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(BancFenetre::focus(), QStringLiteral("Inter1"));
    // The focus widget is looked up again for each key, because an arrow moves the focus and the
    // next key has to go to the switch that received it.
    for (int touche : touches)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(touche));
    QCOMPARE(BancFenetre::focus(), focus);
    // Moving writes nothing.
    QVERIFY(banc.port.ecritures.isEmpty());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // The expected bytes come from the register functions applied to the row's pattern. For
    // "001000000000" they are 0x04 and 0x0B, the values spelled out in clicSurInterrupteur.
    QCOMPARE(banc.port.ecritures, QList<Ecriture>({{0x378, registres::octetDonnees(motif)},
                                                   {0x37A, registres::octetControle(motif)}}));
    QCOMPARE(banc.inters(), QString::fromLatin1(motif));
    QCOMPARE(banc.leds(), QString::fromLatin1(motif));
    // A second Space turns it back off; the focus stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(banc.inters(), QStringLiteral("000000000000"));
    QCOMPARE(banc.port.ecritures.size(), 4);
    QCOMPARE(BancFenetre::focus(), focus);
}

// The bank remembers its current switch: four Rights lead from Inter1 to Inter5, and later entries
// from either side land on Inter5 again, not on Inter1.
void TestControleDirect::bancUnSeulArret() {
    // The twelve switches are one stop: Tab and Shift+Tab leave the bank from any switch, and
    // come back to the one that had the focus.
    BancFenetre banc;
    banc.activer();
    banc.fenetre->ouvrirAuClavier();
    banc.controle(QStringLiteral("seTempo"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(BancFenetre::focus(), QStringLiteral("Inter5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(BancFenetre::focus(), QStringLiteral("Panel1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(BancFenetre::focus(), QStringLiteral("Inter5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // One Shift+Tab from Inter5 goes straight to the hold-time field without passing through
    // Inter4 to Inter1.
    QCOMPARE(BancFenetre::focus(), QStringLiteral("seTempo"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(BancFenetre::focus(), QStringLiteral("Inter5"));
    QVERIFY(banc.port.ecritures.isEmpty());
}

// Moves the focus to Inter3 and presses Space from inside the run, then repeats the Space once the
// run is over to show that the same key works again.
void TestControleDirect::espacePendantUneExecution() {
    // Space on a switch during a run does what a click does then: nothing. The focus that the
    // user put on it stays there after the run.
    BancFenetre banc;
    banc.activer();
    banc.fenetre->ouvrirAuClavier();
    // A sequence of one line, with hold time 1, fixes the pattern that the switches show during
    // the run and after it.
    banc.fenetre->modele().remplacerTout({ligne::composer("110000000000", 1)});
    bool fait = false;
    banc.tic.apresAttente = [&] {
        if (fait)
            return;
        fait = true;
        const qsizetype ecrituresAvant = banc.port.ecritures.size();
        QVERIFY(BancFenetre::tabulerJusqua(QStringLiteral("Inter1")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(BancFenetre::focus(), QStringLiteral("Inter3"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(banc.port.ecritures.size(), ecrituresAvant);
        QCOMPARE(banc.inters(), QStringLiteral("110000000000"));
    };
    QTest::mouseClick(banc.controle(QStringLiteral("btnExecuter")), Qt::LeftButton);
    attendreFinExecution(*banc.fenetre);
    QVERIFY(fait);
    QVERIFY(!banc.controle(QStringLiteral("btnStop"))->isEnabled());
    QCOMPARE(BancFenetre::focus(), QStringLiteral("Inter3"));
    // Removes the run's own writes, so that the last comparison sees just the pair from Space:
    // switches 1 to 3 on give 0x07, and the control switches off give 0x0B.
    banc.port.ecritures.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(banc.inters(), QStringLiteral("111000000000"));
    QCOMPARE(banc.port.ecritures, QList<Ecriture>({{0x378, 0x07}, {0x37A, 0x0B}}));
}

// Supplies main(): it calls initMain(), creates the application and runs the test object.
QTEST_MAIN(TestControleDirect)
#include "test_controle_direct.moc"
