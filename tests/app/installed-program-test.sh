#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what lands there, starts the installed program on a private
# X server with a fresh home and checks its main window, the sample connection and the shipped schemas; then
# makes the Debian package and checks its control data and contents.
# Usage: installed-program-test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/tevrandi-install.XXXXXX)
server=
program=
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null || true
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

# Exactly the program, the sample maker, the menu entry and the icon.
expected="bin/tevrandi
bin/tevrandi-sample
share/applications/tevrandi.desktop
share/icons/hicolor/scalable/apps/tevrandi.svg"
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's#^\./##' | sort)
[ "$actual" = "$expected" ] || fail "installed files differ:
$actual"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/tevrandi.desktop" || fail "desktop entry invalid"
fi
grep -qx 'Exec=tevrandi %F' "$prefix/share/applications/tevrandi.desktop" || fail "desktop entry Exec"

# The installed program on a private X server, as a user's first start.
home=$work/home
mkdir -p "$home"
display=
for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
[ -n "$display" ] || fail "no free X display"
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
server=$!
# A busy machine can take a while to bring the server up.
up=
for _ in $(seq 1 300); do
    if xwininfo -display ":$display" -root >/dev/null 2>&1; then up=1; break; fi
    kill -0 "$server" 2>/dev/null || break
    sleep 0.2
done
[ -n "$up" ] || { cat "$work/xvfb.log" >&2; fail "the X server did not start"; }
(
    cd "$work"
    env -i PATH="$prefix/bin:/usr/bin:/bin" HOME="$home" DISPLAY=":$display" QT_QPA_PLATFORM=xcb \
        XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_RUNTIME_DIR="$work" tevrandi -nologo >"$work/program.log" 2>&1
) &
program=$!
window=
for _ in $(seq 1 150); do
    window=$(xwininfo -display ":$display" -root -tree 2>/dev/null | grep -Eo '"Tevrandi (x64|x86) [^"]*"' | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$program" 2>/dev/null || { cat "$work/program.log" >&2; fail "the program ended"; }
    sleep 0.2
done
[ -n "$window" ] || { cat "$work/program.log" >&2; fail "no main window"; }
echo "main window: $window"
registry=$home/.config/tevrandi/registry.db
[ -f "$registry" ] || fail "no settings store at $registry"
[ "$(sqlite3 "$registry" "select count(*) from keys where name = 'Sample'")" -ge 1 ] || fail "no Sample connection"
schema=$(find "$home" -name SQLITE.scm | head -n 1)
[ -n "$schema" ] || fail "shipped schema files not found in the data folder"
grep -q . "$schema" || fail "empty schema file $schema"
sample=$(find "$home" -name sample.db | head -n 1)
[ -n "$sample" ] || fail "no sample database"
[ "$(sqlite3 "$sample" 'select count(*) from customers')" = 3 ] || fail "sample database rows"
kill "$program"
wait "$program" 2>/dev/null || true
program=

# The Debian package of the same install rules.
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/package/tevrandi_*.deb | head -n 1)
[ -f "$deb" ] || fail "no package"
info=$(dpkg-deb --info "$deb")
for field in "Package: tevrandi" "Depends: .*libqt6widgets6" "Depends: .*libodbc" \
    "Recommends: .*odbc-postgresql" "Recommends: .*odbc-mariadb" "Recommends: .*libsqliteodbc"; do
    echo "$info" | grep -q "^ $field" || fail "control lacks $field:
$info"
done
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$' | sort)
want="./usr/bin/tevrandi
./usr/bin/tevrandi-sample
./usr/share/applications/tevrandi.desktop
./usr/share/icons/hicolor/scalable/apps/tevrandi.svg"
[ "$contents" = "$want" ] || fail "package contents differ:
$contents"
