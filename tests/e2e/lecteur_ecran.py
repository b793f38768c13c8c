#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program under Xvfb and metacity with Debian's screen reader, Orca, driven from the
keyboard alone in French, as a blind user works it; what Orca spoke is read from its debug log.

Orca speaks through speech-dispatcher and espeak-ng, whose sound goes to libao's null output: the
voice is made, and heard by no one. Each case starts its own X server, session bus, accessibility
bus, window manager, speech server and Orca (bout_en_bout.py's session), then the program.

Cases:
  execution  "brivaune ecoute.dat", answered Oui: Shift+Tab from the list to "Exécuter", Space;
             Orca says where the run starts and each step as it starts, with its outputs and
             hold, at most once a second ("Étape 2 sur 3 : D1 à 1 ; 1 seconde"); Tab from
             "Arrêter" reaches the gauge and the countdown, which Orca reads in words; Space on
             "Arrêter" ends the run, which Orca says. Then a run from the last line, whose hold a
             run refuses: Orca reads the error box, and once it is closed says to press
             "Arrêter", which ends it.
  refus      the program as nobody without any right to the ports, answered Non: Orca reads the
             error box "Instruction privilégiée.", Tab and Space on "Montrer les détails..."
             bring the details, whose name and first line Orca reads, and Down the next line,
             the remedy's first command, whole; Escape closes the box.
             Skipped where the program could reach a port, or where nothing explains the refusal
             (the kernel has a port at 0x378).
  edition    "brivaune ecoute.dat", answered Oui: at the start Orca says that no line is
             selected; Down selects line 2, Tab goes to "Tout à 1", Space: Orca says all outputs
             at 1 and line 2 rewritten; "Déselectionner" says the selection cleared; Down then Up
             on the closed port list say each port chosen, before anything is written.

Exit status: 0 when the case holds, 1 when it does not, 77 when it cannot run here.
"""

import argparse
import fcntl
import os
import pty
import re
import shutil
import subprocess
import sys
import threading
import time
import tty

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bout_en_bout as e2e  # noqa: E402
import serveur_x  # noqa: E402  (one folder up, on the path that bout_en_bout gives)
from bout_en_bout import Echec, attendre, verifier  # noqa: E402

# Three steps for the run followed by ear, the last long enough to read the gauge and the countdown;
# a fourth, whose negative hold a run refuses, for the run that fails.
ECOUTE = ["010000000000, T = 1", "001000000000, T = 1", "000100000000, T = 8",
          "000000000000, T = -1"]
# Orca's own words are French where the system has the French locale; the program's are French
# anyway.
LOCALE_FR = "fr_FR.UTF-8"
DELAI = 30


def locale_francaise():
    sortie = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout
    return any(l.lower().replace("-", "") in ("fr_fr.utf8",) for l in sortie.split())


class Orca:
    """Orca and its speech server in a session; `dits()` is what Orca has spoken so far, in
    order, one utterance each."""

    def __init__(self, session):
        self.session = session
        self.journal = os.path.join(session.dossier, "orca.log")
        self.serveur = self.processus = self.tour = None
        self.lus = 0
        # Orca writes its debug log through Python's buffered file, which holds the last lines
        # back until some 8 KiB have come; to a terminal it writes each line as it ends. Its
        # log goes to a pseudo-terminal, raw, which a thread reads into the journal.
        self.maitre, self.esclave = pty.openpty()
        tty.setraw(self.esclave)
        self.recu = bytearray()
        self.verrou = threading.Lock()
        self.lecteur = threading.Thread(target=self.lire, daemon=True)
        self.lecteur.start()

    def lire(self):
        with open(self.journal, "wb") as copie:
            while True:
                try:
                    bloc = os.read(self.maitre, 65536)
                except OSError:
                    return
                if not bloc:
                    return
                copie.write(bloc)
                copie.flush()
                with self.verrou:
                    self.recu += bloc

    def demarrer(self):
        s = self.session
        config = os.path.join(s.maison, ".config", "speech-dispatcher")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "speechd.conf"), "w") as f:
            f.write('AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                    'DefaultModule espeak-ng\nAudioOutputMethod "libao"\n'
                    'DefaultLanguage "fr"\n')
        # libao's null driver takes the sound and plays it nowhere.
        with open(os.path.join(s.maison, ".libao"), "w") as f:
            f.write("default_driver=null\n")
        terminal = os.ttyname(self.esclave)
        if s.en_nobody:
            for racine, dossiers, fichiers in os.walk(s.maison):
                for nom in dossiers + fichiers:
                    os.chown(os.path.join(racine, nom), e2e.NOBODY, e2e.NOBODY)
            os.chown(terminal, e2e.NOBODY, e2e.NOBODY)
        env = dict(s.env)
        if locale_francaise():
            env.update(LANG=LOCALE_FR, LANGUAGE="fr")
        self.env = env
        # In the foreground, on the session's own socket, for as long as the case lasts: Orca
        # finds it there and starts no other.
        self.serveur = subprocess.Popen(
            s.comme_utilisateur(["speech-dispatcher", "--run-single", "--timeout", "0",
                                 "--config-dir", config]),
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        socket = os.path.join(s.execution, "speech-dispatcher", "speechd.sock")
        attendre(lambda: os.path.exists(socket) or self.serveur.poll() is not None,
                 "speech-dispatcher's socket")
        if self.serveur.poll() is not None:
            raise Echec(f"speech-dispatcher ended with status {self.serveur.returncode}")
        # Orca refuses to start while another Orca runs for the same user, whatever its session,
        # and --replace would kill that one: the cases of every checkout of this user take turns
        # through a lock, and a user's own Orca keeps this one from starting (the case skips).
        self.tour = open(f"/tmp/brivaune-orca-{e2e.NOBODY if s.en_nobody else os.geteuid()}.lock",
                         "a")
        fin = time.monotonic() + 4 * DELAI
        while True:
            try:
                fcntl.flock(self.tour, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except BlockingIOError:
                if time.monotonic() > fin:
                    raise Echec("another checkout's Orca case held its turn for too long")
                time.sleep(0.2)
        self.processus = subprocess.Popen(
            s.comme_utilisateur(["orca", "--debug-file", terminal]),
            env=env, stdin=subprocess.DEVNULL,
            stdout=open(os.path.join(s.dossier, "orca.out"), "w"), stderr=subprocess.STDOUT)
        # Its first words say it is on: from then on it listens to the bus.
        try:
            self.entendre(lambda t: True, "Orca's first words")
        except Echec:
            if self.processus.poll() == 1:
                e2e.sauter("another Orca runs for this user")
            raise
        if "SPEECH: Not available" in self.texte():
            raise Echec("Orca found no speech server (see orca.log)")

    def texte(self):
        with self.verrou:
            return self.recu.decode("utf-8", errors="replace")

    def dits(self):
        # "HH:MM:SS.micro - SPEECH OUTPUT: 'text'" followed by the voice; a text may span lines.
        return [m.group(1) for m in re.finditer(
            r"^\d\d:\d\d:\d\d\.\d+ - SPEECH OUTPUT: '(.*?)'(?: voice=\w+)?\s*(?:\{|$)",
            self.texte(), re.M | re.S)]

    def entendre(self, condition, quoi, delai=DELAI):
        """Waits for an utterance after those already heard that meets the condition; returns
        it, and what Orca said since the last call up to it."""
        fin = time.monotonic() + delai
        while True:
            dits = self.dits()
            for i in range(self.lus, len(dits)):
                if condition(dits[i]):
                    entre = dits[self.lus:i + 1]
                    self.lus = i + 1
                    return dits[i], entre
            if self.processus.poll() is not None:
                raise Echec(f"Orca ended with status {self.processus.returncode} waiting for "
                            f"{quoi}")
            if time.monotonic() > fin:
                raise Echec(f"timed out after {delai} s waiting for Orca to say {quoi}; it said "
                            f"{dits[self.lus:]!r}")
            time.sleep(0.1)

    def dire(self, texte, delai=DELAI):
        """Waits for Orca to say a text that holds `texte`."""
        return self.entendre(lambda t: texte in t, repr(texte), delai)

    def dire_chacun(self, textes, delai=DELAI):
        """Waits for Orca to say each of `textes`, in any order; returns what it said up to the
        last of them."""
        fin = time.monotonic() + delai
        debut = self.lus
        restants = list(textes)
        while restants:
            dit, _ = self.entendre(lambda t: any(r in t for r in restants), repr(restants),
                                   delai=max(fin - time.monotonic(), 0))
            restants = [r for r in restants if r not in dit]
        return self.dits()[debut:self.lus]

    def fermer(self):
        for p in (self.processus, self.serveur):
            serveur_x.terminer(p, 5)
        os.close(self.esclave)
        self.lecteur.join(timeout=5)
        os.close(self.maitre)
        # The turn goes with the file.
        if self.tour is not None:
            self.tour.close()

    def garder_trace(self, artefacts):
        dits = self.dits()
        print("Orca said:\n  " + "\n  ".join(dits[-60:]), file=sys.stderr)
        if artefacts and os.path.exists(self.journal):
            os.makedirs(artefacts, exist_ok=True)
            copie = os.path.join(artefacts, "orca.log")
            shutil.copy(self.journal, copie)
            print(f"Orca's debug log: {copie}", file=sys.stderr)


def touche(session, touche_):
    session.xdotool("key", touche_)


def demarrer_programme(session, orca, programme, cas):
    arguments = []
    if cas != "refus":
        with open(os.path.join(session.dossier, "ecoute.dat"), "wb") as f:
            f.write("".join(l + "\r\n" for l in ECOUTE).encode("ascii"))
        arguments = ["ecoute.dat"]
    session.lancer(programme, arguments)
    orca.dire("Une imprimante est-elle connectée à votre ordinateur?")
    question, _ = e2e.boite(session, "Confirmation")
    if cas == "refus":
        e2e.verifier_sans_droits(session)
        session.touche(question, "n")
        return
    session.touche(question, "o")
    orca.dire("L'envoi sur port parallèle est désactivé.")
    notice, _ = e2e.boite(session, "Information")
    session.touche(notice, "Return")
    titre = "ecoute.dat - Brivaune"
    attendre(lambda: session.visibles("^" + re.escape(titre) + "$"), f"the window \"{titre}\"")


def focus_sur(session, bouton):
    attendre(lambda: any("focused" in n["etats"] for n in
                         e2e.trouver(session.accessibles(), e2e.Role.PUSH_BUTTON, bouton)),
             f"the focus on {bouton}")


def etape_dite(rang, ligne):
    sorties = ", ".join(n for n, c in zip(e2e.SORTIES, ligne[:12]) if c == "1")
    tempo = int(ligne[18:])
    unite = "seconde" if tempo < 2 else "secondes"
    return f"Étape {rang + 1} sur {len(ECOUTE)} : {sorties} à 1 ; {tempo} {unite}"


def execution(session, orca):
    # The list has the focus; Shift+Tab goes to the start button past the disabled stop button.
    orca.dire("Séquence")
    touche(session, "shift+Tab")
    orca.dire("Exécuter")
    touche(session, "space")
    debut, _ = orca.dire("Séquence démarrée : 4 étapes à partir de la ligne 1")
    verifier(etape_dite(0, ECOUTE[0]) in debut, f"the first step not said with the start: {debut!r}")
    for rang in (1, 2):
        orca.dire(etape_dite(rang, ECOUTE[rang]), delai=10)
    print("a run followed by ear: the start, then each step as it starts")
    # The last step holds 8 s: Tab reaches the gauge and the countdown, read in words.
    focus_sur(session, e2e.ARRETER)
    touche(session, "Tab")
    jauge, _ = orca.dire("Progression du maintien")
    verifier(re.search(r"seconde", jauge) or re.search(r"\d+ ?%|pour cent", jauge),
             f"the gauge read without its value: {jauge!r}")
    touche(session, "Tab")
    compte, _ = orca.dire("Temps restant")
    verifier(re.search(r"\d+ millisecondes?", compte), f"the countdown not in words: {compte!r}")
    print(f"during the run, Tab: {jauge!r}, then {compte!r}")
    touche(session, "shift+Tab")
    touche(session, "shift+Tab")
    orca.dire("Arrêter")
    touche(session, "space")
    orca.dire("Séquence arrêtée")
    print("Space on Arrêter: the stop said")

    # The focus is back on Exécuter, said before the stop. Tab to the list, Down to the last line,
    # Shift+Tab back to Exécuter: the run from there fails on its negative hold; once its box is
    # closed, what to do is said, and Arrêter ends it.
    focus_sur(session, e2e.EXECUTER)
    touche(session, "Tab")
    orca.dire("Ligne 3 sur 4")
    touche(session, "Down")
    orca.dire("Ligne 4 sur 4")
    touche(session, "shift+Tab")
    orca.dire("Exécuter")
    touche(session, "space")
    # The start's notification and the box come at once: Orca 43 says the notification first,
    # Orca 48 the box.
    orca.dire_chacun(["Séquence démarrée : 1 étape à partir de la ligne 4",
                      "La valeur doit être comprise entre 1 et 2147483647."])
    erreur, _ = e2e.boite(session, "Brivaune")
    session.touche(erreur, "Return")
    # The focus is back on Arrêter, said as the window is active again, before the notification.
    abandon, _ = orca.dire("appuyez sur Arrêter")
    focus_sur(session, e2e.ARRETER)
    touche(session, "space")
    orca.dire("Séquence arrêtée")
    print(f"a run that fails: the box, then {abandon!r}; Space on Arrêter ends it")


def refus(session, orca):
    dit, _ = orca.dire("Instruction privilégiée.")
    erreur, noeud = e2e.boite(session, "Brivaune")
    boutons = e2e.textes(noeud, e2e.Role.PUSH_BUTTON)
    details = [b for b in boutons if b != "OK"]
    if not details:
        e2e.sauter("the refusal has no details here: the kernel has a port at 0x378")
    # OK has the focus; Tab goes to the details button.
    touche(session, "Tab")
    orca.dire(details[0])
    touche(session, "space")
    lu, _ = orca.dire("Détails")
    texte = e2e.trouver(session.accessibles(), e2e.Role.TEXT, "Détails")
    verifier(texte, "no text area named Détails in the box")
    # Then its first line, the first finding; Down reads the next, the first command of its
    # remedy when it has one, whole on its line.
    premiere, _ = orca.entendre(lambda t: True, "the details' first line")
    if "sudo " in premiere:
        touche(session, "Down")
        commande, _ = orca.entendre(lambda t: t.strip() not in ("Bas", "bas", "Down"),
                                    "the details' second line")
        verifier(commande.startswith("sudo ") and "\n" not in commande,
                 f"the line after the finding is not its command: {commande!r}")
        print(f"Down in the details: {commande!r}")
    print(f"the refusal's details reached: Orca said {lu!r}, then {premiere!r}")
    touche(session, "Escape")
    attendre(lambda: not session.visibles("^Brivaune$"), "the error box closed")


def edition(session, orca):
    debut, entre = orca.dire("Séquence, aucune ligne sélectionnée")
    verifier(not any(t.startswith("Ligne 1 sur") for t in entre),
             f"a line told at the start as if selected: {entre!r}")
    touche(session, "Down")
    orca.dire("Ligne 2 sur 4")
    # From the list: the two check boxes, the port, the hold time, the switch bank, the light
    # panel, "Tout à 0", then "Tout à 1".
    for _ in range(8):
        touche(session, "Tab")
    orca.dire("Tout à 1")
    touche(session, "space")
    dit, _ = orca.dire("Toutes les sorties à 1 ; Ligne 2 réécrite : D0, D1, D2")
    print(f"Space on Tout à 1 with line 2 selected: {dit!r}")
    for _ in range(4):
        touche(session, "Tab")
    orca.dire("Déselectionner")
    touche(session, "space")
    orca.dire("Sélection effacée : aucune ligne sélectionnée")
    # Back to the port list: Shift+Tab past the editing and all-to buttons, the panel, the
    # switch bank, the hold time and the direct control's box.
    for _ in range(10):
        touche(session, "shift+Tab")
    orca.dire("Ne rien envoyer (test)")
    # Down picks LPT1, Up test mode again, before anything is written: each is said.
    touche(session, "Down")
    dit, _ = orca.dire("Port : Envoyer sur LPT1")
    touche(session, "Up")
    orca.dire("Port : Ne rien envoyer (test)")
    print(f"Down and Up on the closed port list: {dit!r}, then test mode said")


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--programme", required=True)
    arguments.add_argument("--cas", required=True, choices=["execution", "refus", "edition"])
    arguments.add_argument("--artefacts")
    a = arguments.parse_args()
    e2e.exiger(["Xvfb", "xauth", "xdotool", "import", "dbus-daemon", "setpriv", "metacity",
                "xprop", "orca", "speech-dispatcher"])
    programme = os.path.abspath(a.programme)
    en_nobody = a.cas == "refus" and os.geteuid() == 0
    if a.cas == "refus" and e2e.peripheriques_ouverts(en_nobody):
        e2e.sauter("the program's user may open a parallel-port device")
    session = e2e.Session(en_nobody=en_nobody, artefacts=a.artefacts)
    orca = Orca(session)
    try:
        session.demarrer()
        session.gerer_les_fenetres()
        if en_nobody:
            copie = os.path.join(session.outils, "brivaune")
            shutil.copy(programme, copie)
            os.chmod(copie, 0o755)
            programme = copie
        orca.demarrer()
        demarrer_programme(session, orca, programme, a.cas)
        {"execution": execution, "refus": refus, "edition": edition}[a.cas](session, orca)
    except (Echec, subprocess.SubprocessError, OSError) as e:
        print(f"FAIL ({a.cas}): {e}", file=sys.stderr)
        orca.garder_trace(a.artefacts)
        session.garder_trace(a.cas)
        return 1
    finally:
        # The program first: it would wait on the bus for the screen reader's answer to each
        # key it sends it.
        if session.programme_vivant():
            session.programme.kill()
            session.programme.wait()
        orca.fermer()
        session.fermer()
    print(f"PASS ({a.cas})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
