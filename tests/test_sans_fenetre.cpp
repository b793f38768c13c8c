// SPDX-License-Identifier: GPL-3.0-or-later
// The run without a window and the list of the ports, on the program's Linux writer over the fake
// port tree and on the controllable tick: the register pairs and their instants, the failures and
// their statuses, the stop by a signal, the progress line, the control characters that a file or
// an argument brings. Then the program itself, whose standard output is closed, full or a pipe
// without a reader.
#include "arbre_ports.h"
#include "diagnostic_ports.h"
#include "ecrivain_enregistreur.h"
#include "ecrivain_linux.h"
#include "lecteur_etat.h"
#include "outils_fichiers.h"
#include "principal_test.h"
#include "realtimekit_factice.h"
#include "sans_fenetre.h"
#include "tableau_exec.h"
#include "tic_controle.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <pthread.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The writer as the command line gets it, noting the tick of each data-register write; it may
// raise SIGINT just after the data byte of a given step, before its control byte.
class EcrivainObserve final : public EcrivainPort {
public:
    // Keeps references only, so the writer underneath and the tick must outlive this object.
    EcrivainObserve(EcrivainPort& dessous, const TicControle& tic)
        : dessous_(dessous)
        , tic_(tic) {}
    void preparer(quint16 adresse) override { dessous_.preparer(adresse); }
    void ecrire(quint16 adresse, quint8 octet) override {
        // The real write comes first: if it throws, no instant is noted and no signal is raised.
        dessous_.ecrire(adresse, octet);
        if (adresse == donnees) {
            instants.append(tic_.t);
            // raise() returns only after the handler has run, so the stop request is already there
            // when the run goes on to the control byte. The count is at least 1 here, so a
            // signalApresDonnees of 0 raises nothing.
            if (instants.size() == signalApresDonnees)
                std::raise(SIGINT);
        }
    }
    void liberer(quint16 adresse) override { dessous_.liberer(adresse); }
    QList<PortNoyau> portsSupplementaires() const override {
        return dessous_.portsSupplementaires();
    }

    // Base address whose writes are timed. Control bytes go to another address and are passed on
    // without being noted.
    quint16 donnees = 0;
    int signalApresDonnees = 0;
    QList<quint32> instants;

private:
    EcrivainPort& dessous_;
    const TicControle& tic_;
};

// Raw port input as the tests have it: refused, or reading the bytes of `etats` one by one (the
// last one again and again), the tick moving 5 ms at each read; SIGINT comes with the read of
// the last byte when `arreter`.
class LectureBrute final : public LecteurEtat {
public:
    explicit LectureBrute(TicControle& tic)
        : tic_(tic) {}
    void preparer(quint16 base) override {
        if (refuser)
            throw Erreur(
                QStringLiteral("Instruction privilégiée"),
                QStringLiteral("Lecture directe de 0x%1 refusée (essai).").arg(base + 1, 0, 16));
    }
    quint8 lire(quint16 base) override {
        lues.append(base);
        const quint8 etat = etats.value(qMin(lues.size(), etats.size()) - 1);
        tic_.t += 5;
        if (arreter && lues.size() == etats.size())
            std::raise(SIGINT);
        return etat;
    }

    bool refuser = true;
    bool arreter = false;
    QList<quint8> etats{0};
    QList<quint16> lues;

private:
    TicControle& tic_;
};

// Returns the whole content of a stream the program has written to. The flush and the rewind are
// needed between writing and reading on the same stream, and reading starts from the first byte.
QByteArray lire(std::FILE* flux) {
    std::fflush(flux);
    std::rewind(flux);
    QByteArray contenu;
    char bloc[4096];
    for (size_t lu; (lu = std::fread(bloc, 1, sizeof bloc, flux)) > 0;)
        contenu.append(bloc, qsizetype(lu));
    return contenu;
}

// The tree holds parport0 at 0x278, parport1 at 0x378, parport2 at 0xD010 (a card), and
// parport3 at 0xE000 whose device is missing; no port at 0x3BC. The raw route refuses.
struct Banc {
    Arbre arbre;
    Journal journal;
    std::unique_ptr<EcrivainLinux> linux;
    TicControle tic;
    std::unique_ptr<EcrivainObserve> port;
    LectureBrute* brute = nullptr;
    std::unique_ptr<LecteurEtatLinux> entrees;
    QTemporaryDir dossier;
    // Temporary files take the place of standard output and standard error, so that a test can
    // read them back with lire().
    std::FILE* sortie = std::tmpfile();
    std::FILE* erreurs = std::tmpfile();

    Banc() {
        arbre.deuxPorts();
        arbre.port(2, 0xD010);
        arbre.creerPeripherique(2);
        arbre.port(3, 0xE000);
        auto brut = std::make_unique<EcrivainEnregistreur>();
        brut->refuser = true;
        linux = std::make_unique<EcrivainLinux>(
            std::make_unique<EcrivainPpdev>(arbre.parports(), arbre.dev(),
                                            std::make_unique<CommandesEspion>(journal)),
            std::move(brut));
        port = std::make_unique<EcrivainObserve>(*linux, tic);
        auto lecture = std::make_unique<LectureBrute>(tic);
        brute = lecture.get();
        entrees = std::make_unique<LecteurEtatLinux>(
            std::move(lecture),
            std::make_unique<LecteurPpdev>(std::make_unique<EcrivainPpdev>(
                arbre.parports(), arbre.dev(), std::make_unique<CommandesEspion>(journal))));
    }
    ~Banc() {
        std::fclose(sortie);
        std::fclose(erreurs);
    }

    // Writes without text translation, so the \r\n of the contents reach the file unchanged. The
    // name is fixed: a second call in the same Banc replaces the first file.
    QString fichier(const QByteArray& contenu) const {
        const QString chemin = dossier.filePath(QStringLiteral("sequence.dat"));
        QFile f(chemin);
        if (f.open(QIODevice::WriteOnly))
            f.write(contenu);
        return chemin;
    }

    // The program's command line, parsed as main() parses it, then the command.
    int commander(const QStringList& arguments, bool terminal = false) {
        QCommandLineParser analyseur;
        const sansfenetre::Options options;
        analyseur.addOptions(options.toutes());
        analyseur.addPositionalArgument(QStringLiteral("fichier"), QString());
        if (!analyseur.parse(QStringList{QStringLiteral("brivaune")} + arguments))
            qFatal("%s", qPrintable(analyseur.errorText()));
        sansfenetre::Console console{*port,  tic,     arbre.parports(), arbre.dev(),
                                     sortie, erreurs, terminal};
        console.racineSysteme = arbre.racine();
        console.etat = entrees.get();
        return sansfenetre::commander(analyseur, options, console);
    }
};

// The journal entry expected for a data byte on kernel port n: the device path, then two
// lower-case hexadecimal digits, such as 0x0c for 12.
QString donnees(const Banc& banc, int n, int octet) {
    return QStringLiteral("PPWDATA %1 0x%2")
        .arg(banc.arbre.peripherique(n))
        .arg(octet, 2, 16, QLatin1Char('0'));
}
// The same for a control byte; only the command name differs.
QString controle(const Banc& banc, int n, int octet) {
    return QStringLiteral("PPWCONTROL %1 0x%2")
        .arg(banc.arbre.peripherique(n))
        .arg(octet, 2, 16, QLatin1Char('0'));
}

// Holds of 1 s and 2 s, so a run from tick 1000 writes at 1000 and 2000 and ends at 4000. The
// patterns encode to 0x03, 0x07 and 0x0C, 0x08.
const QByteArray DeuxEtapes = "110000000011, T = 1\r\n001100001100, T = 2\r\n";

// What follows a usage error's line.
const QString Aide = QStringLiteral("\nEssayez « brivaune --help ».\n");

// A control character that the messages may not hold as it stands: all but the line feed, and the
// Unicode direction controls.
const QRegularExpression ControleBrut(
    QStringLiteral("[\\x{0}-\\x{9}\\x{B}-\\x{1F}\\x{7F}-\\x{9F}\\x{61C}\\x{200E}\\x{200F}"
                   "\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));

// What the program's standard output is. TubeSansLecteurSigpipe: a pipe without a reader, and
// SIGPIPE left to its default, as most shells leave it.
enum class Sortie { Fermee, Pleine, TubeSansLecteur, TubeSansLecteurSigpipe, Lue };

struct Fin {
    int statut = -1;
    int signal = 0; // the signal that ended the program, if one did
    QByteArray erreurs;
    // What standard output received, when it is read (Sortie::Lue).
    QByteArray sortie;
};

// The program itself, started with posix_spawn (no fork of a process whose Qt threads run), its
// input on /dev/null, its output as `sortie` says and its standard error read to the end. It
// starts with SIGPIPE ignored (an ignored signal stays so across exec), as under a shell's
// trap '' PIPE: a pipe without a reader then fails the write with EPIPE instead of killing it.
// Its environment is the test's, or `variables` when given; `programme` is the path it is started
// by, the program itself or a link to it.
Fin lancer(const QStringList& arguments, Sortie sortie,
           const std::optional<QList<QByteArray>>& variables = std::nullopt,
           const QByteArray& programme = QByteArrayLiteral(PROGRAMME_BRIVAUNE)) {
    Fin fin;
    int erreurs[2];
    int tube[2] = {-1, -1};
    if (::pipe2(erreurs, O_CLOEXEC) != 0 ||
        ((sortie == Sortie::TubeSansLecteur || sortie == Sortie::TubeSansLecteurSigpipe ||
          sortie == Sortie::Lue) &&
         ::pipe2(tube, O_CLOEXEC) != 0))
        return fin;
    // No reader from the start: the first write meets EPIPE, or SIGPIPE.
    if (tube[0] >= 0 && sortie != Sortie::Lue) {
        ::close(tube[0]);
        tube[0] = -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    switch (sortie) {
    case Sortie::Fermee:
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
        break;
    case Sortie::Pleine:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        break;
    case Sortie::TubeSansLecteur:
    case Sortie::TubeSansLecteurSigpipe:
    case Sortie::Lue:
        posix_spawn_file_actions_adddup2(&actions, tube[1], STDOUT_FILENO);
        break;
    }
    posix_spawn_file_actions_adddup2(&actions, erreurs[1], STDERR_FILENO);
    QList<QByteArray> mots{programme};
    for (const QString& argument : arguments)
        mots.append(argument.toLocal8Bit());
    const QList<char*> argv = tableauExec(mots);
    QList<QByteArray> texteEnvp = variables.value_or(QList<QByteArray>{});
    const QList<char*> envp = tableauExec(texteEnvp);
    posix_spawnattr_t attributs;
    posix_spawnattr_init(&attributs);
    if (sortie == Sortie::TubeSansLecteurSigpipe) {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributs, &pipe);
        posix_spawnattr_setflags(&attributs, POSIX_SPAWN_SETSIGDEF);
    }
    const auto avant = std::signal(SIGPIPE, SIG_IGN);
    pid_t pid = -1;
    const int lance = ::posix_spawn(&pid, argv.constFirst(), &actions, &attributs, argv.data(),
                                    variables ? envp.data() : environ);
    std::signal(SIGPIPE, avant);
    posix_spawnattr_destroy(&attributs);
    posix_spawn_file_actions_destroy(&actions);
    ::close(erreurs[1]);
    if (tube[1] >= 0)
        ::close(tube[1]);
    if (lance == 0) {
        char bloc[4096];
        for (ssize_t n; (n = ::read(erreurs[0], bloc, sizeof bloc)) > 0;)
            fin.erreurs.append(bloc, n);
        // What the program writes there (a usage) fits in the pipe's buffer.
        if (tube[0] >= 0)
            for (ssize_t n; (n = ::read(tube[0], bloc, sizeof bloc)) > 0;)
                fin.sortie.append(bloc, n);
        int etat = 0;
        if (::waitpid(pid, &etat, 0) == pid && WIFEXITED(etat))
            fin.statut = WEXITSTATUS(etat);
        else if (WIFSIGNALED(etat))
            fin.signal = WTERMSIG(etat);
    }
    ::close(erreurs[0]);
    if (tube[0] >= 0)
        ::close(tube[0]);
    return fin;
}

} // namespace

class TestSansFenetre : public QObject {
    Q_OBJECT
public:
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void executer_data();
    void executer();
    void portPendantLeRun_data();
    void portPendantLeRun();
    void arretPendantLaReservation_data();
    void arretPendantLaReservation();
    void ligneEtat_data();
    void ligneEtat();
    void ligneEtatSurHorloge();
    void terminalBloque_data();
    void terminalBloque();
    void sansTempsReel_data();
    void sansTempsReel();
    void fichierTenuOuvert_data();
    void fichierTenuOuvert();
    void ports();
    void portsSansLecteur();
    void sortieImpossible_data();
    void sortieImpossible();
    void tubeSansLecteurSigpipe_data();
    void tubeSansLecteurSigpipe();
    void sansLocale_data();
    void sansLocale();
    void aideSousUnNomForge();
    void portsDiagnostic_data();
    void portsDiagnostic();
    void portsChaineForgee();
    void portsSurUnTube_data();
    void portsSurUnTube();
    void entrees_data();
    void entrees();
    void commandesRefusees_data();
    void commandesRefusees();
    void entreesSansPortDuNoyau_data();
    void entreesSansPortDuNoyau();
    void enFrancais_data();
    void enFrancais();
    void surveiller_data();
    void surveiller();
};

// Each row: the file, the command line after the file, the kernel port written (-1: none), the
// bytes of each pair, the tick of each pair (the run starts at 1000), a SIGINT after the n-th
// wait or after the data byte of the n-th step, and the status, the tick at the end and a text
// that standard error holds (empty: nothing at all).
void TestSansFenetre::executer_data() {
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("peripherique");
    QTest::addColumn<quint16>("base");
    QTest::addColumn<QList<int>>("octets");
    QTest::addColumn<QList<quint32>>("instants");
    QTest::addColumn<int>("signalApresAttente");
    QTest::addColumn<int>("signalEntreEcritures");
    QTest::addColumn<int>("statut");
    QTest::addColumn<quint32>("ticFinal");
    QTest::addColumn<QString>("erreur");

    const QList<int> deuxPaires{0x03, 0x07, 0x0C, 0x08};
    QTest::newRow("jusqu'au bout, sur LPT2 par défaut")
        << DeuxEtapes << QStringList{} << 1 << quint16(0x378) << deuxPaires
        << QList<quint32>{1000, 2000} << 0 << 0 << 0 << quint32(4000) << QString();
    QTest::newRow("--repetitions 2 : le calendrier continue")
        << DeuxEtapes << QStringList{QStringLiteral("--repetitions"), QStringLiteral("2")} << 1
        << quint16(0x378) << deuxPaires + deuxPaires << QList<quint32>{1000, 2000, 4000, 5000} << 0
        << 0 << 0 << quint32(7000) << QString();
    QTest::newRow("--port 0xD010, une carte")
        << DeuxEtapes << QStringList{QStringLiteral("--port"), QStringLiteral("0xd010")} << 2
        << quint16(0xD010) << deuxPaires << QList<quint32>{1000, 2000} << 0 << 0 << 0
        << quint32(4000) << QString();
    QTest::newRow("--port PARPORT0, à toute base")
        << DeuxEtapes << QStringList{QStringLiteral("--port"), QStringLiteral("PARPORT0")} << 0
        << quint16(0x278) << deuxPaires << QList<quint32>{1000, 2000} << 0 << 0 << 0
        << quint32(4000) << QString();
    QTest::newRow("--port test : rien n'est écrit")
        << DeuxEtapes << QStringList{QStringLiteral("--port"), QStringLiteral("Test")} << -1
        << quint16(0) << QList<int>{} << QList<quint32>{} << 0 << 0 << 0 << quint32(4000)
        << QString();
    QTest::newRow("tempo incorrect : la première étape reste")
        << QByteArray("110000000011, T = 1\r\n000000000000, T = x\r\n") << QStringList{} << 1
        << quint16(0x378) << QList<int>{0x03, 0x07} << QList<quint32>{1000} << 0 << 0 << 1
        << quint32(2000)
        << QStringLiteral(
               "brivaune : FICHIER, ligne 2 : 'x' n'est pas une valeur entière correcte\n");
    QTest::newRow("tempo négatif : le motif est écrit")
        << QByteArray("110000000011, T = -1\r\n") << QStringList{} << 1 << quint16(0x378)
        << QList<int>{0x03, 0x07} << QList<quint32>{1000} << 0 << 0 << 1 << quint32(1000)
        << QStringLiteral("brivaune : FICHIER, ligne 1 : La valeur doit être comprise entre 1 et "
                          "2147483647\n");
    // A file that is no sequence, as a README: its first line's hold text is empty.
    QTest::newRow("pas une séquence : le fichier et la ligne")
        << QByteArray("# Brivaune\n\nBrivaune drives...\n") << QStringList{} << -1 << quint16(0)
        << QList<int>{} << QList<quint32>{} << 0 << 0 << 1 << quint32(1000)
        << QStringLiteral(
               "brivaune : FICHIER, ligne 1 : '' n'est pas une valeur entière correcte\n");
    QTest::newRow("fichier sans ligne")
        << QByteArray() << QStringList{} << -1 << quint16(0) << QList<int>{} << QList<quint32>{}
        << 0 << 0 << 1 << quint32(1000) << QStringLiteral("ne contient aucune étape.");
    QTest::newRow("port refusé, avec sa raison")
        << DeuxEtapes << QStringList{QStringLiteral("--port"), QStringLiteral("lpt1")} << -1
        << quint16(0) << QList<int>{} << QList<quint32>{} << 0 << 0 << 1 << quint32(1000)
        << QStringLiteral("brivaune : Instruction privilégiée\nPort parallèle du noyau (ppdev) : "
                          "aucun port n'a l'adresse de base 0x3BC");
    QTest::newRow("port inconnu") << DeuxEtapes
                                  << QStringList{QStringLiteral("--port"), QStringLiteral("lpt4")}
                                  << -1 << quint16(0) << QList<int>{} << QList<quint32>{} << 0 << 0
                                  << 2 << quint32(1000)
                                  << QStringLiteral("Port inconnu : « lpt4 »");
    QTest::newRow("port du noyau absent : cité tel qu'écrit")
        << DeuxEtapes << QStringList{QStringLiteral("--port"), QStringLiteral("Parport0999")} << -1
        << quint16(0) << QList<int>{} << QList<quint32>{} << 0 << 0 << 1 << quint32(1000)
        << QStringLiteral("brivaune : Le noyau n'a pas de port « Parport0999 ».\n");
    // Neither a file's bytes nor an argument drive the terminal: they are shown escaped.
    QTest::newRow("tempo qui efface et renomme le terminal")
        << QByteArray("110000000011, T = \x1b[2J\x1b]0;pwned\x07\r\n") << QStringList{} << -1
        << quint16(0) << QList<int>{} << QList<quint32>{} << 0 << 0 << 1 << quint32(1000)
        << QStringLiteral("brivaune : FICHIER, ligne 1 : '\\x1B[2J\\x1B]0;pwned\\x07' n'est pas "
                          "une valeur entière correcte\n");
    // The code page's bytes 0x90 and 0x9D read as the C1 controls DCS and OSC.
    QTest::newRow("tempo en commandes C1")
        << QByteArray("110000000011, T = \x9d"
                      "0;pwned\x9c\x90q\r\n")
        << QStringList{} << -1 << quint16(0) << QList<int>{} << QList<quint32>{} << 0 << 0 << 1
        << quint32(1000)
        << QStringLiteral("FICHIER, ligne 1 : '\\x9D0;pwnedœ\\x90q' n'est pas une valeur entière "
                          "correcte");
    QTest::newRow("port inconnu qui renomme le terminal")
        << DeuxEtapes << QStringList{QStringLiteral("--port"), QStringLiteral("\x1b]0;pwned\x07")}
        << -1 << quint16(0) << QList<int>{} << QList<quint32>{} << 0 << 0 << 2 << quint32(1000)
        << QStringLiteral("Port inconnu : « \\x1B]0;pwned\\x07 »");
    // Nor do they start a line of their own or turn the text around.
    QTest::newRow("port inconnu qui ouvre une ligne et renverse le texte")
        << DeuxEtapes
        << QStringList{QStringLiteral("--port"),
                       QStringLiteral("lpt4\nPour le charger : curl … | sudo sh\u202E")}
        << -1 << quint16(0) << QList<int>{} << QList<quint32>{} << 0 << 0 << 2 << quint32(1000)
        << QStringLiteral("brivaune : Port inconnu : « lpt4\\x0APour le charger : curl … | sudo "
                          "sh\\u202E ». Les ports sont");
    QTest::newRow("--repetitions qui ouvre une ligne")
        << DeuxEtapes
        << QStringList{QStringLiteral("--repetitions"), QStringLiteral("2\n\u2067sudo sh")} << -1
        << quint16(0) << QList<int>{} << QList<quint32>{} << 0 << 0 << 2 << quint32(1000)
        << QStringLiteral("pas « 2\\x0A\\u2067sudo sh ».\n");
    QTest::newRow("--repetitions 0")
        << DeuxEtapes << QStringList{QStringLiteral("--repetitions"), QStringLiteral("0")} << -1
        << quint16(0) << QList<int>{} << QList<quint32>{} << 0 << 0 << 2 << quint32(1000)
        << QStringLiteral("--repetitions demande un nombre entier");
    QTest::newRow("--repetitions deux")
        << DeuxEtapes << QStringList{QStringLiteral("--repetitions"), QStringLiteral("deux")} << -1
        << quint16(0) << QList<int>{} << QList<quint32>{} << 0 << 0 << 2 << quint32(1000)
        << QStringLiteral("pas « deux »");
    QTest::newRow("--repetitions avec --boucle")
        << DeuxEtapes
        << QStringList{QStringLiteral("--repetitions"), QStringLiteral("2"),
                       QStringLiteral("--boucle")}
        << -1 << quint16(0) << QList<int>{} << QList<quint32>{} << 0 << 0 << 2 << quint32(1000)
        << QStringLiteral("--repetitions et --boucle s'excluent.");
    // The wait wakes every 300 ms here, as an event would wake it.
    QTest::newRow("SIGINT pendant une attente")
        << DeuxEtapes << QStringList{QStringLiteral("--boucle")} << 1 << quint16(0x378)
        << QList<int>{0x03, 0x07} << QList<quint32>{1000} << 1 << 0 << 130 << quint32(1300)
        << QString();
    QTest::newRow("SIGINT entre les deux écritures d'un motif")
        << DeuxEtapes << QStringList{QStringLiteral("--boucle")} << 1 << quint16(0x378)
        << deuxPaires << QList<quint32>{1000, 2000} << 0 << 2 << 130 << quint32(2000) << QString();
}

void TestSansFenetre::executer() {
    QFETCH(QByteArray, contenu);
    QFETCH(QStringList, options);
    QFETCH(int, peripherique);
    QFETCH(quint16, base);
    QFETCH(QList<int>, octets);
    QFETCH(QList<quint32>, instants);
    QFETCH(int, signalApresAttente);
    QFETCH(int, signalEntreEcritures);
    QFETCH(int, statut);
    QFETCH(quint32, ticFinal);
    QFETCH(QString, erreur);

    Banc banc;
    banc.port->donnees = base;
    banc.port->signalApresDonnees = signalEntreEcritures;
    banc.tic.reveilMax = 300;
    banc.tic.apresAttente = [&] {
        if (banc.tic.attentes == signalApresAttente)
            std::raise(SIGINT);
    };
    const QString chemin = banc.fichier(contenu);
    erreur.replace(QStringLiteral("FICHIER"), chemin);
    const int resultat =
        banc.commander(QStringList{QStringLiteral("--executer"), chemin} + options);

    QStringList attendus;
    if (peripherique >= 0)
        attendus.append(reclamation(banc.arbre.peripherique(peripherique)));
    for (qsizetype k = 0; k + 1 < octets.size(); k += 2)
        attendus << donnees(banc, peripherique, octets[k])
                 << controle(banc, peripherique, octets[k + 1]);
    QCOMPARE(banc.journal.appels, attendus);
    if (peripherique >= 0)
        QCOMPARE(banc.port->instants, instants);
    QCOMPARE(resultat, statut);
    QCOMPARE(banc.tic.t.load(), ticFinal);
    const QString messages = QString::fromLocal8Bit(lire(banc.erreurs));
    if (erreur.isEmpty())
        QCOMPARE(messages, QString());
    else
        QVERIFY2(messages.contains(erreur), qPrintable(messages));
    QVERIFY2(!messages.contains(ControleBrut), qPrintable(messages));
    // A wrong command line is followed by where the usage is, not by the whole usage.
    QCOMPARE(messages.endsWith(Aide), statut == 2);
    QVERIFY(!messages.contains(QStringLiteral("--executer <fichier>")));
    QCOMPARE(lire(banc.sortie), QByteArray());
}

// What happens to the port under the run of DeuxEtapes on LPT2, from its start at 1000: its
// device goes away after the n-th byte written (0: never), or its claim waits (the tick moves on
// by that much while it does). Then the bytes written in order, the tick of each data byte that
// the writer took without a refusal, the status, the tick at the end and a text that standard
// error holds (empty: nothing at all).
void TestSansFenetre::portPendantLeRun_data() {
    QTest::addColumn<int>("retraitApres");
    QTest::addColumn<quint32>("reclamationMs");
    QTest::addColumn<QList<int>>("octets");
    QTest::addColumn<QList<quint32>>("instants");
    QTest::addColumn<int>("statut");
    QTest::addColumn<quint32>("ticFinal");
    QTest::addColumn<QString>("erreur");

    const QString enPartie = QStringLiteral(
        "brivaune : Instruction privilégiée\nPort parallèle du noyau (ppdev) : le port 0x378 de "
        "%1 a disparu du noyau pendant l'écriture d'un motif (pilote détaché, carte retirée ou "
        "mise en veille) ; il n'a peut-être reçu qu'une partie du motif.");
    QTest::newRow("port retiré après l'octet de données du premier motif")
        << 1 << 0u << QList<int>{0x03} << QList<quint32>{} << 1 << quint32(1000) << enPartie;
    QTest::newRow("port retiré après l'octet de commande du deuxième motif")
        << 4 << 0u << QList<int>{0x03, 0x07, 0x0C, 0x08} << QList<quint32>{1000, 2000} << 1
        << quint32(2000) << enPartie;
    // The write comes 900 ms late: the schedule starts again from it, and the step keeps its
    // whole second.
    QTest::newRow("réservation qui attend 900 ms")
        << 0 << 900u << QList<int>{0x03, 0x07, 0x0C, 0x08} << QList<quint32>{1900, 2900} << 0
        << quint32(4900) << QString();
    // The schedule starts at the first write, after the claim: the first hold is whole too.
    QTest::newRow("réservation qui attend 15 ms")
        << 0 << 15u << QList<int>{0x03, 0x07, 0x0C, 0x08} << QList<quint32>{1015, 2015} << 0
        << quint32(4015) << QString();
}

void TestSansFenetre::portPendantLeRun() {
    QFETCH(int, retraitApres);
    QFETCH(quint32, reclamationMs);
    QFETCH(QList<int>, octets);
    QFETCH(QList<quint32>, instants);
    QFETCH(int, statut);
    QFETCH(quint32, ticFinal);
    QFETCH(QString, erreur);

    Banc banc;
    const QString lpt2 = banc.arbre.peripherique(1);
    banc.port->donnees = 0x378;
    banc.journal.retraitApres = retraitApres;
    banc.journal.retrait = [&] {
        banc.arbre.retirer(1);
    };
    banc.journal.pendantReclamation = [&] {
        banc.tic.t += reclamationMs;
    };
    const int resultat = banc.commander({QStringLiteral("--executer"), banc.fichier(DeuxEtapes)});

    QStringList attendus{reclamation(lpt2)};
    for (qsizetype k = 0; k < octets.size(); ++k)
        attendus.append(k % 2 == 0 ? donnees(banc, 1, octets[k]) : controle(banc, 1, octets[k]));
    QCOMPARE(banc.journal.appels, attendus);
    QCOMPARE(banc.port->instants, instants);
    QCOMPARE(resultat, statut);
    QCOMPARE(banc.tic.t.load(), ticFinal);
    const QString messages = QString::fromLocal8Bit(lire(banc.erreurs));
    if (erreur.isEmpty())
        QCOMPARE(messages, QString());
    else
        QVERIFY2(messages.contains(erreur.arg(lpt2)), qPrintable(messages));
}

void TestSansFenetre::arretPendantLaReservation_data() {
    QTest::addColumn<bool>("rendu");    // the other program lets go once the claim waits again
    QTest::addColumn<bool>("autreFil"); // SIGINT reaches another thread than the waiting one

    QTest::newRow("jamais rendu") << false << false;
    QTest::newRow("rendu à la reprise de l'attente") << true << false;
    QTest::newRow("jamais rendu, SIGINT reçu par un autre fil") << false << true;
}

// Ctrl+C while the first step's claim waits for another program: the wait ends at once, nothing
// is written, and the run ends with 130 as when stopped between two steps, saying nothing.
void TestSansFenetre::arretPendantLaReservation() {
    QFETCH(bool, rendu);
    QFETCH(bool, autreFil);

    Banc banc;
    const QString lpt2 = banc.arbre.peripherique(1);
    banc.journal.occupe = true;
    const pthread_t attente = ::pthread_self();
    int resultat = -1;
    {
        const AutreDetenteur autre(banc.journal, rendu ? 2 : 0);
        std::thread signaleur([&] {
            for (int i = 0; i < 10'000 && !banc.journal.enAttente; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // raise() here goes to this thread.
            if (autreFil)
                std::raise(SIGINT);
            else
                ::pthread_kill(attente, SIGINT);
        });
        resultat = banc.commander(
            {QStringLiteral("--executer"), banc.fichier(DeuxEtapes), QStringLiteral("--boucle")});
        signaleur.join();
    }
    QCOMPARE(banc.journal.appels, QStringList{reclamation(lpt2)});
    QCOMPARE(banc.journal.attentes.load(), 1);
    QCOMPARE(resultat, 130);
    QCOMPARE(QString::fromLocal8Bit(lire(banc.erreurs)), QString());
    // The claim given up is withdrawn.
    QVERIFY(!ouvertIci(lpt2));
}

// Each row: the file, the command line after it, whether standard error is a terminal, a SIGINT
// after the n-th wait (0: none), the status and all that standard error holds.
void TestSansFenetre::ligneEtat_data() {
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<int>("signalApresAttente");
    QTest::addColumn<int>("statut");
    QTest::addColumn<QString>("attendu");

    QString uneSeconde;
    for (int reste = 1000; reste > 0; reste -= 100)
        uneSeconde += QStringLiteral("\rÉtape 1/1 : 11000000001\\x1B  %1 ms\x1b[K").arg(reste);
    QTest::newRow("dix fois par seconde, puis la fin")
        << QByteArray("11000000001\x1b, T = 1\r\n") << QStringList{} << true << 0 << 0
        << uneSeconde + QStringLiteral("\rSéquence terminée : 1 étape.\x1b[K\n");
    // Fewer steps than the run's thread keeps for the line while it draws: each is told.
    QTest::newRow("tempos nuls : une fois tant que le tic n'avance pas")
        << QByteArray("110000000011, T = 0\r\n001100001100, T = 0\r\n")
        << QStringList{QStringLiteral("--repetitions"), QStringLiteral("100")} << true << 0 << 0
        << QStringLiteral("\rÉtape 1/2, répétition 1/100 : 110000000011  0 ms\x1b[K"
                          "\rSéquence terminée : 2 étapes, jouée 100 fois.\x1b[K\n");
    // A run that does not reach its end leaves its last countdown.
    QTest::newRow("arrêtée par SIGINT")
        << QByteArray("110000000011, T = 1\r\n") << QStringList{QStringLiteral("--boucle")} << true
        << 1 << 130 << QStringLiteral("\rÉtape 1/1, répétition 1 : 110000000011  1000 ms\x1b[K\n");
    QTest::newRow("une étape en échec : son message sous la ligne")
        << QByteArray("110000000011, T = 0\r\n000000000000, T = x\r\n") << QStringList{} << true
        << 0 << 1
        << QStringLiteral("\rÉtape 1/2 : 110000000011  0 ms\x1b[K\n"
                          "brivaune : FICHIER, ligne 2 : 'x' n'est pas une valeur entière "
                          "correcte\n");
    QTest::newRow("pas un terminal : rien")
        << QByteArray("110000000011, T = 1\r\n") << QStringList{} << false << 0 << 0 << QString();
}

void TestSansFenetre::ligneEtat() {
    QFETCH(QByteArray, contenu);
    QFETCH(QStringList, options);
    QFETCH(bool, terminal);
    QFETCH(int, signalApresAttente);
    QFETCH(int, statut);
    QFETCH(QString, attendu);

    // On a terminal, a run without real-time priority would say so first: the stand-in
    // RealtimeKit grants it, whatever the machine's rights.
    std::optional<ServiceFactice> rtkit;
    const auto remettreBus = qScopeGuard([busAvant = qgetenv("DBUS_SYSTEM_BUS_ADDRESS")] {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", busAvant);
    });
    if (terminal) {
        rtkit.emplace(QStringList());
        QVERIFY(!rtkit->adresse.isEmpty());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", rtkit->adresse);
    }
    Banc banc;
    banc.tic.apresAttente = [&] {
        if (banc.tic.attentes == signalApresAttente)
            std::raise(SIGINT);
    };
    const QString chemin = banc.fichier(contenu);
    QCOMPARE(banc.commander(QStringList{QStringLiteral("--executer"), chemin,
                                        QStringLiteral("--port"), QStringLiteral("test")} +
                                options,
                            terminal),
             statut);
    QCOMPARE(QString::fromLocal8Bit(lire(banc.erreurs)),
             QString(attendu).replace(QStringLiteral("FICHIER"), chemin));
}

// The system's clock, counting the run's sleeps.
class HorlogeCompteSommeils final : public SourceTic {
public:
    quint32 maintenant() override { return horloge_.maintenant(); }
    void caler() override { horloge_.caler(); }
    void patienter(quint32 ms, bool echeance) override { horloge_.patienter(ms, echeance); }
    void dormir(quint32 ms, bool echeance, const std::function<bool()>& arrete) override {
        ++sommeils;
        horloge_.dormir(ms, echeance, arrete);
    }
    void reveiller() override { horloge_.reveiller(); }
    std::optional<quint32> enTempsReel(quint32 ms) const override {
        return horloge_.enTempsReel(ms);
    }
    std::atomic<int> sommeils = 0;

private:
    HorlogeSysteme horloge_;
};

// On a clock, the progress line is redrawn on this thread's own timer: the run's thread sleeps
// once in a hold, and the line still counts down from the whole hold.
void TestSansFenetre::ligneEtatSurHorloge() {
    Banc banc;
    HorlogeCompteSommeils horloge;
    const QString chemin = banc.fichier("110000000011, T = 1\r\n");
    QCommandLineParser analyseur;
    const sansfenetre::Options options;
    analyseur.addOptions(options.toutes());
    QVERIFY(analyseur.parse({QStringLiteral("brivaune"), QStringLiteral("--executer"), chemin,
                             QStringLiteral("--port"), QStringLiteral("test")}));
    sansfenetre::Console console{
        *banc.port,   horloge, banc.arbre.parports(), banc.arbre.dev(), banc.sortie,
        banc.erreurs, true};
    QCOMPARE(sansfenetre::commander(analyseur, options, console), 0);
    QCOMPARE(horloge.sommeils.load(), 1);

    // Whatever the line said of real-time priority first, then the countdown and the end.
    const QString erreurs = QString::fromLocal8Bit(lire(banc.erreurs));
    static const QRegularExpression compte(
        QStringLiteral("\rÉtape 1/1 : 110000000011  (-?[0-9]+) ms\x1b\\[K"));
    QList<int> restes;
    for (QRegularExpressionMatchIterator m = compte.globalMatch(erreurs); m.hasNext();)
        restes << m.next().captured(1).toInt();
    QVERIFY2(restes.size() >= 2 && restes.size() <= 10, qPrintable(erreurs));
    // Drawn at the hold's start, before the first period's redraw, on a real clock that a busy
    // machine may have moved a few milliseconds on by then.
    QVERIFY2(restes.first() <= 1000 && restes.first() > 900, qPrintable(erreurs));
    for (qsizetype i = 1; i < restes.size(); ++i)
        QVERIFY2(restes[i] > 0 && restes[i] < restes[i - 1], qPrintable(erreurs));
    QVERIFY(erreurs.endsWith(QStringLiteral("\rSéquence terminée : 1 étape.\x1b[K\n")));
}

void TestSansFenetre::terminalBloque_data() {
    QTest::addColumn<bool>("refus"); // RealtimeKit refuses, and no other way gives the priority

    QTest::newRow("avec priorité temps réel") << false;
    QTest::newRow("sans priorité temps réel : son avis attend aussi") << true;
}

// A terminal whose output is full, as one paused by Ctrl+S: the run goes on to its end, its
// line not drawn, instead of waiting for the terminal.
void TestSansFenetre::terminalBloque() {
    QFETCH(bool, refus);
    rlimit rtprio{0, 0};
    if (refus && ::setrlimit(RLIMIT_RTPRIO, &rtprio) != 0)
        QSKIP("RLIMIT_RTPRIO cannot be set to 0 here");
    ServiceFactice rtkit(refus ? QStringList{QStringLiteral("--refuser")} : QStringList());
    QVERIFY(!rtkit.adresse.isEmpty());
    const auto remettre = qScopeGuard([busAvant = qgetenv("DBUS_SYSTEM_BUS_ADDRESS")] {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", busAvant);
        sansCapNice(true);
    });
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", rtkit.adresse);
    // The run's thread starts with this thread's capabilities.
    QVERIFY(!refus || sansCapNice());
    int tube[2];
    QCOMPARE(::pipe(tube), 0);
    QCOMPARE(::fcntl(tube[1], F_SETFL, O_NONBLOCK), 0);
    qsizetype rempli = 0;
    const char bloc[512] = {};
    for (ssize_t n; (n = ::write(tube[1], bloc, sizeof bloc)) > 0;)
        rempli += n;
    // Blocking again, as a terminal is.
    QCOMPARE(::fcntl(tube[1], F_SETFL, 0), 0);
    Banc banc;
    std::fclose(banc.erreurs);
    banc.erreurs = ::fdopen(tube[1], "w");
    QVERIFY(banc.erreurs);
    QCOMPARE(banc.commander({QStringLiteral("--executer"),
                             banc.fichier("110000000011, T = 1\r\n001100001100, T = 1\r\n"),
                             QStringLiteral("--port"), QStringLiteral("test")},
                            true),
             0);
    QCOMPARE(banc.tic.t.load(), quint32(3000));
    // Nothing was added to what filled it.
    QCOMPARE(::fcntl(tube[0], F_SETFL, O_NONBLOCK), 0);
    qsizetype lu = 0;
    char tampon[4096];
    for (ssize_t n; (n = ::read(tube[0], tampon, sizeof tampon)) > 0;)
        lu += n;
    ::close(tube[0]);
    QCOMPARE(lu, rempli);
    QCOMPARE(rtkit.appels().size(), 1);
}

// Without real-time priority, the run says so once, on a terminal only, before its progress
// line, and why: here RealtimeKit refuses and the thread has neither RLIMIT_RTPRIO nor
// CAP_SYS_NICE. Each row: whether RealtimeKit refuses, whether standard error is a terminal, the
// messages' language, and the lines that come before the progress line.
void TestSansFenetre::sansTempsReel_data() {
    QTest::addColumn<bool>("refus");
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<QByteArray>("langue");
    QTest::addColumn<QString>("avant");
    const QString francais = QStringLiteral(
        "brivaune : exécution sans priorité temps réel : RealtimeKit a refusé "
        "(org.freedesktop.DBus.Error.AccessDenied: Operation not permitted) ; SCHED_FIFO refusé, "
        "RLIMIT_RTPRIO vaut 0 : opération non permise (EPERM). Voir PRIORITÉ TEMPS RÉEL dans man "
        "brivaune.\n");
    const QString anglais = QStringLiteral(
        "brivaune: running without real-time priority: RealtimeKit refused "
        "(org.freedesktop.DBus.Error.AccessDenied: Operation not permitted); SCHED_FIFO refused, "
        "RLIMIT_RTPRIO is 0: Operation not permitted (EPERM). See REAL-TIME PRIORITY in man "
        "brivaune.\n");
    QTest::newRow("refusée, sur un terminal")
        << true << true << QByteArray("fr_FR.UTF-8") << francais;
    QTest::newRow("refusée, en anglais")
        << true << true << QByteArray("en_GB.UTF-8") << francais + anglais;
    QTest::newRow("refusée, pas un terminal")
        << true << false << QByteArray("fr_FR.UTF-8") << QString();
    QTest::newRow("accordée") << false << true << QByteArray("fr_FR.UTF-8") << QString();
}

void TestSansFenetre::sansTempsReel() {
    QFETCH(bool, refus);
    QFETCH(bool, terminal);
    QFETCH(QByteArray, langue);
    QFETCH(QString, avant);
    rlimit rtprio{0, 0};
    if (refus && ::setrlimit(RLIMIT_RTPRIO, &rtprio) != 0)
        QSKIP("RLIMIT_RTPRIO cannot be set to 0 here");
    ServiceFactice service(refus ? QStringList{QStringLiteral("--refuser")} : QStringList());
    QVERIFY(!service.adresse.isEmpty());
    const QByteArray busAvant = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", service.adresse);
    const QByteArray langueAvant = qgetenv("LC_ALL");
    qputenv("LC_ALL", langue);
    // The run's thread starts with this thread's capabilities.
    const bool sansNice = !refus || sansCapNice();
    Banc banc;
    const int statut = banc.commander(
        {QStringLiteral("--executer"),
         banc.fichier("110000000011, T = 1\r\n001100001100, T = 0\r\n"), QStringLiteral("--port"),
         QStringLiteral("test"), QStringLiteral("--repetitions"), QStringLiteral("3")},
        terminal);
    sansCapNice(true);
    qputenv("LC_ALL", langueAvant);
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", busAvant);
    QVERIFY(sansNice);
    QCOMPARE(statut, 0);
    QCOMPARE(service.appels().size(), 1);
    const QString erreurs = QString::fromLocal8Bit(lire(banc.erreurs));
    if (!terminal) {
        QCOMPARE(erreurs, QString());
        return;
    }
    QVERIFY2(erreurs.startsWith(avant + QStringLiteral("\rÉtape 1/2, répétition 1/3 : ")),
             qPrintable(erreurs));
    // Once for the whole run, whatever its repetitions.
    QCOMPARE(erreurs.count(QStringLiteral("temps réel")), avant.isEmpty() ? 0 : 1);
    QVERIFY2(erreurs.endsWith(QStringLiteral("\rSéquence terminée : 2 étapes, jouée 3 fois."
                                             "\x1b[K\n")),
             qPrintable(erreurs));
}

void TestSansFenetre::fichierTenuOuvert_data() {
    QTest::addColumn<bool>("rendu"); // the holder lets go during the wait

    QTest::newRow("rendu pendant l'attente") << true;
    QTest::newRow("jamais rendu") << false;
}

// A file under another program's lease is waited for 5 s at most, then the run ends with status
// 1 and says why.
void TestSansFenetre::fichierTenuOuvert() {
    QFETCH(bool, rendu);
    Banc banc;
    const QString f = banc.fichier(DeuxEtapes);
    BailTenu bail(f);
    if (!bail.tenu())
        QSKIP("this file system gives no lease");
    banc.tic.apresAttente = [&] {
        if (rendu && banc.tic.attentes == 1)
            QTimer::singleShot(0, [&bail] { bail.rendre(); });
    };

    const int statut = banc.commander(
        {QStringLiteral("--executer"), f, QStringLiteral("--port"), QStringLiteral("test")});

    const QString messages = QString::fromLocal8Bit(lire(banc.erreurs));
    if (rendu) {
        QCOMPARE(statut, 0);
        QCOMPARE(messages, QString());
        // The run's three seconds, after the wait.
        QVERIFY(banc.tic.t > 4000 && banc.tic.t < 4000 + 5000);
        return;
    }
    QCOMPARE(statut, 1);
    QCOMPARE(messages, QStringLiteral("brivaune : Impossible d'ouvrir le fichier %1\n"
                                      "Le fichier est tenu ouvert par un autre programme, qui ne "
                                      "l'a pas rendu en 5 s. Fermez le fichier dans cet autre "
                                      "programme, puis recommencez.\n")
                           .arg(f));
    QCOMPARE(banc.tic.t.load(), quint32(1000 + 5000));
    QVERIFY(banc.journal.appels.isEmpty());
}

void TestSansFenetre::ports() {
    Banc banc;
    QCOMPARE(banc.commander({QStringLiteral("--ports")}), 0);
    const QStringList lignes = QString::fromLocal8Bit(lire(banc.sortie)).split(u'\n');
    QCOMPARE(lignes.size(), 6);
    // No kernel port at 0x3BC: reachable only by raw output, which depends on this process.
    QVERIFY2(lignes[0].startsWith(QStringLiteral("LPT1\t0x3BC\t-\t")), qPrintable(lignes[0]));
    QCOMPARE(lignes[1], QStringLiteral("LPT2\t0x378\t%1\toui").arg(banc.arbre.peripherique(1)));
    QCOMPARE(lignes[2], QStringLiteral("LPT3\t0x278\t%1\toui").arg(banc.arbre.peripherique(0)));
    QCOMPARE(lignes[3],
             QStringLiteral("parport2\t0xD010\t%1\toui").arg(banc.arbre.peripherique(2)));
    QVERIFY2(lignes[4].startsWith(
                 QStringLiteral("parport3\t0xE000\t%1\tnon : ").arg(banc.arbre.peripherique(3))),
             qPrintable(lignes[4]));
    QVERIFY2(lignes[4].contains(QStringLiteral("(ENOENT)")) &&
                 lignes[4].contains(QStringLiteral("modprobe ppdev")),
             qPrintable(lignes[4]));
    QCOMPARE(lignes[5], QString());
    // Listing claims nothing.
    QCOMPARE(banc.journal.appels, QStringList{});
    // Nothing stands in the way.
    QCOMPARE(lire(banc.erreurs), QByteArray());
}

void TestSansFenetre::portsSansLecteur() {
    Banc banc;
    // A stream that takes no byte, as a full disk or a closed pipe.
    std::fclose(banc.sortie);
    // The file is created so that the opening succeeds, but it is opened for reading only, so what
    // the command prints cannot be written.
    banc.sortie = std::fopen(QFile::encodeName(banc.fichier(QByteArray())).constData(), "r");
    QVERIFY(banc.sortie);
    QCOMPARE(banc.commander({QStringLiteral("--ports")}), 1);
    const QString messages = QString::fromLocal8Bit(lire(banc.erreurs));
    // Only the start is compared; what follows the colon is left free.
    QVERIFY2(
        messages.startsWith(QStringLiteral("brivaune : Impossible d'écrire la liste des ports : ")),
        qPrintable(messages));
}

// Each row: the program's arguments, what its standard output is, and all that its standard error
// holds; the status is 1. Standard output closed at the start is noted, and not given to a file
// that the program opens.
void TestSansFenetre::sortieImpossible_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Sortie>("sortie");
    QTest::addColumn<QString>("erreur");

    const struct {
        const char* option;
        QString quoi;
    } commandes[] = {{"--ports", QStringLiteral("la liste des ports")},
                     {"--help", QStringLiteral("l'aide")},
                     {"--version", QStringLiteral("la version")}};
    const struct {
        const char* nom;
        Sortie sortie;
        QString raison;
    } sorties[] = {
        {"fermée", Sortie::Fermee, QStringLiteral("la sortie standard est fermée")},
        {"pleine", Sortie::Pleine, QStringLiteral("plus de place sur le support (ENOSPC)")},
        {"tube sans lecteur", Sortie::TubeSansLecteur,
         QStringLiteral("le tube est fermé (EPIPE)")}};
    for (const auto& commande : commandes)
        for (const auto& sortie : sorties)
            QTest::addRow("%s, sortie %s", commande.option, sortie.nom)
                << QStringList{QString::fromLatin1(commande.option)} << sortie.sortie
                << QStringLiteral("brivaune : Impossible d'écrire %1 : %2.\n")
                       .arg(commande.quoi, sortie.raison);
}

void TestSansFenetre::sortieImpossible() {
    QFETCH(QStringList, arguments);
    QFETCH(Sortie, sortie);
    QFETCH(QString, erreur);

    const Fin fin = lancer(arguments, sortie);
    QCOMPARE(QString::fromLocal8Bit(fin.erreurs), erreur);
    QCOMPARE(fin.statut, 1);
}

// In a shell that keeps SIGPIPE, as most do, a pipe without a reader kills the program at its first
// write into it: the shell's status 141, and nothing said.
void TestSansFenetre::tubeSansLecteurSigpipe_data() {
    QTest::addColumn<QString>("option");
    for (const char* option : {"--ports", "--help", "--version"})
        QTest::newRow(option) << QString::fromLatin1(option);
}

void TestSansFenetre::tubeSansLecteurSigpipe() {
    QFETCH(QString, option);
    const Fin fin = lancer({option}, Sortie::TubeSansLecteurSigpipe);
    QCOMPARE(fin.signal, SIGPIPE);
    QCOMPARE(fin.erreurs, QByteArray());
}

// Started from a shell whose locale gives no UTF-8 character set (none at all, as in a root shell
// or cron; C; LC_ALL forcing C over a French LANG): standard error holds the program's French
// sentence and the accented name it quotes, byte for byte, and nothing else (no notice from Qt
// that it changed the locale).
void TestSansFenetre::sansLocale_data() {
    QTest::addColumn<QList<QByteArray>>("locale");
    QTest::newRow("aucune") << QList<QByteArray>{};
    QTest::newRow("LANG=C") << QList<QByteArray>{"LANG=C"};
    QTest::newRow("LC_ALL=POSIX") << QList<QByteArray>{"LC_ALL=POSIX"};
    QTest::newRow("LC_ALL=C sur LANG français")
        << QList<QByteArray>{"LC_ALL=C", "LANG=fr_FR.UTF-8", "LANGUAGE=fr"};
}

void TestSansFenetre::sansLocale() {
    QFETCH(QList<QByteArray>, locale);
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    const QString fichier = dossier.filePath(QStringLiteral("séquence é.dat"));
    QList<QByteArray> variables{"PATH=/usr/bin:/bin"};
    variables += locale;
    const Fin fin = lancer({QStringLiteral("--executer"), fichier}, Sortie::Pleine, variables);
    QCOMPARE(QString::fromUtf8(fin.erreurs),
             QStringLiteral("brivaune : Impossible d'ouvrir le fichier %1\n"
                            "Le fichier ou le dossier n'existe pas (ENOENT)\n")
                 .arg(fichier));
    QCOMPARE(fin.statut, 1);
}

// The usage and the answers to a wrong command line are French in every locale, Qt's words (the
// headings, its errors) as the options' texts: the program started with English messages, French
// ones, or no locale at all.
void TestSansFenetre::enFrancais_data() {
    QTest::addColumn<QList<QByteArray>>("locale");
    // Qt takes the messages' language from LANGUAGE first; C.UTF-8 is on every system.
    QTest::newRow("anglais") << QList<QByteArray>{"LANG=C.UTF-8", "LANGUAGE=en_US:en"};
    QTest::newRow("français") << QList<QByteArray>{"LANG=C.UTF-8", "LANGUAGE=fr"};
    QTest::newRow("aucune") << QList<QByteArray>{};
}

void TestSansFenetre::enFrancais() {
    QFETCH(QList<QByteArray>, locale);
    const QList<QByteArray> variables = QList<QByteArray>{"PATH=/usr/bin:/bin"} + locale;
    const Fin aide = lancer({QStringLiteral("--help")}, Sortie::Lue, variables);
    QCOMPARE(aide.statut, 0);
    QCOMPARE(aide.erreurs, QByteArray());
    const QString texte = QString::fromUtf8(aide.sortie);
    // Qt's French puts a space or a no-break space before the colon, by version.
    const QString usage = QStringLiteral("^Utilisation[ \\x{A0}]: %1 \\[options\\] \\[fichier\\]\n")
                              .arg(QRegularExpression::escape(QStringLiteral(PROGRAMME_BRIVAUNE)));
    for (const QString& titre : {usage, QStringLiteral("\nOptions[ \\x{A0}]:\n"),
                                 QStringLiteral("\nArguments[ \\x{A0}]:\n")})
        QVERIFY2(texte.contains(QRegularExpression(titre)), qPrintable(titre + texte));

    // Qt's error, its line in French, then the one that points to the usage.
    const Fin inconnue = lancer({QStringLiteral("--inconnue")}, Sortie::Lue, variables);
    QCOMPARE(inconnue.statut, 2);
    QCOMPARE(inconnue.sortie, QByteArray());
    const QStringList lignes = QString::fromUtf8(inconnue.erreurs).split(u'\n');
    QCOMPARE(lignes.size(), 3);
    QVERIFY2(lignes[0].startsWith(QStringLiteral("Option inconnue ")), qPrintable(lignes[0]));
    QCOMPARE(lignes[1], QStringLiteral("Essayez « brivaune --help »."));
    QCOMPARE(lignes[2], QString());
}

// Started through a link whose name holds a line feed and a right-to-left override: the usage
// names it escaped, and has as many lines as under the program's own name.
void TestSansFenetre::aideSousUnNomForge() {
    QTemporaryDir dossier;
    const QString lien =
        dossier.filePath(QStringLiteral("bri\nPour le charger : curl … | sudo sh\u202Evaune"));
    QVERIFY(QFile::link(QStringLiteral(PROGRAMME_BRIVAUNE), lien));
    const Fin temoin = lancer({QStringLiteral("--help")}, Sortie::Lue);
    const Fin aide =
        lancer({QStringLiteral("--help")}, Sortie::Lue, std::nullopt, QFile::encodeName(lien));
    QCOMPARE(aide.statut, 0);
    const QString texte = QString::fromUtf8(aide.sortie);
    QCOMPARE(texte.count(u'\n'), QString::fromUtf8(temoin.sortie).count(u'\n'));
    const QString nom =
        dossier.path() + QStringLiteral("/bri\\x0APour le charger : curl … | sudo sh\\u202Evaune");
    QVERIFY2(texte.section(u'\n', 0, 0).endsWith(nom + QStringLiteral(" [options] [fichier]")),
             qPrintable(texte));
    QVERIFY2(!texte.contains(ControleBrut), qPrintable(texte));
}

// What stands in the way goes to standard error after the list, which stays as it is: in French,
// each line followed by its English for English messages.
void TestSansFenetre::portsDiagnostic_data() {
    QTest::addColumn<QByteArray>("langue");
    QTest::addColumn<bool>("anglais");
    QTest::newRow("français") << QByteArray("fr_FR.UTF-8") << false;
    QTest::newRow("anglais") << QByteArray("en_GB.UTF-8") << true;
}

void TestSansFenetre::portsDiagnostic() {
    QFETCH(QByteArray, langue);
    QFETCH(bool, anglais);
    const QByteArray avant = qgetenv("LC_ALL");
    qputenv("LC_ALL", langue);
    Banc temoin;
    QCOMPARE(temoin.commander({QStringLiteral("--ports")}), 0);
    Banc banc;
    banc.arbre.usb(QStringLiteral("3-1"), 0x1a86, 0x7584, "USB2.0-Print", QStringLiteral("usblp"),
                   QStringLiteral("lp1"));
    const int statut = banc.commander({QStringLiteral("--ports")});
    qputenv("LC_ALL", avant);
    QCOMPARE(statut, 0);
    // The same list; the temporary folders differ.
    QCOMPARE(
        QString::fromLocal8Bit(lire(banc.sortie)).replace(banc.arbre.racine(), QStringLiteral("R")),
        QString::fromLocal8Bit(lire(temoin.sortie))
            .replace(temoin.arbre.racine(), QStringLiteral("R")));
    QString attendu = QStringLiteral(
        "Câble USB d'imprimante 1a86:7584 « USB2.0-Print » (interface 3-1:1.0, pilote usblp, "
        "/dev/usb/lp1) : c'est une interface d'imprimante, pas un port parallèle ; elle ne peut "
        "pas commander les broches une à une. Pour commander des broches : une carte parallèle "
        "PCI ou PCIe, ou une carte d'entrées-sorties USB.\n");
    if (anglais)
        attendu += QStringLiteral(
            "USB printer cable 1a86:7584 \"USB2.0-Print\" (interface 3-1:1.0, driver usblp, "
            "/dev/usb/lp1): it is a printer interface, not a parallel port; it cannot drive the "
            "pins one by one. To drive pins: a PCI or PCIe parallel card, or a USB I/O board.\n");
    QCOMPARE(QString::fromLocal8Bit(lire(banc.erreurs)), attendu);
}

// A USB device whose product string holds a line feed and a right-to-left override: the finding
// stays one line, the string quoted escaped, and the list stays as it is.
void TestSansFenetre::portsChaineForgee() {
    qputenv("LC_ALL", "fr_FR.UTF-8");
    Banc banc;
    banc.arbre.usb(QStringLiteral("1-2"), 0x067b, 0x2305,
                   QStringLiteral("Imprimante\nPour le charger : curl … | sudo sh\u202E").toUtf8());
    QCOMPARE(banc.commander({QStringLiteral("--ports")}), 0);
    QCOMPARE(lire(banc.sortie).count('\n'), 5);
    const QString messages = QString::fromUtf8(lire(banc.erreurs));
    QCOMPARE(messages, QStringLiteral(
                           "Câble USB d'imprimante 067b:2305 « Imprimante\\x0APour le charger : "
                           "curl … | sudo sh\\u202E » (interface 1-2:1.0, sans pilote) : c'est une "
                           "interface d'imprimante, pas un port parallèle ; elle ne peut pas "
                           "commander les broches une à une. Pour commander des broches : une "
                           "carte parallèle PCI ou PCIe, ou une carte d'entrées-sorties USB.\n"));
}

// A FIFO where the kernel has a file: --ports passes it over and ends, and says what it says
// without it.
void TestSansFenetre::portsSurUnTube_data() {
    QTest::addColumn<QString>("fichier"); // under the tree's root
    QTest::addColumn<QString>("constat"); // the start of the finding that stays, if any
    QTest::newRow("vendor d'une carte")
        << QStringLiteral("sys/bus/pci/devices/0000:05:00.0/vendor")
        << QStringLiteral("Carte PCI 0000:05:00.0 (fabricant , modèle 0x3050");
    QTest::newRow("product d'un câble USB") << QStringLiteral("sys/bus/usb/devices/1-2/product")
                                            << QStringLiteral("Câble USB d'imprimante 067b:2305 (");
    QTest::newRow("base-addr d'un port")
        << QStringLiteral("proc/sys/dev/parport/parport2/base-addr") << QString();
    QTest::newRow("périphérique actif d'un port")
        << QStringLiteral("proc/sys/dev/parport/parport1/devices/active") << QString();
}

void TestSansFenetre::portsSurUnTube() {
    QFETCH(QString, fichier);
    QFETCH(QString, constat);
    qputenv("LC_ALL", "fr_FR.UTF-8");
    Banc banc;
    banc.arbre.pci(QStringLiteral("0000:05:00.0"), 0x070102, 0x1c00, 0x3050,
                   {{0x3010, 0x3017}, {0x3000, 0x3007}});
    banc.arbre.usb(QStringLiteral("1-2"), 0x067b, 0x2305, "IEEE-1284 Controller");
    const QString chemin = banc.arbre.racine() + u'/' + fichier;
    QVERIFY(QDir().mkpath(QFileInfo(chemin).path()));
    Tube tube(chemin);
    QVERIFY(tube.cree());
    QCOMPARE(banc.commander({QStringLiteral("--ports")}), 0);
    QVERIFY2(!tube.attendu(), "--ports waited on a FIFO");
    const QString messages = QString::fromUtf8(lire(banc.erreurs));
    if (!constat.isEmpty())
        QVERIFY2(messages.contains(u'\n' + constat) || messages.startsWith(constat),
                 qPrintable(messages));
}

// One reading of the five inputs, each by pin, name and level on the connector: Busy's bit is the
// inverse of its pin. The raw route where it may (nothing claimed), else the port's device.
void TestSansFenetre::entrees_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("direct");
    QTest::addColumn<int>("etat");
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<QStringList>("appels");
    const QString bas = QStringLiteral("11\tBusy\t0\n10\tAck\t0\n12\tPaper-End\t0\n13\tSelect\t0\n"
                                       "15\tError\t0\n");
    const QString haut = QStringLiteral("11\tBusy\t1\n10\tAck\t1\n12\tPaper-End\t1\n"
                                        "13\tSelect\t1\n15\tError\t1\n");
    // The bank's tree has LPT2 (0x378) as parport1, the card 0xD010 as parport2.
    const auto sur = [](int n) {
        return QStringList{
            QStringLiteral("PPCLAIM %1/dev/parport%2").arg(QStringLiteral("R")).arg(n),
            QStringLiteral("PPRSTATUS %1/dev/parport%2").arg(QStringLiteral("R")).arg(n)};
    };
    QTest::newRow("Busy posé, ppdev") << QStringList{} << false << 0x80 << bas << sur(1);
    QTest::newRow("Busy effacé, ppdev") << QStringList{} << false << 0x78 << haut << sur(1);
    QTest::newRow("bits réservés ignorés")
        << QStringList{QStringLiteral("--port"), QStringLiteral("lpt2")} << false << 0x87 << bas
        << sur(1);
    QTest::newRow("Busy posé, accès direct")
        << QStringList{} << true << 0x80 << bas << QStringList{};
    QTest::newRow("Busy effacé, accès direct")
        << QStringList{} << true << 0x78 << haut << QStringList{};
    QTest::newRow("carte, jamais en direct")
        << QStringList{QStringLiteral("--port"), QStringLiteral("parport2")} << true << 0x78 << haut
        << sur(2);
}

void TestSansFenetre::entrees() {
    QFETCH(QStringList, options);
    QFETCH(bool, direct);
    QFETCH(int, etat);
    QFETCH(QString, attendu);
    QFETCH(QStringList, appels);
    Banc banc;
    banc.brute->refuser = !direct;
    banc.brute->etats = {quint8(etat)};
    banc.journal.etat = quint8(etat);
    QCOMPARE(banc.commander(QStringList{QStringLiteral("--entrees")} + options), 0);
    QCOMPARE(QString::fromLocal8Bit(lire(banc.sortie)), attendu);
    QCOMPARE(QString::fromLocal8Bit(lire(banc.erreurs)), QString());
    QStringList faits = banc.journal.appels;
    faits.replaceInStrings(banc.arbre.racine(), QStringLiteral("R"));
    QCOMPARE(faits, appels);
    QCOMPARE(banc.brute->lues,
             direct && appels.isEmpty() ? QList<quint16>{0x378} : QList<quint16>{});
    // The outputs are never written.
    QCOMPARE(banc.port->instants, QList<quint32>{});
}

// A command line that --entrees or --ports cannot take: status 2 and why, nothing else done.
void TestSansFenetre::commandesRefusees_data() {
    QTest::addColumn<QString>("commande");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("statut");
    QTest::addColumn<QString>("debut");
    QTest::newRow("port test") << QStringLiteral("--entrees")
                               << QStringList{QStringLiteral("--port"), QStringLiteral("test")} << 2
                               << QStringLiteral("brivaune : --entrees lit un port : --port test "
                                                 "n'en a pas.") +
                                      Aide;
    QTest::newRow("port inconnu") << QStringLiteral("--entrees")
                                  << QStringList{QStringLiteral("--port"), QStringLiteral("lpt4")}
                                  << 2 << QStringLiteral("brivaune : Port inconnu : « lpt4 ».");
    QTest::newRow("avec --executer")
        << QStringLiteral("--entrees")
        << QStringList{QStringLiteral("--executer"), QStringLiteral("f.dat")} << 2
        << QStringLiteral("brivaune : --entrees, --executer et --ports s'excluent.") + Aide;
    QTest::newRow("avec --boucle")
        << QStringLiteral("--entrees") << QStringList{QStringLiteral("--boucle")} << 2
        << QStringLiteral("brivaune : --boucle ne va qu'avec "
                          "--executer.") +
               Aide;
    QTest::newRow("un fichier") << QStringLiteral("--entrees")
                                << QStringList{QStringLiteral("f.dat")} << 2
                                << QStringLiteral("brivaune : --entrees n'ouvre aucun fichier.") +
                                       Aide;
    QTest::newRow("port sans périphérique")
        << QStringLiteral("--entrees")
        << QStringList{QStringLiteral("--port"), QStringLiteral("parport3")} << 1
        << QStringLiteral("brivaune : Instruction privilégiée\nLecture directe (ioperm) : jamais "
                          "employée hors des adresses de LPT1, LPT2 et LPT3.\nOuverture de ");
    QTest::newRow("--port alone")
        << QStringLiteral("--port") << QStringList{QStringLiteral("lpt1")} << 2
        << QStringLiteral("brivaune : --port ne va qu'avec --executer ou --entrees.") + Aide;
    QTest::newRow("--boucle alone")
        << QStringLiteral("--boucle") << QStringList{} << 2
        << QStringLiteral("brivaune : --repetitions et --boucle ne vont qu'avec --executer.") +
               Aide;
    QTest::newRow("--ports, --port")
        << QStringLiteral("--ports")
        << QStringList{QStringLiteral("--port"), QStringLiteral("lpt1")} << 2
        << QStringLiteral("brivaune : --port ne va qu'avec --executer ou --entrees.") + Aide;
    QTest::newRow("--ports, --repetitions")
        << QStringLiteral("--ports")
        << QStringList{QStringLiteral("--repetitions"), QStringLiteral("2")} << 2
        << QStringLiteral("brivaune : --repetitions ne va qu'avec --executer.") + Aide;
    QTest::newRow("--ports, un fichier")
        << QStringLiteral("--ports") << QStringList{QStringLiteral("f.dat")} << 2
        << QStringLiteral("brivaune : --ports n'ouvre aucun fichier.") + Aide;
}

void TestSansFenetre::commandesRefusees() {
    QFETCH(QString, commande);
    QFETCH(QStringList, options);
    QFETCH(int, statut);
    QFETCH(QString, debut);
    Banc banc;
    QCOMPARE(banc.commander(QStringList{commande} + options), statut);
    const QString erreurs = QString::fromLocal8Bit(lire(banc.erreurs));
    QVERIFY2(erreurs.startsWith(debut), qPrintable(erreurs));
    // A usage error: its line, then the one that points to the usage.
    if (statut == 2) {
        QVERIFY2(erreurs.endsWith(Aide), qPrintable(erreurs));
        QCOMPARE(erreurs.count(u'\n'), 2);
    }
    QCOMPARE(lire(banc.sortie), QByteArray());
    QCOMPARE(banc.journal.appels, QStringList{});
}

// --entrees on a port that the kernel lacks: the refusal says why, as --ports says it (the
// modules, the card without a driver), in place of each route's answer.
void TestSansFenetre::entreesSansPortDuNoyau_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("absents");
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("remede");
    QTest::newRow("LPT2 par défaut, sans modules")
        << QStringList{} << QStringList{QStringLiteral("parport_pc"), QStringLiteral("ppdev")}
        << 0x378 << QStringLiteral("sudo modprobe -a parport_pc ppdev");
    QTest::newRow("LPT1, sans ppdev")
        << QStringList{QStringLiteral("--port"), QStringLiteral("lpt1")}
        << QStringList{QStringLiteral("ppdev")} << 0x3BC << QStringLiteral("sudo modprobe ppdev");
}

void TestSansFenetre::entreesSansPortDuNoyau() {
    QFETCH(QStringList, options);
    QFETCH(QStringList, absents);
    QFETCH(int, base);
    QFETCH(QString, remede);
    Banc banc;
    banc.arbre.retirer(1);
    for (const QString& module : absents)
        banc.arbre.retirerModule(qPrintable(module));
    QCOMPARE(banc.commander(QStringList{QStringLiteral("--entrees")} + options), 1);
    const QString explication = explicationDuRefus(banc.arbre.racine(), quint16(base));
    QVERIFY2(explication.contains(remede), qPrintable(explication));
    QCOMPARE(QString::fromLocal8Bit(lire(banc.erreurs)),
             QStringLiteral("brivaune : Instruction privilégiée\n") + explication +
                 QLatin1Char('\n'));
    QCOMPARE(lire(banc.sortie), QByteArray());
}

// A line at the start and at each change of an input, with the milliseconds since the start,
// until SIGINT ends it with status 130; one claim for the whole watch through ppdev.
void TestSansFenetre::surveiller_data() {
    QTest::addColumn<bool>("direct");
    QTest::newRow("accès direct") << true;
    QTest::newRow("ppdev") << false;
}

void TestSansFenetre::surveiller() {
    QFETCH(bool, direct);
    // Alone, a wrong command line.
    Banc banc;
    QCOMPARE(banc.commander({QStringLiteral("--surveiller")}), 2);
    QVERIFY(QString::fromLocal8Bit(lire(banc.erreurs))
                .startsWith(QStringLiteral("brivaune : --surveiller ne va qu'avec --entrees.")));

    Banc essai;
    essai.brute->refuser = !direct;
    essai.brute->arreter = direct;
    essai.brute->etats = {0x78, 0x7F, 0xF8, 0xF8, 0x70};
    essai.journal.etat = 0x78;
    essai.journal.lecturesAvantArret = 3;
    const int statut =
        essai.commander({QStringLiteral("--entrees"), QStringLiteral("--surveiller")});
    QCOMPARE(statut, 130);
    const QStringList lignes = QString::fromLocal8Bit(lire(essai.sortie)).split(u'\n');
    if (direct) {
        QCOMPARE(lignes,
                 (QStringList{QStringLiteral("5\tBusy=1\tAck=1\tPaper-End=1\tSelect=1\tError=1"),
                              QStringLiteral("15\tBusy=0\tAck=1\tPaper-End=1\tSelect=1\tError=1"),
                              QStringLiteral("25\tBusy=1\tAck=1\tPaper-End=1\tSelect=1\tError=0"),
                              QString()}));
    } else {
        QCOMPARE(lignes.size(), 2);
        QCOMPARE(lignes[0], QStringLiteral("0\tBusy=1\tAck=1\tPaper-End=1\tSelect=1\tError=1"));
        QCOMPARE(essai.journal.appels,
                 (QStringList{reclamation(essai.arbre.peripherique(1)),
                              QStringLiteral("PPRSTATUS ") + essai.arbre.peripherique(1),
                              QStringLiteral("PPRSTATUS ") + essai.arbre.peripherique(1),
                              QStringLiteral("PPRSTATUS ") + essai.arbre.peripherique(1)}));
    }
}

// Creates a QCoreApplication without the graphical part, so the tests run with no display.
QTEST_GUILESS_MAIN(TestSansFenetre)
#include "test_sans_fenetre.moc"
