// SPDX-License-Identifier: GPL-3.0-or-later
// The standard streams: their numbers kept at the start; writes and a close that say what failed.
#include "flux_standard.h"

#include "echappement.h"
#include "raison_systeme.h"

#include <QtGlobal>

#include <cerrno>
#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

namespace {

bool fermes[3] = {false, false, false};
QtMessageHandler messagesQt = nullptr;

void echapperMessageQt(QtMsgType type, const QMessageLogContext& contexte, const QString& texte) {
    if (messagesQt)
        messagesQt(type, contexte, echapperControles(texte, MiseEnPage::Gardee));
}

QString raisonFluxFerme(int numero) {
    return numero == STDOUT_FILENO ? QStringLiteral("la sortie standard est fermée")
                                   : QStringLiteral("la sortie d'erreur est fermée");
}

} // namespace

void reserverFluxStandard() {
    for (int numero = STDIN_FILENO; numero <= STDERR_FILENO; ++numero) {
        if (::fcntl(numero, F_GETFD) != -1 || errno != EBADF)
            continue;
        fermes[numero] = true;
        // open() takes the lowest free number: this one, since those below are open by now. The
        // wrong way round on purpose: a write that slips through fails instead of vanishing.
        const int nul = ::open("/dev/null", numero == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (nul >= 0 && nul != numero) {
            ::dup2(nul, numero);
            ::close(nul);
        }
    }
}

std::optional<QString> ecrireFlux(std::FILE* flux, const QString& texte) {
    return ecrireFlux(flux, QByteArrayView(texte.toLocal8Bit()));
}

std::optional<QString> ecrireFlux(std::FILE* flux, QByteArrayView octets) {
    const int numero = ::fileno(flux);
    if (numero >= STDOUT_FILENO && numero <= STDERR_FILENO && fermes[numero])
        return raisonFluxFerme(numero);
    errno = 0;
    int erreur = 0;
    // An empty view may have no data at all, which fwrite() must not be given.
    if (!octets.isEmpty() &&
        std::fwrite(octets.constData(), 1, size_t(octets.size()), flux) != size_t(octets.size()))
        erreur = errno != 0 ? errno : EIO;
    if (std::fflush(flux) != 0 && erreur == 0)
        erreur = errno != 0 ? errno : EIO;
    if (erreur == 0)
        return std::nullopt;
    return raisonSysteme(erreur, Debut::Minuscule);
}

void echapperMessagesQt() {
    messagesQt = qInstallMessageHandler(echapperMessageQt);
}

int fermerSortieStandard(int statut) {
    const bool enAttente = ::__fpending(stdout) != 0;
    const bool echecAvant = std::ferror(stdout) != 0;
    errno = 0;
    const bool echecFermeture = std::fclose(stdout) != 0;
    const int erreur = errno;
    // A descriptor closed with nothing written to it lost nothing.
    if (statut != 0 || !(echecAvant || (echecFermeture && (enAttente || erreur != EBADF))))
        return statut;
    const QString raison = fermes[STDOUT_FILENO]
                               ? raisonFluxFerme(STDOUT_FILENO)
                               : raisonSysteme(erreur != 0 ? erreur : EIO, Debut::Minuscule);
    ecrireFlux(stderr,
               QStringLiteral("brivaune : Impossible d'écrire sur la sortie standard : %1.\n")
                   .arg(raison));
    return 1;
}
