#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Boots one case of the hardware-in-the-loop test under QEMU and checks it.

The guest (scripts/hil/preparer.sh built it) runs the project's guest program or the program
itself, and announces each action with a line "@text" on the second serial port. QEMU traces every
I/O write it dispatches (memory_region_ops_write, with the absolute port address) and every
parallel-port register write and read (parallel_ioport_write and parallel_ioport_read, with the
register offset). From that one trace, in order, this script rebuilds the markers and the
parallel-port writes, cuts the writes into one piece per marker and compares the whole with the
case's expected list, exactly. A case that reads the status register names a model of it
(StatutQemu in the case file): every status read that QEMU answered must give what the model
gives. After the guest has powered off, it reads the ports' registers once more through QEMU's
monitor.

Exit status: 0 when the case holds, 1 when it does not, 77 when QEMU cannot run here.
"""

import argparse
import importlib.util
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

# The case file is loaded as a module: no __pycache__ beside it in the checkout.
sys.dont_write_bytecode = True

QEMU = "qemu-system-x86_64"
# The first serial port, COM1, is the guest's console; the second, COM2, its marker channel.
COM1, COM2 = 0x3F8, 0x2F8
DUREE_MAX = 200

RE_OPS = re.compile(
    r"^\d+@(?P<t>\d+\.\d+):memory_region_ops_write cpu \S+ mr (?P<mr>\S+) "
    r"addr (?P<addr>0x[0-9a-f]+) value (?P<val>0x[0-9a-f]+) size \d+ name '(?P<nom>[^']*)'")
RE_PAR = re.compile(
    r"^\d+@(?P<t>\d+\.\d+):parallel_ioport_write write \[\w+\] "
    r"addr (?P<off>0x[0-9a-f]+) val (?P<val>0x[0-9a-f]+)")
RE_LU = re.compile(
    r"^\d+@(?P<t>\d+\.\d+):parallel_ioport_read read \[\w+\] "
    r"addr (?P<off>0x[0-9a-f]+) val (?P<val>0x[0-9a-f]+)")
RE_RELU = re.compile(r"relu (?P<base>[0-9a-f]+) donnees (?P<d>[0-9a-f]{2}) controle (?P<c>[0-9a-f]{2})")


def sauter(raison):
    print(f"SKIP: {raison}")
    sys.exit(77)


def verifier_qemu():
    """Skips the test when QEMU is missing or cannot start a machine with software emulation."""
    if shutil.which(QEMU) is None:
        sauter(f"{QEMU} is not installed (package qemu-system-x86); the test cannot run here.")
    essai = subprocess.run(
        [QEMU, "-machine", "pc,accel=tcg", "-display", "none", "-nodefaults", "-no-user-config",
         "-monitor", "stdio", "-S"],
        input="quit\n", capture_output=True, text=True, timeout=60)
    if essai.returncode != 0:
        sauter(f"{QEMU} cannot start a machine here: {essai.stderr.strip()}")


def charger_cas(chemin, nom):
    spec = importlib.util.spec_from_file_location("cas_hil", chemin)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    if nom not in module.CAS:
        sys.exit(f"unknown case {nom}; known: {', '.join(module.CAS)}")
    return module, module.CAS[nom]


class Qmp:
    """The few QMP exchanges needed: wait for the guest's power-off, read ports, quit."""

    def __init__(self, chemin, delai):
        fin = time.monotonic() + delai
        while True:
            try:
                self.s = socket.socket(socket.AF_UNIX)
                self.s.connect(chemin)
                break
            except OSError:
                self.s.close()
                if time.monotonic() > fin:
                    raise
                time.sleep(0.05)
        self.f = self.s.makefile("rw", encoding="utf-8", newline="\n")
        self.lire()  # greeting
        self.commande("qmp_capabilities")

    def lire(self):
        ligne = self.f.readline()
        if not ligne:
            raise EOFError("QMP closed")
        return json.loads(ligne)

    def commande(self, nom, **arguments):
        self.f.write(json.dumps({"execute": nom, "arguments": arguments}) + "\n")
        self.f.flush()
        while True:
            reponse = self.lire()
            if "return" in reponse or "error" in reponse:
                return reponse

    def attendre_arret(self, delai):
        self.s.settimeout(delai)
        while True:
            message = self.lire()
            if message.get("event") == "SHUTDOWN":
                self.s.settimeout(None)
                return message.get("data", {})

    def lire_port(self, adresse):
        reponse = self.commande("human-monitor-command", **{"command-line": f"i /b {adresse:#x}"})
        m = re.search(r"= (0x[0-9a-f]+)", reponse.get("return", ""))
        return int(m.group(1), 16) if m else None


def demarrer(args, cas, travail):
    # The guest runs the program as users of its own, who must be able to read it wherever the
    # build tree lies (a home folder of mode 0700): a copy in a folder open to all is shared.
    rep = os.path.join(travail, "programme")
    os.mkdir(rep)
    os.chmod(rep, 0o755)
    for source in (args.programme, args.brivaune):
        copie = os.path.join(rep, os.path.basename(source))
        shutil.copy(os.path.realpath(source), copie)
        os.chmod(copie, 0o755)
    ligne = " ".join(filter(None, [
        "console=ttyS0 quiet panic=-1",
        f"brivaune.cas={args.cas} brivaune.rep={rep}",
        cas.get("noyau", ""),
    ]))
    commande = [
        QEMU, "-machine", "pc,accel=tcg", "-m", "512", "-smp", "1",
        "-nodefaults", "-no-user-config", "-display", "none", "-vga", "none",
        "-no-reboot", "-no-shutdown",
        "-kernel", os.path.join(args.invite, "vmlinuz"),
        "-initrd", os.path.join(args.invite, "initramfs.cpio"),
        "-append", ligne,
        "-serial", f"file:{os.path.join(args.sortie, 'console.log')}",
        "-serial", f"file:{os.path.join(args.sortie, 'marques.log')}",
    ]
    for i, (base, irq) in enumerate(cas["ports"]):
        commande += ["-chardev", f"null,id=lpt{i}",
                     "-device", f"isa-parallel,iobase={base:#x},irq={irq},chardev=lpt{i}"]
    for tag, chemin in (("usr", "/usr"), ("programme", rep)):
        commande += ["-virtfs",
                     f"local,path={chemin},mount_tag={tag},security_model=none,readonly=on"]
    commande += [
        "-qmp", f"unix:{os.path.join(travail, 'qmp')},server=on,wait=off",
        "-msg", "timestamp=on",
        "-d", "trace:parallel_ioport_write,trace:parallel_ioport_read,"
              "trace:memory_region_ops_write",
        "-D", os.path.join(args.sortie, "trace.log"),
    ]
    with open(os.path.join(args.sortie, "commande.txt"), "w") as f:
        f.write(" ".join(commande) + "\n")
    journal = open(os.path.join(args.sortie, "qemu.log"), "w")
    return subprocess.Popen(commande, stdin=subprocess.DEVNULL, stdout=journal, stderr=journal)


class Uart:
    """Rebuilds the lines that the guest sent through one emulated serial port."""

    def __init__(self, base):
        self.base, self.lcr, self.texte = base, 0, bytearray()

    def ecrire(self, adresse, valeur):
        """A register write; returns a complete line when this write ended one."""
        if adresse == self.base + 3:
            self.lcr = valeur
        elif adresse == self.base and not self.lcr & 0x80:  # not the divisor latch
            if valeur != 0x0A:
                self.texte.append(valeur)
                return None
            ligne, self.texte = self.texte.decode("utf-8", "replace").replace("\r", ""), bytearray()
            return ligne
        return None


def lire_trace(chemin):
    """The trace in order: ('ecriture', t, address, value), ('lecture', t, register offset,
    value), ('marque', t, text) and ('console', t, line)."""
    evenements, anomalies = [], []
    uarts = {COM1: Uart(COM1), COM2: Uart(COM2)}
    precedente = None  # the last parallel-port dispatch, which the device's own line must echo
    with open(chemin, errors="replace") as f:
        for ligne in f:
            m = RE_OPS.match(ligne)
            if m:
                t, adresse, valeur, nom = float(m["t"]), int(m["addr"], 16), int(m["val"], 16), m["nom"]
                if nom == "parallel":
                    evenements.append(("ecriture", t, adresse, valeur))
                    precedente = (adresse, valeur)
                    if uarts[COM2].texte:
                        anomalies.append(f"a port write at {adresse:#x} cut the marker "
                                         f"{bytes(uarts[COM2].texte)!r}")
                elif nom == "serial" and (adresse & ~7) in uarts:
                    texte = uarts[adresse & ~7].ecrire(adresse, valeur)
                    if texte is None:
                        pass
                    elif adresse & ~7 == COM1:
                        evenements.append(("console", t, texte))
                    elif "@" in texte:
                        evenements.append(("marque", t, texte[texte.index("@") + 1:]))
                continue
            m = RE_PAR.match(ligne)
            if m:
                off, valeur = int(m["off"], 16), int(m["val"], 16)
                if precedente is None or (precedente[0] & 7, precedente[1]) != (off, valeur):
                    anomalies.append(f"parallel register write {off}:{valeur:#04x} without its dispatch")
                precedente = None
                continue
            m = RE_LU.match(ligne)
            if m:
                evenements.append(("lecture", float(m["t"]), int(m["off"], 16), int(m["val"], 16)))
    return evenements, anomalies


def morceaux(evenements):
    """Writes before the first marker, then [marker text, time, [(address, value)...]]."""
    avant, liste = [], []
    for e in evenements:
        if e[0] in ("console", "lecture"):
            continue
        if e[0] == "marque":
            liste.append([e[2], e[1], []])
        elif liste:
            liste[-1][2].append((e[2], e[3]))
        else:
            avant.append((e[2], e[3]))
    return avant, liste


def concorde(attendu, texte):
    return attendu.fullmatch(texte) is not None if isinstance(attendu, re.Pattern) else attendu == texte


def ecritures_txt(ecritures):
    return " ".join(f"{a:#05x}={v:02X}" for a, v in ecritures) or "nothing"


def comparer(observes, attendus):
    """Prints the comparison line by line; returns the number of differences."""
    ecarts = 0
    for i in range(max(len(observes), len(attendus))):
        obs = observes[i] if i < len(observes) else None
        att = attendus[i] if i < len(attendus) else None
        # None: writes of the kernel's own that the case does not check (a driver's probe).
        bon = (obs is not None and att is not None and concorde(att[0], obs[0])
               and (att[1] is None or obs[2] == att[1]))
        ecarts += not bon
        texte = obs[0] if obs else "(missing)"
        print(f"  {'ok  ' if bon else 'FAIL'} @{texte}: {ecritures_txt(obs[2]) if obs else '-'}")
        if not bon:
            motif = att[0].pattern if att and isinstance(att[0], re.Pattern) else (att[0] if att else "(none)")
            attendues = "-" if not att else "not checked" if att[1] is None else ecritures_txt(att[1])
            print(f"       expected @{motif}: {attendues}")
    return ecarts


def verifier_statut(modele, base, evenements):
    """Every read of the status register that QEMU answered, against the case's model of it fed
    with the port's control writes from QEMU's reset on; prints the result and returns the
    number of differences. QEMU's trace gives a read's register offset only: one port."""
    ecarts, valeurs, lues = 0, [], 0
    for e in evenements:
        if e[0] == "ecriture" and e[2] == base + 2:
            modele.ecrire_controle(e[3])
        elif e[0] == "lecture" and e[2] == 1:
            attendu = modele.lire()
            lues += 1
            if not valeurs or valeurs[-1] != e[3]:
                valeurs.append(e[3])
            if e[3] != attendu:
                ecarts += 1
                if ecarts <= 10:
                    print(f"  FAIL status read of {base:#x} at {e[1]:.6f}: {e[3]:02X}, the model "
                          f"gives {attendu:02X}")
    ok = ecarts == 0 and lues > 0
    print(f"  {'ok  ' if ok else 'FAIL'} {lues} status reads of {base:#x}, {ecarts} unlike the"
          f" model; their values in turn: {' '.join(f'{v:02X}' for v in valeurs) or '-'}")
    return ecarts + (lues == 0)


def principal():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--cas", required=True)
    p.add_argument("--attendus", required=True, help="the file of cases and what they must show")
    p.add_argument("--invite", required=True, help="the directory preparer.sh filled")
    p.add_argument("--programme", required=True, help="the guest program")
    p.add_argument("--brivaune", required=True, help="the program itself")
    p.add_argument("--sortie", required=True, help="where the logs and the summary go")
    args = p.parse_args()

    verifier_qemu()
    for f in ("vmlinuz", "initramfs.cpio"):
        if not os.path.exists(os.path.join(args.invite, f)):
            sys.exit(f"{f} missing in {args.invite}: scripts/hil/preparer.sh did not run")
    module, cas = charger_cas(args.attendus, args.cas)
    os.makedirs(args.sortie, exist_ok=True)
    for f in ("console.log", "marques.log", "trace.log", "qemu.log"):
        if os.path.exists(os.path.join(args.sortie, f)):
            os.remove(os.path.join(args.sortie, f))

    travail = tempfile.mkdtemp(prefix="hil-")
    t0 = time.time()
    qemu = demarrer(args, cas, travail)
    arret, registres = None, {}
    try:
        try:
            qmp = Qmp(os.path.join(travail, "qmp"), 30)
        except OSError:
            qemu.wait(timeout=30)
            sys.exit(f"QEMU did not start:\n{open(os.path.join(args.sortie, 'qemu.log')).read()}")
        try:
            arret = qmp.attendre_arret(DUREE_MAX)
        except (socket.timeout, TimeoutError):
            print(f"FAIL: the guest did not power off within {DUREE_MAX} s")
        t_arret = time.time()
        for base, _ in cas["ports"]:
            registres[base] = (qmp.lire_port(base), qmp.lire_port(base + 2))
        qmp.commande("quit")
        qemu.wait(timeout=30)
    finally:
        if qemu.poll() is None:
            qemu.kill()
            qemu.wait()
        shutil.rmtree(travail, ignore_errors=True)

    console = open(os.path.join(args.sortie, "console.log"), errors="replace").read()
    evenements, anomalies = lire_trace(os.path.join(args.sortie, "trace.log"))
    avant, observes = morceaux(evenements)

    print(f"== case {args.cas}: {cas['description']}")
    print(f"   ports emulated: {', '.join(f'{b:#x} (irq {i})' for b, i in cas['ports'])}"
          f"{'; kernel options: ' + cas['noyau'] if cas.get('noyau') else ''}")
    for l in console.splitlines():
        if l.startswith("hil: ") and not l.startswith("hil: @"):
            print("   guest " + l[5:])
    print(f"   writes before the first marker (kernel boot and probe): {ecritures_txt(avant)}")
    ecarts = comparer(observes, cas["etapes"])
    for a in anomalies:
        print(f"  FAIL {a}")
    ecarts += len(anomalies)
    if arret is None:
        ecarts += 1

    # What each port's registers hold after the case: by the last writes of the trace, as read
    # back in the guest, and as QEMU's monitor reads them after the power-off.
    dernier = {}
    for e in evenements:
        if e[0] == "ecriture":
            dernier[e[2]] = e[3]
    for base, _ in cas["ports"]:
        d, c = dernier.get(base), dernier.get(base + 2)
        md, mc = registres.get(base, (None, None))
        ok = md == d and mc is not None and c is not None and (mc & 0x0F) == (c & 0x0F)
        ecarts += not ok
        fmt = lambda v: "--" if v is None else f"{v:02X}"
        print(f"  {'ok  ' if ok else 'FAIL'} registers of {base:#x} at power-off: data {fmt(md)} "
              f"control {fmt(mc)} (last writes: data {fmt(d)} control {fmt(c)}; control bits 0-3 compared)")
    # Every read-back in the guest shows the last bytes written before it.
    derniers = {}
    for e in evenements:
        if e[0] == "ecriture":
            derniers[e[2]] = e[3]
        elif e[0] == "marque":
            m = RE_RELU.fullmatch(e[2])
            if m:
                base = int(m["base"], 16)
                d, c = int(m["d"], 16), int(m["c"], 16)
                ok = derniers.get(base) == d and (derniers.get(base + 2, -1) & 0x0F) == (c & 0x0F)
                ecarts += not ok
                print(f"  {'ok  ' if ok else 'FAIL'} read back in the guest at {base:#x}: data {d:02X} "
                      f"control {c:02X} (bits 0-3: {c & 0x0F:X})")

    if cas.get("statut"):
        ecarts += verifier_statut(module.StatutQemu(), cas["ports"][0][0], evenements)

    temps = {texte: t for texte, t, _ in observes}
    duree = lambda a, b: f"{temps[b] - temps[a]:.2f} s" if a in temps and b in temps else "-"
    t_init = next((e[1] for e in evenements if e[0] == "console" and "/init reached" in e[2]), None)
    print(f"   figures: QEMU ran {t_arret - t0:.1f} s from launch to power-off"
          + (f"; the guest reached /init {t_init - t0:.1f} s after launch" if t_init else "")
          + (f", its first marker {observes[0][1] - t0:.1f} s after" if observes else "; no marker"))
    for debut, fin in cas.get("durees", []):
        print(f"   figures: from @{debut} to @{fin}: {duree(debut, fin)}")
    print(f"   logs: {args.sortie}")
    if ecarts:
        print(f"FAIL: {ecarts} difference(s)")
        return 1
    print(f"PASS: case {args.cas}")
    return 0


if __name__ == "__main__":
    sys.exit(principal())
