#!/usr/bin/python3
"""What a screen reader sees of the player's window, through AT-SPI.

  screen_reader.py view
      One line per control of the window: role, name, description and the names of the labels
      it is labelled by, separated by tabs.
  screen_reader.py press NAME
      Presses the button named NAME through its accessible action, then prints, one a line, the
      name and description changes the window announces within a second: the kind of change,
      the role, the new text.
  screen_reader.py next
      Asks the player for its next file through the desktop's media interface, then prints the
      changes as press does.

Exits with 2 while the window is not on the accessibility bus yet.
"""

import sys

import pyatspi
from gi.repository import Gio, GLib

APPLICATION = "velmora"
WATCH_MS = 1000


def window():
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == APPLICATION:
            for child in application:
                if child is not None and child.getRoleName() == "frame":
                    return child
    sys.exit(2)


def labels(control):
    names = []
    for relation in control.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return ",".join(names)


def view():
    for control in window():
        if control is None or not control.getState().contains(pyatspi.STATE_SHOWING):
            continue
        print("\t".join([control.getRoleName(), control.name, control.description,
                         labels(control)]))


def press(name):
    button = next((c for c in window() if c is not None and c.name == name
                   and c.getRoleName() == "push button"), None)
    if button is None:
        sys.exit("no button named " + name)
    actions = button.queryAction()
    press_action = next(i for i in range(actions.nActions) if actions.getName(i) == "Press")
    watch(lambda: actions.doAction(press_action))


def next_file():
    window()
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    watch(lambda: bus.call_sync("org.mpris.MediaPlayer2." + APPLICATION, "/org/mpris/MediaPlayer2",
                                "org.mpris.MediaPlayer2.Player", "Next", None, None,
                                Gio.DBusCallFlags.NONE, -1, None))


def watch(act):
    def changed(event):
        kind = event.type.minor or event.type.name
        text = event.source.name if "name" in kind else event.source.description
        print("\t".join([kind, event.source.getRoleName(), text]), flush=True)

    for kind in ("object:property-change:accessible-name",
                 "object:property-change:accessible-description"):
        pyatspi.Registry.registerEventListener(changed, kind)
    # The player learns of the listener through the registry before it is acted on.
    GLib.timeout_add(300, lambda: act() and False)
    GLib.timeout_add(300 + WATCH_MS, lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()


if __name__ == "__main__":
    if sys.argv[1:] == ["view"]:
        view()
    elif len(sys.argv) == 3 and sys.argv[1] == "press":
        press(sys.argv[2])
    elif sys.argv[1:] == ["next"]:
        next_file()
    else:
        sys.exit(__doc__)
