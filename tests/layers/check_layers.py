#!/usr/bin/env python3
"""Checks the shape of the source tree: which layer includes which, and the names a reader meets.

  core      may include core only, Qt Core, the JSON library and the standard/POSIX library; no platform
            implementation, no Qt Widgets, nothing of the shell or the tools.
  platform  may include core and platform; no ui, no shell.
  ui        may include core and ui; no platform, no shell, and nothing that brings the JSON library in.
  main      (the shell) may include everything of the program.
Includes are followed through the project's own headers, so a header that brings JSON into ui through
another header counts too. Names: no reserved identifiers (_Upper, double underscore) in the program's
code, and no public member that starts with an underscore.
Files: the program and its tools read every file through the one reader of regular files (read_regular_file,
map_regular_file in core/file_system.h); nothing outside the reader's own files opens a file for reading
(streams, stdio, open/openat, mappings, Qt devices opened for reading, QSettings, Win32 CreateFile).
Waiting: nothing in the program's code waits for another process on the user-interface thread (a blocking
D-Bus call, Qt's waitFor*, a poll with a time-out, a sleep); what may wait is listed, with the reason, in
WAITING_ALLOWED.
JSON: every JSON text is parsed by the one reader (read_json, parse_json_document in core/json_reader.h and
core/json_document.h); nothing else parses JSON (Qt's QJsonDocument, nlohmann's own parse or SAX entry).
Messages: every line the program writes on standard error goes through say_on_standard_error
(core/standard_error.h), so that all of them have one form; nothing else writes there.
Threads: a thread left to run on its own (detached) hands what it found back only through ThreadAnswers
(core/thread_answers.h), which delivers nothing once its owner is gone; nothing posts to the application object,
which a thread cannot know to be still there.
One place each: the environment is read only by environment_text and environment_path (core/environment.h),
and /proc only by the answers to questions about processes (the executable of a process, the program's own).

Prints the include graph between folders (--graph) and exits 1 when a rule is broken."""

import argparse
import os
import re
import sys

LAYERS = ("core", "platform", "ui", "main")
# Where the one reader of files lives: the only places that open files for reading.
READER_FILES = ("core/posix/file_system_posix.cpp", "core/win32/file_system_win32.cpp")
# Code of the program and of its tools, held to the one reader; tests, benchmarks and fuzz targets make and
# read their own fixtures.
READER_RULE_FOLDERS = LAYERS + ("tools",)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
JSON_HEADERS = ("nlohmann/",)
# The only places that read the environment, and the only ones that read /proc.
ENVIRONMENT_FILES = ("core/posix/environment_posix.cpp", "core/win32/environment_win32.cpp")
PROC_FILES = ("platform/linux/proc_process_platform.cpp", "platform/linux/executable_path_linux.cpp")
ENVIRONMENT_READ = re.compile(r"(?<![\w.>])(?:std::)?(?:secure_getenv|_?w?getenv(?:_s)?|qgetenv|"
                              r"qEnvironmentVariable\w*|GetEnvironmentVariable[AW]?|_?w?environ)\b")
PROC_PATH = re.compile(r'"/proc(?:/|")')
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
    # own time limits, and the running copy itself never waits on it. Only these functions may wait.
    "platform/linux/unix_instance_channel.cpp": {"UnixInstanceChannel::ask"},
    "platform/win32/win32_instance_channel.cpp": {"Win32InstanceChannel::ask"},
}
# The one reader of JSON texts, and what would be a second one.
JSON_READER_FILES = ("core/json_reader.cpp", "core/json_document.cpp", "core/json_input.cpp")
OTHER_JSON_PARSERS = re.compile(r"\b(QJsonDocument|QJsonObject|QJsonArray|QJsonValue|QJsonParseError)\b|"
                                r"\bjson::(parse|sax_parse|accept)\b|\bJson::(parse|sax_parse|accept)\b")


def uses_outside(paths, root, allowed, pattern, what):
    """Where `pattern` occurs in `paths` outside the `allowed` files: "file:line: <what>"."""
    problems = []
    for path in sorted(paths):
        if path in allowed:
            continue
        with open(os.path.join(root, path), encoding="utf-8") as source:
            code = strip_comments_and_strings(source.read())
        for match in pattern.finditer(code):
            number = code.count("\n", 0, match.start()) + 1
            problems.append(f"{path}:{number}: " + what.format(match.group(0)))
    return problems


def check_json_readers(root):
    return uses_outside(project_files(root, READER_RULE_FOLDERS), root, JSON_READER_FILES, OTHER_JSON_PARSERS,
                        "parses JSON itself ({}): use parse_json_document (core/json_document.h) or read_json "
                        "(core/json_reader.h)")


# The one writer of the program's lines on standard error.
STANDARD_ERROR_WRITER = "core/standard_error.cpp"
STANDARD_ERROR_USES = re.compile(r"\b(stderr|std::cerr|std::clog|qWarning|qCritical|qInfo|qDebug)\b")


def check_standard_error(tree):
    return uses_outside(tree.files, tree.root, (STANDARD_ERROR_WRITER,), STANDARD_ERROR_USES,
                        "writes on standard error ({}) itself: use say_on_standard_error (core/standard_error.h)")


# What a thread of its own may not do: post to the application object, or be let go in a file whose answers
# do not go through ThreadAnswers.
POST_TO_APPLICATION = re.compile(r"\binvokeMethod\s*\(\s*(qApp|QCoreApplication::instance\s*\(\s*\)|"
                                 r"QApplication::instance\s*\(\s*\)|QGuiApplication::instance\s*\(\s*\))")
DETACHED_THREAD = re.compile(r"\.detach\s*\(\s*\)")
THREAD_ANSWERS_USE = re.compile(r"\.poster\s*\(\s*\)")
# Detached threads that answer another thread than the user-interface one, and how.
DETACHED_ALLOWED = {
    # Its thread hands what it read to the menu reader's own thread, which waits within its limit.
    "platform/win32/win32_uia_menus.cpp",
}


def check_thread_answers(tree):
    problems = uses_outside(tree.files, tree.root, (), POST_TO_APPLICATION,
                            "posts to the application object ({}): use ThreadAnswers (core/thread_answers.h)")
    for path in sorted(tree.files):
        with open(os.path.join(tree.root, path), encoding="utf-8") as source:
            code = strip_comments_and_strings(source.read())
        if path in DETACHED_ALLOWED or THREAD_ANSWERS_USE.search(code):
            continue
        for match in DETACHED_THREAD.finditer(code):
            number = code.count("\n", 0, match.start()) + 1
            problems.append(f"{path}:{number}: a detached thread whose answers do not go through ThreadAnswers "
                            "(core/thread_answers.h)")
    return problems


# The definition of a function, as clang-format lays it out: at the start of a line, `Class::name(`.
FUNCTION_DEFINITION = re.compile(r"^[^\s#/].*?\b((?:\w+::)+~?\w+)\s*\(")


def enclosing_function(lines, index):
    """The qualified name of the function whose body holds line `index` (0-based), or None."""
    for line in reversed(lines[:index + 1]):
        found = FUNCTION_DEFINITION.match(line)
        if found:
            return found.group(1)
    return None


def check_waiting(tree):
    problems = []
    for path in tree.files:
        allowed = WAITING_ALLOWED.get(path, set())
        with open(os.path.join(tree.root, path), encoding="utf-8") as source:
            code = strip_comments_and_strings(source.read())
        lines = code.splitlines()
        for number, line in enumerate(lines, 1):
            if line.lstrip().startswith("#"):
                continue
            reasons = [why for pattern, why in WAITING_CALLS if pattern.search(line)]
            reasons += ["poll() with a time-out" for found in POLL_CALL.finditer(line)
                        if found.group(1).rsplit(",", 1)[-1].strip() != "0"]
            if reasons and enclosing_function(lines, number - 1) not in allowed:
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


def project_files(root, folders=LAYERS):
    for layer in folders:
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


def call_arguments(code, start):
    """The text between the parenthesis that opens at `start` and the one that closes it."""
    depth = 0
    for index in range(start, len(code)):
        if code[index] == "(":
            depth += 1
        elif code[index] == ")":
            depth -= 1
            if depth == 0:
                return code[start + 1:index]
    return code[start + 1:]


def reads_unless(flags):
    """A call that reads unless its arguments name one of `flags`."""
    pattern = re.compile(flags)
    return lambda arguments: not pattern.search(arguments)


def reads_when(flags):
    pattern = re.compile(flags)
    return lambda arguments: bool(pattern.search(arguments))


def opens_file_for_reading(arguments):
    """CreateFile's arguments ask to read, and its first names no pipe (a named pipe is not a file)."""
    if re.match(r"\s*[\w.>-]*pipe_name\b", arguments):
        return False
    return bool(re.search(r"\b(?:GENERIC_READ|FILE_GENERIC_READ|FILE_READ_DATA|GENERIC_ALL)\b", arguments))


# Ways of opening a file for reading, each with the test its arguments must pass (None: any use reads).
FILE_READS = [
    (re.compile(r"(?<![\w])(?:basic_)?w?i?fstream\b"), None, "a file stream"),
    (re.compile(r"(?<![\w.>])(?:_w)?(?:fopen|freopen|fdopen)(?:64|_s)?\s*\("), None, "C stdio"),
    (re.compile(r"(?<![\w.>])(?:open|open64|openat|openat64)\s*\("),
     reads_unless(r"\bO_WRONLY\b|\bO_DIRECTORY\b|\bO_PATH\b"), "open() for reading"),
    (re.compile(r"(?<![\w.>])_w?s?open\s*\("), reads_unless(r"\b_O_WRONLY\b"), "_open() for reading"),
    (re.compile(r"(?<![\w])mmap(?:64)?\s*\("), None, "a mapping of a file"),
    (re.compile(r"(?:\.|->)\s*open\s*\("), reads_when(r"Read(?:Only|Write)\b"), "a Qt device opened for reading"),
    (re.compile(r"(?:\.|->)\s*map\s*\(|\bQFile(?:Device)?\s*::\s*(?:map|copy)\b"), None, "QFile::map or copy"),
    (re.compile(r"\bcopy_file\s*\("), None, "a copy of a file"),
    (re.compile(r"\b(?:QSettings|QImageReader|QMovie)\b"), None, "a Qt reader of files"),
    (re.compile(r"\bCreateFile[AW]?\s*\("), opens_file_for_reading, "CreateFile for reading"),
]


def file_reads(code):
    """(line, what) of each place in comment- and string-free code that opens a file for reading."""
    found = []
    body = "\n".join("" if line.lstrip().startswith("#") else line for line in code.split("\n"))
    for pattern, reads, what in FILE_READS:
        for match in pattern.finditer(body):
            if reads is not None:
                opening = body.index("(", match.start()) if "(" in match.group(0) else None
                if opening is None or not reads(call_arguments(body, opening)):
                    continue
            found.append((body.count("\n", 0, match.start()) + 1, what))
    return sorted(found)


# What the rule must catch and what it must let pass: the check is only as good as these.
FILE_READ_SAMPLES = [
    ("std::ifstream file(path);", True),
    ("std::wifstream file(path);", True),
    ("std::fstream file(path, std::ios::in);", True),
    ("std::ofstream(path) << text;", False),
    ('FILE* f = fopen(name, "r");', True),
    ("int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);", True),
    ("int fd = open(path, O_RDWR);", True),
    ("int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);", False),
    ("const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);", False),
    ("int fd = openat(dir, name, O_RDONLY);", True),
    ("void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);", True),
    ("QFile file(name);\nif (file.open(QIODevice::ReadOnly | QIODevice::Text)) {}", True),
    ("file->open(QIODeviceBase::ReadWrite);", True),
    ("file.open(QIODevice::WriteOnly | QIODevice::NewOnly);", False),
    ("temporary.open();", False),
    ("uchar* data = file.map(0, file.size());", True),
    ("QFile::copy(from, to);", True),
    ("std::filesystem::copy_file(from, to);", True),
    ("QSettings settings(path, QSettings::IniFormat);", True),
    ("HANDLE h = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);", True),
    ("HANDLE h = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);", False),
    ("HANDLE h = CreateFileW(_pipe_name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);",
     False),
    ("HANDLE h = CreateFileW(pipeline_file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);", True),
    ("bool connected() const { return _socket.is_open(); }", False),
    ("socket.connectToServer(name, QIODevice::ReadWrite);", False),
    ("std::map<int, int> table;", False),
]


def check_file_read_samples():
    problems = []
    for sample, reads in FILE_READ_SAMPLES:
        if bool(file_reads(strip_comments_and_strings(sample))) != reads:
            problems.append(f"check_layers: the file-read rule {'misses' if reads else 'wrongly flags'}: {sample}")
    return problems


def check_file_reads(root):
    problems = []
    for path in sorted(project_files(root, READER_RULE_FOLDERS)):
        if path in READER_FILES:
            continue
        with open(os.path.join(root, path), encoding="utf-8") as source:
            code = strip_comments_and_strings(source.read())
        for number, what in file_reads(code):
            problems.append(f"{path}:{number}: opens a file for reading ({what}) outside the reader of files: "
                            "use read_regular_file or map_regular_file (core/file_system.h)")
    return problems


def strip_comments(text):
    """The code without its comments, string literals kept."""
    token = re.compile(r'R"(\w*)\((?:.|\n)*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*(?:.|\n)*?\*/')
    return token.sub(lambda found: "" if found.group(0).startswith("/") else found.group(0), text)


ONE_PLACE_SAMPLES = [
    ('const char* value = std::getenv("HOME");', "environment"),
    ('if (!qEnvironmentVariableIsSet("X")) {}', "environment"),
    ('const QByteArray display = qgetenv("DISPLAY");', "environment"),
    ('const wchar_t* value = _wgetenv(name);', "environment"),
    ('GetEnvironmentVariableW(L"APPDATA", buffer, size);', "environment"),
    ('const auto home = environment_path("HOME");', None),
    ('setenv("QT_QPA_PLATFORM", "xcb", 0);', None),
    ('read_symlink("/proc/" + std::to_string(pid) + "/exe", error);', "proc"),
    ('std::filesystem::path("/proc") / "self";', "proc"),
    ('// as /proc/PID/exe shows it', None),
    ('const std::string pointer = "/process_names";', None),
]


def one_place_problems(code):
    """(line, which rule) of each environment read and each mention of /proc in comment-free code."""
    found = []
    for number, line in enumerate(code.splitlines(), 1):
        if line.lstrip().startswith("#"):
            continue
        if ENVIRONMENT_READ.search(strip_comments_and_strings(line)):
            found.append((number, "environment"))
        if PROC_PATH.search(line):
            found.append((number, "proc"))
    return found


def check_one_place_samples():
    problems = []
    for sample, rule in ONE_PLACE_SAMPLES:
        found = [which for _, which in one_place_problems(strip_comments(sample))]
        if found != ([rule] if rule else []):
            problems.append(f"check_layers: the one-place rule gives {found} for: {sample}")
    return problems


def check_one_place(root):
    problems = []
    for path in sorted(project_files(root, READER_RULE_FOLDERS)):
        with open(os.path.join(root, path), encoding="utf-8") as source:
            code = strip_comments(source.read())
        for number, rule in one_place_problems(code):
            if rule == "environment" and path not in ENVIRONMENT_FILES:
                problems.append(f"{path}:{number}: reads the environment: use environment_text or "
                                "environment_path (core/environment.h)")
            elif rule == "proc" and path not in PROC_FILES:
                problems.append(f"{path}:{number}: reads /proc outside the answers to questions about "
                                "processes (platform/linux/proc_process_platform.cpp)")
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
    problems = (check_includes(tree, qt_widgets_headers()) + check_names(tree) + check_file_read_samples()
                + check_file_reads(tree.root) + check_waiting(tree) + check_thread_answers(tree) + check_standard_error(tree) + check_json_readers(tree.root)
                + check_one_place_samples() + check_one_place(tree.root))
    for problem in problems:
        print(problem)
    print(f"check_layers: {len(tree.files)} files, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
