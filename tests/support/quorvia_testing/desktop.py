"""The X desktop as the window manager and the user see it: properties, window geometry, stacking, the tray,
mouse and keyboard input (xprop, xwininfo, xdotool, wmctrl)."""

import re
import subprocess
import time


def run(*command, timeout=10):
    result = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    return result.stdout


def wait_until(predicate, timeout=10.0, interval=0.05):
    """Polls until predicate() gives a true value, at most timeout seconds; returns the last value."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = predicate()
        except Exception:  # a window or an accessible object that went away in between
            value = None
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def holds_for(predicate, duration, interval=0.05):
    """True when predicate() stays true at every poll during duration seconds."""
    deadline = time.monotonic() + duration
    while True:
        try:
            value = predicate()
        except Exception:  # what was watched went away
            value = None
        if not value:
            return False
        if time.monotonic() >= deadline:
            return True
        time.sleep(interval)


def _property_values(output):
    if "not found" in output or "no such atom" in output:
        return None
    if "window id #" in output:
        return [int(v, 16) for v in re.findall(r"0x[0-9a-fA-F]+", output.split("#", 1)[1])]
    if "=" not in output:
        return None
    text = output.split("=", 1)[1]
    atoms = [v.strip() for v in text.split(",")]
    try:
        return [int(v, 0) for v in atoms]
    except ValueError:
        return atoms


def root_property(name):
    return _property_values(run("xprop", "-root", "-notype", name))


def window_property(window, name):
    return _property_values(run("xprop", "-id", str(window), "-notype", name))


def active_window():
    """The window in _NET_ACTIVE_WINDOW, 0 when there is none (property absent or None)."""
    values = root_property("_NET_ACTIVE_WINDOW")
    return values[0] if values else 0


def work_area():
    values = root_property("_NET_WORKAREA")
    return tuple(values[:4]) if values else None


def stacking():
    return root_property("_NET_CLIENT_LIST_STACKING") or []


def window_info(window):
    """Geometry in root coordinates and map state of one window, or None when it is gone."""
    output = run("xwininfo", "-id", str(window))
    fields = dict(re.findall(r"^\s*([A-Za-z][A-Za-z -]*?):\s+(.*)$", output, re.MULTILINE))
    if "Width" not in fields:
        return None
    return {
        "x": int(fields["Absolute upper-left X"]),
        "y": int(fields["Absolute upper-left Y"]),
        "width": int(fields["Width"]),
        "height": int(fields["Height"]),
        "viewable": fields.get("Map State") == "IsViewable",
        "override_redirect": fields.get("Override Redirect State") == "yes",
    }


def window_icons(window):
    """The square pictures of the window's _NET_WM_ICON, the icon the window manager draws in its title bar:
    {size: [ARGB pixel, ...]}."""
    output = run("xprop", "-id", str(window), "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON")
    values = _property_values(output) or []
    icons = {}
    at = 0
    while at + 2 <= len(values) and isinstance(values[at], int):
        width, height = values[at], values[at + 1]
        if width == height:
            icons[width] = values[at + 2:at + 2 + width * height]
        at += 2 + width * height
    return icons


def windows_of(pid):
    """Every window that names pid in _NET_WM_PID."""
    return [int(w) for w in run("xdotool", "search", "--pid", str(pid)).split()]


# Lines such as `  0x400003 "panel": ("panel" "trayer")  24x24+0+0  +1256+776`: the indent gives the depth,
# then the id, the name, the class, the size, the offset in the parent and the position on the root.
_TREE_LINE = re.compile(r"^(\s*)(0x[0-9a-f]+) (?:\"(.*)\"|\(has no name\)): \((.*)\)"
                        r"\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)")


def window_tree():
    """The root's window tree as (depth, window, name, class text, x, y, width, height) in root coordinates."""
    rows = []
    for line in run("xwininfo", "-root", "-tree").splitlines():
        match = _TREE_LINE.match(line)
        if match:
            indent, window, name, wm_class, width, height, _, _, x, y = match.groups()
            rows.append((len(indent), int(window, 16), name or "", wm_class, int(x), int(y), int(width),
                         int(height)))
    return rows


def tray_embedded_windows(candidates):
    """Those of the candidate windows that sit inside trayer's panel, with their root geometry."""
    found = []
    panel_depth = None
    for depth, window, _, wm_class, x, y, width, height in window_tree():
        if panel_depth is not None and depth <= panel_depth:
            panel_depth = None
        if panel_depth is None and '"trayer"' in wm_class and '"panel"' in wm_class:
            panel_depth = depth
        elif panel_depth is not None and window in candidates:
            found.append({"window": window, "x": x, "y": y, "width": width, "height": height})
    return found


def pointer():
    fields = dict(line.split("=", 1) for line in run("xdotool", "getmouselocation", "--shell").split())
    return int(fields["X"]), int(fields["Y"])


def mouse_move(x, y):
    # --sync waits for the pointer to move, so it would wait for ever when the pointer is already there.
    if pointer() != (x, y):
        run("xdotool", "mousemove", "--sync", str(x), str(y))


def click(x, y, button=1):
    mouse_move(x, y)
    run("xdotool", "click", str(button))


def mouse_down(button=1):
    run("xdotool", "mousedown", str(button))


def mouse_up(button=1):
    run("xdotool", "mouseup", str(button))


def key(*names):
    run("xdotool", "key", *names)


def key_down(*names):
    """Presses keys and keeps them down (XTEST, as the keyboard does), for the window that has the focus."""
    run("xdotool", "keydown", *names)


def key_up(*names):
    run("xdotool", "keyup", *names)


def activate(window):
    run("xdotool", "windowactivate", "--sync", str(window))
    return wait_until(lambda: active_window() == window, timeout=5)


def move_window(window, x, y):
    run("xdotool", "windowmove", "--sync", str(window), str(x), str(y))


def close_window(window):
    """Asks the window manager to close the window, as its title bar's close button does."""
    run("wmctrl", "-i", "-c", hex(window))
