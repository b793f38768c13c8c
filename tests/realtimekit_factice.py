#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A RealtimeKit1 service of the tests' own, on a private bus that it starts.

    realtimekit_factice.py --journal FICHIER [--max-priorite N] [--rttime-max US] [--refuser]
                           [--accorder N] [--absent]

Starts dbus-daemon on a socket of its own, takes the name org.freedesktop.RealtimeKit1 there
(unless --absent) and prints the bus's address on a line of its own once it answers: the test
gives it to the program as DBUS_SYSTEM_BUS_ADDRESS. It ends, and the bus with it, when its
standard input closes.

Like rtkit, it answers Get for MaxRealtimePriority and RTTimeUSecMax, and
MakeThreadRealtime(t thread, u priority) and MakeThreadRealtimeWithPID(t process, t thread,
u priority): it refuses a priority above its maximum, a thread that is not one of the caller's, or
a caller whose RLIMIT_RTTIME (soft or hard) is above its maximum; with --refuser it refuses
everything, with --accorder N everything after its first N grants. A call that it grants makes
the thread SCHED_FIFO with SCHED_RESET_ON_FORK when it may (as root). Each call is one line of
JSON in the journal, written before the answer: the method, the caller's process, the thread, the
priority, the caller's RLIMIT_RTTIME at the call, whether the thread is the caller's, whether it
granted and whether it set the policy.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.RealtimeKit1">
    <method name="MakeThreadRealtime">
      <arg name="thread" type="t" direction="in"/>
      <arg name="priority" type="u" direction="in"/>
    </method>
    <method name="MakeThreadRealtimeWithPID">
      <arg name="process" type="t" direction="in"/>
      <arg name="thread" type="t" direction="in"/>
      <arg name="priority" type="u" direction="in"/>
    </method>
    <property name="MaxRealtimePriority" type="i" access="read"/>
    <property name="MinNiceLevel" type="i" access="read"/>
    <property name="RTTimeUSecMax" type="x" access="read"/>
  </interface>
</node>
"""

INFINI = 2**64 - 1


def rttime(pid):
    """The process's RLIMIT_RTTIME (soft, hard) in microseconds, read as rtkit reads it."""
    with open(f"/proc/{pid}/limits") as limites:
        for ligne in limites:
            if ligne.startswith("Max realtime timeout"):
                champs = ligne.split()
                return tuple(INFINI if c == "unlimited" else int(c) for c in champs[3:5])
    return (INFINI, INFINI)


def main():
    arguments = argparse.ArgumentParser()
    arguments.add_argument("--journal", required=True)
    arguments.add_argument("--max-priorite", type=int, default=20)
    arguments.add_argument("--rttime-max", type=int, default=200000)
    arguments.add_argument("--refuser", action="store_true")
    arguments.add_argument("--accorder", type=int, default=-1)
    arguments.add_argument("--absent", action="store_true")
    options = arguments.parse_args()

    dossier = tempfile.mkdtemp(prefix="rtkit-factice-")
    lecture, ecriture = os.pipe()
    demon = subprocess.Popen(
        ["dbus-daemon", "--session", "--nofork", "--nosyslog",
         f"--address=unix:path={dossier}/bus", f"--print-address={ecriture}"],
        pass_fds=[ecriture], stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(ecriture)
    with os.fdopen(lecture) as sortie:
        adresse = sortie.readline().strip()
    if not adresse:
        demon.wait()
        sys.exit("dbus-daemon did not start (it gave no address)")

    bus = Gio.DBusConnection.new_for_address_sync(
        adresse,
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    journal = open(options.journal, "a", buffering=1)
    accordes = []

    def pid_appelant(expediteur):
        reponse = bus.call_sync(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "GetConnectionUnixProcessID", GLib.Variant("(s)", (expediteur,)),
            GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, -1, None)
        return reponse.unpack()[0]

    def appel(connexion, expediteur, chemin, interface, methode, parametres, invocation):
        valeurs = parametres.unpack()
        pid = pid_appelant(expediteur)
        if methode == "MakeThreadRealtimeWithPID":
            processus, tache, priorite = valeurs
        else:
            processus, (tache, priorite) = pid, valeurs
        souple, dur = rttime(pid)
        a_lui = processus == pid and os.path.isdir(f"/proc/{pid}/task/{tache}")
        accorde = (not options.refuser and len(accordes) != options.accorder and a_lui
                   and 1 <= priorite <= options.max_priorite
                   and souple <= options.rttime_max and dur <= options.rttime_max)
        applique = False
        if accorde:
            accordes.append(tache)
            try:
                os.sched_setscheduler(tache, os.SCHED_FIFO | os.SCHED_RESET_ON_FORK,
                                      os.sched_param(priorite))
                applique = True
            except PermissionError:
                pass
        journal.write(json.dumps({
            "methode": methode, "pid": pid, "processus": processus, "tache": tache,
            "priorite": priorite, "rttime_souple": souple, "rttime_dur": dur,
            "tache_du_processus": a_lui, "accorde": accorde, "applique": applique}) + "\n")
        if accorde:
            invocation.return_value(None)
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.AccessDenied",
                                         "Operation not permitted")

    def propriete(connexion, expediteur, chemin, interface, nom):
        if nom == "MaxRealtimePriority":
            return GLib.Variant("i", options.max_priorite)
        if nom == "MinNiceLevel":
            return GLib.Variant("i", -15)
        return GLib.Variant("x", options.rttime_max)

    if not options.absent:
        noeud = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
        bus.register_object("/org/freedesktop/RealtimeKit1", noeud.interfaces[0], appel,
                            propriete, None)
        bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "RequestName", GLib.Variant("(su)", ("org.freedesktop.RealtimeKit1", 4)),
                      GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, -1, None)

    boucle = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin.fileno(), GLib.PRIORITY_DEFAULT,
                      GLib.IOCondition.IN | GLib.IOCondition.HUP, lambda *_: boucle.quit())
    print(adresse, flush=True)
    try:
        boucle.run()
    finally:
        journal.close()
        demon.terminate()
        demon.wait()
        try:
            os.unlink(f"{dossier}/bus")
        except FileNotFoundError:
            pass
        os.rmdir(dossier)


if __name__ == "__main__":
    main()
