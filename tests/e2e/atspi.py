#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives an application over AT-SPI, as a screen reader or switch access does.
# Usage: atspi.py APP-NAME ACTION CONTROL-NAME [ROLE]
#        atspi.py APP-NAME --value CONTROL-NAME NUMBER
#        atspi.py APP-NAME --list
# Runs the named action (e.g. Toggle, Press) of the first accessible called CONTROL-NAME (with
# that role, e.g. "radio button", if given) in the application called APP-NAME, and prints the
# control's states afterwards. A CONTROL-NAME of the form "Outer>Inner" names the first Inner
# inside the first Outer (two menus both hold a "1 pixel"). Exits 1 when the application, the control or the action is missing.
# --value sets the control's value through its Value interface, as a screen reader's slider
# commands do. --list prints every accessible of the application that offers an action, one
# per line: role, name and its actions, separated by tabs.
import sys
import time

import pyatspi


def role_name(node):
    # The role's name as at-spi2-core 2.46 gives it: 2.56 names a push button "button".
    if node.getRole() == pyatspi.ROLE_PUSH_BUTTON:
        return "push button"
    return node.getRoleName()


def find(node, name, role):
    if node is None:
        return None
    if node.name == name and (role is None or role_name(node) == role):
        return node
    for i in range(node.childCount):
        hit = find(node.getChildAtIndex(i), name, role)
        if hit is not None:
            return hit
    return None


def find_path(node, path, role):
    names = path.split(">")
    for outer in names[:-1]:
        node = find(node, outer, None)
    return find(node, names[-1], role)


def application(app_name, ready):
    # The application registers with the accessibility bus shortly after its windows appear.
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == app_name and ready(app):
                return app
        time.sleep(0.1)
    return None


def actionable(node, out):
    if node is None:
        return
    try:
        actions = node.queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
    except NotImplementedError:
        names = []
    if names:
        out.append((role_name(node), node.name, names))
    for i in range(node.childCount):
        actionable(node.getChildAtIndex(i), out)


def main():
    app_name, action = sys.argv[1:3]
    if action == "--list":
        app = application(app_name, lambda a: find(a, "Move right", None) is not None)
        if app is None:
            print(f"no application {app_name!r}", file=sys.stderr)
            return 1
        rows = []
        actionable(app, rows)
        for role, name, names in rows:
            print(f"{role}\t{name}\t{' '.join(names)}")
        return 0
    control = sys.argv[3]
    role = sys.argv[4] if len(sys.argv) > 4 and action != "--value" else None
    app = application(app_name, lambda a: find_path(a, control, role) is not None)
    target = find_path(app, control, role) if app is not None else None
    if target is None:
        print(f"no {role or 'control'} named {control!r} in {app_name!r}", file=sys.stderr)
        return 1
    if action == "--value":
        target.queryValue().currentValue = float(sys.argv[4])
        time.sleep(0.2)
        print(int(target.queryValue().currentValue))
        return 0
    actions = target.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if action not in names:
        print(f"{control!r} offers {names}, not {action!r}", file=sys.stderr)
        return 1
    actions.doAction(names.index(action))
    time.sleep(0.2)
    states = target.getState().getStates()
    print(" ".join(sorted(pyatspi.stateToString(s) for s in states)))
    return 0


sys.exit(main())
