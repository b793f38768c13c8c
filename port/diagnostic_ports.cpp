// SPDX-License-Identifier: GPL-3.0-or-later
// Why a parallel port does not work, read from the kernel's files.
#include "diagnostic_ports.h"

#include "echappement.h"
#include "fichier_noyau.h"
#include "hexadecimal.h"
#include "langue_messages.h"
#include "ports_noyau.h"
#include "traduction.h"
#include "utilisateur.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <fnmatch.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The I/O flag of a region in a PCI device's resource file (the kernel's IORESOURCE_IO).
constexpr qulonglong RessourceIo = 0x100;

// Every path the checks read is built from this root, so they can run on the live system or on a
// copy of its tree. The argument must be relative: QDir::filePath() returns an absolute path
// unchanged, which would leave the root.
struct Chemins {
    QDir racine;
    QString operator()(const QString& relatif) const { return racine.filePath(relatif); }
};

// The driver bound to a device: the name its driver link points at, or an empty text. Like every
// name and text of the tree that a finding quotes, it is escaped where it is read.
QString pilote(const QString& dossier) {
    // The link target is a full path whose last part is the driver's name. A device with no driver
    // has no such link, so an empty text means unbound.
    const QString cible = QFileInfo(dossier + QStringLiteral("/driver")).symLinkTarget();
    return cible.isEmpty() ? QString() : echapperControles(QFileInfo(cible).fileName());
}

// The running kernel's modules folder: Debian 12 keeps it under /lib, Debian 13 under /usr/lib.
QString dossierModules(const Chemins& chemin) {
    const QString version = QString::fromLocal8Bit(
        lireFichierNoyau(chemin(QStringLiteral("proc/sys/kernel/osrelease"))));
    // Without a version the paths below would name no kernel's folder. Callers take the empty
    // result to mean that neither modules.builtin nor modules.alias can be consulted.
    if (version.isEmpty())
        return {};
    // A folder counts only if it holds modules.alias, so an empty or partial folder in the first
    // place does not hide the second.
    for (const QString& dossier :
         {QStringLiteral("lib/modules/"), QStringLiteral("usr/lib/modules/")})
        if (QFileInfo::exists(chemin(dossier + version + QStringLiteral("/modules.alias"))))
            return chemin(dossier + version);
    return {};
}

// A module is there when the kernel lists it in /sys/module, or when it is built into the kernel.
bool moduleCharge(const Chemins& chemin, const QString& dossierDesModules, const QString& nom) {
    if (QFileInfo::exists(chemin(QStringLiteral("sys/module/") + nom)))
        return true;
    // A built-in module without parameters may have no folder in /sys/module, hence the second
    // look in modules.builtin, possible only when the modules folder was found.
    if (dossierDesModules.isEmpty())
        return false;
    // modules.builtin lists paths such as kernel/drivers/char/ppdev.ko. The comparison includes
    // the slash before the file name, so a longer name that merely ends in the same letters does
    // not match.
    const QByteArray fichier = QFile::encodeName(nom) + ".ko";
    for (const QByteArray& ligne :
         lireFichierNoyau(dossierDesModules + QStringLiteral("/modules.builtin"), 1 << 20)
             .split('\n'))
        if (ligne.endsWith('/' + fichier) || ligne == fichier)
            return true;
    return false;
}

// The modules that modules.alias gives to a device's modalias.
QStringList modulesDeAlias(const QList<QByteArray>& alias, const QByteArray& modalias) {
    QStringList trouves;
    // Every matching line adds its module, in file order, since several modules may claim one
    // device. The pattern is a shell one, and with no fnmatch() flags its * also crosses slashes.
    for (const QByteArray& ligne : alias) {
        const QList<QByteArray> champs = ligne.simplified().split(' ');
        // Exactly three fields are wanted: the word alias, the pattern and the module. This drops
        // comments, blank lines and the empty piece after the last newline.
        if (champs.size() == 3 && champs[0] == "alias" &&
            ::fnmatch(champs[1].constData(), modalias.constData(), 0) == 0)
            trouves.append(QString::fromLatin1(champs[2]));
    }
    return trouves;
}

// An address range with both ends included: eight registers from 0x378 end at 0x37f. The tests
// against a port's base therefore use <= on both sides.
struct Region {
    qulonglong debut;
    qulonglong fin;
};

// The I/O regions of a PCI device, in the order of its resource file. That order matters: cartes()
// takes the first as the port's base and the second as its extended registers.
QList<Region> regionsIo(const QString& dossier) {
    QList<Region> regions;
    for (const QByteArray& ligne :
         lireFichierNoyau(dossier + QStringLiteral("/resource"), 64 * 1024).split('\n')) {
        const QList<QByteArray> champs = ligne.simplified().split(' ');
        if (champs.size() < 3)
            continue;
        bool lus[3] = {};
        const qulonglong debut = champs[0].toULongLong(&lus[0], 16);
        const qulonglong fin = champs[1].toULongLong(&lus[1], 16);
        const qulonglong drapeaux = champs[2].toULongLong(&lus[2], 16);
        // Each line is start, end and flags in hexadecimal. With flags 0x40101 the mask gives
        // 0x100 and the region is kept; with 0x40200 it gives 0 and the region is dropped. Unused
        // entries, all zeros, fail both the mask and the test on the start.
        if (lus[0] && lus[1] && lus[2] && (drapeaux & RessourceIo) && debut != 0 && fin >= debut)
            regions.append({debut, fin});
    }
    return regions;
}

// Gives one finding for both modules together, or none when both are there. Its commands stand in
// the sentence and again in the list of commands, so both must come from the same variables.
QList<ConstatPort> modules(const Chemins& chemin, const QString& dossierDesModules) {
    QStringList absents;
    for (const QString& nom : {QStringLiteral("parport_pc"), QStringLiteral("ppdev")})
        if (!moduleCharge(chemin, dossierDesModules, nom))
            absents.append(nom);
    if (absents.isEmpty())
        return {};
    const QString noms = absents.join(QLatin1Char(' '));
    // Without -a, modprobe reads a second word as a parameter of the first module. Both missing
    // gives "sudo modprobe -a parport_pc ppdev"; ppdev alone gives "sudo modprobe ppdev".
    const QString charger = QStringLiteral("sudo modprobe ") +
                            (absents.size() > 1 ? QStringLiteral("-a ") : QString()) + noms;
    // Both, whichever is missing now: the file is written whole.
    const QString garder = QStringLiteral(
        "printf '%s\\n' parport_pc ppdev | sudo tee /etc/modules-load.d/parport.conf");
    // parport_pc decides the effect even when ppdev is missing too: without the driver there is no
    // port for which a /dev/parportN could exist.
    const Bilingue effet =
        absents.contains(QStringLiteral("parport_pc"))
            ? bilingue("diagnostic", "le noyau n'a aucun port parallèle")
            : bilingue("diagnostic", "les ports du noyau n'ont pas de périphérique /dev/parportN");
    // At most the two of them.
    const Bilingue constat =
        absents.size() == 1
            ? bilingue(
                  "diagnostic",
                  "Le module %1 du noyau pour le port parallèle n'est pas chargé : %2. Pour le "
                  "charger : %3 ; pour le charger à chaque démarrage : %4.")
                  .arg(absents[0], effet, charger, garder)
            : bilingue("diagnostic",
                       "Les modules %1 et %2 du noyau pour le port parallèle ne sont pas chargés : "
                       "%3. Pour les charger : %4 ; pour les charger à chaque démarrage : %5.")
                  .arg(absents[0], absents[1], effet, charger, garder);
    return {{ConstatPort::Sorte::Modules, constat.francais, constat.anglais, {charger, garder}}};
}

// What parport_pc's options must name for the ports it drives now: given io, it probes only the
// ports named, and neither the PnP nor the PCI ports it would find by itself; a line that named a
// card alone would take every other port away, at each start once in /etc/modprobe.d.
struct PortsDeParportPc {
    // The first three lists run in parallel: entry i of each describes the same port, because
    // parport_pc pairs its io, io_hi and irq values by position. Whoever adds to one must add to
    // the others.
    QStringList io;
    QStringList ioHaut;
    QStringList irq;
    QStringList noms; // "parport0 (0x378)"
};

// Gathers the present settings of the ports parport_pc holds, so that cartes() can put them in
// front of a new card's values.
PortsDeParportPc portsDeParportPc(const Chemins& chemin, const QList<PortNoyau>& noyau) {
    // A port inside the I/O region of a PCI device bound to another driver (parport_serial) is
    // that driver's, which makes it again when loaded.
    const QDir peripheriques(chemin(QStringLiteral("sys/bus/pci/devices")));
    QList<Region> ailleurs;
    for (const QString& fente : peripheriques.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString nomPilote = pilote(peripheriques.filePath(fente));
        // A device with no driver, or one bound to parport_pc, adds no region here, so ports
        // inside its ranges stay in the result.
        if (!nomPilote.isEmpty() && nomPilote != QLatin1String("parport_pc"))
            ailleurs += regionsIo(peripheriques.filePath(fente));
    }
    PortsDeParportPc ports;
    for (const PortNoyau& port : noyau) {
        if (std::any_of(ailleurs.begin(), ailleurs.end(), [&](const Region& r) {
                return port.base >= r.debut && port.base <= r.fin;
            }))
            continue;
        const QString dossier = chemin(QStringLiteral("proc/sys/dev/parport/") + port.nom());
        // "base<TAB>base_hi" in decimal, base_hi 0 for a port without extended registers; the
        // interrupt, -1 for none.
        const QList<QByteArray> bases =
            lireFichierNoyau(dossier + QStringLiteral("/base-addr"), 64).simplified().split(' ');
        // value(1) is an empty array when the file gave fewer than two numbers; the conversion
        // then fails and io_hi becomes 0. For "888<TAB>1912" the base is 0x378 and io_hi is 0x778.
        bool hautLu = false;
        const qulonglong haut = bases.value(1).toULongLong(&hautLu, 10);
        bool irqLue = false;
        // An unreadable interrupt is treated like -1: both give "none", so the port is named
        // without an interrupt rather than with a wrong one.
        const int irq = lireFichierNoyau(dossier + QStringLiteral("/irq"), 64).toInt(&irqLue, 10);
        ports.io.append(hex(port.base, Chiffres::Minuscules));
        ports.ioHaut.append(hautLu && haut != 0 ? hex(haut, Chiffres::Minuscules)
                                                : QStringLiteral("0"));
        ports.irq.append(irqLue && irq >= 0 ? QString::number(irq) : QStringLiteral("none"));
        ports.noms.append(QStringLiteral("%1 (%2)").arg(port.nom(), hex(port.base)));
    }
    return ports;
}

// Looks at each PCI device, keeps parallel cards and the serial ones that parport_serial also
// drives, and passes over those already giving a port. The others get a finding with one of three
// endings: load parport_serial, no I/O region to use, or name the card to parport_pc.
QList<ConstatPort> cartes(const Chemins& chemin, const QString& dossierDesModules,
                          const QList<PortNoyau>& noyau) {
    // Read once for all the cards. With no modules folder the list is empty, so no card counts as
    // one for parport_serial: serial cards are then skipped, and parallel ones are still judged by
    // their class.
    const QList<QByteArray> alias =
        dossierDesModules.isEmpty()
            ? QList<QByteArray>()
            : lireFichierNoyau(dossierDesModules + QStringLiteral("/modules.alias"), 64 << 20)
                  .split('\n');
    // New options have no effect on a module that is already loaded, so this decides whether an
    // unload command must come before the load.
    const bool parportPcCharge = QFileInfo::exists(chemin(QStringLiteral("sys/module/parport_pc")));
    const QDir peripheriques(chemin(QStringLiteral("sys/bus/pci/devices")));
    QList<ConstatPort> constats;
    for (const QString& fente : peripheriques.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString dossierCarte = peripheriques.filePath(fente);
        bool lue = false;
        // Base 0 lets the 0x prefix choose hexadecimal. The value has three bytes, the last being
        // the programming interface: 0x070103 >> 8 is 0x0701, so a parallel card is recognised
        // whatever its interface.
        const uint classe =
            QString::fromLatin1(lireFichierNoyau(dossierCarte + QStringLiteral("/class")))
                .toUInt(&lue, 0);
        if (!lue || (classe >> 8 != 0x0701 && classe >> 8 != 0x0700))
            continue;
        const QStringList modulesCarte =
            modulesDeAlias(alias, lireFichierNoyau(dossierCarte + QStringLiteral("/modalias")));
        const bool serie = modulesCarte.contains(QStringLiteral("parport_serial"));
        // Plain serial cards are none of ours.
        if (classe >> 8 == 0x0700 && !serie)
            continue;
        const QList<Region> regions = regionsIo(dossierCarte);
        // A port belongs to the card when its base lies inside one of the card's I/O regions; the
        // kernel's port list itself does not name the card.
        const bool avecPort = std::any_of(noyau.begin(), noyau.end(), [&](const PortNoyau& p) {
            return std::any_of(regions.begin(), regions.end(), [&](const Region& r) {
                return p.base >= r.debut && p.base <= r.fin;
            });
        });
        const QString nomPilote = pilote(dossierCarte);
        // Both conditions are needed to pass over a card: one held by a driver that made no port
        // from it still needs a finding, which then names that driver.
        if (!nomPilote.isEmpty() && avecPort)
            continue;

        // The escaped name is for the text alone; paths are built from the raw one.
        const QString nomCarte = echapperControles(fente);
        const QString vendeur = texteNoyau(dossierCarte + QStringLiteral("/vendor"));
        const QString modele = texteNoyau(dossierCarte + QStringLiteral("/device"));
        QStringList plages;
        for (const Region& r : regions)
            plages.append(hex(r.debut, Chiffres::Minuscules) + QLatin1Char('-') +
                          hex(r.fin, Chiffres::Minuscules));
        // Only the start of the sentence: each branch below must add its end. The class is padded
        // to six digits, as in 0x070103, and a nested Bilingue supplies its text in the language
        // being filled.
        Bilingue constat =
            bilingue("diagnostic", "Carte PCI %1 (fabricant %2, modèle %3, classe %4 : %5) : %6, "
                                   "aucun port du noyau ; ")
                .arg(nomCarte, vendeur, modele,
                     QStringLiteral("0x%1").arg(classe, 6, 16, QLatin1Char('0')),
                     serie
                         ? bilingue("diagnostic",
                                    "série et parallèle, que modules.alias donne à parport_serial")
                         : bilingue("diagnostic", "port parallèle"),
                     nomPilote.isEmpty()
                         ? bilingue("diagnostic", "sans pilote")
                         : bilingue("diagnostic", "tenue par le pilote %1").arg(nomPilote));
        QStringList commandes;
        // parport_serial recognises the card through its alias and finds the addresses itself, so
        // no io option is needed and the ports of parport_pc are not disturbed.
        if (serie) {
            const QString charger = QStringLiteral("sudo modprobe parport_serial");
            const QString garder = QStringLiteral(
                "echo parport_serial | sudo tee /etc/modules-load.d/parport_serial.conf");
            commandes = {charger, garder};
            constat +=
                bilingue("diagnostic", "ses régions d'entrées-sorties : %1. Pour en faire un "
                                       "port : %2 ; pour le garder : %3.")
                    .arg(plages.join(QStringLiteral(", ")), charger, garder);
        } else if (regions.isEmpty()) {
            // The list of commands stays empty here, as no command can give the card a port.
            constat += bilingue("diagnostic", "elle n'a aucune région d'entrées-sorties, dont "
                                              "parport_pc a besoin : le programme ne peut pas "
                                              "s'en servir.");
        } else {
            // The ports that work now first, so that they keep their numbers, then the card.
            // parport_pc takes io_hi as io + 0x400 unless told: wrong for a card, whose second
            // region holds the extended registers. 0 says there are none.
            PortsDeParportPc ports = portsDeParportPc(chemin, noyau);
            // The card is added at the end of all three lists in step, which keeps their lengths
            // equal.
            ports.io.append(hex(regions[0].debut, Chiffres::Minuscules));
            ports.ioHaut.append(regions.size() > 1 ? hex(regions[1].debut, Chiffres::Minuscules)
                                                   : QStringLiteral("0"));
            ports.irq.append(QStringLiteral("none"));
            const QChar virgule = QLatin1Char(',');
            // With parport0 at 0x378, io_hi 0x778 and interrupt 7, and a card whose regions start
            // at 0xd050 and 0xd040, this gives "io=0x378,0xd050 io_hi=0x778,0xd040 irq=7,none".
            const QString options = QStringLiteral("io=%1 io_hi=%2 irq=%3")
                                        .arg(ports.io.join(virgule), ports.ioHaut.join(virgule),
                                             ports.irq.join(virgule));
            // The immediate load and the line kept in /etc/modprobe.d share the same options, so
            // the ports after a restart are those of the command run now.
            const QString charger = QStringLiteral("sudo modprobe parport_pc ") + options;
            const QString garder = QStringLiteral("echo 'options parport_pc %1' | sudo tee "
                                                  "/etc/modprobe.d/parport_pc.conf")
                                       .arg(options);
            // parport_serial uses parport_pc: while it is loaded, parport_pc cannot be unloaded.
            // It goes first, and comes back with its own ports once parport_pc is there again.
            const bool avecSerie =
                parportPcCharge &&
                QFileInfo::exists(chemin(QStringLiteral("sys/module/parport_serial")));
            const QString decharger = QStringLiteral("sudo modprobe -r ") +
                                      (avecSerie ? QStringLiteral("parport_serial parport_pc")
                                                 : QStringLiteral("parport_pc"));
            const QString recharger = QStringLiteral("sudo modprobe parport_serial");
            const QString gardes = ports.noms.join(QStringLiteral(", "));
            // The list follows the order in which the commands must be run: unload if loaded, load
            // with the options, bring parport_serial back, then write the lasting configuration.
            if (parportPcCharge)
                commandes.append(decharger);
            commandes.append(charger);
            if (avecSerie)
                commandes.append(recharger);
            commandes.append(garder);
            // The optional pieces become an empty Bilingue when they do not apply, so their
            // markers vanish. With parport_pc not loaded, "%2%3%4" is reduced to the load command
            // alone.
            constat +=
                bilingue(
                    "diagnostic",
                    "ses régions d'entrées-sorties : %1. Pour en faire un port : %2%3%4 ; pour "
                    "le garder : %5. Avec io, parport_pc ne cherche que les ports nommés%6.%7")
                    .arg(plages.join(QStringLiteral(", ")),
                         parportPcCharge ? bilingue("diagnostic", "%1, puis ").arg(decharger)
                                         : Bilingue(),
                         charger,
                         avecSerie ? bilingue("diagnostic", ", puis %1").arg(recharger)
                                   : Bilingue(),
                         garder,
                         gardes.isEmpty()
                             ? Bilingue()
                             : bilingue("diagnostic", " : la ligne garde %1, qu'il tient déjà")
                                   .arg(gardes),
                         avecSerie ? bilingue("diagnostic",
                                              " parport_serial, qui dépend de parport_pc, est "
                                              "déchargé avant lui puis rechargé.")
                                   : Bilingue());
        }
        constats.append({ConstatPort::Sorte::Carte, constat.francais, constat.anglais, commandes});
    }
    return constats;
}

// Reports each USB printer interface, to explain why such a cable gives no parallel port. The
// finding carries no command, since the answer is other hardware.
QList<ConstatPort> cablesUsb(const Chemins& chemin) {
    const QDir peripheriques(chemin(QStringLiteral("sys/bus/usb/devices")));
    QList<ConstatPort> constats;
    for (const QString& nom : peripheriques.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString interface = peripheriques.filePath(nom);
        // 07 is the USB printer class, compared as text. The folder also lists whole devices such
        // as "1-2", which have no interface class and so are passed over.
        if (lireFichierNoyau(interface + QStringLiteral("/bInterfaceClass")) != "07")
            continue;
        // An interface "1-2:1.0" belongs to the device "1-2".
        const QString appareil = peripheriques.filePath(nom.section(QLatin1Char(':'), 0, 0));
        const QString nomInterface = echapperControles(nom);
        const QString fabricant = texteNoyau(appareil + QStringLiteral("/idVendor"));
        const QString produit = texteNoyau(appareil + QStringLiteral("/idProduct"));
        // The device's own string, which its maker or a forged device chose.
        const QString nomProduit = texteNoyau(appareil + QStringLiteral("/product"));
        const QString nomPilote = pilote(interface);
        // The printer driver makes a folder such as usbmisc/lp0, shown as /dev/usb/lp0. Without it
        // the list is empty and the sentence leaves the files out.
        QStringList fichiers;
        for (const QString& lp : QDir(interface + QStringLiteral("/usbmisc"))
                                     .entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            fichiers.append(QStringLiteral("/dev/usb/") + echapperControles(lp));
        // The markers are replaced in one pass, so a product name that itself contains "%2" is
        // kept as text and does not take another value's place.
        const Bilingue appareilUsb =
            Bilingue::tel(QStringLiteral("%1:%2%3"))
                .arg(fabricant, produit,
                     nomProduit.isEmpty() ? Bilingue()
                                          : bilingue("diagnostic", " « %1 »").arg(nomProduit));
        const Bilingue constat =
            bilingue("diagnostic",
                     "Câble USB d'imprimante %1 (interface %2, %3%4) : c'est une interface "
                     "d'imprimante, pas un port parallèle ; elle ne peut pas commander les broches "
                     "une à une. Pour commander des broches : une carte parallèle PCI ou PCIe, ou "
                     "une carte d'entrées-sorties USB.")
                .arg(appareilUsb, nomInterface,
                     nomPilote.isEmpty() ? bilingue("diagnostic", "sans pilote")
                                         : bilingue("diagnostic", "pilote %1").arg(nomPilote),
                     fichiers.isEmpty()
                         ? QString()
                         : QStringLiteral(", ") + fichiers.join(QStringLiteral(", ")));
        constats.append({ConstatPort::Sorte::CableUsb, constat.francais, constat.anglais});
    }
    return constats;
}

// Reports each /dev/parportN that membership of its group would open to the user. Root gets no
// finding, because file permissions do not hold it back.
QList<ConstatPort> groupes(const Chemins& chemin, const IdentiteUtilisateur& identite) {
    if (identite.uid == 0)
        return {};
    static const QRegularExpression nomPeripherique(QStringLiteral("^parport\\d+$"));
    const QDir dev(chemin(QStringLiteral("dev")));
    QList<ConstatPort> constats;
    // Device nodes are system entries to QDir: without QDir::System they would be left out of the
    // listing and no port would be examined.
    for (const QString& nom : dev.entryList(QDir::AllEntries | QDir::System)) {
        if (!nomPeripherique.match(nom).hasMatch())
            continue;
        const QString peripherique = dev.filePath(nom);
        struct stat etat {};
        // A node may vanish between the listing and this call; it is then skipped.
        if (::stat(QFile::encodeName(peripherique).constData(), &etat) != 0)
            continue;
        // Both bits are required. Mode 0660 passes if the user lacks the group; 0600 is skipped
        // because the group opens nothing, and 0666 because everyone already has access.
        const mode_t lectureEcriture = S_IRGRP | S_IWGRP;
        // Only a group that would let the user in, and that the user's session lacks.
        if (etat.st_uid == identite.uid || identite.groupes.contains(etat.st_gid) ||
            (etat.st_mode & lectureEcriture) != lectureEcriture ||
            (etat.st_mode & (S_IROTH | S_IWOTH)) == (S_IROTH | S_IWOTH))
            continue;
        // The result lies in storage that the next getgrgid() may overwrite, so its name and
        // members are used within this pass. A group without an entry gives null: its number is
        // shown instead and the member loop does not run.
        const group* groupe = ::getgrgid(etat.st_gid);
        const QString nomGroupe = groupe
                                      ? echapperControles(QString::fromLocal8Bit(groupe->gr_name))
                                      : QString::number(etat.st_gid);
        // A session keeps the groups it received at login. A user listed here but without the
        // group in identite.groupes was therefore added later and only has to log in again. The
        // raw name is compared, not the escaped one.
        bool inscrit = false;
        for (char** membre = groupe ? groupe->gr_mem : nullptr; membre && *membre; ++membre)
            inscrit = inscrit || QString::fromLocal8Bit(*membre) == identite.nom;
        const QString utilisateur = echapperControles(identite.nom);
        const QString ajouter = QStringLiteral("sudo adduser %1 %2").arg(utilisateur, nomGroupe);
        const Bilingue constat =
            bilingue("diagnostic", "Le périphérique %1 appartient au groupe %2, dont l'utilisateur "
                                   "%3 n'est pas membre dans cette session : %4.")
                .arg(echapperControles(peripherique), nomGroupe, utilisateur,
                     inscrit
                         ? bilingue("diagnostic", "l'utilisateur y a été ajouté après "
                                                  "l'ouverture de la session ; fermez-la et "
                                                  "reconnectez-vous")
                         : bilingue("diagnostic", "%1, puis fermez la session et reconnectez-vous")
                               .arg(ajouter));
        // A user already listed in the group gets no command, since adding them again would change
        // nothing.
        constats.append({ConstatPort::Sorte::Groupe, constat.francais, constat.anglais,
                         inscrit ? QStringList() : QStringList{ajouter}});
    }
    return constats;
}

QList<ConstatPort> verrouillage(const Chemins& chemin) {
    // "none [integrity] confidentiality": the mode in brackets is the kernel's.
    static const QRegularExpression actif(QStringLiteral("\\[(\\w+)\\]"));
    const QRegularExpressionMatch mode = actif.match(QString::fromLatin1(
        lireFichierNoyau(chemin(QStringLiteral("sys/kernel/security/lockdown")))));
    // No match means the file is absent or names no mode, as on a kernel without lockdown. "[none]
    // integrity confidentiality" captures none and gives no finding; "none [integrity]
    // confidentiality" captures integrity and gives one.
    if (!mode.hasMatch() || mode.captured(1) == QLatin1String("none"))
        return {};
    const Bilingue constat =
        bilingue("diagnostic", "Le noyau est verrouillé (lockdown : %1, que Secure Boot met en "
                               "place) : l'accès direct (ioperm) est refusé à tous, même à root ; "
                               "reste le périphérique du noyau (modules parport_pc et ppdev, "
                               "groupe lp).")
            .arg(mode.captured(1));
    return {{ConstatPort::Sorte::Verrouillage, constat.francais, constat.anglais}};
}

// Reports the kernel's ports that have an active device at the moment of reading. A port may be
// released just after, so a finding describes an instant and is not a lasting state.
QList<ConstatPort> occupants(const Chemins& chemin, const QList<PortNoyau>& noyau) {
    QList<ConstatPort> constats;
    for (const PortNoyau& port : noyau) {
        const QString actif = texteNoyau(
            chemin(QStringLiteral("proc/sys/dev/parport/%1/devices/active").arg(port.nom())));
        // An empty text, as from a missing file, and the word none are both taken as a port that
        // nobody holds.
        if (actif.isEmpty() || actif == QLatin1String("none"))
            continue;
        const QString base = hex(port.base);
        const Bilingue constat =
            bilingue("diagnostic", "Le port %1 (%2) est tenu : le noyau nomme « %3 » son "
                                   "périphérique actif. Fermez le programme qui le tient, ou "
                                   "choisissez un autre port.")
                .arg(port.nom(), base, actif);
        constats.append({ConstatPort::Sorte::Occupant, constat.francais, constat.anglais});
    }
    return constats;
}

} // namespace

IdentiteUtilisateur IdentiteUtilisateur::duProcessus() {
    IdentiteUtilisateur identite;
    // The effective identity is read, as that is the one file permissions are checked against.
    identite.uid = ::geteuid();
    // getgroups() need not include the effective group, so it is added by hand. It may then appear
    // twice, which does not matter to a membership test.
    identite.groupes.append(::getegid());
    // A size of 0 only asks for the count, which sizes the buffer of the second call. If that call
    // fails it returns -1, the loop does not run, and the effective group alone remains.
    const int nombre = ::getgroups(0, nullptr);
    if (nombre > 0) {
        QList<gid_t> supplementaires(nombre);
        const int lus = ::getgroups(nombre, supplementaires.data());
        for (int i = 0; i < lus; ++i)
            identite.groupes.append(supplementaires[i]);
    }
    identite.nom = nomUtilisateur();
    return identite;
}

// Runs every check and joins the findings in a fixed order, from missing modules to occupied
// ports. The modules folder and the port list are read once and shared, so the checks that use
// them judge the same state. Nothing is changed on the system: remedies are only text.
QList<ConstatPort> diagnostiquerPorts(const QString& racine, const IdentiteUtilisateur& identite) {
    const Chemins chemin{QDir(racine)};
    const QString dossierDesModules = dossierModules(chemin);
    const QList<PortNoyau> noyau = lirePortsNoyau(chemin(QStringLiteral("proc/sys/dev/parport")));
    return modules(chemin, dossierDesModules) + cartes(chemin, dossierDesModules, noyau) +
           cablesUsb(chemin) + groupes(chemin, identite) + verrouillage(chemin) +
           occupants(chemin, noyau);
}

// One line per finding, followed by its English line on request. The commands are not repeated,
// since the sentences already contain them; an empty list gives an empty text.
QString texteConstats(const QList<ConstatPort>& constats, bool anglais) {
    QString texte;
    for (const ConstatPort& constat : constats) {
        texte += constat.francais + QLatin1Char('\n');
        if (anglais)
            texte += constat.anglais + QLatin1Char('\n');
    }
    return texte;
}

QString explicationDuRefus(const QString& racine, quint16 base) {
    const QList<PortNoyau> noyau =
        lirePortsNoyau(QDir(racine).filePath(QStringLiteral("proc/sys/dev/parport")));
    // When the kernel has a port at this base, a missing port is not the reason for the refusal,
    // and the text is empty. With only 0x378 listed, a refusal at 0xd050 goes on to the full
    // diagnosis.
    if (std::any_of(noyau.begin(), noyau.end(),
                    [base](const PortNoyau& p) { return p.base == base; }))
        return {};
    QList<ConstatPort> constats = diagnostiquerPorts(racine);
    // Both kinds concern ports the kernel does have, and the base asked for was just found not to
    // be among them, so they would point to another port.
    constats.removeIf([](const ConstatPort& c) {
        return c.sorte == ConstatPort::Sorte::Groupe || c.sorte == ConstatPort::Sorte::Occupant;
    });
    // For the error box's details: each command of a remedy also stands on a line of its own,
    // where it can be read and copied whole.
    QString texte;
    const bool anglais = messagesEnAnglais();
    for (const ConstatPort& constat : constats) {
        texte += constat.francais + QLatin1Char('\n');
        if (anglais)
            texte += constat.anglais + QLatin1Char('\n');
        for (const QString& commande : constat.commandes)
            texte += commande + QLatin1Char('\n');
    }
    // Trimming removes the last newline. The result is also empty when no finding remains, so a
    // caller cannot tell that case from a base the kernel knows.
    return texte.trimmed();
}
