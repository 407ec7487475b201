"""The program as the Debian package installs it, started with the command of its desktop entry while the
build and source trees are out of its reach: it finds its themes and shortcut files under the installed root
and registers the installed executable for launch at login.

Run by test_package.sh, under tests/support/with_desktop.sh --tray --atspi, with the end-to-end suite's
helpers on the Python path."""

import argparse
import os
import sys

from quorvia_testing.scenario import Scenario

# OverlayRoot's background in ui/themes/dark.qss, the theme of a first start; Qt's own window colour is light.
DARK_BACKGROUND = (0x1C, 0x1F, 0x26)


def own_arguments():
    """Takes this script's options off the command line, leaving the scenario's own to it."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True, help="the folder the package was unpacked into")
    parser.add_argument("--hidden", action="append", default=[], help="a tree the program must not reach")
    args, rest = parser.parse_known_args()
    sys.argv[1:] = rest
    return args


def reachable_entries(folder):
    """The entries of a folder, none when it does not exist."""
    try:
        return os.listdir(folder)
    except FileNotFoundError:
        return []


def close_to(colour, expected, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def main():
    args = own_arguments()
    root = os.path.realpath(args.root)
    installed = os.path.join(root, "usr", "bin", "quorvia")
    with Scenario("installed package: resources and login entry of the installed program") as s:
        expected = s.sheet_labels(os.path.join(root, "usr/share/quorvia/data/shortcuts/notepad.json"))

        with s.part("started from its desktop entry with the build tree out of reach"):
            s.start_application("notepad.exe")
            program = s.start_program()
            s.check_equal(os.path.realpath(f"/proc/{program.pid}/exe"), installed,
                          "the process runs the installed executable")
            for tree in args.hidden:
                seen = reachable_entries(f"/proc/{program.pid}/root{tree}")
                s.check_equal(seen, [], f"nothing of {tree} is reachable for the program")
            with open(f"/proc/{program.pid}/maps", encoding="utf-8") as maps:
                mapped = {line.split(maxsplit=5)[5].strip() for line in maps if len(line.split()) > 5}
            outside = sorted(path for path in mapped
                             if any(path.startswith(tree + "/") for tree in args.hidden))
            s.check_equal(outside, [], "no file of the build or source tree is mapped into the program")

        with s.part("it finds its shortcut files"):
            program.wait_labels(lambda labels: labels[:1] == expected[:1])
            s.check_equal(program.overlay_labels(clip=False), expected,
                          "notepad.exe in front shows the shortcuts of the installed file")

        with s.part("it finds its themes"):
            s.check("impossible de lire le fichier de thème" not in program.log(), "no theme file is reported unreadable",
                    program.log())
            frame = program.overlay_info()
            image, _ = s.shot("installed-program")
            corner = None
            if image and frame:
                corner = image.mean((frame["x"] + 2, frame["y"] + frame["height"] - 8, 6, 6))
            s.check(corner and close_to(corner, DARK_BACKGROUND),
                    "the overlay has the dark theme's background",
                    f"mean colour {corner} at the overlay's bottom-left corner, expected {DARK_BACKGROUND}")

        with s.part("launch at login names the installed executable"):
            try:
                with open(s.autostart_entry, encoding="utf-8") as entry:
                    exec_lines = [line.rstrip("\n") for line in entry if line.startswith("Exec=")]
            except FileNotFoundError:
                exec_lines = None
            s.check_equal(exec_lines, [f'Exec="{installed}"'],
                          "the autostart entry starts the installed program")
            program.stop()
    return s.exit_status()


if __name__ == "__main__":
    sys.exit(main())
