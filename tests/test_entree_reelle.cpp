// SPDX-License-Identifier: GPL-3.0-or-later
// Real input on the window's controls: the X server's own mouse, wheel and key events (xdotool,
// through XTEST) on the shown window, not events made up inside the program. The wheel over the
// port list and the hold-time field, a drag over the sequence list, the other mouse buttons and
// Ctrl+click, the field's arrows and Ctrl+Up/Down. Run against a private X server.
#include "banc_fenetre.h"
#include "principal_test.h"
#include "registres.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListView>
#include <QProcess>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QtTest>

using Lignes = QList<QByteArray>;

namespace {
constexpr quint16 Donnees = 0x378; // LPT2, the port the bench starts on
constexpr quint16 Controle = 0x37A;

QList<Ecriture> paire(QByteArrayView motif) {
    return {{Donnees, registres::octetDonnees(motif)}, {Controle, registres::octetControle(motif)}};
}

// Counts the events of one kind that reach a widget or one of its children, so that a test can
// wait until the X server's events have been handled before it looks at what they did.
class Temoin : public QObject {
public:
    Temoin(QWidget* cible, QEvent::Type genre)
        : cible_(cible)
        , genre_(genre) {
        qApp->installEventFilter(this);
    }
    ~Temoin() override { qApp->removeEventFilter(this); }
    int nombre() const { return nombre_; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() == genre_ && objet->isWidgetType() &&
            (objet == cible_ || cible_->isAncestorOf(static_cast<QWidget*>(objet))))
            ++nombre_;
        return false;
    }

private:
    QWidget* cible_;
    QEvent::Type genre_;
    int nombre_ = 0;
};

struct Banc : BancFenetre {
    QListView* liste() const { return controle<QListView>(QStringLiteral("ListeSeq")); }
    QSpinBox* champ() const { return controle<QSpinBox>(QStringLiteral("seTempo")); }
    QComboBox* choixPort() const {
        return controle<QComboBox>(QStringLiteral("cbListeActionPort"));
    }

    // Shown and active, so that the X server sends it the keys.
    void montrer() {
        afficher();
        fenetre->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fenetre.get()));
    }

    QPoint centreLigne(int index) const {
        const QRect rangee = liste()->visualRect(fenetre->modele().index(index));
        return liste()->viewport()->mapToGlobal(rangee.center());
    }

    // The centre of one of the field's arrows, on the screen.
    QPoint fleche(QStyle::SubControl quelle) const {
        QStyleOptionSpinBox option;
        option.initFrom(champ());
        option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        option.buttonSymbols = champ()->buttonSymbols();
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        option.frame = champ()->hasFrame();
        const QRect zone =
            champ()->style()->subControlRect(QStyle::CC_SpinBox, &option, quelle, champ());
        return champ()->mapToGlobal(zone.center());
    }
};

// Runs xdotool with these arguments; it returns once the X server has taken the events.
void xdotool(const QStringList& arguments) {
    QProcess outil;
    outil.start(QStringLiteral("xdotool"), arguments);
    QVERIFY2(outil.waitForFinished(30000), "xdotool did not end");
    QVERIFY2(outil.exitStatus() == QProcess::NormalExit && outil.exitCode() == 0,
             outil.readAllStandardError().constData());
}

QStringList vers(const QPoint& p) {
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
}

// Runs xdotool, then waits until `attendus` more events of the given kind have reached `cible`.
void agir(QWidget* cible, QEvent::Type genre, const QStringList& arguments, int attendus = 1) {
    Temoin temoin(cible, genre);
    xdotool(arguments);
    QTRY_VERIFY_WITH_TIMEOUT(temoin.nombre() >= attendus, 20000);
    QCoreApplication::processEvents();
}
} // namespace

class TestEntreeReelle : public QObject {
    Q_OBJECT
public:
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void moletteSansFocus_data();
    void moletteSansFocus();
    void glisserSurLaListe();
    void autresBoutons_data();
    void autresBoutons();
    void flechesDuChamp_data();
    void flechesDuChamp();
    void flecheTenue();
    void ctrlFleches_data();
    void ctrlFleches();
    void choixDuPortALaSouris_data();
    void choixDuPortALaSouris();
};

void TestEntreeReelle::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
}

// A test that failed half-way must not leave a button or a key held for the next one.
void TestEntreeReelle::cleanup() {
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1"), QStringLiteral("keyup"),
             QStringLiteral("ctrl")});
}

void TestEntreeReelle::moletteSansFocus_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("bouton");
    QTest::newRow("port list, wheel down") << QStringLiteral("cbListeActionPort") << "5";
    QTest::newRow("port list, wheel up") << QStringLiteral("cbListeActionPort") << "4";
    QTest::newRow("hold-time field, wheel up") << QStringLiteral("seTempo") << "4";
    QTest::newRow("hold-time field, wheel down") << QStringLiteral("seTempo") << "5";
}

void TestEntreeReelle::moletteSansFocus() {
    QFETCH(QString, nom);
    QFETCH(QString, bouton);
    Banc banc;
    banc.montrer();
    // The field away from its bound, so that either way could change it.
    {
        const QSignalBlocker silence(banc.champ());
        banc.champ()->setValue(10);
    }
    banc.liste()->setFocus();
    QTRY_VERIFY(banc.liste()->hasFocus());
    QWidget* cible = banc.controle(nom);
    const int port = banc.choixPort()->currentIndex();
    const quint16 donnees = banc.fenetre->PortDonnees();

    agir(cible, QEvent::Wheel,
         vers(cible->mapToGlobal(cible->rect().center())) + QStringList{"click", bouton});

    QCOMPARE(banc.choixPort()->currentIndex(), port);
    QCOMPARE(banc.fenetre->PortDonnees(), donnees);
    QCOMPARE(banc.champ()->value(), 10);
    QVERIFY(banc.liste()->hasFocus());
    QCOMPARE(banc.port.ecritures, QList<Ecriture>());
    QCOMPARE(banc.port.liberations, QList<quint16>());
    QVERIFY(!banc.fenetre->Modifie());
}

void TestEntreeReelle::glisserSurLaListe() {
    Banc banc;
    banc.montrer();
    const Lignes& lignes = banc.fenetre->modele().lignes();
    QWidget* vue = banc.liste()->viewport();

    agir(vue, QEvent::MouseButtonPress, vers(banc.centreLigne(0)) + QStringList{"mousedown", "1"});
    for (int i = 1; i <= 4; ++i)
        agir(vue, QEvent::MouseMove, vers(banc.centreLigne(i)));
    // The highlight may follow the mouse, but nothing is applied while the button is held.
    QCOMPARE(banc.port.ecritures, QList<Ecriture>());
    agir(vue, QEvent::MouseButtonRelease, {QStringLiteral("mouseup"), QStringLiteral("1")});

    QCOMPARE(banc.fenetre->indexSelectionne(), 4);
    QCOMPARE(banc.port.ecritures, paire(lignes[4]));
    QCOMPARE(banc.leds(), QString::fromLatin1(lignes[4].left(12)));
    QCOMPARE(banc.inters(), QString::fromLatin1(lignes[4].left(12)));
}

void TestEntreeReelle::autresBoutons_data() {
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<int>("cible");
    QTest::newRow("right button on another line") << "3" << false << 4;
    QTest::newRow("middle button on another line") << "2" << false << 4;
    QTest::newRow("right button, no line selected") << "3" << false << -4;
    QTest::newRow("Ctrl+click on the selected line") << "1" << true << 2;
}

void TestEntreeReelle::autresBoutons() {
    QFETCH(QString, bouton);
    QFETCH(bool, ctrl);
    QFETCH(int, cible);
    Banc banc;
    banc.montrer();
    // A negative target: the same line with nothing selected before.
    const int avant = cible < 0 ? -1 : 2;
    if (avant >= 0)
        banc.choisirLigne(avant);
    const int ligne = std::abs(cible);
    const QString inters = banc.inters();

    QStringList geste = vers(banc.centreLigne(ligne));
    if (ctrl)
        geste += {QStringLiteral("keydown"), QStringLiteral("ctrl")};
    geste += {QStringLiteral("click"), bouton};
    if (ctrl)
        geste += {QStringLiteral("keyup"), QStringLiteral("ctrl")};
    agir(banc.liste()->viewport(), QEvent::MouseButtonRelease, geste);

    QCOMPARE(banc.fenetre->indexSelectionne(), avant);
    QCOMPARE(banc.port.ecritures, QList<Ecriture>());
    QCOMPARE(banc.inters(), inters);
}

void TestEntreeReelle::flechesDuChamp_data() {
    QTest::addColumn<bool>("haut");
    QTest::addColumn<bool>("relacheDessus");
    QTest::addColumn<int>("apres");
    QTest::newRow("up arrow") << true << true << 6;
    QTest::newRow("down arrow") << false << true << 4;
    QTest::newRow("up arrow, released off it") << true << false << 5;
    QTest::newRow("down arrow, released off it") << false << false << 5;
}

void TestEntreeReelle::flechesDuChamp() {
    QFETCH(bool, haut);
    QFETCH(bool, relacheDessus);
    QFETCH(int, apres);
    Banc banc;
    banc.montrer();
    banc.choisirLigne(1);
    const QByteArray ligne = banc.fenetre->modele().lignes()[1];
    {
        const QSignalBlocker silence(banc.champ());
        banc.champ()->setValue(5);
    }
    const QPoint fleche = banc.fleche(haut ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown);

    // Pressed: no step yet.
    agir(banc.champ(), QEvent::MouseButtonPress, vers(fleche) + QStringList{"mousedown", "1"});
    QCOMPARE(banc.champ()->value(), 5);
    // Taken off the arrow, over the list, before the release.
    if (!relacheDessus)
        agir(banc.champ(), QEvent::MouseMove, vers(banc.centreLigne(0)));
    // Released over the arrow: one step, written into the selected line; elsewhere, none.
    agir(banc.champ(), QEvent::MouseButtonRelease,
         {QStringLiteral("mouseup"), QStringLiteral("1")});
    QCOMPARE(banc.champ()->value(), apres);
    QCOMPARE(banc.fenetre->modele().lignes()[1],
             relacheDessus ? QByteArray("110000000011, T = ") + QByteArray::number(apres) : ligne);
}

void TestEntreeReelle::flecheTenue() {
    Banc banc;
    banc.montrer();
    agir(banc.champ(), QEvent::MouseButtonPress,
         vers(banc.fleche(QStyle::SC_SpinBoxUp)) + QStringList{"mousedown", "1"});
    // Held over the arrow: it repeats.
    QTRY_VERIFY_WITH_TIMEOUT(banc.champ()->value() >= 3, 20000);
    agir(banc.champ(), QEvent::MouseButtonRelease,
         {QStringLiteral("mouseup"), QStringLiteral("1")});
}

void TestEntreeReelle::ctrlFleches_data() {
    QTest::addColumn<QString>("touche");
    QTest::addColumn<int>("apres");
    QTest::newRow("Ctrl+Up") << QStringLiteral("ctrl+Up") << 101;
    QTest::newRow("Ctrl+Down") << QStringLiteral("ctrl+Down") << 99;
    QTest::newRow("Up") << QStringLiteral("Up") << 101;
    // No figure can be typed, nor the number cut short.
    QTest::newRow("a figure") << QStringLiteral("5") << 100;
    QTest::newRow("BackSpace") << QStringLiteral("BackSpace") << 100;
    QTest::newRow("Delete") << QStringLiteral("Delete") << 100;
    QTest::newRow("Ctrl+X") << QStringLiteral("ctrl+x") << 100;
}

void TestEntreeReelle::ctrlFleches() {
    QFETCH(QString, touche);
    QFETCH(int, apres);
    Banc banc;
    banc.montrer();
    {
        const QSignalBlocker silence(banc.champ());
        banc.champ()->setValue(100);
    }
    banc.champ()->setFocus();
    QTRY_VERIFY(banc.champ()->hasFocus());
    agir(banc.champ(), QEvent::KeyRelease, {QStringLiteral("key"), touche});
    QCOMPARE(banc.champ()->value(), apres);
}

void TestEntreeReelle::choixDuPortALaSouris_data() {
    QTest::addColumn<int>("choix");
    QTest::addColumn<QList<quint16>>("liberations");
    QTest::newRow("LPT3") << 3 << QList<quint16>{Donnees};
    QTest::newRow("mode test") << 0 << QList<quint16>{Donnees};
    QTest::newRow("même item") << 2 << QList<quint16>{};
}

void TestEntreeReelle::choixDuPortALaSouris() {
    QFETCH(int, choix);
    QFETCH(QList<quint16>, liberations);
    Banc banc;
    banc.montrer();
    QComboBox* liste = banc.choixPort();

    // A click opens the list, a click on an item picks it: the port left behind is let go, and
    // nothing is written anywhere.
    // The press opens the list, whose popup then takes the release.
    agir(liste, QEvent::MouseButtonPress,
         vers(liste->mapToGlobal(liste->rect().center())) + QStringList{"click", "1"});
    QAbstractItemView* vue = liste->view();
    QTRY_VERIFY(vue->isVisible());
    const QRect item = vue->visualRect(vue->model()->index(choix, 0));
    agir(vue->viewport(), QEvent::MouseButtonRelease,
         vers(vue->viewport()->mapToGlobal(item.center())) + QStringList{"click", "1"});
    QTRY_VERIFY(!vue->isVisible());

    QCOMPARE(liste->currentIndex(), choix);
    QCOMPARE(banc.port.liberations, liberations);
    QCOMPARE(banc.port.ecritures, QList<Ecriture>());
}

QTEST_MAIN(TestEntreeReelle)
#include "test_entree_reelle.moc"
