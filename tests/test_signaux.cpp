// SPDX-License-Identifier: GPL-3.0-or-later
// A signal that ends the program, sent from inside the port writer between the two register
// writes of a pattern, or while a save is under way: it acts only after the second write, or once
// the file is saved whole, and the program ends asking nothing. Each case runs in a forked child,
// which the signal ends.
#include "dialogues_scriptees.h"
#include "ecrivain_enregistreur.h"
#include "ecrivain_port.h"
#include "outils_fichiers.h"
#include "signaux_fin.h"
#include "tfmprincipale.h"
#include "tic.h"
#include "tic_controle.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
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

} // namespace

class TestSignaux : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void motifJamaisCoupe_data();
    void motifJamaisCoupe();
    void signalIgnoreResteIgnore();
    void enregistrementJamaisCoupe_data();
    void enregistrementJamaisCoupe();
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

QTEST_MAIN(TestSignaux)
#include "test_signaux.moc"
