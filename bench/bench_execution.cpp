// SPDX-License-Identifier: GPL-3.0-or-later
// The run as a user meets it: the real window on the real clock, each step's write time-stamped
// where the window calls the port writer, measured against the run's schedule (its first write
// plus the holds before each step), with the processor time of the program and of the display
// server. The window runs under its own Xvfb, under weston nested in that Xvfb (Qt's Wayland
// platform), offscreen, and under Xvfb with the accessibility bus on and a screen reader
// listening; the run without a window (--executer) is measured the same way. Each case runs on
// a quiet machine, with one spinning loop a core, and with a machine really busy (stress-ng, two
// workers a core), each with the run's thread granted real-time priority and without it; the
// window's thread is also stalled for 1.5 s mid-run. The figures are printed beside their goals.
//
// Real-time priority is granted as the program meets it: as root (CAP_SYS_NICE), or where
// RLIMIT_RTPRIO allows (its soft limit raised to the hard one), or by rtkit on the system bus. It
// is refused by running the case without CAP_SYS_NICE (dropped from the bounding set), with
// RLIMIT_RTPRIO at 0 and no system bus.
//
// It also times the look-up that the ppdev writer makes before each pattern, that its port's
// device is still the one it opened, and measures the watch of the five inputs
// (--entrees --surveiller): its processor share and how often it reads, through the ppdev reader
// over a port tree in a temporary folder, so that no real port is touched.
//
// bench_execution [steps] [filter]     every case (default 30 steps of 1 s; 6 under stress-ng),
//                                      or those whose name holds `filter`
// bench_execution --mesurer N [PID] [--bloquer] [--acceleration K]
//                                      the window on the current platform (used by the above);
//                                      PID is the display server's; --bloquer stalls the window's
//                                      thread for 1.5 s at the middle step; --acceleration runs
//                                      the program's clock K times fast
// bench_execution --console N          the run without a window (used by the above)
// bench_execution --verification       the look-up before each pattern only
// bench_execution --entrees [S]        the watch of the inputs only, for S seconds (default 5)
#include "affichage.h"
#include "dialogues.h"
#include "ecrivain_port.h"
#include "ecrivain_ppdev.h"
#include "erreur.h"
#include "execution.h"
#include "lecteur_etat.h"
#include "ligne_etape.h"
#include "modele_sequence.h"
#include "sans_fenetre.h"
#include "tfmprincipale.h"
#include "tic.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <optional>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using Horloge = std::chrono::steady_clock;
constexpr double HoldMs = 1000;

// Keeps the steady-clock time of every write to the data register: one per step; and how many
// went out from a thread at real-time priority. Read once the run has ended.
class EcrivainHorodate final : public EcrivainPort {
public:
    explicit EcrivainHorodate(quint16 donnees)
        : donnees_(donnees) {}
    void preparer(quint16) override {}
    void ecrire(quint16 adresse, quint8) override {
        if (adresse != donnees_)
            return;
        debuts.push_back(Horloge::now());
        if ((sched_getscheduler(0) & ~SCHED_RESET_ON_FORK) == SCHED_FIFO)
            ++enTempsReel;
    }
    std::vector<Horloge::time_point> debuts;
    int enTempsReel = 0;

private:
    quint16 donnees_;
};

// The program's clock, counting the passes of the wait: each one is a wake-up of the thread, by the
// deadline, a display refresh or any event that reached it. `acceleration` makes it run that many
// times faster than the real clock, so that the window meets steps shorter than a hold of a line
// can be: a hold of 1 s lasts 100 ms at 10, and so does everything the window times with the
// clock (its refreshes, the gauge's and the announcements' limits of one a second).
class HorlogeComptee final : public SourceTic {
public:
    explicit HorlogeComptee(quint32 acceleration = 1)
        : acceleration_(std::max<quint32>(acceleration, 1))
        , origine_(horloge_.maintenant()) {}
    quint32 maintenant() override {
        return origine_ + (horloge_.maintenant() - origine_) * acceleration_;
    }
    void caler() override { horloge_.caler(); }
    void patienter(quint32 ms, bool echeance) override {
        ++passes;
        horloge_.patienter(reel(ms), echeance);
    }
    void dormir(quint32 ms, bool echeance, const std::function<bool()>& arrete) override {
        ++passes;
        horloge_.dormir(reel(ms), echeance, arrete);
    }
    void reveiller() override { horloge_.reveiller(); }
    std::optional<quint32> enTempsReel(quint32 ms) const override { return reel(ms); }
    // Counted on the run's thread, read once it has ended.
    std::atomic<long> passes = 0;

private:
    quint32 reel(quint32 ms) const { return (ms + acceleration_ - 1) / acceleration_; }

    HorlogeSysteme horloge_;
    const quint32 acceleration_;
    const quint32 origine_;
};

// "Non" to the printer question (LPT2); any error is printed.
class DialoguesMuets final : public Dialogues {
public:
    Bouton message(const QString&, GenreMessage, Boutons, const QString&) override {
        return Bouton::Non;
    }
    void erreur(const QString& message, const QString&) override {
        std::fprintf(stderr, "erreur : %s\n", qPrintable(message));
        ++erreurs;
    }
    std::optional<QString> fichierAOuvrir() override { return std::nullopt; }
    std::optional<QString> fichierAEnregistrer(const QString&) override { return std::nullopt; }
    int erreurs = 0;
};

double cpuSecondes() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    const auto s = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return s(r.ru_utime) + s(r.ru_stime);
}

// User and system time of another process, from /proc; 0 when it cannot be read.
double cpuSecondesDe(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray texte = stat.readAll();
    // The fields after the command name, which may hold spaces: state is the first, utime the
    // twelfth and stime the thirteenth.
    const QList<QByteArray> champs = texte.mid(texte.lastIndexOf(')') + 2).split(' ');
    if (champs.size() < 13)
        return 0;
    return (champs[11].toDouble() + champs[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// Nearest-rank percentile of the absolute values.
double centile(std::vector<double> v, double p) {
    for (double& x : v)
        x = std::fabs(x);
    std::sort(v.begin(), v.end());
    if (v.empty())
        return NAN;
    const size_t rang = size_t(std::ceil(p / 100.0 * double(v.size())));
    return v[std::clamp<size_t>(rang, 1, v.size()) - 1];
}

double ms(Horloge::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// How the run's thread could be at real-time priority here.
QString voieTempsReel() {
    rlimit rtprio{};
    getrlimit(RLIMIT_RTPRIO, &rtprio);
    if (rtprio.rlim_cur > 0)
        return QStringLiteral("RLIMIT_RTPRIO=%1").arg(qulonglong(rtprio.rlim_cur));
    if (prctl(PR_CAPBSET_READ, CAP_SYS_NICE, 0, 0, 0) == 1 && geteuid() == 0)
        return QStringLiteral("root");
    return QStringLiteral("rtkit?");
}

// Prints one line of figures for the driver, then the per-step errors; false when a step is
// missing.
bool rapporter(const std::vector<Horloge::time_point>& debuts, int etapes, double cpu,
               double cpuServeur, bool serveur, Horloge::duration duree, long passes,
               int enTempsReel, double maintienMs = HoldMs) {
    if (debuts.size() != size_t(etapes)) {
        std::fprintf(stderr, "%zu steps started instead of %d\n", debuts.size(), etapes);
        return false;
    }
    std::vector<double> erreurs, ecarts;
    for (size_t k = 1; k < debuts.size(); ++k) {
        erreurs.push_back(ms(debuts[k] - debuts[0]) - maintienMs * double(k));
        ecarts.push_back(ms(debuts[k] - debuts[k - 1]) - maintienMs);
    }
    // The run ends with the last hold; its lateness is that of the last write.
    const double secondes = std::chrono::duration<double>(duree).count();
    std::printf("FIGURES %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %d %s\n", centile(erreurs, 99),
                erreurs.back(), centile(ecarts, 99), centile(erreurs, 100), 100 * cpu / secondes,
                serveur ? 100 * cpuServeur / secondes : NAN, double(passes) / secondes,
                ms(debuts[1] - debuts[0]), enTempsReel,
                enTempsReel > 0 ? qPrintable(voieTempsReel()) : "-");
    std::printf("per step (ms from schedule):");
    for (size_t k = 0; k < erreurs.size(); ++k)
        std::printf("%s%+.3f", k % 10 ? " " : "\n  ", erreurs[k]);
    std::printf("\n");
    return true;
}

// The window's run in this process; `bloquer`: the window's thread stalls for 1.5 s once the
// middle step is shown, as a slow paint or a bus that answers late would stall it.
int mesurer(int etapes, qint64 serveurX, bool bloquer, quint32 acceleration) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    constexpr quint16 Lpt2 = 0x378;
    EcrivainHorodate port(Lpt2);
    DialoguesMuets dialogues;
    HorlogeComptee horloge(acceleration);
    TfmPrincipale fenetre(Services{port, dialogues, horloge});
    fenetre.show();
    QElapsedTimer attente;
    attente.start();
    while (!(fenetre.windowHandle() && fenetre.windowHandle()->isExposed()) &&
           attente.elapsed() < 10'000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Let the first paints and the window manager's traffic settle.
    while (attente.elapsed() < 1000) {
        QThread::msleep(20);
        QApplication::processEvents();
    }

    ModeleSequence& modele = fenetre.modele();
    modele.vider();
    for (int k = 0; k < etapes; ++k)
        modele.ajouter(ligne::composer(k % 2 ? "110000000011" : "001100001100", 1));
    fenetre.findChild<QListView*>(QStringLiteral("ListeSeq"))->selectionModel()->clear();
    QApplication::processEvents();
    port.debuts.clear();

    if (bloquer)
        QObject::connect(&fenetre.execution(), &Execution::etapeEnvoyee, &fenetre,
                         [etapes](int index) {
                             if (index == etapes / 2)
                                 QThread::msleep(1500);
                         });

    const double cpu0 = cpuSecondes();
    const double x0 = cpuSecondesDe(serveurX);
    const auto t0 = Horloge::now();
    fenetre.findChild<QAbstractButton*>(QStringLiteral("btnExecuter"))->click();
    // The run goes on on its own thread; the window handles its events meanwhile.
    while (fenetre.execution().enCours())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const auto t1 = Horloge::now();
    const double cpu = cpuSecondes() - cpu0;
    const double x = cpuSecondesDe(serveurX) - x0;

    return rapporter(port.debuts, etapes, cpu, x, serveurX > 0, t1 - t0, horloge.passes,
                     port.enTempsReel, HoldMs / std::max<quint32>(acceleration, 1)) &&
                   dialogues.erreurs == 0
               ? 0
               : 1;
}

// The run without a window, as `brivaune --executer FILE` runs it, its progress line drawn as on
// a terminal.
int mesurerConsole(int etapes) {
    constexpr quint16 Lpt2 = 0x378;
    EcrivainHorodate port(Lpt2);
    HorlogeComptee horloge;
    QTemporaryDir dossier;
    const QString chemin = QDir(dossier.path()).filePath(QStringLiteral("banc.dat"));
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        return 1;
    for (int k = 0; k < etapes; ++k)
        fichier.write(ligne::composer(k % 2 ? "110000000011" : "001100001100", 1) + "\r\n");
    fichier.close();

    QCommandLineParser analyseur;
    const sansfenetre::Options options;
    analyseur.addOptions(options.toutes());
    analyseur.parse({QStringLiteral("brivaune"), QStringLiteral("--executer"), chemin});
    std::FILE* terminal = std::tmpfile();
    if (!terminal)
        return 1;
    sansfenetre::Console console{port, horloge};
    console.erreurs = terminal;
    console.terminal = true;

    const double cpu0 = cpuSecondes();
    const auto t0 = Horloge::now();
    const int statut = sansfenetre::commander(analyseur, options, console);
    const auto t1 = Horloge::now();
    const double cpu = cpuSecondes() - cpu0;
    std::fclose(terminal);
    if (statut != 0) {
        std::fprintf(stderr, "status %d\n", statut);
        return 1;
    }
    return rapporter(port.debuts, etapes, cpu, 0, false, t1 - t0, horloge.passes, port.enTempsReel)
               ? 0
               : 1;
}

struct Resultat {
    bool ok = false;
    double p99 = NAN, dernier = NAN, ecart99 = NAN, max = NAN, cpu = NAN, cpuServeur = NAN,
           passes = NAN, premier = NAN;
    int enTempsReel = 0;
    QString voie;
    QString detail;
};

// In the child, before it starts: no way to real-time priority. Only system calls here.
void refuserTempsReel() {
    const rlimit zero{0, 0};
    setrlimit(RLIMIT_RTPRIO, &zero);
    // Out of the bounding set, CAP_SYS_NICE is gone from the program that the child runs.
    prctl(PR_CAPBSET_DROP, CAP_SYS_NICE, 0, 0, 0);
}

// In the child: the soft RLIMIT_RTPRIO up to its hard limit, for a user that may have it.
void permettreTempsReel() {
    rlimit rtprio{};
    if (getrlimit(RLIMIT_RTPRIO, &rtprio) == 0 && rtprio.rlim_cur < rtprio.rlim_max) {
        rtprio.rlim_cur = rtprio.rlim_max;
        setrlimit(RLIMIT_RTPRIO, &rtprio);
    }
}

// One child: `arguments` after the program, with these variables added to its environment;
// `tempsReel`: whether it may take real-time priority.
Resultat lancer(const QStringList& arguments, const QList<QPair<QString, QString>>& variables,
                int etapes, bool tempsReel = true) {
    QProcess mesure;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [nom, valeur] : variables)
        env.insert(nom, valeur);
    if (!tempsReel)
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                   QStringLiteral("unix:path=/nonexistent/brivaune-banc"));
    mesure.setChildProcessModifier(tempsReel ? permettreTempsReel : refuserTempsReel);
    mesure.setProcessEnvironment(env);
    mesure.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mesure.start(QCoreApplication::applicationFilePath(), arguments);
    Resultat r;
    if (!mesure.waitForFinished(etapes * 2000 + 60'000))
        return r;
    r.detail = QString::fromLocal8Bit(mesure.readAllStandardOutput());
    const qsizetype debut = r.detail.indexOf(QStringLiteral("FIGURES "));
    if (mesure.exitCode() != 0 || debut < 0)
        return r;
    const QStringList champs =
        r.detail.mid(debut + 8, r.detail.indexOf(u'\n', debut) - debut - 8).split(u' ');
    if (champs.size() != 10)
        return r;
    r.p99 = champs[0].toDouble();
    r.dernier = champs[1].toDouble();
    r.ecart99 = champs[2].toDouble();
    r.max = champs[3].toDouble();
    r.cpu = champs[4].toDouble();
    r.cpuServeur = champs[5].toDouble();
    r.passes = champs[6].toDouble();
    r.premier = champs[7].toDouble();
    r.enTempsReel = champs[8].toInt();
    r.voie = champs[9];
    r.ok = true;
    return r;
}

// A private X server; its display number comes back on its standard output. -noreset, as the
// tests' servers have it: a server that resets when its last client leaves drops a client that
// connects meanwhile, and each case's window, weston and listener come and go in turn.
struct ServeurX {
    QProcess processus;
    QString affichage;

    bool demarrer() {
        processus.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                         QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1024x768x24")});
        if (!processus.waitForStarted(5000))
            return false;
        QByteArray numero;
        while (!numero.contains('\n') && processus.waitForReadyRead(10'000))
            numero += processus.readAllStandardOutput();
        if (!numero.contains('\n'))
            return false;
        affichage = QStringLiteral(":") + QString::fromLatin1(numero.trimmed());
        return true;
    }
    ~ServeurX() {
        if (processus.state() != QProcess::NotRunning) {
            processus.terminate();
            processus.waitForFinished(5000);
        }
    }
};

// weston nested in the private X server, as a Wayland desktop: its headless back end has no seat,
// which Qt's Wayland platform does not survive in a text field.
struct ServeurWayland {
    QTemporaryDir executionXdg;
    QProcess processus;
    const QString socket = QStringLiteral("brivaune-banc");

    bool demarrer(const QString& affichageX) {
        if (!executionXdg.isValid())
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), affichageX);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), executionXdg.path());
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        processus.setProcessEnvironment(env);
        processus.setProcessChannelMode(QProcess::MergedChannels);
        processus.setStandardOutputFile(QProcess::nullDevice());
        processus.start(QStringLiteral("weston"),
                        {QStringLiteral("--backend=x11-backend.so"),
                         QStringLiteral("--socket=") + socket, QStringLiteral("--width=1024"),
                         QStringLiteral("--height=768"), QStringLiteral("--idle-time=0")});
        if (!processus.waitForStarted(5000))
            return false;
        // Ready once its socket is there, and a moment more for its shell.
        QElapsedTimer attente;
        attente.start();
        while (!QFile::exists(QDir(executionXdg.path()).filePath(socket))) {
            if (attente.elapsed() > 10'000 || processus.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(50);
        }
        QThread::msleep(1000);
        return processus.state() == QProcess::Running;
    }
    QList<QPair<QString, QString>> variables() const {
        return {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland")},
                {QStringLiteral("WAYLAND_DISPLAY"), socket},
                {QStringLiteral("XDG_RUNTIME_DIR"), executionXdg.path()}};
    }
    ~ServeurWayland() {
        if (processus.state() != QProcess::NotRunning) {
            processus.terminate();
            processus.waitForFinished(5000);
        }
    }
};

// One busy process per core, for as long as it lives.
struct Charge {
    std::vector<pid_t> enfants;
    explicit Charge(int coeurs) {
        for (int k = 0; k < coeurs; ++k) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long n = 0;
                for (;;)
                    n = n + 1;
            }
            if (pid > 0)
                enfants.push_back(pid);
        }
    }
    ~Charge() {
        for (pid_t pid : enfants)
            kill(pid, SIGKILL);
        for (pid_t pid : enfants)
            waitpid(pid, nullptr, 0);
    }
};

QString chiffre(double v, const char* unite) {
    return std::isnan(v) ? QStringLiteral("-") : QString::asprintf("%.3f %s", v, unite);
}

// The ppdev requests made free, so that only the writer's own work is timed.
class CommandesNulles final : public CommandesPpdev {
public:
    int reclamer(int) override { return 0; }
    int relacher(int) override { return 0; }
    int ecrireDonnees(int, quint8) override { return 0; }
    int ecrireControle(int, quint8) override { return 0; }
};

// Median time of `tour`, in microseconds, over many rounds.
template <typename Tour> double microsecondes(Tour&& tour) {
    constexpr int Rounds = 200'000;
    std::vector<double> durees;
    durees.reserve(Rounds / 100);
    for (int k = 0; k < Rounds / 100; ++k) {
        const auto t0 = Horloge::now();
        for (int i = 0; i < 100; ++i)
            tour();
        durees.push_back(std::chrono::duration<double, std::micro>(Horloge::now() - t0).count() /
                         100);
    }
    std::sort(durees.begin(), durees.end());
    return durees[durees.size() / 2];
}

// The look-up before each pattern: once on the system's device folder (a port's device when the
// machine has one, else another device there), and the two preparations of a pattern through the
// whole writer, on a port tree in a temporary folder.
void mesurerVerification() {
    QByteArray entree = "/dev/parport0";
    if (::access(entree.constData(), F_OK) != 0)
        entree = "/dev/null";
    struct stat etat {};
    const double noyau = ::stat(entree.constData(), &etat) == 0
                             ? microsecondes([&] { (void)::stat(entree.constData(), &etat); })
                             : NAN;

    QTemporaryDir arbre;
    QDir(arbre.path()).mkpath(QStringLiteral("parport/parport0"));
    QFile base(arbre.filePath(QStringLiteral("parport/parport0/base-addr")));
    QFile peripherique(arbre.filePath(QStringLiteral("parport0")));
    double paire = NAN;
    if (base.open(QIODevice::WriteOnly) && base.write("888\t1912\n") > 0 &&
        peripherique.open(QIODevice::WriteOnly)) {
        base.close();
        EcrivainPpdev ecrivain(arbre.filePath(QStringLiteral("parport")), arbre.path(),
                               std::make_unique<CommandesNulles>());
        ecrivain.preparer(0x378);
        paire = microsecondes([&] {
            ecrivain.preparer(0x378);
            ecrivain.preparer(0x37A);
        });
    }
    std::printf("%-38s %-10s %s (%s)\n", "port still there, one look-up", "<= 5 us",
                qPrintable(chiffre(noyau, "us")), entree.constData());
    std::printf("%-38s %-10s %s\n\n", "both preparations of a pattern", "<= 10 us",
                qPrintable(chiffre(paire, "us")));
}

// The watch's ppdev requests: the claim free, each status read one system call on the device's
// descriptor, as PPRSTATUS is, its byte from the clock: Busy's pin changes every 250 ms, as a
// slow sensor's would, so that the watch also writes its lines.
class EtatsHorloge final : public CommandesPpdev {
public:
    int reclamer(int) override { return 0; }
    int relacher(int) override { return 0; }
    int ecrireDonnees(int, quint8) override { return 0; }
    int ecrireControle(int, quint8) override { return 0; }
    int lireEtat(int fd, quint8& octet) override {
        char lu = 0;
        if (::pread(fd, &lu, 1, 0) < 0)
            return -1;
        const Horloge::time_point maintenant = Horloge::now();
        instants.push_back(maintenant);
        const auto quart =
            std::chrono::duration_cast<std::chrono::milliseconds>(maintenant.time_since_epoch())
                .count() /
            250;
        octet = quart % 2 ? 0x78 : 0xF8;
        return 0;
    }
    std::vector<Horloge::time_point> instants;
};

// Raw input refused: on a machine where the benchmark runs as root it would read a real port.
class SansAccesDirect final : public LecteurEtat {
public:
    void preparer(quint16) override {
        throw RefusPort(QStringLiteral("Pas d'accès direct dans le banc."));
    }
    quint8 lire(quint16) override { return 0; }
};

// `brivaune --entrees --surveiller` on LPT2 for `secondes`, ended by SIGINT as by Ctrl+C, with
// its processor time and its reads; its lines go to a temporary file. Prints the figures beside
// their goals; false when one is missed or the watch failed.
bool mesurerEntrees(int secondes) {
    std::printf("running: --entrees --surveiller (%d s)...\n", secondes);
    std::fflush(stdout);
    QTemporaryDir arbre;
    QDir(arbre.path()).mkpath(QStringLiteral("parport/parport0"));
    QFile base(arbre.filePath(QStringLiteral("parport/parport0/base-addr")));
    QFile peripherique(arbre.filePath(QStringLiteral("parport0")));
    if (!base.open(QIODevice::WriteOnly) || base.write("888\t1912\n") <= 0 ||
        !peripherique.open(QIODevice::WriteOnly) || peripherique.write("x") != 1) {
        std::printf("  failed: no port tree in %s\n", qPrintable(arbre.path()));
        return false;
    }
    base.close();
    peripherique.close();
    auto commandes = std::make_unique<EtatsHorloge>();
    EtatsHorloge& etats = *commandes;
    LecteurEtatLinux lecteur(
        std::make_unique<SansAccesDirect>(),
        std::make_unique<LecteurPpdev>(std::make_unique<EcrivainPpdev>(
            arbre.filePath(QStringLiteral("parport")), arbre.path(), std::move(commandes))));

    QCommandLineParser analyseur;
    const sansfenetre::Options options;
    analyseur.addOptions(options.toutes());
    analyseur.parse(
        {QStringLiteral("brivaune"), QStringLiteral("--entrees"), QStringLiteral("--surveiller")});
    // Ctrl+C after the given time: SIGINT to the process, from a timer of the system's.
    sigevent evenement{};
    evenement.sigev_notify = SIGEV_SIGNAL;
    evenement.sigev_signo = SIGINT;
    timer_t minuterie{};
    if (timer_create(CLOCK_MONOTONIC, &evenement, &minuterie) != 0) {
        std::printf("  failed: no timer (%s)\n", std::strerror(errno));
        return false;
    }
    const itimerspec echeance{{0, 0}, {secondes, 0}};
    EcrivainHorodate port(0x378);
    HorlogeSysteme horloge;
    std::FILE* lignes = std::tmpfile();
    std::FILE* erreurs = std::tmpfile();
    if (!lignes || !erreurs) {
        std::printf("  failed: no temporary file for the output\n");
        return false;
    }
    sansfenetre::Console console{port, horloge};
    console.racineParports = arbre.filePath(QStringLiteral("parport"));
    console.racineDev = arbre.path();
    console.sortie = lignes;
    console.erreurs = erreurs;
    console.etat = &lecteur;

    const double cpu0 = cpuSecondes();
    const auto t0 = Horloge::now();
    timer_settime(minuterie, 0, &echeance, nullptr);
    const int statut = sansfenetre::commander(analyseur, options, console);
    const auto t1 = Horloge::now();
    const double cpu = cpuSecondes() - cpu0;
    timer_delete(minuterie);

    std::rewind(lignes);
    long ecrites = 0;
    for (int c; (c = std::fgetc(lignes)) != EOF;)
        ecrites += c == '\n';
    std::fclose(lignes);
    std::fclose(erreurs);
    const double duree = std::chrono::duration<double>(t1 - t0).count();
    const double part = 100 * cpu / duree;
    // Reads from the first to the last, and the gaps between them.
    const std::vector<Horloge::time_point>& lues = etats.instants;
    const double parSeconde =
        lues.size() < 2 ? NAN
                        : double(lues.size() - 1) /
                              std::chrono::duration<double>(lues.back() - lues.front()).count();
    std::vector<double> ecarts;
    for (size_t k = 1; k < lues.size(); ++k)
        ecarts.push_back(ms(lues[k] - lues[k - 1]));
    std::sort(ecarts.begin(), ecarts.end());
    const auto rang = [&](double p) {
        return ecarts.empty() ? NAN : ecarts[size_t(p / 100 * double(ecarts.size() - 1))];
    };
    std::printf("%-38s %-10s %s\n", "program CPU during the watch", "<= 2 %",
                qPrintable(chiffre(part, "%")));
    std::printf("%-38s %-10s %s\n", "reads of the status register", "<= 1000/s",
                qPrintable(chiffre(parSeconde, "/s")));
    std::printf("%-38s %-10s %s, median %s, max %s\n", "gap between two reads, min", "",
                qPrintable(chiffre(rang(0), "ms")), qPrintable(chiffre(rang(50), "ms")),
                qPrintable(chiffre(rang(100), "ms")));
    std::printf("%-38s %-10s %ld in %.3f s\n", "lines written (a change every 250 ms)", "", ecrites,
                duree);
    // Ended by the signal, nothing written to the outputs, a line for each change and the first.
    // The reads keep a schedule of one a millisecond; only the wake-ups of the first and the last
    // (tens of microseconds each way) move their rate, by far less than 0.1 %.
    const bool ok = statut == 130 && port.debuts.empty() && ecrites >= 4 * secondes - 1 &&
                    part <= 2.0 && parSeconde <= 1001.0;
    std::printf("%-24s %s%s\n\n", "--entrees --surveiller", ok ? "met" : "MISSED",
                statut == 130 ? "" : qPrintable(QStringLiteral(" (status %1)").arg(statut)));
    return ok;
}

// A private session bus whose accessibility bus is on, with a screen reader's listener on it that
// hears every event and reads what each concerns (ecouteur_atspi.py). The session bus and the
// accessibility services it starts live in their own process group, ended with it.
struct BusAccessibilite {
    QTemporaryDir dossier;
    QProcess bus;
    QProcess ecouteur;
    QString adresse;

    bool demarrer() {
        if (!dossier.isValid())
            return false;
        bus.setChildProcessModifier([] { setsid(); });
        bus.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
             QStringLiteral("--print-address=1"),
             QStringLiteral("--address=unix:path=") + dossier.filePath(QStringLiteral("bus"))});
        if (!bus.waitForStarted(5000))
            return false;
        QByteArray ligne;
        while (!ligne.contains('\n') && bus.waitForReadyRead(10'000))
            ligne += bus.readAllStandardOutput();
        adresse = QString::fromLatin1(ligne.trimmed());
        if (adresse.isEmpty())
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), adresse);
        ecouteur.setProcessEnvironment(env);
        ecouteur.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ecouteur.start(QStringLiteral(ECOUTEUR_ATSPI), QStringList());
        QByteArray pret;
        while (!pret.contains("pret\n") && ecouteur.waitForReadyRead(30'000))
            pret += ecouteur.readAllStandardOutput();
        return pret.contains("pret\n");
    }
    // Ends the listener; the number of events it heard, -1 when it did not say.
    long arreter() {
        ecouteur.terminate();
        if (!ecouteur.waitForFinished(10'000))
            return -1;
        bool ok = false;
        const long entendus = ecouteur.readAllStandardOutput().trimmed().toLong(&ok);
        return ok ? entendus : -1;
    }
    ~BusAccessibilite() {
        if (ecouteur.state() != QProcess::NotRunning) {
            ecouteur.kill();
            ecouteur.waitForFinished(5000);
        }
        if (bus.state() != QProcess::NotRunning) {
            kill(-pid_t(bus.processId()), SIGTERM);
            bus.waitForFinished(5000);
        }
    }
};

// The run under Xvfb while a screen reader listens: every change of a switch, a light or the
// selected line, and the gauge's value once a second, go out on the accessibility bus, and the run
// keeps the goals of a quiet machine. False when a goal is missed; a bus that cannot start is said
// and counts as no case.
bool casAccessibilite(int etapes, const ServeurX& serveur, bool x, quint32 acceleration = 1) {
    // Steps a second, the goals' case; or steps of 100 ms on a clock 10 times fast, where the
    // window also refreshes and tells ten times as often: a figure beside the goal, no goal.
    const bool rapide = acceleration > 1;
    const char* const nom = rapide ? "Xvfb, accessibility bus and a listener, steps of 100 ms"
                                   : "Xvfb, accessibility bus and a listener";
    if (!x) {
        std::printf("\n%s: not run, no X server\n", nom);
        return true;
    }
    BusAccessibilite bus;
    if (!bus.demarrer()) {
        std::printf("\n%s: not run, the bus or its listener could not start (dbus-daemon, "
                    "at-spi2-core, python3-gi, gir1.2-atspi-2.0)\n",
                    nom);
        return true;
    }
    std::printf("\nrunning: %s (%d steps)...\n", nom, etapes);
    std::fflush(stdout);
    // The measured program finds the session bus, and through it the accessibility bus, as the
    // desktop gives it; lancer() passes this process's environment on.
    const QByteArray avant = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const bool avait = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.adresse.toLatin1());
    const double ecouteur0 = cpuSecondesDe(bus.ecouteur.processId());
    QElapsedTimer duree;
    duree.start();
    const Resultat r = lancer({QStringLiteral("--mesurer"), QString::number(etapes),
                               QString::number(serveur.processus.processId()),
                               QStringLiteral("--acceleration"), QString::number(acceleration)},
                              {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                               {QStringLiteral("DISPLAY"), serveur.affichage}},
                              etapes);
    const double ecouteur = 100 * (cpuSecondesDe(bus.ecouteur.processId()) - ecouteur0) /
                            (double(duree.elapsed()) / 1000);
    if (avait)
        qputenv("DBUS_SESSION_BUS_ADDRESS", avant);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    const long entendus = bus.arreter();
    if (!r.ok) {
        std::printf("  failed:\n%s\n", qPrintable(r.detail));
        return false;
    }
    const auto ligne = [](const char* quoi, const char* but, const QString& valeur) {
        std::printf("%-38s %-10s %21s\n", quoi, but, qPrintable(valeur));
    };
    std::printf("%-38s %-10s %21s\n", "", "goal", "accessibility bus");
    ligne("start error against schedule, p99", "<= 0.1 ms", chiffre(r.p99, "ms"));
    ligne("start error against schedule, max", "", chiffre(r.max, "ms"));
    ligne("lateness of the last step", "<= 0.1 ms", chiffre(r.dernier, "ms"));
    ligne("gap between writes minus hold, p99", "<= 0.1 ms", chiffre(r.ecart99, "ms"));
    ligne("program CPU during the run", "<= 1 %", chiffre(r.cpu, "%"));
    ligne("X server CPU during the run", "", chiffre(r.cpuServeur, "%"));
    ligne("wake-ups of the wait", "", chiffre(r.passes, "/s"));
    ligne("listener CPU during the run", "", chiffre(ecouteur, "%"));
    ligne("events the listener heard", "> 0", QString::number(entendus));
    if (rapide) {
        std::printf("%s: the clock runs %u times fast (countdown redrawn every %u ms, the gauge "
                    "and the announcements told up to %u times a second): an upper bound, no "
                    "goal\n",
                    nom, acceleration, 100 / acceleration, acceleration);
        return entendus > 0;
    }
    const bool ok = r.p99 <= 0.1 && std::fabs(r.dernier) <= 0.1 && r.ecart99 <= 0.1 &&
                    r.cpu <= 1.0 && entendus > 0;
    std::printf("%-24s %s\n%s", nom, ok ? "met" : "MISSED",
                qPrintable(r.detail.mid(r.detail.indexOf(u'\n') + 1)));
    return ok;
}

// stress-ng's CPU workers, two a core, for `secondes` at most: a machine really busy, where one
// spinning loop a core lets a waking thread in at once.
struct StressNg {
    QProcess processus;
    bool demarrer(int coeurs, int secondes) {
        processus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processus.setStandardOutputFile(QProcess::nullDevice());
        processus.start(QStringLiteral("stress-ng"),
                        {QStringLiteral("--cpu"), QString::number(2 * coeurs),
                         QStringLiteral("--timeout"), QStringLiteral("%1s").arg(secondes),
                         QStringLiteral("--quiet")});
        if (!processus.waitForStarted(5000))
            return false;
        // Its workers started.
        QThread::msleep(300);
        return processus.state() == QProcess::Running;
    }
    ~StressNg() {
        if (processus.state() != QProcess::NotRunning) {
            processus.terminate();
            if (!processus.waitForFinished(5000)) {
                processus.kill();
                processus.waitForFinished(5000);
            }
        }
    }
};

int piloter(int etapes, const QString& filtre) {
    if (filtre.isEmpty()) {
        mesurerVerification();
    }
    const bool entrees = !filtre.isEmpty() || mesurerEntrees(5);
    const int coeurs = QThread::idealThreadCount();
    ServeurX serveur;
    const bool x = serveur.demarrer();
    if (!x)
        std::printf("Xvfb could not be started: no X or Wayland case\n");
    ServeurWayland wayland;
    const bool w = x && wayland.demarrer(serveur.affichage);
    if (x && !w)
        std::printf("weston could not be started in Xvfb: no Wayland case\n");

    enum class Ou { X, Wayland, Offscreen, Console };
    enum class Occupation { Calme, Boucles, Stress };
    struct Cas {
        QString nom;
        Ou ou;
        Occupation occupation;
        bool tempsReel;
        bool bloquer;
        int etapes;
        Resultat r;
    };
    // Under stress-ng a few seconds only: the machine is shared.
    constexpr int EtapesStress = 6;
    constexpr int EtapesBloquees = 8;
    const std::pair<Ou, const char*> ous[] = {{Ou::X, "Xvfb"},
                                              {Ou::Wayland, "weston"},
                                              {Ou::Offscreen, "offscreen"},
                                              {Ou::Console, "command line"}};
    std::vector<Cas> cas;
    for (const auto& [ou, nom] : ous)
        for (const Occupation occupation :
             {Occupation::Calme, Occupation::Boucles, Occupation::Stress})
            for (const bool tempsReel : {true, false}) {
                const char* const quoi = occupation == Occupation::Calme     ? "quiet"
                                         : occupation == Occupation::Boucles ? "loops"
                                                                             : "stress-ng";
                cas.push_back({QStringLiteral("%1, %2, %3")
                                   .arg(QLatin1String(nom), QLatin1String(quoi),
                                        tempsReel ? QStringLiteral("RT") : QStringLiteral("no RT")),
                               ou,
                               occupation,
                               tempsReel,
                               false,
                               occupation == Occupation::Stress ? EtapesStress : etapes,
                               {}});
            }
    for (const auto& [ou, nom] : ous)
        if (ou != Ou::Console)
            cas.push_back({QStringLiteral("%1, window stalled 1.5 s, RT").arg(QLatin1String(nom)),
                           ou,
                           Occupation::Calme,
                           true,
                           true,
                           EtapesBloquees,
                           {}});
    const auto disponible = [&](const Cas& c) {
        return (c.ou != Ou::X || x) && (c.ou != Ou::Wayland || w);
    };
    const auto choisi = [&](const Cas& c) {
        return filtre.isEmpty() || c.nom.contains(filtre, Qt::CaseInsensitive);
    };
    bool sansStress = false;
    for (Cas& c : cas) {
        if (!disponible(c) || !choisi(c))
            continue;
        std::printf("running: %s (%d s)...\n", qPrintable(c.nom), c.etapes);
        std::fflush(stdout);
        std::optional<Charge> charge;
        std::optional<StressNg> stress;
        if (c.occupation == Occupation::Boucles)
            charge.emplace(coeurs);
        if (c.occupation == Occupation::Stress) {
            stress.emplace();
            // The child's start-up and a margin besides its steps.
            if (!stress->demarrer(coeurs, c.etapes + 6)) {
                sansStress = true;
                std::printf("  not run: stress-ng could not be started\n");
                continue;
            }
        }
        const QString n = QString::number(c.etapes);
        switch (c.ou) {
        case Ou::X:
            c.r = lancer(QStringList{QStringLiteral("--mesurer"), n,
                                     QString::number(serveur.processus.processId())} +
                             (c.bloquer ? QStringList{QStringLiteral("--bloquer")} : QStringList()),
                         {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                          {QStringLiteral("DISPLAY"), serveur.affichage}},
                         c.etapes, c.tempsReel);
            break;
        case Ou::Wayland:
            c.r = lancer(QStringList{QStringLiteral("--mesurer"), n,
                                     QString::number(wayland.processus.processId())} +
                             (c.bloquer ? QStringList{QStringLiteral("--bloquer")} : QStringList()),
                         wayland.variables(), c.etapes, c.tempsReel);
            break;
        case Ou::Offscreen:
            c.r = lancer(QStringList{QStringLiteral("--mesurer"), n, QStringLiteral("0")} +
                             (c.bloquer ? QStringList{QStringLiteral("--bloquer")} : QStringList()),
                         {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}},
                         c.etapes, c.tempsReel);
            break;
        case Ou::Console:
            c.r = lancer({QStringLiteral("--console"), n}, {}, c.etapes, c.tempsReel);
            break;
        }
        if (!c.r.ok)
            std::printf("  failed:\n%s\n", qPrintable(c.r.detail));
    }

    // The goals, by case.
    const auto butCpu = [](Ou ou) {
        return ou == Ou::X ? 0.5 : ou == Ou::Wayland ? 0.7 : ou == Ou::Console ? 0.1 : 1.0;
    };
    const auto verdict = [&](const Cas& c) -> QString {
        const Resultat& r = c.r;
        const bool accorde = r.enTempsReel == c.etapes;
        if (c.bloquer)
            return r.max <= 0.1 ? QStringLiteral("met") : QStringLiteral("MISSED");
        switch (c.occupation) {
        case Occupation::Calme: {
            const bool ok = r.p99 <= 0.1 && std::fabs(r.dernier) <= 0.1 && r.ecart99 <= 0.1 &&
                            std::fabs(r.premier - HoldMs) <= 0.05 && r.cpu <= butCpu(c.ou);
            return ok ? QStringLiteral("met") : QStringLiteral("MISSED");
        }
        case Occupation::Boucles:
            return r.p99 <= 2.0 && std::fabs(r.dernier) <= 2.0 ? QStringLiteral("met")
                                                               : QStringLiteral("MISSED");
        case Occupation::Stress:
            if (!c.tempsReel)
                return QStringLiteral("(no goal)");
            if (!accorde)
                return QStringLiteral("RT NOT GRANTED");
            return r.p99 <= 0.05 && r.max <= 0.25 ? QStringLiteral("met")
                                                  : QStringLiteral("MISSED");
        }
        return {};
    };

    std::printf("\nsteps of 1 s, real clock, %d cores; stress-ng: %d CPU workers\n", coeurs,
                2 * coeurs);
    std::printf(
        "goals (ms against the schedule, the first write plus the holds before):\n"
        "  quiet:            p99, last step, gap-minus-hold p99 <= 0.1; first hold of T = 1 "
        "1000 +- 0.05;\n"
        "                    program CPU <= 0.5 %% (X), 0.7 %% (Wayland), 0.1 %% (command "
        "line), 1 %% (offscreen)\n"
        "  loops (1 a core): p99 and last step <= 2\n"
        "  stress-ng, RT:    p99 <= 0.05, max <= 0.25 (window and without)\n"
        "  window stalled:   every step <= 0.1 (max)\n"
        "RT: steps written at SCHED_FIFO / steps, and how it was granted\n\n");
    std::printf("%-38s %-18s %9s %9s %9s %11s %7s %8s %8s  %s\n", "case", "RT", "p99 ms", "max ms",
                "last ms", "1st hold ms", "CPU %", "srv CPU%", "wakes/s", "verdict");
    bool atteint = true, echec = sansStress;
    for (const Cas& c : cas) {
        if (!disponible(c) || !choisi(c))
            continue;
        if (!c.r.ok) {
            echec = true;
            std::printf("%-38s failed\n", qPrintable(c.nom));
            continue;
        }
        const Resultat& r = c.r;
        const QString tr = QStringLiteral("%1/%2 %3").arg(r.enTempsReel).arg(c.etapes).arg(r.voie);
        const QString v = verdict(c);
        std::printf("%-38s %-18s %9.3f %9.3f %+9.3f %11.3f %7.3f %8s %8.1f  %s\n",
                    qPrintable(c.nom), qPrintable(tr), r.p99, r.max, r.dernier, r.premier, r.cpu,
                    qPrintable(std::isnan(r.cpuServeur) ? QStringLiteral("-")
                                                        : QString::number(r.cpuServeur, 'f', 3)),
                    r.passes, qPrintable(v));
        atteint = atteint && !v.contains(QLatin1String("MISSED")) &&
                  !v.contains(QLatin1String("NOT GRANTED"));
    }
    for (const Cas& c : cas)
        if (c.r.ok)
            std::printf("\n%s, %s", qPrintable(c.nom),
                        qPrintable(c.r.detail.mid(c.r.detail.indexOf(u'\n') + 1)));
    if (filtre.isEmpty() || filtre.contains(QLatin1String("access"), Qt::CaseInsensitive)) {
        atteint = casAccessibilite(etapes, serveur, x) && atteint;
        atteint = casAccessibilite(10 * etapes, serveur, x, 10) && atteint;
    }
    atteint = atteint && entrees;
    std::printf("\nall goals: %s\n", atteint ? "met" : "MISSED");
    return echec ? 1 : 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc >= 3 && qstrcmp(argv[1], "--mesurer") == 0) {
        // The window's platform set up as the program sets it.
        preparerAffichageX();
        QApplication application(argc, argv);
        QApplication::setApplicationName(QString::fromLatin1(TfmPrincipale::Titre));
        bool bloquer = false;
        quint32 acceleration = 1;
        for (int i = 4; i < argc; ++i) {
            if (qstrcmp(argv[i], "--bloquer") == 0)
                bloquer = true;
            else if (qstrcmp(argv[i], "--acceleration") == 0 && i + 1 < argc)
                acceleration = quint32(std::max(1, std::atoi(argv[++i])));
        }
        return mesurer(std::max(2, std::atoi(argv[2])), argc > 3 ? std::atoll(argv[3]) : 0, bloquer,
                       acceleration);
    }
    if (argc >= 3 && qstrcmp(argv[1], "--console") == 0) {
        QCoreApplication application(argc, argv);
        return mesurerConsole(std::max(2, std::atoi(argv[2])));
    }
    QCoreApplication application(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "--verification") == 0) {
        mesurerVerification();
        return 0;
    }
    if (argc >= 2 && qstrcmp(argv[1], "--entrees") == 0)
        return mesurerEntrees(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5) ? 0 : 1;
    return piloter(argc > 1 ? std::max(2, std::atoi(argv[1])) : 30,
                   argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
}
