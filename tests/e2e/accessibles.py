#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The end-to-end test's helper, run as the program's user, since the session bus only lets its
own user in. It imports nothing of the project, so that a copy of this one file is enough.

  accessibles.py --activer   starts the accessibility bus and marks it enabled, which Qt reads
                             at start-up
  accessibles.py --arbre     prints the accessibility tree of every application on the bus, as
                             JSON
"""

import json
import sys


def activer():
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled",
                                         GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 10000, None)


def arbre():
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    def noeud(objet):
        etendue = objet.get_extents(Atspi.CoordType.SCREEN)
        etats = objet.get_state_set().get_states()
        return {
            "role": objet.get_role_name(),
            "nom": objet.get_name(),
            "etendue": [etendue.x, etendue.y, etendue.width, etendue.height],
            "etats": sorted(e.value_nick for e in etats),
            "enfants": [noeud(objet.get_child_at_index(i)) for i in range(objet.get_child_count())],
        }

    bureau = Atspi.get_desktop(0)
    json.dump([noeud(bureau.get_child_at_index(i)) for i in range(bureau.get_child_count())],
              sys.stdout)


if __name__ == "__main__":
    modes = {"--activer": activer, "--arbre": arbre}
    if len(sys.argv) != 2 or sys.argv[1] not in modes:
        sys.exit(__doc__)
    modes[sys.argv[1]]()
