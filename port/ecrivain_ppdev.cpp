// SPDX-License-Identifier: GPL-3.0-or-later
#include "ecrivain_ppdev.h"

#include "erreur.h"
#include "raison_systeme.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

QString hex(quint16 adresse) {
    return QStringLiteral("0x") + QString::number(adresse, 16).toUpper();
}

Erreur refus(const QString& detail) {
    return Erreur(QStringLiteral("Instruction privilégiée"), detail);
}

QString nomUtilisateur() {
    const passwd* compte = ::getpwuid(::getuid());
    return compte ? QString::fromLocal8Bit(compte->pw_name) : QStringLiteral("$USER");
}

// What to do about a device that cannot be opened, by the system's answer.
QString remedeOuverture(int erreur) {
    switch (erreur) {
    case EACCES:
    case EPERM:
        return QStringLiteral(
                   " Ajoutez l'utilisateur au groupe lp (sudo adduser %1 lp), puis fermez "
                   "la session et reconnectez-vous.")
            .arg(nomUtilisateur());
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return QStringLiteral(" Le module ppdev est-il chargé (sudo modprobe ppdev) ?");
    default:
        return {};
    }
}

} // namespace

int CommandesPpdev::reclamer(int fd) {
    return ::ioctl(fd, PPCLAIM);
}

int CommandesPpdev::ecrireDonnees(int fd, quint8 octet) {
    unsigned char valeur = octet;
    return ::ioctl(fd, PPWDATA, &valeur);
}

int CommandesPpdev::ecrireControle(int fd, quint8 octet) {
    unsigned char valeur = octet;
    return ::ioctl(fd, PPWCONTROL, &valeur);
}

EcrivainPpdev::EcrivainPpdev(QString racineParports, QString racineDev,
                             std::unique_ptr<CommandesPpdev> commandes)
    : racineParports_(std::move(racineParports))
    , racineDev_(std::move(racineDev))
    , commandes_(commandes ? std::move(commandes) : std::make_unique<CommandesPpdev>()) {}

EcrivainPpdev::~EcrivainPpdev() {
    for (const auto& [base, port] : ports_)
        if (port.fd >= 0)
            ::close(port.fd);
}

std::optional<EcrivainPpdev::Cible> EcrivainPpdev::cibleDe(quint16 adresse) {
    for (quint16 base : BasesLegacy) {
        if (adresse == base)
            return Cible{base, Registre::Donnees};
        if (adresse == base + 2)
            return Cible{base, Registre::Controle};
    }
    return std::nullopt;
}

QString EcrivainPpdev::peripheriqueDe(quint16 base) const {
    // /dev/parportN carries the N of the kernel's port.
    for (const PortNoyau& port : lirePortsNoyau(racineParports_))
        if (port.base == base)
            return QDir(racineDev_).filePath(port.nom());
    return {};
}

QList<PortNoyau> EcrivainPpdev::portsSupplementaires() const {
    QList<PortNoyau> ports = lirePortsNoyau(racineParports_);
    ports.removeIf([](const PortNoyau& port) {
        return std::find(BasesLegacy.begin(), BasesLegacy.end(), port.base) != BasesLegacy.end();
    });
    return ports;
}

std::optional<EcrivainPpdev::Cible> EcrivainPpdev::cibleSupplementaire(quint16 adresse) const {
    const auto cibleSur = [adresse](quint16 base) -> std::optional<Cible> {
        if (adresse == base)
            return Cible{base, Registre::Donnees};
        if (adresse == base + 2)
            return Cible{base, Registre::Controle};
        return std::nullopt;
    };
    for (const auto& [base, port] : ports_)
        if (port.fd >= 0)
            if (const std::optional<Cible> cible = cibleSur(base))
                return cible;
    for (const PortNoyau& port : portsSupplementaires())
        if (const std::optional<Cible> cible = cibleSur(port.base))
            return cible;
    return std::nullopt;
}

EcrivainPpdev::Port& EcrivainPpdev::portPret(quint16 adresse, Cible& cible) {
    std::optional<Cible> trouvee = cibleDe(adresse);
    if (!trouvee)
        trouvee = cibleSupplementaire(adresse);
    if (!trouvee)
        throw refus(QStringLiteral("Port parallèle du noyau (ppdev) : l'adresse %1 n'est ni un "
                                   "registre de données ni un registre de commande de LPT1, LPT2, "
                                   "LPT3 ou d'un autre port connu du noyau dans %2.")
                        .arg(hex(adresse), racineParports_));
    cible = *trouvee;
    Port& port = ports_[cible.base];
    if (port.fd >= 0)
        return port;

    port.peripherique = peripheriqueDe(cible.base);
    if (port.peripherique.isEmpty())
        throw refus(QStringLiteral("Port parallèle du noyau (ppdev) : aucun port n'a l'adresse de "
                                   "base %1 dans %2. Les modules parport_pc et ppdev sont-ils "
                                   "chargés ?")
                        .arg(hex(cible.base), racineParports_));

    const int fd = ::open(QFile::encodeName(port.peripherique).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int erreur = errno;
        throw refus(QStringLiteral("Ouverture de %1 (port %2) : %3.%4")
                        .arg(port.peripherique, hex(cible.base),
                             raisonSysteme(erreur, Debut::Minuscule), remedeOuverture(erreur)));
    }
    // A failed claim restores nothing, so the next preparer() may try again.
    if (commandes_->reclamer(fd) != 0) {
        const int erreur = errno;
        ::close(fd);
        throw refus(
            QStringLiteral("Réservation de %1 (port %2, PPCLAIM) : %3.")
                .arg(port.peripherique, hex(cible.base), raisonSysteme(erreur, Debut::Minuscule)));
    }
    port.fd = fd;
    return port;
}

void EcrivainPpdev::preparer(quint16 adresse) {
    Cible cible{};
    portPret(adresse, cible);
}

void EcrivainPpdev::ecrire(quint16 adresse, quint8 octet) {
    Cible cible{};
    const Port& port = portPret(adresse, cible);
    const int resultat = cible.registre == Registre::Donnees
                             ? commandes_->ecrireDonnees(port.fd, octet)
                             : commandes_->ecrireControle(port.fd, octet);
    if (resultat != 0) {
        const int erreur = errno;
        throw refus(
            QStringLiteral("Écriture sur %1 (adresse %2) : %3.")
                .arg(port.peripherique, hex(adresse), raisonSysteme(erreur, Debut::Minuscule)));
    }
}
