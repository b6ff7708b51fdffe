#!/usr/bin/env bash
# Smoke check of the Debian packages: install build/dividra_*.deb (and python3-dividra_*.deb), import the module, run /usr/bin/dividra under Xvfb, do one forward compute through the window, quit it.
#
# Run from `make package-smoke` (after `make package`). Needs apt-get; installs
# xvfb, xdotool, xclip, xauth and the desktop-file and AppStream validators when missing. Environment:
#   DIVIDRA_SMOKE_KEEP=1   leave the package installed afterwards (by default
#                          it is removed again when it was not installed before)
#   DIVIDRA_SMOKE_DISPLAY  first X display number to try (default 97)
# shellcheck disable=SC2015,SC2012  # "a && pass || fail" (pass always succeeds); ls -t picks the newest package
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

SUDO=""
if [ "$(id -u)" != 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "FAIL: not root and no sudo: cannot install packages" >&2
        exit 1
    fi
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

FAILED=0
WORK=""
XVFB_PID=""
APP_PID=""
REMOVE_PACKAGE=0
SHOT=build/package-smoke-failure

pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; FAILED=1; }
die()  { fail "$*"; exit 1; }

# Polls a command until it succeeds or the timeout (seconds, may be fractional) runs out.
wait_for() {
    local timeout=$1; shift
    local end=$(( $(date +%s%N) + ${timeout%.*} * 1000000000 ))
    while :; do
        "$@" && return 0
        [ "$(date +%s%N)" -ge "$end" ] && return 1
        sleep 0.1
    done
}

screenshot() {
    [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null || return 0
    if command -v import >/dev/null && timeout 10 import -window root "$SHOT.png" 2>/dev/null; then
        echo "screenshot of the X screen: $SHOT.png"
    elif [ -f "$WORK/fb/Xvfb_screen0" ]; then
        cp "$WORK/fb/Xvfb_screen0" "$SHOT.xwd"
        echo "screenshot of the X screen (xwd format): $SHOT.xwd"
    fi
}

cleanup() {
    local status=$?
    [ "$FAILED" = 1 ] && status=1
    if [ "$status" != 0 ]; then
        screenshot
        if [ -n "$WORK" ] && [ -s "$WORK/app.log" ]; then
            echo "--- output of dividra:"
            cat "$WORK/app.log"
            echo "---"
        fi
    fi
    if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then
        kill "$APP_PID" 2>/dev/null
        sleep 0.5
        kill -9 "$APP_PID" 2>/dev/null
    fi
    if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    [ -n "$WORK" ] && rm -rf "$WORK"
    if [ "$REMOVE_PACKAGE" = 1 ]; then
        echo "Removing the package again (set DIVIDRA_SMOKE_KEEP=1 to keep it)"
        $SUDO apt-get remove -y -q dividra >/dev/null || echo "warning: could not remove dividra"
    fi
    if [ "$status" = 0 ]; then
        echo "PASS: package smoke check"
    else
        echo "FAIL: package smoke check"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
WORK=$(mktemp -d "${TMPDIR:-/tmp}/dividra-smoke.XXXXXX") || die "cannot make a temporary directory"
mkdir -m 700 "$WORK/fb" "$WORK/runtime"

# --- Helper tools -----------------------------------------------------------
missing=""
for p in xvfb xdotool xclip xauth desktop-file-utils appstream; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    # shellcheck disable=SC2086  # one word per package
    if ! { $SUDO apt-get update -q && $SUDO apt-get install -y -q -o DPkg::Lock::Timeout=120 --no-install-recommends $missing; } \
            >"$WORK/apt-tools.log" 2>&1; then
        cat "$WORK/apt-tools.log"
        die "could not install$missing"
    fi
fi
for t in Xvfb xdotool xclip xauth desktop-file-validate appstreamcli; do
    command -v "$t" >/dev/null || die "$t is not available"
done

# --- The package ------------------------------------------------------------
DEB=$(ls -t build/dividra_*.deb 2>/dev/null | head -n 1)
[ -n "$DEB" ] || die "no build/dividra_*.deb: run make package first"
pkg_name=$(dpkg-deb -f "$DEB" Package)
pkg_version=$(dpkg-deb -f "$DEB" Version)
pkg_arch=$(dpkg-deb -f "$DEB" Architecture)
echo "Package: $DEB"
echo "  $pkg_name $pkg_version ($pkg_arch), $(stat -c %s "$DEB") bytes, installed size $(dpkg-deb -f "$DEB" Installed-Size) KiB"
echo "  Depends: $(dpkg-deb -f "$DEB" Depends)"
[ "$pkg_name" = dividra ] && pass "package name dividra" || fail "package name is '$pkg_name'"

if ! dpkg-query -W -f='${Status}\n' dividra 2>/dev/null | grep -q '^install ok installed$'; then
    [ "${DIVIDRA_SMOKE_KEEP:-0}" = 1 ] || REMOVE_PACKAGE=1
fi
# The Python module's package, built beside the program's when the module is.
PY_DEB=$(ls -t build/python3-dividra_*.deb 2>/dev/null | head -n 1)
PY_INSTALL=()
if [ -n "$PY_DEB" ]; then
    PY_INSTALL=("./$PY_DEB")
    if ! dpkg-query -W -f='${Status}\n' python3-dividra 2>/dev/null | grep -q '^install ok installed$'; then
        [ "${DIVIDRA_SMOKE_KEEP:-0}" = 1 ] || REMOVE_PACKAGE=1
    fi
fi
# --reinstall: a rebuilt package of the same version must replace the installed files.
if $SUDO apt-get install -y -q -o DPkg::Lock::Timeout=120 --no-install-recommends --reinstall "./$DEB" "${PY_INSTALL[@]}" \
        >"$WORK/apt.log" 2>&1; then
    pass "apt-get installed $DEB ${PY_DEB:-}"
else
    cat "$WORK/apt.log"
    die "apt-get could not install $DEB ${PY_DEB:-}"
fi
installed=$(dpkg-query -W -f='${Version}' dividra 2>/dev/null)
[ "$installed" = "$pkg_version" ] && pass "dividra $installed is installed" \
    || fail "installed version is '$installed', expected $pkg_version"
for f in /usr/bin/dividra /usr/share/applications/org.example.dividra.desktop \
         /usr/share/metainfo/org.example.dividra.metainfo.xml \
         /usr/share/icons/hicolor/48x48/apps/dividra.png; do
    [ -e "$f" ] || fail "missing installed file $f"
done

# The launcher entry and the software-centre description, as the package holds them:
# both validators clean (no hints either), and the description's launchable found.
mkdir "$WORK/tree"
dpkg-deb -x "$DEB" "$WORK/tree" || die "cannot unpack $DEB"
if desktop-file-validate "$WORK/tree/usr/share/applications/"*.desktop >"$WORK/desktop.log" 2>&1 \
        && [ ! -s "$WORK/desktop.log" ]; then
    pass "desktop-file-validate: the launcher entry is clean"
else
    cat "$WORK/desktop.log"
    fail "desktop-file-validate complains about the launcher entry"
fi
if appstreamcli validate-tree --pedantic --no-net "$WORK/tree/usr" >"$WORK/appstream.log" 2>&1; then
    pass "appstreamcli validate-tree --pedantic: the description and its launcher entry agree"
else
    cat "$WORK/appstream.log"
    fail "appstreamcli validate-tree complains"
fi
if dpkg-deb --fsys-tarfile "$DEB" | tar -xOf - ./usr/bin/dividra | cmp -s - /usr/bin/dividra; then
    pass "/usr/bin/dividra is the program of the package"
else
    die "/usr/bin/dividra differs from the program in the package"
fi
unresolved=$(ldd /usr/bin/dividra 2>&1 | grep 'not found')
[ -z "$unresolved" ] && pass "all shared libraries resolve" || die "unresolved libraries: $unresolved"

# --- The command-line companion ------------------------------------------------
# One search of the window's own 5% example: 16 pairs, the first one known.
# The listing is read whole first: grep -q stops at its match, and under pipefail the writer's
# broken pipe would fail the check.
contents=$(dpkg-deb -c "$DEB")
grep -q '/usr/share/man/man1/dividra-cli\.1' <<<"$contents" && pass "the package holds the manual page dividra-cli.1" \
    || fail "no manual page dividra-cli.1 in the package"
cli_out=$(/usr/bin/dividra-cli search --vout 5 --window 4.4..5.7 --vref 1.25 --vref-range 1.2..1.3 2>&1)
cli_rc=$?
cli_first="R1 = 3K,  R2 = 1K;    Vout = 5.0000 V   ( 4.4571 ~ 5.6105)"
if [ "$cli_rc" = 0 ] && [ "$(printf '%s\n' "$cli_out" | wc -l)" = 16 ] && [ "$(printf '%s\n' "$cli_out" | head -n 1)" = "$cli_first" ]; then
    pass "/usr/bin/dividra-cli search lists the 16 pairs of the 5% example"
else
    printf '%s\n' "$cli_out" | head -n 5
    fail "/usr/bin/dividra-cli search: exit code $cli_rc, not the 16 expected lines"
fi

# The regulator presets: the shipped file where the installed program looks for it, and listed in
# full (a user's own file would add to it: the configuration folder is an empty one here).
shipped=/usr/share/dividra/regulators.json
grep -q "\.$shipped\$" <<<"$contents" && pass "the package holds $shipped" || fail "no $shipped in the package"
reg_out=$(XDG_CONFIG_HOME="$WORK/config" /usr/bin/dividra-cli regulators 2>&1)
reg_rc=$?
reg_listed=$(printf '%s\n' "$reg_out" | grep -c '^[^ ]')
reg_shipped=$(grep -c '"name":' "$shipped" 2>/dev/null)
if [ "$reg_rc" = 0 ] && [ "$reg_listed" -gt 0 ] && [ "$reg_listed" = "$reg_shipped" ] \
        && printf '%s\n' "$reg_out" | grep -q '^LM317 (three-terminal): '; then
    pass "/usr/bin/dividra-cli regulators lists the $reg_shipped regulators of the shipped file"
else
    printf '%s\n' "$reg_out" | head -n 5
    fail "/usr/bin/dividra-cli regulators: exit code $reg_rc, $reg_listed regulators listed, $reg_shipped shipped"
fi

# --- The Python module ----------------------------------------------------------
# Imported from outside the sources by the system's interpreter: the installed module, whose
# search is the command's and whose presets are the shipped file's.
if [ -n "$PY_DEB" ]; then
    [ "$(dpkg-deb -f "$PY_DEB" Package)" = python3-dividra ] && pass "package name python3-dividra" \
        || fail "the module's package is named '$(dpkg-deb -f "$PY_DEB" Package)'"
    py_out=$(cd "$WORK" && XDG_CONFIG_HOME="$WORK/config" /usr/bin/python3 -c '
import dividra
pairs = dividra.search(vout=5, window=(4.4, 5.7), vref=1.25, vref_range=(1.2, 1.3))
first = pairs[0]
print(dividra.__file__)
print(len(pairs), first.r1_ohm, first.r2_ohm, round(first.vout_min, 4), round(first.vout_max, 4))
print(len(dividra.regulators()))' 2>&1)
    py_rc=$?
    py_file=$(printf '%s\n' "$py_out" | sed -n 1p)
    if [ "$py_rc" = 0 ] && [[ "$py_file" == /usr/lib/python3/dist-packages/dividra.* ]] \
            && [ "$(printf '%s\n' "$py_out" | sed -n 2p)" = "16 3000.0 1000.0 4.4571 5.6105" ] \
            && [ "$(printf '%s\n' "$py_out" | sed -n 3p)" = "$reg_shipped" ]; then
        pass "python3 imports the installed dividra, finds the 16 pairs of the 5% example and the $reg_shipped presets"
    else
        printf '%s\n' "$py_out" | head -n 10
        fail "python3 -c 'import dividra': exit code $py_rc, not the expected module, pairs and presets"
    fi
    # The type stub lies beside the module, for IDEs and type checkers.
    dpkg-deb -c "$PY_DEB" | grep -q ' \./usr/lib/python3/dist-packages/dividra\.pyi$' \
        && pass "the package installs the type stub dividra.pyi beside the module" \
        || fail "the package has no dist-packages/dividra.pyi"
else
    echo "no build/python3-dividra_*.deb (the build has no Python module): skipped"
fi

# --- A private X server -------------------------------------------------------
export XAUTHORITY="$WORK/Xauthority"
touch "$XAUTHORITY"
cookie=$(mcookie 2>/dev/null || od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
display_ready() { kill -0 "$XVFB_PID" 2>/dev/null && xdotool getdisplaygeometry >/dev/null 2>&1; }
n=${DIVIDRA_SMOKE_DISPLAY:-97}
for _ in $(seq 20); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        xauth -q -f "$XAUTHORITY" add ":$n" . "$cookie"
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -auth "$XAUTHORITY" -fbdir "$WORK/fb" \
            >"$WORK/xvfb.log" 2>&1 &
        XVFB_PID=$!
        export DISPLAY=":$n"
        if wait_for 10 display_ready; then
            break
        fi
        kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=""
    fi
    n=$((n + 1))
done
[ -n "$XVFB_PID" ] || { cat "$WORK/xvfb.log" 2>/dev/null; die "could not start Xvfb"; }
pass "Xvfb runs on display $DISPLAY ($(xdotool getdisplaygeometry))"

# --- Start the installed program ------------------------------------------------
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u QT_IM_MODULE -u XMODIFIERS \
    XDG_RUNTIME_DIR="$WORK/runtime" /usr/bin/dividra >"$WORK/app.log" 2>&1 &
APP_PID=$!

WIN=""
# The title names the version without its last part: 1.2.2 is "Dividra v1.2".
TITLE="Dividra v${pkg_version%.*}"
find_window() { WIN=$(xdotool search --all --onlyvisible --pid "$APP_PID" --name "^${TITLE//./\\.}\$" 2>/dev/null | head -n 1); [ -n "$WIN" ]; }
wait_for 20 find_window || die "no window '$TITLE' within 20 s"
pass "window '$TITLE' is shown (id $WIN)"

eval "$(xdotool getwindowgeometry --shell "$WIN")"
echo "  window at $X,$Y, size ${WIDTH}x$HEIGHT"
[ "$X,$Y" = "238,140" ] && pass "window position 238,140" || fail "window position is $X,$Y, expected 238,140"
[ "${WIDTH}x$HEIGHT" = "622x266" ] && pass "window size 622x266" || fail "window size is ${WIDTH}x$HEIGHT, expected 622x266"

timeout 5 xdotool windowfocus --sync "$WIN" || die "cannot focus the window"

# Window-relative centres of the controls (client origin = window origin, no frame).
EDIT3="368 36"; EDIT5="504 36"; EDIT8="576 36"
EDIT4="368 68"; EDIT6="504 68"; EDIT7="576 68"
EDIT1="368 116"; EDIT2="368 156"          # Panel1 at 296,96
COMBO1="496 116"; COMBO2="496 156"
BUTTON1="312 220"                         # Panel2 at 256,184

# shellcheck disable=SC2086  # "x y" are two arguments
click() { timeout 5 xdotool mousemove --window "$WIN" $1 click 1; }
visible_windows() { xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | wc -l; }

# Selects all of a field's text and types the given keys over it.
set_field() {
    click "$1" && timeout 5 xdotool key --clearmodifiers ctrl+a && timeout 10 xdotool type --delay 40 "$2"
}

# The text of a field, by select all and copy.
CLIP=""
copy_field() {
    click "$1" && timeout 5 xdotool key --clearmodifiers ctrl+a ctrl+c || return 1
    CLIP=$(timeout 3 xclip -o -selection clipboard 2>/dev/null)
}
# Waits until a field shows the expected text; prints PASS or FAIL.
expect_field() {
    local name=$1 pos=$2 want=$3
    field_is() { copy_field "$pos" && [ "$CLIP" = "$want" ]; }
    if wait_for 5 field_is; then
        pass "$name reads \"$want\""
    else
        fail "$name reads \"$CLIP\", expected \"$want\""
    fi
}

# Picks the first item ("5%") of a drop-down list: click opens it, Home and Return choose.
choose_first() {
    local name=$1 pos=$2 before
    before=$(visible_windows)
    click "$pos" || return 1
    popup_open() { [ "$(visible_windows)" -gt "$before" ]; }
    popup_closed() { [ "$(visible_windows)" -le "$before" ]; }
    wait_for 5 popup_open || { fail "the list of $name did not open"; return 1; }
    timeout 5 xdotool key Home Return
    wait_for 5 popup_closed || { fail "the list of $name did not close"; return 1; }
    pass "$name: first item chosen"
}

set_field "$EDIT1" 3k   || fail "typing into R1"
set_field "$EDIT2" 1k   || fail "typing into R2"
set_field "$EDIT4" 1.25 || fail "typing into Vsense"
set_field "$EDIT6" 1.2  || fail "typing into VsenseMin"
set_field "$EDIT7" 1.3  || fail "typing into VsenseMax"
expect_field "R1 (Edit1)" "$EDIT1" 3K
expect_field "R2 (Edit2)" "$EDIT2" 1K
expect_field "Vsense (Edit4)" "$EDIT4" 1.25
expect_field "VsenseMin (Edit6)" "$EDIT6" 1.2
expect_field "VsenseMax (Edit7)" "$EDIT7" 1.3
choose_first "ComboBox1 (tolerance of R1)" "$COMBO1"
choose_first "ComboBox2 (tolerance of R2)" "$COMBO2"

click "$BUTTON1" && pass "clicked Button1" || fail "clicking Button1"
expect_field "Vout (Edit3)" "$EDIT3" 5.0000
expect_field "VoutMin (Edit5)" "$EDIT5" 4.4571
expect_field "VoutMax (Edit8)" "$EDIT8" 5.6105
[ "$FAILED" = 0 ] || exit 1

# --- Quit by the typed word ----------------------------------------------------
click "$EDIT3" && timeout 5 xdotool type --delay 40 quit || fail "typing quit"
app_gone() { ! kill -0 "$APP_PID" 2>/dev/null; }
if wait_for 5 app_gone; then
    wait "$APP_PID"
    rc=$?
    APP_PID=""
    [ "$rc" = 0 ] && pass "quit typed into Edit3 ends the program with exit code 0" \
        || fail "the program ended with exit code $rc"
else
    fail "the program is still running 5 s after quit"
fi
[ -s "$WORK/app.log" ] && { echo "  program output:"; sed 's/^/    /' "$WORK/app.log"; }
[ "$FAILED" = 0 ]
