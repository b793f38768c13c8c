// SPDX-License-Identifier: GPL-3.0-or-later
#include "fichier_sequence.h"

#include "erreur.h"
#include "raison_systeme.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fichier {

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

// Bytes handed to the file in one write: large enough to keep system calls few, small enough
// that a million-line list is never copied into one giant buffer.
constexpr qsizetype tailleBloc = 64 * 1024;

// What a line costs beyond its bytes: its slot in the list, the block header and the allocator's
// rounding. Used to refuse a file before its lines exhaust the memory, not to account exactly.
constexpr qint64 surcoutParLigne = qint64(sizeof(QByteArray)) + 48;

// Everything before the first NUL; the rest of a file is ignored.
QByteArrayView texteUtile(QByteArrayView contenu) {
    if (contenu.isEmpty())
        return {};
    const void* nul = std::memchr(contenu.data(), 0, size_t(contenu.size()));
    if (nul == nullptr)
        return contenu;
    return contenu.first(static_cast<const char*>(nul) - contenu.data());
}

const char* chercher(const char* debut, const char* fin, char octet) {
    const void* trouve = std::memchr(debut, octet, size_t(fin - debut));
    return trouve != nullptr ? static_cast<const char*>(trouve) : fin;
}

// Calls `ligne(debut, taille)` for each line of the text, in order. Both the count and the split
// go through here, so they cannot disagree.
template <typename Action> void parcourir(QByteArrayView texte, Action&& ligne) {
    if (texte.isEmpty())
        return;
    const char* p = texte.data();
    const char* const fin = p + texte.size();
    // The next CR and the next LF are each searched for again only once they have been passed,
    // so a file that uses only one kind of line end is still scanned once.
    const char* prochainCR = chercher(p, fin, CR);
    const char* prochainLF = chercher(p, fin, LF);
    while (p != fin) {
        if (prochainCR < p)
            prochainCR = chercher(p, fin, CR);
        if (prochainLF < p)
            prochainLF = chercher(p, fin, LF);
        const char* const bout = std::min(prochainCR, prochainLF);
        ligne(p, bout - p);
        p = bout;
        if (p != fin && *p == CR)
            ++p;
        if (p != fin && *p == LF)
            ++p;
    }
}

// A scan of its own: knowing the number up front sizes the list once and lets a file with too
// many lines be refused before any line is made.
qsizetype compterLignes(QByteArrayView texte) {
    qsizetype nombre = 0;
    parcourir(texte, [&nombre](const char*, qsizetype) { ++nombre; });
    return nombre;
}

Lignes decouper(QByteArrayView texte, qsizetype nombre) {
    Lignes lignes;
    lignes.reserve(nombre);
    parcourir(texte, [&lignes](const char* debut, qsizetype taille) {
        lignes.emplace_back(debut, taille);
    });
    return lignes;
}

// The most a file may cost: what the machine's memory and a QByteArray can hold.
qint64 memoirePhysique() {
    const qint64 plafond = std::numeric_limits<qsizetype>::max();
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long taillePage = sysconf(_SC_PAGESIZE);
    if (pages > 0 && taillePage > 0)
        return std::min<qint64>(plafond, qint64(pages) * taillePage);
    return plafond;
}

// An open file, closed on every way out.
struct Descripteur {
    int fd;
    explicit Descripteur(int f)
        : fd(f) {}
    Descripteur(const Descripteur&) = delete;
    Descripteur& operator=(const Descripteur&) = delete;
    ~Descripteur() { fermer(); }
    bool valide() const { return fd >= 0; }
    // The answer of close(), which is where a network file system may report a lost write.
    bool fermer() {
        if (fd < 0)
            return true;
        const bool ok = ::close(fd) == 0;
        fd = -1;
        return ok;
    }
};

QString natureNonOrdinaire(mode_t mode) {
    const char* nature = S_ISDIR(mode)    ? "un dossier"
                         : S_ISFIFO(mode) ? "un tube nommé"
                         : S_ISSOCK(mode) ? "une prise (socket)"
                         : S_ISCHR(mode)  ? "un périphérique en mode caractère"
                         : S_ISBLK(mode)  ? "un périphérique en mode bloc"
                                          : "un objet inconnu";
    return QStringLiteral("Ce n'est pas un fichier ordinaire, c'est %1.")
        .arg(QString::fromUtf8(nature));
}

// Opens `chemin` without waiting on a pipe's writer or a device, and keeps it only when it is a
// regular file: anything else is refused with `impossible` and why. The descriptor then blocks
// again for what follows.
void ouvrirOrdinaire(Descripteur& f, const QByteArray& chemin, int acces, const QString& impossible,
                     struct stat& etat) {
    f.fd = ::open(chemin.constData(), acces | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (!f.valide())
        throw Erreur(impossible, raisonSysteme(errno));
    if (::fstat(f.fd, &etat) != 0)
        throw Erreur(impossible, raisonSysteme(errno));
    if (!S_ISREG(etat.st_mode))
        throw Erreur(impossible, natureNonOrdinaire(etat.st_mode));
    ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);
}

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

    // Every byte from the descriptor's position on. A write onto a full disk can take only part
    // of the bytes; the rest is offered again, and the disk's refusal then says why.
    void ecrire(int fd) const {
        std::vector<char> bloc(static_cast<size_t>(tailleBloc));
        qsizetype rempli = 0;
        const auto vider = [&](const char* octets, qsizetype nombre) {
            while (nombre > 0) {
                const ssize_t n = ::write(fd, octets, size_t(nombre));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    throw erreurEcriture(raisonSysteme(n < 0 ? errno : ENOSPC));
                octets += n;
                nombre -= n;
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
            ajouter(ligne.constData(), ligne.size());
            ajouter("\r\n", 2);
        }
        vider(bloc.data(), rempli);
    }

private:
    const Lignes& lignes_;
    qint64 taille_ = 0;
};

// The bytes reach the disk before the file counts as saved.
void terminer(Descripteur& f) {
    if (::fsync(f.fd) != 0 && errno != EINVAL)
        throw erreurEcriture(raisonSysteme(errno));
    if (!f.fermer())
        throw erreurEcriture(raisonSysteme(errno));
}

mode_t droitsNouveauFichier() {
    const mode_t masque = ::umask(0);
    ::umask(masque);
    return 0666 & ~masque;
}

enum class Remplacement { Fait, SurPlace };

// Writes a new file beside `cible` and puts it in its place once every byte is on the disk, so
// a failure leaves the old file as it was. The new file takes the old one's mode, owner and
// group; when it cannot (or the folder takes no new file), the old file is left untouched and
// SurPlace says it must take the bytes itself.
Remplacement remplacer(const QByteArray& cible, const struct stat* ancien,
                       const QString& impossible, const Contenu& contenu) {
    const qsizetype barre = cible.lastIndexOf('/');
    QByteArray temporaire = cible.left(barre + 1) + '.' + cible.mid(barre + 1) + ".XXXXXX";
    Descripteur f(::mkostemp(temporaire.data(), O_CLOEXEC));
    if (!f.valide()) {
        if (ancien && (errno == EACCES || errno == EPERM))
            return Remplacement::SurPlace;
        throw Erreur(impossible, raisonSysteme(errno));
    }
    struct Effacer {
        const QByteArray* nom;
        ~Effacer() {
            if (nom)
                ::unlink(nom->constData());
        }
    } effacer{&temporaire};

    const mode_t droits = ancien ? ancien->st_mode & 07777 : droitsNouveauFichier();
    if (ancien) {
        // Owner and group first: giving them clears the set-user and set-group bits.
        struct stat neuf {};
        if (::fstat(f.fd, &neuf) != 0)
            throw Erreur(impossible, raisonSysteme(errno));
        if ((neuf.st_uid != ancien->st_uid || neuf.st_gid != ancien->st_gid) &&
            ::fchown(f.fd, ancien->st_uid, ancien->st_gid) != 0)
            return Remplacement::SurPlace;
    }
    if (::fchmod(f.fd, droits) != 0) {
        if (ancien)
            return Remplacement::SurPlace;
        throw Erreur(impossible, raisonSysteme(errno));
    }
    if (ancien) {
        // The set-group bit of a group we are not in is dropped without a word.
        struct stat neuf {};
        if (::fstat(f.fd, &neuf) != 0 || (neuf.st_mode & 07777) != droits)
            return Remplacement::SurPlace;
    }

    contenu.ecrire(f.fd);
    terminer(f);
    if (::rename(temporaire.constData(), cible.constData()) != 0)
        throw Erreur(impossible, raisonSysteme(errno));
    effacer.nom = nullptr;
    return Remplacement::Fait;
}

// The old file takes the new bytes: same inode, so its links, owner, group and mode stay. Room
// for every byte is asked for first where the file system allows, so that a full disk is found
// before the old content is touched.
void ecrireSurPlace(const QByteArray& cible, const QString& impossible, const Contenu& contenu) {
    Descripteur f(-1);
    struct stat etat {};
    ouvrirOrdinaire(f, cible, O_WRONLY, impossible, etat);

    if (contenu.taille() > 0 && ::fallocate(f.fd, 0, 0, off_t(contenu.taille())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        const int numero = errno;
        if (::ftruncate(f.fd, etat.st_size) != 0) {
            // The old size is what is at stake; the refusal above says why already.
        }
        throw erreurEcriture(raisonSysteme(numero));
    }
    contenu.ecrire(f.fd);
    if (::ftruncate(f.fd, off_t(contenu.taille())) != 0)
        throw erreurEcriture(raisonSysteme(errno));
    terminer(f);
}

} // namespace

Lignes decouperLignes(QByteArrayView contenu) {
    const QByteArrayView texte = texteUtile(contenu);
    return decouper(texte, compterLignes(texte));
}

QByteArray assemblerLignes(const Lignes& lignes) {
    qsizetype taille = 0;
    for (const QByteArray& ligne : lignes)
        taille += ligne.size() + 2;
    QByteArray texte;
    texte.reserve(taille);
    for (const QByteArray& ligne : lignes) {
        texte.append(ligne);
        texte.append("\r\n", 2);
    }
    return texte;
}

Lignes lireFichier(const QString& chemin, qsizetype capacite) {
    const QString impossible = QStringLiteral("Impossible d'ouvrir le fichier %1").arg(chemin);
    const qint64 memoire = memoirePhysique();
    const auto tropGrand = [&](qint64 besoin) {
        return Erreur(impossible,
                      QStringLiteral("Le fichier est trop grand pour tenir en mémoire : "
                                     "il faudrait %L1 octets, la machine en a %L2.")
                          .arg(besoin)
                          .arg(memoire));
    };

    Descripteur f(-1);
    struct stat etat {};
    ouvrirOrdinaire(f, QFile::encodeName(chemin), O_RDONLY, impossible, etat);
    if (etat.st_size > TailleMaximale)
        throw Erreur(QStringLiteral("Le fichier %1 dépasse %2, la taille maximale d'une séquence")
                         .arg(chemin, texteTailleMaximale()),
                     QStringLiteral("Il fait %L1 octets.").arg(qint64(etat.st_size)));

    // The size it has now, and no more: a file that grows meanwhile cannot fill the memory.
    const qint64 taille = etat.st_size;
    if (taille > memoire)
        throw tropGrand(taille);
    qint64 demande = taille; // what the allocation under way asks for, for the message
    try {
        QByteArray contenu(qsizetype(taille), Qt::Uninitialized);
        qint64 lus = 0;
        while (lus < taille) {
            const ssize_t n = ::read(f.fd, contenu.data() + lus, size_t(taille - lus));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw Erreur(impossible, raisonSysteme(errno));
            if (n == 0)
                break; // shortened meanwhile
            lus += n;
        }
        contenu.truncate(qsizetype(lus));
        f.fermer();

        const QByteArrayView texte = texteUtile(contenu);
        const qsizetype nombre = compterLignes(texte);
        if (nombre > capacite)
            throw Erreur(QStringLiteral("Impossible d'insérer une ligne"),
                         QStringLiteral("Le fichier compte %L1 lignes ; la liste ne peut en "
                                        "recevoir que %L2.")
                             .arg(nombre)
                             .arg(capacite));
        demande = contenu.size() + texte.size() + nombre * surcoutParLigne;
        if (demande > memoire)
            throw tropGrand(demande);
        return decouper(texte, nombre);
    } catch (const std::bad_alloc&) {
        throw tropGrand(demande);
    }
}

QString texteTailleMaximale() {
    return QStringLiteral("%1 Mio").arg(TailleMaximale / (1024 * 1024));
}

void ecrireFichier(const QString& chemin, const Lignes& lignes) {
    const QString impossible = QStringLiteral("Impossible de créer le fichier %1").arg(chemin);
    const QByteArray nom = QFile::encodeName(chemin);

    // A link is followed: the file it names is the one that is saved.
    QByteArray cible = nom;
    struct stat etat {};
    const bool existe = ::stat(nom.constData(), &etat) == 0;
    if (existe) {
        // Replacing a device or a pipe by a regular file would destroy what the name stood for.
        if (S_ISDIR(etat.st_mode))
            throw Erreur(impossible, raisonSysteme(EISDIR));
        if (!S_ISREG(etat.st_mode))
            throw Erreur(impossible, natureNonOrdinaire(etat.st_mode));
        // A read-only file stays so, even where its folder would let a new one replace it.
        if (::faccessat(AT_FDCWD, nom.constData(), W_OK, AT_EACCESS) != 0)
            throw Erreur(impossible, raisonSysteme(errno));
        if (char* reel = ::realpath(nom.constData(), nullptr)) {
            cible = reel;
            std::free(reel);
        }
    } else if (errno != ENOENT) {
        throw Erreur(impossible, raisonSysteme(errno));
    }

    const Contenu contenu{lignes};
    // A new file would cut a hard link off, or take our identity instead of the owner's: then
    // the old file itself takes the new bytes, as an editor does.
    if (existe && (etat.st_nlink > 1 || etat.st_uid != ::geteuid())) {
        ecrireSurPlace(cible, impossible, contenu);
        return;
    }
    switch (remplacer(cible, existe ? &etat : nullptr, impossible, contenu)) {
    case Remplacement::Fait:
        return;
    case Remplacement::SurPlace:
        ecrireSurPlace(cible, impossible, contenu);
        return;
    }
}

} // namespace fichier
