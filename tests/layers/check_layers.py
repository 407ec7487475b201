#!/usr/bin/env python3
"""Checks the shape of the source tree: which layer includes which, and the names a reader meets.

  core      may include core only, Qt Core, the JSON library and the standard/POSIX library; no platform
            implementation, no Qt Widgets, nothing of the shell or the tools.
  platform  may include core and platform; no ui, no shell.
  ui        may include core and ui; no platform, no shell, and nothing that brings the JSON library in.
  main      (the shell) may include everything of the program.
Includes are followed through the project's own headers, so a header that brings JSON into ui through
another header counts too. Names: no reserved identifiers (_Upper, double underscore) in the program's
code, and no public member that starts with an underscore. Waiting: nothing in the program's code waits for
another process on the user-interface thread (a blocking D-Bus call, Qt's waitFor*, a poll with a time-out,
a sleep); what may wait is listed, with the reason, in WAITING_ALLOWED.

Prints the include graph between folders (--graph) and exits 1 when a rule is broken."""

import argparse
import os
import re
import sys

LAYERS = ("core", "platform", "ui", "main")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
JSON_HEADERS = ("nlohmann/",)
# Headers of other platforms' system interfaces: a layer that includes one holds a platform implementation.
SYSTEM_PLATFORM_HEADERS = ("xcb/", "X11/", "windows.h", "wayland-", "QtDBus", "QDBus")


# What makes the one user-interface thread wait for another process to answer. A peer that never answers
# (a D-Bus name owner, a compositor's socket) would freeze the overlay, the tray icon and every hand-over.
WAITING_CALLS = (
    (re.compile(r"\bQDBus::Block(WithGui)?\b"), "a blocking D-Bus call"),
    (re.compile(r"(\.|->)call\s*\("), "a D-Bus call that waits for its reply (use call_without_waiting)"),
    (re.compile(r"\bQDBus(Reply|Interface|ConnectionInterface)\b"),
     "a D-Bus type whose use waits for the peer (introspection, a reply waited for)"),
    (re.compile(r"\b(isServiceRegistered|registeredServiceNames|serviceOwner|servicePid|serviceUid)\s*\("),
     "a question to the bus that waits for its answer"),
    (re.compile(r"\bwaitFor\w*\s*\("), "Qt's waitFor*, which blocks until the peer acts"),
    (re.compile(r"\bread_waiting\b"), "a read that waits for the peer"),
    (re.compile(r"\b(sleep|usleep|msleep|nanosleep|sleep_for|sleep_until)\s*\("), "a sleep"),
)
# poll() is fine as a look at what is ready now (a time-out of 0), not as a wait.
POLL_CALL = re.compile(r"(?<![\w.>])(?:::)?poll\s*\(([^;]*?)\)\s*[;<>=!)]")
# Files that may wait, and why. Nothing else in core, platform, ui or main may.
WAITING_ALLOWED = {
    # A second start hands over to the running copy and ends: it shows nothing while it waits, within its
    # own time limits, and the running copy itself never waits on it.
    "main/single_instance.cpp": "a second start's hand-over to the running copy",
}


def check_waiting(tree):
    problems = []
    for path in tree.files:
        if path in WAITING_ALLOWED:
            continue
        with open(os.path.join(tree.root, path), encoding="utf-8") as source:
            code = strip_comments_and_strings(source.read())
        for number, line in enumerate(code.splitlines(), 1):
            if line.lstrip().startswith("#"):
                continue
            reasons = [why for pattern, why in WAITING_CALLS if pattern.search(line)]
            reasons += ["poll() with a time-out" for found in POLL_CALL.finditer(line)
                        if found.group(1).rsplit(",", 1)[-1].strip() != "0"]
            if reasons:
                problems.append(f"{path}:{number}: waits for another process: {reasons[0]}")
    return problems


def qt_widgets_headers():
    for base in ("/usr/include/x86_64-linux-gnu/qt6/QtWidgets", "/usr/include/qt6/QtWidgets"):
        if os.path.isdir(base):
            return set(os.listdir(base))
    sys.exit("check_layers: Qt Widgets headers not found (package qt6-base-dev)")


def layer_of(path):
    first = path.split("/", 1)[0]
    return first if first in LAYERS else None


def project_files(root):
    for layer in LAYERS:
        for folder, _, files in os.walk(os.path.join(root, layer)):
            for name in files:
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(folder, name), root)


def strip_comments_and_strings(text):
    text = re.sub(r'R"(\w*)\((?:.|\n)*?\)\1"', '""', text)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)
    text = re.sub(r"'(?:\\.|[^'\\\n])*'", "''", text)
    text = re.sub(r"/\*(?:.|\n)*?\*/", "", text)
    return re.sub(r"//[^\n]*", "", text)


class Tree:
    def __init__(self, root):
        self.root = root
        self.files = sorted(project_files(root))
        self.includes = {}
        for path in self.files:
            with open(os.path.join(root, path), encoding="utf-8") as source:
                self.includes[path] = INCLUDE.findall(source.read())

    def closure(self, path):
        """Every include reached from a file through the project's own headers, with the chain."""
        seen = {}
        todo = [(path, [path])]
        while todo:
            current, chain = todo.pop()
            for kind, target in self.includes.get(current, []):
                key = (kind, target)
                if key in seen:
                    continue
                seen[key] = chain + [target]
                if kind == '"' and target in self.includes:
                    todo.append((target, chain + [target]))
        return seen


def check_includes(tree, widgets):
    problems = []
    for path in tree.files:
        layer = layer_of(path)
        for (kind, target), chain in tree.closure(path).items():
            own = layer_of(target) if kind == '"' else None
            why = None
            if kind == '"' and own is None and not target.endswith(".moc"):
                why = "includes a file outside the program's layers"
            elif layer == "core":
                if own in ("platform", "ui", "main"):
                    why = f"core includes {own}"
                elif kind == "<" and (target in widgets or target.startswith("QtWidgets")):
                    why = "core includes Qt Widgets"
                elif kind == "<" and target.startswith(SYSTEM_PLATFORM_HEADERS):
                    why = "core includes a window system's headers"
            elif layer == "platform":
                if own in ("ui", "main"):
                    why = f"platform includes {own}"
                elif kind == "<" and (target in widgets or target.startswith("QtWidgets")):
                    why = "platform includes Qt Widgets"
            elif layer == "ui":
                if own in ("platform", "main"):
                    why = f"ui includes {own}"
                elif kind == "<" and target.startswith(JSON_HEADERS + SYSTEM_PLATFORM_HEADERS):
                    why = "ui includes " + ("JSON" if target.startswith(JSON_HEADERS) else "a window system")
            if why:
                problems.append(f"{path}: {why}: {' -> '.join(chain)}")
    return problems


def check_names(tree):
    problems = []
    reserved = re.compile(r"\b(_[A-Z]\w*|\w*__\w*)\b")
    allowed = {"__FILE__", "__LINE__", "__func__", "__cplusplus", "__has_include", "__attribute__"}
    for path in tree.files:
        with open(os.path.join(tree.root, path), encoding="utf-8") as source:
            code = strip_comments_and_strings(source.read())
        for number, line in enumerate(code.splitlines(), 1):
            if line.lstrip().startswith("#"):
                continue
            for name in reserved.findall(line):
                if name not in allowed and not name.startswith("Q_"):
                    problems.append(f"{path}:{number}: reserved identifier {name}")
        if path.endswith(".h"):
            problems += public_underscored(path, code)
    return problems


def public_underscored(path, code):
    """Members declared in a public section (or a struct) whose name starts with an underscore."""
    problems = []
    access = []  # one entry per open class body: its current access
    depth_of = []
    depth = 0
    declaration = re.compile(r"[\w:<>,\*&\s]*?\b(_[a-z]\w*)\s*[\(;={\[]")
    for number, line in enumerate(code.splitlines(), 1):
        stripped = line.strip()
        opened = re.match(r"(template\s*<.*>\s*)?(class|struct)\s+(\[\[\w+\]\]\s*)?\w+[^;]*$", stripped)
        if opened and "{" in stripped:
            access.append("public" if opened.group(2) == "struct" else "private")
            depth_of.append(depth + 1)
        for label in ("public", "private", "protected"):
            if re.match(rf"{label}\s*(Q_SLOTS)?\s*:", stripped) and access:
                access[-1] = label
        if access and depth == depth_of[-1] and access[-1] == "public":
            found = declaration.match(stripped)
            if found and not stripped.startswith(("return", "//")):
                problems.append(f"{path}:{number}: public name {found.group(1)} starts with an underscore")
        depth += line.count("{") - line.count("}")
        while depth_of and depth < depth_of[-1]:
            depth_of.pop()
            access.pop()
    return problems


def print_graph(tree):
    edges = {}
    for path in tree.files:
        for kind, target in tree.includes[path]:
            own = layer_of(target) if kind == '"' else None
            if own:
                edges.setdefault((layer_of(path), own), 0)
                edges[(layer_of(path), own)] += 1
    for (source, target), count in sorted(edges.items()):
        print(f"{source:9s} -> {target:9s} {count:4d} includes")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    parser.add_argument("--graph", action="store_true", help="print the include graph between folders")
    args = parser.parse_args()
    tree = Tree(os.path.abspath(args.root))
    if args.graph:
        print_graph(tree)
    problems = check_includes(tree, qt_widgets_headers()) + check_names(tree) + check_waiting(tree)
    for problem in problems:
        print(problem)
    print(f"check_layers: {len(tree.files)} files, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
