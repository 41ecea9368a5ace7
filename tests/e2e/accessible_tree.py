#!/usr/bin/env python3
"""Prints what the application with process id PID shows, as the desktop's accessibility tree
holds it: one line "ROLE<TAB>NAME" per object, depth first, the web content included; an object
without a name that holds text gets "ROLE<TAB><TAB>TEXT".
Usage: accessible_tree.py PID"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

MAX_DEPTH = 80


def walk(node, depth, lines):
    try:
        role = node.get_role_name()
        name = node.get_name() or ""
        count = node.get_child_count()
    except gi.repository.GLib.Error:
        return
    text = ""
    if not name:
        try:
            if "Text" in node.get_interfaces():
                text = Atspi.Text.get_text(node, 0, -1) or ""
        except gi.repository.GLib.Error:
            text = ""
    text = text.replace("\ufffc", "").strip()
    lines.append(f"{role}\t{name}\t{text}" if text else f"{role}\t{name}")
    if depth >= MAX_DEPTH:
        return
    for index in range(count):
        try:
            child = node.get_child_at_index(index)
        except gi.repository.GLib.Error:
            continue
        if child is not None:
            walk(child, depth + 1, lines)


def main():
    pid = int(sys.argv[1])
    desktop = Atspi.get_desktop(0)
    lines = []
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        try:
            if application is None or application.get_process_id() != pid:
                continue
        except gi.repository.GLib.Error:
            continue
        walk(application, 0, lines)
    print("\n".join(lines))
    return 0 if lines else 1


if __name__ == "__main__":
    sys.exit(main())
