// SPDX-License-Identifier: GPL-3.0-or-later
#include "fichier_sequence.h"

#include "erreur.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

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
#if defined(Q_OS_UNIX)
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long taillePage = sysconf(_SC_PAGESIZE);
    if (pages > 0 && taillePage > 0)
        return std::min<qint64>(plafond, qint64(pages) * taillePage);
#endif
    return plafond;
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

    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Erreur(impossible, f.errorString());

    const qint64 annoncee = f.size();
    if (annoncee > memoire)
        throw tropGrand(annoncee);

    qint64 demande = annoncee; // what the allocation under way asks for, for the message
    try {
        // The whole file in one read. A file that reports no size (a pipe, a /proc entry) or
        // grows meanwhile is then read on to its end.
        QByteArray contenu(qsizetype(annoncee), Qt::Uninitialized);
        qint64 lus = 0;
        while (lus < annoncee) {
            const qint64 n = f.read(contenu.data() + lus, annoncee - lus);
            if (n < 0)
                throw Erreur(impossible, f.errorString());
            if (n == 0)
                break;
            lus += n;
        }
        contenu.truncate(qsizetype(lus));
        // The text ends at the first NUL, so reading on stops there too: a device such as
        // /dev/zero gives an empty text instead of filling the memory.
        bool finDuTexte = contenu.contains('\0');
        if (lus == annoncee && !finDuTexte) {
            std::vector<char> bloc(static_cast<size_t>(tailleBloc));
            while (!finDuTexte) {
                qint64 n = f.read(bloc.data(), tailleBloc);
                if (n < 0)
                    throw Erreur(impossible, f.errorString());
                if (n == 0)
                    break;
                if (const void* nul = std::memchr(bloc.data(), 0, size_t(n))) {
                    n = static_cast<const char*>(nul) - bloc.data();
                    finDuTexte = true;
                }
                demande = contenu.size() + n;
                if (demande > memoire)
                    throw tropGrand(demande);
                contenu.append(bloc.data(), qsizetype(n));
            }
        }
        f.close();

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

void ecrireFichier(const QString& chemin, const Lignes& lignes) {
    const QString impossible = QStringLiteral("Impossible de créer le fichier %1").arg(chemin);

    // Replacing a device or a pipe by a regular file would destroy what the name stood for.
    const QFileInfo cible(chemin);
    if (cible.exists() && !cible.isFile() && !cible.isDir())
        throw Erreur(impossible, QStringLiteral("Ce n'est pas un fichier ordinaire."));

    QSaveFile f(chemin);
    // The fallback writes over the old file in place, and its commit() reports success whatever
    // happened: a failure would then lose the old file.
    f.setDirectWriteFallback(false);
    // Unbuffered: every write reaches the file engine at once, so each count below is the
    // disk's own answer and nothing is left for commit() to flush unchecked.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Erreur(impossible, f.errorString());

    // A write onto a full disk can take only part of the bytes and report no error; every
    // count is checked and the temporary file dropped at the first short one.
    const auto ecrire = [&f](const char* octets, qsizetype nombre) {
        const qint64 ecrits = f.write(octets, nombre);
        if (ecrits == nombre)
            return;
        const QString detail = ecrits < 0
                                   ? f.errorString()
                                   : QStringLiteral("Le disque n'a pris que %L1 octets sur %L2.")
                                         .arg(ecrits)
                                         .arg(nombre);
        f.cancelWriting();
        throw Erreur(QStringLiteral("Erreur d'écriture dans le flux"), detail);
    };

    std::vector<char> bloc(static_cast<size_t>(tailleBloc));
    qsizetype rempli = 0;
    const auto ajouter = [&](const char* octets, qsizetype nombre) {
        if (rempli + nombre > tailleBloc) {
            ecrire(bloc.data(), rempli);
            rempli = 0;
        }
        if (nombre >= tailleBloc) {
            ecrire(octets, nombre);
            return;
        }
        std::memcpy(bloc.data() + rempli, octets, size_t(nombre));
        rempli += nombre;
    };
    for (const QByteArray& ligne : lignes) {
        ajouter(ligne.constData(), ligne.size());
        ajouter("\r\n", 2);
    }
    if (rempli > 0)
        ecrire(bloc.data(), rempli);

    // Every write was checked, so a failure here is the replacement itself being refused.
    if (!f.commit())
        throw Erreur(impossible, f.errorString());
}

} // namespace fichier
