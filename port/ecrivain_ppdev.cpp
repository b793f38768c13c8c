// SPDX-License-Identifier: GPL-3.0-or-later
// Writing through the kernel's parallel-port device, /dev/parportN (ppdev).
#include "ecrivain_ppdev.h"

#include "attente_bornee.h"
#include "erreur.h"
#include "hexadecimal.h"
#include "occupant_port.h"
#include "raison_systeme.h"
#include "registres.h"
#include "utilisateur.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What to do about a device that cannot be opened, by the system's answer.
QString remedeOuverture(int erreur) {
    // Each remedy begins with a space because ouvrir() appends it straight after the full stop of
    // its message. An error without a known remedy gives an empty string, and the message then
    // ends at that full stop.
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

// Like the other commands here, hands back the result of ioctl() untouched: 0 on success,
// otherwise -1 with the cause in errno, which the caller must read before any other call can
// change it.
int CommandesPpdev::reclamer(int fd) {
    return ::ioctl(fd, PPCLAIM);
}

int CommandesPpdev::relacher(int fd) {
    return ::ioctl(fd, PPRELEASE);
}

int CommandesPpdev::ecrireDonnees(int fd, quint8 octet) {
    // The request takes the address of an unsigned char, not the value itself, hence the local
    // copy.
    unsigned char valeur = octet;
    return ::ioctl(fd, PPWDATA, &valeur);
}

int CommandesPpdev::ecrireControle(int fd, quint8 octet) {
    unsigned char valeur = octet;
    return ::ioctl(fd, PPWCONTROL, &valeur);
}

int CommandesPpdev::lireEtat(int fd, quint8& octet) {
    unsigned char valeur = 0;
    const int resultat = ::ioctl(fd, PPRSTATUS, &valeur);
    // Set even when the request fails, so the byte means something only when the result is 0.
    octet = valeur;
    return resultat;
}

EcrivainPpdev::EcrivainPpdev(QString racineParports, QString racineDev,
                             std::unique_ptr<CommandesPpdev> commandes)
    : racineParports_(std::move(racineParports))
    , racineDev_(std::move(racineDev))
    , commandes_(commandes ? std::move(commandes) : std::make_unique<CommandesPpdev>()) {}

// Closing a descriptor also gives back a port still claimed through it, so no separate release is
// needed here.
EcrivainPpdev::~EcrivainPpdev() {
    for (const auto& [base, port] : ports_)
        ::close(port.fd);
}

// Works by arithmetic alone, without reading any kernel file. With a legacy base of 0x378 and a
// control offset of 2, address 0x378 gives the data register and 0x37A the control register of
// base 0x378, while 0x379 gives nothing.
std::optional<EcrivainPpdev::Cible> EcrivainPpdev::cibleDe(quint16 adresse) {
    for (quint16 base : registres::BasesLegacy) {
        if (adresse == base)
            return Cible{base, Registre::Donnees};
        // The sum is computed as an int, so a base near 0xFFFF cannot wrap round and match a low
        // address.
        if (adresse == base + registres::DecalageControle)
            return Cible{base, Registre::Controle};
    }
    return std::nullopt;
}

QString EcrivainPpdev::peripheriqueDe(quint16 base) const {
    // /dev/parportN carries the N of the kernel's port.
    for (const PortNoyau& port : lirePortsNoyau(racineParports_))
        if (port.base == base)
            return QDir(racineDev_).filePath(port.nom());
    // An empty path means that the kernel lists no port at this base.
    return {};
}

QList<PortNoyau> EcrivainPpdev::portsSupplementaires() const {
    QList<PortNoyau> ports = lirePortsNoyau(racineParports_);
    // Legacy bases are left out because cibleDe() already resolves them without the kernel's list.
    ports.removeIf([](const PortNoyau& port) { return registres::estBaseLegacy(port.base); });
    return ports;
}

std::optional<EcrivainPpdev::Cible> EcrivainPpdev::cibleSupplementaire(quint16 adresse) const {
    const auto cibleSur = [adresse](quint16 base) -> std::optional<Cible> {
        if (adresse == base)
            return Cible{base, Registre::Donnees};
        if (adresse == base + registres::DecalageControle)
            return Cible{base, Registre::Controle};
        return std::nullopt;
    };
    // Open ports are searched before the kernel's list. A port that the kernel has just removed is
    // thus still recognised, and portPret() can report it as gone rather than as an unknown
    // address. It also spares the second write of a pattern a fresh reading of the list.
    for (const auto& [base, port] : ports_)
        if (const std::optional<Cible> cible = cibleSur(base))
            return cible;
    for (const PortNoyau& port : portsSupplementaires())
        if (const std::optional<Cible> cible = cibleSur(port.base))
            return cible;
    return std::nullopt;
}

std::optional<EcrivainPpdev::Cible> EcrivainPpdev::cible(quint16 adresse) const {
    std::optional<Cible> trouvee = cibleDe(adresse);
    if (!trouvee)
        trouvee = cibleSupplementaire(adresse);
    return trouvee;
}

// Turns an address into an open, claimed port, and gives its base and register through `cible`. An
// unknown base is opened, one that liberer() gave back is claimed again, and one already held is
// returned as it is. `verifier` asks for the presence check first: preparer() and lireEtat() want
// it, while ecrire() goes without and checks after its byte.
EcrivainPpdev::Port& EcrivainPpdev::portPret(quint16 adresse, Cible& cible, bool verifier) {
    const std::optional<Cible> trouvee = this->cible(adresse);
    if (!trouvee)
        throw RefusPort(
            QStringLiteral("Port parallèle du noyau (ppdev) : l'adresse %1 n'est ni un "
                           "registre de données ni un registre de commande de LPT1, LPT2, "
                           "LPT3 ou d'un autre port connu du noyau dans %2.")
                .arg(hex(adresse), racineParports_));
    cible = *trouvee;
    const auto ouvert = ports_.find(cible.base);
    if (ouvert == ports_.end())
        return ouvrir(cible.base);

    if (verifier && !present(ouvert->second)) {
        // Copied before fermer() erases the entry that holds it, since the message still needs it.
        const QString peripherique = ouvert->second.peripherique;
        fermer(ouvert);
        throw RefusSansDetour(
            QStringLiteral("Port parallèle du noyau (ppdev) : le port %1 de %2 a disparu du noyau "
                           "(pilote détaché, carte retirée ou mise en veille). Rien n'y a été "
                           "écrit. Dès que le noyau aura de nouveau un port à l'adresse %1, "
                           "l'écriture suivante le reprendra, sous son nouveau numéro.")
                .arg(hex(cible.base), peripherique));
    }
    // The descriptor stayed open through liberer(); only the claim has to be taken again.
    if (!ouvert->second.reclame)
        reclamer(ouvert, cible.base);
    return ouvert->second;
}

// Finds the kernel's port with this base, opens its device, notes the identity of the opened file,
// then claims the port. portPret() calls it only for a base absent from ports_. When it throws, no
// entry for the base is left behind, so the next call starts afresh.
EcrivainPpdev::Port& EcrivainPpdev::ouvrir(quint16 base) {
    const std::optional<PortNoyau> noyau = [&]() -> std::optional<PortNoyau> {
        for (const PortNoyau& port : lirePortsNoyau(racineParports_))
            if (port.base == base)
                return port;
        return std::nullopt;
    }();
    if (!noyau)
        throw RefusPort(
            QStringLiteral("Port parallèle du noyau (ppdev) : aucun port n'a l'adresse de "
                           "base %1 dans %2. Les modules parport_pc et ppdev sont-ils "
                           "chargés ?")
                .arg(hex(base), racineParports_));
    Port port;
    port.peripherique = QDir(racineDev_).filePath(noyau->nom());
    port.dossier = QDir(racineParports_).filePath(noyau->nom());
    port.chemin = QFile::encodeName(port.peripherique);
    // O_CLOEXEC keeps the descriptor out of programs started by this one, which would otherwise
    // hold the device open after it is closed here.
    port.fd = ::open(port.chemin.constData(), O_RDWR | O_CLOEXEC);
    if (port.fd < 0) {
        const int erreur = errno;
        throw RefusPort(QStringLiteral("Ouverture de %1 (port %2) : %3.%4")
                            .arg(port.peripherique, hex(base),
                                 raisonSysteme(erreur, Debut::Minuscule), remedeOuverture(erreur)));
    }
    struct stat etat {};
    // Taken from the descriptor, not from the path, so that the identity is that of the file
    // really opened. present() compares the path with it later.
    if (::fstat(port.fd, &etat) == 0) {
        port.systeme = etat.st_dev;
        port.inode = etat.st_ino;
    }
    // Stored before the claim because reclamer() works on the entry, and closes and erases it
    // itself on failure.
    const auto ouvert = ports_.insert_or_assign(base, std::move(port)).first;
    reclamer(ouvert, base);
    return ouvert->second;
}

// Ends in one of two ways: the port is marked as claimed, or its descriptor is closed, its entry
// erased and a refusal thrown. After a throw, the iterator and any reference to the port are no
// longer valid.
void EcrivainPpdev::reclamer(Ports::iterator ouvert, quint16 base) {
    Port& port = ouvert->second;
    int erreur = 0;
    bool sansMinuterie = false;
    bool interrompue = false;
    {
        // The claim sleeps in the kernel while another device holds the port; the window's
        // thread must not.
        const AttenteBornee attente(DelaiReservationMs);
        if (!attente.armee()) {
            // The fallback keeps `erreur` from being 0, which the test after this block would take
            // for a successful claim.
            erreur = errno != 0 ? errno : EAGAIN;
            sansMinuterie = true;
        } else {
            for (;;) {
                // A stop asked before the claim or during its wait ends it, nothing claimed.
                if (AttenteBornee::interrompue()) {
                    interrompue = true;
                    break;
                }
                if (commandes_->reclamer(port.fd) == 0)
                    break;
                erreur = errno;
                // Another signal (a child's end) may cut the wait too: go on until the delay.
                if (erreur != EINTR || attente.echue())
                    break;
                // Cleared before the next try: a claim that then succeeds leaves the loop without
                // touching `erreur`, and an old EINTR would make it look refused.
                erreur = 0;
            }
        }
    }
    if (erreur == 0 && !interrompue) {
        port.reclame = true;
        return;
    }
    // Closing withdraws a claim still queued in the kernel.
    const QString peripherique = port.peripherique;
    // `port` refers to the entry that fermer() is about to erase, so both paths are copied while
    // it still exists.
    const QString dossier = port.dossier;
    fermer(ouvert);
    if (interrompue)
        throw ReservationInterrompue(
            QStringLiteral("Réservation de %1 (port %2, PPCLAIM) : l'attente a été interrompue "
                           "par une demande d'arrêt. Rien n'y a été écrit.")
                .arg(peripherique, hex(base)));
    // Without a timer the claim was not tried: who holds the port is unknown, and the raw
    // route must not write under another program either.
    if (sansMinuterie)
        throw RefusSansDetour(
            QStringLiteral("Réservation de %1 (port %2, PPCLAIM) : le système refuse la minuterie "
                           "qui borne l'attente (%3). Rien n'y a été écrit ; l'écriture suivante "
                           "essaiera de nouveau.")
                .arg(peripherique, hex(base), raisonSysteme(erreur, Debut::Minuscule)));
    // EINTR reaches this point only when the delay has run out, which means that the port is held
    // elsewhere and no other route may be used. Any other error is a plain RefusPort, which does
    // not bar another route.
    if (erreur != EINTR)
        throw RefusPort(QStringLiteral("Réservation de %1 (port %2, PPCLAIM) : %3.")
                            .arg(peripherique, hex(base), raisonSysteme(erreur, Debut::Minuscule)));
    const QString qui = occupantPort(dossier, peripherique);
    throw RefusSansDetour(
        QStringLiteral("Réservation de %1 (port %2, PPCLAIM) : un autre programme tient le port "
                       "et ne l'a pas rendu en %3 s.%4 Fermez l'autre programme, ou choisissez "
                       "un autre port ; l'écriture suivante essaiera de nouveau.")
            .arg(peripherique, hex(base), QString::number(DelaiReservationMs / 1000),
                 qui.isEmpty() ? QString() : QLatin1Char(' ') + qui));
}

bool EcrivainPpdev::present(const Port& port) {
    // The kernel goes on taking writes on the descriptor of a port it removed, without an error,
    // and its directory of the port may outlive it while the device is open; but the device's
    // file goes at once. One look-up, a few microseconds.
    struct stat etat {};
    // Existence alone would not do: a port that went and came back may have a new file under the
    // same name, while the descriptor still belongs to the old one. Device and inode numbers must
    // both match.
    return ::stat(port.chemin.constData(), &etat) == 0 && etat.st_dev == port.systeme &&
           etat.st_ino == port.inode;
}

// Erasing the entry ends the life of its Port: callers copy what their message needs, errno
// included, before calling this.
void EcrivainPpdev::fermer(Ports::iterator port) {
    ::close(port->second.fd);
    ports_.erase(port);
}

void EcrivainPpdev::preparer(quint16 adresse) {
    Cible cible{};
    portPret(adresse, cible, true);
}

// Finds the port without the presence check, so that nothing refuses the second byte of a pattern
// before it is sent; the check comes after the write instead. An address not prepared beforehand
// is still opened and claimed here.
void EcrivainPpdev::ecrire(quint16 adresse, quint8 octet) {
    Cible cible{};
    const Port& port = portPret(adresse, cible, false);
    const int resultat = cible.registre == Registre::Donnees
                             ? commandes_->ecrireDonnees(port.fd, octet)
                             : commandes_->ecrireControle(port.fd, octet);
    if (resultat != 0) {
        const int erreur = errno;
        const QString peripherique = port.peripherique;
        // The kernel refused the device: it is opened afresh at the next call.
        fermer(ports_.find(cible.base));
        throw RefusPort(
            QStringLiteral("Écriture sur %1 (adresse %2) : %3.")
                .arg(peripherique, hex(adresse), raisonSysteme(erreur, Debut::Minuscule)));
    }
    // The kernel took the byte even if the port had gone: one that went away under the pattern
    // may hold part of it only, so the pattern counts as not received.
    if (!present(port)) {
        const QString peripherique = port.peripherique;
        fermer(ports_.find(cible.base));
        throw RefusSansDetour(
            QStringLiteral("Port parallèle du noyau (ppdev) : le port %1 de %2 a disparu du noyau "
                           "pendant l'écriture d'un motif (pilote détaché, carte retirée ou mise "
                           "en veille) ; il n'a peut-être reçu qu'une partie du motif. Dès que le "
                           "noyau aura de nouveau un port à l'adresse %1, l'écriture suivante le "
                           "reprendra, sous son nouveau numéro.")
                .arg(hex(cible.base), peripherique));
    }
}

// Claims the port if need be and leaves it claimed afterwards, as preparer() does, until liberer()
// or a failure. A failed read closes the device, and the next call opens it again.
quint8 EcrivainPpdev::lireEtat(quint16 base) {
    Cible cible{};
    const Port& port = portPret(base, cible, true);
    quint8 etat = 0;
    if (commandes_->lireEtat(port.fd, etat) != 0) {
        const int erreur = errno;
        const QString peripherique = port.peripherique;
        fermer(ports_.find(cible.base));
        throw RefusPort(
            QStringLiteral("Lecture de l'état de %1 (port %2, PPRSTATUS) : %3.")
                .arg(peripherique, hex(cible.base), raisonSysteme(erreur, Debut::Minuscule)));
    }
    return etat;
}

// Gives up the claim but keeps the descriptor open, so the next use has only to claim again. An
// unknown address, a port not open or one already released is left as it is, which makes repeated
// calls harmless.
void EcrivainPpdev::liberer(quint16 adresse) {
    const std::optional<Cible> trouvee = cible(adresse);
    if (!trouvee)
        return;
    const auto ouvert = ports_.find(trouvee->base);
    if (ouvert == ports_.end() || !ouvert->second.reclame)
        return;
    // A release the kernel refuses is done by closing: the port must not stay held.
    if (commandes_->relacher(ouvert->second.fd) == 0)
        ouvert->second.reclame = false;
    else
        fermer(ouvert);
}

// Makes the file-local remedy available to other code, so that the advice for a given errno has a
// single source.
QString remedeOuverturePpdev(int erreur) {
    return remedeOuverture(erreur);
}
