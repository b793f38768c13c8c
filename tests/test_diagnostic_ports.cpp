// SPDX-License-Identifier: GPL-3.0-or-later
// What stands between the user and a working port, read from a fake root: the modules, the cards
// that no driver made a port, the USB printer cables, the groups, the lockdown, another holder;
// each finding's words and remedy in both languages.
#include "arbre_ports.h"
#include "diagnostic_ports.h"
#include "principal_test.h"

#include <QRegularExpression>
#include <QtTest>

#include <grp.h>
#include <unistd.h>

namespace {

// Runs diagnostiquerPorts on small fake system trees and compares its findings, in French and
// English, with complete expected sentences. preparer() turns a case name into a tree, and the
// tables pair that name with the texts declared here, which several tests share. The groupe test
// varies the user instead of the machine, texte checks how findings are joined into lines, and
// explicationDuRefus checks what is said of a refused base address. chainesForgees plants control
// characters in names read from the tree. Each test builds its own tree, so the order of the tests
// does not matter.
const QString ModulesAbsents = QStringLiteral(
    "Les modules parport_pc et ppdev du noyau pour le port parallèle ne sont pas chargés : le "
    "noyau n'a aucun port parallèle. Pour les charger : sudo modprobe -a parport_pc ppdev ; pour "
    "les charger à chaque démarrage : printf '%s\\n' parport_pc ppdev | sudo tee "
    "/etc/modules-load.d/parport.conf.");
// modprobe needs -a to load several modules; without it, ppdev would be taken as a parameter of
// parport_pc. The doubled backslash in the literal leaves \n for the shell's printf, which then
// writes one module per line.
const QString ModulesAbsentsEn = QStringLiteral(
    "The kernel's parallel-port modules parport_pc and ppdev are not loaded: the kernel has no "
    "parallel port. To load them: sudo modprobe -a parport_pc ppdev; to load them at every "
    "start: printf '%s\\n' parport_pc ppdev | sudo tee /etc/modules-load.d/parport.conf.");
// Only ppdev is loaded now, yet the line kept for start-up names both modules: tee replaces the
// whole file, so a line with ppdev alone would drop parport_pc from it.
const QString PpdevAbsent = QStringLiteral(
    "Le module ppdev du noyau pour le port parallèle n'est pas chargé : les ports du noyau n'ont "
    "pas de périphérique /dev/parportN. Pour le charger : sudo modprobe ppdev ; pour le charger à "
    "chaque démarrage : printf '%s\\n' parport_pc ppdev | sudo tee "
    "/etc/modules-load.d/parport.conf.");
// The card's finding up to its remedy.
const QString CarteFr = QStringLiteral(
    "Carte PCI 0000:05:00.0 (fabricant 0x1c00, modèle 0x3050, classe 0x070102 : port "
    "parallèle) : sans pilote, aucun port du noyau ; ses régions d'entrées-sorties : "
    "0x3010-0x3017, 0x3000-0x3007. Pour en faire un port : ");
// Regions stand in the order in which the tree lists them, not by address: the first, 0x3010,
// becomes io in the remedies and the second, 0x3000, becomes io_hi. The text ends with a space
// because a remedy is appended directly.
const QString CarteEn = QStringLiteral(
    "PCI card 0000:05:00.0 (vendor 0x1c00, device 0x3050, class 0x070102: parallel port): no "
    "driver, no kernel port; its I/O regions: 0x3010-0x3017, 0x3000-0x3007. To make it a port: ");
// The card's remedy names the port that parport_pc drives already, with its high base and its
// interrupt, in the line that loads it now and in the line kept for every start.
const QString CarteSansPilote =
    CarteFr +
    QStringLiteral("sudo modprobe -r parport_pc, puis sudo modprobe parport_pc io=0x378,0x3010 "
                   "io_hi=0x778,0x3000 irq=7,none ; pour le garder : echo 'options parport_pc "
                   "io=0x378,0x3010 io_hi=0x778,0x3000 irq=7,none' | sudo tee "
                   "/etc/modprobe.d/parport_pc.conf. Avec io, parport_pc ne cherche que les ports "
                   "nommés : la ligne garde parport0 (0x378), qu'il tient déjà.");
// The lists of io, io_hi and irq go by position: 0x378 with 0x778 and 7, then 0x3010 with 0x3000
// and none. The port at 0xe000 is left out, since parport_serial brings it back when loaded again.
// parport_serial comes first after -r because it uses parport_pc, which cannot be unloaded while
// in use.
const QString CarteParportSerial =
    CarteFr +
    QStringLiteral("sudo modprobe -r parport_serial parport_pc, puis sudo modprobe "
                   "parport_pc io=0x378,0x3010 io_hi=0x778,0x3000 irq=7,none, puis sudo "
                   "modprobe parport_serial ; pour le garder : echo 'options parport_pc "
                   "io=0x378,0x3010 io_hi=0x778,0x3000 irq=7,none' | sudo tee "
                   "/etc/modprobe.d/parport_pc.conf. Avec io, parport_pc ne cherche que "
                   "les ports nommés : la ligne garde parport0 (0x378), qu'il tient déjà. "
                   "parport_serial, qui dépend de parport_pc, est déchargé avant lui puis "
                   "rechargé.");
// The commands must be the same, character for character, as in CarteSansPilote; only the words
// around them change.
const QString CarteSansPiloteEn =
    CarteEn +
    QStringLiteral("sudo modprobe -r parport_pc, then sudo modprobe parport_pc io=0x378,0x3010 "
                   "io_hi=0x778,0x3000 irq=7,none; to keep it: echo 'options parport_pc "
                   "io=0x378,0x3010 io_hi=0x778,0x3000 irq=7,none' | sudo tee "
                   "/etc/modprobe.d/parport_pc.conf. Given io, parport_pc looks for the ports "
                   "named only: the line keeps parport0 (0x378), which it already drives.");
// Class 0x070002 alone says serial, so the sentence names modules.alias as the reason for calling
// the card parallel too. The remedy needs no addresses: loading the module is enough, hence a file
// in modules-load.d and not options in modprobe.d.
const QString CarteSerie = QStringLiteral(
    "Carte PCI 0000:06:00.0 (fabricant 0x9710, modèle 0x9865, classe 0x070002 : série et "
    "parallèle, que modules.alias donne à parport_serial) : sans pilote, aucun port du noyau ; ses "
    "régions d'entrées-sorties : 0xe000-0xe007, 0xe010-0xe017. Pour en faire un port : sudo "
    "modprobe parport_serial ; pour le garder : echo parport_serial | sudo tee "
    "/etc/modules-load.d/parport_serial.conf.");
const QString CarteSerieEn = QStringLiteral(
    "PCI card 0000:06:00.0 (vendor 0x9710, device 0x9865, class 0x070002: serial and parallel, "
    "which modules.alias gives to parport_serial): no driver, no kernel port; its I/O regions: "
    "0xe000-0xe007, 0xe010-0xe017. To make it a port: sudo modprobe parport_serial; to keep it: "
    "echo parport_serial | sudo tee /etc/modules-load.d/parport_serial.conf.");
// Each alias gives vendor (v), device (d) and subsystem (sv, sd), with * for any value. 9710:9865
// appears twice, for parport_serial and for 8250_pci, and the expected finding names
// parport_serial. The digits are in capitals here, 0000C158, where the card is given as 0xc158.
const QByteArray AliasSerie =
    "alias pci:v00001415d0000C158sv*sd*bc*sc*i* parport_pc\n"
    "alias pci:v00009710d00009865sv00001000sd00000002bc*sc*i* parport_serial\n"
    "alias pci:v00009710d00009865sv*sd*bc*sc*i* 8250_pci\n";

// The argument is the whole driver part of the bracket: "pilote usblp, /dev/usb/lp0" when a driver
// holds the cable, "sans pilote" when none does. No command follows, because no module can turn
// this interface into a port.
QString cable(const QString& pilote) {
    return QStringLiteral("Câble USB d'imprimante 067b:2305 « IEEE-1284 Controller » (interface "
                          "1-2:1.0, %1) : c'est une interface d'imprimante, pas un port "
                          "parallèle ; elle ne peut pas commander les broches une à une. Pour "
                          "commander des broches : une carte parallèle PCI ou PCIe, ou une carte "
                          "d'entrées-sorties USB.")
        .arg(pilote);
}
// Takes the English driver part, such as "no driver"; passing the French one would give a mixed
// sentence that matches nothing.
QString cableEn(const QString& pilote) {
    return QStringLiteral("USB printer cable 067b:2305 \"IEEE-1284 Controller\" (interface "
                          "1-2:1.0, %1): it is a printer interface, not a parallel port; it "
                          "cannot drive the pins one by one. To drive pins: a PCI or PCIe "
                          "parallel card, or a USB I/O board.")
        .arg(pilote);
}

// "integrity" is the word found between brackets in the tree's lockdown file, which marks the mode
// in force.
const QString Verrouille = QStringLiteral(
    "Le noyau est verrouillé (lockdown : integrity, que Secure Boot met en place) : l'accès direct "
    "(ioperm) est refusé à tous, même à root ; reste le périphérique du noyau (modules parport_pc "
    "et ppdev, groupe lp).");
const QString VerrouilleEn = QStringLiteral(
    "The kernel is locked down (lockdown: integrity, which Secure Boot sets): raw port access "
    "(ioperm) is refused to everyone, root too; the kernel's device remains (modules parport_pc "
    "and ppdev, group lp).");
// "lp" is quoted from the port's active device in the tree, so another holder would change this
// sentence.
const QString Occupe = QStringLiteral(
    "Le port parport0 (0x378) est tenu : le noyau nomme « lp » son périphérique actif. Fermez le "
    "programme qui le tient, ou choisissez un autre port.");
const QString OccupeEn = QStringLiteral(
    "The port parport0 (0x378) is held: the kernel names \"lp\" its active device. Close the "
    "program that holds it, or choose another port.");

// Someone who owns nothing in the tree and belongs to no group.
IdentiteUtilisateur etranger() {
    // Files made by the test belong to getuid(), so the next number is not their owner. Nor is it
    // root, even when root runs the tests: 0 + 1 is 1.
    return {::getuid() + 1, {}, QStringLiteral("alice")};
}

// The device file is made by this process, so the finding is expected to name its group. A group
// without an entry, as can happen in a container, is shown by its number.
QString groupeDuTest() {
    const group* g = ::getgrgid(::getgid());
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(::getgid());
}

// The machines of the table, by name.
void preparer(const Arbre& arbre, const QString& cas) {
    const QString sansPilote;
    // A new tree counts the modules as loaded, as the cases without any finding show; a case takes
    // away what it needs missing.
    if (cas == QStringLiteral("aucun parport")) {
        arbre.retirerModule("parport_pc");
        arbre.retirerModule("ppdev");
        arbre.retirerModule("parport");
    } else if (cas == QStringLiteral("parport_pc absent")) {
        arbre.retirerModule("parport_pc");
    } else if (cas == QStringLiteral("carte sans région")) {
        // The empty list leaves the card without any I/O region, which must yield a sentence with
        // no command.
        arbre.pci(QStringLiteral("0000:05:00.0"), 0x070102, 0x1c00, 0x3050, {});
    } else if (cas == QStringLiteral("ppdev absent")) {
        // The port is there, so the finding can only concern the missing /dev/parportN device.
        arbre.port(0, 0x378);
        arbre.retirerModule("ppdev");
        arbre.modules(QStringLiteral("lib/modules"), AliasSerie);
    } else if (cas == QStringLiteral("ppdev dans le noyau")) {
        arbre.port(0, 0x378);
        arbre.retirerModule("ppdev");
        // Unlike the case before, the modules stand under usr/lib/modules with a list of those
        // built into the kernel. ppdev.ko is in it, so its absence among the loaded modules is no
        // finding.
        arbre.modules(QStringLiteral("usr/lib/modules"), AliasSerie,
                      "kernel/drivers/parport/parport.ko\nkernel/drivers/char/ppdev.ko\n");
    } else if (cas == QStringLiteral("carte sans pilote")) {
        // Port 0 is already driven by parport_pc; the remedy for the card has to carry it along,
        // or loading with io would lose it.
        arbre.port(0, 0x378);
        arbre.irq(0, 7);
        arbre.pci(QStringLiteral("0000:05:00.0"), 0x070102, 0x1c00, 0x3050,
                  {{0x3010, 0x3017}, {0x3000, 0x3007}});
    } else if (cas == QStringLiteral("carte seule")) {
        // The same card with no other port, so the remedy names the card's own addresses only.
        arbre.pci(QStringLiteral("0000:05:00.0"), 0x070102, 0x1c00, 0x3050,
                  {{0x3010, 0x3017}, {0x3000, 0x3007}});
    } else if (cas == QStringLiteral("carte et deux ports")) {
        // One without extended registers or interrupt, one whose file of interrupts is missing.
        arbre.port(0, 0x378);
        // Gives irq=7 for the first entry, the only number in that list.
        arbre.irq(0, 7);
        // The third argument 0 turns into io_hi=0. Left out, as for port 0, the high base is 0x400
        // above the base: 0x378 gives 0x778.
        arbre.port(1, 0x278, 0);
        // A value of -1 is written as none in the remedy.
        arbre.irq(1, -1);
        // No irq() call for this port: the missing file must give none as well, and 0x3bc gives
        // the high base 0x7bc.
        arbre.port(2, 0x3bc);
        arbre.pci(QStringLiteral("0000:05:00.0"), 0x070102, 0x1c00, 0x3050,
                  {{0x3010, 0x3017}, {0x3000, 0x3007}});
    } else if (cas == QStringLiteral("carte et parport_serial")) {
        // A multi-I/O card that parport_serial made a port, which is its own, not parport_pc's.
        arbre.port(0, 0x378);
        arbre.irq(0, 7);
        // Base 0xe000 is the start of the first region of the card at 06:00.0, which is how this
        // port can be told from those of parport_pc.
        arbre.port(1, 0xe000);
        arbre.irq(1, 17);
        // With parport_serial loaded, parport_pc is in use and cannot be unloaded alone; this is
        // what lengthens the remedy.
        arbre.ajouterModule("parport_serial");
        arbre.modules(QStringLiteral("lib/modules"), AliasSerie);
        // This card has its driver and its port, so the one finding expected concerns the card at
        // 05:00.0.
        arbre.pci(QStringLiteral("0000:06:00.0"), 0x070002, 0x9710, 0x9865,
                  {{0xe000, 0xe007}, {0xe010, 0xe017}}, QStringLiteral("parport_serial"));
        arbre.pci(QStringLiteral("0000:05:00.0"), 0x070102, 0x1c00, 0x3050,
                  {{0x3010, 0x3017}, {0x3000, 0x3007}});
    } else if (cas == QStringLiteral("carte devenue port")) {
        arbre.port(0, 0x378);
        // The base equals the start of the card's first region and parport_pc holds the card: it
        // is a working port and calls for no finding.
        arbre.port(1, 0x3010);
        arbre.pci(QStringLiteral("0000:05:00.0"), 0x070102, 0x1c00, 0x3050,
                  {{0x3010, 0x3017}, {0x3000, 0x3007}}, QStringLiteral("parport_pc"));
    } else if (cas == QStringLiteral("carte multi-E/S")) {
        // Needed for this card: its class does not announce a parallel port, and only the alias
        // table links it to parport_serial.
        arbre.modules(QStringLiteral("lib/modules"), AliasSerie);
        arbre.pci(QStringLiteral("0000:06:00.0"), 0x070002, 0x9710, 0x9865,
                  {{0xe000, 0xe007}, {0xe010, 0xe017}});
    } else if (cas == QStringLiteral("carte série seule")) {
        arbre.modules(QStringLiteral("lib/modules"), AliasSerie);
        // A card held by the driver serial, with a single region. AliasSerie gives 1415:c158 to
        // parport_pc, yet nothing must be reported.
        arbre.pci(QStringLiteral("0000:07:00.0"), 0x070002, 0x1415, 0xc158, {{0xd000, 0xd007}},
                  QStringLiteral("serial"));
    } else if (cas == QStringLiteral("câble usblp")) {
        // The last argument is the printer device of the interface, shown as /dev/usb/lp0 in the
        // finding.
        arbre.usb(QStringLiteral("1-2"), 0x067b, 0x2305, "IEEE-1284 Controller",
                  QStringLiteral("usblp"), QStringLiteral("lp0"));
    } else if (cas == QStringLiteral("câble sans pilote")) {
        arbre.usb(QStringLiteral("1-2"), 0x067b, 0x2305, "IEEE-1284 Controller");
    } else if (cas == QStringLiteral("verrouillé")) {
        // The three modes are always listed and the brackets mark the one in force, so a search
        // for the word "integrity" alone would not do.
        arbre.verrouillage("none [integrity] confidentiality");
    } else if (cas == QStringLiteral("non verrouillé")) {
        // The counterpart: the same words with the brackets around none, and no finding.
        arbre.verrouillage("[none] integrity confidentiality");
    } else if (cas == QStringLiteral("port tenu")) {
        arbre.port(0, 0x378);
        arbre.actif(0, "lp");
    } else if (cas == QStringLiteral("port libre")) {
        arbre.port(0, 0x378);
        // The word "none" means that nobody holds the port, and must not be quoted as the name of
        // a holder.
        arbre.actif(0, "none");
    } else if (cas == QStringLiteral("groupe")) {
        arbre.port(0, 0x378);
        arbre.creerPeripherique(0);
        // Read and write for owner and group, nothing for others: a user who is not the owner can
        // open the device through the group only, which the finding is about.
        QVERIFY(QFile::setPermissions(arbre.peripherique(0), QFile::ReadOwner | QFile::WriteOwner |
                                                                 QFile::ReadGroup |
                                                                 QFile::WriteGroup));
    } else {
        // A misspelt case fails with its name. Unnoticed, it would leave a plain tree, which would
        // satisfy the rows that expect no finding.
        QFAIL(qPrintable(cas));
    }
}

} // namespace

class TestDiagnosticPorts : public QObject {
    Q_OBJECT
public:
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void constats_data();
    void constats();
    void groupe();
    void texte();
    void explicationDuRefus_data();
    void explicationDuRefus();
    void chainesForgees_data();
    void chainesForgees();
};

// Each list holds the complete findings in order. An empty pair states that the machine must raise
// no finding, which guards against false alarms.
void TestDiagnosticPorts::constats_data() {
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QStringList>("francais");
    QTest::addColumn<QStringList>("anglais");
    QTest::newRow("aucun parport") << QStringLiteral("aucun parport") << QStringList{ModulesAbsents}
                                   << QStringList{ModulesAbsentsEn};
    QTest::newRow("ppdev absent") << QStringLiteral("ppdev absent") << QStringList{PpdevAbsent}
                                  << QStringList{QStringLiteral(
                                         "The kernel's parallel-port module ppdev is not loaded: "
                                         "the kernel's ports have no /dev/parportN device. To "
                                         "load it: sudo modprobe ppdev; to load it at every "
                                         "start: printf '%s\\n' parport_pc ppdev | sudo tee "
                                         "/etc/modules-load.d/parport.conf.")};
    // Here ppdev stays loaded, so the command of the moment names parport_pc alone while the
    // start-up file still lists both.
    QTest::newRow("parport_pc absent")
        << QStringLiteral("parport_pc absent")
        << QStringList{QStringLiteral(
               "Le module parport_pc du noyau pour le port parallèle n'est pas chargé : le noyau "
               "n'a aucun port parallèle. Pour le charger : sudo modprobe parport_pc ; pour le "
               "charger à chaque démarrage : printf '%s\\n' parport_pc ppdev | sudo tee "
               "/etc/modules-load.d/parport.conf.")}
        << QStringList{QStringLiteral(
               "The kernel's parallel-port module parport_pc is not loaded: the kernel has no "
               "parallel port. To load it: sudo modprobe parport_pc; to load it at every start: "
               "printf '%s\\n' parport_pc ppdev | sudo tee /etc/modules-load.d/parport.conf.")};
    QTest::newRow("ppdev dans le noyau")
        << QStringLiteral("ppdev dans le noyau") << QStringList{} << QStringList{};
    QTest::newRow("carte sans pilote")
        << QStringLiteral("carte sans pilote") << QStringList{CarteSansPilote}
        << QStringList{CarteSansPiloteEn};
    QTest::newRow("carte sans région")
        << QStringLiteral("carte sans région")
        << QStringList{QStringLiteral(
               "Carte PCI 0000:05:00.0 (fabricant 0x1c00, modèle 0x3050, classe 0x070102 : port "
               "parallèle) : sans pilote, aucun port du noyau ; elle n'a aucune région "
               "d'entrées-sorties, dont parport_pc a besoin : le programme ne peut pas s'en "
               "servir.")}
        << QStringList{QStringLiteral(
               "PCI card 0000:05:00.0 (vendor 0x1c00, device 0x3050, class 0x070102: parallel "
               "port): no driver, no kernel port; it has no I/O region, which parport_pc needs: "
               "the program cannot use it.")};
    // With no port to keep, each option has a single value, irq is none, and the closing sentence
    // stops before the part about ports already driven.
    QTest::newRow("carte sans autre port")
        << QStringLiteral("carte seule")
        << QStringList{CarteFr +
                       QStringLiteral("sudo modprobe -r parport_pc, puis sudo modprobe parport_pc "
                                      "io=0x3010 io_hi=0x3000 irq=none ; pour le garder : echo "
                                      "'options parport_pc io=0x3010 io_hi=0x3000 irq=none' | sudo "
                                      "tee /etc/modprobe.d/parport_pc.conf. Avec io, parport_pc ne "
                                      "cherche que les ports nommés.")}
        << QStringList{CarteEn +
                       QStringLiteral("sudo modprobe -r parport_pc, then sudo modprobe parport_pc "
                                      "io=0x3010 io_hi=0x3000 irq=none; to keep it: echo 'options "
                                      "parport_pc io=0x3010 io_hi=0x3000 irq=none' | sudo tee "
                                      "/etc/modprobe.d/parport_pc.conf. Given io, parport_pc looks "
                                      "for the ports named only.")};
    // Four ports, so four values in each option, the card last. The 0 in io_hi and the none
    // entries hold their places: without the 0, 0x7bc would move to 0x278 and 0x3000 to 0x3bc.
    // Commands write addresses in small letters, 0x3bc, and the sentence in capitals, 0x3BC.
    QTest::newRow("carte et trois ports")
        << QStringLiteral("carte et deux ports")
        << QStringList{CarteFr +
                       QStringLiteral(
                           "sudo modprobe -r parport_pc, puis sudo modprobe parport_pc "
                           "io=0x378,0x278,0x3bc,0x3010 io_hi=0x778,0,0x7bc,0x3000 "
                           "irq=7,none,none,none ; pour le garder : echo 'options parport_pc "
                           "io=0x378,0x278,0x3bc,0x3010 io_hi=0x778,0,0x7bc,0x3000 "
                           "irq=7,none,none,none' | sudo tee /etc/modprobe.d/parport_pc.conf. Avec "
                           "io, parport_pc ne cherche que les ports nommés : la ligne garde "
                           "parport0 (0x378), parport1 (0x278), parport2 (0x3BC), qu'il tient "
                           "déjà.")}
        << QStringList{
               CarteEn +
               QStringLiteral(
                   "sudo modprobe -r parport_pc, then sudo modprobe parport_pc "
                   "io=0x378,0x278,0x3bc,0x3010 io_hi=0x778,0,0x7bc,0x3000 "
                   "irq=7,none,none,none; to keep it: echo 'options parport_pc "
                   "io=0x378,0x278,0x3bc,0x3010 io_hi=0x778,0,0x7bc,0x3000 "
                   "irq=7,none,none,none' | sudo tee /etc/modprobe.d/parport_pc.conf. Given "
                   "io, parport_pc looks for the ports named only: the line keeps parport0 "
                   "(0x378), parport1 (0x278), parport2 (0x3BC), which it already "
                   "drives.")};
    // parport_serial holds parport_pc: it is unloaded first, and loaded again with its port.
    QTest::newRow("carte et parport_serial")
        << QStringLiteral("carte et parport_serial") << QStringList{CarteParportSerial}
        << QStringList{
               CarteEn +
               QStringLiteral("sudo modprobe -r parport_serial parport_pc, then sudo modprobe "
                              "parport_pc io=0x378,0x3010 io_hi=0x778,0x3000 irq=7,none, then sudo "
                              "modprobe parport_serial; to keep it: echo 'options parport_pc "
                              "io=0x378,0x3010 io_hi=0x778,0x3000 irq=7,none' | sudo tee "
                              "/etc/modprobe.d/parport_pc.conf. Given io, parport_pc looks for the "
                              "ports named only: the line keeps parport0 (0x378), which it already "
                              "drives. parport_serial, which depends on parport_pc, is unloaded "
                              "before it and loaded again after.")};
    QTest::newRow("carte devenue port")
        << QStringLiteral("carte devenue port") << QStringList{} << QStringList{};
    // No parport_pc options here, although the card has two regions as the other one does: the
    // alias table decides which remedy applies.
    QTest::newRow("carte multi-E/S") << QStringLiteral("carte multi-E/S") << QStringList{CarteSerie}
                                     << QStringList{CarteSerieEn};
    QTest::newRow("carte série seule")
        << QStringLiteral("carte série seule") << QStringList{} << QStringList{};
    QTest::newRow("câble usblp") << QStringLiteral("câble usblp")
                                 << QStringList{cable(QStringLiteral("pilote usblp, /dev/usb/lp0"))}
                                 << QStringList{
                                        cableEn(QStringLiteral("driver usblp, /dev/usb/lp0"))};
    QTest::newRow("câble sans pilote")
        << QStringLiteral("câble sans pilote") << QStringList{cable(QStringLiteral("sans pilote"))}
        << QStringList{cableEn(QStringLiteral("no driver"))};
    QTest::newRow("verrouillé") << QStringLiteral("verrouillé") << QStringList{Verrouille}
                                << QStringList{VerrouilleEn};
    QTest::newRow("non verrouillé")
        << QStringLiteral("non verrouillé") << QStringList{} << QStringList{};
    QTest::newRow("port tenu") << QStringLiteral("port tenu") << QStringList{Occupe}
                               << QStringList{OccupeEn};
    QTest::newRow("port libre") << QStringLiteral("port libre") << QStringList{} << QStringList{};
}

// Gathers both languages in the order of the findings and compares whole lists, so a finding too
// many, one missing or two swapped fail the row.
void TestDiagnosticPorts::constats() {
    QFETCH(QString, cas);
    QFETCH(QStringList, francais);
    QFETCH(QStringList, anglais);
    Arbre arbre;
    preparer(arbre, cas);
    QStringList fr;
    QStringList en;
    // Root: the groups are no matter here.
    for (const ConstatPort& constat :
         diagnostiquerPorts(arbre.racine(), IdentiteUtilisateur{0, {}, {}})) {
        fr.append(constat.francais);
        en.append(constat.anglais);
    }
    QCOMPARE(fr, francais);
    QCOMPARE(en, anglais);
}

// A device that the group would open, for a user outside it; nothing for its owner or root.
void TestDiagnosticPorts::groupe() {
    Arbre arbre;
    preparer(arbre, QStringLiteral("groupe"));
    // The same tree is judged three times, for an outsider, a member and root; only the identity
    // changes, so the difference in results comes from it alone.
    const QList<ConstatPort> constats = diagnostiquerPorts(arbre.racine(), etranger());
    // Stops the test before constats[0] is read from an empty list.
    QCOMPARE(constats.size(), 1);
    QCOMPARE(constats[0].sorte, ConstatPort::Sorte::Groupe);
    // %2 stands twice and is replaced in both places: the group in the sentence is the one given
    // to adduser. The two-argument form of arg fills both markers in one pass, so a percent sign
    // in the path is not taken for a marker.
    QCOMPARE(constats[0].francais,
             QStringLiteral("Le périphérique %1 appartient au groupe %2, dont l'utilisateur alice "
                            "n'est pas membre dans cette session : sudo adduser alice %2, puis "
                            "fermez la session et reconnectez-vous.")
                 .arg(arbre.peripherique(0), groupeDuTest()));
    QCOMPARE(constats[0].anglais,
             QStringLiteral("The device %1 belongs to the group %2, which the user alice is not "
                            "in in this session: sudo adduser alice %2, then log out and in again.")
                 .arg(arbre.peripherique(0), groupeDuTest()));
    // Still neither owner nor root; membership of the file's group is the only thing added, and it
    // is enough to silence the finding.
    IdentiteUtilisateur membre = etranger();
    membre.groupes.append(::getgid());
    QCOMPARE(diagnostiquerPorts(arbre.racine(), membre).size(), 0);
    // User 0 has no group listed here and still gets no finding, since root passes file
    // permissions.
    QCOMPARE(diagnostiquerPorts(arbre.racine(), IdentiteUtilisateur{0, {}, {}}).size(), 0);
}

void TestDiagnosticPorts::texte() {
    Arbre arbre;
    preparer(arbre, QStringLiteral("aucun parport"));
    // Adds a second finding after the one on the modules, so that the order and the line ends
    // between findings can be seen.
    arbre.verrouillage("none [integrity] confidentiality");
    const QList<ConstatPort> constats =
        diagnostiquerPorts(arbre.racine(), IdentiteUtilisateur{0, {}, {}});
    // One language: a line per finding, the last one ended by a newline too.
    QCOMPARE(texteConstats(constats, false), ModulesAbsents + u'\n' + Verrouille + u'\n');
    // Two languages: each French line is followed at once by its own English line, instead of one
    // block per language.
    QCOMPARE(texteConstats(constats, true), ModulesAbsents + u'\n' + ModulesAbsentsEn + u'\n' +
                                                Verrouille + u'\n' + VerrouilleEn + u'\n');
}

// A refused port is explained where the kernel has no port at its base, by what keeps one away;
// a port the kernel has is left to its writer's answer.
void TestDiagnosticPorts::explicationDuRefus_data() {
    QTest::addColumn<QString>("cas");
    // The address the user asked for. What matters is whether the kernel has a port there, as the
    // rows for 0x278 and 0x378 show.
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("attendue");
    // Each command of the remedy stands again on a line of its own, to be read and copied whole.
    QTest::newRow("sans module") << QStringLiteral("aucun parport") << 0x378
                                 << ModulesAbsents +
                                        QStringLiteral(
                                            "\nsudo modprobe -a parport_pc ppdev\nprintf '%s\\n' "
                                            "parport_pc ppdev | sudo tee "
                                            "/etc/modules-load.d/parport.conf");
    // The tree has a port at 0x378, so 0x278 is asked for: at 0x378 the explanation would be
    // withheld. The copied commands lose the sentence's full stop and the words that joined them.
    QTest::newRow("carte") << QStringLiteral("carte sans pilote") << 0x278
                           << CarteSansPilote +
                                  QStringLiteral(
                                      "\nsudo modprobe -r parport_pc\nsudo modprobe parport_pc "
                                      "io=0x378,0x3010 io_hi=0x778,0x3000 irq=7,none\necho "
                                      "'options parport_pc io=0x378,0x3010 io_hi=0x778,0x3000 "
                                      "irq=7,none' | sudo tee /etc/modprobe.d/parport_pc.conf");
    // parport_serial is unloaded first and loaded again after, each a line of its own.
    QTest::newRow("carte et parport_serial")
        << QStringLiteral("carte et parport_serial") << 0x278
        << CarteParportSerial +
               QStringLiteral("\nsudo modprobe -r parport_serial parport_pc\nsudo modprobe "
                              "parport_pc io=0x378,0x3010 io_hi=0x778,0x3000 irq=7,none\nsudo "
                              "modprobe parport_serial\necho 'options parport_pc io=0x378,0x3010 "
                              "io_hi=0x778,0x3000 irq=7,none' | sudo tee "
                              "/etc/modprobe.d/parport_pc.conf");
    // The finding holds no command, so no line is added after it.
    QTest::newRow("câble") << QStringLiteral("câble usblp") << 0x378
                           << cable(QStringLiteral("pilote usblp, /dev/usb/lp0"));
    // The port is held and diagnostiquerPorts has a finding for it, yet the answer is empty
    // because the kernel has a port at 0x378.
    QTest::newRow("port du noyau") << QStringLiteral("port tenu") << 0x378 << QString();
    // No port at 0x378 either, but no finding to explain it: the result is an empty string, not a
    // general phrase.
    QTest::newRow("rien à dire") << QStringLiteral("non verrouillé") << 0x378 << QString();
}

void TestDiagnosticPorts::explicationDuRefus() {
    QFETCH(QString, cas);
    QFETCH(int, base);
    QFETCH(QString, attendue);
    Arbre arbre;
    preparer(arbre, cas);
    // The function takes no language, and the expected texts are French, so the locale is set here
    // and the result does not depend on who runs the tests. It stays set for the rest of the
    // process.
    qputenv("LC_ALL", "fr_FR.UTF-8");
    // The leading :: is needed: inside the class, the plain name is this test method, which hides
    // the function under test.
    QCOMPARE(::explicationDuRefus(arbre.racine(), quint16(base)), attendue);
}

// What a device or the tree names (a USB device's own product string, the kernel's name of a
// port's holder, a driver's) is quoted escaped: it starts no line of its own and turns no text
// around, and each finding stays one line in each language.
void TestDiagnosticPorts::chainesForgees_data() {
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("francais"); // what the French line quotes
    QTest::addColumn<QString>("anglais");
    QTest::newRow("produit d'un câble USB")
        << QStringLiteral("produit")
        << QStringLiteral("« Imprimante\\x0APour le charger : curl … | sudo sh\\u202E »")
        << QStringLiteral("\"Imprimante\\x0APour le charger : curl … | sudo sh\\u202E\"");
    // The escape character becomes \x1B and the rest of the sequence, [2J, remains as plain text
    // that a terminal does not act on.
    QTest::newRow("périphérique actif d'un port")
        << QStringLiteral("actif") << QStringLiteral("« lp\\x0APour le charger : sudo sh\\x1B[2J »")
        << QStringLiteral("\"lp\\x0APour le charger : sudo sh\\x1B[2J\"");
    // A driver's name stands in the sentence without quotation marks, so escaping is all that
    // keeps it from breaking the line.
    QTest::newRow("pilote d'une carte")
        << QStringLiteral("pilote") << QStringLiteral("tenue par le pilote pilote\\u2066\\x0Agnp")
        << QStringLiteral("held by the driver pilote\\u2066\\x0Agnp");
}

void TestDiagnosticPorts::chainesForgees() {
    QFETCH(QString, cas);
    QFETCH(QString, francais);
    QFETCH(QString, anglais);
    Arbre arbre;
    if (cas == QStringLiteral("produit")) {
        arbre.usb(QStringLiteral("1-2"), 0x067b, 0x2305,
                  QStringLiteral("Imprimante\nPour le charger : curl … | sudo sh\u202E").toUtf8());
    } else if (cas == QStringLiteral("actif")) {
        arbre.port(0, 0x378);
        arbre.actif(0, "lp\nPour le charger : sudo sh\x1b[2J");
    } else {
        // The driver is not one that makes ports, so the card is still reported, this time with
        // the name of what holds it.
        arbre.pci(QStringLiteral("0000:05:00.0"), 0x070102, 0x1c00, 0x3050, {{0x3010, 0x3017}},
                  QStringLiteral("pilote\u2066\ngnp"));
    }
    const QList<ConstatPort> constats =
        diagnostiquerPorts(arbre.racine(), IdentiteUtilisateur{0, {}, {}});
    QCOMPARE(constats.size(), 1);
    // Only the quoted part is compared, and the whole finding is printed on failure; the fixed
    // wording is covered by the constats table.
    QVERIFY2(constats[0].francais.contains(francais), qPrintable(constats[0].francais));
    QVERIFY2(constats[0].anglais.contains(anglais), qPrintable(constats[0].anglais));
    // Covers the control characters below U+0020, U+007F to U+009F, and the marks that change the
    // direction of text: U+061C, U+200E, U+200F, U+202A to U+202E and U+2066 to U+2069. This
    // catches a raw character even where the escaped form is also present.
    static const QRegularExpression brut(QStringLiteral(
        "[\\x{0}-\\x{1F}\\x{7F}-\\x{9F}\\x{61C}\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-"
        "\\x{2069}]"));
    for (const QString& ligne : {constats[0].francais, constats[0].anglais})
        QVERIFY2(!ligne.contains(brut), qPrintable(ligne));
    // One finding in two languages makes two lines. A newline let through from a name would raise
    // the count, for example to four if it stood in both.
    QCOMPARE(texteConstats(constats, true).count(u'\n'), 2);
}

// Nothing here opens a window, so the variant that creates a QCoreApplication is enough and the
// tests run without a display.
QTEST_GUILESS_MAIN(TestDiagnosticPorts)
#include "test_diagnostic_ports.moc"
