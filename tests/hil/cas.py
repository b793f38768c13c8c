# SPDX-License-Identifier: GPL-3.0-or-later
"""The cases of the hardware-in-the-loop test and what QEMU's trace must show for each.

Each case lists, in order, every marker that the guest announces and the parallel-port writes,
as (absolute address, byte), that must come after it and before the next marker: nothing more,
nothing less. Writes before the first marker belong to the kernel's boot and are not checked.

QEMU 7.2 has no usable port at 0x3BC (LPT1): its isa-parallel device decodes a register as the
address modulo 8, so at 0x3BC the data register falls on offset 4 and the control register on
offset 6, which the emulation ignores, and both read back 0xFF. No case uses LPT1.

Interrupts: QEMU's ACPI tables make ISA IRQ 5 level-triggered, and the emulated port holds its
interrupt line up until its status register is read, which the kernel never does; a port on
IRQ 5 floods the guest. So LPT3 sits on IRQ 6, LPT2 on IRQ 7.
"""

import re

LPT2, LPT3 = 0x378, 0x278
# A port at another base, as the kernel places that of a PCI or PCIe card; QEMU's isa-parallel
# decodes its registers by the address modulo 8, so any base aligned on 8 behaves as a card's.
CARTE = 0xD010

# Pattern -> (data byte, control byte): the worked examples of the register encoding.
EXEMPLES = {
    "000000000000": (0x00, 0x0B),
    "111111111111": (0xFF, 0x04),
    "110000000011": (0x03, 0x07),
    "001100001100": (0x0C, 0x08),
    "000011110000": (0xF0, 0x0B),
}
# Line 2's pattern with output 3 (D2, bit 2 of the data byte) on, as switch 3 makes it.
EXEMPLES["111000000011"] = (0x07, 0x07)
# The patterns of the seven lines that the sequence list holds at start-up.
LIGNES = [None, "000000000000", "110000000011", "001100001100", "000011110000",
          "001100001100", "110000000011", "000000000000"]

QUESTION = "question Une imprimante est-elle connectée à votre ordinateur?"
REFUS = "erreur Instruction privilégiée"


class Brut:
    """Raw port output: the register gets the program's byte as it is."""

    @staticmethod
    def reclamation(base):
        return []

    @staticmethod
    def reprise(base, octet):
        return []

    @staticmethod
    def controle(octet):
        return octet


class Ppdev:
    """The kernel's parallel-port device. It writes only bits 0 to 3 of the control byte it is
    given and keeps bits 4 to 7 to itself; on a port to which it gave an interrupt (Plug and
    Play does, as on most PCs) its claim turns the interrupt on, bit 4, and it stays on. The
    claim also puts the control register in the idle state of a new device (Init and Select In
    set) twice, when it restores the device's state and when it enables the interrupt: both come
    before the program's first pair, at the first write to that port. The program lets a port go
    when another item is chosen; the claim at the next write to it puts back, twice in the same
    way, the control byte that the program wrote there last."""

    def __init__(self, interruption):
        self.bit4 = 0x10 if interruption else 0

    def reclamation(self, base):
        return [(base + 2, 0x0C | self.bit4)] * 2

    def reprise(self, base, octet):
        return [(base + 2, self.controle(octet))] * 2

    def controle(self, octet):
        return octet | self.bit4


def motif(route, base, m):
    """The two writes of one pattern: data register, then control register."""
    donnees, controle = EXEMPLES[m]
    return [(base, donnees), (base + 2, route.controle(controle))]


def execution(route, base, premiere):
    """A run from line `premiere` to the last one."""
    return [e for n in range(premiere, len(LIGNES)) for e in motif(route, base, LIGNES[n])]


# Who runs the program, as it reports itself: ids, groups, effective capabilities.
OPERATEUR = re.compile(r"identite uid=1000 gid=1000 groupes=(\S+,)?7(,\S+)? capeff=0+")
INVITE = re.compile(r"identite uid=1001 gid=1001 groupes=1001 capeff=0+")
ROOT = re.compile(r"identite uid=0 gid=0 groupes=\S+ capeff=0*[1-9a-f][0-9a-f]*")


def etat_noyau(verrouillage, *ports):
    """What the guest's kernel says of itself: its lockdown level, and how it numbered the
    ports, as (number, base, irq), -1 for no interrupt."""
    return [(f"verrouillage {verrouillage}", [])] + [
        (f"parport{n} base {base:x} irq {irq}", []) for n, base, irq in ports]


def relu(base):
    return re.compile(rf"relu {base:x} donnees [0-9a-f]{{2}} controle [0-9a-f]{{2}}")


def premier_motif(route, base, m):
    return route.reclamation(base) + motif(route, base, m)


def motif_repris(route, base, dernier, m):
    """The first pattern on a port that the program let go, whose last pattern was `dernier`."""
    return route.reprise(base, EXEMPLES[dernier][1]) + motif(route, base, m)


def scenario_lpt2(qui, route):
    L = LPT2
    return [
        (qui, []),
        ("demarrage", premier_motif(route, L, "000000000000")),
        (QUESTION, []),
        ("btnTousIntersOn", motif(route, L, "111111111111")),
        ("btnTousIntersOff", motif(route, L, "000000000000")),
        ("ligne 2", motif(route, L, LIGNES[2])),
        ("ligne 4", motif(route, L, LIGNES[4])),
        ("ligne 3", motif(route, L, LIGNES[3])),
        ("btnExecuter", execution(route, L, 3)),
        # Test mode: the choice itself and the pattern applied in it write nothing...
        ("choix 0", []),
        ("btnTousIntersOn", []),
        # ...and neither does coming back (through LPT1) until the next pattern.
        ("choix 2", []),
        ("ligne 2", motif_repris(route, L, LIGNES[7], LIGNES[2])),
        # Switch 3's toggle action writes what a click on it writes.
        ("Inter3", motif(route, L, "111000000011")),
        ("Inter3", motif(route, L, LIGNES[2])),
        ("action Inter3", motif(route, L, "111000000011")),
        ("action Inter3", motif(route, L, LIGNES[2])),
        ("fin lpt2", []),
        ("sortie 0", []),
    ]


def scenario_lpt3(qui, route):
    return [
        (qui, []),
        ("demarrage", premier_motif(route, LPT2, "000000000000")),
        (QUESTION, []),
        ("choix 3", []),
        ("btnTousIntersOn", premier_motif(route, LPT3, "111111111111")),
        ("btnTousIntersOff", motif(route, LPT3, "000000000000")),
        ("ligne 2", motif(route, LPT3, LIGNES[2])),
        ("ligne 4", motif(route, LPT3, LIGNES[4])),
        ("ligne 3", motif(route, LPT3, LIGNES[3])),
        ("btnExecuter", execution(route, LPT3, 3)),
        # Back to LPT2: nothing until the next pattern, which goes to LPT2 only.
        ("choix 2", []),
        ("ligne 2", motif_repris(route, LPT2, "000000000000", LIGNES[2])),
        ("fin lpt3", []),
        ("sortie 0", []),
    ]


def scenario_carte(qui, route):
    """The lpt3 scenario on the card's item, the fifth of the list. Without a route to the card
    (ppdev not loaded), its writes are refused even to root: raw output never goes there."""
    if route is None:
        sur_la_carte = [("btnTousIntersOn", []), (REFUS, [])]
    else:
        sur_la_carte = [
            ("btnTousIntersOn", premier_motif(route, CARTE, "111111111111")),
            ("btnTousIntersOff", motif(route, CARTE, "000000000000")),
            ("ligne 2", motif(route, CARTE, LIGNES[2])),
            ("ligne 4", motif(route, CARTE, LIGNES[4])),
            ("ligne 3", motif(route, CARTE, LIGNES[3])),
            ("btnExecuter", execution(route, CARTE, 3)),
        ]
    lpt2 = route or Brut
    return [
        (qui, []),
        ("demarrage", premier_motif(lpt2, LPT2, "000000000000")),
        (QUESTION, []),
        (f"items Envoyer sur parport1 (0x{CARTE:X})", []),
        ("choix 4", []),
    ] + sur_la_carte + [
        # Back to LPT2: nothing until the next pattern, which goes to LPT2 only.
        ("choix 2", []),
        ("ligne 2", motif_repris(lpt2, LPT2, "000000000000", LIGNES[2])),
        (f"fin {'carte' if route else 'carte_refusee'}", []),
        ("sortie 0", []),
    ]


def scenario_refus(qui):
    return [
        (qui, []),
        ("demarrage", []),
        (QUESTION, []),
        (REFUS, []),
        ("btnTousIntersOn", []),
        (REFUS, []),
        ("fin refus", []),
        ("sortie 0", []),
    ]


def detail_occupe(numero):
    """What the refusal says when another program holds the port: the kernel's name of the
    holder's device, the holder's process, and what to do."""
    return re.compile(
        rf"detail Réservation de /dev/parport{numero} \(port 0x378, PPCLAIM\) : un autre programme"
        rf" tient le port et ne l'a pas rendu en 1 s\. Le noyau nomme « ppdev{numero} » le"
        rf" périphérique actif du port\. /dev/parport{numero} est ouvert par autre_detenteur"
        rf" \(processus \d+\)\. Fermez l'autre programme, ou choisissez un autre port ;"
        rf" l'écriture suivante essaiera de nouveau\.")


def scenario_deux(qui, route):
    """Another program holds LPT2 from before the start, then again while the window runs."""
    L = LPT2
    return [
        (qui, []),
        ("autre tient le port", route.reclamation(L)),
        # The start-up write waits about a second, is refused, and the window opens.
        ("demarrage", []),
        (QUESTION, []),
        (REFUS, []),
        (detail_occupe(0), []),
        ("fenetre vivante", []),
        ("autre lache le port", []),
        ("btnTousIntersOn", premier_motif(route, L, "111111111111")),
        # Test mode lets LPT2 go: the other program gets it at once.
        ("choix 0", []),
        ("autre tient le port", route.reclamation(L)),
        ("choix 2", []),
        ("btnTousIntersOff", []),
        (REFUS, []),
        (detail_occupe(0), []),
        ("fenetre vivante", []),
        ("autre lache le port", []),
        ("btnTousIntersOff", premier_motif(route, L, "000000000000")),
        ("ligne 2", motif(route, L, LIGNES[2])),
        ("fin deux", []),
        ("sortie 0", []),
    ]


# The writes of the driver's own probe when it is bound again: the kernel's, not checked.
SONDE = None


def scenario_debranche(qui, route):
    L = LPT2
    return [
        (qui, []),
        ("demarrage", premier_motif(route, L, "000000000000")),
        (QUESTION, []),
        ("btnTousIntersOn", motif(route, L, "111111111111")),
        ("rebrancher", []),
        ("pilote detache", SONDE),
        ("pilote rattache", []),
        # The port comes back at its base under another number.
        ("parport1 base 378 irq 7", []),
        # The next write is refused: the device the program had open is gone.
        ("btnTousIntersOff", []),
        (REFUS, []),
        (re.compile(r"detail Port parallèle du noyau \(ppdev\) : le port 0x378 de /dev/parport0 a"
                    r" disparu du noyau .*"), []),
        # The one after finds the base again, under its new number.
        ("btnTousIntersOff", premier_motif(route, L, "000000000000")),
        ("ligne 2", motif(route, L, LIGNES[2])),
        ("fin debranche", []),
        ("sortie 0", []),
    ]


# The program itself, run by the guest's init without a window: its command as announced, its
# standard output and error line by line, its exit status.
def commande(*arguments):
    return "brivaune " + " ".join(arguments)


def sortie(ligne):
    return "1> " + ligne


def erreur(ligne):
    return "2> " + ligne


def statut(n):
    return f"statut {n}"


# What --ports says of a legacy port that the kernel does not have, and its remedy.
SANS_PORT_DU_NOYAU = ("-\tnon : Aucun port du noyau à cette adresse. Les modules parport_pc et"
                      " ppdev sont-ils chargés (sudo modprobe parport_pc ppdev) ?")
GARDER_MODULES = "printf '%s\\n' parport_pc ppdev | sudo tee /etc/modules-load.d/parport.conf"


def liste_ports(lpt2):
    """The list of --ports on the guest, whose kernel has at most LPT2."""
    return [(sortie(f"LPT1\t0x3BC\t{SANS_PORT_DU_NOYAU}"), []),
            (sortie(f"LPT2\t0x378\t{lpt2}"), []),
            (sortie(f"LPT3\t0x278\t{SANS_PORT_DU_NOYAU}"), [])]


def scenario_sans_module(route):
    """The guest booted without the parallel-port driver: --ports names both modules and how to
    load and keep them; once parport_pc is loaded, ppdev alone; once both are, nothing, and a run
    goes out on LPT2."""
    L = LPT2
    return [(commande("--ports"), [])] + liste_ports(SANS_PORT_DU_NOYAU) + [
        (erreur("Les modules parport_pc et ppdev du noyau pour le port parallèle ne sont pas"
                " chargés : le noyau n'a aucun port parallèle. Pour les charger :"
                " sudo modprobe -a parport_pc ppdev ; pour les charger à chaque démarrage :"
                f" {GARDER_MODULES}."), []),
        (statut(0), []),
        # The driver's probe writes its own test patterns: the kernel's, not checked.
        ("modprobe parport_pc", SONDE),
        ("parport0 base 378 irq 7", []),
        (commande("--ports"), []),
    ] + liste_ports("/dev/parport0\tnon : Le fichier ou le dossier n'existe pas (ENOENT). Le"
                    " module ppdev est-il chargé (sudo modprobe ppdev) ?") + [
        (erreur("Le module ppdev du noyau pour le port parallèle n'est pas chargé : les ports du"
                " noyau n'ont pas de périphérique /dev/parportN. Pour le charger : sudo modprobe"
                f" ppdev ; pour le charger à chaque démarrage : {GARDER_MODULES}."), []),
        (statut(0), []),
        ("modprobe ppdev", []),
        (commande("--ports"), []),
    ] + liste_ports("/dev/parport0\toui") + [
        (statut(0), []),
        (commande("--executer", "/tmp/feux.dat"),
         premier_motif(route, L, "110000000011") + motif(route, L, "001100001100")),
        (statut(0), []),
    ]


# QEMU's isa-parallel whose character device is no host parallel port (here "null") answers its
# status register from a model of its own (hw/char/parallel.c, the "SW" of its trace): a printer
# that is always there, whose register only control writes and the status reads themselves move.
# Bits of the status register, as QEMU names them; Busy's bit is the inverse of pin 11.
BUSY, ACK, PAPIER, EN_LIGNE, ERREUR, EPP = 0x80, 0x40, 0x20, 0x10, 0x08, 0x01
# Bits of the control register.
STROBE, INIT, SELECT = 0x01, 0x04, 0x08


class StatutQemu:
    """The status register of QEMU's emulated parallel port, from its reset on."""

    def __init__(self, statut=BUSY | ACK | EN_LIGNE | ERREUR | EPP, controle=0xC0 | SELECT | INIT):
        # At reset: ready (Busy's pin low), Ack high, online, no error, an EPP timeout noted.
        # Paper-End is never set.
        self.statut, self.controle = statut, controle

    def ecrire_controle(self, octet):
        octet |= 0xC0
        if not octet & INIT:
            # Init pulled low resets the printer: ready, Ack high, online, no error.
            self.statut = BUSY | ACK | EN_LIGNE | ERREUR
        elif octet & SELECT and octet & STROBE:
            # Strobe pulled low, the printer selected: it takes the byte and is busy.
            self.statut &= ~BUSY
        self.controle = octet

    def lire(self):
        """One read. While the printer is busy and Strobe is let go, each read moves its
        acknowledgement one step: Ack pulled low, then Ack high again and ready."""
        octet = self.statut
        if not self.statut & BUSY and not self.controle & STROBE:
            if self.statut & ACK:
                self.statut &= ~ACK
            else:
                self.statut |= ACK | BUSY
        return octet


# The register after the kernel's probe: the probe's control writes with Init low (0x08) reset
# the printer, and none pulls Strobe low, so the inputs are as at reset but for the EPP timeout.
APRES_SONDE = BUSY | ACK | EN_LIGNE | ERREUR
# The five inputs as --entrees names them, by their register bit, and whether the port's hardware
# inverts the pin's level in it.
ENTREES = [(11, "Busy", BUSY, True), (10, "Ack", ACK, False), (12, "Paper-End", PAPIER, False),
           (13, "Select", EN_LIGNE, False), (15, "Error", ERREUR, False)]


def niveau(octet, bit, inverse):
    return int(bool(octet & bit) != inverse)


def lecture(octet):
    """What --entrees prints for a status byte: each input by pin, name and level."""
    return [(sortie(f"{broche}\t{nom}\t{niveau(octet, bit, inverse)}"), [])
            for broche, nom, bit, inverse in ENTREES]


def surveillance(octets):
    """What --entrees --surveiller prints for these status bytes in turn: a line with the
    milliseconds since its start, then each input by name and level."""
    return [(re.compile(r"1> \d+\t" + re.escape("\t".join(
        f"{nom}={niveau(octet, bit, inverse)}" for _, nom, bit, inverse in ENTREES))), [])
        for octet in octets]


def poignee_de_main(controle):
    """The status bytes that --surveiller sees in turn while the guest's init pulls Strobe low
    and lets it go, from the control byte of the program's claim, by QEMU's model: the register
    read after each write until it stays."""
    port = StatutQemu(APRES_SONDE, 0xC0 | controle)
    vus = [port.lire()]
    for octet in (controle | STROBE, controle):
        port.ecrire_controle(octet)
        while True:
            avant = port.statut
            lu = port.lire()
            if lu != vus[-1]:
                vus.append(lu)
            if port.statut == avant:
                break
    return vus


def scenario_entrees(route):
    """The five inputs of LPT2 as QEMU's port gives them, read after the kernel's probe: once as
    root, raw, which claims nothing and writes nothing although ppdev is there; once through
    ppdev, whose claim writes the idle control byte; then watched through ppdev while the guest's
    init works Strobe as a printer's handshake, until Ctrl+C."""
    L = LPT2
    reclame = route.controle(0x0C)
    vus = poignee_de_main(reclame)
    return [
        (commande("--entrees"), []),
    ] + lecture(APRES_SONDE) + [
        (statut(0), []),
        (commande("--entrees", "--port", "parport0"), route.reclamation(L)),
    ] + lecture(APRES_SONDE) + [
        (statut(0), []),
        (commande("--entrees", "--surveiller"), route.reclamation(L)),
        ("Strobe bas", [(L + 2, reclame | STROBE)]),
        ("Strobe haut", [(L + 2, reclame)]),
        ("Ctrl+C", []),
    ] + surveillance(vus) + [
        (statut(130), []),
    ]


DUREES = [("demarrage", "fin lpt2"), ("btnExecuter", "choix 0")]

CAS = {
    "deux": {
        "description": "another program holds LPT2 through its own ppdev device, from before the"
                       " start and again while the window runs: each write is refused within"
                       " about a second, the window stays alive, and the next write after the"
                       " other lets go goes out",
        "ports": [(LPT2, 7)],
        "etapes": [("cas deux", [])]
        + etat_noyau("none", (0, LPT2, 7))
        + scenario_deux(OPERATEUR, Ppdev(interruption=True))
        + [(relu(LPT2), []), ("fin", [])],
        "durees": [("demarrage", QUESTION), ("choix 2", REFUS)],
    },
    "debranche": {
        "description": "the parallel-port driver unbound from LPT2 and bound again while the"
                       " program holds it: the next write is refused, the one after finds the"
                       " port at 0x378 under its new number",
        "ports": [(LPT2, 7)],
        "etapes": [("cas debranche", [])]
        + etat_noyau("none", (0, LPT2, 7))
        + scenario_debranche(OPERATEUR, Ppdev(interruption=True))
        + [(relu(LPT2), []), ("fin", [])],
    },
    "lpt2_ppdev": {
        "description": "LPT2 through ppdev, as a user of group lp without any capability",
        "ports": [(LPT2, 7)],
        "etapes": [("cas lpt2_ppdev", [])]
        + etat_noyau("none", (0, LPT2, 7))
        + scenario_lpt2(OPERATEUR, Ppdev(interruption=True))
        + [(relu(LPT2), []), ("fin", [])],
        "durees": DUREES,
    },
    "lpt2_ppdev_sans_irq": {
        "description": "LPT2 through ppdev on a port found without Plug and Play, so without"
                       " interrupt: the control register gets the program's bytes exactly",
        "ports": [(LPT2, 7)],
        "noyau": "pnpacpi=off",
        "etapes": [("cas lpt2_ppdev_sans_irq", [])]
        + etat_noyau("none", (0, LPT2, -1))
        + scenario_lpt2(OPERATEUR, Ppdev(interruption=False))
        + [(relu(LPT2), []), ("fin", [])],
        "durees": DUREES,
    },
    "lpt2_brut": {
        "description": "LPT2 through raw port output, as root, ppdev not loaded",
        "ports": [(LPT2, 7)],
        "etapes": [("cas lpt2_brut", [])]
        + etat_noyau("none", (0, LPT2, 7))
        + scenario_lpt2(ROOT, Brut)
        + [(relu(LPT2), []), ("fin", [])],
        "durees": DUREES,
    },
    "refus": {
        "description": "a user neither in group lp nor holding a capability: every write refused",
        "ports": [(LPT2, 7)],
        "etapes": [("cas refus", [])]
        + etat_noyau("none", (0, LPT2, 7))
        + scenario_refus(INVITE)
        + [(relu(LPT2), []), ("fin", [])],
        "durees": [("demarrage", "fin refus")],
    },
    "verrouillage": {
        "description": "kernel in lockdown (integrity): raw output refused even to root,"
                       " ppdev still works",
        "ports": [(LPT2, 7)],
        "noyau": "lockdown=integrity",
        "etapes": [("cas verrouillage", [])]
        + etat_noyau("integrity", (0, LPT2, 7))
        + scenario_refus(ROOT)
        # The guest cannot read the registers back either: the monitor does, after power-off.
        + [("relu 378 refus dd: can't open '/dev/port': Operation not permitted", [])]
        + scenario_lpt2(OPERATEUR, Ppdev(interruption=True))
        + [("fin", [])],
        "durees": DUREES,
    },
    "lpt3": {
        "description": "two ports, LPT3 at 0x278 beside LPT2, each found by its base address;"
                       " through ppdev, then through raw output",
        "ports": [(LPT2, 7), (LPT3, 6)],
        "etapes": [("cas lpt3", [])]
        # Created in this order, the kernel numbers them against the order of the addresses.
        + etat_noyau("none", (0, LPT3, 6), (1, LPT2, 7))
        + scenario_lpt3(OPERATEUR, Ppdev(interruption=True))
        + [(relu(LPT2), []), (relu(LPT3), [])]
        + scenario_lpt3(ROOT, Brut)
        + [(relu(LPT2), []), (relu(LPT3), []), ("fin", [])],
        "durees": [("demarrage", "fin lpt3")],
    },
    "carte": {
        "description": "a port at a base other than the legacy ones (0xD010, where a PCI or PCIe"
                       " card's port would be), made known to parport_pc by its io= parameter:"
                       " the fifth item of the list writes to it through ppdev; as root without"
                       " ppdev the same item is refused, raw output never reaching the card",
        "ports": [(LPT2, 7), (CARTE, 6)],
        "noyau": f"parport_pc.io=0x{LPT2:x},0x{CARTE:x} parport_pc.irq=none,none",
        "etapes": [("cas carte", [])]
        + etat_noyau("none", (0, LPT2, -1), (1, CARTE, -1))
        + scenario_carte(OPERATEUR, Ppdev(interruption=False))
        + [(relu(LPT2), []), (relu(CARTE), [])]
        + scenario_carte(ROOT, None)
        + [(relu(LPT2), []), (relu(CARTE), []), ("fin", [])],
        "durees": [("btnExecuter", "fin carte")],
    },
    "sans_module": {
        "description": "booted without the parallel-port driver: --ports names the missing modules"
                       " with their remedy, then ppdev alone once parport_pc is loaded, nothing"
                       " once both are; a run then goes out on LPT2 through ppdev",
        "ports": [(LPT2, 7)],
        "etapes": [("cas sans_module", [])]
        + etat_noyau("none")
        + scenario_sans_module(Ppdev(interruption=True))
        + [(relu(LPT2), []), ("fin", [])],
        "durees": [(commande("--executer", "/tmp/feux.dat"), statut(0))],
    },
    "entrees": {
        "description": "the five status inputs of QEMU's LPT2 through --entrees, raw and through"
                       " ppdev, and watched through a printer's handshake on Strobe; every status"
                       " read QEMU answered is checked against its model",
        "ports": [(LPT2, 7)],
        "statut": True,
        "etapes": [("cas entrees", [])]
        + etat_noyau("none", (0, LPT2, 7))
        + scenario_entrees(Ppdev(interruption=True))
        + [(relu(LPT2), []), ("fin", [])],
        "durees": [(commande("--entrees", "--surveiller"), "Strobe bas"),
                   ("Strobe haut", "Ctrl+C")],
    },
}
