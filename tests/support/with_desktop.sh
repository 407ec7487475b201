#!/usr/bin/env bash
# with_desktop.sh [--tray] [--atspi] -- command args...
#
# Runs a command on a private virtual desktop: Xvfb (1280x800) with openbox, optionally a tray (trayer, with
# a strut) and a private session bus with the accessibility bus. Everything started here is ended by its pid
# when the script exits, also on failure; the script exits with the command's status.
set -euo pipefail

usage() {
    echo "usage: with_desktop.sh [--tray] [--atspi] -- command args..." >&2
    exit 2
}

tray=0
atspi=0
while [[ $# -gt 0 ]]; do
    case "$1" in
    --tray) tray=1 ;;
    --atspi) atspi=1 ;;
    --) shift; break ;;
    *) usage ;;
    esac
    shift
done
[[ $# -gt 0 ]] || usage

fail() {
    echo "with_desktop.sh: $*" >&2
    exit 1
}

need() {
    command -v "$1" >/dev/null 2>&1 || fail "$1 is missing"
}

need Xvfb
need openbox
need xprop
if ((tray)); then
    need trayer
fi
bus_launcher=/usr/libexec/at-spi-bus-launcher
if ((atspi)); then
    need dbus-daemon
    need gdbus
    [[ -x "$bus_launcher" ]] || fail "$bus_launcher is missing"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/with_desktop.XXXXXX")
pids=()
command_pid=
a11y_address=

# Ends one process: TERM, then KILL if it is still there after 2 s.
end_process() {
    local i
    kill -TERM "$1" 2>/dev/null || return 0
    for ((i = 0; i < 20; i++)); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null || true
}

# Ends what was started, by pid, newest first: the command, the accessibility registry (while its bus is
# still there), then the desktop.
cleanup() {
    local status=$?
    trap - EXIT INT TERM HUP
    if [[ -n "$command_pid" ]]; then
        end_process "$command_pid"
    fi
    if [[ -n "$a11y_address" ]]; then
        # The registry daemon is started by the bus, not by us: the bus tells its pid.
        local registryd_pid
        registryd_pid=$(gdbus call --address "$a11y_address" -d org.freedesktop.DBus -o /org/freedesktop/DBus \
            -m org.freedesktop.DBus.GetConnectionUnixProcessID org.a11y.atspi.Registry 2>/dev/null |
            sed -n 's/^(uint32 \([0-9][0-9]*\),)$/\1/p') || true
        if [[ -n "$registryd_pid" ]]; then
            end_process "$registryd_pid"
        fi
    fi
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        end_process "${pids[i]}"
    done
    wait 2>/dev/null || true
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# Polls a condition for up to 10 s; a process given by pid must stay alive meanwhile.
wait_for() {
    local what=$1 pid=$2 log=$3
    shift 3
    local i
    for ((i = 0; i < 200; i++)); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        if ! kill -0 "$pid" 2>/dev/null; then
            cat "$log" >&2 || true
            fail "$what ended before it was ready"
        fi
        sleep 0.05
    done
    cat "$log" >&2 || true
    fail "$what was not ready after 10 s"
}

export XDG_RUNTIME_DIR="$work/runtime" XDG_CACHE_HOME="$work/cache"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# The command talks to this desktop only: not to a session bus or display of the caller.
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
export XDG_SESSION_TYPE=x11

# -noreset: otherwise the server starts over each time its last client leaves, and refuses whoever connects
# meanwhile, such as a window manager coming up just as a readiness probe disconnects.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for Xvfb "${pids[-1]}" "$work/xvfb.log" grep -q '^[0-9][0-9]*$' "$work/display"
export DISPLAY=":$(cat "$work/display")"

# openbox announces itself (_NET_SUPPORTING_WM_CHECK, _NET_WORKAREA) long before its event loop runs. An event
# that arrives in between, such as the map request of a client started at once, can be left in openbox's own
# queue, where the loop does not look until some other event comes in: on a quiet desktop the window then
# never appears. The --startup command runs only once nothing is left of the start but entering the loop.
[[ "$work" != *"'"* ]] || fail "the temporary folder $work has a quote in its name"
openbox --sm-disable --startup "touch '$work/openbox.ready'" >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for openbox "${pids[-1]}" "$work/openbox.log" test -e "$work/openbox.ready"

if ((tray)); then
    trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true \
        --SetPartialStrut true >"$work/trayer.log" 2>&1 &
    pids+=($!)
    # Ready once the work area no longer covers the whole height of the screen.
    wait_for trayer "${pids[-1]}" "$work/trayer.log" \
        sh -c 'xprop -root _NET_WORKAREA | awk -F "[=,]" "{ exit !(\$5 + 0 > 0 && \$5 + 0 < 800) }"'
fi

if ((atspi)); then
    dbus-daemon --session --fork --address="unix:path=$XDG_RUNTIME_DIR/bus" --print-address=1 --print-pid=1 \
        >"$work/bus" 2>"$work/bus.log" || { cat "$work/bus.log" >&2; fail "dbus-daemon did not start"; }
    bus_pid=$(sed -n 2p "$work/bus")
    [[ "$bus_pid" =~ ^[0-9]+$ ]] || fail "dbus-daemon gave no pid"
    pids+=("$bus_pid")
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$work/bus")
    export DBUS_SESSION_BUS_ADDRESS
    "$bus_launcher" --launch-immediately >"$work/a11y.log" 2>&1 &
    pids+=($!)
    wait_for at-spi-bus-launcher "${pids[-1]}" "$work/a11y.log" \
        gdbus call --session -d org.a11y.Bus -o /org/a11y/bus -m org.a11y.Bus.GetAddress
    a11y_address=$(gdbus call --session -d org.a11y.Bus -o /org/a11y/bus -m org.a11y.Bus.GetAddress |
        sed -n "s/^('\(.*\)',)$/\1/p")
    [[ -n "$a11y_address" ]] || fail "the accessibility bus gave no address"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
fi

# In the background, so that a TERM sent to this script is handled at once rather than after the command.
"$@" <&0 &
command_pid=$!
set +e
wait "$command_pid"
status=$?
set -e
command_pid=
exit "$status"
