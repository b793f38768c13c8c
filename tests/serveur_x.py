#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs one command against a private X server: Xvfb on the display it picks itself, with its own
cookie, and no window manager unless --metacity asks for Debian's. The command gets DISPLAY and
XAUTHORITY for it and the xcb platform; its exit status is this script's.

Exit status 77 when Xvfb, xauth or xdotool (or metacity, when asked for) is missing here.

Usage: serveur_x.py [--metacity] COMMAND [ARGUMENT...]

The end-to-end suite starts its servers with this module's functions too.
"""

import os
import secrets
import shutil
import subprocess
import sys
import tempfile
import time

DELAI = 30


def terminer(processus, delai=10):
    """Ends a process that may still run: SIGTERM, then SIGKILL after `delai` seconds."""
    if processus is None or processus.poll() is not None:
        return
    processus.terminate()
    try:
        processus.wait(timeout=delai)
    except subprocess.TimeoutExpired:
        processus.kill()
        processus.wait()


def demarrer_xvfb(dossier, auth_client):
    """Starts Xvfb on the display it picks itself, reached with a cookie of its own, which the
    file `auth_client` (made here, mode 0600) gets for that display; its log is dossier/xvfb.log.
    Returns the server's process and its display (":N"), or None and None when it did not start
    (its log then on stderr)."""
    cookie = secrets.token_hex(16)
    auth_serveur = os.path.join(dossier, "xauth-serveur")
    for chemin in (auth_serveur, auth_client):
        os.close(os.open(chemin, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600))
    subprocess.run(["xauth", "-q", "-f", auth_serveur, "add", ":0", "MIT-MAGIC-COOKIE-1", cookie],
                   check=True)
    journal = os.path.join(dossier, "xvfb.log")
    lecture, ecriture = os.pipe()
    # -noreset: a server that resets when its last client leaves drops a client that connects
    # meanwhile, and the tests' clients (xdotool, xprop, import, the program) come and go often.
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(ecriture), "-auth", auth_serveur, "-nolisten", "tcp",
         "-noreset", "-screen", "0", "1024x768x24"],
        pass_fds=[ecriture], stdout=subprocess.DEVNULL, stderr=open(journal, "w"))
    os.close(ecriture)
    with os.fdopen(lecture) as f:
        numero = f.readline().strip()
    if not numero.isdigit():
        terminer(xvfb)
        with open(journal) as f:
            sys.stderr.write(f.read())
        return None, None
    affichage = f":{numero}"
    subprocess.run(["xauth", "-q", "-f", auth_client, "add", affichage, "MIT-MAGIC-COOKIE-1",
                    cookie], check=True)
    return xvfb, affichage


def gerer_les_fenetres(env, dossier, delai=DELAI):
    """Starts Debian's window manager, metacity, on the server that `env` names, as a desktop
    session has one: it activates the window it maps, which gives that window the keyboard's
    focus as a user's desktop does. It keeps off the accessibility bus, where its objects would
    stand among the program's. Its log is dossier/metacity.log. Returns it once it manages the
    screen; None when it ended or did not come to it in time (its log then on stderr)."""
    gestionnaire = subprocess.Popen(
        ["metacity", "--sm-disable", "--no-composite"], env=dict(env, NO_AT_BRIDGE="1"),
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=open(os.path.join(dossier, "metacity.log"), "w"))
    fin = time.monotonic() + delai
    while time.monotonic() < fin and gestionnaire.poll() is None:
        r = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                           capture_output=True, text=True, timeout=delai)
        if "window id" in r.stdout:
            return gestionnaire
        time.sleep(0.1)
    if gestionnaire.poll() is None:
        gestionnaire.kill()
    else:
        print(f"metacity ended with status {gestionnaire.returncode}", file=sys.stderr)
    gestionnaire.wait()
    with open(os.path.join(dossier, "metacity.log")) as f:
        sys.stderr.write(f.read())
    return None


def main():
    arguments = sys.argv[1:]
    metacity = bool(arguments) and arguments[0] == "--metacity"
    if metacity:
        arguments = arguments[1:]
    if not arguments:
        print(__doc__)
        return 2
    outils = ("Xvfb", "xauth", "xdotool") + (("metacity", "xprop") if metacity else ())
    manquants = [o for o in outils if shutil.which(o) is None]
    if manquants:
        print(f"SKIP: {', '.join(manquants)} not found")
        return 77

    with tempfile.TemporaryDirectory(prefix="brivaune-x-") as dossier:
        auth_client = os.path.join(dossier, "xauth-client")
        xvfb, affichage = demarrer_xvfb(dossier, auth_client)
        if xvfb is None:
            print("Xvfb did not start")
            return 1
        try:
            env = dict(os.environ, DISPLAY=affichage, XAUTHORITY=auth_client,
                       QT_QPA_PLATFORM="xcb")
            env.pop("WAYLAND_DISPLAY", None)
            env.pop("SESSION_MANAGER", None)
            gestionnaire = None
            if metacity:
                gestionnaire = gerer_les_fenetres(env, dossier)
                if gestionnaire is None:
                    print("metacity did not start")
                    return 1
            try:
                return subprocess.run(arguments, env=env).returncode
            finally:
                terminer(gestionnaire)
        finally:
            terminer(xvfb)


if __name__ == "__main__":
    sys.exit(main())
