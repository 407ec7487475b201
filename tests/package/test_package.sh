#!/usr/bin/env bash
# test_package.sh BUILD_DIR SOURCE_DIR DEMO_WINDOW
#
# Builds the Debian package and the archive from a configured and built tree, checks the package with
# lintian and the desktop's own validators, unpacks it with dpkg-deb into a temporary root and runs the
# installed program there on a virtual desktop, started with its desktop entry's command while the build and
# source trees are hidden from it. Everything is made in a temporary folder outside both trees and removed
# at the end; the screenshots stay in this test's build folder.
set -euo pipefail

[[ $# -eq 3 ]] || { echo "usage: test_package.sh BUILD_DIR SOURCE_DIR DEMO_WINDOW" >&2; exit 2; }
build=$(realpath "$1")
source=$(realpath "$2")
demo_window=$(realpath "$3")
here=$(dirname "$(realpath "$0")")

die() {
    echo "test_package.sh: $*" >&2
    exit 1
}

for tool in cpack dpkg-deb dpkg-parsechangelog lintian desktop-file-validate appstreamcli identify convert \
    gsettings tar unshare mount /usr/bin/python3; do
    command -v "$tool" >/dev/null 2>&1 || die "$tool is missing"
done
[[ -f "$build/CPackConfig.cmake" ]] || die "$build holds no CPackConfig.cmake"
# It tells the scenario what the installed program's overlay must show.
[[ -x "$build/quorvia-shortcuts" ]] || die "$build holds no quorvia-shortcuts"

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvia-package.XXXXXX")
work=$(realpath "$work")
desktop_pid=
cleanup() {
    local status=$?
    trap - EXIT INT TERM
    if [[ -n "$desktop_pid" ]]; then
        kill -TERM "$desktop_pid" 2>/dev/null || true
        wait "$desktop_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
case "$work/" in
"$build"/* | "$source"/*) die "the temporary folder $work lies inside the build or source tree" ;;
esac

passed=0
failed=0
check() {
    local what=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
        echo "ok   $what"
    else
        failed=$((failed + 1))
        echo "FAIL $what"
    fi
}

# --- Packages
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[[ -n "$version" ]] || die "no package version in $build/CPackConfig.cmake"
cpack --config "$build/CPackConfig.cmake" -G "DEB;TGZ" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; die "cpack failed"; }
debs=("$work"/packages/quorvia_"$version"_*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || { cat "$work/cpack.log" >&2; die "cpack made no .deb"; }
deb=${debs[0]}
tgz="$work/packages/quorvia-$version-Linux.tar.gz"
echo "package: $(basename "$deb"), $(basename "$tgz")"

# --- The package as Debian's checker sees it: any error fails; warnings and infos are shown.
lintian_clean() {
    local status=0
    lintian --fail-on error --display-info "$deb" >"$work/lintian.log" 2>&1 || status=$?
    sed 's/^/     lintian: /' "$work/lintian.log"
    [[ $status -eq 0 ]] && ! grep -q '^E: ' "$work/lintian.log"
}
check "lintian reports no error" lintian_clean

field() { dpkg-deb -f "$deb" "$1"; }
depends_computed() {
    local depends
    depends=$(field Depends)
    echo "     Depends: $depends"
    [[ "$depends" == *libqt6widgets6* && "$depends" == *libxcb1* && "$depends" == *libc6* ]]
}
check "Depends lists the shared libraries the program links" depends_computed
check "the package has a maintainer" test -n "$(field Maintainer)"
bilingual_description() {
    local description
    description=$(field Description)
    [[ "$description" == *"keyboard shortcuts"*"raccourcis clavier"* ]]
}
check "the description is in English and in French" bilingual_description

root="$work/root"
dpkg-deb -x "$deb" "$root"

# --- What is installed where
share="$root/usr/share"
check "the executable is /usr/bin/quorvia" test -x "$root/usr/bin/quorvia"
check "the themes are in /usr/share/quorvia/ui/themes" diff -r "$source/ui/themes" "$share/quorvia/ui/themes"
check "the shortcut files are in /usr/share/quorvia/data/shortcuts" \
    diff -r "$source/data/shortcuts" "$share/quorvia/data/shortcuts"
check "the lines for sway's configuration are in /usr/share/quorvia/data/sway" \
    diff -r "$source/data/sway" "$share/quorvia/data/sway"
check "both GNOME Shell extensions are in /usr/share/gnome-shell/extensions" \
    diff -r --exclude=gschemas.compiled "$source/packaging/gnome-shell" "$share/gnome-shell/extensions"
extension_option_on() {
    local schemas=$share/gnome-shell/extensions/$1/schemas
    [[ -f "$schemas/gschemas.compiled" ]] &&
        [[ "$(gsettings --schemadir "$schemas" get org.gnome.shell.extensions.quorvia-focus-window \
            watch-modifiers)" == true ]]
}
for extension in focus-window@quorvia.org focus-window-legacy@quorvia.org; do
    check "$extension has its option's schema compiled, the modifiers on by default" \
        extension_option_on "$extension"
done

desktop_entry="$share/applications/quorvia.desktop"
key() { sed -n "s/^$1=//p" "$desktop_entry"; }
check "desktop-file-validate accepts quorvia.desktop" desktop-file-validate "$desktop_entry"
check "the desktop entry starts quorvia from PATH" test "$(key Exec)" = quorvia
check "the desktop entry names the icon quorvia" test "$(key Icon)" = quorvia
check "the desktop entry is in Utility" test "$(key Categories)" = "Utility;"
check "the desktop entry has an English and a French comment" \
    test -n "$(key Comment)" -a -n "$(key 'Comment\[fr\]')"

metainfo=("$share"/metainfo/*.metainfo.xml)
check "one AppStream metainfo file is installed" test ${#metainfo[@]} -eq 1 -a -f "${metainfo[0]}"
# Offline, since this machine may not reach the host of the screenshots.
check "appstreamcli validate accepts it" appstreamcli validate --no-net --pedantic "${metainfo[0]}"
check "its launchable is quorvia.desktop" \
    grep -q '<launchable type="desktop-id">quorvia.desktop</launchable>' "${metainfo[0]}"
check "its latest release is $version" \
    test "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "${metainfo[0]}" | head -n 1)" = "$version"
shows_readme_screenshots() {
    local pictures picture
    # The Windows pictures taken under Wine belong to the Windows section, not to this package.
    pictures=$(grep -o 'docs/screenshots/[^)]*\.png' "$source/README.md" | grep -v '/windows-' | sort -u)
    [[ -n "$pictures" ]] || return 1
    for picture in $pictures; do
        grep -q "<image>[^<]*/$(basename "$picture")</image>" "${metainfo[0]}" || return 1
    done
}
check "it shows the README's screenshots" shows_readme_screenshots

icon_size() { identify -format '%wx%h' "$1" 2>/dev/null; }
for size in 16 22 24 32 48 64 128 256 512; do
    png="$share/icons/hicolor/${size}x${size}/apps/quorvia.png"
    check "a ${size}x${size} icon" test "$(icon_size "$png")" = "${size}x${size}"
done
check "the scalable icon" test -s "$share/icons/hicolor/scalable/apps/quorvia.svg"
pixel() { convert "$share/icons/hicolor/64x64/apps/quorvia.png" -format "%[pixel:p{$1}]" info:; }
# The key's violet face shows inside the ring of its Q; the corners are transparent.
check "the icon is the program's key cap" \
    test "$(pixel 32,27)/$(pixel 32,16)/$(pixel 1,1)" = "srgba(124,58,237,1)/srgba(255,255,255,1)/srgba(0,0,0,0)"

zcat "$share/doc/quorvia/changelog.gz" >"$work/changelog"
check "the changelog's latest version is $version" \
    test "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version"
archive_layout() {
    local top="quorvia-$version-Linux" listing
    listing=$(tar -tzf "$tgz")
    grep -qx "$top/bin/quorvia" <<<"$listing" &&
        grep -qx "$top/share/quorvia/ui/themes/dark.qss" <<<"$listing"
}
check "the archive holds the same layout under bin/ and share/quorvia/" archive_layout
archive_icons() {
    local top="quorvia-$version-Linux" listing size
    listing=$(tar -tzf "$tgz")
    for size in 16 22 24 32 48 64 128 256 512; do
        grep -qx "$top/share/icons/hicolor/${size}x${size}/apps/quorvia.png" <<<"$listing" || return 1
    done
    grep -qx "$top/share/icons/hicolor/scalable/apps/quorvia.svg" <<<"$listing"
}
check "the archive holds the icon in every hicolor size and as SVG" archive_icons

# --- The installed program on a virtual desktop. The launcher runs the desktop entry's command with the
# unpacked /usr/bin first on PATH, in a mount namespace of its own where the build and source trees are
# empty read-only folders (the deeper one is covered first). unshare and the shells exec, so the pid the
# scenario sees is the program's.
hidden=()
while IFS= read -r tree; do
    hidden+=("$tree")
done < <(printf '%s\n' "$build" "$source" | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2-)
map_user=()
[[ $(id -u) -eq 0 ]] || map_user=(--map-root-user)
# shellcheck disable=SC2016 # the quoted text is the launcher's own code, expanded when it runs
{
    echo '#!/bin/bash'
    printf 'PATH=%q:"$PATH"\n' "$root/usr/bin"
    printf 'exec unshare %s --mount -- /bin/sh -c %q sh' "${map_user[*]}" \
        'while [ "$1" != -- ]; do
    mount -t tmpfs -o ro,size=4k,mode=0555 quorvia-hidden "$1" || exit 1
    shift
done
shift
exec "$@"'
    printf ' %q' "${hidden[@]}" -- "$(key Exec)"
    printf ' "$@"\n'
} >"$work/launch"
chmod +x "$work/launch"

shots="$build/tests/package/shots"
hidden_args=()
for tree in "${hidden[@]}"; do
    hidden_args+=(--hidden "$tree")
done
scenario_status=0
PYTHONPATH="$source/tests/support" bash "$source/tests/support/with_desktop.sh" --tray --atspi -- \
    /usr/bin/python3 "$here/installed_program.py" --root "$root" "${hidden_args[@]}" \
    --program "$work/launch" --demo-window "$demo_window" --shortcuts-tool "$build/quorvia-shortcuts" \
    --shots "$shots" &
desktop_pid=$!
wait "$desktop_pid" || scenario_status=$?
desktop_pid=
check "the installed program passes its scenario on the virtual desktop" test "$scenario_status" -eq 0

echo "package checks: $passed passed, $failed failed"
[[ $failed -eq 0 && $passed -gt 0 ]]
