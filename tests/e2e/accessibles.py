#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The end-to-end test's helper, run as the program's user, since the session bus only lets its
own user in. It imports nothing of the project, so that a copy of this one file is enough.

  accessibles.py --activer   starts the accessibility bus and marks it enabled, which Qt reads
                             at start-up
  accessibles.py --arbre     prints the accessibility tree of every application on the bus, as
                             JSON
  accessibles.py --action NOM ACTION
                             does the action named ACTION of the one showing accessible named NOM
  accessibles.py --acte JSON
                             does to one accessible what JSON says, as an assistive client may
                             whatever the window shows: {"role": ROLE, "nom": NOM} finds it (the
                             one showing, when several are), and "acte" is "action" (the action
                             "nom_action", or each of its actions with none named), "ligne" (the
                             table's row "rang" added to its selection), "selection" (its child
                             "rang" selected) or "valeur" (its value set to "valeur"); prints, as
                             JSON, what came of each: "fait", "refuse" when the application said
                             no, "absent" when it offers no such action or interface
  accessibles.py --ecouter   prints "pret" once listening, then one JSON line per object event of
                             any application (its type, its first detail, the name and the role of
                             what it concerns), until ended with SIGTERM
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


def atspi():
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
    return Atspi


def actions(objet):
    action = objet.get_action_iface()
    return [action.get_action_name(i) for i in range(action.get_n_actions())] if action else []


def valeur(objet):
    iface = objet.get_value_iface()
    return iface.get_current_value() if iface else None


def arbre():
    Atspi = atspi()
    from gi.repository import GLib

    def zone(objet):
        # A screen reader on the bus stands there as an application with no place on the screen.
        try:
            etendue = objet.get_extents(Atspi.CoordType.SCREEN)
        except GLib.Error:
            return None
        return [etendue.x, etendue.y, etendue.width, etendue.height]

    def noeud(objet):
        etats = objet.get_state_set().get_states()
        return {
            # Compared by value; the name, which changes between releases, is for people reading a
            # trace.
            "role": int(objet.get_role()),
            "nom_role": objet.get_role_name(),
            "nom": objet.get_name(),
            "description": objet.get_description(),
            "valeur": valeur(objet),
            "actions": actions(objet),
            "etendue": zone(objet),
            "etats": sorted(e.value_nick for e in etats),
            "enfants": [noeud(objet.get_child_at_index(i)) for i in range(objet.get_child_count())],
        }

    bureau = Atspi.get_desktop(0)
    json.dump([noeud(bureau.get_child_at_index(i)) for i in range(bureau.get_child_count())],
              sys.stdout)


def action(nom, nom_action):
    Atspi = atspi()

    def parcourir(objet):
        yield objet
        for i in range(objet.get_child_count()):
            yield from parcourir(objet.get_child_at_index(i))

    trouves = [o for o in parcourir(Atspi.get_desktop(0)) if o.get_name() == nom
               and o.get_state_set().contains(Atspi.StateType.SHOWING)]
    if len(trouves) != 1:
        sys.exit(f"{len(trouves)} showing accessibles named {nom!r}")
    noms = actions(trouves[0])
    if nom_action not in noms:
        sys.exit(f"{nom!r} has the actions {noms!r}, not {nom_action!r}")
    if not trouves[0].get_action_iface().do_action(noms.index(nom_action)):
        sys.exit(f"the action {nom_action!r} of {nom!r} failed")


def acte(description):
    Atspi = atspi()
    from gi.repository import GLib
    d = json.loads(description)

    def parcourir(objet):
        yield objet
        for i in range(objet.get_child_count()):
            yield from parcourir(objet.get_child_at_index(i))

    # A closed menu's items are not showing, yet an assistive client reaches them.
    trouves = [o for o in parcourir(Atspi.get_desktop(0))
               if int(o.get_role()) == d["role"] and o.get_name() == d["nom"]]
    if len(trouves) > 1:
        trouves = [o for o in trouves if o.get_state_set().contains(Atspi.StateType.SHOWING)]
    if len(trouves) != 1:
        sys.exit(f"{len(trouves)} accessibles of role {d['role']} named {d['nom']!r}")
    objet = trouves[0]

    def issue(faire):
        try:
            return "fait" if faire() else "refuse"
        except GLib.Error as e:
            return f"refuse ({e.message})"

    issues = []
    if d["acte"] == "action":
        noms = actions(objet)
        for nom in [d["nom_action"]] if "nom_action" in d else noms or [None]:
            issues.append([nom, "absent" if nom not in noms else issue(
                lambda: objet.get_action_iface().do_action(noms.index(nom)))])
    else:
        iface, faire = {
            "ligne": (objet.get_table_iface, lambda i: i.add_row_selection(d["rang"])),
            "selection": (objet.get_selection_iface, lambda i: i.select_child(d["rang"])),
            "valeur": (objet.get_value_iface, lambda i: i.set_current_value(d["valeur"])),
        }[d["acte"]]
        i = iface()
        issues.append([d["acte"], "absent" if i is None else issue(lambda: faire(i))])
    json.dump(issues, sys.stdout)


def ecouter():
    import signal
    Atspi = atspi()
    from gi.repository import GLib

    def entendu(evenement):
        try:
            nom = evenement.source.get_name()
            role = int(evenement.source.get_role())
        except GLib.Error:
            nom = role = None
        print(json.dumps({"type": evenement.type, "detail": evenement.detail1, "nom": nom,
                          "role": role}), flush=True)

    ecouteur = Atspi.EventListener.new(entendu)
    ecouteur.register("object:")

    def fin():
        Atspi.event_quit()
        return GLib.SOURCE_REMOVE

    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, fin)
    print("pret", flush=True)
    Atspi.event_main()


if __name__ == "__main__":
    modes = {"--activer": (activer, 0), "--arbre": (arbre, 0), "--action": (action, 2),
             "--acte": (acte, 1), "--ecouter": (ecouter, 0)}
    if len(sys.argv) < 2 or sys.argv[1] not in modes or len(sys.argv) != 2 + modes[sys.argv[1]][1]:
        sys.exit(__doc__)
    modes[sys.argv[1]][0](*sys.argv[2:])
