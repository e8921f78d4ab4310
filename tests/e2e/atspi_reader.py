#!/usr/bin/python3
"""What a screen reader hears of a program, read through AT-SPI.

Started with the program's session bus in its environment, it prints one
JSON object a line on standard output and flushes each:

  {"ready": true}                     once it listens
  {"event": TYPE, "name": ..., "role": ..., "detail1": N, "states": [...],
   "text": ..., "value": ...}         for each event of the program
  {"tree": NODE}                      in answer to the line "tree APP"
  {"focus": NODE}                     in answer to the line "focus APP"

A NODE is {"name", "role", "description", "states", "text", "value",
"labels", "children"}: "text" is an object's whole text where it has one,
"value" its number where it has one, "labels" the names of the objects it is
labelled by (a field's label, which a screen reader reads with the field). The line "quit" ends it. The test that starts it
reads these lines; the script decides nothing.
"""

import json
import sys

try:
    import pyatspi
    from gi.repository import GLib
except ImportError as problem:  # the test skips on this line
    print(json.dumps({"unavailable": str(problem)}), flush=True)
    sys.exit(0)

# The events a screen reader takes a move, a choice and a box from.
EVENTS = [
    "focus:",
    "object:state-changed",
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
    "object:property-change:accessible-value",
    "object:text-changed",
    "window:activate",
    "window:create",
]

# No tree deeper than this, nor wider: a program's tree is small, a runaway
# one would not end.
MAX_DEPTH = 12
MAX_CHILDREN = 200


def states(acc):
    try:
        return sorted(pyatspi.stateToString(s) for s in acc.getState().getStates())
    except Exception:  # an object gone meanwhile
        return []


def text_of(acc):
    try:
        text = acc.queryText()
    except NotImplementedError:
        return None
    except Exception:
        return None
    try:
        return text.getText(0, -1)
    except Exception:
        return None


def value_of(acc):
    try:
        return acc.queryValue().currentValue
    except Exception:
        return None


def labels_of(acc):
    names = []
    try:
        for relation in acc.getRelationSet():
            if relation.getRelationType() != pyatspi.RELATION_LABELLED_BY:
                continue
            for i in range(relation.getNTargets()):
                names.append(relation.getTarget(i).name)
    except Exception:
        pass
    return names


def node(acc, depth=0):
    if acc is None:
        return None
    try:
        # What is read now, not what an earlier event left in the cache.
        acc.clear_cache()
    except Exception:
        pass
    try:
        result = {
            "name": acc.name,
            "role": acc.getRoleName(),
            "description": acc.description,
            "states": states(acc),
            "text": text_of(acc),
            "value": value_of(acc),
            "labels": labels_of(acc),
            "children": [],
        }
    except Exception:
        return None
    if depth < MAX_DEPTH:
        try:
            count = min(acc.childCount, MAX_CHILDREN)
        except Exception:
            count = 0
        for i in range(count):
            try:
                child = acc.getChildAtIndex(i)
            except Exception:
                continue
            shown = node(child, depth + 1)
            if shown is not None:
                result["children"].append(shown)
    return result


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        try:
            app = desktop.getChildAtIndex(i)
        except Exception:
            continue
        if app is not None and app.name == name:
            return app
    return None


def focused(acc, depth=0):
    if acc is None or depth > MAX_DEPTH:
        return None
    if "focused" in states(acc):
        return acc
    try:
        count = min(acc.childCount, MAX_CHILDREN)
    except Exception:
        return None
    for i in range(count):
        try:
            found = focused(acc.getChildAtIndex(i), depth + 1)
        except Exception:
            found = None
        if found is not None:
            return found
    return None


def say(line):
    print(json.dumps(line, ensure_ascii=False), flush=True)


def on_event(event):
    source = event.source
    try:
        name, role = source.name, source.getRoleName()
    except Exception:
        name, role = None, None
    say({
        "event": event.type,
        "name": name,
        "role": role,
        "detail1": event.detail1,
        "states": states(source),
        "text": text_of(source),
        "value": value_of(source),
    })


def on_command(channel, condition):
    line = sys.stdin.readline()
    if not line or line.strip() == "quit":
        pyatspi.Registry.stop()
        return False
    words = line.split(maxsplit=1)
    what, app_name = words[0], words[1].strip() if len(words) > 1 else ""
    app = application(app_name)
    if what == "tree":
        say({"tree": node(app)})
    elif what == "focus":
        say({"focus": node(focused(app), MAX_DEPTH)})
    return True


def main():
    pyatspi.Registry.registerEventListener(on_event, *EVENTS)
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_command)
    GLib.idle_add(lambda: say({"ready": True}) and False)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
