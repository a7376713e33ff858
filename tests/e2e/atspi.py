#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives an application over AT-SPI, as a screen reader or switch access does.
# Usage: atspi.py APP-NAME ACTION CONTROL-NAME [ROLE]
# Runs the named action (e.g. Toggle, Press) of the first accessible called CONTROL-NAME (with
# that role, e.g. "radio button", if given) in the application called APP-NAME, and prints the
# control's states afterwards. Exits 1 when the application, the control or the action is missing.
import sys
import time

import pyatspi


def find(node, name, role):
    if node is None:
        return None
    if node.name == name and (role is None or node.getRoleName() == role):
        return node
    for i in range(node.childCount):
        hit = find(node.getChildAtIndex(i), name, role)
        if hit is not None:
            return hit
    return None


def main():
    app_name, action, control = sys.argv[1:4]
    role = sys.argv[4] if len(sys.argv) > 4 else None
    target = None
    # The application registers with the accessibility bus shortly after its windows appear.
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == app_name:
                target = find(app, control, role)
        if target is not None:
            break
        time.sleep(0.1)
    if target is None:
        print(f"no {role or 'control'} named {control!r} in {app_name!r}", file=sys.stderr)
        return 1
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
