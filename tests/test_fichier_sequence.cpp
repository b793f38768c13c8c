// SPDX-License-Identifier: GPL-3.0-or-later
#include "enregistrement.h"
#include "erreur.h"
#include "fichier_sequence.h"
#include "outils_fichiers.h"
#include "principal_test.h"
#include "raison_systeme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QtTest>

#include <acl/libacl.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <limits>
#include <linux/loop.h>
#include <pwd.h>
#include <sched.h>
#include <sys/acl.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using fichier::Lignes;

namespace {

// Capacity for the tests that are not about the number of lines: no list can hold more elements
// than a qsizetype counts, so the refusal that tropDeLignes() checks cannot occur with it.
constexpr qsizetype sansLimite = std::numeric_limits<qsizetype>::max();

// The two step lines of the format's reference example and their 42 bytes on disk.
const Lignes lignesExemple = {"000000000000, T = 1", "110000000011, T = 1"};
// Each example line has 19 characters and gains a two-byte CR LF, so 21 bytes, twice 21 making 42.
// Written in hexadecimal so that the line ends under test are explicit.
const QByteArray octetsExemple = QByteArray::fromHex("303030303030303030303030"
                                                     "2C2054203D20310D0A"
                                                     "313130303030303030303131"
                                                     "2C2054203D20310D0A");

// How an operation ended: without an error, or with the Erreur it threw.
struct Issue {
    // Kept apart from the message. The tests of success often compare `message` with an empty
    // string instead, because a failing QCOMPARE then prints the text of the unexpected error.
    bool echec = false;
    QString message;
    QString detail;
};

// Turns an Erreur into a value that can be compared, or sent through a pipe by dansUnEnfant().
// Only Erreur is caught: an exception of another type passes through to the caller.
Issue essayer(const std::function<void()>& operation) {
    try {
        operation();
        return {};
    } catch (const Erreur& e) {
        return {true, e.message(), e.detail()};
    }
}

// Makes `chemin` belong to the user that abandonnerPrivileges() switches to.
void donnerAuxSansPrivileges(const QString& chemin) {
    // Only root may give a file away. Without root, the files already belong to the user who runs
    // the tests, so there is nothing to change.
    if (geteuid() != 0)
        return;
    const auto [uid, gid] = utilisateurSansPrivileges();
    QVERIFY(::chown(QFile::encodeName(chemin).constData(), uid, gid) == 0);
}

// Runs `operation` in a child process, after `preparer` (which changes the child only), and
// brings back how it ended. Child-side failures of the preparation come back as such.
Issue dansUnEnfant(const std::function<bool()>& preparer, const std::function<void()>& operation) {
    // Carries the child's report to the parent, since nothing the child changes in its own memory
    // after the fork is visible here.
    int tube[2];
    if (pipe(tube) != 0)
        return {true, QStringLiteral("<pipe impossible>"), {}};
    // Empties the stdio buffers first: the child gets a copy of whatever waits in them, and that
    // text would come out twice if the child flushed its copy too.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        return {true, QStringLiteral("<fork impossible>"), {}};
    if (pid == 0) {
        ::close(tube[0]);
        // The first byte tells the outcome: "P" when the preparation failed, "R" when the
        // operation ended without an error, "E" when it threw. After "E" come the message, a NUL
        // and the detail, so message "M" with detail "D" travels as E, M, NUL, D.
        QByteArray rapport;
        if (!preparer()) {
            rapport = "P";
        } else {
            const Issue issue = essayer(operation);
            rapport = issue.echec ? "E" + issue.message.toUtf8() + '\0' + issue.detail.toUtf8()
                                  : QByteArray("R");
        }
        // A report written only in part makes the child end with status 1, which the parent turns
        // into a failure of its own instead of comparing a cut message.
        const ssize_t ecrit = ::write(tube[1], rapport.constData(), size_t(rapport.size()));
        // Ends the child on the spot, with no exit handlers and no stdio flush. Returning instead
        // would let a second copy of the test run go on beside the first.
        _exit(ecrit == rapport.size() ? 0 : 1);
    }
    ::close(tube[1]);
    QByteArray rapport;
    char bloc[4096];
    ssize_t n;
    // The end of file comes only when every write end is closed, which is why the parent closes
    // its own before this loop. Reading also comes before waitpid(): a child blocked on a full
    // pipe would never end while the parent waited for it.
    while ((n = ::read(tube[0], bloc, sizeof bloc)) > 0)
        rapport.append(bloc, n);
    ::close(tube[0]);
    int statut = 0;
    waitpid(pid, &statut, 0);
    // A child killed by a signal, one with a non-zero status and one that reported nothing all
    // count as failures. The angle brackets keep these texts apart from the messages under test,
    // so a broken child cannot pass for an expected refusal.
    if (!WIFEXITED(statut) || WEXITSTATUS(statut) != 0 || rapport.isEmpty())
        return {true, QStringLiteral("<l'enfant a mal fini : statut %1>").arg(statut), {}};
    if (rapport == "R")
        return {};
    if (rapport == "P")
        return {true, QStringLiteral("<préparation de l'enfant impossible>"), {}};
    // Drops the leading "E", then cuts at the NUL. value() gives an empty array for an index out
    // of range, so a part that is not there becomes an empty string.
    const QList<QByteArray> parties = rapport.mid(1).split('\0');
    return {true, QString::fromUtf8(parties.value(0)), QString::fromUtf8(parties.value(1))};
}

// What lireFichier() must say when it refuses to open a file. The path appears as the caller gave
// it: the case "./pas_de_dossier/../absent.dat" would fail if it were cleaned first.
QString ouvrirImpossible(const QString& chemin) {
    return QStringLiteral("Impossible d'ouvrir le fichier %1").arg(chemin);
}

// What ecrireFichier() must say when it refuses the target before writing: a missing folder, a
// pipe, a denied permission, no inode left, or a file changed since it was looked at. Bytes that
// do not fit give erreurEcriture instead.
QString creerImpossible(const QString& chemin) {
    return QStringLiteral("Impossible de créer le fichier %1").arg(chemin);
}

// The message for a save that runs out of room for its bytes. It names no path; the cause stands
// in the detail, with ENOSPC on a full disk and EFBIG at a file size limit.
const QString erreurEcriture = QStringLiteral("Erreur d'écriture dans le flux");

// The file's ACL in its short text form, "" when it has none beyond its mode.
QByteArray aclDe(const QString& chemin) {
    acl_t acl = acl_get_file(QFile::encodeName(chemin).constData(), ACL_TYPE_ACCESS);
    if (acl == nullptr)
        return "<illisible>";
    // The abbreviated form writes u, g, m and o for user, group, mask and other, with commas
    // between the entries. A named user then reads like "u:nobody:rw-", the text
    // aclEtAttributsGardes() looks for. libacl allocates the string, so it goes back through
    // acl_free() like the ACL itself.
    char* texte = acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE);
    const QByteArray resultat = texte ? QByteArray(texte) : QByteArray("<illisible>");
    acl_free(texte);
    acl_free(acl);
    return resultat;
}

// Returns false both for a text that does not parse and for a file system that refuses the ACL.
// Setting an access ACL also changes the mode bits of the file, as the kernel keeps the two in
// step.
bool donnerAcl(const QString& chemin, const char* texte) {
    acl_t acl = acl_from_text(texte);
    if (acl == nullptr)
        return false;
    const bool ok = acl_set_file(QFile::encodeName(chemin).constData(), ACL_TYPE_ACCESS, acl) == 0;
    acl_free(acl);
    return ok;
}

// The length comes from getxattr(), because an attribute's value has no NUL at its end. A value
// over 256 bytes would make the call fail and read as "<absent>", so the tests must keep theirs
// short.
QByteArray attributDe(const QString& chemin, const char* nom) {
    char valeur[256];
    const ssize_t n = ::getxattr(QFile::encodeName(chemin).constData(), nom, valeur, sizeof valeur);
    return n < 0 ? QByteArray("<absent>") : QByteArray(valeur, n);
}

// readlink() looks at the name itself without following it and adds no final NUL, hence the
// explicit length. A plain file and a name that does not exist both give "<pas un lien>", so this
// alone does not tell them apart.
QByteArray cibleDuLien(const QString& chemin) {
    char cible[4096];
    const ssize_t n = ::readlink(QFile::encodeName(chemin).constData(), cible, sizeof cible);
    return n < 0 ? QByteArray("<pas un lien>") : QByteArray(cible, n);
}

// Numbers as the messages write them whatever the locale: groups of three, U+202F between them.
QString enFrancais(qint64 nombre) {
    // The locale is named here because initTestCase() makes US English the default, which would
    // put commas between the groups.
    return QLocale(QLocale::French).toString(nombre);
}

// A long list of typical step lines, many 64 KiB blocks long on disk.
Lignes lignesEtapes(int nombre) {
    // The content depends on `nombre` alone, so a test can call this again to rebuild what it
    // expects. For i = 5 the line is "000000000101, T = 6". The first remainder keeps the number
    // within 12 binary digits, the second keeps the duration between 1 and 3600. On disk a line
    // takes 21 to 24 bytes with its CR LF.
    Lignes lignes;
    lignes.reserve(nombre);
    for (int i = 0; i < nombre; ++i)
        lignes.append(QByteArray::number(i % 4096, 2).rightJustified(12, '0') +
                      ", T = " + QByteArray::number(i % 3600 + 1));
    return lignes;
}

// Runs a program, its output dropped; whether it ended with status 0.
bool lancer(const QString& programme, const QList<QByteArray>& arguments) {
    // Holds the bytes that argv[0] points to; it must stay alive until the exec, as must
    // `arguments`.
    const QByteArray nom = QFile::encodeName(programme);
    // execv() takes pointers to non-const characters but does not write through them, which is
    // what makes the casts acceptable. The array is complete before the fork, so the child has
    // nothing left to allocate.
    std::vector<char*> argv{const_cast<char*>(nom.constData())};
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    // execv() finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        const int nul = ::open("/dev/null", O_WRONLY);
        ::dup2(nul, STDOUT_FILENO);
        ::dup2(nul, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        // Reached only when execv() failed, since on success the program takes the place of this
        // code. The non-zero status makes the parent return false.
        _exit(127);
    }
    int statut = 0;
    return waitpid(pid, &statut, 0) == pid && WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
}

// An ext3 file system of `taille` bytes in an image file, on a loop device, mounted at `point`
// while it lives (root only). The kernel's ext3 reserves no room ahead: fallocate() says
// EOPNOTSUPP there.
class Ext3 {
public:
    // Works in stages: the image file, its formatting, a loop device over it, then the mount. Each
    // failure sets `raison` and the constructor still returns normally, so the caller must look at
    // `raison` before using `point`, which must be an existing folder.
    Ext3(const QString& image, const QString& point, qint64 taille)
        : point_(QFile::encodeName(point)) {
        QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.ext3"));
        // The sbin folders are often left out of PATH, so they are searched by name when the first
        // search finds nothing.
        if (mkfs.isEmpty())
            mkfs = QStandardPaths::findExecutable(
                QStringLiteral("mkfs.ext3"),
                {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (mkfs.isEmpty()) {
            raison = QStringLiteral("no mkfs.ext3 here (e2fsprogs)");
            return;
        }
        // Growing an empty file with resize() gives the image its full length without writing its
        // bytes.
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(taille)) {
            raison = QStringLiteral("cannot make the image file");
            return;
        }
        // The file must be closed, with its length settled, before mkfs.ext3 opens it by name.
        f.close();
        // No blocks kept for root, who runs the case: the disk is full when it says so.
        if (!lancer(mkfs, {"-q", "-F", "-m", "0", QFile::encodeName(image)})) {
            raison = QStringLiteral("mkfs.ext3 failed");
            return;
        }
        const int controle = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        const int donnees = ::open(QFile::encodeName(image).constData(), O_RDWR | O_CLOEXEC);
        int boucle = -1;
        QByteArray peripherique;
        // Another program may take the free device first.
        for (int essai = 0; controle >= 0 && donnees >= 0 && boucle < 0 && essai < 10; ++essai) {
            // This gives the number of a free device without reserving it. If another program
            // takes it before LOOP_CONFIGURE, that call fails and the loop asks for a new number,
            // ten times at most. Failing to get a number or to open the device ends the attempts
            // at once.
            const int numero = ::ioctl(controle, LOOP_CTL_GET_FREE);
            if (numero < 0)
                break;
            peripherique = "/dev/loop" + QByteArray::number(numero);
            boucle = ::open(peripherique.constData(), O_RDWR | O_CLOEXEC);
            if (boucle < 0)
                break;
            loop_config configuration{};
            // The kernel takes its own reference to the image file, so `donnees` can be closed at
            // the end of the constructor while the device still uses it.
            configuration.fd = unsigned(donnees);
            // The device goes away with its last user, the mount.
            configuration.info.lo_flags = LO_FLAGS_AUTOCLEAR;
            if (::ioctl(boucle, LOOP_CONFIGURE, &configuration) != 0) {
                ::close(boucle);
                // Back to -1 so that the loop tries again, and so that a last failed attempt is
                // seen as having no device.
                boucle = -1;
            }
        }
        if (boucle < 0)
            raison = QStringLiteral("no loop device here");
        else if (::mount(peripherique.constData(), point_.constData(), "ext3", 0, nullptr) != 0)
            raison = QStringLiteral("this kernel mounts no ext3 here");
        else
            monte_ = true;
        // Closed whether or not the mount worked. A mounted file system keeps the device in use;
        // without a mount, closing `boucle` drops its last user and the device frees itself.
        for (const int fd : {boucle, donnees, controle})
            if (fd >= 0)
                ::close(fd);
    }
    // A copy would unmount the same point a second time.
    Ext3(const Ext3&) = delete;
    Ext3& operator=(const Ext3&) = delete;
    ~Ext3() {
        // If something still uses the file system, the plain unmount fails and the lazy one takes
        // the mount point out of the tree anyway. The temporary folder above it can then be
        // removed when the next init() replaces it.
        if (monte_ && ::umount2(point_.constData(), 0) != 0)
            ::umount2(point_.constData(), MNT_DETACH);
    }

    // Why it is not mounted; empty once it is.
    QString raison;

private:
    // Kept in encoded form for the destructor, which needs the path after the constructor's
    // arguments are gone.
    QByteArray point_;
    // True only after a successful mount, so the destructor does not unmount anything that this
    // object did not mount.
    bool monte_ = false;
};

// Fills the file system of `point` with a file of NULs, but for about `libre` bytes.
bool remplir(const QString& point, qint64 libre) {
    // Call this after the test's other files exist, because it takes all the room that is left.
    // The zeros are really written rather than skipped over, so they occupy blocks; a hole would
    // leave the disk empty.
    const int fd = ::open(QFile::encodeName(point + "/plein").constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    static const char bloc[64 * 1024] = {};
    // Counts the bytes actually accepted, as the last write before the disk is full may be a short
    // one. The file is then cut by `libre`: with 3,000,000 bytes written and 102,400 to free, it
    // goes down to 2,897,600. The cut stops at zero if `libre` is larger.
    off_t taille = 0;
    ssize_t n;
    while ((n = ::write(fd, bloc, sizeof bloc)) > 0)
        taille += n;
    // The blocks given back count as free once the journal holds their release.
    const bool plein = n < 0 && errno == ENOSPC && ::fsync(fd) == 0 &&
                       ::ftruncate(fd, std::max<off_t>(0, taille - off_t(libre))) == 0 &&
                       ::syncfs(fd) == 0;
    ::close(fd);
    return plein;
}

} // namespace

// What happens to the file between its reading and the save.
enum class Retouche {
    // The control: the file is left as it was read.
    Aucune,
    // New bytes of the same length, so the size says nothing and the modification time must tell.
    MemeTailleAutreHeure,
    HeureRemise,
    Rallonge,
    RemplaceParUnAutre,
    Efface,
    DevenuLien,
    // The same deletion as Efface, named apart for the cases opened through a link: the link stays
    // but leads nowhere.
    CibleDuLienEffacee,
    // The same act as DevenuLien, on a name that was already a link: it now leads to another file.
    LienRedirige,
    LienDevenuFichier
};

// Lets the enum be stored in the columns of the data tables and fetched from them by type.
Q_DECLARE_METATYPE(Retouche)

class TestFichierSequence : public QObject {
    Q_OBJECT
public:
    // QTEST_APPLESS_MAIN calls a static function of this name before it makes the test object, so
    // what is prepared here is in place for every test.
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void initTestCase();
    void init();

    void decouperLignes_data();
    void decouperLignes();
    // Shares the table, so that reading from disk must give exactly what decouperLignes() gives
    // for the same bytes in memory.
    void lireFichier_data() { decouperLignes_data(); }
    void lireFichier();

    void assemblerLignes_data();
    void assemblerLignes();
    // Shares the table, so that the bytes on disk must be the ones assemblerLignes() builds.
    void ecrireFichier_data() { assemblerLignes_data(); }
    void ecrireFichier();

    void enregistrerPuisOuvrir_data();
    void enregistrerPuisOuvrir();
    void ouvrirPuisEnregistrer_data();
    void ouvrirPuisEnregistrer();

    void pasUnFichierOrdinaire_data();
    void pasUnFichierOrdinaire();

    void ouvertureImpossible_data();
    void ouvertureImpossible();
    void creationImpossible_data();
    void creationImpossible();
    void droits_data();
    void droits();
    void disquePlein_data();
    void disquePlein();
    void permissionsGardees_data();
    void permissionsGardees();
    void tropDeLignes_data();
    void tropDeLignes();
    void tropGrand_data();
    void tropGrand();
    void identiteGardee_data();
    void identiteGardee();
    void raisonsEnFrancais_data();
    void raisonsEnFrancais();

    void aclEtAttributsGardes_data();
    void aclEtAttributsGardes();
    void nomsLongs_data();
    void nomsLongs();
    void lienSuivi_data();
    void lienSuivi();
    void lienRemplace();
    void pasDePlacePourUnNouveauFichier_data();
    void pasDePlacePourUnNouveauFichier();
    void sansReserveDePlace_data();
    void sansReserveDePlace();
    void fichierMonte();
    void changementDepuis_data();
    void changementDepuis();
    void constatPerime_data();
    void constatPerime();
    void tailleAnnonceeNulle();

private:
    // Replaced by init() before every test row; null until the first one.
    std::unique_ptr<QTemporaryDir> dossier_;
    // A path in the folder of the current row. It becomes stale at the next init(), so no test may
    // count on files left by another.
    QString chemin(const QString& nom) const { return dossier_->filePath(nom); }
    QString ouvrir(bool parUnLien, fichier::Identite& lue);
    void retoucher(bool parUnLien, Retouche retouche, const fichier::Identite& lue);
};

void TestFichierSequence::initTestCase() {
    // The messages must not follow the machine's language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestFichierSequence::init() {
    // Qt Test calls init() before each row. The assignment destroys the former folder along with
    // its content, so a row starts in an empty one; the checks that list the whole folder rely on
    // this.
    dossier_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dossier_->isValid());
}

void TestFichierSequence::decouperLignes_data() {
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<Lignes>("lignes");

    // CR LF ends one line, a CR or an LF alone also ends one, and the first NUL ends the text.
    // Bytes left after the last line end form a line of their own, but a final line end adds no
    // empty line after it.
    QTest::newRow("A LF B") << QByteArray("A\nB") << Lignes{"A", "B"};
    // Only CR followed by LF makes a pair. Here LF ends "A", then CR ends an empty line, and "B"
    // remains: three lines.
    QTest::newRow("A LF CR B") << QByteArray("A\n\rB") << Lignes{"A", "", "B"};
    QTest::newRow("A CR LF CR LF") << QByteArray("A\r\n\r\n") << Lignes{"A", ""};
    // The explicit length of 6 is needed because QByteArray would otherwise stop at the NUL inside
    // the literal. The line in progress, "A", is kept; the rest is dropped with its line end.
    QTest::newRow("A NUL B CR LF C") << QByteArray("A\0B\r\nC", 6) << Lignes{"A"};
    QTest::newRow("vide") << QByteArray() << Lignes{};
    // The NUL comes while no byte of a line has been read, so it gives no line at all, not an
    // empty one.
    QTest::newRow("NUL en tête") << QByteArray("\0A\r\nB\r\n", 7) << Lignes{};
    QTest::newRow("exemple de 42 octets") << octetsExemple << lignesExemple;
    QTest::newRow("CR seuls") << QByteArray("A\rB\r") << Lignes{"A", "B"};
    // The first CR ends "A"; the second joins the LF to end an empty line. Taking CR CR LF as a
    // single end would lose that line.
    QTest::newRow("CR CR LF") << QByteArray("A\r\r\nB") << Lignes{"A", "", "B"};
    QTest::newRow("LF CR LF") << QByteArray("A\n\r\nB") << Lignes{"A", "", "B"};
    // One line end alone makes one empty line, unlike an empty file, which has none.
    QTest::newRow("une fin de ligne seule") << QByteArray("\r\n") << Lignes{""};
    QTest::newRow("LF LF") << QByteArray("\n\n") << Lignes{"", ""};
    // Just after a line end nothing is pending, so the NUL adds no empty line after "A".
    QTest::newRow("NUL après une fin de ligne") << QByteArray("A\r\n\0B\r\n", 7) << Lignes{"A"};
    // Spaces, tabs, control characters and bytes above 127 must come through untouched: nothing is
    // trimmed and no text encoding is applied.
    QTest::newRow("blancs et octets hauts tels quels")
        << QByteArray("  x \t\xff\x80\x01 \r\n\x7f") << Lignes{"  x \t\xff\x80\x01 ", "\x7f"};
    QTest::newRow("ligne de 5000 octets")
        << QByteArray(5000, 'x') + "\r\nB" << Lignes{QByteArray(5000, 'x'), "B"};
}

void TestFichierSequence::decouperLignes() {
    QFETCH(QByteArray, contenu);
    QFETCH(Lignes, lignes);
    QCOMPARE(fichier::decouperLignes(contenu), lignes);
}

void TestFichierSequence::lireFichier() {
    QFETCH(QByteArray, contenu);
    QFETCH(Lignes, lignes);
    const QString f = chemin("sequence.dat");
    QVERIFY(ecrireBrut(f, contenu));
    QCOMPARE(fichier::lireFichier(f, sansLimite), lignes);
}

void TestFichierSequence::assemblerLignes_data() {
    QTest::addColumn<Lignes>("lignes");
    QTest::addColumn<QByteArray>("contenu");

    // Every line gets a CR LF, the last one too. That is why an empty list gives no byte, while a
    // list of one empty line gives two.
    QTest::newRow("liste vide : 0 octet") << Lignes{} << QByteArray();
    QTest::newRow("exemple de 42 octets") << lignesExemple << octetsExemple;
    QTest::newRow("une ligne vide") << Lignes{""} << QByteArray("\r\n");
    QTest::newRow("deux lignes vides") << Lignes{"", ""} << QByteArray("\r\n\r\n");
    QTest::newRow("octets tels quels")
        << Lignes{"\xff x\x01\x80 "} << QByteArray("\xff x\x01\x80 \r\n");
    // Lines are not checked on the way out. Such a line does not survive a round trip: read back,
    // "A", CR, "B", NUL, "C" gives the two lines "A" and "B".
    QTest::newRow("CR et NUL dans une ligne, écrits tels quels")
        << Lignes{QByteArray("A\rB\0C", 5)} << QByteArray("A\rB\0C\r\n", 7);
    QTest::newRow("ligne plus longue qu'un bloc d'écriture")
        << Lignes{"A", QByteArray(200'000, 'y'), "B"}
        << "A\r\n" + QByteArray(200'000, 'y') + "\r\nB\r\n";
}

void TestFichierSequence::assemblerLignes() {
    QFETCH(Lignes, lignes);
    QFETCH(QByteArray, contenu);
    QCOMPARE(fichier::assemblerLignes(lignes), contenu);
}

void TestFichierSequence::ecrireFichier() {
    QFETCH(Lignes, lignes);
    QFETCH(QByteArray, contenu);
    const QString f = chemin("sequence.dat");
    fichier::ecrireFichier(f, lignes);
    QCOMPARE(contenuDe(f), contenu);
    // The saved file must be alone in the folder: a temporary file left behind by the save would
    // show here.
    QCOMPARE(fichiersDe(dossier_->path()), QStringList{"sequence.dat"});
}

void TestFichierSequence::enregistrerPuisOuvrir_data() {
    QTest::addColumn<Lignes>("lignes");

    QTest::newRow("liste vide") << Lignes{};
    QTest::newRow("lignes vides") << Lignes{"", "", ""};
    // Holds 253 bytes: the values 1 to 255 without CR and LF. NUL is left out as well, since
    // reading stops at it.
    QByteArray permis;
    for (int octet = 1; octet < 256; ++octet)
        if (octet != '\r' && octet != '\n')
            permis.append(char(octet));
    QTest::newRow("tous les octets qu'une ligne peut tenir") << Lignes{permis, "", permis};
    QTest::newRow("100 000 lignes d'étape") << lignesEtapes(100'000);

    // Any byte but the three that end a line or the text.
    for (quint32 graine = 1; graine <= 8; ++graine) {
        // The seed is fixed and shown in the row's name, so each run tests the same lists and a
        // failing one can be replayed. A list has 0 to 299 lines of 0 to 119 bytes, so empty lists
        // and empty lines can occur.
        QRandomGenerator aleas(graine);
        Lignes lignes(aleas.bounded(300));
        for (QByteArray& ligne : lignes) {
            ligne.resize(aleas.bounded(120));
            for (char& c : ligne) {
                // Draws again until the byte is allowed. Replacing a forbidden byte with a fixed
                // one would make that one more frequent than the others.
                do
                    c = char(aleas.bounded(256));
                while (c == '\0' || c == '\r' || c == '\n');
            }
        }
        QTest::addRow("aléatoire, graine %u", graine) << lignes;
    }
}

void TestFichierSequence::enregistrerPuisOuvrir() {
    QFETCH(Lignes, lignes);
    const QString f = chemin("sequence.dat");
    fichier::ecrireFichier(f, lignes);
    QCOMPARE(fichier::lireFichier(f, sansLimite), lignes);
}

void TestFichierSequence::ouvrirPuisEnregistrer_data() {
    QTest::addColumn<QByteArray>("ouvert");
    QTest::addColumn<QByteArray>("enregistre");

    // Opening and saving brings all line ends to CR LF and adds one after the last line, so a file
    // can change on disk even though its lines do not.
    QTest::newRow("A LF B") << QByteArray("A\nB") << QByteArray("A\r\nB\r\n");
    QTest::newRow("CR seuls") << QByteArray("A\rB\r") << QByteArray("A\r\nB\r\n");
    QTest::newRow("LF CR") << QByteArray("A\n\rB") << QByteArray("A\r\n\r\nB\r\n");
    QTest::newRow("fins mêlées") << QByteArray("A\r\nB\nC\rD")
                                 << QByteArray("A\r\nB\r\nC\r\nD\r\n");
    // What follows the NUL is not kept anywhere, so saving removes it from the disk: six bytes
    // become three.
    QTest::newRow("reste après NUL abandonné") << QByteArray("A\0B\r\nC", 6) << QByteArray("A\r\n");
    QTest::newRow("déjà en CR LF") << octetsExemple << octetsExemple;
    QTest::newRow("vide") << QByteArray() << QByteArray();
    QTest::newRow("NUL en tête") << QByteArray("\0xyz", 4) << QByteArray();
}

void TestFichierSequence::ouvrirPuisEnregistrer() {
    QFETCH(QByteArray, ouvert);
    QFETCH(QByteArray, enregistre);
    const QString f = chemin("sequence.dat");
    QVERIFY(ecrireBrut(f, ouvert));
    // The argument is evaluated first, so the file is read completely before the save touches the
    // same name.
    fichier::ecrireFichier(f, fichier::lireFichier(f, sansLimite));
    QCOMPARE(contenuDe(f), enregistre);
}

void TestFichierSequence::pasUnFichierOrdinaire_data() {
    QTest::addColumn<QString>("nom"); // in the test's folder unless absolute
    QTest::addColumn<QString>("nature");

    QTest::newRow("tube sans écrivain") << "tube.dat"
                                        << "un tube nommé";
    QTest::newRow("tube tenu ouvert par un écrivain muet") << "tube-tenu.dat"
                                                           << "un tube nommé";
    QTest::newRow("dossier") << "dossier.dat"
                             << "un dossier";
    // The empty nature marks the socket, which fails at open() with ENXIO, before its type can be
    // looked at.
    QTest::newRow("prise") << "prise.dat"
                           << "";
    QTest::newRow("périphérique sans fin /dev/zero") << "/dev/zero"
                                                     << "un périphérique en mode caractère";
    QTest::newRow("lien vers /dev/zero") << "zero.dat"
                                         << "un périphérique en mode caractère";
}

// Only a regular file is read: anything else is refused at once, without waiting for a writer
// or reading without end, and says what it is.
void TestFichierSequence::pasUnFichierOrdinaire() {
    QFETCH(QString, nom);
    QFETCH(QString, nature);
    const QString f = nom.startsWith(u'/') ? nom : chemin(nom);
    const QByteArray n = QFile::encodeName(f);
    // -1 means not used by this row; only the descriptors really opened are closed after the read.
    int ecrivain = -1;
    int prise = -1;
    if (nom.startsWith(QLatin1String("tube"))) {
        QVERIFY(mkfifo(n.constData(), 0600) == 0);
        // A writer that holds the pipe and never writes: a blocking read would wait for ever.
        if (nom == QLatin1String("tube-tenu.dat")) {
            // Opening a pipe for writing without waiting fails with ENXIO when nobody reads it, so
            // a reader is opened first. It can close once the writer is there, which leaves a pipe
            // with a silent writer and no other reader.
            const int lecteur = ::open(n.constData(), O_RDONLY | O_NONBLOCK);
            QVERIFY(lecteur >= 0);
            ecrivain = ::open(n.constData(), O_WRONLY | O_NONBLOCK);
            ::close(lecteur);
            QVERIFY(ecrivain >= 0);
        }
    } else if (nom == QLatin1String("dossier.dat")) {
        QVERIFY(QDir().mkdir(f));
    } else if (nom == QLatin1String("prise.dat")) {
        prise = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un adresse{};
        adresse.sun_family = AF_UNIX;
        // The strict comparison leaves room for the final NUL, which is already there because the
        // structure starts zeroed.
        QVERIFY(size_t(n.size()) < sizeof adresse.sun_path);
        std::memcpy(adresse.sun_path, n.constData(), size_t(n.size()));
        // Binding is what creates the socket's name in the folder; no connection is needed.
        QVERIFY(::bind(prise, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0);
    } else if (nom == QLatin1String("zero.dat")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), f));
    }

    // The writer must stay open during this call, or the pipe would look ended rather than silent.
    // The descriptors are closed before the checks because a failing QVERIFY leaves the function
    // at once.
    const Issue issue = essayer([&] { fichier::lireFichier(f, sansLimite); });
    if (ecrivain >= 0)
        ::close(ecrivain);
    if (prise >= 0)
        ::close(prise);
    QVERIFY(issue.echec);
    QCOMPARE(issue.message, ouvrirImpossible(f));
    // A socket cannot even be opened.
    QCOMPARE(issue.detail,
             nature.isEmpty()
                 ? QStringLiteral("Le périphérique n'est pas joignable (ENXIO)")
                 : QStringLiteral("Ce n'est pas un fichier ordinaire, c'est %1.").arg(nature));
}

void TestFichierSequence::ouvertureImpossible_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("detail");

    const QString absent = QStringLiteral("Le fichier ou le dossier n'existe pas (ENOENT)");
    QTest::newRow("fichier absent") << "absent.dat" << absent;
    QTest::newRow("dossier absent") << "pas_de_dossier/sequence.dat" << absent;
    QTest::newRow("chemin laissé tel quel") << "./pas_de_dossier/../absent.dat" << absent;
    QTest::newRow("un dossier") << "dossier"
                                << "Ce n'est pas un fichier ordinaire, c'est un dossier.";
    QTest::newRow("un fichier pour dossier")
        << "fichier/sequence.dat"
        << "Une partie du chemin n'est pas un dossier (ENOTDIR)";
}

void TestFichierSequence::ouvertureImpossible() {
    QFETCH(QString, nom);
    QFETCH(QString, detail);
    // Both are made for every row, including those that do not use them, so that the rows differ
    // only by the name they open.
    QVERIFY(QDir(dossier_->path()).mkdir("dossier"));
    QVERIFY(ecrireBrut(chemin("fichier"), "A\r\n"));
    const QString f = chemin(nom);
    const Issue issue = essayer([&] { fichier::lireFichier(f, sansLimite); });
    QVERIFY(issue.echec);
    QCOMPARE(issue.message, ouvrirImpossible(f));
    QCOMPARE(issue.detail, detail);
}

void TestFichierSequence::creationImpossible_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QStringList>("fichiers");
    QTest::addColumn<QString>("detail");

    QTest::newRow("dossier absent")
        << "pas_de_dossier/sequence.dat" << QStringList{"dossier", "tube"}
        << "Le fichier ou le dossier n'existe pas (ENOENT)";
    // Saving onto a folder reports EISDIR, while reading one says that it is not a regular file.
    QTest::newRow("un dossier") << "dossier" << QStringList{"dossier", "tube"}
                                << "C'est un dossier (EISDIR)";
    QTest::newRow("un tube, qui doit le rester")
        << "tube" << QStringList{"dossier", "tube"}
        << "Ce n'est pas un fichier ordinaire, c'est un tube nommé.";
}

void TestFichierSequence::creationImpossible() {
    QFETCH(QString, nom);
    QFETCH(QStringList, fichiers);
    QVERIFY(QDir(dossier_->path()).mkdir("dossier"));
    QVERIFY(mkfifo(QFile::encodeName(chemin("tube")).constData(), 0600) == 0);
    const QString f = chemin(nom);

    QFETCH(QString, detail);
    const Issue issue = essayer([&] { fichier::ecrireFichier(f, lignesExemple); });
    QVERIFY(issue.echec);
    QCOMPARE(issue.message, creerImpossible(f));
    QCOMPARE(issue.detail, detail);
    // The folder's list must be as it was before the save: the refusal neither leaves a new file
    // nor removes the existing entries.
    QCOMPARE(fichiersDe(dossier_->path()), fichiers);
    QVERIFY(QFileInfo(chemin("dossier")).isDir());
    struct stat etat {};
    QVERIFY(::stat(QFile::encodeName(chemin("tube")).constData(), &etat) == 0);
    // The name alone proves nothing: a save that renamed a new file over the pipe would leave the
    // same list with a regular file in it.
    QVERIFY(S_ISFIFO(etat.st_mode));
}

void TestFichierSequence::droits_data() {
    QTest::addColumn<int>("droitsDossier");
    // The mode is applied as it stands, and the reading and writing are done by the file's own
    // owner, so it is the owner's digit that decides.
    QTest::addColumn<int>("droitsFichier"); // -1: no file yet
    QTest::addColumn<bool>("lire");         // else write
    QTest::addColumn<bool>("refuse");

    // The folder would allow the file to be replaced by another, but the file's own missing write
    // permission must still be respected.
    QTest::newRow("fichier en lecture seule") << 0755 << 0444 << false << true;
    QTest::newRow("nouveau fichier, dossier sans droit d'écriture") << 0555 << -1 << false << true;
    // No new name can be made in the folder, so a temporary file is out of the question; the
    // existing file can still take the bytes itself.
    QTest::newRow("fichier inscriptible, dossier sans droit d'écriture : sur place")
        << 0555 << 0644 << false << false;
    // 0200 lets the owner write but not read.
    QTest::newRow("fichier illisible") << 0755 << 0200 << true << true;
    QTest::newRow("témoin : écriture permise") << 0755 << 0644 << false << false;
    QTest::newRow("témoin : nouveau fichier permis") << 0755 << -1 << false << false;
    QTest::newRow("témoin : lecture permise") << 0555 << 0444 << true << false;
}

// Each case runs as an unprivileged user in a folder and on a file of its own.
void TestFichierSequence::droits() {
    QFETCH(int, droitsDossier);
    QFETCH(int, droitsFichier);
    QFETCH(bool, lire);
    QFETCH(bool, refuse);

    const QByteArray ancien = "ANCIEN\r\n";
    // A QTemporaryDir is open to its owner only. The others get the right to pass through it,
    // without which the unprivileged user could not reach the folder "d" at all.
    QVERIFY(QFile::setPermissions(dossier_->path(), QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ExeOwner | QFile::ExeGroup |
                                                        QFile::ExeOther));
    const QString dossier = chemin("d");
    const QString f = dossier + "/sequence.dat";
    QVERIFY(QDir().mkdir(dossier));
    donnerAuxSansPrivileges(dossier);
    if (droitsFichier >= 0) {
        QVERIFY(ecrireBrut(f, ancien));
        donnerAuxSansPrivileges(f);
        QVERIFY(::chmod(QFile::encodeName(f).constData(), mode_t(droitsFichier)) == 0);
    }
    // Done last: with 0555 set earlier, a test run without root could no longer create the file
    // inside.
    QVERIFY(::chmod(QFile::encodeName(dossier).constData(), mode_t(droitsDossier)) == 0);

    // Dropping privileges cannot be undone for the test run itself, so it happens in a child that
    // ends with the case.
    const Issue issue = dansUnEnfant(abandonnerPrivileges, [&] {
        if (lire) {
            // The child has no way to fail a QCOMPARE in the parent, so an unexpected result
            // travels as an Erreur. Its text then appears where the parent expects an empty
            // message.
            if (fichier::lireFichier(f, sansLimite) != Lignes{"ANCIEN"})
                throw Erreur(QStringLiteral("<lignes lues inattendues>"));
        } else
            fichier::ecrireFichier(f, lignesExemple);
    });
    // The write permission comes back before any check can leave the function, so that the folder
    // can be emptied at cleanup.
    QVERIFY(::chmod(QFile::encodeName(dossier).constData(), 0755) == 0);

    if (refuse) {
        QCOMPARE(issue.message, lire ? ouvrirImpossible(f) : creerImpossible(f));
        QCOMPARE(issue.detail, QStringLiteral("Permission refusée (EACCES)"));
        if (droitsFichier >= 0) {
            // The 0200 case must become readable before its content can be compared.
            QVERIFY(::chmod(QFile::encodeName(f).constData(), 0644) == 0);
            QCOMPARE(contenuDe(f), ancien);
        }
    } else {
        QCOMPARE(issue.message, QString());
        if (!lire)
            QCOMPARE(contenuDe(f), octetsExemple);
    }
    // A file is expected when there was one before or when a permitted save made one. A refused
    // creation, as with 0555 and -1, must leave the folder empty.
    const QStringList attendus =
        (droitsFichier >= 0 || (!refuse && !lire)) ? QStringList{"sequence.dat"} : QStringList{};
    QCOMPARE(fichiersDe(dossier), attendus);
}

void TestFichierSequence::disquePlein_data() {
    QTest::addColumn<qint64>("limite"); // bytes a file may reach in the child
    QTest::addColumn<bool>("refuse");

    // 100,000 step lines make 2,369,004 bytes. The limits surround the points where a write can
    // stop: before the first byte, inside a 64 KiB block, exactly between two blocks, and one byte
    // before the end.
    const qint64 taille = fichier::assemblerLignes(lignesEtapes(100'000)).size();
    QTest::newRow("aucun octet") << qint64(0) << true;
    QTest::newRow("dans le premier bloc") << qint64(1000) << true;
    QTest::newRow("juste après le premier bloc") << qint64(64 * 1024) << true;
    QTest::newRow("au milieu du deuxième bloc") << qint64(100'000) << true;
    QTest::newRow("au milieu du fichier") << taille / 2 << true;
    QTest::newRow("un octet de moins que le fichier") << taille - 1 << true;
    // With the limit equal to the size the save must succeed, which shows that the refusals come
    // from the missing room and not from the child's setup.
    QTest::newRow("témoin : le fichier tient tout juste") << taille << false;
}

// The child may write files of `limite` bytes at most: further writes fail with EFBIG, and the
// one that crosses the limit writes only part of its bytes, as onto a full disk.
void TestFichierSequence::disquePlein() {
    QFETCH(qint64, limite);
    QFETCH(bool, refuse);

    const Lignes lignes = lignesEtapes(100'000);
    const QByteArray ancien = "ANCIEN\r\n";
    const QString f = chemin("sequence.dat");
    QVERIFY(ecrireBrut(f, ancien));

    const auto limiter = [limite] {
        // Going over the limit raises SIGXFSZ, which kills the process by default. Once it is
        // ignored, write() fails with EFBIG and the save can report it.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{rlim_t(limite), rlim_t(limite)};
        // The limit holds for regular files only, so the report still gets through the pipe even
        // with a limit of 0.
        return setrlimit(RLIMIT_FSIZE, &r) == 0;
    };
    const Issue issue = dansUnEnfant(limiter, [&] { fichier::ecrireFichier(f, lignes); });

    if (refuse) {
        QCOMPARE(issue.message, erreurEcriture);
        QCOMPARE(issue.detail, QStringLiteral("Le fichier dépasse la taille permise (EFBIG)"));
        // The former content must be whole whatever the point of failure, so a save must not give
        // up the old bytes until the new ones are all written.
        QCOMPARE(contenuDe(f), ancien);
    } else {
        QCOMPARE(issue.message, QString());
        QCOMPARE(contenuDe(f), fichier::assemblerLignes(lignes));
    }
    QCOMPARE(fichiersDe(dossier_->path()), QStringList{"sequence.dat"});
}

void TestFichierSequence::permissionsGardees_data() {
    QTest::addColumn<int>("droits");

    QTest::newRow("0600") << 0600;
    QTest::newRow("0640") << 0640;
    // A file newly created under the common umask 022 has no write permission for the group, so
    // this mode survives a replacement only if it is set explicitly.
    QTest::newRow("0664") << 0664;
    QTest::newRow("0604") << 0604;
}

void TestFichierSequence::permissionsGardees() {
    QFETCH(int, droits);
    const QString f = chemin("sequence.dat");
    const QByteArray nom = QFile::encodeName(f);
    QVERIFY(ecrireBrut(f, "ANCIEN\r\n"));
    QVERIFY(::chmod(nom.constData(), mode_t(droits)) == 0);

    fichier::ecrireFichier(f, lignesExemple);

    QCOMPARE(contenuDe(f), octetsExemple);
    struct stat etat {};
    QVERIFY(::stat(nom.constData(), &etat) == 0);
    // The mask drops the file type and keeps the permissions with the set-user-ID, set-group-ID
    // and sticky bits.
    QCOMPARE(int(etat.st_mode & 07777), droits);
}

void TestFichierSequence::tropDeLignes_data() {
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<qsizetype>("capacite");
    QTest::addColumn<qsizetype>("nombre"); // lines in the file

    // A list exactly as long as the capacity is accepted; the refusal starts at one more.
    QTest::newRow("autant de lignes que de place")
        << QByteArray("A\r\nB\r\nC\r\n") << qsizetype(3) << qsizetype(3);
    QTest::newRow("une ligne de trop")
        << QByteArray("A\r\nB\r\nC\r\n") << qsizetype(2) << qsizetype(3);
    QTest::newRow("aucune place, fichier vide") << QByteArray() << qsizetype(0) << qsizetype(0);
    // A last line without its line end counts like any other, so "A" does not fit in a capacity of
    // 0.
    QTest::newRow("aucune place, une ligne sans fin")
        << QByteArray("A") << qsizetype(0) << qsizetype(1);
    // CR LF, LF and CR end one empty line each: three lines for a capacity of two.
    QTest::newRow("lignes vides comptées")
        << QByteArray("\r\n\n\r") << qsizetype(2) << qsizetype(3);
    // Only "A" stands before the NUL, so the file fits in a capacity of 1 although more line ends
    // follow.
    QTest::newRow("rien compté après NUL")
        << QByteArray("A\r\n\0B\r\nC\r\n", 10) << qsizetype(1) << qsizetype(1);
}

void TestFichierSequence::tropDeLignes() {
    QFETCH(QByteArray, contenu);
    QFETCH(qsizetype, capacite);
    QFETCH(qsizetype, nombre);
    const QString f = chemin("sequence.dat");
    QVERIFY(ecrireBrut(f, contenu));

    Lignes lus;
    const Issue issue = essayer([&] { lus = fichier::lireFichier(f, capacite); });
    if (nombre <= capacite) {
        QCOMPARE(issue.message, QString());
        QCOMPARE(lus.size(), nombre);
    } else {
        QCOMPARE(issue.message, QStringLiteral("Impossible d'insérer une ligne"));
        // The detail must give both numbers, grouped the French way: how many lines the file has
        // and how many can be taken, here for instance "3 lignes" and 2.
        QVERIFY2(issue.detail.contains(enFrancais(nombre) + " lignes"), qPrintable(issue.detail));
        QVERIFY2(issue.detail.contains(enFrancais(capacite)), qPrintable(issue.detail));
        // The refusal comes as an exception, before the assignment, so the caller's list is left
        // as it was.
        QVERIFY(lus.isEmpty());
    }
    QCOMPARE(contenuDe(f), contenu);
}

void TestFichierSequence::tropGrand_data() {
    QTest::addColumn<qint64>("taille");
    QTest::addColumn<QString>("detail");

    // At twice the physical memory, the file could not reasonably be loaded first and measured
    // afterwards. The row fails if the size is not checked before the buffer is allocated.
    const qint64 memoire = qint64(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    // 256 MiB is 268,435,456 bytes, so the first refused size ends in 457.
    QTest::newRow("un octet au-delà de la limite")
        << fichier::TailleMaximale + 1 << QStringLiteral("Il fait 268\u202F435\u202F457 octets.");
    QTest::newRow("deux fois la mémoire de la machine")
        << 2 * memoire << QStringLiteral("Il fait %1 octets.").arg(enFrancais(2 * memoire));
}

// A sparse file over the limit: refused with its own message before any byte is read.
void TestFichierSequence::tropGrand() {
    QFETCH(qint64, taille);
    const QString f = chemin("enorme.dat");
    {
        // The inner block closes the file before it is read. resize() lengthens it without
        // writing, so even the huge sizes take almost no room on a file system with sparse files.
        QFile creux(f);
        QVERIFY(creux.open(QIODevice::WriteOnly));
        if (!creux.resize(taille))
            QSKIP("this file system cannot hold a sparse file that large");
    }
    const Issue issue = essayer([&] { fichier::lireFichier(f, sansLimite); });
    QCOMPARE(
        issue.message,
        QStringLiteral("Le fichier %1 dépasse 256 Mio, la taille maximale d'une séquence").arg(f));
    QFETCH(QString, detail);
    QCOMPARE(issue.detail, detail);
    QCOMPARE(QFileInfo(f).size(), taille);
}

void TestFichierSequence::identiteGardee_data() {
    QTest::addColumn<bool>("autreProprietaire");
    QTest::addColumn<bool>("lien");
    QTest::addColumn<int>("droits");
    QTest::addColumn<bool>("memeFichier"); // written in place, else replaced

    // The last column follows from the first two: a file that belongs to someone else or has a
    // second name is written in place, the others are replaced by a new file that takes over their
    // identity.
    QTest::newRow("à un autre, 0640, avec un lien") << true << true << 0640 << true;
    QTest::newRow("à un autre, 0640") << true << false << 0640 << true;
    QTest::newRow("à root, groupe d'un autre, 0640, avec un lien") << false << true << 0640 << true;
    QTest::newRow("à root, groupe d'un autre, 0640") << false << false << 0640 << false;
    QTest::newRow("à root, groupe d'un autre, 2750") << false << false << 02750 << false;
}

// Saved by root, a file keeps its owner, group and mode, and a hard link sees the new content.
void TestFichierSequence::identiteGardee() {
    if (geteuid() != 0)
        QSKIP("only root can give a file to another user: run the tests as root for this case");
    QFETCH(bool, autreProprietaire);
    QFETCH(bool, lien);
    QFETCH(int, droits);
    QFETCH(bool, memeFichier);

    const auto [uid, gid] = utilisateurSansPrivileges();
    const QString f = chemin("autrui.dat");
    const QByteArray nom = QFile::encodeName(f);
    QVERIFY(ecrireBrut(f, "ANCIEN\r\n"));
    QVERIFY(::chown(nom.constData(), autreProprietaire ? uid : 0, gid) == 0);
    // chmod() comes after chown(), since changing the owner or group of an executable file clears
    // its set-group-ID bit, and the 2750 row needs it.
    QVERIFY(::chmod(nom.constData(), mode_t(droits)) == 0);
    const QString l = chemin("lien.dat");
    if (lien)
        QVERIFY(::link(nom.constData(), QFile::encodeName(l).constData()) == 0);
    struct stat avant {};
    QVERIFY(::stat(nom.constData(), &avant) == 0);

    fichier::ecrireFichier(f, lignesExemple);

    struct stat apres {};
    QVERIFY(::stat(nom.constData(), &apres) == 0);
    QCOMPARE(contenuDe(f), octetsExemple);
    QCOMPARE(apres.st_uid, autreProprietaire ? uid : uid_t(0));
    QCOMPARE(apres.st_gid, gid);
    QCOMPARE(int(apres.st_mode & 07777), droits);
    // The inode number tells the two ways of saving apart: the same number means written in place,
    // another one means that a new file took the name.
    QCOMPARE(apres.st_ino == avant.st_ino, memeFichier);
    // The second name shows the new lines only if the save kept the shared inode. A replacement
    // would have left the old content behind it.
    if (lien)
        QCOMPARE(contenuDe(l), octetsExemple);
    QCOMPARE(fichiersDe(dossier_->path()),
             lien ? QStringList({"autrui.dat", "lien.dat"}) : QStringList{"autrui.dat"});
}

void TestFichierSequence::raisonsEnFrancais_data() {
    QTest::addColumn<int>("numero");
    QTest::addColumn<Debut>("debut");
    QTest::addColumn<QString>("raison");

    // Only the first letter differs between the two: a detail is a sentence of its own, while the
    // other form continues a sentence already begun.
    const Debut M = Debut::Majuscule;
    const Debut m = Debut::Minuscule;
    // As a file message's detail.
    QTest::newRow("ENOENT") << ENOENT << M << "Le fichier ou le dossier n'existe pas (ENOENT)";
    QTest::newRow("EACCES") << EACCES << M << "Permission refusée (EACCES)";
    QTest::newRow("ENOSPC") << ENOSPC << M << "Plus de place sur le support (ENOSPC)";
    QTest::newRow("EFBIG") << EFBIG << M << "Le fichier dépasse la taille permise (EFBIG)";
    QTest::newRow("EROFS") << EROFS << M << "Le support est en lecture seule (EROFS)";
    // An error known by name but without a French text falls back on its number, with the name in
    // parentheses; EDOM is 33.
    QTest::newRow("sans texte à nous") << EDOM << M << "Erreur système n° 33 (EDOM)";
    // Inside a sentence of the port's refusal details.
    QTest::newRow("EACCES, port") << EACCES << m << "permission refusée (EACCES)";
    QTest::newRow("EPERM, port") << EPERM << m << "opération non permise (EPERM)";
    QTest::newRow("ENODEV, port") << ENODEV << m << "périphérique absent (ENODEV)";
    QTest::newRow("ENXIO, port") << ENXIO << m << "le périphérique n'est pas joignable (ENXIO)";
    QTest::newRow("EBUSY, port") << EBUSY << m << "fichier ou périphérique occupé (EBUSY)";
    QTest::newRow("ENOTTY, port") << ENOTTY << m << "requête inadaptée à ce fichier (ENOTTY)";
    QTest::newRow("EINVAL, port") << EINVAL << m << "argument non valable (EINVAL)";
    QTest::newRow("EIO, port") << EIO << m << "erreur d'entrée-sortie (EIO)";
    QTest::newRow("EINTR, port") << EINTR << m << "appel interrompu (EINTR)";
    QTest::newRow("ENOSYS, port") << ENOSYS << m << "opération inconnue du système (ENOSYS)";
    QTest::newRow("EISDIR, port") << EISDIR << m << "c'est un dossier (EISDIR)";
    // The number is put in by arg() because Linux does not give EHWPOISON the same value on every
    // architecture.
    QTest::newRow("hors de la table, port")
        << EHWPOISON << m << QStringLiteral("erreur système n° %1 (EHWPOISON)").arg(EHWPOISON);
    // No error has this number, so there is no name and the parentheses go too.
    QTest::newRow("sans nom") << 98765 << M << "Erreur système n° 98765";
}

void TestFichierSequence::raisonsEnFrancais() {
    QFETCH(int, numero);
    QFETCH(Debut, debut);
    QFETCH(QString, raison);
    QCOMPARE(raisonSysteme(numero, debut), raison);
}

void TestFichierSequence::aclEtAttributsGardes_data() {
    QTest::addColumn<QByteArray>("acl");      // empty: none beyond the mode
    QTest::addColumn<QByteArray>("attribut"); // empty: none
    QTest::addColumn<bool>("lienPhysique");   // then written in place

    // The mask m::rw lets the named user's rw take effect, while the owning group has only r. Once
    // such an ACL is set, the group digit of the mode shows the mask, so the 0640 given first
    // becomes 0660.
    const QByteArray partage = "u::rw,u:nobody:rw,g::r,m::rw,o::-";
    QTest::newRow("ACL et attribut") << partage << QByteArray("atelier B") << false;
    QTest::newRow("ACL seule") << partage << QByteArray() << false;
    QTest::newRow("attribut seul") << QByteArray() << QByteArray("atelier B") << false;
    QTest::newRow("ACL et attribut, avec un lien physique")
        << partage << QByteArray("atelier B") << true;
}

// A file shared with a named user and tagged by a user attribute stays so after a save.
void TestFichierSequence::aclEtAttributsGardes() {
    QFETCH(QByteArray, acl);
    QFETCH(QByteArray, attribut);
    QFETCH(bool, lienPhysique);
    const QString f = chemin("partage.dat");
    const QByteArray nom = QFile::encodeName(f);
    QVERIFY(ecrireBrut(f, "ANCIEN\r\n"));
    QVERIFY(::chmod(nom.constData(), 0640) == 0);
    if (!acl.isEmpty() && !donnerAcl(f, acl.constData()))
        QSKIP("this file system takes no ACL");
    // Ordinary users may set attributes of their own only under the "user." prefix; some file
    // systems refuse even those, hence the skip.
    if (!attribut.isEmpty() && ::setxattr(nom.constData(), "user.brivaune.test",
                                          attribut.constData(), size_t(attribut.size()), 0) != 0)
        QSKIP("this file system takes no user attribute");
    if (lienPhysique)
        QVERIFY(::link(nom.constData(), QFile::encodeName(chemin("autre.dat")).constData()) == 0);
    // Taken from the file rather than from the text that was set, because the kernel's version is
    // written differently, with "rw-" where the text has "rw".
    const QByteArray aclAvant = aclDe(f);
    struct stat avant {};
    QVERIFY(::stat(nom.constData(), &avant) == 0);

    fichier::ecrireFichier(f, lignesExemple);

    QCOMPARE(contenuDe(f), octetsExemple);
    QCOMPARE(aclDe(f), aclAvant);
    // The comparison above would also hold if the ACL could not be read either time, so the named
    // user is looked for explicitly.
    if (!acl.isEmpty())
        QVERIFY2(aclDe(f).contains("u:nobody:rw-"), aclDe(f).constData());
    QCOMPARE(attributDe(f, "user.brivaune.test"),
             attribut.isEmpty() ? QByteArray("<absent>") : attribut);
    struct stat apres {};
    QVERIFY(::stat(nom.constData(), &apres) == 0);
    QCOMPARE(apres.st_mode, avant.st_mode);
    // Only a file with a second hard link keeps its inode. In the other rows a new file takes the
    // name, and the ACL and attribute must have been copied to it.
    QCOMPARE(apres.st_ino == avant.st_ino, lienPhysique);
    QCOMPARE(fichiersDe(dossier_->path()),
             lienPhysique ? QStringList({"autre.dat", "partage.dat"}) : QStringList{"partage.dat"});
}

void TestFichierSequence::nomsLongs_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<bool>("existe");

    // 251 letters and ".dat" make 255 bytes, the longest name that the usual Linux file systems
    // take.
    const QString ascii255 = QString(251, u'a') + ".dat";
    // 248 bytes leave room for seven more, 255 for none. A temporary name made by adding to the
    // real one would pass the first case and fail the second.
    const QString ascii248 = QString(244, u'b') + ".dat";
    // 125 two-byte characters: 254 bytes.
    const QString accents254 = QString(125, u'é') + ".dat";
    QTest::newRow("248 octets, nouveau") << ascii248 << false;
    QTest::newRow("248 octets, existant") << ascii248 << true;
    QTest::newRow("255 octets, nouveau") << ascii255 << false;
    QTest::newRow("255 octets, existant") << ascii255 << true;
    QTest::newRow("254 octets accentués, existant") << accents254 << true;
}

// Every name the file system takes can be saved: the temporary name is short whatever it is.
void TestFichierSequence::nomsLongs() {
    QFETCH(QString, nom);
    QFETCH(bool, existe);
    const QString f = chemin(nom);
    if (existe)
        QVERIFY(ecrireBrut(f, "ANCIEN\r\n"));

    const Issue issue = essayer([&] { fichier::ecrireFichier(f, lignesExemple); });

    // The detail is compared before the message, so that a failure prints the system's reason
    // first.
    QCOMPARE(issue.detail, QString());
    QCOMPARE(issue.message, QString());
    QCOMPARE(contenuDe(f), octetsExemple);
    QCOMPARE(fichiersDe(dossier_->path()), QStringList{nom});
}

void TestFichierSequence::lienSuivi_data() {
    QTest::addColumn<QString>("lien");  // what the link holds
    QTest::addColumn<QString>("cible"); // the file written, from the test's folder
    QTest::addColumn<bool>("cibleExiste");

    QTest::newRow("vers un fichier") << "ailleurs/vrai.dat"
                                     << "ailleurs/vrai.dat" << true;
    // The link leads nowhere at the time of the save. The target must be created at the far end,
    // with the link left in place.
    QTest::newRow("pendant, cible effacée") << "ailleurs/vrai.dat"
                                            << "ailleurs/vrai.dat" << false;
    QTest::newRow("pendant, relatif") << "../ailleurs/vrai.dat"
                                      << "ailleurs/vrai.dat" << false;
    QTest::newRow("pendant, par un second lien") << "relais.dat"
                                                 << "ailleurs/vrai.dat" << false;
}

// The link the user opened through stays, and the file it leads to is written, created when it
// went away.
void TestFichierSequence::lienSuivi() {
    QFETCH(QString, lien);
    QFETCH(QString, cible);
    QFETCH(bool, cibleExiste);
    QDir d(dossier_->path());
    QVERIFY(d.mkdir("ailleurs") && d.mkdir("ici"));
    // A text starting with ".." is stored as it is: the system resolves it from the folder that
    // holds the link, "ici", and not from the current folder of the process. The other texts
    // become absolute paths.
    const auto absolu = [&](const QString& n) {
        return n.startsWith("..") ? n : chemin(n);
    };
    // Adds a second step, from ici/sequence.dat to relais.dat and on to the missing file, so
    // following only one link would not be enough.
    if (lien == QLatin1String("relais.dat"))
        QVERIFY(QFile::link(chemin(cible), chemin("relais.dat")));
    if (cibleExiste)
        QVERIFY(ecrireBrut(chemin(cible), "ANCIEN\r\n"));
    const QString l = chemin("ici/sequence.dat");
    QVERIFY(::symlink(QFile::encodeName(absolu(lien)).constData(),
                      QFile::encodeName(l).constData()) == 0);

    fichier::ecrireFichier(l, lignesExemple);

    // The link must still hold exactly the same text, not a resolved or rewritten path.
    QCOMPARE(cibleDuLien(l), QFile::encodeName(absolu(lien)));
    QCOMPARE(contenuDe(chemin(cible)), octetsExemple);
    // Neither the link's folder nor the target's may keep a temporary file.
    QCOMPARE(fichiersDe(chemin("ici")), QStringList{"sequence.dat"});
    QCOMPARE(fichiersDe(chemin("ailleurs")), QStringList{"vrai.dat"});
}

// Told not to follow it, a save replaces the link with a plain file and leaves its target alone.
void TestFichierSequence::lienRemplace() {
    const QString cible = chemin("a_soi.txt");
    QVERIFY(ecrireBrut(cible, "PRECIEUX"));
    const QString l = chemin("sequence.dat");
    QVERIFY(QFile::link(cible, l));

    fichier::ecrireFichier(l, lignesExemple, fichier::Lien::Remplacer);

    // The name is no longer a link; the checks below tell this from a missing file by its content.
    QCOMPARE(cibleDuLien(l), QByteArray("<pas un lien>"));
    QCOMPARE(contenuDe(l), octetsExemple);
    QCOMPARE(contenuDe(cible), QByteArray("PRECIEUX"));
    QCOMPARE(fichiersDe(dossier_->path()), QStringList({"a_soi.txt", "sequence.dat"}));
}

void TestFichierSequence::pasDePlacePourUnNouveauFichier_data() {
    QTest::addColumn<bool>("existe");
    QTest::addColumn<QByteArray>("options"); // of the small file system
    QTest::addColumn<QByteArray>("ancien");
    QTest::addColumn<int>("nombre"); // lines saved
    // Two inodes: the root folder and one file.
    const QByteArray sansInode = "size=1m,nr_inodes=2";
    QTest::newRow("fichier existant : réécrit sur place")
        << true << sansInode << QByteArray("ANCIEN\r\n") << 1000;
    QTest::newRow("nouveau fichier : refusé")
        << false << sansInode << QByteArray("ANCIEN\r\n") << 1000;
    // Room for the new bytes in the old file's place, not for a second copy beside it.
    QTest::newRow("disque plein, fichier existant : réécrit sur place")
        << true << QByteArray("size=1m") << QByteArray(700 * 1024, 'x') << 20'000;
}

// A file system out of inodes or of room: the existing file takes the bytes itself.
void TestFichierSequence::pasDePlacePourUnNouveauFichier() {
    QFETCH(bool, existe);
    QFETCH(QByteArray, options);
    QFETCH(QByteArray, ancien);
    // 20,000 lines make 473,358 bytes. In the full-disk row the old file takes 716,800 of the
    // 1,048,576 bytes, leaving 331,776: too few for a second copy, though the new bytes fit in the
    // old file's place.
    QFETCH(int, nombre);
    if (geteuid() != 0)
        QSKIP("only root can mount the small file system this case needs");
    const QString point = chemin("petit");
    QVERIFY(QDir().mkdir(point));
    const QByteArray p = QFile::encodeName(point);
    if (::mount("tmpfs", p.constData(), "tmpfs", 0, options.constData()) != 0)
        QSKIP("this machine lets no tmpfs be mounted here");
    // Unmounts when the function ends, even when a failing check leaves it early. It is declared
    // only after the mount succeeded, and detaches at once even if a file there is still open.
    struct Demonter {
        QByteArray p;
        ~Demonter() { ::umount2(p.constData(), MNT_DETACH); }
    } demonter{p};
    const QString f = point + "/sequence.dat";
    const QString autre = point + "/autre.dat";
    QVERIFY(ecrireBrut(f, ancien));

    // sequence.dat is written in every row and takes the last inode where there are only two; the
    // row then saves over it or under a second name.
    const QString cible = existe ? f : autre;
    const Issue issue = essayer([&] { fichier::ecrireFichier(cible, lignesEtapes(nombre)); });

    if (existe) {
        QCOMPARE(issue.message, QString());
        QCOMPARE(contenuDe(f), fichier::assemblerLignes(lignesEtapes(nombre)));
    } else {
        QCOMPARE(issue.message, creerImpossible(autre));
        QCOMPARE(issue.detail, QStringLiteral("Plus de place sur le support (ENOSPC)"));
        QCOMPARE(contenuDe(f), ancien);
    }
    QCOMPARE(fichiersDe(point), QStringList{"sequence.dat"});
}

void TestFichierSequence::sansReserveDePlace_data() {
    QTest::addColumn<QByteArray>("ancien");
    QTest::addColumn<bool>("creux");        // its NULs a hole, which takes no room on the disk
    QTest::addColumn<bool>("lienPhysique"); // then written in place
    QTest::addColumn<qint64>("libre");      // bytes left free on the disk
    QTest::addColumn<bool>("enregistre");

    // 100 lines make 2,192 bytes, so an old file of this size must grow a great deal to hold the
    // new lines.
    const QByteArray cent = fichier::assemblerLignes(lignesEtapes(100));
    // The new content takes 473,358 bytes. Half of that free, 236,679, is too little; the whole
    // plus 64 KiB leaves a margin for the blocks that the file system itself needs.
    const qint64 nouveau = fichier::assemblerLignes(lignesEtapes(20'000)).size();
    QTest::newRow("lien physique, disque presque plein : refusé, l'ancien reste")
        << cent << false << true << nouveau / 2 << false;
    QTest::newRow("lien physique, assez de place : réécrit sur place")
        << cent << false << true << nouveau + 64 * 1024 << true;
    // The old file holds more bytes than the new one: they fit in its place.
    QTest::newRow("pas de place pour une seconde copie : réécrit sur place")
        << QByteArray(700 * 1024, 'x') << false << false << qint64(100 * 1024) << true;
    QTest::newRow("ni seconde copie ni place pour grandir : refusé, l'ancien reste")
        << cent << false << false << nouveau / 2 << false;
    // Longer than the new bytes, but they need the room its hole does not take.
    const QByteArray creux = "A\r\n" + QByteArray(600 * 1024, '\0') + 'Z';
    QTest::newRow("ancien fichier creux, disque presque plein : refusé, l'ancien reste")
        << creux << true << true << qint64(100 * 1024) << false;
    QTest::newRow("ancien fichier creux, assez de place : réécrit sur place")
        << creux << true << true << nouveau + 64 * 1024 << true;
}

// Where the file system cannot reserve room, a file rewritten in place is never cut: the save
// makes sure of the room before it touches the old bytes, or fails with all of them behind
// every name.
void TestFichierSequence::sansReserveDePlace() {
    QFETCH(QByteArray, ancien);
    QFETCH(bool, creux);
    QFETCH(bool, lienPhysique);
    QFETCH(qint64, libre);
    QFETCH(bool, enregistre);
    if (geteuid() != 0)
        QSKIP("only root can mount the small file system this case needs");
    const QString point = chemin("ext3");
    QVERIFY(QDir().mkdir(point));
    // Lives until the end of the function, so the file system is unmounted after the last check
    // and also when the case is skipped.
    const Ext3 disque(chemin("ext3.img"), point, 4 * 1024 * 1024);
    if (!disque.raison.isEmpty())
        QSKIP(qPrintable(disque.raison));
    const QString f = point + "/sequence.dat";
    const QString copie = point + "/copie.dat";
    if (creux) {
        // Its first line and its last byte written, the NULs between them a hole.
        QFile g(f);
        // Writing after a seek past the end leaves the gap without blocks. The first three bytes
        // are "A" with its CR LF, and the final byte gives the file its full length.
        QVERIFY(g.open(QIODevice::WriteOnly) && g.write(ancien.left(3)) == 3 &&
                g.seek(ancien.size() - 1) && g.write(ancien.right(1)) == 1);
    } else {
        QVERIFY(ecrireBrut(f, ancien));
    }
    if (lienPhysique)
        QVERIFY(::link(QFile::encodeName(f).constData(), QFile::encodeName(copie).constData()) ==
                0);
    struct stat avant {};
    QVERIFY(::stat(QFile::encodeName(f).constData(), &avant) == 0);
    // Must come after the old file and its link are made, since only about `libre` bytes remain
    // afterwards.
    QVERIFY(remplir(point, libre));

    const Lignes lignes = lignesEtapes(20'000);
    const Issue issue = essayer([&] { fichier::ecrireFichier(f, lignes); });

    if (enregistre) {
        QCOMPARE(issue.message, QString());
    } else {
        QCOMPARE(issue.message, erreurEcriture);
        QCOMPARE(issue.detail, QStringLiteral("Plus de place sur le support (ENOSPC)"));
    }
    const QByteArray attendu = enregistre ? fichier::assemblerLignes(lignes) : ancien;
    // Compared whole, without printing half a megabyte when they differ.
    QVERIFY2(contenuDe(f) == attendu, qPrintable(QString::number(contenuDe(f).size())));
    // The second name must show the same content as the first: all new after a save, all old after
    // a refusal.
    if (lienPhysique)
        QVERIFY2(contenuDe(copie) == attendu, qPrintable(QString::number(contenuDe(copie).size())));
    struct stat apres {};
    QVERIFY(::stat(QFile::encodeName(f).constData(), &apres) == 0);
    // Every row keeps the inode, the refused ones included: there was no room for a replacement
    // file, or a hard link ruled it out.
    QCOMPARE(apres.st_ino, avant.st_ino);
    // lost+found comes from mkfs.ext3 and "plein" from remplir(); anything beyond these and the
    // test's own files would be a leftover of the save.
    QStringList fichiers{"lost+found", "plein", "sequence.dat"};
    if (lienPhysique)
        fichiers.prepend("copie.dat");
    QCOMPARE(fichiersDe(point), fichiers);
}

// A file mounted on its name (a bind mount), which no rename can replace, is written in place.
// The mount lives in a private namespace of a child.
void TestFichierSequence::fichierMonte() {
    if (geteuid() != 0)
        QSKIP("only root can mount a file on another");
    const QString f = chemin("sequence.dat");
    const QString source = chemin("monte.dat");
    QVERIFY(ecrireBrut(f, "DESSOUS\r\n"));
    QVERIFY(ecrireBrut(source, "ANCIEN\r\n"));
    // Nothing mounted here may reach the test's own namespace: the mounts are made private
    // first, unless none is shared already (in a chroot, whose root is no mount point).
    const auto monter = [&] {
        return ::unshare(CLONE_NEWNS) == 0 &&
               (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 ||
                !contenuDe(QStringLiteral("/proc/self/mountinfo")).contains(" shared:")) &&
               ::mount(QFile::encodeName(source).constData(), QFile::encodeName(f).constData(),
                       nullptr, MS_BIND, nullptr) == 0;
    };

    const Issue issue = dansUnEnfant(monter, [&] {
        fichier::ecrireFichier(f, lignesExemple);
        // Checked in the child because only there does the name lead to the mounted file; in the
        // parent the same path is the file underneath.
        if (contenuDe(f) != octetsExemple)
            throw Erreur(QStringLiteral("<le nom monté ne montre pas les lignes>"));
    });

    // A refusal to unshare or mount comes from the machine, not from the save, so it skips the
    // test instead of failing it.
    if (issue.message == QStringLiteral("<préparation de l'enfant impossible>"))
        QSKIP("this machine gives no private mount namespace");
    QCOMPARE(issue.detail, QString());
    QCOMPARE(issue.message, QString());
    // Seen from the parent, the bytes went into the mounted file, while the one hidden under the
    // mount kept its content.
    QCOMPARE(contenuDe(source), octetsExemple);
    QCOMPARE(contenuDe(f), QByteArray("DESSOUS\r\n"));
    QCOMPARE(fichiersDe(dossier_->path()), QStringList({"monte.dat", "sequence.dat"}));
}

void TestFichierSequence::changementDepuis_data() {
    using Nature = fichier::Changement::Nature;
    QTest::addColumn<bool>("parUnLien"); // opened through a symbolic link
    QTest::addColumn<Retouche>("retouche");
    // Held as an int so that the table and QCOMPARE need no declared type for the library's enum.
    QTest::addColumn<int>("nature");

    QTest::newRow("inchangé") << false << Retouche::Aucune << int(Nature::Aucun);
    QTest::newRow("réécrit, même taille")
        << false << Retouche::MemeTailleAutreHeure << int(Nature::Modifie);
    QTest::newRow("rallongé") << false << Retouche::Rallonge << int(Nature::Modifie);
    QTest::newRow("remplacé par un autre fichier")
        << false << Retouche::RemplaceParUnAutre << int(Nature::Modifie);
    QTest::newRow("effacé") << false << Retouche::Efface << int(Nature::Efface);
    QTest::newRow("devenu un lien") << false << Retouche::DevenuLien << int(Nature::DevenuLien);
    QTest::newRow("par un lien, inchangé") << true << Retouche::Aucune << int(Nature::Aucun);
    QTest::newRow("par un lien, cible effacée")
        << true << Retouche::CibleDuLienEffacee << int(Nature::Efface);
    // DevenuLien also covers a link that now leads elsewhere: what matters is that the name leads
    // to a file that was not the one read.
    QTest::newRow("par un lien, redirigé")
        << true << Retouche::LienRedirige << int(Nature::DevenuLien);
    // A name that was a link and is now a plain file counts as modified, even though the new file
    // holds the same bytes as the old target.
    QTest::newRow("par un lien, devenu un fichier")
        << true << Retouche::LienDevenuFichier << int(Nature::Modifie);
}

// Opens the file the cases change: vrai.dat, or lien.dat that leads to it. autre.dat is the file
// that a planted link leads to.
QString TestFichierSequence::ouvrir(bool parUnLien, fichier::Identite& lue) {
    // ouvrir() and retoucher() build the same names each on its own, so a name changed in one must
    // change in the other.
    const QString vrai = chemin("vrai.dat");
    const QString f = parUnLien ? chemin("lien.dat") : vrai;
    // qFatal() instead of QVERIFY, whose plain return does not compile in a function that returns
    // a value.
    if (!ecrireBrut(vrai, "ANCIEN\r\n") || !ecrireBrut(chemin("autre.dat"), "AUTRE\r\n") ||
        (parUnLien && !QFile::link(vrai, f)))
        qFatal("cannot write the files of the case");
    // Fills `lue` as the real reading does, and checks that it noticed whether the name was a
    // link; later comparisons would mean nothing with a wrong starting point.
    if (fichier::lireFichier(f, sansLimite, &lue) != Lignes{"ANCIEN"} || lue.lien != parUnLien)
        qFatal("cannot read the file of the case");
    return f;
}

// Does to the opened file what another program does.
void TestFichierSequence::retoucher(bool parUnLien, Retouche retouche,
                                    const fichier::Identite& lue) {
    const QString vrai = chemin("vrai.dat");
    const QString autre = chemin("autre.dat");
    const QString f = parUnLien ? chemin("lien.dat") : vrai;
    const QByteArray n = QFile::encodeName(f);
    switch (retouche) {
    case Retouche::Aucune:
        break;
    case Retouche::MemeTailleAutreHeure: {
        // Eight bytes, like "ANCIEN" with its CR LF, so the size does not give the change away.
        // Through a link, this writes into the target.
        QVERIFY(ecrireBrut(f, "NOUVEL\r\n"));
        // A clock as coarse as a second must not hide the change.
        const timespec heures[2] = {{0, UTIME_OMIT}, {lue.modification.tv_sec + 1, 0}};
        QVERIFY(::utimensat(AT_FDCWD, n.constData(), heures, 0) == 0);
        break;
    }
    case Retouche::HeureRemise: {
        // Rewritten with its size and its time put back: only the change time tells.
        QVERIFY(ecrireBrut(f, "NOUVEL\r\n"));
        // Puts back the time read earlier to the nanosecond and leaves the access time alone. The
        // change time cannot be set this way: the kernel moves it forward at this very call.
        const timespec heures[2] = {{0, UTIME_OMIT}, lue.modification};
        QVERIFY(::utimensat(AT_FDCWD, n.constData(), heures, 0) == 0);
        break;
    }
    case Retouche::Rallonge:
        QVERIFY(ecrireBrut(f, "ANCIEN\r\nSUITE\r\n"));
        break;
    case Retouche::RemplaceParUnAutre:
        QVERIFY(ecrireBrut(chemin("remplacant.dat"), "AUTRE\r\n"));
        // The rename puts another inode behind the name in a single step, as programs that save
        // through a temporary file do.
        QVERIFY(::rename(QFile::encodeName(chemin("remplacant.dat")).constData(), n.constData()) ==
                0);
        break;
    case Retouche::Efface:
    case Retouche::CibleDuLienEffacee:
        // Deletes the real file in both cases. A link that led to it remains, now dangling.
        QVERIFY(QFile::remove(vrai));
        break;
    case Retouche::DevenuLien:
    case Retouche::LienRedirige:
        // The old name has to go first, because a link cannot be made over an existing one. When
        // `f` is a link, only the link is removed and vrai.dat stays.
        QVERIFY(QFile::remove(f) && QFile::link(autre, f));
        break;
    case Retouche::LienDevenuFichier:
        // Without the removal, the write would go through the link into vrai.dat, and the name
        // would still be a link.
        QVERIFY(QFile::remove(f) && ecrireBrut(f, "ANCIEN\r\n"));
        break;
    }
}

// What was read is compared with what the name stands for at the save.
void TestFichierSequence::changementDepuis() {
    QFETCH(bool, parUnLien);
    QFETCH(Retouche, retouche);
    QFETCH(int, nature);
    fichier::Identite lue;
    const QString f = ouvrir(parUnLien, lue);
    retoucher(parUnLien, retouche, lue);
    // A QVERIFY that fails inside retoucher() leaves only that function, so the test has to stop
    // itself before judging a half-made change.
    if (QTest::currentTestFailed())
        return;

    const fichier::Changement changement = fichier::changementDepuis(f, lue);
    QCOMPARE(int(changement.nature), nature);
    const bool autreLien = retouche == Retouche::DevenuLien || retouche == Retouche::LienRedirige;
    // The target is given only when the name now leads somewhere new; in the other cases it stays
    // empty, even for a file opened through an unchanged link.
    QCOMPARE(changement.cible, autreLien ? chemin("autre.dat") : QString());
    // The result carries the state it was judged on. It must equal a fresh look at the name, so
    // that it can be handed to ecrireFichier() as the expected state.
    QVERIFY(changement.constat == fichier::constater(QFile::encodeName(f)));
}

void TestFichierSequence::constatPerime_data() {
    QTest::addColumn<bool>("parUnLien");
    QTest::addColumn<Retouche>("retouche");

    QTest::newRow("témoin : inchangé") << false << Retouche::Aucune;
    QTest::newRow("réécrit, même taille") << false << Retouche::MemeTailleAutreHeure;
    // The hardest case to see: name, inode, size and modification time all match, so the
    // comparison must also include the change time.
    QTest::newRow("réécrit, heure remise") << false << Retouche::HeureRemise;
    QTest::newRow("rallongé") << false << Retouche::Rallonge;
    QTest::newRow("remplacé par un autre fichier") << false << Retouche::RemplaceParUnAutre;
    QTest::newRow("effacé") << false << Retouche::Efface;
    QTest::newRow("devenu un lien") << false << Retouche::DevenuLien;
    QTest::newRow("témoin : par un lien, inchangé") << true << Retouche::Aucune;
    QTest::newRow("par un lien, cible effacée") << true << Retouche::CibleDuLienEffacee;
    QTest::newRow("par un lien, redirigé") << true << Retouche::LienRedirige;
    QTest::newRow("par un lien, devenu un fichier") << true << Retouche::LienDevenuFichier;
}

// A save decided on what the name stood for then writes nothing once it stands for anything
// else: not through a planted link, not over another file, not where the file went away.
void TestFichierSequence::constatPerime() {
    QFETCH(bool, parUnLien);
    QFETCH(Retouche, retouche);
    fichier::Identite lue;
    const QString f = ouvrir(parUnLien, lue);
    // What the save is decided on: the file as it was read.
    const fichier::Constat attendu = fichier::constater(QFile::encodeName(f));
    retoucher(parUnLien, retouche, lue);
    if (QTest::currentTestFailed())
        return;
    // Noted after the change, because a refused save must leave what the other program made, not
    // what was there at the reading.
    const QStringList fichiers = fichiersDe(dossier_->path());
    const QByteArray vrai = contenuDe(chemin("vrai.dat"));
    const QByteArray lien = cibleDuLien(f);

    const Issue issue =
        essayer([&] { fichier::ecrireFichier(f, lignesExemple, fichier::Lien::Suivre, &attendu); });

    // Matters most where the name became a link to autre.dat: a save that followed it would have
    // overwritten a file that the user never opened.
    QCOMPARE(contenuDe(chemin("autre.dat")), QByteArray("AUTRE\r\n"));
    QCOMPARE(cibleDuLien(f), lien);
    QCOMPARE(fichiersDe(dossier_->path()), fichiers);
    // The control rows: with nothing changed the save must go through, otherwise a save that
    // refused everything would pass this test.
    if (retouche == Retouche::Aucune) {
        QCOMPARE(issue.message, QString());
        QCOMPARE(contenuDe(f), octetsExemple);
        return;
    }
    QCOMPARE(issue.message, creerImpossible(f));
    QCOMPARE(issue.detail, QStringLiteral("Un autre programme a remplacé ou modifié le fichier "
                                          "pendant l'enregistrement ; rien n'y a été écrit."));
    // Where vrai.dat was deleted, both readings are of a missing file, and the list of the folder
    // checked above shows that it was not created again.
    QCOMPARE(contenuDe(chemin("vrai.dat")), vrai);
}

// A file that says it is empty, as the kernel's own files do, is read to its end.
void TestFichierSequence::tailleAnnonceeNulle() {
    // The kernel makes this content as it is read and reports a size of 0, so a reader that
    // trusted the size would return no line.
    const QString f = QStringLiteral("/proc/self/mountinfo");
    struct stat etat {};
    if (::stat(QFile::encodeName(f).constData(), &etat) != 0 || etat.st_size != 0)
        QSKIP("no /proc here that reports a size of 0");
    const Lignes lues = fichier::lireFichier(f, sansLimite);
    QVERIFY(!lues.isEmpty());
    // A mountinfo line has several fields separated by spaces, so a space in the first line shows
    // that real content was read, without tying the test to this machine's mounts.
    QVERIFY2(lues.constFirst().contains(' '), lues.constFirst().constData());
}

// Makes a main() without an application object; the tests call plain functions and need no event
// loop.
QTEST_APPLESS_MAIN(TestFichierSequence)
#include "test_fichier_sequence.moc"
