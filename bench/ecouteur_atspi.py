#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The run's benchmark's screen reader: on the session bus it is given, it turns the accessibility
bus on as a screen reader does, then listens to every event of every application and reads the
name and states of what each event concerns. It prints "pret" once listening, and the count of
events heard when ended with SIGTERM."""

import signal

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
for propriete in ("IsEnabled", "ScreenReaderEnabled"):
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", propriete, GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 10000, None)

entendus = 0


def entendu(evenement):
    global entendus
    entendus += 1
    try:
        evenement.source.get_name()
        evenement.source.get_state_set()
    except GLib.Error:
        pass


ecouteur = Atspi.EventListener.new(entendu)
for genre in ("object:", "window:", "focus:"):
    ecouteur.register(genre)


def fin():
    print(entendus, flush=True)
    Atspi.event_quit()
    return GLib.SOURCE_REMOVE


GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, fin)
print("pret", flush=True)
Atspi.event_main()
