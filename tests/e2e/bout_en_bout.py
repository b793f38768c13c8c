#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program under Xvfb, driven from outside as a user would.

Each run starts a private X server (Xvfb, with its own cookie), a private session bus with the
accessibility bus, then the program. Windows are found and keys pressed with xdotool (real key
events through XTEST), the texts of the boxes and the place of the window's client area are read
through the accessibility tree (AT-SPI, as a screen reader reads them), and the window is
photographed with ImageMagick's import.

Cases:
  oui      answers Oui: the notice, then the window "Sans_Nom.dat - Brivaune" in test mode, its
           twelve indicators lime in the screenshot. Safe with every right: nothing goes to a
           port.
  non      answers Non without any right to the ports: the error box "Instruction privilégiée.",
           then the window on LPT2, indicators lime. As root the program runs as nobody, with no
           capability and no new privileges; the case skips itself whenever the program could
           still reach a port (a parallel-port device it may open, a capability).
  fichier  "brivaune banc.dat", answered Oui: the question and the notice first, then the window
           "banc.dat - Brivaune" with the file's lines in its list. Then, through the
           accessibility tree as a screen reader works it: the toggle action of "Interrupteur D2"
           does what a click on it does, its switch, its light and the light panel's name telling
           the change on the bus, and during a run, while the gauge and the countdown give their
           values, it changes nothing; the run's start (where it starts), each step as it
           starts and the stop are told by a notification.
  absent   "brivaune absent.dat", answered Oui: after the question and the notice, Open's error
           box "Impossible d'ouvrir le fichier DIR/absent.dat." with the full path, then the
           window "Sans_Nom.dat - Brivaune" with its seven built-in lines.
  premiere the first sequence of the README (in English) and of the French user's guide,
           answered Oui, step by step with the mouse: New, the switches, the hold time's arrows,
           Ajouter and Déselectionner for two steps, a run from the first line, then Save As
           premiere.dat; the saved file must be the one both show, and the list must hold the two
           lines at each step.
  clavier  "brivaune clavier.dat", answered Oui, under Debian's window manager metacity, with the
           accessibility bus on from the start, from the keyboard alone: Tab and Shift+Tab go
           round every control in the order the guide gives for a screen reader, the arrows,
           Home and End move through the switch bank, Space on "Interrupteur D2" sets D2 at 1
           (its light and the light panel's name say so), and a run goes from Space on
           "Exécuter", which puts the focus on "Arrêter", to Space on "Arrêter", which gives it
           back to "Exécuter"; where the focus goes is heard on the accessibility bus and read
           in the tree, and no focus event goes to the list during the run.
  interdits "brivaune interdits.dat", answered Oui, under metacity: during a run, each act that
           running mode forbids, done through AT-SPI as an assistive client may (a line's toggle,
           a row selected in the list, the hold time's value set, each item of the File menu,
           the port list's actions), changes nothing of the run, the list, the port, the file or
           the windows, and the disabled target says that it is.
  ligne    the command line without any display: --help and --version print on stdout and end
           with status 0, also after Qt's own options, which reach Qt ("-platform offscreen"
           starts the program); an unknown option prints the usage on stderr and ends with
           status 2; without "-platform", the window's start says that no display is reachable
           (in English too when the messages are) and ends with status 1; --executer runs a file
           in test mode (0), refuses an unknown port (2) and a missing file (1), and stops a hold
           at once on SIGINT (130); --ports lists LPT1 to LPT3 first; Qt's own message on a style
           it does not know quotes the name with its control characters escaped; no X server.

In the window cases the question must be on screen while the main window is not mapped, every
control is named, with its role, its state and its area on the screen where the window shows it
(the switches and lights, the picture buttons, the fields and lists), and the window is closed at the end through its menu (Fichier, Quitter), which must end the program with
status 0. What runs as another user (nobody) is given copies of the program and of the helper
accessibles.py in the session's own folder, which that user can read wherever the checkout lies.

Exit status: 0 when the case holds, 1 when it does not, 77 when it cannot run here.
"""

import argparse
import glob
import json
import os
import pty
import re
import select
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

# No __pycache__ in the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The tests' own X server, one folder up.
sys.path.insert(1, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import images  # noqa: E402
import serveur_x  # noqa: E402

# Roles are compared by their values, never by their names: at-spi2-core renames some from one
# release to the next (the push button's "push button" became "button").
try:
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
    Role = Atspi.Role
except (ImportError, ValueError):
    Role = None

QUESTION = "Une imprimante est-elle connectée à votre ordinateur?"
NOTICE = "L'envoi sur port parallèle est désactivé.\r\nVous pourrez le réactiver à tout moment."
REFUS = "Instruction privilégiée."
TITRE = "Sans_Nom.dat - Brivaune"
TEST = "Ne rien envoyer (test)"
CHOIX_PORT = {"oui": TEST, "non": "Envoyer sur LPT2", "fichier": TEST, "absent": TEST,
              "premiere": TEST, "clavier": TEST, "interdits": TEST}
INITIALES = ["000000000000, T = 1", "110000000011, T = 1", "001100001100, T = 1",
             "000011110000, T = 1", "001100001100, T = 1", "110000000011, T = 1",
             "000000000000, T = 1"]
BANC = ["110000000011, T = 2", "001100001100, T = 1", "000011110000, T = 30"]
OUVERTURE_IMPOSSIBLE = "Impossible d'ouvrir le fichier {}."
AIDE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "accessibles.py")
LIME = (0, 255, 0)
NOBODY = 65534
DELAI = 30


def sauter(raison):
    print(f"SKIP: {raison}")
    sys.exit(77)


def exiger(outils):
    """Skips the case where one of the tools, or AT-SPI for Python, is missing here."""
    manquants = [o for o in outils if shutil.which(o) is None]
    if manquants:
        sauter(f"missing {', '.join(manquants)} (scripts/installer-dependances.sh installs them)")
    if Role is None:
        sauter("no AT-SPI for Python (packages python3-gi and gir1.2-atspi-2.0)")


class Echec(Exception):
    pass


def attendre(condition, quoi, delai=DELAI):
    fin = time.monotonic() + delai
    while True:
        resultat = condition()
        if resultat:
            return resultat
        if time.monotonic() > fin:
            raise Echec(f"timed out after {delai} s waiting for {quoi}")
        time.sleep(0.1)


def centre_inter(k):
    """Centre of switch k (from 1) in the client area: group box at 8, 88, switches of 17 x 49
    from 16 every 24 px, at 24 down."""
    return 8 + 16 + 24 * (k - 1) + 8, 88 + 24 + 24


# The hold-time field (group box at 8, 88; field at 320, 32, 57 x 22) and the start button
# (sequencer at 8, 200; button at 424, 24, 41 x 49), by their centres in the client area.
CENTRE_TEMPO = (8 + 320 + 20, 88 + 32 + 11)
CENTRE_EXECUTER = (8 + 424 + 20, 200 + 24 + 24)


def fichier_du_readme(readme, guide):
    """The file that each walkthrough of the first sequence, the README's in English and the
    French user's guide's, shows at its end: the first text block after its heading, with CR LF
    line ends."""
    fichiers = []
    for document, titre in ((guide, "Une première séquence"), (readme, "A first sequence")):
        with open(document, encoding="utf-8") as f:
            texte = f.read()
        entete = re.search(rf"^#+ {re.escape(titre)}$", texte, re.M)
        if entete is None:
            raise Echec(f"no heading \"{titre}\" in {document}")
        bloc = re.search(r"^```text\n(.*?)^```", texte[entete.end():], re.M | re.S)
        if bloc is None:
            raise Echec(f"no text block after \"{titre}\" in {document}")
        fichiers.append(bloc.group(1).replace("\n", "\r\n").encode("ascii"))
    return fichiers


# Where the window lays out its controls: the container's place in the client area, then the
# control's place in it (left, top, width, height).
PANNEAU, CONTROLE_DIRECT, SEQUENCEUR = (8, 8), (8, 88), (8, 200)
SORTIES = ["D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "Strobe", "A.Feed", "Init", "Select"]
# The sequence list's name, which says when no line is selected, as at start.
LISTE = "Séquence"
LISTE_SANS_SELECTION = "Séquence, aucune ligne sélectionnée"
# The light panel says the pattern in words.
AUCUNE_SORTIE = "Aucune sortie à 1"
SORTIES_A_UN = "Sorties à 1 : "


def ligne_dite(ligne, index, nombre):
    """What a screen reader reads of a line of the list in the step-line format: its outputs at 1
    and its hold, in words."""
    sorties = ", ".join(nom for nom, c in zip(SORTIES, ligne[:12]) if c == "1") or "aucune sortie"
    tempo = int(ligne[18:])
    unite = "seconde" if -2 < tempo < 2 else "secondes"
    return f"Ligne {index + 1} sur {nombre} : {sorties} à 1 ; {tempo} {unite}"


def lignes_dites(lignes):
    return [ligne_dite(ligne, i, len(lignes)) for i, ligne in enumerate(lignes)]


def zone(conteneur, gauche, haut, largeur, hauteur):
    return [conteneur[0] + gauche, conteneur[1] + haut, largeur, hauteur]


def controles_attendus():
    """(role, name, area in the client area, description or None) of each control to check."""
    attendus = []
    for k, sortie in enumerate(SORTIES, 1):
        attendus.append((Role.CHECK_BOX, f"Interrupteur {sortie}",
                         zone(CONTROLE_DIRECT, 16 + 24 * (k - 1), 24, 17, 49), None))
        attendus.append((Role.IMAGE, f"Voyant {sortie}, éteint",
                         zone(PANNEAU, 16 + 24 * (k - 1), 40, 17, 17),
                         f"Sortie {sortie} : desactivée"))
    attendus += [
        (Role.PUSH_BUTTON, "Exécuter", zone(SEQUENCEUR, 424, 24, 41, 49),
         "Démarrer la séquence"),
        (Role.PUSH_BUTTON, "Arrêter", zone(SEQUENCEUR, 424, 72, 41, 49), "Arrêter la séquence"),
        (Role.SPIN_BUTTON, "Durée de maintien de cet état (secondes)",
         zone(CONTROLE_DIRECT, 320, 32, 57, 22), None),
        (Role.LIST, LISTE_SANS_SELECTION, zone(SEQUENCEUR, 16, 24, 281, 129), None),
        (Role.COMBO_BOX, "Port", zone(PANNEAU, 320, 32, 145, 21), None),
    ]
    return attendus


def centre_voyant(k):
    """Centre of indicator k (from 1) in the client area: panel at 8, indicators of 17 px from 16
    every 24 px, at 40 down."""
    return 8 + 16 + 24 * (k - 1) + 8, 8 + 40 + 8


def parcourir(noeuds):
    for n in noeuds:
        yield n
        yield from parcourir(n["enfants"])


def trouver(noeuds, role, nom=None):
    return [n for n in parcourir(noeuds) if n["role"] == role and (nom is None or n["nom"] == nom)]


# --- The session: X server, session bus, program. ---------------------------------------------

class Session:
    def __init__(self, en_nobody, artefacts):
        self.en_nobody = en_nobody
        self.artefacts = artefacts
        self.dossier = tempfile.mkdtemp(prefix="brivaune-e2e-")
        # nobody must cross it to reach its own home.
        os.chmod(self.dossier, 0o711)
        self.maison = os.path.join(self.dossier, "maison")
        self.execution = os.path.join(self.maison, "execution")
        os.mkdir(self.maison, 0o700)
        os.mkdir(self.execution, 0o700)
        self.xvfb = self.bus = self.programme = self.gestionnaire = None
        self.ecoutes = []
        self.journal_programme = os.path.join(self.dossier, "programme.log")
        # The helper runs as the program's user, who may not reach the checkout: a copy here.
        self.outils = os.path.join(self.dossier, "outils")
        os.mkdir(self.outils, 0o755)
        self.aide_copie = os.path.join(self.outils, os.path.basename(AIDE))
        shutil.copy(AIDE, self.aide_copie)
        os.chmod(self.outils, 0o755)
        os.chmod(self.aide_copie, 0o644)

    def comme_utilisateur(self, commande):
        if not self.en_nobody:
            return commande
        return ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups",
                "--inh-caps=-all", "--bounding-set=-all", "--no-new-privs", "--"] + commande

    def demarrer(self):
        auth_client = os.path.join(self.maison, ".Xauthority")
        self.xvfb, self.affichage = serveur_x.demarrer_xvfb(self.dossier, auth_client)
        if self.xvfb is None:
            raise Echec("Xvfb did not start")
        if self.en_nobody:
            for chemin in (self.maison, self.execution, auth_client):
                os.chown(chemin, NOBODY, NOBODY)

        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": "C.UTF-8",
            "HOME": self.maison,
            "XDG_RUNTIME_DIR": self.execution,
            "XDG_CONFIG_HOME": os.path.join(self.maison, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.maison, ".cache"),
            "XDG_DATA_HOME": os.path.join(self.maison, ".local", "share"),
            "DISPLAY": self.affichage,
            "XAUTHORITY": auth_client,
            "DBUS_SESSION_BUS_ADDRESS": f"unix:path={self.execution}/bus",
            "GSETTINGS_BACKEND": "memory",
        }
        # Its own process group, so that the services it starts on demand (the accessibility
        # bus and registry) end with it.
        self.bus = subprocess.Popen(
            self.comme_utilisateur(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                    f"--address={self.env['DBUS_SESSION_BUS_ADDRESS']}",
                                    "--print-address=1"]),
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
            start_new_session=True)
        if not self.bus.stdout.readline().strip():
            raise Echec("the session bus did not start")
        self.aide("--activer")

    def gerer_les_fenetres(self):
        """Debian's window manager on the X server, which gives the program the keyboard's focus
        as a user's desktop does (serveur_x.gerer_les_fenetres)."""
        self.gestionnaire = serveur_x.gerer_les_fenetres(self.env, self.dossier, DELAI)
        if self.gestionnaire is None:
            raise Echec("metacity did not come to manage the screen")

    def aide(self, mode, *arguments):
        resultat = subprocess.run(
            self.comme_utilisateur([sys.executable, self.aide_copie, mode, *arguments]),
            env=self.env, capture_output=True, text=True, timeout=DELAI)
        if resultat.returncode != 0:
            raise Echec(f"{mode} failed: {resultat.stderr.strip()}")
        return resultat.stdout

    def ecouter(self):
        """Starts a listener to the accessibility bus's events; returns its process once it
        listens. Its events, by type and name, are read from its output once it is ended
        (entendus)."""
        ecouteur = subprocess.Popen(
            self.comme_utilisateur([sys.executable, self.aide_copie, "--ecouter"]),
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if ecouteur.stdout.readline().strip() != "pret":
            ecouteur.kill()
            raise Echec("the accessibility bus's listener did not start")
        return ecouteur

    @staticmethod
    def entendus(ecouteur):
        ecouteur.terminate()
        sortie, _ = ecouteur.communicate(timeout=DELAI)
        return [{c: e[c] for c in ("type", "nom")}
                for e in map(json.loads, filter(str.strip, sortie.splitlines()))]

    def accessibles(self):
        return json.loads(self.aide("--arbre"))

    def lancer(self, programme, arguments=()):
        self.programme = subprocess.Popen(self.comme_utilisateur([programme, *arguments]),
                                          env=self.env, cwd=self.dossier,
                                          stdin=subprocess.DEVNULL,
                                          stdout=open(self.journal_programme, "w"),
                                          stderr=subprocess.STDOUT)

    def xdotool(self, *arguments, verifier=True):
        resultat = subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True,
                                  text=True, timeout=DELAI)
        if verifier and resultat.returncode != 0:
            raise Echec(f"xdotool {' '.join(arguments)}: {resultat.stderr.strip()}")
        return resultat.stdout

    def visibles(self, motif):
        """The mapped windows whose title matches the pattern."""
        return self.xdotool("search", "--onlyvisible", "--name", motif, verifier=False).split()

    def fenetres_du_programme(self):
        """The program's mapped windows, by the process id Qt gives each of them."""
        return self.xdotool("search", "--onlyvisible", "--pid", str(self.programme.pid),
                            verifier=False).split()

    def titre(self, fenetre):
        return self.xdotool("getwindowname", fenetre).rstrip("\n")

    def position(self, fenetre):
        valeurs = dict(ligne.split("=", 1) for ligne in
                       self.xdotool("getwindowgeometry", "--shell", fenetre).split())
        return int(valeurs["X"]), int(valeurs["Y"])

    def touche(self, fenetre, touche):
        self.xdotool("windowfocus", "--sync", fenetre)
        self.xdotool("key", touche)

    def photographier(self, fenetre, chemin):
        subprocess.run(["import", "-window", fenetre, f"png24:{chemin}"], env=self.env,
                       check=True, timeout=DELAI)
        return images.lire_png(chemin)

    def programme_vivant(self):
        return self.programme is not None and self.programme.poll() is None

    def garder_trace(self, cas):
        """After a failure: the screen, the accessibility tree and the program's output."""
        if self.xvfb is None or self.xvfb.poll() is not None:
            return
        if self.artefacts:
            os.makedirs(self.artefacts, exist_ok=True)
            chemin = os.path.join(self.artefacts, f"echec_{cas}.png")
            subprocess.run(["import", "-window", "root", f"png24:{chemin}"], env=self.env,
                           timeout=DELAI)
            print(f"screen at the failure: {chemin}", file=sys.stderr)
        try:
            print("accessibility tree:", json.dumps(self.accessibles(), ensure_ascii=False,
                                                    indent=1), file=sys.stderr)
        except Exception as e:  # the trace must not hide the failure
            print(f"no accessibility tree: {e}", file=sys.stderr)

    def fermer(self):
        for ecoute in self.ecoutes:
            ecoute.fermer()
        if self.programme_vivant():
            self.programme.kill()
            self.programme.wait()
        if os.path.exists(self.journal_programme):
            with open(self.journal_programme, errors="replace") as f:
                sortie = f.read().strip()
            if sortie:
                print(f"program output:\n{sortie}", file=sys.stderr)
        serveur_x.terminer(self.gestionnaire, DELAI)
        if self.bus is not None:
            try:
                os.killpg(self.bus.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            self.bus.wait()
        serveur_x.terminer(self.xvfb)
        shutil.rmtree(self.dossier, ignore_errors=True)


class Ecoute:
    """A listener to the accessibility bus whose events are read as they come, each kept in lus
    in the order heard."""

    def __init__(self, session):
        self.processus = subprocess.Popen(
            session.comme_utilisateur([sys.executable, session.aide_copie, "--ecouter"]),
            env=session.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        session.ecoutes.append(self)
        self.lus = []
        self.reste = b""
        if self.ligne("the listener", time.monotonic() + DELAI, DELAI) != b"pret":
            raise Echec("the accessibility bus's listener did not start")

    def ligne(self, quoi, fin, delai):
        while b"\n" not in self.reste:
            reste = fin - time.monotonic()
            if reste <= 0:
                raise Echec(f"timed out after {delai} s waiting for {quoi}")
            if select.select([self.processus.stdout], [], [], min(reste, 1))[0]:
                bloc = os.read(self.processus.stdout.fileno(), 65536)
                if not bloc:
                    raise Echec(f"the listener ended while waiting for {quoi}")
                self.reste += bloc
        ligne, self.reste = self.reste.split(b"\n", 1)
        return ligne

    def suivant(self, condition, quoi, delai=DELAI):
        """Reads events until one meets the condition, and returns it."""
        fin = time.monotonic() + delai
        while True:
            evenement = json.loads(self.ligne(quoi, fin, delai))
            self.lus.append(evenement)
            if condition(evenement):
                return evenement

    def fermer(self):
        if self.processus.poll() is None:
            self.processus.terminate()
            self.processus.communicate(timeout=DELAI)


# --- The rights check: the Non answer writes to LPT2 unless the program holds no right. --------

def peripheriques_ouverts(en_nobody):
    """The parallel-port devices the program's user could open for writing."""
    ouverts = []
    for chemin in glob.glob("/dev/parport*"):
        if en_nobody:
            # nobody, with no supplementary group, gets the owner's, the group's or the other bits.
            s = os.stat(chemin)
            decalage = 6 if s.st_uid == NOBODY else 3 if s.st_gid == NOBODY else 0
            if (s.st_mode >> decalage) & 6 == 6:
                ouverts.append(chemin)
        elif os.access(chemin, os.R_OK | os.W_OK):
            ouverts.append(chemin)
    return ouverts


def droits_du_processus(pid):
    """Identity and capability sets of a running process, from /proc."""
    champs = {}
    with open(f"/proc/{pid}/status") as f:
        for ligne in f:
            cle, _, valeur = ligne.partition(":")
            champs[cle] = valeur.split()
    return {
        "uids": [int(v) for v in champs["Uid"]],
        "capacites": {c: int(champs[c][0], 16) for c in ("CapPrm", "CapEff", "CapAmb")},
    }


def verifier_sans_droits(session):
    """Refuses to answer Non unless the running program provably cannot reach a port: no root
    identity, no capability at all, no parallel-port device it could open."""
    droits = droits_du_processus(session.programme.pid)
    if 0 in droits["uids"]:
        raise Echec(f"the program runs with a root identity {droits['uids']}; Non not answered")
    avec = {c: hex(v) for c, v in droits["capacites"].items() if v}
    if avec:
        sauter(f"the program holds capabilities {avec}; answering Non could write to a port")
    ouverts = peripheriques_ouverts(session.en_nobody)
    if ouverts:
        sauter(f"the program's user may open {', '.join(ouverts)}; answering Non would write to "
               "that port")
    return droits


# --- The case itself. ---------------------------------------------------------------------------

def boite(session, titre):
    """Waits for the mapped box and its accessible node; returns (window, node)."""
    motif = "^" + re.escape(titre) + "$"
    fenetre = attendre(lambda: session.visibles(motif), f"the box \"{titre}\"")[0]
    noeud = attendre(lambda: trouver(session.accessibles(), Role.ALERT, titre),
                     f"the box \"{titre}\" in the accessibility tree")[0]
    return fenetre, noeud


def textes(noeud, role):
    return [n["nom"] for n in parcourir([noeud]) if n["role"] == role]


def boite_seule(session, titre, quoi, attendus):
    """Waits for the box (the `quoi` of the messages), checks that it is the program's only
    mapped window (the main window is not shown yet) and that its texts are `attendus`;
    returns (window, node)."""
    fenetre, noeud = boite(session, titre)
    mappees = session.fenetres_du_programme()
    if mappees != [fenetre]:
        noms = [session.titre(f) for f in mappees]
        raise Echec(f"mapped windows of the program while the {quoi} is open: {noms!r}")
    vus = textes(noeud, Role.LABEL)
    verifier(vus == attendus, f"{quoi} texts {vus!r}, expected {attendus!r}")
    return fenetre, noeud


def verifier(condition, message):
    if not condition:
        raise Echec(message)


def hors_combo(noeuds):
    """The nodes and their descendants, but for combo boxes and what lies under them."""
    for n in noeuds:
        if n["role"] != Role.COMBO_BOX:
            yield n
            yield from hors_combo(n["enfants"])


def lignes_de_la_liste(session, titre):
    """The sequence list's lines and their accessible nodes, outside the port list."""
    cadres = [n for n in trouver(session.accessibles(), Role.FRAME, titre)
              if "showing" in n["etats"]]
    return [n for n in hors_combo(cadres) if n["role"] == Role.LIST_ITEM]


def suivre_readme(session, fenetre, client, readme, guide):
    """The first sequence, as the README and the user's guide write it; returns the window's
    title at the end."""
    attendus = fichier_du_readme(readme, guide)
    verifier(attendus[0] == attendus[1], f"the two walkthroughs show different files {attendus!r}")
    chemin = os.path.join(session.dossier, "premiere.dat")

    def cliquer(x, y):
        session.xdotool("mousemove", "--sync", str(client[0] + x), str(client[1] + y))
        session.xdotool("click", "1")

    def bouton(nom):
        noeuds = attendre(lambda: [n for n in trouver(session.accessibles(), Role.PUSH_BUTTON, nom)
                                   if "showing" in n["etats"] and "enabled" in n["etats"]],
                          f"the button \"{nom}\"")
        x, y, largeur, hauteur = noeuds[0]["etendue"]
        session.xdotool("mousemove", "--sync", str(x + largeur // 2), str(y + hauteur // 2))
        session.xdotool("click", "1")

    def tempo(touche):
        cliquer(*CENTRE_TEMPO)
        session.xdotool("key", touche)

    def liste_vaut(attendues, moment):
        attendre(lambda: [n["nom"] for n in lignes_de_la_liste(session, TITRE)]
                 == lignes_dites(attendues), f"the list {attendues!r} {moment}", delai=10)

    def selection():
        return [n["nom"] for n in lignes_de_la_liste(session, TITRE) if "selected" in n["etats"]]

    etape1, etape2 = "110000000011, T = 2", "001100001100, T = 1"
    # 1. New.
    session.touche(fenetre, "alt+f")
    attendre(lambda: [n for n in trouver(session.accessibles(), Role.MENU_ITEM, "Nouveau")
                      if "showing" in n["etats"]], "the File menu")
    session.xdotool("key", "n")
    liste_vaut([], "after Nouveau")
    # 2. The first step, added and selected.
    for k in (1, 2, 11, 12):
        cliquer(*centre_inter(k))
    tempo("Up")
    bouton("Ajouter")
    liste_vaut([etape1], "after the first Ajouter")
    verifier(selection() == lignes_dites([etape1]), f"selected after Ajouter: {selection()!r}")
    # 3. Deselected before the next step.
    bouton("Déselectionner")
    attendre(lambda: not selection(), "no selected line after Déselectionner", delai=10)
    # 4. The second step.
    bouton("Tout à 0")
    for k in (3, 4, 9, 10):
        cliquer(*centre_inter(k))
    tempo("Down")
    bouton("Ajouter")
    bouton("Déselectionner")
    liste_vaut([etape1, etape2], "after the second step")
    # 5. A run from the first line: the gauge shows while it lasts, and the list stays.
    premiere = lignes_de_la_liste(session, TITRE)[0]["etendue"]
    session.xdotool("mousemove", "--sync", str(premiere[0] + 20), str(premiere[1] +
                                                                      premiere[3] // 2))
    session.xdotool("click", "1")
    attendre(lambda: selection() == [ligne_dite(etape1, 0, 2)], "the first line selected",
             delai=10)
    cliquer(*CENTRE_EXECUTER)

    def jauge():
        return [n for n in trouver(session.accessibles(), Role.PROGRESS_BAR)
                if "showing" in n["etats"]]
    attendre(jauge, "the run's gauge", delai=10)
    attendre(lambda: not jauge(), "the end of the run", delai=20)
    liste_vaut([etape1, etape2], "after the run")
    # 6. Save As premiere.dat, typed over the proposed name.
    session.touche(fenetre, "alt+f")
    attendre(lambda: [n for n in trouver(session.accessibles(), Role.MENU_ITEM,
                                         "Enregistrer sous...") if "showing" in n["etats"]],
             "the File menu")
    session.xdotool("key", "r")
    dialogue = attendre(lambda: [f for f in session.fenetres_du_programme() if f != fenetre],
                        "the save dialog")[0]
    session.xdotool("windowfocus", "--sync", dialogue)
    session.xdotool("key", "ctrl+a")
    session.xdotool("type", "--delay", "20", chemin)
    session.xdotool("key", "Return")
    titre = "premiere.dat - Brivaune"
    attendre(lambda: session.visibles("^" + re.escape(titre) + "$"), f"the window \"{titre}\"")
    with open(chemin, "rb") as f:
        sauve = f.read()
    verifier(sauve == attendus[0], f"premiere.dat holds {sauve!r}, the README shows "
             f"{attendus[0]!r}")
    print(f"README's first sequence followed: premiere.dat holds {sauve!r}")
    return titre


def unique(noeuds, role, nom):
    trouves = [n for n in trouver(noeuds, role, nom) if "showing" in n["etats"]]
    if len(trouves) != 1:
        raise Echec(f"{len(trouves)} showing {role.value_nick} named {nom!r} in the "
                    "accessibility tree")
    return trouves[0]


def verifier_accessibles(cadre, client):
    """Roles, names, states, descriptions and screen areas, as a screen reader reads them."""
    x0, y0 = client["etendue"][:2]
    for role, nom, (gauche, haut, largeur, hauteur), description in controles_attendus():
        n = unique([cadre], role, nom)
        verifier(n["etendue"] == [x0 + gauche, y0 + haut, largeur, hauteur],
                 f"{role.value_nick} {nom!r} covers {n['etendue']} on the screen, where the "
                 f"window shows it at {[x0 + gauche, y0 + haut, largeur, hauteur]}")
        if description is not None:
            verifier(n["description"] == description,
                     f"{nom!r} described as {n['description']!r}, expected {description!r}")
        if role == Role.CHECK_BOX:
            verifier("checked" not in n["etats"] and n["actions"] == ["Toggle"],
                     f"{nom!r}: states {n['etats']}, actions {n['actions']}")
    verifier("enabled" not in unique([cadre], Role.PUSH_BUTTON, "Arrêter")["etats"],
             "Arrêter is enabled out of a run")
    # Every light at 0 when the window opens; the panel reads as a panel, not as a window's frame.
    n = panneau([cadre])
    attendue = [x0 + PANNEAU[0], y0 + PANNEAU[1], 481, 73]
    verifier(n["nom"] == AUCUNE_SORTIE and n["role"] == Role.PANEL
             and n["etendue"] == attendue,
             f"the light panel: {n['nom_role']} {n['nom']!r} covering {n['etendue']}, expected a "
             f"panel {AUCUNE_SORTIE!r} covering {attendue}")
    # Showing objects that may go unnamed: containers, and the separators drawn between captions.
    sans_nom_permis = {Role.FILLER, Role.FRAME, Role.MENU_BAR, Role.SEPARATOR}
    sans_nom = [(n["nom_role"], n["etendue"]) for n in parcourir([cadre])
                if "showing" in n["etats"] and not n["nom"] and n["role"] not in sans_nom_permis]
    verifier(not sans_nom, f"showing controls without a name: {sans_nom}")


def panneau(noeuds):
    """The light panel: the one showing object whose name tells a pattern."""
    trouves = [n for n in parcourir(noeuds) if "showing" in n["etats"] and n["nom"] and
               (n["nom"] == AUCUNE_SORTIE or n["nom"].startswith(SORTIES_A_UN))]
    if len(trouves) != 1:
        raise Echec(f"{len(trouves)} showing light panels in the accessibility tree: "
                    f"{[n['nom'] for n in trouves]}")
    return trouves[0]


def voyant(arbre, sortie):
    """The name and the description of an output's light; its name ends with its state."""
    trouves = [n for n in parcourir(arbre) if n["role"] == Role.IMAGE and "showing" in n["etats"]
               and n["nom"].startswith(f"Voyant {sortie}, ")]
    if len(trouves) != 1:
        raise Echec(f"{len(trouves)} showing lights of {sortie} in the accessibility tree")
    return [trouves[0]["nom"], trouves[0]["description"]]


def etat_sorties(session):
    """What the accessibility tree says of output D2 and of the run."""
    arbre = session.accessibles()
    return {
        "inter": "checked" in unique(arbre, Role.CHECK_BOX, "Interrupteur D2")["etats"],
        "voyant": voyant(arbre, "D2"),
        "execution": "enabled" in unique(arbre, Role.PUSH_BUTTON, "Arrêter")["etats"],
        "D4": voyant(arbre, "D4"),
        "panneau": panneau(arbre)["nom"],
    }


def basculer_d2(session, fenetre):
    """The toggle action of "Interrupteur D2" does what a click does, and nothing during a run;
    the file's last line (D2 off, D4 on) holds 30 s, long enough to try it then and to stop the
    run, however slow the machine."""
    # Unticked, so that neither the action nor the click rewrites a line: the close asks nothing.
    session.aide("--action", "Modification directe dans les lignes du séquenceur", "Toggle")
    attendre(lambda: "checked" not in unique(session.accessibles(), Role.CHECK_BOX,
                                             "Modification directe dans les lignes du séquenceur")
             ["etats"], "the direct change box unticked")
    eteinte = {"inter": False, "voyant": ["Voyant D2, éteint", "Sortie D2 : desactivée"],
               "execution": False, "panneau": AUCUNE_SORTIE}
    allumee = {"inter": True, "voyant": ["Voyant D2, allumé", "Sortie D2 : activée"],
               "execution": False, "panneau": SORTIES_A_UN + "D2"}
    sans_d4 = lambda e: {c: v for c, v in e.items() if c != "D4"}  # noqa: E731
    verifier(sans_d4(etat_sorties(session)) == eteinte, f"D2 at start: {etat_sorties(session)}")

    ecouteur = session.ecouter()
    session.aide("--action", "Interrupteur D2", "Toggle")
    attendre(lambda: sans_d4(etat_sorties(session)) == allumee, "D2 on after its toggle action")
    # The changes went out on the accessibility bus, as a screen reader hears them.
    entendus = session.entendus(ecouteur)
    for type_, nom in (("object:state-changed:checked", "Interrupteur D2"),
                       ("object:property-change:accessible-name", "Voyant D2, allumé"),
                       ("object:property-change:accessible-description", "Voyant D2, allumé"),
                       ("object:property-change:accessible-name", SORTIES_A_UN + "D2")):
        verifier({"type": type_, "nom": nom} in entendus,
                 f"no {type_} event from {nom!r} on the bus; heard {entendus}")
    # A real click on the switch, where its area says it is, toggles it back the same way.
    x, y, largeur, hauteur = unique(session.accessibles(), Role.CHECK_BOX,
                                    "Interrupteur D2")["etendue"]
    session.xdotool("mousemove", "--sync", str(x + largeur // 2), str(y + hauteur // 2))
    session.xdotool("click", "1")
    attendre(lambda: sans_d4(etat_sorties(session)) == eteinte, "D2 off after a click on it")

    ecouteur = session.ecouter()
    session.aide("--action", "Exécuter", "Press")

    # One reading of the tree may straddle two steps. The panel's name comes before its lights
    # and the switches: once it names the last step, everything read after it shows that step.
    def derniere_etape():
        e = etat_sorties(session)
        return e if (e["execution"] and e["panneau"] == SORTIES_A_UN + "D4, D5, D6, D7" and
                     e["D4"][1] == "Sortie D4 : activée") else None

    avant = attendre(derniere_etape, "the run's last step, named by the light panel")
    # The run's start with where it starts and its first step, then each step as it starts, told
    # by a notification shown wherever the focus is.
    dites = [
        "Séquence démarrée : 3 étapes à partir de la ligne 1. Étape 1 sur 3 : D0, D1, Init, "
        "Select à 1 ; 2 secondes",
        "Étape 2 sur 3 : D2, D3, Strobe, A.Feed à 1 ; 1 seconde",
        "Étape 3 sur 3 : D4, D5, D6, D7 à 1 ; 30 secondes"]
    entendus = session.entendus(ecouteur)
    for dite in dites:
        annonce = {"type": "object:state-changed:showing", "nom": dite}
        verifier(annonce in entendus, f"no {annonce} on the bus; heard {entendus}")
    # The gauge and the countdown, shown over the hold-time field, give their values by name.
    arbre = session.accessibles()
    jauge = unique(arbre, Role.PROGRESS_BAR, "Progression du maintien")
    compte = unique(arbre, Role.LABEL, "Temps restant")
    verifier(jauge["valeur"] is not None and 0 <= jauge["valeur"] <= 30000,
             f"the gauge's value during the last step: {jauge['valeur']}")
    verifier(re.fullmatch(r"-?\d+ millisecondes?", compte["description"] or ""),
             f"the countdown reads {compte['description']!r}")
    session.aide("--action", "Interrupteur D2", "Toggle")
    time.sleep(0.5)
    pendant = etat_sorties(session)
    verifier(pendant == avant and not pendant["inter"],
             f"the toggle action during the run changed {avant} into {pendant}")
    verifier(session.fenetres_du_programme() == [fenetre], "a box opened during the run")
    session.aide("--action", "Arrêter", "Press")
    attendre(lambda: not etat_sorties(session)["execution"], "the run's end")
    # The stop is told the same way: the notification shows again, with its new words.
    unique(session.accessibles(), Role.NOTIFICATION, "Séquence arrêtée")
    verifier(not etat_sorties(session)["inter"], "D2 switched on by the action during the run")
    print("Interrupteur D2: the toggle action and a click do the same; during a run, nothing")


# --- From the keyboard alone, and through an assistive client, as a screen reader's user works. -

FOCUS = "object:state-changed:focused"
EXECUTER, ARRETER = "Exécuter", "Arrêter"
PROGRESSION, TEMPS_RESTANT = "Progression du maintien", "Temps restant"
DUREE = "Durée de maintien de cet état (secondes)"
MODIFICATION_DIRECTE = "Modification directe dans les lignes du séquenceur"
# The lines of the keyboard's case: two short steps, then one to stop.
CLAVIER = ["110000000011, T = 1", "001100001100, T = 1", "000011110000, T = 600"]


def nom_du_panneau(sorties):
    return SORTIES_A_UN + ", ".join(sorties) if sorties else AUCUNE_SORTIE


def ordre_tab(interrupteur, panneau_, en_execution=False):
    """The Tab order that the guide gives while a screen reader runs, through the controls
    enabled: out of a run every one but the disabled stop button, during a run those that running
    mode leaves enabled, and after the stop button the gauge and the countdown, shown then. The
    switch bank is one stop, at the switch that last had the focus."""
    if en_execution:
        return [PROGRESSION, TEMPS_RESTANT, "Confirmer avant suppression", MODIFICATION_DIRECTE,
                interrupteur, panneau_, ARRETER]
    return [LISTE_SANS_SELECTION, "Confirmer avant suppression", "Port", MODIFICATION_DIRECTE, DUREE,
            interrupteur, panneau_, "Tout à 0", "Tout à 1", "Insérer", "Ajouter", "Supprimer",
            "Déselectionner", EXECUTER]


def du_focus(evenement):
    """An event that gives a control the focus. The list's current line takes it after the list,
    to be read with it: the stop is the list's."""
    return (evenement["type"] == FOCUS and evenement["detail"] == 1
            and evenement["role"] != Role.LIST_ITEM)


def de_la_liste(evenement, lignes):
    """An event of focus that concerns the sequence list or one of its lines."""
    return (evenement["type"] == FOCUS
            and ((evenement["role"] == Role.LIST
                  and evenement["nom"] in (LISTE, LISTE_SANS_SELECTION))
                 or (evenement["role"] == Role.LIST_ITEM and evenement["nom"] in lignes)))


def focalises(session):
    """The names of the showing controls that the accessibility tree says focused, the list's
    lines aside."""
    return [n["nom"] for n in parcourir(session.accessibles())
            if "focused" in n["etats"] and "showing" in n["etats"] and n["role"] != Role.LIST_ITEM]


def au_clavier(session, ecoute, titre):
    """Tab, Shift+Tab, the arrows, Home and End reach every control in the guide's order, Space
    on "Interrupteur D2" sets D2 at 1, and a run goes from Space on "Exécuter" to Space on
    "Arrêter", the focus where the user put it and never on the list meanwhile."""
    dites = lignes_dites(CLAVIER)

    def touche(touche_, attendu):
        session.xdotool("key", touche_)
        venu = ecoute.suivant(du_focus, f"the focus on {attendu!r} after {touche_}")
        verifier(venu["nom"] == attendu, f"{touche_} gave the focus to {venu['nom']!r} "
                                         f"({venu['role']}), expected {attendu!r}")

    def focus_sur(nom):
        attendre(lambda: focalises(session) == [nom],
                 f"the accessibility tree telling {nom!r} focused, and it alone")

    def parcourir_ordre(ordre):
        for nom in ordre[1:] + ordre[:1]:
            touche("Tab", nom)
        focus_sur(ordre[0])
        for nom in reversed(ordre):
            touche("shift+Tab", nom)
        focus_sur(ordre[0])

    # The window's first activation gives the list the focus.
    ecoute.suivant(lambda e: du_focus(e) and e["nom"] == LISTE_SANS_SELECTION,
                   "the list's first focus")
    focus_sur(LISTE_SANS_SELECTION)
    ordre = ordre_tab("Interrupteur D0", AUCUNE_SORTIE)
    parcourir_ordre(ordre)
    print(f"Tab and Shift+Tab: {' → '.join(ordre)}")

    # The switch bank: Tab comes to its first switch, the arrows, Home and End move in it, and
    # Tab comes back to the one left with the focus.
    for nom in ordre[1:6]:
        touche("Tab", nom)
    pas = [("Right", k) for k in range(1, 12)] + [
        ("Home", 0), ("End", 11), ("Left", 10), ("Left", 9), ("Home", 0), ("Right", 1),
        ("Right", 2)]
    for touche_, k in pas:
        touche(touche_, f"Interrupteur {SORTIES[k]}")
    touche("Tab", AUCUNE_SORTIE)
    touche("shift+Tab", "Interrupteur D2")
    print("the switch bank: " + ", ".join(f"{t} → {SORTIES[k]}" for t, k in pas))

    # Space toggles the switch with the focus: the pattern with D2 at 1 goes out, which the
    # lights and the panel show, and nothing else changes.
    session.xdotool("key", "space")
    allumee = {"inter": True, "voyant": ["Voyant D2, allumé", "Sortie D2 : activée"],
               "execution": False, "D4": ["Voyant D4, éteint", "Sortie D4 : desactivée"],
               "panneau": nom_du_panneau(["D2"])}
    attendre(lambda: etat_sorties(session) == allumee, "D2 at 1 after Space on its switch")
    focus_sur("Interrupteur D2")
    verifier([n["nom"] for n in lignes_de_la_liste(session, titre)] == dites,
             "Space on a switch changed the list")
    print("Space on Interrupteur D2: D2 at 1, on its light and on the panel")

    # A run from the keyboard: Tab to "Exécuter", Space; the stop button has the focus.
    for nom in ordre[6:]:
        touche("Tab", nom_du_panneau(["D2"]) if nom == AUCUNE_SORTIE else nom)
    debut = len(ecoute.lus)
    touche("space", ARRETER)
    derniere = nom_du_panneau(["D4", "D5", "D6", "D7"])

    def derniere_etape():
        e = etat_sorties(session)
        return e["execution"] and e["panneau"] == derniere
    attendre(derniere_etape, "the run's last step")
    focus_sur(ARRETER)
    # During the run, Tab goes through the controls that stay enabled, and back to the stop.
    en_execution = ordre_tab("Interrupteur D2", derniere, en_execution=True)
    for nom in en_execution:
        touche("Tab", nom)
    verifier(etat_sorties(session)["execution"], "the run ended before its stop")
    # Space on "Arrêter" stops the run, and the focus goes to "Exécuter".
    touche("space", EXECUTER)
    attendre(lambda: not etat_sorties(session)["execution"], "the run's stop")
    focus_sur(EXECUTER)
    unique(session.accessibles(), Role.NOTIFICATION, "Séquence arrêtée")
    pendant = ecoute.lus[debut:]
    # Each step's line was selected while the listener heard, and none took the focus.
    for ligne in dites:
        verifier({"type": "object:state-changed:selected", "detail": 1, "nom": ligne,
                  "role": Role.LIST_ITEM} in pendant, f"no selection of {ligne!r} heard in the run")
    vers_la_liste = [e for e in pendant if de_la_liste(e, dites)]
    verifier(not vers_la_liste, f"focus events to the list during the run: {vers_la_liste}")
    print("a run from the keyboard: Space on Exécuter, the focus on Arrêter, Tab through "
          f"{' → '.join(en_execution)}, Space on Arrêter, the focus on Exécuter; no focus event "
          "to the list")


# The lines of the forbidden acts' case: the run holds the first one while each act is tried on
# the others.
INTERDITS = ["000011110000, T = 600", "110000000011, T = 1", "001100001100, T = 2"]


def actes_interdits():
    """What running mode forbids, done as an assistive client may through AT-SPI: (what, the act
    for accessibles.py --acte, what its target must say of itself during a run: "inactif", that
    it is disabled, "sans action", that it offers no action)."""
    dites = lignes_dites(INTERDITS)
    actes = [
        ("a line's toggle", {"role": Role.LIST_ITEM, "nom": dites[1], "acte": "action",
                             "nom_action": "Toggle"}, ()),
        ("a row added to the list's selection as a table's",
         {"role": Role.LIST, "nom": LISTE, "acte": "ligne", "rang": 2}, ("inactif",)),
        # Qt 6.4's list offers no selection interface; Qt 6.8's does.
        ("a line selected through the list's selection",
         {"role": Role.LIST, "nom": LISTE, "acte": "selection", "rang": 1}, ("inactif",)),
        ("the hold time's value set to 9",
         {"role": Role.SPIN_BUTTON, "nom": DUREE, "acte": "valeur", "valeur": 9}, ("inactif",)),
    ]
    for element in ("Nouveau", "Ouvrir...", "Insérer...", "Enregistrer", "Enregistrer sous...",
                    "Quitter"):
        actes.append((f"the actions of the menu item {element!r}",
                      {"role": Role.MENU_ITEM, "nom": element, "acte": "action"}, ("inactif",)))
    actes.append(("the port list's actions",
                  {"role": Role.COMBO_BOX, "nom": "Port", "acte": "action"},
                  ("inactif", "sans action")))
    return actes


def etat_fenetre(session, chemin):
    """What a run must keep of the window, read through the accessibility tree, and of the
    program's windows and its file."""
    arbre = session.accessibles()
    cadres = [n for n in parcourir(arbre) if n["role"] == Role.FRAME and "showing" in n["etats"]
              and n["nom"].endswith(" - Brivaune")]
    lignes = [n for n in hors_combo(cadres) if n["role"] == Role.LIST_ITEM]
    fichier = os.stat(chemin)
    with open(chemin, "rb") as f:
        contenu = f.read()
    return {
        "fenetres": [session.titre(f) for f in session.fenetres_du_programme()],
        "lignes": [n["nom"] for n in lignes],
        "selection": [n["nom"] for n in lignes if "selected" in n["etats"]],
        "panneau": panneau(arbre)["nom"],
        "port": [n["description"] for n in trouver(cadres, Role.COMBO_BOX, "Port")],
        "tempo": [n["valeur"] for n in trouver(cadres, Role.SPIN_BUTTON, DUREE)],
        "execution": "enabled" in unique(arbre, Role.PUSH_BUTTON, ARRETER)["etats"],
        "fichier": [fichier.st_ino, fichier.st_mtime_ns, contenu.decode("ascii")],
    }


def ecarts(attendu, vu):
    """What differs between two states of the window, key by key."""
    return "; ".join(f"{cle} {attendu[cle]!r} became {vu[cle]!r}" for cle in attendu
                     if vu[cle] != attendu[cle])


def cible(session, acte):
    """The accessible that an act concerns, showing or not (a closed menu's items)."""
    trouves = trouver(session.accessibles(), acte["role"], acte["nom"])
    if len(trouves) > 1:
        trouves = [n for n in trouves if "showing" in n["etats"]]
    verifier(len(trouves) == 1, f"{len(trouves)} accessibles for {acte}")
    return trouves[0]


def refuser_pendant_une_execution(session, relancer):
    """Each act that running mode forbids, done through AT-SPI during a run, changes nothing: the
    run holds its line to its stop, on the same list, port and hold time, no box or list opens,
    the file stays as it was; a disabled control or menu item says so. A failed act leaves the
    program as it may, so that the next one runs in the program started again."""
    chemin = os.path.join(session.dossier, "interdits.dat")
    dites = lignes_dites(INTERDITS)
    tenue = nom_du_panneau(["D4", "D5", "D6", "D7"])
    echecs = []

    def acte_(description):
        return json.loads(session.aide("--acte", json.dumps(description)))

    for quoi, acte, exigences in actes_interdits():
        try:
            # The run, from the first line, holds it for ten minutes.
            verifier(acte_({"role": Role.PUSH_BUTTON, "nom": EXECUTER, "acte": "action",
                            "nom_action": "Press"}) == [["Press", "fait"]],
                     "Exécuter could not be pressed")

            def tenu():
                e = etat_fenetre(session, chemin)
                return e if (e["execution"] and e["selection"] == dites[:1]
                             and e["panneau"] == tenue) else None
            avant = attendre(tenu, "the run holding the first line")
            n = cible(session, acte)
            verifier("inactif" not in exigences or "enabled" not in n["etats"],
                     f"it reads enabled during the run: {n['etats']}")
            verifier("sans action" not in exigences or not n["actions"],
                     f"it offers the actions {n['actions']} during the run")
            issues = acte_(acte)
            pendant = etat_fenetre(session, chemin)
            verifier(pendant == avant, f"during the run, {ecarts(avant, pendant)}")
            # The stop, queued as the act's own work is, comes after whatever the act left to do.
            verifier(acte_({"role": Role.PUSH_BUTTON, "nom": ARRETER, "acte": "action",
                            "nom_action": "Press"}) == [["Press", "fait"]],
                     "Arrêter could not be pressed")
            attendre(lambda: not etat_fenetre(session, chemin)["execution"], "the run's stop")
            # The stop gives the hold-time field the hold of the line left selected.
            apres = etat_fenetre(session, chemin)
            del apres["tempo"]
            attendu = dict(avant, execution=False)
            del attendu["tempo"]
            verifier(apres == attendu, f"after the stop, {ecarts(attendu, apres)}")
            unique(session.accessibles(), Role.NOTIFICATION, "Séquence arrêtée")
            print(f"nothing changed during a run by {quoi}: {issues}")
        except (Echec, subprocess.SubprocessError) as e:
            echecs.append(f"{quoi}: {e}")
            relancer()
    if echecs:
        raise Echec("acts that took effect during a run:\n  " + "\n  ".join(echecs))


def photographier_voyants(session, fenetre, capture, origine):
    """The window's picture once painted, its twelve indicators lime."""
    # The window is painted once mapped: keep the first of two equal photographs.
    chemin = capture or os.path.join(session.dossier, "fenetre.png")
    precedente = [None]

    def photo_stable():
        image = session.photographier(fenetre, chemin)
        stable = image == precedente[0]
        precedente[0] = image
        return image if stable else None

    image = attendre(photo_stable, "a steady picture of the window")
    couleurs = []
    for k in range(1, 13):
        x, y = centre_voyant(k)
        couleurs.append(image.pixel(origine[0] + x, origine[1] + y)[:3])
    eteints = [k for k, c in enumerate(couleurs, 1) if c != LIME]
    verifier(not eteints, "indicators not lime: " + ", ".join(
        f"Led{k} #{couleurs[k - 1][0]:02X}{couleurs[k - 1][1]:02X}{couleurs[k - 1][2]:02X}"
        for k in eteints))
    print(f"window {image.largeur}x{image.hauteur}, client area at {origine}, twelve "
          f"indicators lime; picture {chemin}")


def derouler(session, cas, programme, capture, readme=None, guide=None):
    if session.en_nobody:
        # Never from the checkout, which nobody may not reach: a copy in the session's folder.
        copie = os.path.join(session.outils, "brivaune")
        shutil.copy(programme, copie)
        os.chmod(copie, 0o755)
        programme = copie
    if cas == "non":
        ouverts = peripheriques_ouverts(session.en_nobody)
        if ouverts:
            sauter(f"the program's user may open {', '.join(ouverts)}")

    # The file is named as a user would type it, relative to the program's working folder.
    titre, lignes, arguments = TITRE, INITIALES, []
    if cas == "fichier":
        with open(os.path.join(session.dossier, "banc.dat"), "wb") as f:
            f.write("".join(ligne + "\r\n" for ligne in BANC).encode("ascii"))
        titre, lignes, arguments = "banc.dat - Brivaune", BANC, ["banc.dat"]
    elif cas in ("clavier", "interdits"):
        lignes = CLAVIER if cas == "clavier" else INTERDITS
        with open(os.path.join(session.dossier, f"{cas}.dat"), "wb") as f:
            f.write("".join(ligne + "\r\n" for ligne in lignes).encode("ascii"))
        titre, arguments = f"{cas}.dat - Brivaune", [f"{cas}.dat"]
        session.gerer_les_fenetres()
    elif cas == "absent":
        arguments = ["absent.dat"]
    # Listening from before the start, the keyboard's case hears the window's first focus.
    ecoute = Ecoute(session) if cas == "clavier" else None

    session.lancer(programme, arguments)

    # 1. The question, alone on the screen.
    question, noeud = boite_seule(session, "Confirmation", "question", [QUESTION])
    verifier(textes(noeud, Role.PUSH_BUTTON) == ["Oui", "Non"],
             f"question buttons {textes(noeud, Role.PUSH_BUTTON)!r}")

    if cas != "non":
        # Oui by its access key: no other key press could answer Non.
        session.touche(question, "o")
        notice, noeud = boite_seule(session, "Information", "notice", [NOTICE])
        verifier(textes(noeud, Role.PUSH_BUTTON) == ["OK"], "the notice's button is not OK")
        session.touche(notice, "Return")
        if cas == "absent":
            attendu = OUVERTURE_IMPOSSIBLE.format(os.path.join(session.dossier, "absent.dat"))
            erreur, _ = boite_seule(session, "Brivaune", "error box", [attendu])
            session.touche(erreur, "Return")
    else:
        droits = verifier_sans_droits(session)
        print(f"program pid {session.programme.pid}: uids {droits['uids']}, no capability, "
              "no parallel-port device")
        session.touche(question, "n")
        erreur, _ = boite_seule(session, "Brivaune", "error box", [REFUS])
        session.touche(erreur, "Return")

    # 2. The main window.
    motif = "^" + re.escape(titre) + "$"
    fenetre = attendre(lambda: session.visibles(motif), f"the window \"{titre}\"")[0]
    verifier(session.titre(fenetre) == titre, f"window title {session.titre(fenetre)!r}")
    verifier(session.fenetres_du_programme() == [fenetre],
             "a box is still open beside the main window")

    def cadre_pret():
        cadres = [n for n in trouver(session.accessibles(), Role.FRAME, titre)
                  if "showing" in n["etats"]]
        return cadres[0] if cadres else None

    cadre = attendre(cadre_pret, "the main window in the accessibility tree")
    choix = [n["description"] for n in trouver([cadre], Role.COMBO_BOX, "Port")]
    verifier(choix == [CHOIX_PORT[cas]], f"port choice {choix!r}, expected {CHOIX_PORT[cas]!r}")
    # The sequence list's lines; the port list's items lie under its combo box.
    lues = [n["nom"] for n in hors_combo([cadre]) if n["role"] == Role.LIST_ITEM]
    verifier(lues == lignes_dites(lignes), f"list lines {lues!r}, expected the words of {lignes!r}")

    # The client area is the window's central widget, the frame's first child.
    x_fenetre, y_fenetre = session.position(fenetre)
    client = cadre["enfants"][0]
    origine = (client["etendue"][0] - x_fenetre, client["etendue"][1] - y_fenetre)
    verifier_accessibles(cadre, client)

    # The cases with a window manager leave the picture to the others: metacity puts the window
    # in a frame of its own, where its place on the screen is no longer the client area's.
    if session.gestionnaire is None:
        photographier_voyants(session, fenetre, capture, origine)
    if cas == "fichier":
        basculer_d2(session, fenetre)

    if cas == "premiere":
        titre = suivre_readme(session, fenetre, client["etendue"][:2], readme, guide)
    if cas == "clavier":
        au_clavier(session, ecoute, titre)
    if cas == "interdits":
        def relancer():
            if session.programme_vivant():
                session.programme.kill()
                session.programme.wait()
            session.lancer(programme, arguments)
            session.touche(boite(session, "Confirmation")[0], "o")
            session.touche(boite(session, "Information")[0], "Return")
            attendre(cadre_pret, "the main window started again in the accessibility tree")
        refuser_pendant_une_execution(session, relancer)

    # 3. Fichier, Quitter: nothing changed, so nothing is asked and the program ends.
    fenetre = session.visibles("^" + re.escape(titre) + "$")[0]
    session.touche(fenetre, "alt+f")
    attendre(lambda: [n for n in trouver(session.accessibles(), Role.MENU_ITEM, "Quitter")
                      if "showing" in n["etats"]], "the File menu")
    session.xdotool("key", "q")
    try:
        statut = session.programme.wait(timeout=DELAI)
    except subprocess.TimeoutExpired:
        raise Echec("the program did not end after Fichier, Quitter")
    verifier(statut == 0, f"the program ended with status {statut}")


def sans_fenetre(programme, env):
    """--executer and --ports with no display: the run's statuses, a stop by SIGINT."""
    echecs = []
    with tempfile.TemporaryDirectory() as dossier:
        courte = os.path.join(dossier, "courte.dat")
        with open(courte, "wb") as f:
            f.write(b"110000000011, T = 0\r\n001100001100, T = 0\r\n")
        longue = os.path.join(dossier, "longue.dat")
        with open(longue, "wb") as f:
            f.write(b"110000000011, T = 60\r\n")
        for arguments, statut, erreur in (
                (["--executer", courte, "--port", "test", "--repetitions", "3"], 0, ""),
                (["--executer", courte, "--port", "lpt9"], 2, "--help"),
                (["--executer", os.path.join(dossier, "absente.dat"), "--port", "test"], 1,
                 "Impossible d'ouvrir le fichier")):
            r = subprocess.run([programme, *arguments], env=env, stdin=subprocess.DEVNULL,
                               capture_output=True, text=True, timeout=DELAI)
            if r.returncode != statut or r.stdout or erreur not in r.stderr or (
                    not erreur and r.stderr):
                echecs.append(f"{' '.join(arguments)}: status {r.returncode} (expected {statut}),"
                              f" stdout {r.stdout!r}, stderr {r.stderr!r}")
        # A hold of a minute, stopped at once by Ctrl+C. Standard error is a terminal, so that
        # the run's first progress line says the run is under way before the signal goes.
        maitre, esclave = pty.openpty()
        with subprocess.Popen([programme, "--executer", longue, "--port", "test"], env=env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=esclave) as p:
            os.close(esclave)
            vu = b""
            limite = time.monotonic() + DELAI
            while b"tape 1/1" not in vu and time.monotonic() < limite:
                if select.select([maitre], [], [], 0.5)[0]:
                    try:
                        vu += os.read(maitre, 4096)
                    except OSError:
                        break
            p.send_signal(signal.SIGINT)
            try:
                sortie, _ = p.communicate(timeout=5)
                if p.returncode != 130 or sortie:
                    echecs.append(f"--executer, SIGINT: status {p.returncode} (expected 130), "
                                  f"stdout {sortie!r}, terminal {vu!r}")
            except subprocess.TimeoutExpired:
                p.kill()
                p.communicate()
                echecs.append("--executer, SIGINT: still running 5 s after the signal")
            finally:
                os.close(maitre)
    r = subprocess.run([programme, "--ports"], env=env, stdin=subprocess.DEVNULL,
                       capture_output=True, text=True, timeout=DELAI)
    noms = [ligne.split("\t")[0] for ligne in r.stdout.splitlines()]
    # Standard error says what this machine lacks for a port (no parport module, say): the list
    # stands alone on standard output.
    if r.returncode != 0 or noms[:3] != ["LPT1", "LPT2", "LPT3"]:
        echecs.append(f"--ports: status {r.returncode}, stdout {r.stdout!r}, "
                      f"stderr {r.stderr!r}")
    return echecs


def ligne_de_commande(programme, version):
    """--help, --version and a wrong option, with no display at all: nothing may need one."""
    env = {cle: valeur for cle, valeur in os.environ.items()
           if cle not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY")}
    env["LANG"] = "C.UTF-8"
    echecs = []

    def lancer(*arguments):
        return subprocess.run([programme, *arguments], env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=DELAI)

    for option in ("--help", "-h"):
        r = lancer(option)
        if r.returncode != 0 or r.stderr or not all(o in r.stdout for o in ("--help",
                                                                           "--version")):
            echecs.append(f"{option}: status {r.returncode}, stdout {r.stdout!r}, "
                          f"stderr {r.stderr!r}")
    attendu = f"Brivaune {version}\n" if version else None
    # Qt's own options, as a session manager's restart or a user gives them, are no error.
    for arguments in (["--version"], ["-session", "1a2b", "-style", "Fusion", "-reverse", "-v"]):
        r = lancer(*arguments)
        if r.returncode != 0 or r.stderr or (attendu and r.stdout != attendu):
            echecs.append(f"{' '.join(arguments)}: status {r.returncode}, stdout {r.stdout!r}, "
                          f"expected {attendu!r}, stderr {r.stderr!r}")
    # They reach Qt: with no display, "-platform offscreen" lets the program start; it then waits
    # at the start-up question.
    with subprocess.Popen([programme, "-platform", "offscreen", "-session", "1a2b"], env=env,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True) as p:
        try:
            _, erreurs = p.communicate(timeout=3)
            echecs.append(f"-platform offscreen: ended with status {p.returncode} instead of "
                          f"waiting at the question, stderr {erreurs!r}")
        except subprocess.TimeoutExpired:
            p.kill()
            p.communicate()
    # Qt's own messages quote an argument, escaped: a style's name does not retitle the terminal.
    with subprocess.Popen([programme, "-platform", "offscreen", "-style", "\x1b]0;pwned\x07"],
                          env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE) as p:
        vu = b""
        limite = time.monotonic() + DELAI
        while b"pwned" not in vu and time.monotonic() < limite:
            if select.select([p.stderr], [], [], 0.5)[0]:
                bloc = os.read(p.stderr.fileno(), 4096)
                if not bloc:
                    break
                vu += bloc
        p.kill()
        p.communicate()
        if b"'\\x1B]0;pwned\\x07'" not in vu or re.search(
                rb"[\x00-\x08\x0b-\x1f\x7f]|\xc2[\x80-\x9f]", vu):
            echecs.append(f"-style with control characters: stderr {vu!r}")
    # The window itself, with no display: a sentence and status 1 instead of Qt's abort, in
    # English too when the messages are.
    francais = ("Brivaune a besoin d'un affichage graphique : aucun serveur X ni Wayland n'est "
                "joignable.\n")
    anglais = "Brivaune needs a graphical display: no X or Wayland server can be reached.\n"
    # Nothing of the user's locale either: LANGUAGE would choose the messages' language first.
    sans_langue = {c: v for c, v in env.items()
                   if c not in ("LANG", "LANGUAGE") and not c.startswith("LC_")}
    for arguments, variables, attendu in (
            ([], {"LANG": "C.UTF-8"}, francais),
            (["banc.dat"], {"LANG": "fr_FR.UTF-8"}, francais),
            ([], {"LANG": "en_GB.UTF-8"}, francais + anglais),
            ([], {"LC_MESSAGES": "en_US.UTF-8", "LANG": "fr_FR.UTF-8"}, francais + anglais),
            ([], {"LC_ALL": "C.UTF-8", "LANG": "en_US.UTF-8"}, francais),
            ([], {"LANG": "C.UTF-8", "DISPLAY": ":4242"}, francais),
            ([], {"LANG": "C.UTF-8", "WAYLAND_DISPLAY": "/nulle/part/wayland-0"}, francais)):
        r = subprocess.run([programme, *arguments], env=dict(sans_langue, **variables),
                           stdin=subprocess.DEVNULL, capture_output=True, text=True,
                           timeout=DELAI)
        if r.returncode != 1 or r.stdout or r.stderr != attendu:
            echecs.append(f"{' '.join(arguments)} with {variables}: status {r.returncode} "
                          f"(expected 1), stdout {r.stdout!r}, stderr {r.stderr!r}, expected "
                          f"{attendu!r}")
    for mauvais in (["--inconnue"], ["un.dat", "deux.dat"], ["-platform", "offscreen", "-x"]):
        r = lancer(*mauvais)
        if r.returncode != 2 or r.stdout or "--help" not in r.stderr:
            echecs.append(f"{' '.join(mauvais)}: status {r.returncode} (expected 2), stdout "
                          f"{r.stdout!r}, stderr {r.stderr!r}")
    echecs += sans_fenetre(programme, env)
    for echec in echecs:
        print(f"FAIL (ligne): {echec}", file=sys.stderr)
    if echecs:
        return 1
    print("PASS (ligne)")
    return 0


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--programme")
    arguments.add_argument("--cas",
                           choices=["oui", "non", "fichier", "absent", "premiere", "clavier",
                                    "interdits", "ligne"])
    arguments.add_argument("--readme", help="the README whose first sequence is followed "
                                            "(case premiere)")
    arguments.add_argument("--guide", help="the French user's guide, whose first sequence is "
                                           "followed too (case premiere)")
    arguments.add_argument("--version-attendue", help="what --version must print (case ligne)")
    arguments.add_argument("--capture", help="where to keep the window's picture (PNG)")
    arguments.add_argument("--artefacts", help="where to leave the screen after a failure")
    a = arguments.parse_args()

    if not a.programme or not a.cas:
        arguments.error("--programme and --cas are required")
    if a.cas == "ligne":
        return ligne_de_commande(os.path.abspath(a.programme), a.version_attendue)

    outils = ["Xvfb", "xauth", "xdotool", "import", "dbus-daemon", "setpriv"]
    if a.cas in ("clavier", "interdits"):
        outils += ["metacity", "xprop"]
    exiger(outils)

    programme = os.path.abspath(a.programme)
    verifier_mode = os.stat(programme).st_mode
    if verifier_mode & (stat.S_ISUID | stat.S_ISGID):
        sys.exit(f"{programme} is set-uid or set-gid")
    if a.capture:
        os.makedirs(os.path.dirname(os.path.abspath(a.capture)), exist_ok=True)

    # As root the Non case runs the program as nobody; the Oui case keeps root, and answers Oui.
    session = Session(en_nobody=(a.cas == "non" and os.geteuid() == 0), artefacts=a.artefacts)
    try:
        session.demarrer()
        derouler(session, a.cas, programme, a.capture, a.readme, a.guide)
    except (Echec, subprocess.SubprocessError, OSError) as e:
        print(f"FAIL ({a.cas}): {e}", file=sys.stderr)
        session.garder_trace(a.cas)
        return 1
    finally:
        session.fermer()
    print(f"PASS ({a.cas})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
