// SPDX-License-Identifier: GPL-3.0-or-later
// The run's thread asks for real-time priority, against a RealtimeKit1 service of the tests' own
// on a private bus (realtimekit_factice.py) that the program finds as the system bus: what it
// calls, with which thread and limits, where a refusal leads, and that a thread with no sleep
// ahead does not keep the priority.
#include "principal_test.h"
#include "realtimekit_factice.h"
#include "temps_reel.h"
#include "tic_controle.h"

#include <QtTest>

#include <functional>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using Voie = PrioriteTempsReel::Voie;

// The calling thread's policy without SCHED_RESET_ON_FORK, and its priority.
struct Politique {
    int politique = -1;
    int priorite = -1;
    bool remiseAuFork = false;
};

Politique politiqueDuFil() {
    Politique p;
    const int lue = ::sched_getscheduler(0);
    p.politique = lue & ~SCHED_RESET_ON_FORK;
    p.remiseAuFork = (lue & SCHED_RESET_ON_FORK) != 0;
    sched_param parametres{};
    ::sched_getparam(0, &parametres);
    p.priorite = parametres.sched_priority;
    return p;
}

// Runs `corps` on a thread of its own, as the run does, and waits for it.
void dansUnFil(const std::function<void()>& corps) {
    std::thread fil(corps);
    fil.join();
}

bool estRoot() {
    return ::geteuid() == 0;
}

void fixerLimite(int ressource, rlim_t souple, rlim_t dur) {
    const rlimit limite{souple, dur};
    ::setrlimit(ressource, &limite);
}

rlimit limite(int ressource) {
    rlimit l{};
    ::getrlimit(ressource, &l);
    return l;
}

} // namespace

class TestTempsReel : public QObject {
    Q_OBJECT
public:
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void init();
    void accordParRealtimeKit_data();
    void accordParRealtimeKit();
    void refus_data();
    void refus();
    void jamaisLeFilPrincipal();
    void sansSommeilAuRythmeNormal_data();
    void sansSommeilAuRythmeNormal();
    void redemandesEspacees();
    void alternanceSansRedemande();
    void repriseApresRetrait();

private:
    rlimit rtprioDepart_{};
    bool rtprioLu_ = false;
};

void TestTempsReel::init() {
    if (!rtprioLu_) {
        rtprioDepart_ = limite(RLIMIT_RTPRIO);
        rtprioLu_ = true;
    }
    // Each case starts from limits that the program must lower itself, where the process may raise
    // them back (CAP_SYS_RESOURCE) after a case has lowered them.
    fixerLimite(RLIMIT_RTTIME, RLIM_INFINITY, RLIM_INFINITY);
    fixerLimite(RLIMIT_RTPRIO, rtprioDepart_.rlim_cur, rtprioDepart_.rlim_max);
}

void TestTempsReel::accordParRealtimeKit_data() {
    QTest::addColumn<int>("maxPriorite");
    QTest::addColumn<qint64>("maxRTTime");
    QTest::addColumn<int>("prioriteAttendue");
    // Each row's maximum below the one before: RLIMIT_RTTIME only goes down, without
    // CAP_SYS_RESOURCE, and the row checks that the program lowered it.
    QTest::newRow("priorité maximale basse") << 3 << qint64(500'000) << 3;
    QTest::newRow("rtkit par défaut") << 20 << qint64(200'000) << 10;
    QTest::newRow("RTTIME court") << 20 << qint64(20'000) << 10;
}

void TestTempsReel::accordParRealtimeKit() {
    QFETCH(int, maxPriorite);
    QFETCH(qint64, maxRTTime);
    QFETCH(int, prioriteAttendue);
    if (limite(RLIMIT_RTTIME).rlim_max <= rlim_t(maxRTTime))
        QSKIP("RLIMIT_RTTIME is already below the service's maximum (raising it needs "
              "CAP_SYS_RESOURCE)");
    ServiceFactice service({QStringLiteral("--max-priorite"), QString::number(maxPriorite),
                            QStringLiteral("--rttime-max"), QString::number(maxRTTime)});
    QVERIFY(!service.adresse.isEmpty());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", service.adresse);
    const Politique principalAvant = politiqueDuFil();

    pid_t tache = 0;
    PrioriteTempsReel::Octroi octroi;
    Politique apres;
    dansUnFil([&] {
        tache = ::gettid();
        TicControle tic;
        PrioriteTempsReel priorite(tic);
        octroi = priorite.demander();
        apres = politiqueDuFil();
    });

    QCOMPARE(octroi.voie, Voie::RealtimeKit);
    QCOMPARE(octroi.priorite, prioriteAttendue);
    QVERIFY2(octroi.refusRealtimeKit.francais.isEmpty(),
             qPrintable(octroi.refusRealtimeKit.francais));
    const QList<QJsonObject> appels = service.appels();
    QCOMPARE(appels.size(), 1);
    const QJsonObject appel = appels.constFirst();
    QCOMPARE(appel.value(QStringLiteral("methode")).toString(),
             QStringLiteral("MakeThreadRealtime"));
    // The kernel's id of the thread that asked, within the caller's own tasks.
    QCOMPARE(appel.value(QStringLiteral("pid")).toInteger(), qint64(::getpid()));
    QCOMPARE(appel.value(QStringLiteral("tache")).toInteger(), qint64(tache));
    QVERIFY(tache != ::getpid());
    QVERIFY(appel.value(QStringLiteral("tache_du_processus")).toBool());
    QCOMPARE(appel.value(QStringLiteral("priorite")).toInt(), prioriteAttendue);
    // Lowered before the call, both limits, from the unlimited values the case started with.
    QVERIFY(appel.value(QStringLiteral("rttime_souple")).toDouble() <= double(maxRTTime));
    QVERIFY(appel.value(QStringLiteral("rttime_dur")).toDouble() <= double(maxRTTime));
    QVERIFY(appel.value(QStringLiteral("accorde")).toBool());
    QVERIFY(limite(RLIMIT_RTTIME).rlim_max <= rlim_t(maxRTTime));
    // An overrun meets the soft limit's SIGXCPU, which waits for a pattern's two writes, before
    // the hard limit's SIGKILL, which does not.
    QVERIFY(appel.value(QStringLiteral("rttime_souple")).toDouble() <
            appel.value(QStringLiteral("rttime_dur")).toDouble());
    QVERIFY(limite(RLIMIT_RTTIME).rlim_cur < limite(RLIMIT_RTTIME).rlim_max);

    if (!appel.value(QStringLiteral("applique")).toBool())
        QSKIP("The stand-in service may not set another process's policy (not root)");
    QCOMPARE(apres.politique, SCHED_FIFO);
    QCOMPARE(apres.priorite, prioriteAttendue);
    QVERIFY(apres.remiseAuFork);
    // The main thread, which draws the window, is left as it was.
    const Politique principal = politiqueDuFil();
    QCOMPARE(principal.politique, principalAvant.politique);
    QCOMPARE(principal.priorite, principalAvant.priorite);
}

void TestTempsReel::refus_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("busAbsent");
    QTest::addColumn<bool>("capNice");
    QTest::addColumn<int>("rtprioDur");
    QTest::addColumn<int>("voie");
    QTest::addColumn<int>("prioriteAttendue");
    QTest::addColumn<QString>("raison");
    QTest::addColumn<QString>("raisonAnglaise");
    const QStringList refuse{QStringLiteral("--refuser")};
    const QStringList absent{QStringLiteral("--absent")};
    const QString refusee = QStringLiteral("RealtimeKit a refusé (org.freedesktop.DBus.Error."
                                           "AccessDenied: Operation not permitted)");
    const QString refused = QStringLiteral("RealtimeKit refused (org.freedesktop.DBus.Error."
                                           "AccessDenied: Operation not permitted)");
    const int directe = int(Voie::Directe);
    const int aucune = int(Voie::Aucune);
    const int voulue = PrioriteTempsReel::PrioriteVoulue;
    // A thread with CAP_SYS_NICE (root) sets any priority itself.
    QTest::newRow("refus, CAP_SYS_NICE")
        << refuse << false << true << 0 << directe << voulue << refusee << refused;
    // An rtprio line of limits.d, or systemd's LimitRTPRIO=, gives the hard limit.
    QTest::newRow("refus, RLIMIT_RTPRIO 5")
        << refuse << false << false << 5 << directe << 5 << refusee << refused;
    QTest::newRow("refus, RLIMIT_RTPRIO 50")
        << refuse << false << false << 50 << directe << voulue << refusee << refused;
    QTest::newRow("refus, sans droit")
        << refuse << false << false << 0 << aucune << 0 << refusee << refused;
    QTest::newRow("service absent")
        << absent << false << false << 0 << aucune << 0
        << QStringLiteral("RealtimeKit n'est pas sur le bus système (org.freedesktop.DBus.Error."
                          "ServiceUnknown")
        << QStringLiteral("RealtimeKit is not on the system bus (org.freedesktop.DBus.Error."
                          "ServiceUnknown");
    QTest::newRow("pas de bus") << QStringList() << true << false << 0 << aucune << 0
                                << QStringLiteral("pas de bus système joignable (")
                                << QStringLiteral("no system bus to be reached (");
}

void TestTempsReel::refus() {
    QFETCH(QStringList, options);
    QFETCH(bool, busAbsent);
    QFETCH(bool, capNice);
    QFETCH(int, rtprioDur);
    QFETCH(int, voie);
    QFETCH(int, prioriteAttendue);
    QFETCH(QString, raison);
    QFETCH(QString, raisonAnglaise);
    if (capNice && !estRoot())
        QSKIP("Needs CAP_SYS_NICE (root)");
    fixerLimite(RLIMIT_RTPRIO, 0, rlim_t(rtprioDur));
    if (limite(RLIMIT_RTPRIO).rlim_max != rlim_t(rtprioDur))
        QSKIP("The hard RLIMIT_RTPRIO is below what the case needs (raising it needs "
              "CAP_SYS_RESOURCE)");
    ServiceFactice service(options);
    QVERIFY(!service.adresse.isEmpty());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS",
            busAbsent ? QByteArray("unix:path=/nonexistent/bus") : service.adresse);

    bool capRetiree = true;
    PrioriteTempsReel::Octroi octroi;
    Politique apres;
    int relache = -1;
    dansUnFil([&] {
        if (!capNice)
            capRetiree = sansCapNice();
        TicControle tic;
        PrioriteTempsReel priorite(tic);
        octroi = priorite.demander();
        apres = politiqueDuFil();
        relache = ::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    });
    QVERIFY(capRetiree);

    QCOMPARE(int(octroi.voie), voie);
    QCOMPARE(octroi.priorite, prioriteAttendue);
    QVERIFY2(octroi.refusRealtimeKit.francais.contains(raison),
             qPrintable(octroi.refusRealtimeKit.francais));
    QVERIFY2(octroi.refusRealtimeKit.anglais.contains(raisonAnglaise),
             qPrintable(octroi.refusRealtimeKit.anglais));
    QCOMPARE(service.appels().size(), options.contains(QStringLiteral("--refuser")) ? 1 : 0);
    if (voie == int(Voie::Directe)) {
        QCOMPARE(apres.politique, SCHED_FIFO);
        QCOMPARE(apres.priorite, prioriteAttendue);
        QVERIFY(apres.remiseAuFork);
        QVERIFY(octroi.refusDirect.francais.isEmpty());
        // Made real-time directly, it still runs under a bounded RLIMIT_RTTIME.
        QVERIFY(limite(RLIMIT_RTTIME).rlim_max <= PrioriteTempsReel::RTTimeGardeUs);
        QVERIFY(limite(RLIMIT_RTTIME).rlim_cur < limite(RLIMIT_RTTIME).rlim_max);
    } else {
        QCOMPARE(apres.politique, SCHED_OTHER);
        QVERIFY2(octroi.refusDirect.francais.contains(QStringLiteral("RLIMIT_RTPRIO vaut 0")),
                 qPrintable(octroi.refusDirect.francais));
        QVERIFY2(octroi.refusDirect.anglais.contains(QStringLiteral("RLIMIT_RTPRIO is 0")),
                 qPrintable(octroi.refusDirect.anglais));
        // Both refusals, in the line that the run without a window writes on a terminal.
        const Bilingue ligne = PrioriteTempsReel::texteSansTempsReel(octroi);
        QVERIFY(ligne.francais.contains(octroi.refusRealtimeKit.francais));
        QVERIFY(ligne.francais.contains(octroi.refusDirect.francais));
        QVERIFY(ligne.anglais.contains(octroi.refusRealtimeKit.anglais));
        QVERIFY(ligne.anglais.contains(octroi.refusDirect.anglais));
        QVERIFY(ligne.anglais.startsWith(QStringLiteral("brivaune: running without real-time")));
        // At the normal priority, its timers are not put off to be grouped with others.
        QCOMPARE(relache, 1);
    }
}

void TestTempsReel::jamaisLeFilPrincipal() {
    ServiceFactice service({});
    QVERIFY(!service.adresse.isEmpty());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", service.adresse);
    const Politique avant = politiqueDuFil();
    const int relacheAvant = ::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    TicControle tic;
    PrioriteTempsReel priorite(tic);
    const PrioriteTempsReel::Octroi octroi = priorite.demander();
    priorite.avantSommeil();
    QCOMPARE(octroi.voie, Voie::Aucune);
    QVERIFY(!octroi.refusRealtimeKit.francais.isEmpty());
    QVERIFY(service.appels().isEmpty());
    QCOMPARE(politiqueDuFil().politique, avant.politique);
    QCOMPARE(::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), relacheAvant);
}

void TestTempsReel::sansSommeilAuRythmeNormal_data() {
    QTest::addColumn<bool>("capNice");
    QTest::addColumn<int>("demandesAttendues");
    // Root may take the priority back itself; otherwise rtkit is asked again.
    QTest::newRow("repris directement") << true << 1;
    QTest::newRow("repris de RealtimeKit") << false << 2;
}

// A loop of zero holds: after its first few steps the thread is at the normal priority, for as
// long as the loop goes on, and takes real-time back at its next sleep.
void TestTempsReel::sansSommeilAuRythmeNormal() {
    QFETCH(bool, capNice);
    QFETCH(int, demandesAttendues);
    if (capNice && !estRoot())
        QSKIP("Needs CAP_SYS_NICE (root)");
    fixerLimite(RLIMIT_RTPRIO, 0, 0);
    ServiceFactice service({});
    QVERIFY(!service.adresse.isEmpty());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", service.adresse);

    bool capRetiree = true;
    PrioriteTempsReel::Voie voie = Voie::Aucune;
    QList<int> politiques;
    int demandesPendantBoucle = -1;
    Politique apresSommeil;
    int demandes = 0;
    int relacheApresChute = -1;
    dansUnFil([&] {
        if (!capNice)
            capRetiree = sansCapNice();
        TicControle tic;
        PrioriteTempsReel priorite(tic);
        voie = priorite.demander().voie;
        // The tick does not move: the steps alone bound the run without a sleep.
        for (int k = 0; k < 2000; ++k) {
            priorite.sansSommeil();
            politiques.append(politiqueDuFil().politique);
        }
        relacheApresChute = ::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
        demandesPendantBoucle = priorite.demandesRealtimeKit();
        tic.t += PrioriteTempsReel::IntervalleRedemandeMs;
        priorite.avantSommeil();
        apresSommeil = politiqueDuFil();
        demandes = priorite.demandesRealtimeKit();
    });
    QVERIFY(capRetiree);
    if (service.appels().isEmpty() || !service.appels().constFirst()["applique"].toBool())
        QSKIP("The stand-in service may not set another process's policy (not root)");
    QCOMPARE(voie, Voie::RealtimeKit);

    const qsizetype enTempsReel = politiques.indexOf(SCHED_OTHER);
    QCOMPARE(enTempsReel, qsizetype(PrioriteTempsReel::EtapesSansSommeilMax));
    QCOMPARE(politiques.count(SCHED_OTHER), politiques.size() - enTempsReel);
    QCOMPARE(demandesPendantBoucle, 1);
    // The kernel gives a thread that leaves real-time the default slack: set again.
    QCOMPARE(relacheApresChute, 1);
    QCOMPARE(apresSommeil.politique, SCHED_FIFO);
    QCOMPARE(apresSommeil.priorite, PrioriteTempsReel::PrioriteVoulue);
    QCOMPARE(demandes, demandesAttendues);
    QCOMPARE(service.appels().size(), demandesAttendues);
}

// A loop of zero holds broken by a sleep now and then, where only rtkit grants the priority:
// rtkit is asked again at most once in IntervalleRedemandeMs, and less often after a refusal;
// between two requests the thread sleeps and runs at the normal priority.
void TestTempsReel::redemandesEspacees() {
    fixerLimite(RLIMIT_RTPRIO, 0, 0);
    // Grants the first request and the second, then refuses.
    ServiceFactice service({QStringLiteral("--accorder"), QStringLiteral("2")});
    QVERIFY(!service.adresse.isEmpty());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", service.adresse);

    bool capRetiree = false;
    QList<quint32> instants;
    QList<int> sommeilsEnTempsReel;
    dansUnFil([&] {
        capRetiree = sansCapNice();
        TicControle tic;
        PrioriteTempsReel priorite(tic);
        priorite.demander();
        int demandes = priorite.demandesRealtimeKit();
        // Ten minutes of 100 zero-hold steps, then a sleep of 100 ms.
        for (int cycle = 0; cycle < 6000; ++cycle) {
            for (int k = 0; k < 100; ++k)
                priorite.sansSommeil();
            priorite.avantSommeil();
            sommeilsEnTempsReel.append(politiqueDuFil().politique == SCHED_FIFO ? 1 : 0);
            if (priorite.demandesRealtimeKit() != demandes) {
                demandes = priorite.demandesRealtimeKit();
                instants.append(tic.t);
            }
            tic.t += 100;
        }
    });
    QVERIFY(capRetiree);
    const QList<QJsonObject> appels = service.appels();
    if (appels.isEmpty() || !appels.constFirst()["applique"].toBool())
        QSKIP("The stand-in service may not set another process's policy (not root)");
    QCOMPARE(appels.size(), instants.size() + 1);
    // 5 s after the first request, granted; then 5 s later, refused, and the wait doubles after
    // each refusal up to 300 s.
    const quint32 debut = 1000;
    const QList<quint32> attendus{debut + 5'000,  debut + 10'000,  debut + 20'000, debut + 40'000,
                                  debut + 80'000, debut + 160'000, debut + 320'000};
    QCOMPARE(instants, attendus);
    // The one request granted again gave one sleep at real-time priority; the thread slept at
    // the normal priority at every other.
    QCOMPARE(sommeilsEnTempsReel.count(1), 1);
}

// Holds of 0 s and 1 s in turn: the thread sleeps every other step, never drops, and asks rtkit
// once.
void TestTempsReel::alternanceSansRedemande() {
    fixerLimite(RLIMIT_RTPRIO, 0, 0);
    ServiceFactice service({});
    QVERIFY(!service.adresse.isEmpty());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", service.adresse);
    bool capRetiree = false;
    QList<int> politiques;
    dansUnFil([&] {
        capRetiree = sansCapNice();
        TicControle tic;
        PrioriteTempsReel priorite(tic);
        priorite.demander();
        for (int k = 0; k < 1000; ++k) {
            priorite.sansSommeil();
            politiques.append(politiqueDuFil().politique);
            priorite.avantSommeil();
            tic.t += 1000;
        }
    });
    QVERIFY(capRetiree);
    const QList<QJsonObject> appels = service.appels();
    if (appels.isEmpty() || !appels.constFirst()["applique"].toBool())
        QSKIP("The stand-in service may not set another process's policy (not root)");
    QCOMPARE(appels.size(), 1);
    QCOMPARE(politiques.count(SCHED_FIFO), politiques.size());
}

// rtkit's watchdog takes real-time back from every thread when the machine starves: the thread
// takes it back at its next sleep, here from RealtimeKit, its only way.
void TestTempsReel::repriseApresRetrait() {
    fixerLimite(RLIMIT_RTPRIO, 0, 0);
    ServiceFactice service({});
    QVERIFY(!service.adresse.isEmpty());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", service.adresse);
    bool capRetiree = false;
    Politique retiree;
    Politique apres;
    dansUnFil([&] {
        capRetiree = sansCapNice();
        TicControle tic;
        PrioriteTempsReel priorite(tic);
        priorite.demander();
        // As rtkit-daemon does it, from outside: SCHED_RESET_ON_FORK stays.
        sched_param normale{};
        ::sched_setscheduler(0, SCHED_OTHER | SCHED_RESET_ON_FORK, &normale);
        retiree = politiqueDuFil();
        tic.t += PrioriteTempsReel::IntervalleRedemandeMs;
        priorite.avantSommeil();
        apres = politiqueDuFil();
    });
    QVERIFY(capRetiree);
    const QList<QJsonObject> appels = service.appels();
    if (appels.isEmpty() || !appels.constFirst()["applique"].toBool())
        QSKIP("The stand-in service may not set another process's policy (not root)");
    QCOMPARE(retiree.politique, SCHED_OTHER);
    QCOMPARE(appels.size(), 2);
    QCOMPARE(apres.politique, SCHED_FIFO);
}

QTEST_GUILESS_MAIN(TestTempsReel)
#include "test_temps_reel.moc"
