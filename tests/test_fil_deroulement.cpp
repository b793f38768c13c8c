// SPDX-License-Identifier: GPL-3.0-or-later
// The run's thread without a window: started and ended around a run, the writes on it and their
// schedule from the first write, a stop that ends a hold or a port's claim at once, a failure
// that ends the run, and what the thread says of its sleeps for its priority.
#include "attente_bornee.h"
#include "ecriture_motif.h"
#include "ecrivain_port.h"
#include "fil_deroulement.h"
#include "ligne_etape.h"
#include "principal_test.h"
#include "registres.h"
#include "reservation_tenue.h"
#include "tic.h"
#include "tic_controle.h"

#include <QtTest>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr registres::AdressesPort Lpt2{0x378, 0x37A};

// A pattern as the text of 0 and 1 it was read from; "?" for an output neither on nor off.
QString enTexte(const Motif& motif) {
    QString texte;
    for (int k = 1; k <= Motif::NombreSorties; ++k)
        texte += motif.active(k) ? u'1' : motif.eteinte(k) ? u'0' : u'?';
    return texte;
}

// Notes each data byte's tick and thread; may let time pass before a pattern, as a claim does.
class PortObserve final : public EcrivainPort {
public:
    explicit PortObserve(SourceTic& tic)
        : tic_(tic) {}
    void preparer(quint16 adresse) override {
        if (adresse == Lpt2.donnees && avantMotif)
            avantMotif(++motifs);
    }
    void ecrire(quint16 adresse, quint8 octet) override {
        const std::lock_guard verrou(mutex);
        if (refuser)
            throw RefusSansDetour(QStringLiteral("Instruction privilégiée"));
        octets << octet;
        if (adresse == Lpt2.donnees) {
            tics << tic_.maintenant();
            fils.push_back(std::this_thread::get_id());
            tempsReel << ((sched_getscheduler(0) & ~SCHED_RESET_ON_FORK) == SCHED_FIFO);
            // The system call's first layout: the slice is its fourth word.
            quint64 attributs[6] = {};
            tranches << (::syscall(SYS_sched_getattr, 0, attributs, sizeof attributs, 0) == 0
                             ? qint64(attributs[3])
                             : qint64(-1));
        }
    }
    std::mutex mutex;
    QList<quint8> octets;
    QList<quint32> tics;
    std::vector<std::thread::id> fils;
    // Whether each data byte went out at real-time priority, and the thread's slice then.
    QList<bool> tempsReel;
    QList<qint64> tranches;
    std::atomic<bool> refuser = false;
    // Before the n-th pattern (from 1), on the run's thread.
    std::function<void(int)> avantMotif;
    int motifs = 0;

private:
    SourceTic& tic_;
};

// What the run's thread says of its sleeps, in order, and on which thread.
class PrioriteNotee final : public PrioriteDuFil {
public:
    void debut() override { noter("debut"); }
    void avantSommeil() override { noter("sommeil"); }
    void sansSommeil() override { noter("sans sommeil"); }
    void fin() override { noter("fin"); }

    QStringList suite() {
        const std::lock_guard verrou(mutex_);
        return suite_;
    }
    std::vector<std::thread::id> fils() {
        const std::lock_guard verrou(mutex_);
        return fils_;
    }

private:
    void noter(const char* quoi) {
        const std::lock_guard verrou(mutex_);
        const QString evenement = QString::fromLatin1(quoi);
        // Successive sleeps of one hold count once.
        if (evenement != QLatin1String("sommeil") || suite_.isEmpty() || suite_.last() != evenement)
            suite_ << evenement;
        fils_.push_back(std::this_thread::get_id());
    }
    std::mutex mutex_;
    QStringList suite_;
    std::vector<std::thread::id> fils_;
};

FilDeroulement::Plan plan(const fichier::Lignes& lignes, EcrivainPort& port) {
    FilDeroulement::Plan p;
    p.lignes = lignes;
    p.envoi = [&port](const Motif& motif, const std::function<void()>& aLInstant) {
        ecrireMotif(port, Lpt2, motif, aLInstant);
    };
    return p;
}

// Starts the run and handles this thread's events until its thread has ended by itself; a
// minute at most. Listening before the start: a run that sleeps nowhere (a negative hold, a loop
// of holds of 0) may end before the next line of the test, and its end would then go unheard.
// `apresDemarrage` looks at the run just after its start.
bool executerJusquAuBout(FilDeroulement& fil, FilDeroulement::Plan plan,
                         const std::function<void()>& apresDemarrage = {}) {
    bool fini = false;
    const QMetaObject::Connection c =
        QObject::connect(&fil, &FilDeroulement::fin, &fil, [&] { fini = true; });
    fil.demarrer(std::move(plan));
    if (apresDemarrage)
        apresDemarrage();
    QTimer reveil;
    reveil.start(100);
    const QDeadlineTimer limite(60'000);
    while (!fini && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(c);
    fil.attendre();
    return fini;
}

fichier::Lignes lignes(std::initializer_list<int> tempos) {
    fichier::Lignes l;
    int k = 0;
    for (const int tempo : tempos)
        l << ligne::composer(k++ % 2 ? "110000000011" : "001100001100", tempo);
    return l;
}

} // namespace

class TestFilDeroulement : public QObject {
    Q_OBJECT
public:
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void filAutourDUneExecution();
    void horaireDepuisLaPremiereEcriture_data();
    void horaireDepuisLaPremiereEcriture();
    void signauxDansLOrdre();
    void arretPendantUnMaintien();
    void arretDansUnSignalGardeLOrdre();
    void arretPendantUneReservation();
    void echec_data();
    void echec();
    void sommeilsPourLaPriorite_data();
    void sommeilsPourLaPriorite();
    void boucleSansSommeilSansTempsReel();
    void rienNeSEntasse();
    void copieDesLignes();
};

void TestFilDeroulement::filAutourDUneExecution() {
    // The writes go out on a thread of the run's own, which lives from the start to the end.
    TicControle tic;
    PortObserve port(tic);
    PrioriteNotee priorite;
    FilDeroulement fil(tic);
    fil.setPriorite(&priorite);
    QVERIFY(!fil.actif());
    // Its holds are served by this thread, so it is still under way here.
    bool actifAuDemarrage = false;
    QVERIFY(executerJusquAuBout(fil, plan(lignes({1, 1, 1}), port),
                                [&] { actifAuDemarrage = fil.actif(); }));
    QVERIFY(actifAuDemarrage);
    QVERIFY(!fil.actif());
    QVERIFY(!fil.echec());
    QCOMPARE(port.tics, (QList<quint32>{1000, 2000, 3000}));
    QCOMPARE(int(port.fils.size()), 3);
    const std::thread::id fil1 = port.fils.front();
    QVERIFY(fil1 != std::this_thread::get_id());
    for (const std::thread::id id : port.fils)
        QVERIFY(id == fil1);
    for (const std::thread::id id : priorite.fils())
        QVERIFY(id == fil1);
    // At the normal priority the thread asks for the short slice that its deadlines need, from
    // Linux 6.12 on.
    utsname systeme{};
    int majeur = 0, mineur = 0;
    if (::uname(&systeme) == 0 && std::sscanf(systeme.release, "%d.%d", &majeur, &mineur) == 2 &&
        majeur * 100 + mineur >= 612)
        for (const qint64 tranche : port.tranches)
            QCOMPARE(tranche, qint64(500'000));
    QCOMPARE(priorite.suite().first(), QStringLiteral("debut"));
    QCOMPARE(priorite.suite().last(), QStringLiteral("fin"));

    // A second run, on a thread of its own again.
    QVERIFY(executerJusquAuBout(fil, plan(lignes({1}), port)));
    QCOMPARE(int(port.fils.size()), 4);
    QVERIFY(port.fils.back() != std::this_thread::get_id());
}

void TestFilDeroulement::horaireDepuisLaPremiereEcriture_data() {
    QTest::addColumn<quint32>("reservation"); // how long the first pattern's claim takes
    QTest::addColumn<QList<quint32>>("tics");
    QTest::newRow("no wait") << 0u << QList<quint32>{1000, 2000, 3000};
    // Before the write was the schedule's start, this step's hold was 15 ms short.
    QTest::newRow("a claim of 15 ms") << 15u << QList<quint32>{1015, 2015, 3015};
    QTest::newRow("a claim of 900 ms") << 900u << QList<quint32>{1900, 2900, 3900};
}

void TestFilDeroulement::horaireDepuisLaPremiereEcriture() {
    // The first hold lasts as long as the others: the schedule starts at the first write.
    QFETCH(quint32, reservation);
    QFETCH(QList<quint32>, tics);
    TicControle tic;
    PortObserve port(tic);
    port.avantMotif = [&](int n) {
        if (n == 1)
            tic.t += reservation;
    };
    FilDeroulement fil(tic);
    QVERIFY(executerJusquAuBout(fil, plan(lignes({1, 1, 1}), port)));
    QCOMPARE(port.tics, tics);
    QCOMPARE(tic.t.load(), tics.last() + 1000);
}

void TestFilDeroulement::signauxDansLOrdre() {
    // Each step is told after its write: its line, its pattern, then its hold on the schedule and
    // the refreshes of it; the end last.
    TicControle tic;
    PortObserve port(tic);
    FilDeroulement fil(tic);
    QStringList vus;
    connect(&fil, &FilDeroulement::etape, this,
            [&](qint64 rang, qint64 index, const Motif& motif, bool ecrit) {
                vus << QStringLiteral("etape %1 %2 %3 %4")
                           .arg(rang)
                           .arg(index)
                           .arg(enTexte(motif))
                           .arg(ecrit);
            });
    connect(&fil, &FilDeroulement::maintien, this, [&](quint32 debut, qint64 duree) {
        vus << QStringLiteral("maintien %1 %2").arg(debut).arg(duree);
    });
    connect(&fil, &FilDeroulement::rafraichir, this, [&] { vus << QStringLiteral("rafraichir"); });
    connect(&fil, &FilDeroulement::fin, this, [&] { vus << QStringLiteral("fin"); });
    FilDeroulement::Plan p = plan(lignes({2, 1, 0}), port);
    p.debut = 1;
    p.periode = 500;
    QVERIFY(executerJusquAuBout(fil, std::move(p)));
    QCOMPARE(vus, (QStringList{"etape 0 1 110000000011 1", "maintien 1000 1000", "rafraichir",
                               "rafraichir", "etape 1 2 001100001100 1", "maintien 2000 0",
                               "rafraichir", "fin"}));
}

// The controllable tick, which also says when the run's thread has gone to sleep.
class TicQuiDitSonSommeil final : public SourceTic {
public:
    quint32 maintenant() override { return tic.maintenant(); }
    void patienter(quint32 ms, bool echeance) override { tic.patienter(ms, echeance); }
    void dormir(quint32 ms, bool echeance, const std::function<bool()>& arrete) override {
        endormi = true;
        tic.dormir(ms, echeance, arrete);
    }
    void reveiller() override { tic.reveiller(); }
    TicControle tic;
    std::atomic<bool> endormi = false;
};

void TestFilDeroulement::arretDansUnSignalGardeLOrdre() {
    // A receiver of the first step stops the run: what is left of that step is still told before
    // the run's end, never after it.
    TicQuiDitSonSommeil tic;
    PortObserve port(tic);
    FilDeroulement fil(tic);
    QStringList vus;
    connect(&fil, &FilDeroulement::etape, this, [&](qint64 rang) {
        vus << QStringLiteral("etape %1").arg(rang);
        fil.arreter();
    });
    connect(&fil, &FilDeroulement::maintien, this, [&] { vus << QStringLiteral("maintien"); });
    connect(&fil, &FilDeroulement::rafraichir, this, [&] { vus << QStringLiteral("rafraichir"); });
    connect(&fil, &FilDeroulement::fin, this, [&] { vus << QStringLiteral("fin"); });
    fil.demarrer(plan(lignes({5, 1}), port));
    // The first step, its hold and the hold's first display are all noted before any is told.
    const QDeadlineTimer limite(60'000);
    while (!tic.endormi && !limite.hasExpired())
        std::this_thread::yield();
    QVERIFY(tic.endormi);
    QTRY_VERIFY_WITH_TIMEOUT(vus.contains(QStringLiteral("fin")), 10'000);
    QVERIFY(!fil.actif());
    QCOMPARE(vus, (QStringList{"etape 0", "maintien", "rafraichir", "fin"}));
}

void TestFilDeroulement::arretPendantUnMaintien() {
    // On the system's clock: a stop during an hour's hold ends it at once.
    HorlogeSysteme horloge;
    PortObserve port(horloge);
    FilDeroulement fil(horloge);
    bool ecrit = false;
    connect(&fil, &FilDeroulement::etape, this, [&] {
        ecrit = true;
        fil.arreter();
    });
    const quint32 debut = horloge.maintenant();
    fil.demarrer(plan(lignes({3600, 1}), port));
    QTRY_VERIFY_WITH_TIMEOUT(ecrit, 10'000);
    QVERIFY(!fil.actif());
    QVERIFY(quint32(horloge.maintenant() - debut) < 60'000u);
    QCOMPARE(int(port.tics.size()), 1);
    QVERIFY(!fil.echec());
}

void TestFilDeroulement::arretPendantUneReservation() {
    // A claim that waits for another program, as the kernel's does: a stop ends the wait at once,
    // writing nothing.
    HorlogeSysteme horloge;
    PortObserve port(horloge);
    std::atomic<bool> enAttente = false;
    port.avantMotif = [&](int) {
        attendreLaReservation(600'000, enAttente);
    };
    FilDeroulement fil(horloge);
    const quint32 debut = horloge.maintenant();
    fil.demarrer(plan(lignes({1}), port));
    QTRY_VERIFY_WITH_TIMEOUT(enAttente, 10'000);
    AttenteBornee::interrompre();
    fil.arreter();
    AttenteBornee::reprendre();
    QVERIFY(quint32(horloge.maintenant() - debut) < 60'000u);
    QVERIFY(port.octets.isEmpty());
    QVERIFY(fil.echec());
    QVERIFY_THROWS_EXCEPTION(ReservationInterrompue, std::rethrow_exception(fil.echec()));
}

void TestFilDeroulement::echec_data() {
    QTest::addColumn<fichier::Lignes>("lignes");
    QTest::addColumn<int>("refusAuMotif"); // 0: never
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("etapes");
    QTest::newRow("a hold that is no number")
        << fichier::Lignes{ligne::composer("110000000011", 1), "000000000001, T = x"} << 0
        << QStringLiteral("'x' n'est pas une valeur entière correcte")
        << QStringList{"0 110000000011 1"};
    QTest::newRow("a negative hold: written and shown first")
        << fichier::Lignes{"000000000001, T = -1"} << 0
        << QStringLiteral("La valeur doit être comprise entre 1 et 2147483647")
        << QStringList{"0 000000000001 1"};
    QTest::newRow("a port gone mid-run: the step is shown unwritten")
        << lignes({1, 1, 1}) << 2 << QStringLiteral("Instruction privilégiée")
        << QStringList{"0 001100001100 1", "1 110000000011 0"};
}

void TestFilDeroulement::echec() {
    // A failure ends the run's thread by itself; what failed is there for its owner.
    QFETCH(fichier::Lignes, lignes);
    QFETCH(int, refusAuMotif);
    QFETCH(QString, message);
    QFETCH(QStringList, etapes);
    TicControle tic;
    PortObserve port(tic);
    port.avantMotif = [&](int n) {
        if (n == refusAuMotif)
            port.refuser = true;
    };
    FilDeroulement fil(tic);
    QStringList vus;
    connect(&fil, &FilDeroulement::etape, this, [&](qint64 rang, qint64, const Motif& m, bool e) {
        vus << QStringLiteral("%1 %2 %3").arg(rang).arg(enTexte(m)).arg(e);
    });
    QVERIFY(executerJusquAuBout(fil, plan(lignes, port)));
    QCOMPARE(vus, etapes);
    QVERIFY(fil.echec());
    try {
        std::rethrow_exception(fil.echec());
    } catch (const Erreur& erreur) {
        QCOMPARE(erreur.message(), message);
    }
}

void TestFilDeroulement::sommeilsPourLaPriorite_data() {
    QTest::addColumn<QList<int>>("tempos");
    QTest::addColumn<qint64>("repetitions");
    QTest::addColumn<QStringList>("suite");
    // A loop of holds of 0 never sleeps: after each step the thread says so.
    QStringList sansSommeil{"debut"};
    for (int k = 0; k < 500; ++k)
        sansSommeil << "sans sommeil";
    sansSommeil << "fin";
    QTest::newRow("a loop of holds of 0") << QList<int>{0, 0} << qint64(250) << sansSommeil;
    QTest::newRow("0, 1, 0") << QList<int>{0, 1, 0} << qint64(1)
                             << QStringList{"debut", "sans sommeil", "sommeil", "sans sommeil",
                                            "fin"};
    QTest::newRow("1, 1") << QList<int>{1, 1} << qint64(1)
                          << QStringList{"debut", "sommeil", "fin"};
}

void TestFilDeroulement::sommeilsPourLaPriorite() {
    // Whoever sets the thread's priority hears of each sleep before it, and of each hold that
    // had none, so that the thread never keeps a priority that the kernel would let spin.
    QFETCH(QList<int>, tempos);
    QFETCH(qint64, repetitions);
    QFETCH(QStringList, suite);
    TicControle tic;
    PortObserve port(tic);
    PrioriteNotee priorite;
    FilDeroulement fil(tic);
    fil.setPriorite(&priorite);
    fichier::Lignes l;
    for (const int tempo : tempos)
        l << ligne::composer("110000000011", tempo);
    FilDeroulement::Plan p = plan(l, port);
    p.repetitions = repetitions;
    p.periode = 100;
    QVERIFY(executerJusquAuBout(fil, std::move(p)));
    QCOMPARE(priorite.suite(), suite);
}

void TestFilDeroulement::boucleSansSommeilSansTempsReel() {
    // With real-time priority granted, a run of holds of 0 drops it after a few steps and goes on
    // at the normal priority, never spinning at real-time; the next hold's sleep takes it back.
    TicControle tic;
    PortObserve port(tic);
    TempsReelDuFil tempsReel(tic);
    FilDeroulement fil(tic);
    fil.setPriorite(&tempsReel);
    QList<int> tempos(40, 0);
    tempos << 1 << 0;
    fichier::Lignes l;
    for (const int tempo : tempos)
        l << ligne::composer("110000000011", tempo);
    QVERIFY(executerJusquAuBout(fil, plan(l, port)));
    QVERIFY(tempsReel.octroi());
    if (tempsReel.octroi()->voie == PrioriteTempsReel::Voie::Aucune)
        QSKIP("no real-time priority granted here");
    const QList<bool>& rt = port.tempsReel;
    QCOMPARE(rt.size(), tempos.size());
    QVERIFY(rt.first());
    const qsizetype chute = rt.indexOf(false);
    QVERIFY(chute > 0);
    QVERIFY2(chute <= PrioriteTempsReel::EtapesSansSommeilMax + 1,
             qPrintable(QString::number(chute)));
    // Normal from there to the hold of 1 s, whose sleep takes it back for the last step.
    for (qsizetype k = chute; k <= 40; ++k)
        QVERIFY2(!rt[k], qPrintable(QString::number(k)));
    QVERIFY(rt.last());
}

void TestFilDeroulement::rienNeSEntasse() {
    // A thread that writes far faster than its owner's thread takes the news (holds of 0, that
    // thread stalled) leaves untold all but the last steps: nothing piles up, the last step and
    // the end are told, in order.
    TicControle tic;
    PortObserve port(tic);
    FilDeroulement fil(tic);
    QList<qint64> rangs;
    bool fini = false;
    connect(&fil, &FilDeroulement::etape, this, [&](qint64 rang) {
        QVERIFY(!fini);
        rangs << rang;
    });
    connect(&fil, &FilDeroulement::fin, this, [&] { fini = true; });
    FilDeroulement::Plan p = plan(lignes({0, 0}), port);
    p.repetitions = 5000;
    fil.demarrer(std::move(p));
    // This thread stalls until the run has ended.
    fil.attendre();
    QCOMPARE(int(port.tics.size()), 10'000);
    QCoreApplication::processEvents();
    QVERIFY(fini);
    QCOMPARE(rangs.size(), qsizetype(FilDeroulement::EtapesEnAttenteMax));
    QCOMPARE(rangs.last(), qint64(9999));
    for (qsizetype k = 1; k < rangs.size(); ++k)
        QCOMPARE(rangs[k], rangs[k - 1] + 1);
}

void TestFilDeroulement::copieDesLignes() {
    // The run reads its own copy of the lines, shared until the list changes: what changes the
    // list meanwhile changes nothing of the run.
    TicControle tic;
    PortObserve port(tic);
    FilDeroulement fil(tic);
    fichier::Lignes liste = lignes({1, 1, 1});
    const fichier::Lignes avant = liste;
    tic.apresAttente = [&] {
        liste[1] = ligne::composer("111111111111", 1);
        liste.append(ligne::composer("111111111111", 1));
    };
    FilDeroulement::Plan p = plan(liste, port);
    QVERIFY(p.lignes.constData() == liste.constData());
    QVERIFY(executerJusquAuBout(fil, std::move(p)));
    QList<quint8> attendus;
    for (const QByteArray& l : avant)
        attendus << registres::octetDonnees(ligne::motif(l))
                 << registres::octetControle(ligne::motif(l));
    QCOMPARE(port.octets, attendus);
}

QTEST_GUILESS_MAIN(TestFilDeroulement)
#include "test_fil_deroulement.moc"
