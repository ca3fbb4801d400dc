#!/usr/bin/env python3
"""The main program's rooms include only rooms on lower floors (tests excluded), and no two rooms
include each other. Prints every include that breaks the rule; exit 1 when there is one."""
import os
import re
import sys

# Top down; rooms on one line share a floor.
FLOORS = [
    ["app", "tool", "window"],
    ["analysis", "output", "imports"],
    ["dossier"],
    ["settings"],
    ["shell"],
    ["params"],
]
FLOOR = {room: len(FLOORS) - i for i, rooms in enumerate(FLOORS) for room in rooms}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def room_of(path):
    parts = path.split("/")
    return parts[1] if len(parts) > 2 and parts[0] == "main" else None


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    os.chdir(top)
    faults, edges = [], {}
    for folder, dirs, files in os.walk("main"):
        dirs[:] = sorted(d for d in dirs if d != "tests")
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            src = room_of(path)
            if src not in FLOOR:
                faults.append(f"{path}: room '{src}' has no floor")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    if not target.startswith("main/"):
                        target = os.path.normpath(os.path.join(folder, target))
                        if not os.path.exists(target):
                            continue
                    dst = room_of(target)
                    if dst is None or dst == src:
                        continue
                    edges.setdefault((src, dst), f"{path}:{number}")
                    if dst not in FLOOR:
                        faults.append(f"{path}:{number}: includes {m.group(1)}, of a room without a floor")
                    elif FLOOR[dst] > FLOOR[src]:
                        faults.append(f"{path}:{number}: {src} includes {m.group(1)} of {dst}, a higher floor")
    for (src, dst), where in sorted(edges.items()):
        if src < dst and (dst, src) in edges:
            faults.append(f"{src} and {dst} include each other ({where}, {edges[(dst, src)]})")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} include(s) against the floors of main/")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
