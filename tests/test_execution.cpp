// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence run: running mode, the steps and what they write, stop, the failures that leave
// the window in running mode, and the timed wait on the controllable tick and the real clock.
#include "attente_bornee.h"
#include "banc_fenetre.h"
#include "interrupteur.h"
#include "jauge.h"
#include "ligne_etape.h"
#include "modele_sequence.h"
#include "principal_test.h"
#include "registres.h"
#include "reservation_tenue.h"
#include "tic.h"
#include "voyant.h"
#include "vue_sequence.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr quint16 Donnees = 0x378; // LPT2, the port after "Non" to the printer question
constexpr quint16 Controle = 0x37A;
// How often the countdown and the gauge are redrawn during a hold, in milliseconds.
constexpr int Rafraichissement = 100;

const QByteArray Motifs[] = {"110000000011", "001100001100", "000011110000", "101010101010",
                             "010101010101", "111111111111", "100000000001"};

// The controls that running mode disables, in the order in which it treats them.
const char* const Lignes[] = {"cbListeActionPort", "btnTousIntersOn", "btnTousIntersOff",
                              "btnInsererLigne",   "btnAjouterLigne", "btnSupprimerLigne",
                              "btnDeselectionner", "btnExecuter",     "Fichier1",
                              "ListeSeq",          "seTempo"};

QList<Ecriture> ecrituresDe(const QList<QByteArray>& motifs) {
    QList<Ecriture> ecritures;
    for (const QByteArray& m : motifs) {
        ecritures.append({Donnees, registres::octetDonnees(m)});
        ecritures.append({Controle, registres::octetControle(m)});
    }
    return ecritures;
}

// The File menu is the menu bar's first item.
QAction* menuFichier(const BancFenetre& banc) {
    return banc.fenetre->menuBar()->actions().at(0);
}

bool btnStopActif(const BancFenetre& banc) {
    return banc.controle(QStringLiteral("btnStop"))->isEnabled();
}

bool actif(const BancFenetre& banc, const char* nom) {
    if (qstrcmp(nom, "Fichier1") == 0)
        return menuFichier(banc)->isEnabled();
    return banc.controle(QString::fromLatin1(nom))->isEnabled();
}

Jauge* jauge(const BancFenetre& banc) {
    return banc.controle<Jauge>(QStringLiteral("Gauge1"));
}

QLabel* compte(const BancFenetre& banc) {
    return banc.controle<QLabel>(QStringLiteral("lblTempo"));
}

void cliquer(const BancFenetre& banc, const char* nom) {
    QTest::mouseClick(banc.controle(QString::fromLatin1(nom)), Qt::LeftButton);
}

void charger(BancFenetre& banc, const QList<QByteArray>& lignes) {
    banc.fenetre->modele().remplacerTout(lignes);
}

// Everything a run can leave behind, one entry per item so that a difference reads plainly.
QStringList etat(const BancFenetre& banc) {
    QStringList e;
    const QList<Ecriture>& ecritures = banc.port.ecritures;
    for (const Ecriture& w : ecritures.mid(std::max<qsizetype>(0, ecritures.size() - 2)))
        e << QStringLiteral("port %1 = %2").arg(uint(w.adresse), 0, 16).arg(uint(w.octet), 0, 16);
    e << QStringLiteral("inters ") + banc.inters();
    e << QStringLiteral("leds ") + banc.leds();
    e << QStringLiteral("selection %1").arg(banc.fenetre->indexSelectionne());
    e << QStringLiteral("seTempo %1")
             .arg(banc.controle<QSpinBox>(QStringLiteral("seTempo"))->value());
    e << QStringLiteral("Arreter %1").arg(banc.fenetre->Arreter());
    for (const char* nom : Lignes)
        e << QStringLiteral("%1 %2").arg(QString::fromLatin1(nom)).arg(actif(banc, nom));
    e << QStringLiteral("btnStop %1").arg(actif(banc, "btnStop"));
    e << QStringLiteral("Gauge1 %1 %2")
             .arg(jauge(banc)->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown"))
             .arg(jauge(banc)->progression());
    // A hidden countdown's caption shows nowhere.
    e << (compte(banc)->isHidden() ? QStringLiteral("lblTempo hidden")
                                   : QStringLiteral("lblTempo '%1'").arg(compte(banc)->text()));
    return e;
}

// Checks the window is in running mode, as a run leaves it while a step waits or has failed.
void verifierModeExecution(const BancFenetre& banc) {
    for (const char* nom : Lignes)
        QVERIFY2(!actif(banc, nom), nom);
    QVERIFY(actif(banc, "btnStop"));
    QVERIFY(!jauge(banc)->isHidden());
    QVERIFY(!compte(banc)->isHidden());
}

void verifierRepos(const BancFenetre& banc) {
    for (const char* nom : Lignes)
        QVERIFY2(actif(banc, nom), nom);
    QVERIFY(!actif(banc, "btnStop"));
    QVERIFY(jauge(banc)->isHidden());
    QVERIFY(compte(banc)->isHidden());
}

// Records, in order, each enabled-state change and each show or hide of the watched controls.
class Journal : public QObject {
public:
    explicit Journal(const BancFenetre& banc) {
        for (const char* nom : Lignes)
            if (qstrcmp(nom, "Fichier1") != 0)
                banc.controle(QString::fromLatin1(nom))->installEventFilter(this);
        for (const char* nom : {"btnStop", "Gauge1", "lblTempo"})
            banc.controle(QString::fromLatin1(nom))->installEventFilter(this);
        QAction* fichier = menuFichier(banc);
        connect(fichier, &QAction::enabledChanged, this, [this](bool active) {
            entrees << QStringLiteral("Fichier1 %1").arg(active ? "+" : "-");
        });
    }

    QStringList entrees;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        auto* w = static_cast<QWidget*>(objet);
        switch (evenement->type()) {
        case QEvent::EnabledChange:
            entrees << w->objectName() +
                           (w->isEnabled() ? QStringLiteral(" +") : QStringLiteral(" -"));
            break;
        case QEvent::ShowToParent:
            entrees << w->objectName() + QStringLiteral(" montré");
            break;
        case QEvent::HideToParent:
            entrees << w->objectName() + QStringLiteral(" caché");
            break;
        default:
            break;
        }
        return false;
    }
};

// The ticks that each step's waits moved the tick on by, by line index.
struct ParEtape {
    const BancFenetre& banc;
    quint32 dernier;
    std::map<int, quint64> ms;
    std::map<int, int> ecrituresVues;

    explicit ParEtape(const BancFenetre& b)
        : banc(b)
        , dernier(b.tic.t) {}
    void noter() {
        const int index = banc.fenetre->indexSelectionne();
        ms[index] += quint32(banc.tic.t - dernier);
        dernier = banc.tic.t;
        ecrituresVues.emplace(index, int(banc.port.ecritures.size()));
    }
};

// A port that notes the tick at which each step is written (its data register) and lets time
// pass as it writes, like a slow port or a busy display; the preparation of one pattern may wait,
// as a claim does while another program holds the port.
class PortHorodate final : public EcrivainPort {
public:
    explicit PortHorodate(TicControle& tic)
        : tic_(tic) {}
    void preparer(quint16 adresse) override {
        if (adresse == Donnees && ++preparations == reservationAuMotif)
            tic_.t += reservationMs;
    }
    void ecrire(quint16 adresse, quint8) override {
        if (adresse == Donnees)
            tics << tic_.t;
        tic_.t += travailMs;
    }
    QList<quint32> tics;
    quint32 travailMs = 0;
    int preparations = 0;
    int reservationAuMotif = 0;
    quint32 reservationMs = 0;

private:
    TicControle& tic_;
};

// The real window on a time-stamping port, for the run's schedule.
struct BancHoraire {
    TicControle tic;
    PortHorodate port{tic};
    DialoguesScriptees dialogues;
    std::unique_ptr<TfmPrincipale> fenetre;

    explicit BancHoraire(const QList<QByteArray>& lignes) {
        dialogues.reponses.enqueue(Bouton::Non);
        fenetre = std::make_unique<TfmPrincipale>(Services{port, dialogues, tic});
        fenetre->modele().remplacerTout(lignes);
        port.tics.clear();
        port.preparations = 0;
    }
    // Left hidden: an hour of steps runs in seconds when nothing is painted.
    void executer() {
        fenetre->findChild<QAbstractButton*>(QStringLiteral("btnExecuter"))->click();
        attendreFinExecution(*fenetre);
    }
    // When each step was written, in ms from the first.
    QList<qint64> departs() const {
        QList<qint64> d;
        for (quint32 t : port.tics)
            d << qint64(quint32(t - port.tics.constFirst()));
        return d;
    }
};

// Counts the paints of a control and the layout requests that reach its parent.
class Peintures : public QObject {
public:
    explicit Peintures(QWidget* w)
        : controle_(w) {
        w->installEventFilter(this);
        w->parentWidget()->installEventFilter(this);
    }
    int peintures = 0;
    int miseEnPage = 0;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (objet == controle_ && evenement->type() == QEvent::Paint)
            ++peintures;
        else if (objet == controle_->parentWidget() && evenement->type() == QEvent::LayoutRequest)
            ++miseEnPage;
        return false;
    }

private:
    QWidget* controle_;
};

// A call that reaches one of the window's handlers directly, past the controls.
using Appel = std::function<void(BancFenetre&)>;

} // namespace

Q_DECLARE_METATYPE(Appel)

class TestExecution : public QObject {
    Q_OBJECT
public:
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void initTestCase();
    void listeVide();
    void execution_data();
    void execution();
    void modeExecutionPendantLAttente();
    void ordreDuModeExecution();
    void arretPendantUneAttente_data();
    void arretPendantUneAttente();
    void arretALaDerniereEtapeCommeLaFin();
    void tempoNul();
    void compteARebours();
    void depassementDeLEcheance();
    void uneHeureALHeure_data();
    void uneHeureALHeure();
    void pasDeRafaleApresUnRetard_data();
    void pasDeRafaleApresUnRetard();
    void reservationQuiAttend_data();
    void reservationQuiAttend();
    void affichageAuRythme_data();
    void affichageAuRythme();
    void compteLong_data();
    void compteLong();
    void echec_data();
    void echec();
    void attenteAuxGrandsTics_data();
    void attenteAuxGrandsTics();
    void tempoAuDelaDe32Bits_data();
    void tempoAuDelaDe32Bits();
    void fermetureRefuseePendantLExecution();
    void gestionnairesSansEffetPendantLExecution_data();
    void gestionnairesSansEffetPendantLExecution();
    void commandesRefuseesPendantLExecution_data();
    void commandesRefuseesPendantLExecution();
    void menuFichierApresLExecution_data();
    void menuFichierApresLExecution();
    void boucleSureApresDesGestionnairesImbriques();
    void portRefuseEnCoursDeRun();
    void arretApresUnEchec();
    void arretAvantQueLaFenetreMontreLEtape();
    void arretPendantUneReservation();
    void chronometre_data();
    void chronometre();
    void horlogeSystemeReveilleeParUnEvenement();
    void horlogeSystemeAttendSonTemps();
    void horlogeSystemeDemandeUneTrancheCourte();
    void focusAutourDUneExecution_data();
    void focusAutourDUneExecution();
    void tempoApresLExecution_data();
    void tempoApresLExecution();
    void filDeLExecution();
    void fenetreBloqueeALHeure();
};

void TestExecution::initTestCase() {
    // Tests close the window; that must not end the application.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestExecution::listeVide() {
    BancFenetre banc;
    banc.afficher();
    charger(banc, {});
    Journal journal(banc);
    banc.executer();
    QVERIFY(journal.entrees.isEmpty());
    QVERIFY(banc.port.ecritures.isEmpty());
    QCOMPARE(banc.tic.attentes, 0);
    verifierRepos(banc);
}

void TestExecution::execution_data() {
    QTest::addColumn<int>("selection");
    QTest::addColumn<int>("premiere");
    QTest::newRow("no line selected: from the first") << -1 << 0;
    QTest::newRow("first line selected") << 0 << 0;
    QTest::newRow("a middle line selected: it and those after") << 3 << 3;
    QTest::newRow("last line selected") << 6 << 6;
}

void TestExecution::execution() {
    QFETCH(int, selection);
    QFETCH(int, premiere);
    BancFenetre banc;
    banc.afficher();
    // Hold times 2, 1, 3, 2, 1, 3, 2: none equal to the field's value before the run.
    QList<QByteArray> lignes;
    QList<int> tempos;
    for (int i = 0; i < 7; ++i) {
        tempos << (i % 3 == 1 ? 1 : i % 3 == 2 ? 3 : 2);
        lignes << ligne::composer(Motifs[i], tempos.last());
    }
    charger(banc, lignes);
    auto* champ = banc.controle<QSpinBox>(QStringLiteral("seTempo"));
    if (selection >= 0)
        banc.choisirLigne(selection);
    // A field value that no line carries, set without rewriting the selected line.
    cliquer(banc, "cbModifDirecteSeq");
    champ->setValue(50);
    QVERIFY(!banc.fenetre->Modifie());
    banc.port.ecritures.clear();
    const int tempoAvant = champ->value();

    ParEtape parEtape(banc);
    banc.tic.apresAttente = [&] {
        parEtape.noter();
        // While a step waits, it is selected and its pattern is on the port, the switches and the
        // LEDs; the field keeps its value.
        const int index = banc.fenetre->indexSelectionne();
        QVERIFY(index >= premiere);
        QCOMPARE(banc.inters(), QString::fromLatin1(Motifs[index]));
        QCOMPARE(banc.leds(), QString::fromLatin1(Motifs[index]));
        QCOMPARE(champ->value(), tempoAvant);
    };
    banc.executer();

    QList<QByteArray> attendus;
    for (int i = premiere; i < 7; ++i)
        attendus << Motifs[i];
    QCOMPARE(banc.port.ecritures, ecrituresDe(attendus));
    // Each step writes its two registers once, before its wait.
    for (int i = premiere; i < 7; ++i) {
        QCOMPARE(parEtape.ecrituresVues.at(i), 2 * (i - premiere + 1));
        QCOMPARE(parEtape.ms.at(i), quint64(tempos[i]) * 1000);
    }
    QCOMPARE(int(parEtape.ms.size()), 7 - premiere);

    // Nothing is reset: the last pattern stays everywhere, the selection on the last line.
    QCOMPARE(banc.inters(), QString::fromLatin1(Motifs[6]));
    QCOMPARE(banc.leds(), QString::fromLatin1(Motifs[6]));
    QCOMPARE(banc.fenetre->indexSelectionne(), 6);
    // The field follows the line the run ended on.
    QCOMPARE(champ->value(), tempos[6]);
    QCOMPARE(banc.fenetre->modele().lignes(), lignes);
    QVERIFY(!banc.fenetre->Modifie());
    QVERIFY(banc.fenetre->Arreter());
    QCOMPARE(jauge(banc)->progression(), qint64(0));
    verifierRepos(banc);
}

void TestExecution::modeExecutionPendantLAttente() {
    BancFenetre banc;
    banc.afficher();
    charger(banc, {ligne::composer(Motifs[0], 1)});
    int vues = 0;
    banc.tic.apresAttente = [&] {
        if (vues++ > 0)
            return;
        verifierModeExecution(banc);
        QVERIFY(!banc.fenetre->Arreter());
        // Left usable: the switches (their clicks are ignored) and the two check boxes.
        for (int k = 1; k <= 12; ++k)
            QVERIFY(banc.controle(QStringLiteral("Inter%1").arg(k))->isEnabled());
        QVERIFY(banc.controle(QStringLiteral("cbModifDirecteSeq"))->isEnabled());
        QVERIFY(banc.controle(QStringLiteral("cbConfirmerSuppression"))->isEnabled());
        // The countdown and the gauge stand over the hold-time field and its caption.
        QVERIFY(jauge(banc)->isVisible());
        QVERIFY(compte(banc)->isVisible());
        QVERIFY(compte(banc)->geometry().contains(
            banc.controle(QStringLiteral("seTempo"))->geometry()));
        QVERIFY(jauge(banc)->geometry().intersects(
            banc.controle(QStringLiteral("Label13"))->geometry()));
    };
    verifierRepos(banc);
    banc.executer();
    QVERIFY(vues > 0);
    verifierRepos(banc);
}

void TestExecution::ordreDuModeExecution() {
    BancFenetre banc;
    banc.afficher();
    charger(banc, {ligne::composer(Motifs[0], 1)});
    Journal journal(banc);
    QStringList pendant;
    banc.tic.apresAttente = [&] {
        if (pendant.isEmpty())
            pendant = journal.entrees;
    };
    banc.executer();

    QStringList entree, sortie;
    for (const char* nom : Lignes) {
        entree << QString::fromLatin1(nom) + QStringLiteral(" -");
        sortie << QString::fromLatin1(nom) + QStringLiteral(" +");
    }
    entree << QStringLiteral("Gauge1 montré") << QStringLiteral("lblTempo montré")
           << QStringLiteral("btnStop +");
    sortie << QStringLiteral("btnStop -") << QStringLiteral("Gauge1 caché")
           << QStringLiteral("lblTempo caché");
    QCOMPARE(pendant, entree);
    QCOMPARE(journal.entrees, entree + sortie);
}

void TestExecution::arretPendantUneAttente_data() {
    QTest::addColumn<int>("etape");
    QTest::addColumn<int>("attente");
    QTest::newRow("first step, first pass") << 0 << 1;
    QTest::newRow("first step, later pass") << 0 << 15;
    QTest::newRow("middle step") << 3 << 10;
    QTest::newRow("last step") << 6 << 15;
}

void TestExecution::arretPendantUneAttente() {
    QFETCH(int, etape);
    QFETCH(int, attente);
    BancFenetre banc;
    banc.afficher();
    QList<QByteArray> lignes;
    for (const QByteArray& m : Motifs)
        lignes << ligne::composer(m, 2);
    charger(banc, lignes);
    const int tempoAvant = banc.controle<QSpinBox>(QStringLiteral("seTempo"))->value();

    int passes = 0;
    int apresArret = 0;
    bool arrete = false;
    banc.tic.apresAttente = [&] {
        if (arrete) {
            ++apresArret;
            return;
        }
        if (banc.fenetre->indexSelectionne() != etape || ++passes < attente)
            return;
        cliquer(banc, "btnStop");
        arrete = true;
        // The stop handler leaves running mode at once, inside the wait, and writes nothing.
        QVERIFY(banc.fenetre->Arreter());
        verifierRepos(banc);
        QCOMPARE(int(banc.port.ecritures.size()), 2 * (etape + 1));
    };
    banc.executer();

    QVERIFY(arrete);
    // The wait returns at its next pass, before waiting again, and no other step starts.
    QCOMPARE(apresArret, 0);
    QCOMPARE(banc.port.ecritures, ecrituresDe(QList<QByteArray>(Motifs, Motifs + etape + 1)));
    QCOMPARE(banc.inters(), QString::fromLatin1(Motifs[etape]));
    QCOMPARE(banc.leds(), QString::fromLatin1(Motifs[etape]));
    QCOMPARE(banc.fenetre->indexSelectionne(), etape);
    QCOMPARE(banc.controle<QSpinBox>(QStringLiteral("seTempo"))->value(), 2);
    QVERIFY(tempoAvant != 2);
    QCOMPARE(jauge(banc)->progression(), qint64(0));
    QVERIFY(banc.fenetre->Arreter());
    verifierRepos(banc);
}

void TestExecution::arretALaDerniereEtapeCommeLaFin() {
    QList<QByteArray> lignes;
    for (const QByteArray& m : Motifs)
        lignes << ligne::composer(m, 1);
    const auto executer = [&](bool arreter) {
        BancFenetre banc;
        banc.afficher();
        charger(banc, lignes);
        banc.choisirLigne(2);
        int passes = 0;
        banc.tic.apresAttente = [&] {
            if (arreter && banc.fenetre->indexSelectionne() == 6 && ++passes == 30)
                cliquer(banc, "btnStop");
        };
        banc.executer();
        return etat(banc);
    };
    const QStringList finNormale = executer(false);
    QCOMPARE(executer(true), finNormale);
    QVERIFY(finNormale.contains(QStringLiteral("selection 6")));
}

void TestExecution::tempoNul() {
    BancFenetre banc;
    banc.afficher();
    charger(banc, {ligne::composer(Motifs[0], 0), ligne::composer(Motifs[1], 1),
                   ligne::composer(Motifs[2], 0)});
    ParEtape parEtape(banc);
    banc.tic.apresAttente = [&] {
        parEtape.noter();
    };
    banc.executer();
    // Each line of 0 is applied and followed at once by the next: only the line of 1 s waits.
    QCOMPARE(banc.port.ecritures, ecrituresDe({Motifs[0], Motifs[1], Motifs[2]}));
    QCOMPARE(int(parEtape.ms.size()), 1);
    QCOMPARE(parEtape.ms.at(1), quint64(1000));
    QCOMPARE(banc.fenetre->indexSelectionne(), 2);
    verifierRepos(banc);
}

void TestExecution::compteARebours() {
    BancFenetre banc;
    banc.afficher();
    charger(banc, {ligne::composer(Motifs[0], 3)});
    QStringList textes;
    QList<qint64> valeurs;
    QImage milieu;
    banc.tic.apresAttente = [&] {
        textes << compte(banc)->text();
        valeurs << jauge(banc)->progression();
        QCOMPARE(jauge(banc)->maximum(), qint64(3000));
        if (valeurs.last() == 1500)
            milieu = jauge(banc)->grab().toImage();
    };
    banc.executer();

    // The first number is the whole hold; then every refresh shows the time left, down to the
    // last one before the deadline, where the run goes on without redrawing.
    QVERIFY(!textes.isEmpty());
    QCOMPARE(textes.first(), QStringLiteral("3000 ms "));
    for (int k = 0; k < textes.size(); ++k) {
        QCOMPARE(textes[k], QStringLiteral("%1 ms ").arg(3000 - Rafraichissement * k));
        QCOMPARE(valeurs[k], qint64(Rafraichissement) * k);
    }
    QCOMPARE(textes.size(), 3000 / Rafraichissement);
    QCOMPARE(compte(banc)->text(), QStringLiteral("%1 ms ").arg(Rafraichissement));

    // Half full: flat lime on the left, flat dark green on the right, whatever the style.
    QVERIFY(!milieu.isNull());
    const int y = milieu.height() / 2;
    QCOMPARE(milieu.pixelColor(milieu.width() / 4, y), QColor(0x00, 0xFF, 0x00));
    QCOMPARE(milieu.pixelColor(milieu.width() * 3 / 4, y), QColor(0x00, 0x80, 0x00));
}

void TestExecution::depassementDeLEcheance() {
    // The wait that ends a hold overshoots by 7 ms; the next step, a hold of 0, starts that late
    // and its one pass shows how far past, signed, with the bar empty. The failing third line
    // leaves both on show.
    BancFenetre banc;
    banc.afficher();
    charger(banc,
            {ligne::composer(Motifs[0], 1), ligne::composer(Motifs[1], 0), "000000000000, T = ?"});
    banc.tic.apresAttente = [&] {
        if (banc.tic.attentes == 1000 / Rafraichissement)
            banc.tic.t += 7;
    };
    banc.executer();
    QCOMPARE(banc.tic.attentes, 1000 / Rafraichissement);
    QCOMPARE(banc.port.ecritures, ecrituresDe({Motifs[0], Motifs[1]}));
    QCOMPARE(compte(banc)->text(), QStringLiteral("-7 ms "));
    QCOMPARE(jauge(banc)->progression(), qint64(0));
    QCOMPARE(jauge(banc)->maximum(), qint64(0));
    verifierModeExecution(banc);
    cliquer(banc, "btnStop");
    verifierRepos(banc);
}

void TestExecution::uneHeureALHeure_data() {
    QTest::addColumn<quint32>("debut");
    QTest::addColumn<quint32>("travail");
    QTest::addColumn<quint32>("retard");
    QTest::newRow("on time") << 1000u << 0u << 0u;
    // Each of the two register writes takes 3 ms: counted from its own start, every hold would
    // end 6 ms later than the one before.
    QTest::newRow("slow writes") << 1000u << 3u << 0u;
    // Every wait wakes 1 ms after its time.
    QTest::newRow("late wake-ups") << 1000u << 0u << 1u;
    QTest::newRow("both, across the wrap") << quint32(0xFFFFFFFFu - 1'800'000) << 3u << 1u;
}

void TestExecution::uneHeureALHeure() {
    QFETCH(quint32, debut);
    QFETCH(quint32, travail);
    QFETCH(quint32, retard);
    constexpr int Etapes = 3600;
    QList<QByteArray> lignes;
    for (int k = 0; k < Etapes; ++k)
        lignes << ligne::composer(Motifs[k % 7], 1);
    BancHoraire banc(lignes);
    banc.tic.t = debut;
    banc.port.travailMs = travail;
    banc.tic.apresAttente = [&] {
        banc.tic.t += retard;
    };
    banc.executer();

    // Step k is written k seconds after the first, give or take the wake-up that started it,
    // and the run ends an hour after it began.
    const QList<qint64> departs = banc.departs();
    QCOMPARE(departs.size(), Etapes);
    for (int k = 1; k < Etapes; ++k)
        if (departs[k] != 1000 * k + retard)
            QCOMPARE(departs[k], 1000 * k + qint64(retard));
    QCOMPARE(quint32(banc.tic.t - banc.port.tics.first()), quint32(Etapes * 1000 + retard));
    QVERIFY(banc.dialogues.erreurs.isEmpty());
}

void TestExecution::pasDeRafaleApresUnRetard_data() {
    QTest::addColumn<int>("passe");
    QTest::addColumn<quint32>("arret");
    QTest::addColumn<QList<qint64>>("departs");
    // The machine stops for 5 s halfway into the fourth hold: the fifth step starts 4.5 s late,
    // and the schedule starts again from it instead of rushing the steps after it.
    QTest::newRow("stall past the deadline")
        << 5 << 5000u << QList<qint64>{0, 1000, 2000, 3000, 8500, 9500, 10500, 11500};
    // A stall that ends before the deadline costs nothing.
    QTest::newRow("stall within the hold")
        << 5 << 400u << QList<qint64>{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000};
    // 15 ms late is within what the next hold makes up.
    QTest::newRow("a few ms late at the deadline")
        << 1000 / Rafraichissement << 15u
        << QList<qint64>{0, 1000, 2000, 3000, 4015, 5000, 6000, 7000};
}

void TestExecution::pasDeRafaleApresUnRetard() {
    QFETCH(int, passe);
    QFETCH(quint32, arret);
    QFETCH(QList<qint64>, departs);
    QList<QByteArray> lignes;
    for (int k = 0; k < 8; ++k)
        lignes << ligne::composer(Motifs[k % 7], 1);
    BancHoraire banc(lignes);
    int passes = 0;
    banc.tic.apresAttente = [&] {
        if (banc.fenetre->indexSelectionne() == 3 && ++passes == passe)
            banc.tic.t += arret;
    };
    banc.executer();
    QCOMPARE(banc.departs(), departs);
}

void TestExecution::reservationQuiAttend_data() {
    QTest::addColumn<int>("motif");       // the step whose claim waits
    QTest::addColumn<quint32>("attente"); // how long
    QTest::addColumn<QList<quint32>>("tics");
    // Another program holds the port for 900 ms: the step is written that late, and the schedule
    // starts again from its write, so that it keeps its whole second.
    QTest::newRow("900 ms à la première étape")
        << 1 << 900u << QList<quint32>{1900, 2900, 3900, 4900};
    QTest::newRow("900 ms à la troisième étape")
        << 3 << 900u << QList<quint32>{1000, 2000, 3900, 4900};
    // Within what the next hold makes up.
    QTest::newRow("15 ms à la troisième étape")
        << 3 << 15u << QList<quint32>{1000, 2000, 3015, 4000};
}

void TestExecution::reservationQuiAttend() {
    QFETCH(int, motif);
    QFETCH(quint32, attente);
    QFETCH(QList<quint32>, tics);
    QList<QByteArray> lignes;
    for (int k = 0; k < 4; ++k)
        lignes << ligne::composer(Motifs[k], 1);
    BancHoraire banc(lignes);
    banc.port.reservationAuMotif = motif;
    banc.port.reservationMs = attente;
    banc.executer();
    QCOMPARE(banc.port.tics, tics);
    QCOMPARE(banc.tic.t.load(), tics.constLast() + 1000);
}

void TestExecution::affichageAuRythme_data() {
    QTest::addColumn<int>("tempo");
    QTest::addColumn<int>("jaugeMax");
    // Some other event wakes the wait every 7 ms; the panels still change at the refresh rate.
    QTest::newRow("3 s: the bar gains pixels at every refresh") << 3 << 3000 / Rafraichissement;
    // Over 10 s of an hour the bar gains no pixel: it is not repainted.
    QTest::newRow("an hour: the bar does not move") << 3600 << 0;
}

void TestExecution::affichageAuRythme() {
    QFETCH(int, tempo);
    QFETCH(int, jaugeMax);
    BancFenetre banc;
    banc.afficher();
    charger(banc, {ligne::composer(Motifs[0], tempo)});
    banc.tic.reveilMax = 7;
    std::unique_ptr<Peintures> panneau, barre, cadre;
    int peinturesPanneau = 0, peinturesBarre = 0, peinturesCadre = 0, miseEnPage = 0;
    const quint32 debut = banc.tic.t;
    constexpr quint32 Observe = 3000;
    banc.tic.apresAttente = [&] {
        // Counted from the first wait, after the step's own redraw, which the window makes as its
        // own events come: the step's lights and switches are shown after the run's thread asked
        // for this wait.
        if (!panneau) {
            QTest::qWait(50);
            panneau = std::make_unique<Peintures>(compte(banc));
            barre = std::make_unique<Peintures>(jauge(banc));
            cadre = std::make_unique<Peintures>(banc.controle(QStringLiteral("GroupBox1")));
        }
        if (quint32(banc.tic.t - debut) >= Observe && btnStopActif(banc)) {
            QCoreApplication::processEvents();
            peinturesPanneau = panneau->peintures;
            peinturesBarre = barre->peintures;
            peinturesCadre = cadre->peintures;
            miseEnPage = panneau->miseEnPage;
            cliquer(banc, "btnStop");
        }
    };
    banc.executer();

    QVERIFY(banc.tic.attentes >= int(Observe / 7));
    const int rafraichissements = int(Observe) / Rafraichissement;
    QVERIFY2(peinturesPanneau <= rafraichissements && peinturesPanneau >= rafraichissements - 2,
             qPrintable(QString::number(peinturesPanneau)));
    QVERIFY2(peinturesBarre <= jaugeMax, qPrintable(QString::number(peinturesBarre)));
    // The panel's new texts never lay the window out again, and neither panel makes the group
    // box beneath them repaint.
    QCOMPARE(miseEnPage, 0);
    QCOMPARE(peinturesCadre, 0);
}

void TestExecution::compteLong_data() {
    QTest::addColumn<int>("tempo");
    QTest::addColumn<QString>("premier");
    QTest::newRow("1 s") << 1 << QStringLiteral("1000 ms ");
    QTest::newRow("an hour") << 3600 << QStringLiteral("3600000 ms ");
    QTest::newRow("eleven days") << 999'999 << QStringLiteral("999999000 ms ");
    // In milliseconds it would not fit the panel: whole seconds then.
    QTest::newRow("largest hold a file can carry") << INT_MAX << QStringLiteral("2147483647 s ");
}

void TestExecution::compteLong() {
    QFETCH(int, tempo);
    QFETCH(QString, premier);
    BancFenetre banc;
    banc.afficher();
    charger(banc, {ligne::composer(Motifs[0], tempo)});
    QStringList textes;
    banc.tic.apresAttente = [&] {
        textes << compte(banc)->text();
        if (textes.size() == 2)
            cliquer(banc, "btnStop");
    };
    banc.executer();
    QCOMPARE(textes.first(), premier);
    // The whole count shows, within the panel's frame.
    const QLabel* panneau = compte(banc);
    for (const QString& texte : textes)
        QVERIFY2(panneau->fontMetrics().horizontalAdvance(texte) < panneau->contentsRect().width(),
                 qPrintable(texte));
}

void TestExecution::echec_data() {
    QTest::addColumn<QList<QByteArray>>("lignes");
    QTest::addColumn<int>("selection");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<QByteArray>>("appliques");
    QTest::addColumn<int>("selectionFinale");
    QTest::addColumn<int>("jaugeValeur");
    QTest::addColumn<int>("jaugeMaximum");
    QTest::addColumn<QString>("compteFinal");

    const QByteArray a = ligne::composer(Motifs[0], 1);
    const QByteArray b = ligne::composer(Motifs[1], 2);
    const QString pasEntier = QStringLiteral("'%1' n'est pas une valeur entière correcte");
    const QString borne = QStringLiteral("La valeur doit être comprise entre 1 et 2147483647");

    // A hold-time text that is no whole number: the line is neither selected nor applied. The
    // panels keep what the last refresh before the deadline showed; a hold of 0 shows "0 ms ",
    // and a failure before any wait leaves the layout's caption.
    QTest::newRow("letters, mid-run")
        << QList<QByteArray>{a, "000000000001, T = abc", b} << -1 << pasEntier.arg("abc")
        << QList<QByteArray>{Motifs[0]} << 0 << 900 << 1000 << QStringLiteral("100 ms ");
    QTest::newRow("number then letters, mid-run")
        << QList<QByteArray>{a, "000000000001, T = 5s", b} << -1 << pasEntier.arg("5s")
        << QList<QByteArray>{Motifs[0]} << 0 << 900 << 1000 << QStringLiteral("100 ms ");
    QTest::newRow("short line: empty text, mid-run")
        << QList<QByteArray>{a, "000000000001, T =", b} << -1 << pasEntier.arg("")
        << QList<QByteArray>{Motifs[0]} << 0 << 900 << 1000 << QStringLiteral("100 ms ");
    QTest::newRow("too large for 32 bits, mid-run")
        << QList<QByteArray>{a, "000000000001, T = 2147483648", b} << -1
        << pasEntier.arg("2147483648") << QList<QByteArray>{Motifs[0]} << 0 << 900 << 1000
        << QStringLiteral("100 ms ");
    QTest::newRow("first step fails: the selection stays before the run")
        << QList<QByteArray>{a, "000000000001, T = x", b} << 1 << pasEntier.arg("x")
        << QList<QByteArray>{} << 1 << 0 << 1 << QStringLiteral("0 ms ");
    QTest::newRow("first step fails, none selected")
        << QList<QByteArray>{"000000000001, T = x", b} << -1 << pasEntier.arg("x")
        << QList<QByteArray>{} << -1 << 0 << 1 << QStringLiteral("0 ms ");
    // After a hold of 0 the bar is empty.
    QTest::newRow("after a hold of 0")
        << QList<QByteArray>{ligne::composer(Motifs[0], 0), "000000000001, T = abc"} << -1
        << pasEntier.arg("abc") << QList<QByteArray>{Motifs[0]} << 0 << 0 << 0
        << QStringLiteral("0 ms ");
    // A negative hold time: the line is selected and applied, then the gauge refuses it.
    QTest::newRow("negative, mid-run") << QList<QByteArray>{a, "000000000001, T = -1", b} << -1
                                       << borne << QList<QByteArray>{Motifs[0], "000000000001"} << 1
                                       << 900 << 1000 << QStringLiteral("100 ms ");
    QTest::newRow("most negative, mid-run")
        << QList<QByteArray>{a, "000000000001, T = -2147483648", b} << -1 << borne
        << QList<QByteArray>{Motifs[0], "000000000001"} << 1 << 900 << 1000
        << QStringLiteral("100 ms ");
    QTest::newRow("negative in hexadecimal, first step")
        << QList<QByteArray>{"000000000001, T = $FFFFFFFF", b} << -1 << borne
        << QList<QByteArray>{"000000000001"} << 0 << 0 << 1 << QStringLiteral("0 ms ");
}

void TestExecution::echec() {
    QFETCH(QList<QByteArray>, lignes);
    QFETCH(int, selection);
    QFETCH(QString, message);
    QFETCH(QList<QByteArray>, appliques);
    QFETCH(int, selectionFinale);
    QFETCH(int, jaugeValeur);
    QFETCH(int, jaugeMaximum);
    QFETCH(QString, compteFinal);
    BancFenetre banc;
    banc.afficher();
    charger(banc, lignes);
    if (selection >= 0) {
        // Selecting a line whose hold time is no number already fails, before any run.
        banc.choisirLigne(selection);
        banc.dialogues.erreurs.clear();
    }
    const QString intersAvant = banc.inters();
    banc.executer();

    QCOMPARE(banc.dialogues.messagesErreur(), QStringList{message});
    QCOMPARE(banc.port.ecritures, ecrituresDe(appliques));
    const QString motif = appliques.isEmpty() ? intersAvant : QString::fromLatin1(appliques.last());
    QCOMPARE(banc.inters(), motif);
    QCOMPARE(banc.leds(), motif);
    QCOMPARE(banc.fenetre->indexSelectionne(), selectionFinale);
    // The window stays in running mode, showing the last progress and countdown.
    verifierModeExecution(banc);
    QVERIFY(!banc.fenetre->Arreter());
    QCOMPARE(jauge(banc)->progression(), qint64(jaugeValeur));
    QCOMPARE(jauge(banc)->maximum(), qint64(jaugeMaximum));
    QCOMPARE(compte(banc)->text(), compteFinal);

    // Until the stop button, the window cannot be closed and the switches do nothing.
    QVERIFY(!banc.fenetre->close());
    QVERIFY(banc.fenetre->isVisible());
    QVERIFY(banc.dialogues.questions.isEmpty());
    const qsizetype ecritures = banc.port.ecritures.size();
    QTest::mouseClick(banc.controle(QStringLiteral("Inter1")), Qt::LeftButton);
    QCOMPARE(banc.port.ecritures.size(), ecritures);

    cliquer(banc, "btnStop");
    verifierRepos(banc);
    QVERIFY(banc.fenetre->Arreter());
    QCOMPARE(banc.port.ecritures.size(), ecritures);
    QVERIFY(banc.fenetre->close());
}

void TestExecution::attenteAuxGrandsTics_data() {
    QTest::addColumn<quint32>("debut");
    QTest::addColumn<int>("tempo");
    QTest::newRow("at 2^31") << quint32(0x80000000u) << 2;
    QTest::newRow("just above 2^31") << quint32(0x80000007u) << 2;
    QTest::newRow("wraps in the middle") << quint32(0xFFFFFFFFu - 999) << 2;
    QTest::newRow("wraps at the first millisecond") << quint32(0xFFFFFFFFu) << 2;
    QTest::newRow("ends exactly on the wrap") << quint32(0xFFFFFFFFu - 1999) << 2;
    QTest::newRow("just below 2^31, crosses it") << quint32(0x7FFFFFFFu - 10) << 1;
}

void TestExecution::attenteAuxGrandsTics() {
    QFETCH(quint32, debut);
    QFETCH(int, tempo);
    BancFenetre banc;
    banc.afficher();
    charger(banc, {ligne::composer(Motifs[0], tempo), "000000000000, T = ?"});
    banc.tic.t = debut;
    QStringList textes;
    banc.tic.apresAttente = [&] {
        textes << compte(banc)->text();
        if (textes.size() > 1000) {
            cliquer(banc, "btnStop");
            QFAIL("the wait does not end");
        }
    };
    banc.executer();
    // The wait lasted the whole hold, pass after pass, and stopped at its end.
    const quint32 duree = quint32(tempo) * 1000;
    QCOMPARE(quint32(banc.tic.t - debut), duree);
    QCOMPARE(banc.tic.attentes, int(duree / Rafraichissement));
    QCOMPARE(textes.first(), QStringLiteral("%1 ms ").arg(duree));
    QCOMPARE(textes.last(), QStringLiteral("%1 ms ").arg(Rafraichissement));
    QCOMPARE(jauge(banc)->progression(), qint64(duree) - Rafraichissement);
}

void TestExecution::tempoAuDelaDe32Bits_data() {
    QTest::addColumn<int>("tempo");
    // 4294968 s is 2^32 + 704 ms: cut to 32 bits it would be 704 ms.
    QTest::newRow("just over 2^32 ms") << 4294968;
    QTest::newRow("largest hold a file can carry") << INT_MAX;
}

void TestExecution::tempoAuDelaDe32Bits() {
    QFETCH(int, tempo);
    BancFenetre banc;
    banc.afficher();
    charger(banc, {ligne::composer(Motifs[0], tempo), ligne::composer(Motifs[1], 1)});
    // Each wait also leaps the tick on by 2^31 - 1, so a hold of years passes in a few thousand
    // waits; the elapsed count must carry on past 2^32.
    constexpr quint32 Saut = 0x7FFFFFFFu;
    const quint64 duree = quint64(tempo) * 1000;
    // The tick at the wait's last pass, and the time gone by then.
    quint32 tPasse = banc.tic.t;
    quint64 ecoule = 0;
    quint64 dernierPas = 0;
    int attentes = 0;
    bool ecartJauge = false;
    banc.tic.apresAttente = [&] {
        if (banc.fenetre->indexSelectionne() != 0)
            return;
        if (++attentes > 10'000) {
            cliquer(banc, "btnStop");
            QFAIL("the wait does not end");
        }
        // The bar shows the part of the hold gone by at the last pass.
        const double part = double(jauge(banc)->progression()) / double(jauge(banc)->maximum());
        if (std::abs(part - double(ecoule) / double(duree)) > 1e-6)
            ecartJauge = true;
        dernierPas = quint32(banc.tic.t - tPasse) + quint64(Saut);
        ecoule += dernierPas;
        banc.tic.t += Saut;
        tPasse = banc.tic.t;
    };
    banc.executer();

    QVERIFY(!ecartJauge);
    // The first step waited until the count reached its whole length, and not a pass longer.
    QVERIFY(attentes > 1);
    QVERIFY(ecoule >= duree);
    QVERIFY(ecoule - dernierPas < duree);
    QCOMPARE(banc.port.ecritures, ecrituresDe({Motifs[0], Motifs[1]}));
}

void TestExecution::fermetureRefuseePendantLExecution() {
    BancFenetre banc;
    banc.afficher();
    // A changed document: closing would otherwise ask about saving.
    cliquer(banc, "btnAjouterLigne");
    QVERIFY(banc.fenetre->Modifie());
    banc.dialogues.questions.clear();
    banc.choisirLigne(5);
    int essais = 0;
    banc.tic.apresAttente = [&] {
        if (banc.tic.attentes % 5 != 1)
            return;
        ++essais;
        QVERIFY(!banc.fenetre->close());
        QVERIFY(banc.fenetre->isVisible());
    };
    banc.executer();
    QVERIFY(essais >= 3);
    // Refused without a word; after the run the usual question comes back.
    QVERIFY(banc.dialogues.questions.isEmpty());
    banc.dialogues.reponses.enqueue(Bouton::Non);
    QVERIFY(banc.fenetre->close());
    QCOMPARE(banc.dialogues.textesQuestions(),
             QStringList{QStringLiteral("Sauver les changements avant de quitter?")});
}

void TestExecution::gestionnairesSansEffetPendantLExecution_data() {
    QTest::addColumn<Appel>("appel");
    const auto bouton = [](BancFenetre& banc, const char* nom) {
        return banc.controle(QString::fromLatin1(nom));
    };
    QTest::newRow("New") << Appel([](BancFenetre& b) { b.fenetre->mnuNouveauClick(); });
    QTest::newRow("Open") << Appel([](BancFenetre& b) { b.fenetre->mnuOuvrirClick(); });
    QTest::newRow("Insert from a file")
        << Appel([](BancFenetre& b) { b.fenetre->mnuInsererFichierClick(); });
    QTest::newRow("Save") << Appel(
        [](BancFenetre& b) { QVERIFY(!b.fenetre->mnuEnregistrerClick()); });
    QTest::newRow("Save As") << Appel(
        [](BancFenetre& b) { QVERIFY(!b.fenetre->mnuEnregistrerSousClick()); });
    QTest::newRow("Quit") << Appel([](BancFenetre& b) { b.fenetre->mnuQuitterClick(); });
    QTest::newRow("File menu opened") << Appel([](BancFenetre& b) { b.fenetre->Fichier1Click(); });
    QTest::newRow("line selection") << Appel([](BancFenetre& b) { b.fenetre->ListeSeqClick(); });
    // The field keeps its value before the run, which is not the line's hold time.
    QTest::newRow("hold time change") << Appel([](BancFenetre& b) { b.fenetre->seTempoChange(); });
    QTest::newRow("port choice") << Appel([](BancFenetre& b) {
        auto* choix = b.controle<QComboBox>(QStringLiteral("cbListeActionPort"));
        const QSignalBlocker silence(choix);
        choix->setCurrentIndex(3);
        b.fenetre->cbListeActionPortChange();
        choix->setCurrentIndex(2);
    });
    QTest::newRow("Tout à 1") << Appel([bouton](BancFenetre& b) {
        b.fenetre->btnTousIntersOnClick(bouton(b, "btnTousIntersOn"));
    });
    QTest::newRow("Insérer") << Appel([bouton](BancFenetre& b) {
        b.fenetre->btnInsererLigneClick(bouton(b, "btnInsererLigne"));
    });
    QTest::newRow("Ajouter") << Appel([bouton](BancFenetre& b) {
        b.fenetre->btnInsererLigneClick(bouton(b, "btnAjouterLigne"));
    });
    QTest::newRow("Supprimer") << Appel(
        [](BancFenetre& b) { b.fenetre->btnSupprimerLigneClick(); });
    QTest::newRow("Déselectionner")
        << Appel([](BancFenetre& b) { b.fenetre->btnDeselectionnerClick(); });
    QTest::newRow("start") << Appel([](BancFenetre& b) { b.fenetre->btnExecuterClick(); });
}

// The three steps that executerSansEffet() runs, loaded; each holds 2 s.
static QList<QByteArray> chargerTroisEtapes(BancFenetre& banc) {
    QList<QByteArray> lignes;
    for (int i = 0; i < 3; ++i)
        lignes << ligne::composer(Motifs[i], 2);
    charger(banc, lignes);
    return lignes;
}

// Runs the three steps loaded from `lignes`, doing `acte` once, at the first wait: it must change
// nothing that etat() shows, and after the run nothing but the run's own steps has happened, over
// the same list and to the port it started on, with no dialog.
static void executerSansEffet(BancFenetre& banc, const QList<QByteArray>& lignes,
                              const std::function<void()>& acte) {
    QStringList pendant;
    banc.tic.apresAttente = [&] {
        if (!pendant.isEmpty())
            return;
        pendant = etat(banc);
        acte();
        QCOMPARE(etat(banc), pendant);
    };
    banc.executer();
    QVERIFY(!pendant.isEmpty());

    QCOMPARE(banc.port.ecritures, ecrituresDe({Motifs[0], Motifs[1], Motifs[2]}));
    QCOMPARE(banc.fenetre->modele().lignes(), lignes);
    QVERIFY(!banc.fenetre->Modifie());
    QCOMPARE(banc.fenetre->PortDonnees(), Donnees);
    QCOMPARE(banc.fenetre->indexSelectionne(), 2);
    QCOMPARE(banc.dialogues.dialoguesOuvrir, 0);
    QVERIFY(banc.dialogues.nomsProposes.isEmpty());
    QVERIFY(banc.dialogues.questions.isEmpty());
    QVERIFY(banc.dialogues.erreurs.isEmpty());
    QVERIFY(banc.fenetre->isVisible());
    verifierRepos(banc);
}

// During a run, a command that running mode disables does nothing, even called past its control:
// the run writes its own steps only, over the same list, to the port it started on.
void TestExecution::gestionnairesSansEffetPendantLExecution() {
    QFETCH(Appel, appel);
    BancFenetre banc;
    banc.afficher();
    const QList<QByteArray> lignes = chargerTroisEtapes(banc);
    auto* champ = banc.controle<QSpinBox>(QStringLiteral("seTempo"));
    executerSansEffet(banc, lignes, [&] {
        appel(banc);
        for (const char* nom : {"mnuEnregistrer", "mnuEnregistrerSous"})
            QVERIFY2(!banc.fenetre->findChild<QAction*>(QString::fromLatin1(nom))->isEnabled(),
                     nom);
    });
    // The field shows the last line's hold, as after any run.
    QCOMPARE(champ->value(), 2);
}

// The window's controls that give a command, found by their kind rather than listed, so that one
// added later is among them: each menu and its items, each button but the stop button, each
// switch, the port list, the hold-time field and the sequence list. Qt's own have names that
// begin with "qt_".
void TestExecution::commandesRefuseesPendantLExecution_data() {
    QTest::addColumn<QString>("nom");
    BancFenetre banc;
    QStringList noms;
    for (QObject* objet : banc.fenetre->findChildren<QObject*>()) {
        const QString nom = objet->objectName();
        const bool commande =
            qobject_cast<QMenu*>(objet) || qobject_cast<QAbstractButton*>(objet) ||
            qobject_cast<Interrupteur*>(objet) || qobject_cast<QComboBox*>(objet) ||
            qobject_cast<QSpinBox*>(objet) || qobject_cast<VueSequence*>(objet) ||
            (qobject_cast<QAction*>(objet) && !qobject_cast<QAction*>(objet)->isSeparator() &&
             qobject_cast<QMenu*>(objet->parent()) &&
             qobject_cast<QMenu*>(objet->parent())->actions().contains(objet));
        if (!commande || nom.startsWith(QLatin1String("qt_")) || nom == QLatin1String("btnStop"))
            continue;
        QVERIFY2(!nom.isEmpty(), objet->metaObject()->className());
        noms.append(nom);
    }
    // Every kind is there, so that the enumeration itself cannot come up empty.
    for (const char* attendu :
         {"Fichier1", "mnuNouveau", "mnuQuitter", "btnExecuter", "btnDeselectionner", "Inter12",
          "cbListeActionPort", "seTempo", "ListeSeq"})
        QVERIFY2(noms.contains(QLatin1String(attendu)), attendu);
    for (const QString& nom : noms)
        QTest::addRow("%s", qPrintable(nom)) << nom;
}

// During a run, the signal by which each of those controls gives its command, sent past the
// control's disabled state as an assistive technology or a shortcut could, does nothing.
void TestExecution::commandesRefuseesPendantLExecution() {
    QFETCH(QString, nom);
    BancFenetre banc;
    banc.afficher();
    const QList<QByteArray> lignes = chargerTroisEtapes(banc);
    // A hold-time change would rewrite the selected line.
    cliquer(banc, "cbModifDirecteSeq");
    cliquer(banc, "cbModifDirecteSeq");
    QObject* objet = banc.fenetre->findChild<QObject*>(nom);
    QVERIFY(objet);
    executerSansEffet(banc, lignes, [&] {
        if (auto* menu = qobject_cast<QMenu*>(objet)) {
            Q_EMIT menu->aboutToShow();
        } else if (auto* action = qobject_cast<QAction*>(objet)) {
            Q_EMIT action->triggered(false);
        } else if (auto* bouton = qobject_cast<QAbstractButton*>(objet)) {
            Q_EMIT bouton->clicked(false);
        } else if (auto* inter = qobject_cast<Interrupteur*>(objet)) {
            Q_EMIT inter->clique();
        } else if (auto* choix = qobject_cast<QComboBox*>(objet)) {
            const QSignalBlocker silence(choix);
            choix->setCurrentIndex(3);
            Q_EMIT choix->activated(3);
            choix->setCurrentIndex(2);
        } else if (auto* champ = qobject_cast<QSpinBox*>(objet)) {
            const int avant = champ->value();
            const QSignalBlocker silence(champ);
            champ->setValue(avant + 7);
            Q_EMIT champ->valueChanged(avant + 7);
            champ->setValue(avant);
        } else if (auto* liste = qobject_cast<VueSequence*>(objet)) {
            Q_EMIT liste->selectionChoisie();
        } else {
            QFAIL("kind of control not sent");
        }
    });
}

void TestExecution::menuFichierApresLExecution_data() {
    QTest::addColumn<bool>("arreter");
    QTest::newRow("run to its end") << false;
    QTest::newRow("run stopped") << true;
}

// The File menu's items are disabled with the menu during a run; after it, Save and Save As are
// as the menu's opening sets them, here from an opening on an empty list.
void TestExecution::menuFichierApresLExecution() {
    QFETCH(bool, arreter);
    BancFenetre banc;
    banc.afficher();
    charger(banc, {});
    QMenuBar* barre = banc.fenetre->menuBar();
    QMenu* fichier = banc.controle<QMenu>(QStringLiteral("Fichier1"));
    QTest::mouseClick(barre, Qt::LeftButton, {},
                      barre->actionGeometry(fichier->menuAction()).center());
    QVERIFY(fichier->isVisible());
    fichier->hide();
    const auto element = [fichier](const char* nom) {
        return fichier->findChild<QAction*>(QString::fromLatin1(nom));
    };
    QVERIFY(!element("mnuEnregistrer")->isEnabled());
    QVERIFY(!element("mnuEnregistrerSous")->isEnabled());
    cliquer(banc, "btnAjouterLigne");

    const char* const elements[] = {"mnuNouveau",     "mnuOuvrir",          "mnuInsererFichier",
                                    "mnuEnregistrer", "mnuEnregistrerSous", "mnuQuitter"};
    int vues = 0;
    banc.tic.apresAttente = [&] {
        if (vues++ > 0)
            return;
        for (const char* nom : elements)
            QVERIFY2(!element(nom)->isEnabled(), nom);
        if (arreter)
            cliquer(banc, "btnStop");
    };
    banc.executer();
    QVERIFY(vues > 0);
    verifierRepos(banc);
    for (const char* nom : elements)
        QVERIFY2(element(nom)->isEnabled(), nom);
}

void TestExecution::boucleSureApresDesGestionnairesImbriques() {
    // During the wait of the second of four steps: stop, delete three lines, then start a run
    // that fails at once on a refused port, which puts the window back in running mode with
    // Arreter false. The first run ended with its stop: nothing of it goes on over the list of
    // one line, and the window stays as the failed run left it until the stop button.
    BancFenetre banc;
    banc.afficher();
    QList<QByteArray> lignes;
    for (int i = 0; i < 4; ++i)
        lignes << ligne::composer(Motifs[i], 1);
    charger(banc, lignes);
    cliquer(banc, "cbConfirmerSuppression");
    QVERIFY(!banc.controle<QCheckBox>(QStringLiteral("cbConfirmerSuppression"))->isChecked());
    bool fait = false;
    banc.tic.apresAttente = [&] {
        if (fait || banc.fenetre->indexSelectionne() != 1)
            return;
        fait = true;
        cliquer(banc, "btnStop");
        QVERIFY(!banc.fenetre->execution().enCours());
        for (int i = 0; i < 3; ++i) {
            banc.choisirLigne(1 < banc.fenetre->modele().nombre() ? 1 : 0);
            cliquer(banc, "btnSupprimerLigne");
        }
        QCOMPARE(banc.fenetre->modele().nombre(), 1);
        banc.port.ecritures.clear();
        banc.port.refuser = true;
        banc.executer();
        banc.port.refuser = false;
        QCOMPARE(banc.dialogues.messagesErreur(),
                 QStringList{QStringLiteral("Instruction privilégiée")});
        QVERIFY(!banc.fenetre->Arreter());
        verifierModeExecution(banc);
    };
    banc.executer();
    QVERIFY(fait);
    QVERIFY(banc.port.ecritures.isEmpty());
    QCOMPARE(banc.fenetre->modele().lignes(), QList<QByteArray>{lignes[0]});
    verifierModeExecution(banc);
    cliquer(banc, "btnStop");
    verifierRepos(banc);
    QVERIFY(banc.port.ecritures.isEmpty());
}

void TestExecution::portRefuseEnCoursDeRun() {
    // The port goes away during the first hold: the second step's write fails. Its line is
    // selected all the same, the outputs' displays keep the first pattern, and the window stays
    // in running mode.
    BancFenetre banc;
    banc.afficher();
    charger(banc, {ligne::composer(Motifs[0], 1), ligne::composer(Motifs[1], 1),
                   ligne::composer(Motifs[2], 1)});
    banc.tic.apresAttente = [&] {
        banc.port.refuser = true;
    };
    banc.executer();
    QCOMPARE(banc.dialogues.messagesErreur(),
             QStringList{QStringLiteral("Instruction privilégiée")});
    QCOMPARE(banc.port.ecritures, ecrituresDe({Motifs[0]}));
    QCOMPARE(banc.fenetre->indexSelectionne(), 1);
    QCOMPARE(banc.inters(), QString::fromLatin1(Motifs[0]));
    QCOMPARE(banc.leds(), QString::fromLatin1(Motifs[0]));
    verifierModeExecution(banc);
}

// The port of the tests that watch the run's own thread from outside the window's events: it
// counts the bytes written and notes the thread and the steady clock's time of each data byte;
// told to, its claim of the data register waits for another program, as the kernel's does, until
// a stop cuts the wait short (AttenteBornee::interrompre()) or its bound is reached.
class PortDuFil final : public EcrivainPort {
public:
    void preparer(quint16 adresse) override {
        if (adresse != Donnees || !reserver)
            return;
        attendreLaReservation(20'000, enAttente);
        echue = true;
        throw RefusSansDetour(QStringLiteral("Port occupé"));
    }
    void ecrire(quint16 adresse, quint8) override {
        ++octets;
        if (adresse != Donnees)
            return;
        const std::lock_guard verrou(mutex);
        instants.push_back(std::chrono::steady_clock::now());
        fils.push_back(std::this_thread::get_id());
    }
    std::atomic<bool> reserver = false;
    std::atomic<bool> enAttente = false;
    std::atomic<bool> echue = false;
    std::atomic<int> octets = 0;
    std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> instants;
    std::vector<std::thread::id> fils;
};

// The real window on that port, hidden until a test shows it, the printer question answered Non;
// its tick is the test's own unless it is given the system's clock.
struct BancDuFil {
    PortDuFil port;
    DialoguesScriptees dialogues;
    TicControle tic;
    std::unique_ptr<TfmPrincipale> fenetre;
    // The bytes written before the run started.
    int avant = 0;

    explicit BancDuFil(SourceTic* horloge = nullptr) {
        dialogues.reponses.enqueue(Bouton::Non);
        fenetre = std::make_unique<TfmPrincipale>(
            Services{port, dialogues, horloge ? *horloge : static_cast<SourceTic&>(tic)});
    }

    template <typename T = QWidget> T* controle(const char* nom) const {
        T* w = fenetre->findChild<T*>(QString::fromLatin1(nom));
        if (!w)
            qFatal("no control named %s", nom);
        return w;
    }
    QAbstractButton* stop() const { return controle<QAbstractButton>("btnStop"); }

    // Clicks Exécuter, which starts the run on its own thread and returns.
    void lancer() {
        avant = port.octets;
        controle<QAbstractButton>("btnExecuter")->click();
    }
    void executer() {
        lancer();
        attendreFinExecution(*fenetre);
    }

    // Until the run's thread has written `n` bytes since it started, a minute at most, handling
    // no event: the window stays busy meanwhile, as a slow paint keeps it, and hears nothing of
    // the run.
    void attendreOctets(int n) const {
        const QDeadlineTimer limite(60'000);
        while (port.octets < avant + n && !limite.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

void TestExecution::arretApresUnEchec() {
    // The step fails on the run's thread while the window is busy, and Arrêter is clicked before
    // the window has heard of it: the failure's box all the same, and running mode kept until the
    // next Arrêter, as when the window saw the failure first.
    BancDuFil banc;
    banc.fenetre->modele().remplacerTout({"000000000001, T = -1"});
    banc.lancer();
    // The pattern goes out, then the negative hold fails with no further test of the stop.
    banc.attendreOctets(2);
    QCOMPARE(banc.port.octets.load(), banc.avant + 2);
    banc.stop()->click();
    QCOMPARE(banc.dialogues.messagesErreur(),
             QStringList{QStringLiteral("La valeur doit être comprise entre 1 et 2147483647")});
    QVERIFY(banc.stop()->isEnabled());
    QCOMPARE(banc.fenetre->indexSelectionne(), 0);
    QVERIFY(!banc.controle("Gauge1")->isHidden());
    QVERIFY(!banc.controle("btnExecuter")->isEnabled());
    banc.stop()->click();
    QVERIFY(!banc.stop()->isEnabled());
    QVERIFY(banc.controle("btnExecuter")->isEnabled());
    QCOMPARE(banc.dialogues.messagesErreur().size(), 1);
}

void TestExecution::arretAvantQueLaFenetreMontreLEtape() {
    // Both steps went out while the window was busy; Arrêter, clicked before the window has
    // shown the second, still leaves it selected and shown, with its hold in the field, and
    // nothing of the run comes after.
    BancDuFil banc;
    banc.fenetre->modele().remplacerTout(
        {ligne::composer(Motifs[0], 0), ligne::composer(Motifs[1], 7)});
    banc.lancer();
    // The second step's hold is handed to this thread, which does not serve it yet.
    banc.attendreOctets(4);
    QCOMPARE(banc.port.octets.load(), banc.avant + 4);
    banc.stop()->click();
    QVERIFY(!banc.stop()->isEnabled());
    QVERIFY(!banc.fenetre->execution().enCours());
    const auto verifier = [&] {
        QCOMPARE(banc.fenetre->indexSelectionne(), 1);
        QCOMPARE(banc.controle<QSpinBox>("seTempo")->value(), 7);
        for (int k = 1; k <= 12; ++k)
            QCOMPARE(
                banc.fenetre->findChild<Interrupteur*>(QStringLiteral("Inter%1").arg(k))->tag(),
                Motifs[1][k - 1] == '1' ? 1 : 0);
        QVERIFY(banc.controle("Gauge1")->isHidden());
        QVERIFY(banc.controle("lblTempo")->isHidden());
        QVERIFY(banc.dialogues.erreurs.isEmpty());
    };
    verifier();
    QCoreApplication::processEvents();
    verifier();
    QCOMPARE(banc.port.octets.load(), banc.avant + 4);
}

void TestExecution::arretPendantUneReservation() {
    // Arrêter while the first step's claim waits for another program: the wait ends at once,
    // nothing is written, and the stop reports no failure.
    BancDuFil banc;
    banc.fenetre->modele().remplacerTout({ligne::composer(Motifs[0], 1)});
    banc.port.reserver = true;
    banc.lancer();
    QTRY_VERIFY_WITH_TIMEOUT(banc.port.enAttente, 10'000);
    banc.stop()->click();
    QVERIFY2(!banc.port.echue, "the stop waited for the claim's own end");
    QVERIFY(!banc.stop()->isEnabled());
    QVERIFY(!banc.fenetre->execution().enCours());
    QCOMPARE(banc.port.octets.load(), banc.avant);
    QVERIFY(banc.dialogues.erreurs.isEmpty());
    // The next claim waits as usual.
    QVERIFY(!AttenteBornee::interrompue());
}

void TestExecution::chronometre_data() {
    QTest::addColumn<quint32>("debut");
    QTest::addColumn<QList<quint32>>("lectures");
    QTest::addColumn<QList<quint64>>("ecoules");
    QTest::newRow("no time") << 5u << QList<quint32>{5u} << QList<quint64>{0};
    QTest::newRow("at 2^31") << 0x80000000u << QList<quint32>{0x80000000u + 1000}
                             << QList<quint64>{1000};
    QTest::newRow("across 2^31") << 0x7FFFFFF0u << QList<quint32>{0x80000010u}
                                 << QList<quint64>{0x20};
    QTest::newRow("across the wrap") << 0xFFFFFF00u << QList<quint32>{0xFFFFFFFFu, 0u, 0x100u}
                                     << QList<quint64>{0xFF, 0x100, 0x200};
    QTest::newRow("largest single step")
        << 10u << QList<quint32>{9u} << QList<quint64>{0xFFFFFFFFull};
    QTest::newRow("past 2^32 in several readings")
        << 0u << QList<quint32>{0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x10u}
        << QList<quint64>{0x80000000ull, 0xFFFFFFFFull, 0x17FFFFFFFull, 0x200000010ull};
}

void TestExecution::chronometre() {
    QFETCH(quint32, debut);
    QFETCH(QList<quint32>, lectures);
    QFETCH(QList<quint64>, ecoules);
    Chronometre chrono(debut);
    QList<quint64> vus;
    for (quint32 lecture : lectures)
        vus << chrono.ecoule(lecture);
    QCOMPARE(vus, ecoules);
}

void TestExecution::horlogeSystemeReveilleeParUnEvenement() {
    // An event posted from another thread while the wait sleeps ends it long before its time.
    class Receveur : public QObject {
    public:
        bool recu = false;
        bool event(QEvent* e) override {
            if (e->type() != QEvent::User)
                return QObject::event(e);
            recu = true;
            return true;
        }
    };
    QCoreApplication::processEvents();
    Receveur receveur;
    HorlogeSysteme horloge;
    std::unique_ptr<QThread> posteur(QThread::create([&receveur] {
        QThread::msleep(50);
        QCoreApplication::postEvent(&receveur, new QEvent(QEvent::User));
    }));
    constexpr quint32 Longue = 60'000;
    const quint32 debut = horloge.maintenant();
    posteur->start();
    // Anything else that wakes the wait only starts it again for the time left.
    for (quint32 passe = 0; !receveur.recu && passe < Longue; passe = horloge.maintenant() - debut)
        horloge.patienter(Longue - passe, false);
    QVERIFY(receveur.recu);
    QVERIFY(quint32(horloge.maintenant() - debut) < Longue);
    QVERIFY(posteur->wait());
}

void TestExecution::horlogeSystemeAttendSonTemps() {
    // With nothing to wake it, the wait lasts until the tick has moved on by its time, both on
    // the clock's own milliseconds and after a realignment of them; the tick never goes back.
    QCoreApplication::processEvents();
    HorlogeSysteme horloge;
    for (int essai = 0; essai < 5; ++essai) {
        const quint32 avant = horloge.maintenant();
        if (essai % 2)
            horloge.caler();
        const quint32 debut = horloge.maintenant();
        QVERIFY(qint32(debut - avant) >= 0);
        horloge.patienter(20, false);
        const quint32 apres = horloge.maintenant();
        QVERIFY2(quint32(apres - debut) >= 20u, qPrintable(QString::number(apres - debut)));
    }
}

void TestExecution::horlogeSystemeDemandeUneTrancheCourte() {
    // The kernel keeps a thread's own slice from Linux 6.12 on; older ones ignore the request.
    utsname systeme{};
    QVERIFY(::uname(&systeme) == 0);
    int majeur = 0;
    int mineur = 0;
    std::sscanf(systeme.release, "%d.%d", &majeur, &mineur);
    if (majeur * 100 + mineur < 612)
        QSKIP("this kernel has no slice of a thread's own");
    // The system call's first layout: the duration, which carries the slice, is its fourth word.
    const auto tranche = [] {
        quint64 attributs[6] = {};
        return ::syscall(SYS_sched_getattr, 0, attributs, sizeof attributs, 0) == 0
                   ? qint64(attributs[3])
                   : qint64(-1);
    };
    // The clocks of the tests before have asked for the slice on this thread already: it goes
    // back to the kernel's default (a slice of 0) first, so that the request is seen here.
    quint64 attributs[6] = {};
    QVERIFY(::syscall(SYS_sched_getattr, 0, attributs, sizeof attributs, 0) == 0);
    // The size, in the low half of the first word; the policy, in its high half, stays.
    attributs[0] = (attributs[0] & ~quint64(0xFFFFFFFF)) | sizeof attributs;
    attributs[3] = 0;
    QVERIFY(::syscall(SYS_sched_setattr, 0, attributs, 0) == 0);
    QVERIFY(tranche() != qint64(500'000));
    // Half a millisecond, below any slice the kernel gives by default (0.75 ms and up).
    HorlogeSysteme horloge;
    QCOMPARE(tranche(), qint64(500'000));
}

void TestExecution::focusAutourDUneExecution_data() {
    QTest::addColumn<bool>("clavier");
    QTest::addColumn<QString>("depart");
    // How the run starts (Space on the start button, or a click) and ends (0 by itself, 1 Space
    // on the stop button, 2 a click on it).
    QTest::addColumn<bool>("parEspace");
    QTest::addColumn<int>("arret");
    QTest::addColumn<QString>("pendant");
    QTest::addColumn<QString>("apres");
    QTest::newRow("keyboard: Space on Exécuter, to the end")
        << true << "btnExecuter" << true << 0 << "btnStop"
        << "btnExecuter";
    QTest::newRow("keyboard: Space on Exécuter, Space on Arrêter")
        << true << "btnExecuter" << true << 1 << "btnStop"
        << "btnExecuter";
    QTest::newRow("keyboard: from the list, stopped by a click")
        << true << "ListeSeq" << false << 2 << "btnStop"
        << "ListeSeq";
    QTest::newRow("keyboard: from the hold time, Space on Arrêter")
        << true << "seTempo" << false << 1 << "btnStop"
        << "seTempo";
    QTest::newRow("keyboard: from a check box the run leaves enabled")
        << true << "cbModifDirecteSeq" << false << 0 << "cbModifDirecteSeq"
        << "cbModifDirecteSeq";
    // Without the keyboard's reach the buttons take no focus; Qt hands the list's on.
    QTest::newRow("mouse: from the list, to the end")
        << false << "ListeSeq" << false << 0 << "cbConfirmerSuppression"
        << "ListeSeq";
    QTest::newRow("mouse: from the list, stopped")
        << false << "ListeSeq" << false << 2 << "cbConfirmerSuppression"
        << "ListeSeq";
}

void TestExecution::focusAutourDUneExecution() {
    // The focus stays where the user put it: on the stop button while the run has taken it from
    // a control, then back where it was.
    QFETCH(bool, clavier);
    QFETCH(QString, depart);
    QFETCH(bool, parEspace);
    QFETCH(int, arret);
    QFETCH(QString, pendant);
    QFETCH(QString, apres);
    BancFenetre banc;
    banc.activer();
    if (clavier)
        banc.fenetre->ouvrirAuClavier();
    charger(banc, {ligne::composer(Motifs[0], 2), ligne::composer(Motifs[1], 2),
                   ligne::composer(Motifs[2], 2)});
    QVERIFY(BancFenetre::tabulerJusqua(depart));

    QStringList vus;
    banc.tic.apresAttente = [&] {
        if (!actif(banc, "btnStop") || !vus.isEmpty())
            return;
        vus << BancFenetre::focus();
        if (arret == 1)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        else if (arret == 2)
            cliquer(banc, "btnStop");
    };
    if (parEspace) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        attendreFinExecution(*banc.fenetre);
    } else {
        banc.executer();
    }

    QCOMPARE(vus, QStringList{pendant});
    verifierRepos(banc);
    QCOMPARE(banc.port.ecritures.size(), arret == 0 ? 6 : 2);
    QCOMPARE(BancFenetre::focus(), apres);
}

// After a run, ended or stopped, the field shows the hold of the line left selected, clamped into
// its range and set without rewriting the line or writing to the port; a hold that does not
// convert leaves it as it was. Direct control then keeps that line's hold.
void TestExecution::tempoApresLExecution_data() {
    QTest::addColumn<QByteArray>("derniere");
    QTest::addColumn<bool>("arreter");
    QTest::addColumn<int>("attendu");
    QTest::addColumn<int>("depart");
    QTest::newRow("ended") << QByteArray("001100000000, T = 2") << false << 2 << -1;
    QTest::newRow("stopped") << QByteArray("001100000000, T = 2") << true << 2 << -1;
    QTest::newRow("hold 0, clamped") << QByteArray("001100000000, T = 0") << false << 1 << -1;
    QTest::newRow("hold past the range, clamped")
        << QByteArray("001100000000, T = 5000") << true << 3600 << -1;
    QTest::newRow("hexadecimal hold") << QByteArray("001100000000, T = $1E") << true << 30 << -1;
    // A run from that line fails at once and stays in running mode; the stop button ends it.
    QTest::newRow("no number: the field keeps its value")
        << QByteArray("001100000000, T = abc") << true << 50 << 1;
}

void TestExecution::tempoApresLExecution() {
    QFETCH(QByteArray, derniere);
    QFETCH(bool, arreter);
    QFETCH(int, attendu);
    QFETCH(int, depart);
    BancFenetre banc;
    banc.afficher();
    const QByteArray premiere = "110000000011, T = 1";
    charger(banc, {premiere, derniere});
    if (depart >= 0) {
        banc.choisirLigne(depart);
        banc.dialogues.erreurs.clear();
    }
    // A field value that no line carries, set without rewriting the selected line.
    auto* direct = banc.controle<QCheckBox>(QStringLiteral("cbModifDirecteSeq"));
    direct->setChecked(false);
    auto* champ = banc.controle<QSpinBox>(QStringLiteral("seTempo"));
    champ->setValue(50);
    if (arreter) {
        banc.tic.apresAttente = [&] {
            if (banc.fenetre->indexSelectionne() == 1 && actif(banc, "btnStop"))
                cliquer(banc, "btnStop");
        };
    }
    banc.port.ecritures.clear();
    banc.executer();
    if (actif(banc, "btnStop")) {
        QCOMPARE(banc.dialogues.erreurs.size(), 1);
        cliquer(banc, "btnStop");
    }
    verifierRepos(banc);
    QCOMPARE(banc.fenetre->indexSelectionne(), 1);
    QCOMPARE(champ->value(), attendu);
    QCOMPARE(banc.fenetre->modele().lignes(), (QList<QByteArray>{premiere, derniere}));
    QVERIFY(!banc.fenetre->Modifie());
    // The run's own steps only: setting the field wrote nothing, and said nothing.
    QCOMPARE(banc.port.ecritures,
             depart < 0 ? ecrituresDe({premiere.left(12), derniere.left(12)}) : QList<Ecriture>());
    QCOMPARE(banc.dialogues.erreurs.size(), depart < 0 ? 0 : 1);

    // Direct control rewrites the line with its own hold, not the one from before the run.
    direct->setChecked(true);
    QByteArray motif = banc.inters().toLatin1();
    motif[0] = motif[0] == '1' ? '0' : '1';
    QTest::mouseClick(banc.controle(QStringLiteral("Inter1")), Qt::LeftButton);
    QCOMPARE(banc.fenetre->modele().ligne(1), ligne::composer(motif, attendu));
    QCOMPARE(champ->value(), attendu);
}

void TestExecution::filDeLExecution() {
    // The click starts the run and returns; the run's own thread writes the steps, and has ended
    // when the window leaves running mode.
    BancFenetre banc;
    banc.afficher();
    charger(banc, {ligne::composer(Motifs[0], 1), ligne::composer(Motifs[1], 1)});
    cliquer(banc, "btnExecuter");
    QVERIFY(banc.fenetre->execution().enCours());
    verifierModeExecution(banc);
    QVERIFY(banc.port.ecritures.size() <= 2);
    QList<int> montrees;
    connect(&banc.fenetre->execution(), &Execution::etapeEnvoyee, this,
            [&](int index, const Motif& motif) {
                QVERIFY(index == 0 || index == 1);
                QCOMPARE(motif, Motif::lu(Motifs[index]));
                // Written first, then shown.
                QCOMPARE(banc.port.ecritures.mid(2 * index, 2), ecrituresDe({Motifs[index]}));
                QCOMPARE(banc.leds(), QString::fromLatin1(Motifs[index]));
                QCOMPARE(banc.fenetre->indexSelectionne(), index);
                montrees << index;
            });
    attendreFinExecution(*banc.fenetre);
    QCOMPARE(montrees, (QList<int>{0, 1}));
    QVERIFY(!banc.fenetre->execution().enCours());
    verifierRepos(banc);
    QCOMPARE(banc.port.ecritures, ecrituresDe({Motifs[0], Motifs[1]}));

    BancDuFil fil;
    fil.fenetre->modele().remplacerTout({ligne::composer(Motifs[0], 1)});
    // The start-up's write is the window's own.
    QCOMPARE(int(fil.port.fils.size()), 1);
    QVERIFY(fil.port.fils.front() == std::this_thread::get_id());
    fil.port.fils.clear();
    fil.executer();
    QCOMPARE(int(fil.port.fils.size()), 1);
    QVERIFY(fil.port.fils.front() != std::this_thread::get_id());
}

void TestExecution::fenetreBloqueeALHeure() {
    // On the system's clock: the window's thread blocked for 1.5 s from the second step on (a
    // slow paint, a bus that answers late) holds no write back.
    HorlogeSysteme horloge;
    BancDuFil banc(&horloge);
    QList<QByteArray> lignes;
    for (int k = 0; k < 4; ++k)
        lignes << ligne::composer(Motifs[k], 1);
    banc.fenetre->modele().remplacerTout(lignes);
    banc.port.instants.clear();
    banc.fenetre->show();
    QVERIFY(QTest::qWaitForWindowExposed(banc.fenetre.get()));
    bool bloquee = false;
    connect(&banc.fenetre->execution(), &Execution::etapeEnvoyee, this, [&](int index) {
        if (index == 1 && !bloquee) {
            bloquee = true;
            QThread::msleep(1500);
        }
    });
    banc.executer();
    QVERIFY(bloquee);
    QVERIFY(banc.dialogues.erreurs.isEmpty());
    const auto& instants = banc.port.instants;
    QCOMPARE(int(instants.size()), 4);
    for (int k = 1; k < 4; ++k) {
        const double ecart =
            std::chrono::duration<double, std::milli>(instants[k] - instants[0]).count() -
            1000.0 * k;
        QVERIFY2(std::fabs(ecart) <= 50,
                 qPrintable(QStringLiteral("step %1: %2 ms off its time").arg(k).arg(ecart)));
    }
}

QTEST_MAIN(TestExecution)
#include "test_execution.moc"
