// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a sequence: the file stays the same file to its users, and nothing is left half done.
#include "enregistrement.h"

#include "descripteur.h"
#include "echappement.h"
#include "erreur.h"
#include "raison_systeme.h"

#include <QFile>
#include <QRandomGenerator>

#include <acl/libacl.h>
#include <attr/libattr.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fichier {

namespace {

// Bytes handed to the file in one write: large enough to keep system calls few, small enough
// that a million-line list is never copied into one giant buffer.
constexpr qsizetype tailleBloc = 64 * 1024;

Erreur erreurEcriture(const QString& detail) {
    return Erreur(QStringLiteral("Erreur d'écriture dans le flux"), detail);
}

// The file form of a list, written in blocks straight from its lines.
class Contenu {
public:
    explicit Contenu(const Lignes& lignes)
        : lignes_(lignes) {
        for (const QByteArray& ligne : lignes_)
            taille_ += ligne.size() + 2;
    }

    qint64 taille() const { return taille_; }

    // Every byte from the descriptor's position on; 0, or the system's refusal. A write onto a
    // full disk can take only part of the bytes; the rest is offered again, and the disk's
    // refusal then says why.
    int ecrire(int fd) const {
        std::vector<char> bloc(static_cast<size_t>(tailleBloc));
        qsizetype rempli = 0;
        int numero = 0;
        const auto vider = [&](const char* octets, qsizetype nombre) {
            while (numero == 0 && nombre > 0) {
                const ssize_t n = ::write(fd, octets, size_t(nombre));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    numero = n < 0 ? errno : ENOSPC;
                else {
                    octets += n;
                    nombre -= n;
                }
            }
        };
        const auto ajouter = [&](const char* octets, qsizetype nombre) {
            if (rempli + nombre > tailleBloc) {
                vider(bloc.data(), rempli);
                rempli = 0;
            }
            if (nombre >= tailleBloc) {
                vider(octets, nombre);
                return;
            }
            std::memcpy(bloc.data() + rempli, octets, size_t(nombre));
            rempli += nombre;
        };
        for (const QByteArray& ligne : lignes_) {
            if (numero != 0)
                return numero;
            ajouter(ligne.constData(), ligne.size());
            ajouter("\r\n", 2);
        }
        vider(bloc.data(), rempli);
        return numero;
    }

private:
    const Lignes& lignes_;
    qint64 taille_ = 0;
};

// 0 once the bytes are on the disk, or the system's refusal; a file system that has nothing to
// flush says EINVAL.
int vider(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

// What the written file is, noted from it.
Identite identiteEcrite(const Descripteur& f, const QByteArray& bout) {
    struct stat etat {};
    if (::fstat(f.fd, &etat) != 0)
        throw erreurEcriture(raisonSysteme(errno));
    return identiteDe(etat, bout);
}

// What the name stood for when the save began. Whatever the save waits for (another program's
// lease, which that program may end by writing its own bytes back) can change the file, and a
// rename or a write replaces whatever stands there then: so the name is examined again after
// every wait and just before the old file is replaced or rewritten, and must still stand for
// exactly that.
class Temoin {
public:
    Temoin(const QByteArray& nom, const Constat& constat, const QString& impossible)
        : nom_(nom)
        , constat_(constat)
        , impossible_(impossible) {}

    void verifier() const {
        if (!(constater(nom_) == constat_))
            throw ChangeEntreTemps(impossible_);
    }
    // And the file opened is the one examined, as it was then.
    void verifier(const struct stat& ouvert, const Constat::Objet& examine) const {
        if (!(Constat::Objet::de(ouvert) == examine))
            throw ChangeEntreTemps(impossible_);
        verifier();
    }

private:
    const QByteArray& nom_;
    const Constat& constat_;
    const QString& impossible_;
};

// A save that meets no room, here or in the user's quota.
bool sansPlace(int numero) {
    return numero == ENOSPC || numero == EDQUOT;
}

void fermer(Descripteur& f) {
    if (!f.fermer())
        throw erreurEcriture(raisonSysteme(errno));
}

mode_t droitsNouveauFichier() {
    const mode_t masque = ::umask(0);
    ::umask(masque);
    return 0666 & ~masque;
}

QByteArray dossierDe(const QByteArray& chemin) {
    const qsizetype barre = chemin.lastIndexOf('/');
    return barre < 0 ? QByteArray(".") : barre == 0 ? QByteArray("/") : chemin.left(barre);
}

// A hidden name of 18 bytes, far within any file system's limit whatever the saved file's name.
QByteArray nomTemporaire(const QByteArray& dossier) {
    return dossier + "/.brivaune-" +
           QByteArray::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, '0');
}

// The new file while it is written. Unnamed, so that a save killed midway leaves nothing; it
// gets a short name just before it takes the old one's place. Where the file system has no
// unnamed files (vfat, exFAT, NFS, CIFS), a short hidden name from the start, removed on every
// way out.
class Temporaire {
public:
    explicit Temporaire(QByteArray dossier)
        : dossier_(std::move(dossier)) {}
    Temporaire(const Temporaire&) = delete;
    Temporaire& operator=(const Temporaire&) = delete;
    ~Temporaire() {
        if (!nom_.isEmpty())
            ::unlink(nom_.constData());
    }

    // False with errno when the folder takes no new file.
    bool creer() {
        f_.fd = ::open(dossier_.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (f_.valide() || (errno != EOPNOTSUPP && errno != EISDIR))
            return f_.valide();
        QByteArray modele = dossier_ + "/.brivaune-XXXXXX";
        f_.fd = ::mkostemp(modele.data(), O_CLOEXEC);
        if (f_.valide())
            nom_ = modele;
        return f_.valide();
    }

    Descripteur& descripteur() { return f_; }
    // For the libraries' messages, which nobody reads here.
    const char* nomAffiche() const { return nom_.isEmpty() ? "(sans nom)" : nom_.constData(); }

    // Gives the written file a name, if it has none yet. Call while the descriptor is open.
    void nommer(const QString& impossible) {
        if (!nom_.isEmpty())
            return;
        const QByteArray parProc = "/proc/self/fd/" + QByteArray::number(f_.fd);
        for (int essai = 0; essai < 100; ++essai) {
            const QByteArray nom = nomTemporaire(dossier_);
            int r = ::linkat(f_.fd, "", AT_FDCWD, nom.constData(), AT_EMPTY_PATH);
            if (r != 0 && errno != EEXIST) // that way needs a privilege
                r = ::linkat(AT_FDCWD, parProc.constData(), AT_FDCWD, nom.constData(),
                             AT_SYMLINK_FOLLOW);
            if (r == 0) {
                nom_ = nom;
                return;
            }
            if (errno != EEXIST)
                throw Erreur(impossible, raisonSysteme(errno));
        }
        throw Erreur(impossible, raisonSysteme(EEXIST));
    }

    // 0 once the file stands under `cible`, in place of whatever was there; or the system's
    // refusal, the new file then left to be removed.
    int placer(const QByteArray& cible) {
        if (::rename(nom_.constData(), cible.constData()) != 0)
            return errno;
        nom_.clear();
        return 0;
    }

private:
    QByteArray dossier_;
    QByteArray nom_;
    Descripteur f_;
};

// Gives the new file everything the old one had: owner and group first (giving them clears the
// set-user and set-group bits), then ACL and extended attributes, then the mode again for those
// bits. False when any of it cannot be given, or the old file cannot be read.
bool reprendre(Temporaire& t, const QByteArray& cible, const Constat::Objet& examine,
               const Temoin& temoin, const QString& impossible, SourceTic* tic) {
    Descripteur ancien;
    struct stat etat {};
    try {
        ouvrirOrdinaire(ancien, cible, O_RDONLY | O_NOFOLLOW, impossible, etat, tic);
    } catch (const FichierTenu&) {
        throw; // written in place, it would be waited for a second time
    } catch (const Erreur&) {
        return false;
    }
    temoin.verifier(etat, examine);
    const int fd = t.descripteur().fd;
    struct stat neuf {};
    if (::fstat(fd, &neuf) != 0)
        return false;
    if ((neuf.st_uid != etat.st_uid || neuf.st_gid != etat.st_gid) &&
        ::fchown(fd, etat.st_uid, etat.st_gid) != 0)
        return false;
    if (::perm_copy_fd(cible.constData(), ancien.fd, t.nomAffiche(), fd, nullptr) != 0)
        return false;
    if (::attr_copy_fd(cible.constData(), ancien.fd, t.nomAffiche(), fd, nullptr, nullptr) != 0)
        return false;
    const mode_t droits = etat.st_mode & 07777;
    if (::fchmod(fd, droits) != 0)
        return false;
    // The set-group bit of a group we are not in is dropped without a word.
    return ::fstat(fd, &neuf) == 0 && (neuf.st_mode & 07777) == droits;
}

// The folder's entry for the new file reaches the disk too, so that the old file does not come
// back after a crash. A folder that cannot be read cannot be flushed: its files still can.
void viderDossier(const QByteArray& dossier) {
    const Descripteur d(::open(dossier.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!d.valide())
        return;
    if (const int numero = vider(d.fd))
        throw erreurEcriture(raisonSysteme(numero));
}

// Writes a new file beside `cible` and puts it in its place once every byte is on the disk, so
// a failure leaves the old file as it was. When the new file cannot be the old one to its users
// (or the folder takes no new file, the disk has no room for it, or the name cannot be replaced),
// the old file is left untouched and nothing is answered: it must take the bytes itself.
std::optional<Identite> remplacer(const QByteArray& cible, const Constat::Objet* ancien,
                                  const QByteArray& bout, const Temoin& temoin,
                                  const QString& impossible, const Contenu& contenu,
                                  SourceTic* tic) {
    const QByteArray dossier = dossierDe(cible);
    Temporaire t(dossier);
    if (!t.creer()) {
        if (ancien && (errno == EACCES || errno == EPERM || sansPlace(errno)))
            return std::nullopt;
        throw Erreur(impossible, raisonSysteme(errno));
    }
    Descripteur& f = t.descripteur();
    if (ancien) {
        if (!reprendre(t, cible, *ancien, temoin, impossible, tic))
            return std::nullopt;
    } else if (::fchmod(f.fd, droitsNouveauFichier()) != 0) {
        throw Erreur(impossible, raisonSysteme(errno));
    }

    // A disk with no room for a second copy may still take the new bytes in the old file's
    // place: the room is asked for before anything is written, and where the file system cannot
    // say beforehand, its refusal while writing or flushing sends the save there too.
    int numero = 0;
    if (ancien && contenu.taille() > 0 && ::fallocate(f.fd, 0, 0, off_t(contenu.taille())) != 0)
        numero = errno;
    if (!sansPlace(numero))
        numero = contenu.ecrire(f.fd);
    // The bytes reach the disk before the file takes the old one's place.
    if (numero == 0)
        numero = vider(f.fd);
    if (numero != 0) {
        if (ancien && sansPlace(numero))
            return std::nullopt;
        throw erreurEcriture(raisonSysteme(numero));
    }
    const Identite ecrit = identiteEcrite(f, bout);
    t.nommer(impossible);
    fermer(f);
    temoin.verifier();
    numero = t.placer(cible);
    // A file mounted on the name (a bind mount) cannot be replaced, only written.
    if (ancien && numero == EBUSY)
        return std::nullopt;
    if (numero != 0)
        throw Erreur(impossible, raisonSysteme(numero));
    viderDossier(dossier);
    return ecrit;
}

// Fills [debut, fin) of the file with NULs; 0, or the system's refusal.
int ecrireNuls(int fd, off_t debut, off_t fin) {
    static const char nuls[4096] = {};
    while (debut < fin) {
        const ssize_t n =
            ::pwrite(fd, nuls, size_t(std::min<off_t>(fin - debut, sizeof nuls)), debut);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        debut += n;
    }
    return 0;
}

// Where the file system cannot reserve room (ext3, a network file system), every block that the
// new bytes need is written first with what it reads as already: NULs in the holes of a sparse
// file, NULs past the old end, where the format ends the text, so that a save killed after this
// step still reads as the old list. Once these are on the disk, overwriting needs no new block.
int reserverEnEcrivant(int fd, off_t ancienne, off_t taille) {
    const off_t couverte = std::min(ancienne, taille);
    off_t trou = ::lseek(fd, 0, SEEK_HOLE);
    while (trou >= 0 && trou < couverte) {
        off_t donnees = ::lseek(fd, trou, SEEK_DATA);
        if (donnees < 0)
            donnees = ancienne; // a hole up to the end
        if (const int numero = ecrireNuls(fd, trou, std::min(donnees, couverte)))
            return numero;
        trou = ::lseek(fd, donnees, SEEK_HOLE);
    }
    if (const int numero = ecrireNuls(fd, ancienne, taille))
        return numero;
    // The search for holes moved the position the new bytes are written from.
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    return vider(fd);
}

// The old file takes the new bytes: same inode, so its links, owner, group, mode, ACL and
// attributes stay. The room for every byte is made sure of first, so that a full disk is found
// before the old content is touched, and leaves the file as it was.
Identite ecrireSurPlace(const QByteArray& cible, const Constat::Objet& examine,
                        const QByteArray& bout, const Temoin& temoin, const QString& impossible,
                        const Contenu& contenu, SourceTic* tic) {
    Descripteur f;
    struct stat etat {};
    ouvrirOrdinaire(f, cible, O_WRONLY | O_NOFOLLOW, impossible, etat, tic);
    // A file put in its place or changed since it was examined gets nothing.
    temoin.verifier(etat, examine);

    const off_t taille = off_t(contenu.taille());
    if (taille > 0) {
        int numero = ::fallocate(f.fd, 0, 0, taille) == 0 ? 0 : errno;
        if (numero == EOPNOTSUPP || numero == ENOSYS)
            numero = reserverEnEcrivant(f.fd, etat.st_size, taille);
        if (numero != 0) {
            if (::ftruncate(f.fd, etat.st_size) != 0) {
                // The old size is what is at stake; the refusal above says why already.
            }
            throw erreurEcriture(raisonSysteme(numero));
        }
    }
    if (const int numero = contenu.ecrire(f.fd))
        throw erreurEcriture(raisonSysteme(numero));
    if (::ftruncate(f.fd, taille) != 0)
        throw erreurEcriture(raisonSysteme(errno));
    // The bytes reach the disk before the file counts as saved.
    if (const int numero = vider(f.fd))
        throw erreurEcriture(raisonSysteme(numero));
    const Identite ecrit = identiteEcrite(f, bout);
    fermer(f);
    return ecrit;
}

QString impossibleDe(const QString& chemin) {
    return QStringLiteral("Impossible de créer le fichier %1").arg(echapperControles(chemin));
}

} // namespace

ChangeEntreTemps::ChangeEntreTemps(const QString& impossible)
    : Erreur(impossible, QStringLiteral("Un autre programme a remplacé ou modifié le fichier "
                                        "pendant l'enregistrement ; rien n'y a été écrit.")) {}

void refuserSiPasOrdinaire(const QString& chemin, const Constat::Objet& cible) {
    if (!cible.existe || S_ISREG(cible.mode) || S_ISLNK(cible.mode))
        return;
    // Replacing a folder, a device or a pipe by a regular file would destroy what the name stood
    // for.
    if (S_ISDIR(cible.mode))
        throw Erreur(impossibleDe(chemin), raisonSysteme(EISDIR));
    throw Erreur(impossibleDe(chemin), natureNonOrdinaire(cible.mode));
}

Identite ecrireFichier(const QString& chemin, const Lignes& lignes, Lien lien,
                       const Constat* attendu, SourceTic* tic) {
    const QString impossible = impossibleDe(chemin);
    const QByteArray nom = QFile::encodeName(chemin);

    // What the name stands for now, and what the save was decided on.
    const Constat trouve = constater(nom);
    if (attendu && !(trouve == *attendu))
        throw ChangeEntreTemps(impossible);
    const bool suivre = lien == Lien::Suivre && trouve.nom.existe && S_ISLNK(trouve.nom.mode);
    if (suivre && trouve.bout.isEmpty())
        throw Erreur(impossible, raisonSysteme(trouve.fin.erreur));
    // Where the name's links end, when they are followed; empty for a name that is no link.
    const QByteArray bout = suivre ? trouve.bout : QByteArray();
    const QByteArray cible = suivre ? bout : nom;
    const Constat::Objet& examine = suivre ? trouve.fin : trouve.nom;
    if (!examine.existe && examine.erreur != ENOENT)
        throw Erreur(impossible, raisonSysteme(examine.erreur));
    // A link that is not to be followed is only a name to take over.
    const bool existe = examine.existe && !S_ISLNK(examine.mode);
    if (existe) {
        refuserSiPasOrdinaire(chemin, examine);
        // A read-only file stays so, even where its folder would let a new one replace it.
        if (::faccessat(AT_FDCWD, cible.constData(), W_OK, AT_EACCESS) != 0)
            throw Erreur(impossible, raisonSysteme(errno));
    }

    const Temoin temoin(nom, trouve, impossible);
    const Contenu contenu{lignes};
    if (!existe) // without an old file, a new one is made or the save fails
        return remplacer(cible, nullptr, bout, temoin, impossible, contenu, tic).value();
    // A new file would cut a hard link off, or take our identity instead of the owner's: then
    // the old file itself takes the new bytes, as an editor does.
    if (examine.liens == 1 && examine.proprietaire == ::geteuid()) {
        if (const std::optional<Identite> fait =
                remplacer(cible, &examine, bout, temoin, impossible, contenu, tic))
            return *fait;
    }
    return ecrireSurPlace(cible, examine, bout, temoin, impossible, contenu, tic);
}

} // namespace fichier
