// SPDX-License-Identifier: GPL-3.0-or-later
// A signal that ends the program, sent from inside the port writer between the two register
// writes of a pattern, or while a save is under way: it acts only after the second write, or once
// the file is saved whole, and the program ends asking nothing. Each case runs in a forked child,
// which the signal ends. Then the stops of job control and the signals of faults, sent from here
// to a loop of patterns in a program of its own (boucle_journal) while it runs: they never come
// between the two bytes of a pair, but a fault that the program makes acts at once.
#include "dialogues_scriptees.h"
#include "ecrivain_enregistreur.h"
#include "ecrivain_port.h"
#include "outils_fichiers.h"
#include "principal_test.h"
#include "signaux_fin.h"
#include "tableau_exec.h"
#include "tfmprincipale.h"
#include "tic.h"
#include "tic_controle.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The signals that wait, with their names.
constexpr std::pair<int, const char*> signauxRetenus[] = {
    {SIGHUP, "SIGHUP"},       {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"},    {SIGTERM, "SIGTERM"},
    {SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"}, {SIGPIPE, "SIGPIPE"},    {SIGALRM, "SIGALRM"},
    {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"}, {SIGXCPU, "SIGXCPU"},    {SIGXFSZ, "SIGXFSZ"},
    {SIGIO, "SIGIO"},         {SIGPWR, "SIGPWR"},   {SIGSTKFLT, "SIGSTKFLT"}};

// As a program starts: QtTest's own handlers of these signals are not the program's.
void signauxParDefaut() {
    for (const auto& [s, nom] : signauxRetenus) {
        (void)nom;
        if (std::signal(s, SIG_DFL) == SIG_IGN)
            std::signal(s, SIG_IGN);
    }
}

// Tells the test what happens, through a pipe that outlives the child: "378=FF" for a write,
// "?" for a question asked.
void rapporter(int tube, const QByteArray& texte) {
    const QByteArray ligne = texte + '\n';
    if (::write(tube, ligne.constData(), size_t(ligne.size())) != ligne.size())
        ::_exit(121);
}

// The writer's seam: reports each write and, once armed, sends the signal to the whole process
// right after the first one, as `kill` from another program would.
class EcrivainSignale final : public EcrivainPort {
public:
    EcrivainSignale(int tube, int numero)
        : tube_(tube)
        , numero_(numero) {}
    bool arme = false;

    void preparer(quint16) override {}
    void ecrire(quint16 adresse, quint8 octet) override {
        rapporter(tube_, QByteArray::number(adresse, 16) + '=' +
                             QByteArray::number(octet, 16).rightJustified(2, '0').toUpper());
        if (arme) {
            arme = false;
            ::kill(::getpid(), numero_);
        }
    }

private:
    int tube_;
    int numero_;
};

struct Issue {
    QByteArray rapport;
    int signal = 0; // that ended the child, 0 if it exited
    int statut = -1;
};

Issue dansUnEnfant(int numero, bool autreFil) {
    int tube[2];
    if (::pipe(tube) != 0)
        return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tube[0]);
        const rlimit sansCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &sansCore);
        signauxParDefaut();
        installerFinSurSignal();
        // A second thread that lets every signal in: the kernel then hands it the signal
        // while the window's thread holds it back.
        std::atomic<bool> fin = false;
        std::thread fil;
        if (autreFil)
            fil = std::thread([&fin] {
                while (!fin)
                    ::usleep(1000);
            });

        EcrivainSignale port(tube[1], numero);
        DialoguesScriptees dialogues;
        TicControle tic;
        dialogues.reponses.enqueue(Bouton::Non); // LPT2
        TfmPrincipale fenetre(Services{port, dialogues, tic});
        fenetre.show();
        // Unsaved changes: closing would ask.
        fenetre.findChild<QAbstractButton*>(QStringLiteral("btnAjouterLigne"))->click();
        dialogues.pendantQuestion = [&](const DialoguesScriptees::Question&) {
            rapporter(tube[1], "?");
        };
        rapporter(tube[1], "--");
        port.arme = true;
        fenetre.findChild<QAbstractButton*>(QStringLiteral("btnTousIntersOn"))->click();
        // The other thread may have taken the signal from the kernel just before the hold
        // ended, and not yet acted on it: the program ends then, while it waits here.
        if (autreFil)
            ::sleep(60);
        rapporter(tube[1], "survivant");
        fin = true;
        if (fil.joinable())
            fil.join();
        ::_exit(0);
    }
    ::close(tube[1]);
    Issue issue;
    char bloc[256];
    ssize_t n;
    while ((n = ::read(tube[0], bloc, sizeof bloc)) > 0)
        issue.rapport.append(bloc, n);
    ::close(tube[0]);
    int statut = 0;
    if (pid < 0 || ::waitpid(pid, &statut, 0) != pid)
        return issue;
    issue.statut = statut;
    issue.signal = WIFSIGNALED(statut) ? WTERMSIG(statut) : 0;
    return issue;
}

// boucle_journal running MODE (with FAUTE, the fault it makes), started with posix_spawn: the
// test's Qt threads are never forked. It gets a process group of its own, as a shell's job gets,
// so that job control's stops stop it (the kernel drops them for an orphaned group), every signal
// at its default and none held back.
class Boucle {
public:
    explicit Boucle(const char* mode, const char* faute = nullptr)
        : chemin_(QFile::encodeName(dossier_.filePath(QStringLiteral("journal")))) {
        QList<QByteArray> mots{BOUCLE_JOURNAL, mode, chemin_};
        if (faute)
            mots.append(faute);
        const QList<char*> argv = tableauExec(mots);
        // The window's loop draws nowhere.
        QList<QByteArray> variables{"QT_QPA_PLATFORM=offscreen"};
        for (char** v = environ; *v; ++v)
            if (std::strncmp(*v, "QT_QPA_PLATFORM=", 16) != 0)
                variables.append(*v);
        const QList<char*> envp = tableauExec(variables);

        posix_spawnattr_t attributs;
        posix_spawnattr_init(&attributs);
        sigset_t tous;
        sigfillset(&tous);
        sigset_t aucun;
        sigemptyset(&aucun);
        posix_spawnattr_setsigdefault(&attributs, &tous);
        posix_spawnattr_setsigmask(&attributs, &aucun);
        posix_spawnattr_setpgroup(&attributs, 0);
        posix_spawnattr_setflags(&attributs, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF |
                                                 POSIX_SPAWN_SETSIGMASK);
        if (::posix_spawn(&pid, argv.constFirst(), nullptr, &attributs, argv.data(), envp.data()) !=
            0)
            pid = -1;
        posix_spawnattr_destroy(&attributs);
    }
    ~Boucle() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    Boucle(const Boucle&) = delete;
    Boucle& operator=(const Boucle&) = delete;

    QByteArray journal() const {
        QFile f(QFile::decodeName(chemin_));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Until the journal holds `octets` bytes, at most half a minute (a bound for a loop that
    // never runs, not a measure).
    bool attendreJournal(qsizetype octets) const {
        for (int i = 0; i < 30'000; ++i) {
            if (journal().size() >= octets)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The child's next change of state (waitpid's `options`), at most half a minute.
    std::optional<int> attendre(int options) {
        for (int i = 0; i < 30'000; ++i) {
            int etat = 0;
            const pid_t fini = ::waitpid(pid, &etat, options | WNOHANG);
            if (fini == pid) {
                if (WIFEXITED(etat) || WIFSIGNALED(etat))
                    pid = -1;
                return etat;
            }
            if (fini < 0)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::nullopt;
    }

    pid_t pid = -1;

private:
    QTemporaryDir dossier_;
    QByteArray chemin_;
};

// A journal's line: "D xx" for a data byte, "C xx" for a control byte.
constexpr qsizetype Ligne = 5;

// What the journal ends on: 'D' (a pair cut after its data byte), 'C', or '?' when it is not
// whole lines.
char finDuJournal(const QByteArray& journal) {
    if (journal.isEmpty() || journal.size() % Ligne != 0)
        return '?';
    return journal.at(journal.size() - Ligne);
}

// The journal's last lines, on one line.
QByteArray queue(const QByteArray& journal) {
    return journal.right(4 * Ligne).replace('\n', " | ");
}

} // namespace

class TestSignaux : public QObject {
    Q_OBJECT
public:
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void motifJamaisCoupe_data();
    void motifJamaisCoupe();
    void signalIgnoreResteIgnore();
    void enregistrementJamaisCoupe_data();
    void enregistrementJamaisCoupe();
    void arretApresLaPaire_data();
    void arretApresLaPaire();
    void signalDeFaute_data();
    void signalDeFaute();
};

void TestSignaux::motifJamaisCoupe_data() {
    QTest::addColumn<int>("numero");
    QTest::addColumn<bool>("autreFil");

    for (const auto& [numero, nom] : signauxRetenus) {
        QTest::addRow("%s", nom) << numero << false;
        QTest::addRow("%s, reçu par un autre fil", nom) << numero << true;
    }
}

// Both bytes of "Tout à 1" reach LPT2, then the signal ends the program, with no question
// about the unsaved line and nothing more written.
void TestSignaux::motifJamaisCoupe() {
    QFETCH(int, numero);
    QFETCH(bool, autreFil);

    const Issue issue = dansUnEnfant(numero, autreFil);

    const QList<QByteArray> lignes = issue.rapport.split('\n');
    const qsizetype debut = lignes.indexOf("--");
    QVERIFY2(debut >= 0, issue.rapport.constData());
    QCOMPARE(lignes.mid(debut + 1), QList<QByteArray>({"378=FF", "37a=04", ""}));
    QCOMPARE(issue.signal, numero);
}

// Started with SIGHUP ignored (as by nohup), the program goes on through a log-off.
void TestSignaux::signalIgnoreResteIgnore() {
    struct sigaction avant {};
    struct sigaction ignorer {};
    ignorer.sa_handler = SIG_IGN;
    QVERIFY(::sigaction(SIGHUP, &ignorer, &avant) == 0);
    const Issue issue = dansUnEnfant(SIGHUP, false);
    ::sigaction(SIGHUP, &avant, nullptr);

    QVERIFY2(issue.rapport.endsWith("37a=04\nsurvivant\n"), issue.rapport.constData());
    QVERIFY(WIFEXITED(issue.statut) && WEXITSTATUS(issue.statut) == 0);
}

void TestSignaux::enregistrementJamaisCoupe_data() {
    QTest::addColumn<int>("numero");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGUSR1") << SIGUSR1;
    // Nothing holds it: the save is cut short, and the file it was writing vanishes with it.
    QTest::newRow("SIGKILL") << SIGKILL;
}

// The signal comes while a long save, its new file made, waits for the old file, which the test
// holds under a lease: the save ends whole, nothing stays beside the file, and then the signal
// ends the program. SIGKILL ends it at once, and leaves the old file and nothing else.
void TestSignaux::enregistrementJamaisCoupe() {
    QFETCH(int, numero);
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    const QString f = dossier.filePath(QStringLiteral("sequence.dat"));
    QByteArray ancien;
    for (int i = 0; i < 100'000; ++i)
        ancien += QByteArray::number(i % 4096, 2).rightJustified(12, '0') + ", T = 1\r\n";
    QVERIFY(ecrireBrut(f, ancien));

    // The kernel tells of a breaking lease with this signal, waited for below.
    const int avis = SIGRTMIN + 1;
    sigset_t ensembleAvis;
    sigemptyset(&ensembleAvis);
    sigaddset(&ensembleAvis, avis);
    QVERIFY(pthread_sigmask(SIG_BLOCK, &ensembleAvis, nullptr) == 0);

    int rapport[2];
    int depart[2];
    QVERIFY(::pipe(rapport) == 0 && ::pipe(depart) == 0);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        ::close(rapport[0]);
        ::close(depart[1]);
        const rlimit sansCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &sansCore);
        signauxParDefaut();
        installerFinSurSignal();
        EcrivainEnregistreur port;
        DialoguesScriptees dialogues;
        // The real clock: the save's wait for the old file must last until the test lets go of
        // its lease, where a fake tick would run the wait's 5 s out at once.
        HorlogeSysteme tic;
        dialogues.reponses.enqueue(Bouton::Non); // LPT2
        TfmPrincipale fenetre(Services{port, dialogues, tic});
        dialogues.fichiersAOuvrir.enqueue(f);
        fenetre.findChild<QAction*>(QStringLiteral("mnuOuvrir"))->trigger();
        fenetre.findChild<QAbstractButton*>(QStringLiteral("btnAjouterLigne"))->click();
        rapporter(rapport[1], fenetre.NomFichier() == f ? "prêt" : "pas ouvert");
        char go = 0;
        if (::read(depart[0], &go, 1) != 1)
            ::_exit(122);
        fenetre.findChild<QAction*>(QStringLiteral("mnuEnregistrer"))->trigger();
        rapporter(rapport[1], "enregistré");
        ::_exit(0);
    }
    ::close(rapport[1]);
    ::close(depart[0]);
    struct Fin {
        pid_t pid;
        int fd;
        ~Fin() {
            // A failed check ends the child too.
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
            ::close(fd);
        }
    };
    QByteArray recu;
    char bloc[256];
    while (!recu.contains('\n')) {
        const ssize_t n = ::read(rapport[0], bloc, sizeof bloc);
        if (n <= 0)
            break;
        recu.append(bloc, n);
    }
    QCOMPARE(recu, QByteArray("prêt\n"));

    const int bail = ::open(QFile::encodeName(f).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(bail >= 0);
    Fin fin{pid, bail};
    QVERIFY(::fcntl(bail, F_SETSIG, avis) == 0);
    QVERIFY2(::fcntl(bail, F_SETLEASE, F_WRLCK) == 0, "this file system takes no lease");
    // To this thread, which holds the signal back for sigtimedwait, and not to any of Qt's.
    const f_owner_ex fil{F_OWNER_TID, ::gettid()};
    QVERIFY(::fcntl(bail, F_SETOWN_EX, &fil) == 0);
    QVERIFY(::write(depart[1], "!", 1) == 1);
    ::close(depart[1]);

    // The child is now inside the save, waiting for the old file.
    const timespec attente{60, 0};
    QVERIFY2(::sigtimedwait(&ensembleAvis, nullptr, &attente) == avis,
             "the save never reached the old file");
    QVERIFY(::kill(pid, numero) == 0);
    QVERIFY(::fcntl(bail, F_SETLEASE, F_UNLCK) == 0);

    ssize_t n;
    while ((n = ::read(rapport[0], bloc, sizeof bloc)) > 0)
        recu.append(bloc, n);
    ::close(rapport[0]);
    int statut = 0;
    QCOMPARE(::waitpid(pid, &statut, 0), pid);
    fin.pid = -1; // reaped
    QVERIFY2(WIFSIGNALED(statut), qPrintable(QString::number(statut)));
    QCOMPARE(WTERMSIG(statut), numero);
    QCOMPARE(recu, QByteArray("prêt\n"));
    QCOMPARE(contenuDe(f), numero == SIGKILL ? ancien : ancien + "000000000000, T = 1\r\n");
    QCOMPARE(fichiersDe(dossier.path()), QStringList{"sequence.dat"});
}

void TestSignaux::arretApresLaPaire_data() {
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<int>("numero");
    for (const char* mode : {"sans-fenetre", "fenetre"})
        for (const auto& [numero, nom] :
             {std::pair{SIGTSTP, "SIGTSTP"}, std::pair{SIGTTIN, "SIGTTIN"},
              std::pair{SIGTTOU, "SIGTTOU"}})
            QTest::addRow("%s, %s", nom, mode) << QByteArray(mode) << numero;
}

// Stopped again and again while it writes as fast as the port takes it, the loop always stops
// after a whole pair, and goes on when continued.
void TestSignaux::arretApresLaPaire() {
    QFETCH(QByteArray, mode);
    QFETCH(int, numero);

    Boucle boucle(mode.constData());
    QVERIFY(boucle.pid > 0);
    QVERIFY2(boucle.attendreJournal(10 * Ligne), "the loop never wrote");
    for (int arret = 0; arret < 20; ++arret) {
        QVERIFY(::kill(boucle.pid, numero) == 0);
        const std::optional<int> etat = boucle.attendre(WUNTRACED);
        QVERIFY2(etat && WIFSTOPPED(*etat), "the loop did not stop");
        const QByteArray journal = boucle.journal();
        QVERIFY2(finDuJournal(journal) == 'C', queue(journal).constData());
        QVERIFY(::kill(boucle.pid, SIGCONT) == 0);
        QVERIFY2(boucle.attendreJournal(journal.size() + 10 * Ligne),
                 "the loop did not go on after SIGCONT");
    }
}

void TestSignaux::signalDeFaute_data() {
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QByteArray>("faute"); // made by the program; sent from here when empty

    const std::pair<int, const char*> envoyes[] = {
        {SIGABRT, "SIGABRT"}, {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"},
        {SIGILL, "SIGILL"},   {SIGTRAP, "SIGTRAP"}, {SIGSYS, "SIGSYS"}};
    struct Faute {
        int numero;
        const char* nom;
        const char* faute;
    };
    const Faute fautes[] = {
        {SIGSEGV, "SIGSEGV", "segv"},
        {SIGBUS, "SIGBUS", "bus"},
        {SIGILL, "SIGILL", "ill"},
#if defined(__x86_64__) || defined(__i386__)
        {SIGFPE, "SIGFPE", "fpe"},
        {SIGTRAP, "SIGTRAP", "trap"}
#endif
    };
    for (const char* mode : {"sans-fenetre", "fenetre"}) {
        for (const auto& [numero, nom] : envoyes)
            QTest::addRow("%s envoyé, %s", nom, mode) << QByteArray(mode) << numero << QByteArray();
        for (const Faute& f : fautes)
            QTest::addRow("%s d'une faute du programme, %s", f.nom, mode)
                << QByteArray(mode) << f.numero << QByteArray(f.faute);
    }
}

// Sent by another program, a fault's signal waits for the pair, then ends the program as by
// default; one that the program's own fault raises between the two bytes ends it at once.
void TestSignaux::signalDeFaute() {
    QFETCH(QByteArray, mode);
    QFETCH(int, numero);
    QFETCH(QByteArray, faute);

    const bool envoye = faute.isEmpty();
    // A signal sent at a moment of the loop: a few times, at different points of it.
    for (int essai = 0; essai < (envoye ? 3 : 1); ++essai) {
        Boucle boucle(mode.constData(), envoye ? nullptr : faute.constData());
        QVERIFY(boucle.pid > 0);
        if (envoye) {
            QVERIFY2(boucle.attendreJournal((10 + 7 * essai) * Ligne), "the loop never wrote");
            QVERIFY(::kill(boucle.pid, numero) == 0);
        }
        const std::optional<int> etat = boucle.attendre(0);
        QVERIFY2(etat, "the loop did not end");
        const QByteArray journal = boucle.journal();
        QVERIFY2(finDuJournal(journal) == (envoye ? 'C' : 'D'), queue(journal).constData());
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer's own report of a fault that it handles, and its exit status.
        if (!envoye && (numero == SIGSEGV || numero == SIGBUS || numero == SIGFPE)) {
            QVERIFY(WIFEXITED(*etat) && WEXITSTATUS(*etat) != 0);
            continue;
        }
#endif
        QVERIFY2(WIFSIGNALED(*etat), qPrintable(QString::number(*etat)));
        QCOMPARE(WTERMSIG(*etat), numero);
    }
}

QTEST_MAIN(TestSignaux)
#include "test_signaux.moc"
