#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs one command against a private X server: Xvfb on the display it picks itself, with its own
cookie, and no window manager unless --metacity asks for Debian's. The command gets DISPLAY and
XAUTHORITY for it and the xcb platform; its exit status is this script's.

Exit status 77 when Xvfb, xauth or xdotool (or metacity, when asked for) is missing here.

Usage: serveur_x.py [--metacity] COMMAND [ARGUMENT...]
"""

import os
import secrets
import shutil
import subprocess
import sys
import tempfile
import time


def gerer_les_fenetres(env, dossier):
    """Starts metacity on the server, as a desktop session has it; returns it once it manages
    the screen, or None."""
    gestionnaire = subprocess.Popen(
        ["metacity", "--sm-disable", "--no-composite"], env=dict(env, NO_AT_BRIDGE="1"),
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=open(os.path.join(dossier, "metacity.log"), "w"))
    fin = time.monotonic() + 30
    while time.monotonic() < fin and gestionnaire.poll() is None:
        r = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                           capture_output=True, text=True, timeout=30)
        if "window id" in r.stdout:
            return gestionnaire
        time.sleep(0.1)
    with open(os.path.join(dossier, "metacity.log")) as f:
        sys.stderr.write(f.read())
    gestionnaire.kill()
    gestionnaire.wait()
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
        cookie = secrets.token_hex(16)
        auth_serveur = os.path.join(dossier, "xauth-serveur")
        auth_client = os.path.join(dossier, "xauth-client")
        for chemin in (auth_serveur, auth_client):
            os.close(os.open(chemin, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600))
        subprocess.run(["xauth", "-q", "-f", auth_serveur, "add", ":0", "MIT-MAGIC-COOKIE-1",
                        cookie], check=True)
        journal = os.path.join(dossier, "xvfb.log")
        lecture, ecriture = os.pipe()
        # -noreset: a server that resets when its last client leaves drops a client that
        # connects meanwhile, and the cases connect and leave often.
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(ecriture), "-auth", auth_serveur, "-nolisten", "tcp",
             "-noreset", "-screen", "0", "1024x768x24"],
            pass_fds=[ecriture], stdout=subprocess.DEVNULL, stderr=open(journal, "w"))
        os.close(ecriture)
        try:
            with os.fdopen(lecture) as f:
                numero = f.readline().strip()
            if not numero.isdigit():
                with open(journal) as f:
                    sys.stderr.write(f.read())
                print("Xvfb did not start")
                return 1
            affichage = f":{numero}"
            subprocess.run(["xauth", "-q", "-f", auth_client, "add", affichage,
                            "MIT-MAGIC-COOKIE-1", cookie], check=True)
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
                if gestionnaire is not None:
                    gestionnaire.terminate()
                    gestionnaire.wait()
        finally:
            xvfb.terminate()
            try:
                xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                xvfb.kill()
                xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
