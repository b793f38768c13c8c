// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence file format, and the reading of a sequence file.
#include "fichier_sequence.h"

#include "descripteur.h"
#include "echappement.h"
#include "erreur.h"
#include "nombre_francais.h"
#include "raison_systeme.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fichier {

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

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

Lignes lireFichier(const QString& chemin, qsizetype capacite, Identite* identite, SourceTic* tic) {
    // The name as the file system has it, line feeds and all: escaped where it is quoted.
    const QString cite = echapperControles(chemin);
    const QString impossible = QStringLiteral("Impossible d'ouvrir le fichier %1").arg(cite);
    const qint64 memoire = memoirePhysique();
    const auto tropGrand = [&](qint64 besoin) {
        return Erreur(impossible,
                      QStringLiteral("Le fichier est trop grand pour tenir en mémoire : "
                                     "il faudrait %1 octets, la machine en a %2.")
                          .arg(nombreEnFrancais(besoin), nombreEnFrancais(memoire)));
    };
    const auto auDelaDeLaLimite = [&](const QString& detail) {
        return Erreur(QStringLiteral("Le fichier %1 dépasse %2, la taille maximale d'une séquence")
                          .arg(cite, texteTailleMaximale()),
                      detail);
    };

    const QByteArray nom = QFile::encodeName(chemin);
    const QByteArray bout = estUnLien(nom) ? boutDesLiens(nom) : QByteArray();
    Descripteur f;
    struct stat etat {};
    ouvrirOrdinaire(f, nom, O_RDONLY, impossible, etat, tic);
    if (etat.st_size > TailleMaximale)
        throw auDelaDeLaLimite(
            QStringLiteral("Il fait %1 octets.").arg(nombreEnFrancais(qint64(etat.st_size))));

    // The size it has now, and no more: a file that grows meanwhile cannot fill the memory. A
    // file that says it is empty (a kernel's file under /proc) may still hold text: it is read
    // to its end, one byte beyond the limit at most.
    const bool tailleConnue = etat.st_size > 0;
    const qint64 taille = tailleConnue ? etat.st_size : TailleMaximale + 1;
    qint64 demande = 0; // the allocation under way, for the message
    try {
        QByteArray contenu;
        qint64 lus = 0;
        while (lus < taille) {
            if (lus == contenu.size()) {
                demande = tailleConnue ? taille : std::min(taille, std::max<qint64>(lus * 2, 4096));
                if (demande > memoire)
                    throw tropGrand(demande);
                contenu.resize(qsizetype(demande));
            }
            const ssize_t n = ::read(f.fd, contenu.data() + lus, size_t(contenu.size() - lus));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw Erreur(impossible, raisonSysteme(errno));
            if (n == 0)
                break; // shortened meanwhile, or the end of a file of unknown size
            lus += n;
        }
        if (lus > TailleMaximale)
            throw auDelaDeLaLimite(
                QStringLiteral("Il fait plus de %1 octets.").arg(nombreEnFrancais(TailleMaximale)));
        contenu.truncate(qsizetype(lus));
        f.fermer();

        const QByteArrayView texte = texteUtile(contenu);
        const qsizetype nombre = compterLignes(texte);
        if (nombre > capacite)
            throw Erreur(QStringLiteral("Impossible d'insérer une ligne"),
                         QStringLiteral("Le fichier compte %1 lignes ; la liste ne peut en "
                                        "recevoir que %2.")
                             .arg(nombreEnFrancais(nombre), nombreEnFrancais(capacite)));
        demande = contenu.size() + texte.size() + nombre * surcoutParLigne;
        if (demande > memoire)
            throw tropGrand(demande);
        if (identite)
            *identite = identiteDe(etat, bout);
        return decouper(texte, nombre);
    } catch (const std::bad_alloc&) {
        throw tropGrand(demande);
    }
}

QString texteTailleMaximale() {
    return QStringLiteral("%1 Mio").arg(TailleMaximale / (1024 * 1024));
}

} // namespace fichier
