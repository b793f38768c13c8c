// SPDX-License-Identifier: GPL-3.0-or-later
// The document through the window: the File menu, its questions and dialogs, the caption, the
// close query, and the state left by each failure.
#include "banc_fenetre.h"
#include "modele_sequence.h"
#include "outils_fichiers.h"
#include "principal_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using Lignes = QList<QByteArray>;

namespace {

const QString SansNom = QStringLiteral("Sans_Nom.dat");
const QString QuestionOuvrir = QStringLiteral("Sauver d'abord les changements ?");
const QString QuestionQuitter = QStringLiteral("Sauver les changements avant de quitter?");
const QString ErreurEcriture = QStringLiteral("Erreur d'écriture dans le flux");
const QString InsertionImpossible = QStringLiteral("Impossible d'insérer une ligne");
QString questionEcraser(const QString& nom) {
    return QStringLiteral(
               "Le fichier %1 a été modifié par un autre programme depuis son ouverture. "
               "L'écraser ?")
        .arg(nom);
}
QString questionRecreer(const QString& nom) {
    return QStringLiteral(
               "Le fichier %1 a été supprimé par un autre programme depuis son ouverture. "
               "Le recréer ?")
        .arg(nom);
}
QString questionDevenuLien(const QString& nom, const QString& cible) {
    return QStringLiteral("Le fichier %1 a été remplacé par un lien symbolique vers %2 depuis son "
                          "ouverture. Remplacer ce lien par le fichier, sans modifier %2 ?")
        .arg(nom, cible);
}
QString questionLienRedirige(const QString& nom, const QString& cible) {
    return QStringLiteral("Le lien symbolique %1 a été redirigé vers %2 depuis son ouverture. "
                          "Remplacer ce lien par le fichier, sans modifier %2 ?")
        .arg(nom, cible);
}

QString titre(const QString& nom) {
    return nom + QStringLiteral(" - Brivaune");
}
QString ouvrirImpossible(const QString& chemin) {
    return QStringLiteral("Impossible d'ouvrir le fichier %1").arg(chemin);
}
QString creerImpossible(const QString& chemin) {
    return QStringLiteral("Impossible de créer le fichier %1").arg(chemin);
}
const QString ChangePendantEnregistrement =
    QStringLiteral("Un autre programme a remplacé ou modifié le fichier pendant l'enregistrement "
                   "; rien n'y a été écrit.");

// The file form, written out here rather than taken from the program.
QByteArray enCrLf(const Lignes& lignes) {
    // The last line gets its CR LF like the others: A and B give the 6 bytes "A\r\nB\r\n", and an
    // empty list gives 0 bytes.
    QByteArray octets;
    for (const QByteArray& ligne : lignes)
        octets += ligne + "\r\n";
    return octets;
}

// Step lines that tell themselves apart: pattern with output k on, hold time `tempo`.
QByteArray etape(int k, int tempo) {
    // k counts from 1 and wraps after 12, so loops may pass larger numbers. etape(2, 2) gives
    // "010000000000, T = 2", and etape(13, 5) sets the first output again.
    QByteArray motif(12, '0');
    motif[(k - 1) % 12] = '1';
    return motif + ", T = " + QByteArray::number(tempo);
}

const Lignes LignesL = {etape(1, 1), etape(2, 2), etape(3, 3), etape(4, 4), etape(5, 5)};
const Lignes LignesF = {etape(7, 11), etape(8, 12), etape(9, 13)};
const Lignes LignesO = {"000000000000, T = 1", "110000000011, T = 1"};
// LignesL as another program changed them: other patterns, the same number of bytes.
const Lignes LignesLRetouchees = {etape(7, 1), etape(8, 2), etape(9, 3), etape(10, 4),
                                  etape(11, 5)};
const QByteArray LigneAjoutee = "000000000000, T = 1";
// The second of the window's built-in lines.
const QByteArray LignesInitiale1 = "110000000011, T = 1";

// --- Driving the window as a user would ---

QAction* action(const BancFenetre& banc, const char* nom) {
    // A wrong item name ends the program here, with the name in the message, because the callers
    // use the pointer without a check.
    auto* a = banc.fenetre->findChild<QAction*>(QString::fromLatin1(nom));
    if (!a)
        qFatal("no action named %s", nom);
    return a;
}

QMenu* menuFichier(const BancFenetre& banc) {
    return banc.controle<QMenu>(QStringLiteral("Fichier1"));
}

// Moves the pointer over `point` of `w` through the window system, as a mouse does: a click sent
// to a widget moves no pointer, and Qt 6.8's menu takes a press before the pointer has moved from
// where it was when the menu opened for a press outside it, which closes the menu.
void amenerLePointeur(QWidget* w, QPoint point) {
    QWidget* fenetre = w->window();
    QTest::mouseMove(fenetre->windowHandle(), w->mapTo(fenetre, point));
}

// A click on the menu bar's title: the menu opens, unless it is disabled.
bool ouvrirMenu(const BancFenetre& banc) {
    // The menu bar of a window never shown has no screen to open a menu on.
    if (!banc.fenetre->isVisible()) {
        qWarning("the File menu is reached only on a shown window");
        return false;
    }
    QMenuBar* barre = banc.fenetre->menuBar();
    const QPoint titre = barre->actionGeometry(menuFichier(banc)->menuAction()).center();
    amenerLePointeur(barre, titre);
    QTest::mouseClick(barre, Qt::LeftButton, {}, titre);
    return menuFichier(banc)->isVisible();
}

// Opens the File menu and clicks the item: a disabled item does nothing and leaves the menu open,
// so it is closed here either way. False when the menu did not open or took the press for one
// outside it, which closes it.
bool choisir(const BancFenetre& banc, const char* nom) {
    QMenu* menu = menuFichier(banc);
    if (!ouvrirMenu(banc))
        return false;
    const QPoint element = menu->actionGeometry(action(banc, nom)).center();
    amenerLePointeur(menu, element);
    QTest::mousePress(menu, Qt::LeftButton, {}, element);
    const bool pris = menu->isVisible();
    QTest::mouseRelease(menu, Qt::LeftButton, {}, element);
    menu->hide();
    return pris;
}

void cliquer(const BancFenetre& banc, const char* nom) {
    QTest::mouseClick(banc.controle<QAbstractButton>(QString::fromLatin1(nom)), Qt::LeftButton);
}

// The rows are drawn in the viewport, and visualRect gives coordinates in it, so the click goes
// there rather than to the list. The row must be scrolled into view for the click to land on it.
void cliquerLigne(const BancFenetre& banc, int index) {
    auto* liste = banc.controle<QListView>(QStringLiteral("ListeSeq"));
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {},
                      liste->visualRect(liste->model()->index(index, 0)).center());
}

// What the platform sends when the close box is clicked or Alt+F4 pressed.
bool fermerParLeCadre(const BancFenetre& banc) {
    // The event goes to the native window's object, not to the widget, so the close takes the path
    // of a real one from the platform. The window must have been shown first, since it has no
    // handle before that. The result is false when the window refused to close.
    QCloseEvent evenement;
    QCoreApplication::sendEvent(banc.fenetre->windowHandle(), &evenement);
    return evenement.isAccepted();
}

// --- A case in a child process ---

// The checks a child makes; its exit status is the number of the first that failed, 0 when all
// held. The failed check is named on the child's error output.
class Constat {
public:
    // The number counts the checks that hold as well, so it gives the position of the check in the
    // case. If checks 3 and 5 fail, echec() stays 3 and only check 3 is printed.
    void operator()(bool tenu, const char* quoi) {
        ++numero_;
        if (!tenu && echec_ == 0) {
            echec_ = numero_;
            std::fprintf(stderr, "child check %d failed: %s\n", numero_, quoi);
        }
    }
    int echec() const { return echec_; }

private:
    int numero_ = 0;
    int echec_ = 0;
};

constexpr int PreparationImpossible = 120;
// The first argument of this program started again as a child.
const char OptionEnfant[] = "--enfant";

// Starts this program again with `mots` after its own path, its standard output on `sortie` when
// that is not negative: a fork of this process would keep Qt's worker threads on its books but
// not running, and wait for them. The child's id, or -1.
pid_t lancer(QList<QByteArray> mots, int sortie = -1) {
    mots.prepend(QFile::encodeName(QCoreApplication::applicationFilePath()));
    std::vector<char*> argv;
    for (QByteArray& mot : mots)
        argv.push_back(mot.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (sortie >= 0)
        posix_spawn_file_actions_adddup2(&actions, sortie, STDOUT_FILENO);
    std::fflush(nullptr);
    pid_t pid = 0;
    const int r = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return r == 0 ? pid : -1;
}

// The exit status of a child, or 200 + the signal that ended it; -1 when it cannot be had.
int statutDe(pid_t pid) {
    int statut = 0;
    if (pid <= 0 || ::waitpid(pid, &statut, 0) != pid)
        return -1;
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : 200 + WTERMSIG(statut);
}

// Runs the child case named `cas`, with its `arguments`, in this program started again. The
// child limits its files to `limiteFichier` bytes when it is not negative and, when
// `sansPrivileges`, becomes the unprivileged user, since root ignores permissions; then it builds
// its window. Returns the child's exit status, or 200 + the signal that ended it.
int dansUnEnfant(const char* cas, bool sansPrivileges, qint64 limiteFichier,
                 const QStringList& arguments) {
    QList<QByteArray> mots = {OptionEnfant, cas, sansPrivileges ? "1" : "0",
                              QByteArray::number(limiteFichier)};
    for (const QString& argument : arguments)
        mots.append(argument.toLocal8Bit());
    return statutDe(lancer(mots));
}

// --- Another program that holds a file under a lease ---

// The first argument of this program started again as the holder.
const char OptionDetenteur[] = "--detenteur-du-bail";
// What the holder tells the test on its output.
constexpr char BailPris = 'T';
constexpr char BailRendu = 'R';

// The holder's side, before any Qt thread starts (the signal must reach this one): opens the
// file, takes a write lease on it and says so; when the kernel asks it to let go, as another
// open of the file does, it writes back the bytes it kept (as a file server does for a client
// that cached the file), flushes them, with `heureRemise` puts the file's times back as they
// were, lets go and says so. Gives up after 30 s.
int detenteurDuBail(const char* chemin, const char* enHexa, bool heureRemise) {
    const QByteArray octets = QByteArray::fromHex(enHexa);
    sigset_t io;
    sigemptyset(&io);
    sigaddset(&io, SIGIO);
    if (::sigprocmask(SIG_BLOCK, &io, nullptr) != 0)
        return PreparationImpossible;
    const int fd = ::open(chemin, O_RDWR | O_CLOEXEC);
    if (fd < 0 || ::fcntl(fd, F_SETLEASE, F_WRLCK) != 0 ||
        ::write(STDOUT_FILENO, &BailPris, 1) != 1)
        return PreparationImpossible;
    const timespec delai{30, 0};
    if (::sigtimedwait(&io, nullptr, &delai) != SIGIO)
        return 1;
    struct stat avant {};
    if (::fstat(fd, &avant) != 0 ||
        ::pwrite(fd, octets.constData(), size_t(octets.size()), 0) != octets.size())
        return 2;
    const timespec heures[2] = {avant.st_atim, avant.st_mtim};
    if (::fsync(fd) != 0 || (heureRemise && ::futimens(fd, heures) != 0))
        return 3;
    if (::fcntl(fd, F_SETLEASE, F_UNLCK) != 0)
        return 4;
    return ::write(STDOUT_FILENO, &BailRendu, 1) == 1 ? 0 : 5;
}

// The test's side of that holder, in another process.
class DetenteurDuBail {
public:
    DetenteurDuBail(const QString& chemin, const QByteArray& enCache, bool heureRemise) {
        int tube[2];
        if (::pipe2(tube, O_CLOEXEC) != 0)
            return;
        pid_ = lancer(
            {OptionDetenteur, QFile::encodeName(chemin), enCache.toHex(), heureRemise ? "1" : "0"},
            tube[1]);
        ::close(tube[1]);
        lecture_ = tube[0];
        tenu_ = pid_ > 0 && attendre(BailPris);
    }
    DetenteurDuBail(const DetenteurDuBail&) = delete;
    DetenteurDuBail& operator=(const DetenteurDuBail&) = delete;
    ~DetenteurDuBail() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            statutDe(pid_);
        }
        if (lecture_ >= 0)
            ::close(lecture_);
    }

    // False where the file system or the machine gives no lease.
    bool tenu() const { return tenu_; }
    // Whether it has written its bytes back and let go, waiting up to 10 s for it.
    bool rendu() { return attendre(BailRendu); }
    // Its exit status, once it has ended.
    int statut() {
        const int statut = statutDe(pid_);
        pid_ = -1;
        return statut;
    }

private:
    bool attendre(char signe) {
        pollfd attente{lecture_, POLLIN, 0};
        char lu = 0;
        return ::poll(&attente, 1, 10'000) == 1 && ::read(lecture_, &lu, 1) == 1 && lu == signe;
    }

    pid_t pid_ = -1;
    int lecture_ = -1;
    bool tenu_ = false;
};

// Gives a file or folder to the unprivileged user, with the mode given.
bool donner(const QString& chemin, mode_t droits, bool auxSansPrivileges) {
    const QByteArray nom = QFile::encodeName(chemin);
    // Only root can give a file away. Run by an ordinary user, the files already belong to that
    // user, and setting the mode is enough.
    if (auxSansPrivileges && ::geteuid() == 0 &&
        ::chown(nom.constData(), utilisateurSansPrivileges().first,
                utilisateurSansPrivileges().second) != 0)
        return false;
    return ::chmod(nom.constData(), droits) == 0;
}

// --- Tables ---

enum class Commande { Nouveau, Ouvrir, Quitter, CaseDeFermeture };
// What the save does when the question is answered Oui.
enum class Sauvegarde { Aucune, SousUnNom, DialogueAnnule, Echec, SurSonFichier };
// Which failure a save meets.
enum class Obstacle {
    DossierAbsent,
    FichierEnLectureSeule,
    DossierFermeFichierEnLectureSeule,
    DossierFermeDisquePlein,
    DossierFermeNouveauFichier,
    Peripherique,
    DisquePlein,
    DisquePleinGrosseEcriture
};
enum class Lecture { Ouvrir, Inserer };
// What another program does to the document's file between its opening and the save.
enum class Retouche { Aucune, Reecrit, Efface, DevenuLien, CibleDuLienEffacee, LienRedirige };
// The command whose save meets the change.
enum class Declencheur { Enregistrer, Quitter, Nouveau, Ouvrir };
enum class Hostile { Tube, Dossier, Peripherique, TropGrand, LigneDe8Mo };
// What another program does to the document's file while the save's question is up.
enum class SousLaQuestion { DevientLien, Efface, Reecrit, DevientTube };
// A file operation of the menu.
enum class Operation { Ouvrir, Inserer, Enregistrer };
// What is tried on the window while a file operation waits.
using ActeEnAttente = std::function<void(const BancFenetre&)>;

} // namespace

Q_DECLARE_METATYPE(Bouton)
Q_DECLARE_METATYPE(Commande)
Q_DECLARE_METATYPE(Sauvegarde)
Q_DECLARE_METATYPE(Obstacle)
Q_DECLARE_METATYPE(Lecture)
Q_DECLARE_METATYPE(Retouche)
Q_DECLARE_METATYPE(Declencheur)
Q_DECLARE_METATYPE(Hostile)
Q_DECLARE_METATYPE(SousLaQuestion)
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(ActeEnAttente)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestDocument : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // init and cleanup surround each data row, not just each slot, so a row starts with an empty
    // folder of its own.
    void init();
    void cleanup();

    void titre_data();
    void titre();
    void titreSuitLeFichier();

    void menuSelonLesLignes_data();
    void menuSelonLesLignes();
    void elementsInactifsSansEffet();
    void etatFixeALOuverture();

    void questions_data();
    void questions();

    void ouvrirRemplaceLaListe();
    void ouvrirAnnule();
    void ouvrirPuisEnregistrer_data();
    void ouvrirPuisEnregistrer();
    void fichierNommeSansNom();
    void enregistrementDeLaQuestionReste();
    void lectureImpossible_data();
    void lectureImpossible();
    void entreesHostiles_data();
    void entreesHostiles();

    void inserer_data();
    void inserer();
    void insererEstUneModification();
    void insererSansEffet_data();
    void insererSansEffet();

    void enregistrerDocumentNomme();
    void enregistrerSansNom();
    void enregistrerSous_data();
    void enregistrerSous();
    void exempleDe42Octets();
    void listeVideZeroOctet();
    void octetsAnsi();
    void enregistrementImpossible_data();
    void enregistrementImpossible();
    void enregistrerDansUnDossierFerme_data();
    void enregistrerDansUnDossierFerme();

    void fermetureRefuseePendantExecution();

    void ecraserUnFichierChange_data();
    void ecraserUnFichierChange();
    void lienSansBout_data();
    void lienSansBout();
    void changeDepuisEnregistrerSous();
    void changeSousLaQuestion_data();
    void changeSousLaQuestion();
    void pasUnFichierOrdinaireALaPlace_data();
    void pasUnFichierOrdinaireALaPlace();
    void fichierTenuOuvert_data();
    void fichierTenuOuvert();
    void insertionOuLaCommandeLaDemande_data();
    void insertionOuLaCommandeLaDemande();
    void bailRenduAvecSesOctets_data();
    void bailRenduAvecSesOctets();
    void premiereLigneEnHaut_data();
    void premiereLigneEnHaut();

private:
    // Builds a path and creates nothing. The name may contain a subfolder, which must exist before
    // a file is written there.
    QString chemin(const QString& nom) const { return dossier_->filePath(nom); }
    // A file with these lines in the test's folder; its full path.
    QString fichier(const QString& nom, const Lignes& lignes) const;

    // Exists from init to cleanup. chemin and fichier may be used only in between.
    std::unique_ptr<QTemporaryDir> dossier_;
};

void TestDocument::initTestCase() {
    // A test closes its window; that must not end the test program.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestDocument::init() {
    // QTemporaryDir gives its folder to the owner alone, hence the wider mode set below.
    dossier_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dossier_->isValid());
    // The unprivileged child must be able to reach the test's files.
    QVERIFY(donner(dossier_->path(), 0755, false));
}

// Runs after a failed row too, when the test stopped at its first failed check and left modes
// changed.
void TestDocument::cleanup() {
    // Give back what a case took away, so the folder can be removed.
    for (const QString& nom : fichiersDe(dossier_->path()))
        ::chmod(QFile::encodeName(chemin(nom)).constData(), 0755);
    dossier_.reset();
}

// Stops the program when the file cannot be written, because the rest of the test would be
// meaningless. QVERIFY cannot be used here: it returns without a value, and this function owes its
// caller a path.
QString TestDocument::fichier(const QString& nom, const Lignes& lignes) const {
    const QString f = chemin(nom);
    if (!ecrireBrut(f, enCrLf(lignes)))
        qFatal("cannot write %s", qPrintable(f));
    return f;
}

// --- Caption ---

void TestDocument::titre_data() {
    // The caption takes what follows the last separator, be it a slash, a backslash or a colon. In
    // "C:\a/b\c:d.dat" the last one is the colon, which leaves "d.dat". NomFichier, checked by the
    // same test, keeps the whole text.
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("legende");

    QTest::newRow("sans nom") << SansNom << "Sans_Nom.dat - Brivaune";
    QTest::newRow("chemin") << "/home/moi/séquences/essai.dat"
                            << "essai.dat - Brivaune";
    QTest::newRow("nom seul") << "essai.dat"
                              << "essai.dat - Brivaune";
    QTest::newRow("chemin Windows") << "C:\\Séquences\\essai.dat"
                                    << "essai.dat - Brivaune";
    QTest::newRow("lecteur et nom") << "C:essai.dat"
                                    << "essai.dat - Brivaune";
    QTest::newRow("dernier séparateur") << "C:\\a/b\\c:d.dat"
                                        << "d.dat - Brivaune";
    QTest::newRow("sans extension") << "/tmp/x/LISEZMOI"
                                    << "LISEZMOI - Brivaune";
}

// No control passes an arbitrary name: the method is called directly.
void TestDocument::titre() {
    QFETCH(QString, nom);
    QFETCH(QString, legende);
    BancFenetre banc;
    banc.fenetre->AfficherTitre(nom);
    QCOMPARE(banc.fenetre->windowTitle(), legende);
    QCOMPARE(banc.fenetre->NomFichier(), nom);
}

// Follows name and caption through Open, Save As and New in one window. The document is never
// modified on the way, so no answer to a question is queued.
void TestDocument::titreSuitLeFichier() {
    BancFenetre banc;
    banc.afficher();
    QCOMPARE(banc.fenetre->windowTitle(), ::titre(SansNom));
    QCOMPARE(banc.fenetre->NomFichier(), SansNom);
    QVERIFY(!banc.fenetre->Modifie());

    const QString o = fichier(QStringLiteral("ouverte.dat"), LignesO);
    // Answers are queued before the command, and the scripted dialogs give out the next one when
    // the window asks for a file.
    banc.dialogues.fichiersAOuvrir.enqueue(o);
    choisir(banc, "mnuOuvrir");
    QCOMPARE(banc.fenetre->NomFichier(), o);
    QCOMPARE(banc.fenetre->windowTitle(), ::titre(QStringLiteral("ouverte.dat")));

    const QString s = chemin(QStringLiteral("sous un autre nom.dat"));
    banc.dialogues.fichiersAEnregistrer.enqueue(s);
    choisir(banc, "mnuEnregistrerSous");
    QCOMPARE(banc.fenetre->NomFichier(), s);
    QCOMPARE(banc.fenetre->windowTitle(), ::titre(QStringLiteral("sous un autre nom.dat")));

    choisir(banc, "mnuNouveau");
    QCOMPARE(banc.fenetre->NomFichier(), SansNom);
    QCOMPARE(banc.fenetre->windowTitle(), ::titre(SansNom));
}

// --- The menu's state ---

void TestDocument::menuSelonLesLignes_data() {
    QTest::addColumn<Lignes>("lignes");
    QTest::newRow("liste vide") << Lignes{};
    QTest::newRow("une ligne") << Lignes{LigneAjoutee};
    QTest::newRow("cinq lignes") << LignesL;
}

// The lines come from a file through Open, so the empty list is that of a file of 0 bytes. Only
// the two save items depend on the list; the other four stay enabled. The menu has to be opened
// before the check, because that is when the items are updated.
void TestDocument::menuSelonLesLignes() {
    QFETCH(Lignes, lignes);
    BancFenetre banc;
    banc.afficher();
    banc.dialogues.fichiersAOuvrir.enqueue(fichier(QStringLiteral("f.dat"), lignes));
    choisir(banc, "mnuOuvrir");
    QCOMPARE(banc.fenetre->modele().lignes(), lignes);

    QVERIFY(ouvrirMenu(banc));
    const bool attendu = !lignes.isEmpty();
    QCOMPARE(action(banc, "mnuEnregistrer")->isEnabled(), attendu);
    QCOMPARE(action(banc, "mnuEnregistrerSous")->isEnabled(), attendu);
    for (const char* nom : {"mnuNouveau", "mnuOuvrir", "mnuInsererFichier", "mnuQuitter"})
        QVERIFY2(action(banc, nom)->isEnabled(), nom);
    menuFichier(banc)->hide();
}

void TestDocument::elementsInactifsSansEffet() {
    BancFenetre banc;
    banc.afficher();
    choisir(banc, "mnuNouveau");
    QCOMPARE(banc.fenetre->modele().nombre(), 0);
    banc.dialogues.fichiersAEnregistrer.enqueue(chemin(QStringLiteral("vide.dat")));

    QVERIFY(choisir(banc, "mnuEnregistrer"));
    QVERIFY(choisir(banc, "mnuEnregistrerSous"));

    QVERIFY(banc.dialogues.nomsProposes.isEmpty());
    QVERIFY(!QFile::exists(chemin(QStringLiteral("vide.dat"))));
    QVERIFY(banc.fenetre->isVisible());
}

// The items are set when the menu opens, and only then.
void TestDocument::etatFixeALOuverture() {
    BancFenetre banc;
    banc.afficher();
    QVERIFY(ouvrirMenu(banc));
    menuFichier(banc)->hide();
    QVERIFY(action(banc, "mnuEnregistrer")->isEnabled());

    // choisir opens the menu while the list still has lines, and New empties it afterwards.
    // Enregistrer thus stays enabled until the menu is next opened. The added line below shows the
    // same delay in the other direction.
    choisir(banc, "mnuNouveau");
    QVERIFY(action(banc, "mnuEnregistrer")->isEnabled());
    QVERIFY(ouvrirMenu(banc));
    QVERIFY(!action(banc, "mnuEnregistrer")->isEnabled());
    menuFichier(banc)->hide();

    cliquer(banc, "btnAjouterLigne");
    QVERIFY(!action(banc, "mnuEnregistrerSous")->isEnabled());
    QVERIFY(ouvrirMenu(banc));
    QVERIFY(action(banc, "mnuEnregistrerSous")->isEnabled());
    menuFichier(banc)->hide();
}

// --- The question before changes are lost ---

void TestDocument::questions_data() {
    QTest::addColumn<Commande>("commande");
    QTest::addColumn<bool>("nomme");
    QTest::addColumn<bool>("modifie");
    QTest::addColumn<Bouton>("reponse");
    QTest::addColumn<Sauvegarde>("sauvegarde");

    // The 4 commands are crossed with the 9 cases below, which gives 36 rows.
    const std::pair<Commande, const char*> commandes[] = {
        {Commande::Nouveau, "Nouveau"},
        {Commande::Ouvrir, "Ouvrir"},
        {Commande::Quitter, "Quitter"},
        {Commande::CaseDeFermeture, "case de fermeture de la fenêtre"}};
    // sauvegarde matters only when the document is modified and the answer is Oui; the other cases
    // carry Aucune.
    struct Cas {
        const char* nom;
        bool nomme;
        bool modifie;
        Bouton reponse;
        Sauvegarde sauvegarde;
    };
    // The scripted answerer gives Annuler for a question closed by its close box, as the real
    // message dialog does.
    const Cas cas[] = {
        {"non modifié", false, false, Bouton::Annuler, Sauvegarde::Aucune},
        {"Oui, enregistré sous un nom", false, true, Bouton::Oui, Sauvegarde::SousUnNom},
        {"Oui, Enregistrer sous annulé", false, true, Bouton::Oui, Sauvegarde::DialogueAnnule},
        {"Oui, enregistrement impossible", false, true, Bouton::Oui, Sauvegarde::Echec},
        {"Oui, document nommé", true, true, Bouton::Oui, Sauvegarde::SurSonFichier},
        {"Non", false, true, Bouton::Non, Sauvegarde::Aucune},
        {"Non, document nommé", true, true, Bouton::Non, Sauvegarde::Aucune},
        {"Annuler", false, true, Bouton::Annuler, Sauvegarde::Aucune},
        {"question fermée par sa case", false, true, Bouton::Annuler, Sauvegarde::Aucune},
    };
    for (const auto& [commande, nomCommande] : commandes)
        for (const Cas& c : cas)
            QTest::addRow("%s : %s", nomCommande, c.nom)
                << commande << c.nomme << c.modifie << c.reponse << c.sauvegarde;
}

// New, Open, Quit and the close box: each asks when the document is modified, and goes on only
// after Non or a save that was made. A cancelled Save As stops the command and keeps the changes.
void TestDocument::questions() {
    // Brings the document to the state of the row, scripts the answers, runs one command, then
    // checks in turn the question, the save and the effect of the command. The expected values are
    // derived from the columns, so a new case needs no code of its own unless it adds a new kind
    // of save.
    QFETCH(Commande, commande);
    QFETCH(bool, nomme);
    QFETCH(bool, modifie);
    QFETCH(Bouton, reponse);
    QFETCH(Sauvegarde, sauvegarde);

    BancFenetre banc;
    banc.afficher();
    const QByteArray ancienContenu = enCrLf(LignesL);
    // Written for untitled rows as well, where the check on its content shows that an unrelated
    // file is left alone.
    const QString n = fichier(QStringLiteral("nomme.dat"), LignesL);
    if (nomme) {
        banc.dialogues.fichiersAOuvrir.enqueue(n);
        choisir(banc, "mnuOuvrir");
        QCOMPARE(banc.fenetre->NomFichier(), n);
    }
    if (modifie)
        cliquer(banc, "btnAjouterLigne");
    QCOMPARE(banc.fenetre->Modifie(), modifie);
    const Lignes avant = banc.fenetre->modele().lignes();
    const QString nomAvant = banc.fenetre->NomFichier();
    // Opening the named document has already counted a dialog, so the records start again from
    // zero here.
    banc.dialogues.questions.clear();
    banc.dialogues.dialoguesOuvrir = 0;

    const QString s = chemin(QStringLiteral("sauvee.dat"));
    // Its folder does not exist, so creating the file fails.
    const QString absent = chemin(QStringLiteral("pas_de_dossier/sauvee.dat"));
    const QString o = fichier(QStringLiteral("ouverte.dat"), LignesO);
    // Queued even when no question is expected; the check on the recorded questions then shows
    // that it was not asked. DialogueAnnule queues no file name, since Save As with an empty queue
    // counts as cancelled, and SurSonFichier needs none because a named document is written to its
    // own file.
    banc.dialogues.reponses.enqueue(reponse);
    if (sauvegarde == Sauvegarde::SousUnNom)
        banc.dialogues.fichiersAEnregistrer.enqueue(s);
    else if (sauvegarde == Sauvegarde::Echec)
        banc.dialogues.fichiersAEnregistrer.enqueue(absent);
    banc.dialogues.fichiersAOuvrir.enqueue(o);
    banc.port.ecritures.clear();

    switch (commande) {
    case Commande::Nouveau:
        choisir(banc, "mnuNouveau");
        break;
    case Commande::Ouvrir:
        choisir(banc, "mnuOuvrir");
        break;
    case Commande::Quitter:
        choisir(banc, "mnuQuitter");
        break;
    case Commande::CaseDeFermeture:
        fermerParLeCadre(banc);
        break;
    }

    // The question.
    const bool quitter = commande == Commande::Quitter || commande == Commande::CaseDeFermeture;
    if (modifie) {
        QCOMPARE(banc.dialogues.textesQuestions(),
                 QStringList{quitter ? QuestionQuitter : QuestionOuvrir});
        QCOMPARE(banc.dialogues.questions.constFirst().genre, GenreMessage::Confirmation);
        QVERIFY(banc.dialogues.questions.constFirst().boutons ==
                (Bouton::Oui | Bouton::Non | Bouton::Annuler));
    } else {
        QVERIFY(banc.dialogues.questions.isEmpty());
    }

    // The save: Save As for an untitled document, its own file for a named one.
    const bool oui = modifie && reponse == Bouton::Oui;
    // True only when a save was really made. Oui followed by a cancelled or failed Save As does
    // not count.
    const bool enregistre =
        oui && (sauvegarde == Sauvegarde::SousUnNom || sauvegarde == Sauvegarde::SurSonFichier);
    QCOMPARE(banc.dialogues.nomsProposes,
             oui && !nomme ? QList<QString>{SansNom} : QList<QString>{});
    // contenuDe gives "<illisible>" for a file that cannot be read, so this value means that the
    // file was never created.
    QCOMPARE(contenuDe(s), oui && sauvegarde == Sauvegarde::SousUnNom ? enCrLf(avant)
                                                                      : QByteArray("<illisible>"));
    QCOMPARE(contenuDe(n), oui && nomme ? enCrLf(avant) : ancienContenu);
    QCOMPARE(banc.dialogues.messagesErreur(), oui && sauvegarde == Sauvegarde::Echec
                                                  ? QStringList{creerImpossible(absent)}
                                                  : QStringList{});

    // The command itself, which leaves the outputs alone.
    QVERIFY(banc.port.ecritures.isEmpty());
    // The command goes on when there was nothing to lose, when the user gave up the changes, or
    // when they were saved. For Oui with a cancelled Save As the three are false: the window
    // stays, the open dialog is not shown, and list, name and modified flag are as before.
    const bool poursuit = !modifie || reponse == Bouton::Non || enregistre;
    QCOMPARE(banc.dialogues.dialoguesOuvrir, poursuit && commande == Commande::Ouvrir ? 1 : 0);
    QCOMPARE(banc.fenetre->isVisible(), !(poursuit && quitter));
    if (!poursuit) {
        QCOMPARE(banc.fenetre->modele().lignes(), avant);
        QCOMPARE(banc.fenetre->NomFichier(), nomAvant);
        QVERIFY(banc.fenetre->Modifie());
        return;
    }
    switch (commande) {
    case Commande::Nouveau:
        QCOMPARE(banc.fenetre->modele().nombre(), 0);
        QCOMPARE(banc.fenetre->NomFichier(), SansNom);
        QCOMPARE(banc.fenetre->windowTitle(), ::titre(SansNom));
        QVERIFY(!banc.fenetre->Modifie());
        break;
    case Commande::Ouvrir:
        QCOMPARE(banc.fenetre->modele().lignes(), LignesO);
        QCOMPARE(banc.fenetre->NomFichier(), o);
        QCOMPARE(banc.fenetre->windowTitle(), ::titre(QStringLiteral("ouverte.dat")));
        QVERIFY(!banc.fenetre->Modifie());
        break;
    case Commande::Quitter:
    case Commande::CaseDeFermeture:
        // Quitting does not reset the flag: after Non the closed window still counts as modified,
        // and after a save it does not.
        QCOMPARE(banc.fenetre->Modifie(), modifie && !enregistre);
        break;
    }
}

// --- Open ---

void TestDocument::ouvrirRemplaceLaListe() {
    // Selecting a line sets the switches and writes to the outputs. Opening another file must drop
    // the selection but leave switches and outputs as that line set them, which is why the record
    // of writes is cleared between the two steps.
    BancFenetre banc;
    banc.afficher();
    cliquerLigne(banc, 1);
    QCOMPARE(banc.fenetre->indexSelectionne(), 1);
    QCOMPARE(banc.fenetre->LireInters(), LignesInitiale1);
    banc.port.ecritures.clear();

    const QString f = fichier(QStringLiteral("cinq.dat"), LignesL);
    banc.dialogues.fichiersAOuvrir.enqueue(f);
    choisir(banc, "mnuOuvrir");

    QCOMPARE(banc.fenetre->modele().lignes(), LignesL);
    QCOMPARE(banc.fenetre->indexSelectionne(), -1);
    QCOMPARE(banc.fenetre->NomFichier(), f);
    QVERIFY(!banc.fenetre->Modifie());
    QVERIFY(banc.dialogues.questions.isEmpty());
    // The outputs keep their state.
    QVERIFY(banc.port.ecritures.isEmpty());
    QCOMPARE(banc.fenetre->LireInters(), LignesInitiale1);
}

// Non allows the command to go on but does not yet discard anything: when the open dialog is then
// cancelled, the changes and the modified flag are still there.
void TestDocument::ouvrirAnnule() {
    BancFenetre banc;
    banc.afficher();
    cliquer(banc, "btnAjouterLigne");
    const Lignes avant = banc.fenetre->modele().lignes();
    banc.dialogues.reponses.enqueue(Bouton::Non);
    banc.dialogues.fichiersAOuvrir.enqueue(std::nullopt);
    choisir(banc, "mnuOuvrir");
    QCOMPARE(banc.dialogues.dialoguesOuvrir, 1);
    QCOMPARE(banc.fenetre->modele().lignes(), avant);
    QCOMPARE(banc.fenetre->NomFichier(), SansNom);
    QVERIFY(banc.fenetre->Modifie());
}

void TestDocument::ouvrirPuisEnregistrer_data() {
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<Lignes>("lignes");

    QTest::newRow("A LF B") << QByteArray("A\nB") << Lignes{"A", "B"};
    // LF CR is not one line end but two: the LF ends A, and the CR ends an empty line. A CR alone
    // also ends a line, and an end at the very end of the file adds no empty line after it.
    QTest::newRow("A LF CR B") << QByteArray("A\n\rB") << Lignes{"A", "", "B"};
    QTest::newRow("A CR LF CR LF") << QByteArray("A\r\n\r\n") << Lignes{"A", ""};
    QTest::newRow("A CR B") << QByteArray("A\rB\r") << Lignes{"A", "B"};
    // The length is given because the literal contains a NUL. Reading stops at that byte, so
    // neither B nor the line after it is kept.
    QTest::newRow("A NUL B CR LF C") << QByteArray("A\0B\r\nC", 6) << Lignes{"A"};
    QTest::newRow("blancs gardés") << QByteArray(" A \t\r\n  ") << Lignes{" A \t", "  "};
}

// Open takes the lines as they stand; Save writes each followed by CR LF.
void TestDocument::ouvrirPuisEnregistrer() {
    // Save works here on a document that was not modified, and brings the mixed line ends to one
    // form: the 3 bytes "A\nB" become the 6 bytes "A\r\nB\r\n".
    QFETCH(QByteArray, contenu);
    QFETCH(Lignes, lignes);
    const QString f = chemin(QStringLiteral("brut.dat"));
    QVERIFY(ecrireBrut(f, contenu));
    BancFenetre banc;
    banc.afficher();
    banc.dialogues.fichiersAOuvrir.enqueue(f);
    choisir(banc, "mnuOuvrir");
    QCOMPARE(banc.fenetre->modele().lignes(), lignes);

    choisir(banc, "mnuEnregistrer");
    QVERIFY(banc.dialogues.nomsProposes.isEmpty());
    QCOMPARE(contenuDe(f), enCrLf(lignes));
    QVERIFY(banc.dialogues.erreurs.isEmpty());
}

// A file called Sans_Nom.dat in some folder is named: Save writes it without asking for a name.
void TestDocument::fichierNommeSansNom() {
    BancFenetre banc;
    banc.afficher();
    // The file has the untitled document's name, so its caption is the same too. Whether the
    // document is named cannot be decided from the bare name.
    const QString f = fichier(SansNom, LignesO);
    banc.dialogues.fichiersAOuvrir.enqueue(f);
    choisir(banc, "mnuOuvrir");
    QCOMPARE(banc.fenetre->windowTitle(), ::titre(SansNom));
    cliquer(banc, "btnAjouterLigne");
    choisir(banc, "mnuEnregistrer");
    QVERIFY(banc.dialogues.nomsProposes.isEmpty());
    QCOMPARE(contenuDe(f), enCrLf(LignesO + Lignes{LigneAjoutee}));
    QVERIFY(!banc.fenetre->Modifie());
}

// A save made on Open's question stands when the file to open then cannot be read.
void TestDocument::enregistrementDeLaQuestionReste() {
    BancFenetre banc;
    banc.afficher();
    cliquer(banc, "btnAjouterLigne");
    const Lignes avant = banc.fenetre->modele().lignes();
    const QString s = chemin(QStringLiteral("sauvee.dat"));
    const QString absent = chemin(QStringLiteral("absent.dat"));
    // The three answers are used in this order within one command: save the changes, under this
    // name, then open a file that does not exist. The document ends up named after the save and
    // unmodified, with its list unchanged.
    banc.dialogues.reponses.enqueue(Bouton::Oui);
    banc.dialogues.fichiersAEnregistrer.enqueue(s);
    banc.dialogues.fichiersAOuvrir.enqueue(absent);
    choisir(banc, "mnuOuvrir");

    QCOMPARE(banc.dialogues.messagesErreur(), QStringList{ouvrirImpossible(absent)});
    QCOMPARE(contenuDe(s), enCrLf(avant));
    QCOMPARE(banc.fenetre->modele().lignes(), avant);
    QCOMPARE(banc.fenetre->NomFichier(), s);
    QCOMPARE(banc.fenetre->windowTitle(), ::titre(QStringLiteral("sauvee.dat")));
    QVERIFY(!banc.fenetre->Modifie());
}

void TestDocument::lectureImpossible_data() {
    QTest::addColumn<Lecture>("commande");
    QTest::addColumn<bool>("modifie");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<bool>("tropDeLignes");

    for (const auto& [commande, nomCommande] :
         {std::pair{Lecture::Ouvrir, "Ouvrir"}, std::pair{Lecture::Inserer, "Insérer"}}) {
        // Both commands, with and without changes, meet the 4 causes, which gives 16 rows.
        for (const bool modifie : {false, true}) {
            const char* etat = modifie ? "modifié" : "non modifié";
            QTest::addRow("%s, %s : fichier absent", nomCommande, etat)
                << commande << modifie << "absent.dat" << false;
            QTest::addRow("%s, %s : dossier absent", nomCommande, etat)
                << commande << modifie << "pas_de_dossier/f.dat" << false;
            QTest::addRow("%s, %s : un dossier", nomCommande, etat)
                << commande << modifie << "dossier" << false;
            QTest::addRow("%s, %s : plus de lignes que la liste n'en prend", nomCommande, etat)
                << commande << modifie << "long.dat" << true;
        }
    }
}

// A file that cannot be read changes nothing: list, name, caption and modified flag stay.
void TestDocument::lectureImpossible() {
    QFETCH(Lecture, commande);
    QFETCH(bool, modifie);
    QFETCH(QString, nom);
    QFETCH(bool, tropDeLignes);

    BancFenetre banc;
    banc.afficher();
    const QString document = fichier(QStringLiteral("document.dat"), LignesL);
    banc.dialogues.fichiersAOuvrir.enqueue(document);
    choisir(banc, "mnuOuvrir");
    if (modifie)
        cliquer(banc, "btnAjouterLigne");
    const Lignes avant = banc.fenetre->modele().lignes();
    const QString titreAvant = banc.fenetre->windowTitle();

    const QString f = chemin(nom);
    // Made for all the rows, though only "un dossier" tries to open it.
    QVERIFY(QDir(dossier_->path()).mkdir(QStringLiteral("dossier")));
    QString attendu = ouvrirImpossible(f);
    if (tropDeLignes) {
        // The list takes two more lines; the file brings three more than that.
        banc.fenetre->modele().setCapacite(avant.size() + 2);
        // With 5 lines in the list, the capacity is 7 and the file has 8 lines. That is too many
        // even for Open, which replaces the list instead of adding to it, so one file serves both
        // commands.
        Lignes longues;
        for (qsizetype i = 0; i < avant.size() + 3; ++i)
            longues.append(etape(int(i % 12) + 1, int(i) + 1));
        fichier(nom, longues);
        attendu = InsertionImpossible;
    }

    // Answers the question that Open asks when the document is modified.
    banc.dialogues.reponses.enqueue(Bouton::Non);
    banc.dialogues.fichiersAOuvrir.enqueue(f);
    choisir(banc, commande == Lecture::Ouvrir ? "mnuOuvrir" : "mnuInsererFichier");

    QCOMPARE(banc.dialogues.messagesErreur(), QStringList{attendu});
    QCOMPARE(banc.fenetre->modele().lignes(), avant);
    QCOMPARE(banc.fenetre->NomFichier(), document);
    QCOMPARE(banc.fenetre->windowTitle(), titreAvant);
    QCOMPARE(banc.fenetre->Modifie(), modifie);
}

void TestDocument::entreesHostiles_data() {
    QTest::addColumn<Hostile>("entree");

    QTest::newRow("tube nommé sans écrivain") << Hostile::Tube;
    QTest::newRow("dossier") << Hostile::Dossier;
    QTest::newRow("périphérique /dev/zero") << Hostile::Peripherique;
    QTest::newRow("fichier au-delà de 256 Mio") << Hostile::TropGrand;
    QTest::newRow("une ligne de 8 Mo, puis choisie") << Hostile::LigneDe8Mo;
}

// What a shared folder or a mistake can hand to Open: each gets its message at once (no wait
// for a writer, no endless read, a short quote), and the list stays as it was.
void TestDocument::entreesHostiles() {
    QFETCH(Hostile, entree);

    BancFenetre banc;
    banc.afficher();
    const QString document = fichier(QStringLiteral("document.dat"), LignesL);
    banc.dialogues.fichiersAOuvrir.enqueue(document);
    choisir(banc, "mnuOuvrir");

    QString f = chemin(QStringLiteral("tube.dat"));
    QString attendu = ouvrirImpossible(f);
    // The final x makes the number invalid, and the 8 MiB of digits before it show whether the
    // message is cut. It must quote 200 of them followed by an ellipsis.
    const QByteArray tempoLong = QByteArray(8 * 1024 * 1024, '7') + 'x';
    switch (entree) {
    case Hostile::Tube:
        // A plain open for reading would wait here until some process opened the pipe for writing,
        // and the test would not end.
        QVERIFY(::mkfifo(QFile::encodeName(f).constData(), 0600) == 0);
        break;
    case Hostile::Dossier:
        f = chemin(QStringLiteral("dossier.dat"));
        attendu = ouvrirImpossible(f);
        QVERIFY(QDir().mkdir(f));
        break;
    case Hostile::Peripherique:
        // This device never reaches an end of file, so a reader that went on to the end would not
        // return.
        f = QStringLiteral("/dev/zero");
        attendu = ouvrirImpossible(f);
        break;
    case Hostile::TropGrand: {
        f = chemin(QStringLiteral("enorme.dat"));
        attendu = QStringLiteral("Le fichier %1 dépasse 256 Mio, la taille maximale d'une séquence")
                      .arg(f);
        QFile creux(f);
        // resize makes a sparse file of 268435457 bytes, one more than the limit, without writing
        // its content. The row is skipped where the file system cannot do that.
        QVERIFY(creux.open(QIODevice::WriteOnly));
        if (!creux.resize(qint64(256) * 1024 * 1024 + 1))
            QSKIP("this file system cannot hold a sparse file that large");
        break;
    }
    case Hostile::LigneDe8Mo:
        f = fichier(QStringLiteral("long.dat"), {"110000000011, T = " + tempoLong});
        attendu = QStringLiteral("'%1\u2026' n'est pas une valeur entière correcte")
                      .arg(QString(200, u'7'));
        break;
    }
    Lignes avant = banc.fenetre->modele().lignes();
    QString nom = document;

    banc.dialogues.fichiersAOuvrir.enqueue(f);
    choisir(banc, "mnuOuvrir");
    if (entree == Hostile::LigneDe8Mo) {
        // It opens; selecting it is what quotes its text.
        QVERIFY(banc.dialogues.erreurs.isEmpty());
        // Unlike the other inputs, this file does open, so the expected list and name are taken
        // again from the document it gave. The refused hold time is met only when the line is
        // selected, and then nothing may be written to the outputs.
        avant = banc.fenetre->modele().lignes();
        QCOMPARE(avant.size(), 1);
        nom = f;
        banc.cliquerLigne(0);
        QVERIFY(banc.port.ecritures.isEmpty());
    }

    QCOMPARE(banc.dialogues.messagesErreur(), QStringList{attendu});
    QCOMPARE(banc.fenetre->modele().lignes(), avant);
    QCOMPARE(banc.fenetre->NomFichier(), nom);
    QVERIFY(!banc.fenetre->Modifie());
}

// --- Insert from a file ---

void TestDocument::inserer_data() {
    QTest::addColumn<bool>("vide");
    QTest::addColumn<int>("choisie");
    QTest::addColumn<Lignes>("attendues");

    // L and F count from 1, like the row names, while the column choisie is a list index from 0.
    // With choisie 1, the new lines go between L(1) and L(2). With -1 they go to the end.
    const auto L = [](int k) {
        return LignesL.at(k - 1);
    };
    const auto F = [](int k) {
        return LignesF.at(k - 1);
    };
    QTest::newRow("devant la deuxième ligne")
        << false << 1 << Lignes{L(1), F(1), F(2), F(3), L(2), L(3), L(4), L(5)};
    QTest::newRow("devant la première ligne")
        << false << 0 << Lignes{F(1), F(2), F(3), L(1), L(2), L(3), L(4), L(5)};
    QTest::newRow("devant la dernière ligne")
        << false << 4 << Lignes{L(1), L(2), L(3), L(4), F(1), F(2), F(3), L(5)};
    QTest::newRow("aucune ligne choisie")
        << false << -1 << Lignes{L(1), L(2), L(3), L(4), L(5), F(1), F(2), F(3)};
    QTest::newRow("liste vide") << true << -1 << LignesF;
}

void TestDocument::inserer() {
    QFETCH(bool, vide);
    QFETCH(int, choisie);
    QFETCH(Lignes, attendues);

    BancFenetre banc;
    banc.afficher();
    const QString l = fichier(QStringLiteral("L.dat"), LignesL);
    const QString f = fichier(QStringLiteral("F.dat"), LignesF);
    banc.dialogues.fichiersAOuvrir.enqueue(l);
    choisir(banc, "mnuOuvrir");
    if (vide) {
        choisir(banc, "mnuNouveau");
    } else if (choisie >= 0) {
        cliquerLigne(banc, choisie);
    } else {
        // A line is selected and then released, so the row covers a selection that was undone and
        // must no longer decide where the lines go.
        cliquerLigne(banc, 2);
        cliquer(banc, "btnDeselectionner");
    }
    QCOMPARE(banc.fenetre->indexSelectionne(), choisie);
    const QString nomAvant = banc.fenetre->NomFichier();
    const QString titreAvant = banc.fenetre->windowTitle();
    // Choosing a line above may have written to the outputs. From here on, an insertion must not.
    banc.port.ecritures.clear();

    banc.dialogues.fichiersAOuvrir.enqueue(f);
    choisir(banc, "mnuInsererFichier");

    QCOMPARE(banc.fenetre->modele().lignes(), attendues);
    // An insertion is an edit: the document keeps its name and is modified.
    QCOMPARE(banc.fenetre->NomFichier(), nomAvant);
    QCOMPARE(banc.fenetre->windowTitle(), titreAvant);
    QVERIFY(banc.fenetre->Modifie());
    QVERIFY(banc.dialogues.questions.isEmpty());
    QVERIFY(banc.dialogues.erreurs.isEmpty());
    QVERIFY(banc.port.ecritures.isEmpty());
    QCOMPARE(contenuDe(f), enCrLf(LignesF));
}

// After an insert, Save writes the document's own file, not the inserted one, and closing asks.
void TestDocument::insererEstUneModification() {
    BancFenetre banc;
    banc.afficher();
    const QString l = fichier(QStringLiteral("L.dat"), LignesL);
    const QString f = fichier(QStringLiteral("F.dat"), LignesF);
    banc.dialogues.fichiersAOuvrir.enqueue(l);
    choisir(banc, "mnuOuvrir");
    banc.dialogues.fichiersAOuvrir.enqueue(f);
    choisir(banc, "mnuInsererFichier");

    // The close is refused because the insertion counts as a change. After the save the window
    // closes at once, and the number of questions stays at 1.
    banc.dialogues.reponses.enqueue(Bouton::Annuler);
    QVERIFY(!fermerParLeCadre(banc));
    QCOMPARE(banc.dialogues.textesQuestions(), QStringList{QuestionQuitter});

    choisir(banc, "mnuEnregistrer");
    QVERIFY(banc.dialogues.nomsProposes.isEmpty());
    QCOMPARE(contenuDe(l), enCrLf(LignesL + LignesF));
    QCOMPARE(contenuDe(f), enCrLf(LignesF));
    QVERIFY(!banc.fenetre->Modifie());
    QVERIFY(fermerParLeCadre(banc));
    QCOMPARE(banc.dialogues.questions.size(), 1);
}

void TestDocument::insererSansEffet_data() {
    QTest::addColumn<std::optional<QString>>("nom");
    QTest::addColumn<QByteArray>("contenu");

    QTest::newRow("dialogue annulé") << std::optional<QString>() << QByteArray();
    QTest::newRow("fichier vide") << std::optional<QString>(QStringLiteral("vide.dat"))
                                  << QByteArray();
    // The length of 4 keeps the leading NUL in the content. Reading ends at that byte, so the file
    // brings no line at all.
    QTest::newRow("premier octet NUL")
        << std::optional<QString>(QStringLiteral("nul.dat")) << QByteArray("\0A\r\n", 4);
}

// Nothing to insert: the list and the document stay as they were.
void TestDocument::insererSansEffet() {
    QFETCH(std::optional<QString>, nom);
    QFETCH(QByteArray, contenu);

    BancFenetre banc;
    banc.afficher();
    const Lignes avant = banc.fenetre->modele().lignes();
    // Stays empty for the cancelled dialog, and is queued as such. In the three rows the dialog is
    // shown once, which tells "nothing to insert" from "never asked".
    std::optional<QString> f;
    if (nom) {
        f = chemin(*nom);
        QVERIFY(ecrireBrut(*f, contenu));
    }
    banc.dialogues.fichiersAOuvrir.enqueue(f);
    choisir(banc, "mnuInsererFichier");
    QCOMPARE(banc.dialogues.dialoguesOuvrir, 1);
    QCOMPARE(banc.fenetre->modele().lignes(), avant);
    QCOMPARE(banc.fenetre->NomFichier(), SansNom);
    QVERIFY(!banc.fenetre->Modifie());
    QVERIFY(banc.dialogues.erreurs.isEmpty());
}

// --- Save and Save As ---

void TestDocument::enregistrerDocumentNomme() {
    BancFenetre banc;
    banc.afficher();
    const QString l = fichier(QStringLiteral("L.dat"), LignesL);
    banc.dialogues.fichiersAOuvrir.enqueue(l);
    choisir(banc, "mnuOuvrir");
    cliquer(banc, "btnAjouterLigne");
    QVERIFY(banc.fenetre->Modifie());
    const QString titreAvant = banc.fenetre->windowTitle();

    choisir(banc, "mnuEnregistrer");

    QVERIFY(banc.dialogues.nomsProposes.isEmpty());
    QCOMPARE(contenuDe(l), enCrLf(LignesL + Lignes{LigneAjoutee}));
    QVERIFY(!banc.fenetre->Modifie());
    QCOMPARE(banc.fenetre->NomFichier(), l);
    QCOMPARE(banc.fenetre->windowTitle(), titreAvant);
    // The folder must hold nothing but the document: a save may leave neither a temporary file nor
    // a backup beside it.
    QCOMPARE(fichiersDe(dossier_->path()), QStringList{QStringLiteral("L.dat")});
}

// Save of an untitled document is Save As, proposing the untitled name.
void TestDocument::enregistrerSansNom() {
    BancFenetre banc;
    banc.afficher();
    const Lignes lignes = banc.fenetre->modele().lignes();
    const QString s = chemin(QStringLiteral("nouveau.dat"));

    // No name is queued yet, so this first Save ends as a cancelled Save As: the untitled name is
    // proposed, and nothing is written. The second Save proposes it again, which is why it appears
    // twice in the record.
    choisir(banc, "mnuEnregistrer");
    QCOMPARE(banc.dialogues.nomsProposes, QList<QString>{SansNom});
    QVERIFY(!QFile::exists(s));
    QCOMPARE(banc.fenetre->NomFichier(), SansNom);

    banc.dialogues.fichiersAEnregistrer.enqueue(s);
    choisir(banc, "mnuEnregistrer");
    QCOMPARE(banc.dialogues.nomsProposes, QList<QString>({SansNom, SansNom}));
    QCOMPARE(contenuDe(s), enCrLf(lignes));
    QCOMPARE(banc.fenetre->NomFichier(), s);
    QCOMPARE(banc.fenetre->windowTitle(), ::titre(QStringLiteral("nouveau.dat")));
}

void TestDocument::enregistrerSous_data() {
    QTest::addColumn<bool>("annule");
    QTest::newRow("dialogue annulé") << true;
    QTest::newRow("nouveau nom") << false;
}

void TestDocument::enregistrerSous() {
    QFETCH(bool, annule);
    BancFenetre banc;
    banc.afficher();
    const QString l = fichier(QStringLiteral("L.dat"), LignesL);
    banc.dialogues.fichiersAOuvrir.enqueue(l);
    choisir(banc, "mnuOuvrir");
    cliquer(banc, "btnAjouterLigne");
    const Lignes lignes = banc.fenetre->modele().lignes();

    const QString s = chemin(QStringLiteral("copie.dat"));
    banc.dialogues.fichiersAEnregistrer.enqueue(annule ? std::optional<QString>() : s);
    choisir(banc, "mnuEnregistrerSous");

    // The name field holds the document's full path.
    QCOMPARE(banc.dialogues.nomsProposes, QList<QString>{l});
    // Save As leaves the old file as it was opened, whether the dialog is cancelled or not. The
    // added line goes only to the new file.
    QCOMPARE(contenuDe(l), enCrLf(LignesL));
    if (annule) {
        QVERIFY(!QFile::exists(s));
        QCOMPARE(banc.fenetre->NomFichier(), l);
        QCOMPARE(banc.fenetre->windowTitle(), ::titre(QStringLiteral("L.dat")));
        QVERIFY(banc.fenetre->Modifie());
    } else {
        QCOMPARE(contenuDe(s), enCrLf(lignes));
        QCOMPARE(banc.fenetre->NomFichier(), s);
        QCOMPARE(banc.fenetre->windowTitle(), ::titre(QStringLiteral("copie.dat")));
        QVERIFY(!banc.fenetre->Modifie());
    }
}

// Two lines composed on the switches give the 42 bytes of the format's example.
void TestDocument::exempleDe42Octets() {
    BancFenetre banc;
    banc.afficher();
    choisir(banc, "mnuNouveau");
    cliquer(banc, "btnAjouterLigne");
    // Without a selection the switches do not rewrite the line just added.
    cliquer(banc, "btnDeselectionner");
    // These four switches turn the pattern into 110000000011. Each line has 12 digits, 7
    // characters of ", T = 1" and 2 bytes of line end, 21 in all, so the two lines make 42.
    for (int k : {1, 2, 11, 12})
        QTest::mouseClick(banc.controle(QStringLiteral("Inter%1").arg(k)), Qt::LeftButton);
    cliquer(banc, "btnAjouterLigne");

    const QString s = chemin(QStringLiteral("exemple.dat"));
    banc.dialogues.fichiersAEnregistrer.enqueue(s);
    choisir(banc, "mnuEnregistrer");
    QCOMPARE(contenuDe(s), QByteArray::fromHex("303030303030303030303030 2C20 5420 3D20 31 0D0A"
                                               "313130303030303030303131 2C20 5420 3D20 31 0D0A"));
}

// An empty list can be saved only through a question; it gives 0 bytes, and opens empty.
void TestDocument::listeVideZeroOctet() {
    BancFenetre banc;
    banc.afficher();
    choisir(banc, "mnuNouveau");
    cliquer(banc, "btnAjouterLigne");
    // This Oui confirms the deletion. The next one, further down, answers Open's question about
    // the changes and is what leads to the save.
    banc.dialogues.reponses.enqueue(Bouton::Oui);
    cliquer(banc, "btnSupprimerLigne");
    QCOMPARE(banc.fenetre->modele().nombre(), 0);
    QVERIFY(banc.fenetre->Modifie());

    const QString s = chemin(QStringLiteral("vide.dat"));
    banc.dialogues.reponses.enqueue(Bouton::Oui);
    banc.dialogues.fichiersAEnregistrer.enqueue(s);
    // The open dialog is cancelled on purpose: the save made just before must stand without it.
    banc.dialogues.fichiersAOuvrir.enqueue(std::nullopt);
    choisir(banc, "mnuOuvrir");
    QCOMPARE(QFileInfo(s).size(), 0);
    QVERIFY(QFileInfo(s).isFile());

    // Gives the list a line again, so that finding it empty afterwards is the work of opening the
    // 0-byte file.
    cliquer(banc, "btnAjouterLigne");
    banc.dialogues.reponses.enqueue(Bouton::Non);
    banc.dialogues.fichiersAOuvrir.enqueue(s);
    choisir(banc, "mnuOuvrir");
    QCOMPARE(banc.fenetre->modele().nombre(), 0);
    QCOMPARE(banc.fenetre->NomFichier(), s);
    QVERIFY(!banc.fenetre->Modifie());
}

// Bytes 0x80 to 0xFF show as Windows-1252 and are written back as they came.
void TestDocument::octetsAnsi() {
    // haut holds the 32 bytes where Windows-1252 differs from Latin-1, latin the 96 bytes where
    // the two agree. The second can therefore be compared with fromLatin1, while the first needs
    // the text written out.
    QByteArray haut, latin;
    for (int octet = 0x80; octet <= 0x9F; ++octet)
        haut.append(char(octet));
    for (int octet = 0xA0; octet <= 0xFF; ++octet)
        latin.append(char(octet));
    // The five bytes the code page leaves out show as the C1 controls of the same value.
    const QString c1 = QStringLiteral("€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ");
    const QByteArray etapeAccentuee = "110000000011, T = 1 \xE9t\xE9 \x80";

    const QString f = fichier(QStringLiteral("ansi.dat"), {haut, latin, etapeAccentuee});
    BancFenetre banc;
    banc.afficher();
    banc.dialogues.fichiersAOuvrir.enqueue(f);
    choisir(banc, "mnuOuvrir");

    const ModeleSequence& modele = banc.fenetre->modele();
    QCOMPARE(modele.nombre(), 3);
    QCOMPARE(modele.data(modele.index(0), Qt::DisplayRole).toString(), c1);
    QCOMPARE(modele.data(modele.index(1), Qt::DisplayRole).toString(), QString::fromLatin1(latin));
    QCOMPARE(modele.data(modele.index(2), Qt::DisplayRole).toString(),
             QStringLiteral("110000000011, T = 1 été €"));

    const QString s = chemin(QStringLiteral("copie.dat"));
    banc.dialogues.fichiersAEnregistrer.enqueue(s);
    choisir(banc, "mnuEnregistrerSous");
    // Compares the raw bytes of the two files, so a conversion that changed a byte on the way in
    // or out would show.
    QCOMPARE(contenuDe(s), contenuDe(f));
}

namespace {

// In a child: the window shown, the file `ouvert` opened (none when empty), then a line added.
void modifierDans(BancFenetre& banc, const QString& ouvert, Constat& verifier) {
    banc.fenetre->show();
    verifier(QTest::qWaitForWindowExposed(banc.fenetre.get()), "the window shows");
    if (!ouvert.isEmpty()) {
        banc.dialogues.fichiersAOuvrir.enqueue(ouvert);
        choisir(banc, "mnuOuvrir");
        verifier(banc.fenetre->NomFichier() == ouvert, "the file opens");
    }
    cliquer(banc, "btnAjouterLigne");
}

// Then the document saved to `cible`: by Enregistrer when it is the file opened (`nomme`), else
// by Enregistrer sous, the only one of the two that asks for a name.
void enregistrerSur(BancFenetre& banc, const QString& cible, bool nomme, Constat& verifier) {
    if (!nomme)
        banc.dialogues.fichiersAEnregistrer.enqueue(cible);
    choisir(banc, nomme ? "mnuEnregistrer" : "mnuEnregistrerSous");
    verifier(banc.dialogues.nomsProposes.size() == (nomme ? 0 : 1), "a name asked by Save As only");
}

// The child of enregistrementImpossible, with the file, whether it is opened first, and the error
// the save must show.
void enfantEnregistrementImpossible(const QStringList& arguments, Constat& verifier) {
    const QString& cible = arguments.at(0);
    const bool nomme = arguments.at(1) == u"1";
    const QString& attendu = arguments.at(2);
    BancFenetre banc;
    modifierDans(banc, nomme ? cible : QString(), verifier);
    const Lignes avant = banc.fenetre->modele().lignes();
    const QString nomAvant = banc.fenetre->NomFichier();
    const QString titreAvant = banc.fenetre->windowTitle();
    enregistrerSur(banc, cible, nomme, verifier);

    const QStringList erreurs = banc.dialogues.messagesErreur();
    verifier(erreurs == QStringList{attendu}, "the error shown");
    if (erreurs != QStringList{attendu})
        std::fprintf(stderr, "child errors: %s\n", qPrintable(erreurs.join(u'|')));
    verifier(banc.fenetre->Modifie(), "still modified");
    verifier(banc.fenetre->NomFichier() == nomAvant, "the name kept");
    verifier(banc.fenetre->windowTitle() == titreAvant, "the caption kept");
    verifier(banc.fenetre->modele().lignes() == avant, "the list kept");
    verifier(banc.fenetre->isVisible(), "the window open");
}

} // namespace

void TestDocument::enregistrementImpossible_data() {
    QTest::addColumn<Obstacle>("obstacle");
    // True opens the target first and uses Save. False leaves the document untitled and sends Save
    // As to the target.
    QTest::addColumn<bool>("nomme");

    QTest::newRow("dossier absent") << Obstacle::DossierAbsent << false;
    QTest::newRow("fichier en lecture seule, Enregistrer")
        << Obstacle::FichierEnLectureSeule << true;
    QTest::newRow("fichier en lecture seule, Enregistrer sous")
        << Obstacle::FichierEnLectureSeule << false;
    QTest::newRow("dossier sans droit d'écriture, fichier en lecture seule")
        << Obstacle::DossierFermeFichierEnLectureSeule << true;
    QTest::newRow("dossier sans droit d'écriture, disque plein")
        << Obstacle::DossierFermeDisquePlein << true;
    QTest::newRow("dossier sans droit d'écriture, nouveau fichier")
        << Obstacle::DossierFermeNouveauFichier << false;
    QTest::newRow("périphérique /dev/full") << Obstacle::Peripherique << false;
    QTest::newRow("disque plein, Enregistrer") << Obstacle::DisquePlein << true;
    QTest::newRow("disque plein, Enregistrer sous") << Obstacle::DisquePlein << false;
    QTest::newRow("disque plein, une écriture de plus de 16 Kio")
        << Obstacle::DisquePleinGrosseEcriture << true;
}

// A save that fails leaves the document modified, under its old name, and the old file intact.
// Each case runs in a child: permissions hold only for an unprivileged user, and the size limit
// must not touch the test program.
void TestDocument::enregistrementImpossible() {
    QFETCH(Obstacle, obstacle);
    QFETCH(bool, nomme);

    const QString d = chemin(QStringLiteral("d"));
    QVERIFY(QDir().mkdir(d));
    QString cible = d + QStringLiteral("/sequence.dat");
    Lignes ancien = LignesO;
    bool sansPrivileges = true;
    qint64 limite = -1;
    QString attendu = creerImpossible(cible);
    switch (obstacle) {
    case Obstacle::DossierAbsent:
        cible = d + QStringLiteral("/pas_de_dossier/sequence.dat");
        attendu = creerImpossible(cible);
        sansPrivileges = false;
        break;
    case Obstacle::FichierEnLectureSeule:
        // The folder is the user's own: only the file's mode stands in the way.
        fichier(QStringLiteral("d/sequence.dat"), ancien);
        QVERIFY(donner(d, 0755, true));
        QVERIFY(donner(cible, 0444, true));
        break;
    case Obstacle::DossierFermeFichierEnLectureSeule:
        fichier(QStringLiteral("d/sequence.dat"), ancien);
        QVERIFY(donner(cible, 0444, true));
        QVERIFY(donner(d, 0555, false));
        break;
    case Obstacle::DossierFermeDisquePlein:
        // Written in place, since no new file can stand beside it: the room is asked for
        // before the old bytes are touched.
        fichier(QStringLiteral("d/sequence.dat"), ancien);
        QVERIFY(donner(cible, 0644, true));
        QVERIFY(donner(d, 0555, false));
        limite = enCrLf(ancien).size() + 8;
        attendu = ErreurEcriture;
        break;
    case Obstacle::DossierFermeNouveauFichier:
        QVERIFY(donner(d, 0555, false));
        break;
    case Obstacle::Peripherique:
        // A device is not replaced by a file: refused before anything is written.
        cible = QStringLiteral("/dev/full");
        attendu = creerImpossible(cible);
        break;
    case Obstacle::DisquePlein:
        fichier(QStringLiteral("d/sequence.dat"), ancien);
        sansPrivileges = false;
        // The document holds more bytes than this once it is modified.
        limite = enCrLf(ancien).size() + 8;
        attendu = ErreurEcriture;
        break;
    case Obstacle::DisquePleinGrosseEcriture:
        for (int i = 0; i < 2000; ++i)
            ancien.append(etape(i % 12 + 1, i + 1));
        fichier(QStringLiteral("d/sequence.dat"), ancien);
        sansPrivileges = false;
        limite = 20 * 1024;
        attendu = ErreurEcriture;
        break;
    }
    // The device is never read here: it gives zeros without end.
    const bool dansLeDossier = cible.startsWith(d);
    const QByteArray contenuAvant = dansLeDossier ? contenuDe(cible) : QByteArray();
    const QStringList fichiersAvant = fichiersDe(d);
    if (nomme)
        QVERIFY(dansLeDossier && QFile::exists(cible));

    const int statut =
        dansUnEnfant("enregistrementImpossible", sansPrivileges, limite,
                     {cible, nomme ? QStringLiteral("1") : QStringLiteral("0"), attendu});
    QVERIFY2(statut != PreparationImpossible, "the child could not limit itself");
    QCOMPARE(statut, 0);

    if (dansLeDossier)
        QCOMPARE(contenuDe(cible), contenuAvant);
    QCOMPARE(fichiersDe(d), fichiersAvant);
}

namespace {

// The child of enregistrerDansUnDossierFerme, with the file, whether Enregistrer saves it rather
// than Enregistrer sous, and the file where the child notes the list it saved.
void enfantEnregistrerDansUnDossierFerme(const QStringList& arguments, Constat& verifier) {
    const QString& cible = arguments.at(0);
    const bool nomme = arguments.at(1) == u"1";
    const QString& resultat = arguments.at(2);
    BancFenetre banc;
    modifierDans(banc, cible, verifier);
    enregistrerSur(banc, cible, nomme, verifier);
    verifier(banc.dialogues.erreurs.isEmpty(), "no error");
    for (const auto& e : banc.dialogues.erreurs)
        std::fprintf(stderr, "child error: %s | %s\n", qPrintable(e.message), qPrintable(e.detail));
    verifier(!banc.fenetre->Modifie(), "saved");
    verifier(banc.fenetre->NomFichier() == cible, "the name");
    verifier(ecrireBrut(resultat, enCrLf(banc.fenetre->modele().lignes())), "the list noted");
}

} // namespace

void TestDocument::enregistrerDansUnDossierFerme_data() {
    QTest::addColumn<bool>("nomme");

    QTest::newRow("Enregistrer") << true;
    QTest::newRow("Enregistrer sous, sur le même fichier") << false;
}

// A writable file in a folder that takes no new file (a shared folder, a stick mounted so) is
// saved in place, as the unprivileged user it belongs to.
void TestDocument::enregistrerDansUnDossierFerme() {
    QFETCH(bool, nomme);

    const QString d = chemin(QStringLiteral("d"));
    QVERIFY(QDir().mkdir(d));
    const QString cible = fichier(QStringLiteral("d/sequence.dat"), LignesO);
    QVERIFY(donner(cible, 0644, true));
    QVERIFY(donner(d, 0555, false));
    const QByteArray fin = "fin.bin";
    const QString resultat = chemin(QString::fromLatin1(fin));
    QVERIFY(ecrireBrut(resultat, {}));
    QVERIFY(donner(resultat, 0666, true));

    const int statut =
        dansUnEnfant("enregistrerDansUnDossierFerme", true, -1,
                     {cible, nomme ? QStringLiteral("1") : QStringLiteral("0"), resultat});
    QCOMPARE(statut, 0);
    QCOMPARE(contenuDe(cible), contenuDe(resultat));
    QCOMPARE(contenuDe(cible), enCrLf(LignesO + Lignes{LigneAjoutee}));
    QCOMPARE(fichiersDe(d), QStringList{QStringLiteral("sequence.dat")});
}

// --- During a run ---

// During a run the close query refuses at once, without a question, and the menu does not open.
// Once the run has stopped, closing asks again.
void TestDocument::fermetureRefuseePendantExecution() {
    BancFenetre banc;
    banc.afficher();
    cliquer(banc, "btnAjouterLigne");
    cliquer(banc, "btnDeselectionner");
    QVERIFY(banc.fenetre->Modifie());
    banc.dialogues.questions.clear();

    int attentes = 0;
    bool fermee = true, fermeeParLeCadre = true, visible = false, menuOuvert = true;
    banc.tic.apresAttente = [&] {
        if (attentes++ > 0)
            return;
        fermee = banc.fenetre->close();
        fermeeParLeCadre = fermerParLeCadre(banc);
        visible = banc.fenetre->isVisible();
        menuOuvert = ouvrirMenu(banc);
        menuFichier(banc)->hide();
        cliquer(banc, "btnStop");
    };
    cliquer(banc, "btnExecuter");
    attendreFinExecution(*banc.fenetre);

    QVERIFY(attentes > 0);
    QVERIFY(!fermee);
    QVERIFY(!fermeeParLeCadre);
    QVERIFY(visible);
    QVERIFY(!menuOuvert);
    QVERIFY(banc.dialogues.questions.isEmpty());
    QVERIFY(!banc.controle(QStringLiteral("btnStop"))->isEnabled());

    banc.dialogues.reponses.enqueue(Bouton::Non);
    choisir(banc, "mnuQuitter");
    QCOMPARE(banc.dialogues.textesQuestions(), QStringList{QuestionQuitter});
    QVERIFY(!banc.fenetre->isVisible());
}

// --- A file changed behind the program's back ---

void TestDocument::ecraserUnFichierChange_data() {
    QTest::addColumn<Retouche>("retouche");
    QTest::addColumn<Declencheur>("declencheur");
    QTest::addColumn<Bouton>("reponse");

    const std::pair<Retouche, const char*> retouches[] = {
        {Retouche::Reecrit, "réécrit par un autre programme"},
        {Retouche::Efface, "effacé"},
        {Retouche::DevenuLien, "remplacé par un lien"},
        {Retouche::CibleDuLienEffacee, "ouvert par un lien dont la cible a disparu"},
        {Retouche::LienRedirige, "ouvert par un lien redirigé depuis"}};
    // Save meets the 5 changes with both answers, and the other 3 commands meet a rewritten file
    // with both answers. With the 2 control rows that makes 18.
    for (const auto& [retouche, nom] : retouches)
        for (const Bouton reponse : {Bouton::Oui, Bouton::Non})
            QTest::addRow("Enregistrer, %s, %s", nom, reponse == Bouton::Oui ? "Oui" : "Non")
                << retouche << Declencheur::Enregistrer << reponse;
    const std::pair<Declencheur, const char*> declencheurs[] = {{Declencheur::Quitter, "Quitter"},
                                                                {Declencheur::Nouveau, "Nouveau"},
                                                                {Declencheur::Ouvrir, "Ouvrir"}};
    for (const auto& [declencheur, nom] : declencheurs)
        for (const Bouton reponse : {Bouton::Oui, Bouton::Non})
            QTest::addRow("%s, réécrit, %s", nom, reponse == Bouton::Oui ? "Oui" : "Non")
                << Retouche::Reecrit << declencheur << reponse;
    QTest::newRow("témoin : Enregistrer, inchangé")
        << Retouche::Aucune << Declencheur::Enregistrer << Bouton::Oui;
    QTest::newRow("témoin : Quitter, inchangé")
        << Retouche::Aucune << Declencheur::Quitter << Bouton::Oui;
}

void TestDocument::lienSansBout_data() {
    QTest::addColumn<bool>("ouvertParLeLien");
    QTest::newRow("ouvert par le lien") << true;
    QTest::newRow("remplacé par le lien") << false;
}

// A name whose links lead nowhere (a loop) is no redirection: nothing asks whether to replace the
// link, which stays, and the save fails as any save that cannot reach its file.
void TestDocument::lienSansBout() {
    QFETCH(bool, ouvertParLeLien);
    const QString vrai = fichier(QStringLiteral("vrai.dat"), LignesL);
    const QString f = chemin(QStringLiteral("lien.dat"));
    const QString boucle = chemin(QStringLiteral("boucle"));
    if (ouvertParLeLien)
        QVERIFY(QFile::link(vrai, f));
    else
        QVERIFY(QFile::copy(vrai, f));

    BancFenetre banc;
    banc.afficher();
    banc.dialogues.fichiersAOuvrir.enqueue(f);
    choisir(banc, "mnuOuvrir");
    QCOMPARE(banc.fenetre->NomFichier(), f);
    cliquer(banc, "btnAjouterLigne");
    const Lignes avant = banc.fenetre->modele().lignes();

    QVERIFY(QFile::remove(f));
    QVERIFY(QFile::link(boucle, f) && QFile::link(f, boucle));
    banc.dialogues.questions.clear();
    choisir(banc, "mnuEnregistrer");

    QCOMPARE(banc.dialogues.textesQuestions(), QStringList{});
    QCOMPARE(banc.dialogues.erreurs.size(), 1);
    QCOMPARE(banc.dialogues.erreurs.constFirst().message,
             QStringLiteral("Impossible de créer le fichier %1").arg(f));
    QCOMPARE(QFileInfo(f).symLinkTarget(), boucle);
    QCOMPARE(contenuDe(vrai), enCrLf(LignesL));
    QCOMPARE(banc.fenetre->modele().lignes(), avant);
    QVERIFY(banc.fenetre->Modifie());
}

// Save asks before overwriting what changed since the file was opened. Non is a cancelled save:
// nothing is written and the command that asked for the save goes no further. Oui never writes
// through a link that took the file's place, and writes through the link the user opened.
void TestDocument::ecraserUnFichierChange() {
    QFETCH(Retouche, retouche);
    QFETCH(Declencheur, declencheur);
    QFETCH(Bouton, reponse);

    QDir d(dossier_->path());
    QVERIFY(d.mkdir(QStringLiteral("ailleurs")));
    const QString vrai = fichier(QStringLiteral("ailleurs/vrai.dat"), LignesL);
    const QString precieux = fichier(QStringLiteral("a_soi.txt"), LignesO);
    const bool parUnLien =
        retouche == Retouche::CibleDuLienEffacee || retouche == Retouche::LienRedirige;
    const QString f = parUnLien ? chemin(QStringLiteral("lien.dat"))
                                : fichier(QStringLiteral("sequence.dat"), LignesL);
    if (parUnLien)
        QVERIFY(QFile::link(vrai, f));

    BancFenetre banc;
    banc.afficher();
    banc.dialogues.fichiersAOuvrir.enqueue(f);
    choisir(banc, "mnuOuvrir");
    QCOMPARE(banc.fenetre->NomFichier(), f);
    cliquer(banc, "btnAjouterLigne");
    const Lignes avant = banc.fenetre->modele().lignes();

    // The question says what happened.
    QString question;
    switch (retouche) {
    case Retouche::Aucune:
        break;
    case Retouche::Reecrit:
        QVERIFY(ecrireBrut(f, enCrLf(LignesF)));
        question = questionEcraser(f);
        break;
    case Retouche::Efface:
        QVERIFY(QFile::remove(f));
        question = questionRecreer(f);
        break;
    case Retouche::CibleDuLienEffacee:
        QVERIFY(QFile::remove(vrai));
        question = questionRecreer(f);
        break;
    case Retouche::DevenuLien:
    case Retouche::LienRedirige:
        QVERIFY(QFile::remove(f) && QFile::link(precieux, f));
        question = parUnLien ? questionLienRedirige(f, precieux) : questionDevenuLien(f, precieux);
        break;
    }
    // A link that is not the one the user opened gives way to a plain file; one that is, stays.
    const bool lienEtranger =
        retouche == Retouche::DevenuLien || retouche == Retouche::LienRedirige;
    // The file the document's own save writes: the link's target while the link is the user's.
    const QString ecrite = parUnLien && !lienEtranger ? vrai : f;
    const QByteArray contenuTiers = contenuDe(ecrite);
    banc.dialogues.questions.clear();
    banc.dialogues.dialoguesOuvrir = 0;
    if (declencheur != Declencheur::Enregistrer)
        banc.dialogues.reponses.enqueue(Bouton::Oui); // to saving the changes first
    banc.dialogues.reponses.enqueue(reponse);
    banc.dialogues.fichiersAOuvrir.enqueue(fichier(QStringLiteral("ouverte.dat"), LignesO));

    switch (declencheur) {
    case Declencheur::Enregistrer:
        choisir(banc, "mnuEnregistrer");
        break;
    case Declencheur::Quitter:
        choisir(banc, "mnuQuitter");
        break;
    case Declencheur::Nouveau:
        choisir(banc, "mnuNouveau");
        break;
    case Declencheur::Ouvrir:
        choisir(banc, "mnuOuvrir");
        break;
    }

    QStringList attendues;
    if (declencheur == Declencheur::Quitter)
        attendues.append(QuestionQuitter);
    else if (declencheur != Declencheur::Enregistrer)
        attendues.append(QuestionOuvrir);
    const bool change = retouche != Retouche::Aucune;
    if (change)
        attendues.append(question);
    QCOMPARE(banc.dialogues.textesQuestions(), attendues);
    if (change) {
        QCOMPARE(banc.dialogues.questions.constLast().genre, GenreMessage::Confirmation);
        QVERIFY(banc.dialogues.questions.constLast().boutons == (Bouton::Oui | Bouton::Non));
    }
    QVERIFY(banc.dialogues.erreurs.isEmpty());

    const bool ecrit = !change || reponse == Bouton::Oui;
    QCOMPARE(contenuDe(ecrite), ecrit ? enCrLf(avant) : contenuTiers);
    // Whatever the answer, a link's target that is not the document's file stays as it was.
    QCOMPARE(contenuDe(precieux), enCrLf(LignesO));
    if (lienEtranger)
        QCOMPARE(QFileInfo(f).isSymLink(), !ecrit);
    else if (parUnLien)
        QVERIFY(QFileInfo(f).isSymLink());
    if (retouche == Retouche::LienRedirige)
        QCOMPARE(contenuDe(vrai), enCrLf(LignesL));
    QCOMPARE(fichiersDe(chemin(QStringLiteral("ailleurs"))),
             ecrit || retouche != Retouche::CibleDuLienEffacee ? QStringList{"vrai.dat"}
                                                               : QStringList{});

    // Non abandons the command as a failed save does.
    QCOMPARE(banc.fenetre->isVisible(), !(ecrit && declencheur == Declencheur::Quitter));
    QCOMPARE(banc.dialogues.dialoguesOuvrir, ecrit && declencheur == Declencheur::Ouvrir ? 1 : 0);
    if (!ecrit) {
        QCOMPARE(banc.fenetre->modele().lignes(), avant);
        QCOMPARE(banc.fenetre->NomFichier(), f);
        QVERIFY(banc.fenetre->Modifie());
    } else if (declencheur == Declencheur::Enregistrer) {
        QVERIFY(!banc.fenetre->Modifie());
        // What was just saved counts as unchanged: a second save asks nothing.
        cliquer(banc, "btnAjouterLigne");
        choisir(banc, "mnuEnregistrer");
        QCOMPARE(banc.dialogues.textesQuestions(), attendues);
        QCOMPARE(contenuDe(ecrite), enCrLf(banc.fenetre->modele().lignes()));
    }
}

// What Save As wrote is what the next Save compares with.
void TestDocument::changeDepuisEnregistrerSous() {
    BancFenetre banc;
    banc.afficher();
    const QString s = chemin(QStringLiteral("nouveau.dat"));
    banc.dialogues.fichiersAEnregistrer.enqueue(s);
    choisir(banc, "mnuEnregistrerSous");
    QCOMPARE(banc.fenetre->NomFichier(), s);
    cliquer(banc, "btnAjouterLigne");
    // This Save follows the program's own Save As, which must not pass for a change made by
    // another program.
    choisir(banc, "mnuEnregistrer");
    QVERIFY(banc.dialogues.questions.isEmpty());

    // Three lines written from outside replace what the document saved. The next Save must ask,
    // and Non must leave these lines in place.
    QVERIFY(ecrireBrut(s, enCrLf(LignesF)));
    cliquer(banc, "btnAjouterLigne");
    banc.dialogues.reponses.enqueue(Bouton::Non);
    choisir(banc, "mnuEnregistrer");

    QCOMPARE(banc.dialogues.textesQuestions(), QStringList{questionEcraser(s)});
    QCOMPARE(contenuDe(s), enCrLf(LignesF));
    QVERIFY(banc.fenetre->Modifie());
}

void TestDocument::changeSousLaQuestion_data() {
    QTest::addColumn<SousLaQuestion>("pendant");
    QTest::addColumn<Bouton>("reponse"); // to the second question

    const std::pair<SousLaQuestion, const char*> changements[] = {
        {SousLaQuestion::DevientLien, "devenu un lien vers un autre fichier"},
        {SousLaQuestion::Efface, "effacé"},
        {SousLaQuestion::Reecrit, "réécrit encore"}};
    for (const auto& [pendant, nom] : changements)
        for (const Bouton reponse : {Bouton::Oui, Bouton::Non})
            QTest::addRow("%s, %s", nom, reponse == Bouton::Oui ? "Oui" : "Non")
                << pendant << reponse;
    QTest::newRow("devenu un tube : refusé") << SousLaQuestion::DevientTube << Bouton::Oui;
}

// The save acts on what the user agreed to: a file that changes again while the question is up
// is asked about again in the words of its new state, and a link put in its place then is never
// written through.
void TestDocument::changeSousLaQuestion() {
    QFETCH(SousLaQuestion, pendant);
    QFETCH(Bouton, reponse);

    const QString f = fichier(QStringLiteral("sequence.dat"), LignesL);
    const QString precieux = fichier(QStringLiteral("precieux.dat"), LignesO);
    BancFenetre banc;
    banc.afficher();
    banc.dialogues.fichiersAOuvrir.enqueue(f);
    choisir(banc, "mnuOuvrir");
    cliquer(banc, "btnAjouterLigne");
    const Lignes avant = banc.fenetre->modele().lignes();
    // The change that the first question is about.
    QVERIFY(ecrireBrut(f, enCrLf(LignesF)));
    const QByteArray reecrit = enCrLf(LignesF + LignesO);
    banc.dialogues.questions.clear();
    banc.dialogues.pendantQuestion = [&](const DialoguesScriptees::Question&) {
        if (banc.dialogues.questions.size() != 1)
            return;
        const QByteArray n = QFile::encodeName(f);
        switch (pendant) {
        case SousLaQuestion::DevientLien:
            QVERIFY(QFile::remove(f) && QFile::link(precieux, f));
            break;
        case SousLaQuestion::Efface:
            QVERIFY(QFile::remove(f));
            break;
        case SousLaQuestion::Reecrit:
            QVERIFY(ecrireBrut(f, reecrit));
            break;
        case SousLaQuestion::DevientTube:
            QVERIFY(QFile::remove(f) && ::mkfifo(n.constData(), 0600) == 0);
            break;
        }
    };
    banc.dialogues.reponses << Bouton::Oui << reponse;

    choisir(banc, "mnuEnregistrer");

    QStringList attendues{questionEcraser(f)};
    switch (pendant) {
    case SousLaQuestion::DevientLien:
        attendues.append(questionDevenuLien(f, precieux));
        break;
    case SousLaQuestion::Efface:
        attendues.append(questionRecreer(f));
        break;
    case SousLaQuestion::Reecrit:
        attendues.append(questionEcraser(f));
        break;
    case SousLaQuestion::DevientTube:
        break;
    }
    QCOMPARE(banc.dialogues.textesQuestions(), attendues);
    QCOMPARE(contenuDe(precieux), enCrLf(LignesO));
    QCOMPARE(banc.fenetre->modele().lignes(), avant);
    if (pendant == SousLaQuestion::DevientTube) {
        QCOMPARE(banc.dialogues.messagesErreur(), QStringList{creerImpossible(f)});
        QCOMPARE(banc.dialogues.erreurs.constFirst().detail,
                 QStringLiteral("Ce n'est pas un fichier ordinaire, c'est un tube nommé."));
        QVERIFY(banc.fenetre->Modifie());
        struct stat etat {};
        QVERIFY(::lstat(QFile::encodeName(f).constData(), &etat) == 0 && S_ISFIFO(etat.st_mode));
        return;
    }
    QVERIFY(banc.dialogues.erreurs.isEmpty());
    const bool ecrit = reponse == Bouton::Oui;
    QCOMPARE(banc.fenetre->Modifie(), !ecrit);
    if (ecrit) {
        QVERIFY(!QFileInfo(f).isSymLink());
        QCOMPARE(contenuDe(f), enCrLf(avant));
    } else if (pendant == SousLaQuestion::DevientLien) {
        QCOMPARE(QFileInfo(f).symLinkTarget(), precieux);
    } else if (pendant == SousLaQuestion::Reecrit) {
        QCOMPARE(contenuDe(f), reecrit);
    }
    QCOMPARE(fichiersDe(dossier_->path()),
             ecrit || pendant != SousLaQuestion::Efface
                 ? QStringList({QStringLiteral("precieux.dat"), QStringLiteral("sequence.dat")})
                 : QStringList{QStringLiteral("precieux.dat")});
}

void TestDocument::pasUnFichierOrdinaireALaPlace_data() {
    QTest::addColumn<bool>("dossier"); // else a named pipe
    QTest::addColumn<QString>("detail");

    QTest::newRow("un tube nommé")
        << false << QStringLiteral("Ce n'est pas un fichier ordinaire, c'est un tube nommé.");
    QTest::newRow("un dossier") << true << QStringLiteral("C'est un dossier (EISDIR)");
}

// What no file can replace, put where the document's file was, is refused at once with its
// reason: no question first whose Oui could only fail.
void TestDocument::pasUnFichierOrdinaireALaPlace() {
    QFETCH(bool, dossier);
    QFETCH(QString, detail);

    const QString f = fichier(QStringLiteral("sequence.dat"), LignesL);
    BancFenetre banc;
    banc.afficher();
    banc.dialogues.fichiersAOuvrir.enqueue(f);
    choisir(banc, "mnuOuvrir");
    cliquer(banc, "btnAjouterLigne");
    const Lignes avant = banc.fenetre->modele().lignes();
    QVERIFY(QFile::remove(f));
    if (dossier)
        QVERIFY(QDir().mkdir(f));
    else
        QVERIFY(::mkfifo(QFile::encodeName(f).constData(), 0600) == 0);
    banc.dialogues.questions.clear();
    banc.dialogues.reponses.enqueue(Bouton::Oui);

    choisir(banc, "mnuEnregistrer");

    QVERIFY(banc.dialogues.questions.isEmpty());
    QCOMPARE(banc.dialogues.messagesErreur(), QStringList{creerImpossible(f)});
    QCOMPARE(banc.dialogues.erreurs.constFirst().detail, detail);
    QCOMPARE(banc.fenetre->modele().lignes(), avant);
    QCOMPARE(banc.fenetre->NomFichier(), f);
    QVERIFY(banc.fenetre->Modifie());
    struct stat etat {};
    QVERIFY(::lstat(QFile::encodeName(f).constData(), &etat) == 0);
    QVERIFY(dossier ? S_ISDIR(etat.st_mode) : S_ISFIFO(etat.st_mode));
    QCOMPARE(fichiersDe(dossier_->path()), QStringList{QStringLiteral("sequence.dat")});
}

void TestDocument::fichierTenuOuvert_data() {
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("rendu"); // the holder lets go during the wait

    const std::pair<Operation, const char*> operations[] = {
        {Operation::Ouvrir, "Ouvrir"},
        {Operation::Inserer, "Insérer"},
        {Operation::Enregistrer, "Enregistrer"}};
    for (const auto& [operation, nom] : operations)
        for (const bool rendu : {true, false})
            QTest::addRow("%s, %s", nom, rendu ? "rendu pendant l'attente" : "jamais rendu")
                << operation << rendu;
}

// A file under another program's lease is waited for 5 s at most on the window's tick: the window
// handles its events meanwhile (the holder lets go from a timer) but takes no command, and a
// holder that never lets go is named in the box, with what to do.
void TestDocument::fichierTenuOuvert() {
    QFETCH(Operation, operation);
    QFETCH(bool, rendu);

    const QString document = fichier(QStringLiteral("document.dat"), LignesL);
    const QString f = operation == Operation::Enregistrer
                          ? document
                          : fichier(QStringLiteral("tenu.dat"), LignesF);
    BancFenetre banc;
    banc.afficher();
    banc.dialogues.fichiersAOuvrir.enqueue(document);
    choisir(banc, "mnuOuvrir");
    cliquer(banc, "btnAjouterLigne");
    cliquer(banc, "btnDeselectionner");
    const Lignes avant = banc.fenetre->modele().lignes();
    const QByteArray contenuAvant = contenuDe(f);
    BailTenu bail(f);
    if (!bail.tenu())
        QSKIP("this file system gives no lease");

    bool attendu = false, menuActif = true, ajoute = true, fermee = true, contourne = true;
    banc.tic.apresAttente = [&] {
        if (attendu)
            return;
        attendu = true;
        menuActif = banc.fenetre->menuBar()->isEnabled();
        const int nombre = banc.fenetre->modele().nombre();
        cliquer(banc, "btnAjouterLigne");
        ajoute = banc.fenetre->modele().nombre() != nombre;
        fermee = fermerParLeCadre(banc);
        // Past the disabled controls, as an assistive technology's actions go: nothing acts.
        const qsizetype ecritures = banc.port.ecritures.size();
        banc.fenetre->SetPositionInter(banc.controle<Interrupteur>(QStringLiteral("Inter1")));
        const bool enregistre = banc.fenetre->mnuEnregistrerClick();
        contourne = enregistre || banc.port.ecritures.size() != ecritures ||
                    banc.fenetre->modele().lignes() != avant;
        if (rendu)
            QTimer::singleShot(0, [&bail] { bail.rendre(); });
    };
    const quint32 debut = banc.tic.t;
    if (operation == Operation::Ouvrir)
        banc.dialogues.reponses.enqueue(Bouton::Non);
    banc.dialogues.fichiersAOuvrir.enqueue(f);
    choisir(banc, operation == Operation::Ouvrir    ? "mnuOuvrir"
                  : operation == Operation::Inserer ? "mnuInsererFichier"
                                                    : "mnuEnregistrer");

    QVERIFY(attendu);
    QVERIFY(!menuActif);
    QVERIFY(!ajoute);
    QVERIFY(!fermee);
    QVERIFY(!contourne);
    QVERIFY(banc.fenetre->isVisible());
    QVERIFY(banc.fenetre->menuBar()->isEnabled());
    QVERIFY(banc.controle(QStringLiteral("btnAjouterLigne"))->isEnabled());
    if (!rendu) {
        QCOMPARE(banc.tic.t.load() - debut, quint32(5000));
        QCOMPARE(banc.dialogues.messagesErreur(),
                 QStringList{operation == Operation::Enregistrer ? creerImpossible(f)
                                                                 : ouvrirImpossible(f)});
        QCOMPARE(banc.dialogues.erreurs.constFirst().detail,
                 QStringLiteral("Le fichier est tenu ouvert par un autre programme, qui ne l'a pas "
                                "rendu en 5 s. Fermez le fichier dans cet autre programme, puis "
                                "recommencez."));
        QCOMPARE(banc.fenetre->modele().lignes(), avant);
        QCOMPARE(banc.fenetre->NomFichier(), document);
        QVERIFY(banc.fenetre->Modifie());
        // Read once let go: a plain open would wait for the kernel's break time.
        bail.rendre();
        QCOMPARE(contenuDe(f), contenuAvant);
        return;
    }
    QVERIFY(banc.tic.t - debut < 5000);
    QVERIFY(banc.dialogues.erreurs.isEmpty());
    switch (operation) {
    case Operation::Ouvrir:
        QCOMPARE(banc.fenetre->modele().lignes(), LignesF);
        QCOMPARE(banc.fenetre->NomFichier(), f);
        QVERIFY(!banc.fenetre->Modifie());
        break;
    case Operation::Inserer:
        QCOMPARE(banc.fenetre->modele().lignes(), avant + LignesF);
        QCOMPARE(banc.fenetre->NomFichier(), document);
        QVERIFY(banc.fenetre->Modifie());
        break;
    case Operation::Enregistrer:
        QCOMPARE(contenuDe(f), enCrLf(avant));
        QVERIFY(!banc.fenetre->Modifie());
        break;
    }
}

void TestDocument::insertionOuLaCommandeLaDemande_data() {
    QTest::addColumn<ActeEnAttente>("acte");
    QTest::newRow("Exécuter, past its button")
        << ActeEnAttente([](const BancFenetre& banc) { banc.fenetre->btnExecuterClick(); });
    QTest::newRow("Désélectionner, past its button")
        << ActeEnAttente([](const BancFenetre& banc) { banc.fenetre->btnDeselectionnerClick(); });
    QTest::newRow("a click on another line")
        << ActeEnAttente([](const BancFenetre& banc) { cliquerLigne(banc, 3); });
}

// Insert puts the file's lines where the selection stood when it was chosen: while it waits for
// another program's file, nothing moves that selection or starts a run.
void TestDocument::insertionOuLaCommandeLaDemande() {
    QFETCH(ActeEnAttente, acte);
    const QString document = fichier(QStringLiteral("document.dat"), LignesL);
    const QString f = fichier(QStringLiteral("tenu.dat"), LignesF);
    BancFenetre banc;
    banc.afficher();
    banc.dialogues.fichiersAOuvrir.enqueue(document);
    choisir(banc, "mnuOuvrir");
    banc.choisirLigne(1);
    BailTenu bail(f);
    if (!bail.tenu())
        QSKIP("this file system gives no lease");

    bool attendu = false, enExecution = true;
    qsizetype ecritures = -1;
    banc.tic.apresAttente = [&] {
        if (attendu)
            return;
        attendu = true;
        acte(banc);
        enExecution = banc.controle(QStringLiteral("btnStop"))->isEnabled() ||
                      banc.fenetre->execution().enCours();
        ecritures = banc.port.ecritures.size();
        QTimer::singleShot(0, [&bail] { bail.rendre(); });
    };
    banc.dialogues.fichiersAOuvrir.enqueue(f);
    choisir(banc, "mnuInsererFichier");

    QVERIFY(attendu);
    QVERIFY(!enExecution);
    QCOMPARE(ecritures, 0);
    QVERIFY(banc.dialogues.erreurs.isEmpty());
    QCOMPARE(banc.fenetre->modele().lignes(), Lignes{LignesL.at(0)} + LignesF + LignesL.mid(1));
    QVERIFY(banc.fenetre->Modifie());
    QVERIFY(!banc.fenetre->execution().enCours());
}

void TestDocument::bailRenduAvecSesOctets_data() {
    QTest::addColumn<bool>("sous");        // Save As onto the held file, else Save of the document
    QTest::addColumn<bool>("lienDur");     // the file has a second name: it is written in place
    QTest::addColumn<bool>("heureRemise"); // the holder writes back the bytes the file had and
                                           // puts its time back: only the change time tells
    QTest::addColumn<Bouton>("reponse");   // to Save's question

    for (const bool lienDur : {false, true}) {
        const char* chemin = lienDur ? "sur place (lien dur)" : "par renommage";
        for (const Bouton reponse : {Bouton::Non, Bouton::Oui})
            QTest::addRow("Enregistrer, %s, %s", chemin, reponse == Bouton::Oui ? "Oui" : "Non")
                << false << lienDur << false << reponse;
        QTest::addRow("Enregistrer, %s, heure remise, Non", chemin)
            << false << lienDur << true << Bouton::Non;
        QTest::addRow("Enregistrer sous, %s", chemin) << true << lienDur << false << Bouton::Oui;
        QTest::addRow("Enregistrer sous, %s, heure remise", chemin)
            << true << lienDur << true << Bouton::Oui;
    }
}

// Another program holds the file under a lease, as a file server does for a client that caches
// it. The save's open asks it to let go; it writes its own bytes back, then lets go. Those bytes
// are a change like any other since the file was read: Save asks before replacing them, and
// Save As, which has nothing to compare with, writes nothing and says why.
void TestDocument::bailRenduAvecSesOctets() {
    QFETCH(bool, sous);
    QFETCH(bool, lienDur);
    QFETCH(bool, heureRemise);
    QFETCH(Bouton, reponse);

    const QString document = fichier(QStringLiteral("document.dat"), LignesL);
    const QString f = sous ? fichier(QStringLiteral("cible.dat"), LignesL) : document;
    const QString autreNom = chemin(QStringLiteral("autre nom.dat"));
    if (lienDur)
        QVERIFY(::link(QFile::encodeName(f).constData(), QFile::encodeName(autreNom).constData()) ==
                0);
    const QStringList fichiers = fichiersDe(dossier_->path());
    BancFenetre banc;
    banc.afficher();
    banc.dialogues.fichiersAOuvrir.enqueue(document);
    choisir(banc, "mnuOuvrir");
    cliquer(banc, "btnAjouterLigne");
    const Lignes avant = banc.fenetre->modele().lignes();
    // A renamed file is another inode.
    const auto inode = [&] {
        struct stat etat {};
        return ::stat(QFile::encodeName(f).constData(), &etat) == 0 ? etat.st_ino : ino_t(0);
    };
    const auto inodeAvant = inode();

    const QByteArray rendus = enCrLf(heureRemise ? LignesL : LignesLRetouchees);
    DetenteurDuBail detenteur(f, rendus, heureRemise);
    if (!detenteur.tenu())
        QSKIP("this file system gives no lease");
    bool rendu = false;
    banc.tic.apresAttente = [&] {
        if (!rendu)
            rendu = detenteur.rendu();
    };
    banc.dialogues.questions.clear();
    if (sous) {
        banc.dialogues.fichiersAEnregistrer.enqueue(f);
        choisir(banc, "mnuEnregistrerSous");
    } else {
        banc.dialogues.reponses.enqueue(reponse);
        choisir(banc, "mnuEnregistrer");
    }

    QVERIFY(rendu);
    QCOMPARE(detenteur.statut(), 0);
    const bool ecrit = !sous && reponse == Bouton::Oui;
    if (sous) {
        QVERIFY(banc.dialogues.questions.isEmpty());
        QCOMPARE(banc.dialogues.messagesErreur(), QStringList{creerImpossible(f)});
        QCOMPARE(banc.dialogues.erreurs.constFirst().detail, ChangePendantEnregistrement);
        QCOMPARE(banc.fenetre->NomFichier(), document);
    } else {
        QCOMPARE(banc.dialogues.textesQuestions(), QStringList{questionEcraser(f)});
        QVERIFY(banc.dialogues.erreurs.isEmpty());
    }
    QCOMPARE(contenuDe(f), ecrit ? enCrLf(avant) : rendus);
    QCOMPARE(banc.fenetre->Modifie(), !ecrit);
    QCOMPARE(banc.fenetre->modele().lignes(), avant);
    // Each way of saving was the one taken: in place the second name sees the bytes.
    if (lienDur)
        QCOMPARE(contenuDe(autreNom), contenuDe(f));
    QCOMPARE(inode() == inodeAvant, lienDur || !ecrit);
    QCOMPARE(fichiersDe(dossier_->path()), fichiers);
}

void TestDocument::premiereLigneEnHaut_data() {
    QTest::addColumn<bool>("nouveau"); // New, then the short file inserted; else Open of it
    QTest::newRow("Ouvrir") << false;
    QTest::newRow("Nouveau") << true;
}

// After a long list scrolled to its end, the next document shows its first line at the top, and
// a click on the top row picks that line.
void TestDocument::premiereLigneEnHaut() {
    QFETCH(bool, nouveau);
    Lignes longues;
    for (int i = 0; i < 200; ++i)
        longues.append(etape(i % 12 + 1, i + 1));
    Lignes courtes;
    // The times start at 1000, while those of the long list run from 1 to 200, so no line of one
    // list can be taken for a line of the other.
    for (int i = 0; i < 10; ++i)
        courtes.append(etape(i % 12 + 1, 1000 + i));
    const QString l = fichier(QStringLiteral("longue.dat"), longues);
    const QString c = fichier(QStringLiteral("courte.dat"), courtes);

    BancFenetre banc;
    banc.afficher();
    auto* liste = banc.controle<QListView>(QStringLiteral("ListeSeq"));
    banc.dialogues.fichiersAOuvrir.enqueue(l);
    choisir(banc, "mnuOuvrir");
    liste->scrollToBottom();
    // Lets the view finish its layout and scrolling before the bar is read. The check that follows
    // makes sure the list really was scrolled, without which the test would prove nothing.
    QCoreApplication::processEvents();
    QVERIFY(liste->verticalScrollBar()->value() > 0);

    banc.dialogues.fichiersAOuvrir.enqueue(c);
    if (nouveau) {
        // New empties the list, so the insertion brings the short lines alone. Both ways end with
        // the same list and can share the checks below.
        choisir(banc, "mnuNouveau");
        choisir(banc, "mnuInsererFichier");
    } else {
        choisir(banc, "mnuOuvrir");
    }
    QCoreApplication::processEvents();
    QCOMPARE(banc.fenetre->modele().lignes(), courtes);
    // If the short list fitted in the view, the position would be 0 whatever the program did.
    QVERIFY2(liste->verticalScrollBar()->maximum() > 0, "the short file must still need a scroll");

    QCOMPARE(liste->verticalScrollBar()->value(), 0);
    // A point near the top left corner must belong to row 0. The click that follows, a little
    // further in, checks that the selection agrees with what is shown.
    QCOMPARE(liste->indexAt(QPoint(2, 2)).row(), 0);
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, QPoint(20, 4));
    QCOMPARE(banc.fenetre->indexSelectionne(), 0);
}

namespace {

const std::pair<const char*, void (*)(const QStringList&, Constat&)> CasEnfants[] = {
    {"enregistrementImpossible", enfantEnregistrementImpossible},
    {"enregistrerDansUnDossierFerme", enfantEnregistrerDansUnDossierFerme},
};

// This program started again by dansUnEnfant(): OptionEnfant, the case, "1" to become the
// unprivileged user, the file size limit, then the case's arguments. Its exit status is the
// number of the first check that failed.
int enfant(int argc, char* argv[]) {
    if (argc < 5)
        return PreparationImpossible;
    // Read before Qt takes its own options out of argv.
    const QByteArray nomDuCas = argv[2];
    const bool sansPrivileges = qstrcmp(argv[3], "1") == 0;
    const qint64 limiteFichier = QByteArray(argv[4]).toLongLong();
    QStringList arguments;
    for (int i = 5; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Qt starts as in the test program, with its runtime folder: the limits are for the case.
    QApplication application(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    if (limiteFichier >= 0) {
        // Past the limit a write takes what fits, then fails with EFBIG, as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{rlim_t(limiteFichier), rlim_t(limiteFichier)};
        if (::setrlimit(RLIMIT_FSIZE, &limite) != 0)
            return PreparationImpossible;
    }
    if (sansPrivileges && !abandonnerPrivileges())
        return PreparationImpossible;
    for (const auto& [nom, cas] : CasEnfants) {
        if (nomDuCas != nom)
            continue;
        Constat constat;
        cas(arguments, constat);
        std::fflush(nullptr);
        return constat.echec();
    }
    std::fprintf(stderr, "no child case named %s\n", nomDuCas.constData());
    return PreparationImpossible;
}

} // namespace

int main(int argc, char* argv[]) {
    principal_test::preparer();
    if (argc > 1 && qstrcmp(argv[1], OptionEnfant) == 0)
        return enfant(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], OptionDetenteur) == 0)
        return detenteurDuBail(argv[2], argv[3], qstrcmp(argv[4], "1") == 0);
    // What QTEST_MAIN does, and the child's window is drawn the same way.
    QApplication application(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    TestDocument test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_document.moc"
