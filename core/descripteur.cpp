// SPDX-License-Identifier: GPL-3.0-or-later
// Open files shared by reading and saving: never blocking at the open, closed on every way out.
#include "descripteur.h"

#include "erreur.h"
#include "raison_systeme.h"
#include "tic.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

namespace fichier {

namespace {

// How often a file under a lease is tried again: the holder's release is seen at once, and the
// tries cost nothing.
constexpr quint32 RelanceBailMs = 20;

// The wait of a caller with no tick of its own: a sleep on the monotonic clock.
class Sommeil final : public SourceTic {
public:
    quint32 maintenant() override {
        timespec t{};
        ::clock_gettime(CLOCK_MONOTONIC, &t);
        return quint32(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000);
    }
    void patienter(quint32 ms, bool) override {
        const timespec duree{time_t(ms / 1000), long(ms % 1000) * 1'000'000};
        ::nanosleep(&duree, nullptr);
    }
};

// Tries the open again until the lease's holder lets go, or AttenteBailMs have passed.
void attendreBail(Descripteur& f, const QByteArray& chemin, int drapeaux, const QString& impossible,
                  SourceTic* tic) {
    Sommeil sommeil;
    SourceTic& source = tic ? *tic : sommeil;
    Chronometre chronometre(source.maintenant());
    for (;;) {
        const quint64 ecoule = chronometre.ecoule(source.maintenant());
        if (ecoule >= AttenteBailMs)
            throw FichierTenu(impossible);
        source.patienter(quint32(std::min<quint64>(RelanceBailMs, AttenteBailMs - ecoule)), false);
        f.fd = ::open(chemin.constData(), drapeaux);
        if (f.valide() || errno != EWOULDBLOCK)
            return;
    }
}

} // namespace

FichierTenu::FichierTenu(const QString& impossible)
    : Erreur(impossible,
             QStringLiteral("Le fichier est tenu ouvert par un autre programme, qui ne l'a pas "
                            "rendu en %1 s. Fermez le fichier dans cet autre programme, puis "
                            "recommencez.")
                 .arg(AttenteBailMs / 1000)) {}

bool Descripteur::fermer() {
    if (fd < 0)
        return true;
    const bool ok = ::close(fd) == 0;
    fd = -1;
    return ok;
}

QString natureNonOrdinaire(mode_t mode) {
    const char* nature = S_ISDIR(mode)    ? "un dossier"
                         : S_ISFIFO(mode) ? "un tube nommé"
                         : S_ISSOCK(mode) ? "une prise (socket)"
                         : S_ISCHR(mode)  ? "un périphérique en mode caractère"
                         : S_ISBLK(mode)  ? "un périphérique en mode bloc"
                         : S_ISLNK(mode)  ? "un lien symbolique"
                                          : "un objet inconnu";
    return QStringLiteral("Ce n'est pas un fichier ordinaire, c'est %1.")
        .arg(QString::fromUtf8(nature));
}

void ouvrirOrdinaire(Descripteur& f, const QByteArray& chemin, int acces, const QString& impossible,
                     struct stat& etat, SourceTic* tic) {
    const int drapeaux = acces | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    f.fd = ::open(chemin.constData(), drapeaux);
    // A regular file under another program's lease refuses a non-blocking open while the kernel
    // asks that program to let go; a blocking open would wait the kernel's whole break time.
    if (!f.valide() && errno == EWOULDBLOCK)
        attendreBail(f, chemin, drapeaux, impossible, tic);
    if (!f.valide())
        throw Erreur(impossible, raisonSysteme(errno));
    if (::fstat(f.fd, &etat) != 0)
        throw Erreur(impossible, raisonSysteme(errno));
    if (!S_ISREG(etat.st_mode))
        throw Erreur(impossible, natureNonOrdinaire(etat.st_mode));
    ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);
}

} // namespace fichier
