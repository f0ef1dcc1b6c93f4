#!/usr/bin/env bash
# InstallTest.sh SOURCE_DIR BUILD_DIR APP_ID "ICON SIZES" CHECK
# Installs the build into a temporary prefix and reads the tree as a desktop would: the programs,
# the menu entry and the listing (both validated), the icons at every size, the manual pages
# (clean roff that documents every option the programs accept). Then starts the game as the menu
# would, by the entry's own command, under a virtual X server with a fresh home folder: it must
# show its menu, wear the icon, find its fonts and write nothing but its settings file.
# CHECK is the screenshot checker (mz_window_png).
set -euo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Inside the virtual X server: the game in the background, its window's icon read while it runs.
if [ "${1:-}" = "--window" ]; then
    shift
    exec_line=$1
    shot=$2
    # shellcheck disable=SC2086  # the entry's command line, split as a launcher splits it
    $exec_line --scene Menu --frames 240 --screenshot "$shot" 2>"$shot.err" &
    pid=$!
    # The window comes first and its icon a moment later: wait for both, a few seconds at most.
    id=""
    icon=""
    for _ in $(seq 100); do
        [ -n "$id" ] || id=$(xwininfo -root -tree | awk '/"Mazzetti"/ { print $1; exit }')
        [ -n "$id" ] && icon=$(xprop -id "$id" -notype 32c _NET_WM_ICON 2>/dev/null || true)
        case $icon in *=*) break ;; esac
        sleep 0.05
    done
    status=0
    wait "$pid" || status=$?
    cat "$shot.err" >&2
    [ -n "$id" ] || fail "no window named Mazzetti appeared"
    [ "$status" -eq 0 ] || fail "the game ended with status $status"
    [ ! -s "$shot.err" ] || fail "the game complained (a font not found?)"
    # 64 x 64 pixels of straight-alpha ARGB: clear corners, an opaque middle, and edge pixels
    # brighter than their alpha (premultiplied pixels never are).
    echo "$icon" | tr -d ' ' | sed 's/^_NET_WM_ICON=//' | tr ',' '\n' | awk '
        NR == 1 { w = $1 } NR == 2 { h = $1 } NR > 2 { px[NR - 3] = $1; n++ }
        END {
            if (w != 64 || h != 64 || n != 64 * 64) { print "icon " w "x" h; exit 1 }
            if (px[0] != 0 || px[63] != 0) { print "corners not clear"; exit 1 }
            if (int(px[32 * 64 + 32] / 16777216) != 255) { print "middle not opaque"; exit 1 }
            for (i in px) {
                a = int(px[i] / 16777216); r = int(px[i] / 65536) % 256
                g = int(px[i] / 256) % 256; b = px[i] % 256
                if (a > 0 && a < 200 && (r > a + 8 || g > a + 8 || b > a + 8)) straight = 1
            }
            if (!straight) { print "icon pixels look premultiplied"; exit 1 }
        }' >&2 || fail "the window's icon is not the game's"
    exit 0
fi

root=$1
build=$2
id=$3
sizes=$4
check=$5
for tool in desktop-file-validate appstreamcli groff file Xvfb xwininfo xprop; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/test installs it)"
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" ||
    { cat "$tmp/install.log"; fail "cmake --install"; }

for p in mazzetti mazzetti-headless; do
    [ -x "$prefix/bin/$p" ] || fail "bin/$p is not installed"
done

# The menu entry: valid, in both languages, starting the installed program.
desktop=$prefix/share/applications/$id.desktop
[ -f "$desktop" ] || fail "no menu entry $desktop"
out=$(desktop-file-validate "$desktop" 2>&1) || true
[ -z "$out" ] || fail "desktop-file-validate: $out"
for line in "Exec=$prefix/bin/mazzetti" "Icon=$id" "Categories=Game;CardGame;"; do
    grep -qxF "$line" "$desktop" || fail "the menu entry lacks $line"
done
for key in "Name" "Name\[it\]" "Comment" "Comment\[it\]"; do
    grep -q "^$key=." "$desktop" || fail "the menu entry lacks $key"
done

# The listing: valid alone and with the tree it describes (entry and icon found).
metainfo=$prefix/share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net --strict "$metainfo" >"$tmp/as.log" 2>&1 ||
    { cat "$tmp/as.log"; fail "appstreamcli validate"; }
appstreamcli validate-tree --no-net "$prefix" >"$tmp/as.log" 2>&1 ||
    { cat "$tmp/as.log"; fail "appstreamcli validate-tree"; }
# Every screenshot it shows is one in docs/, of the size it states.
shots=$(grep -o '<image [^>]*>[^<]*</image>' "$metainfo") || fail "the listing shows no screenshot"
while read -r image; do
    w=$(echo "$image" | sed -n 's/.*width="\([0-9]*\)".*/\1/p')
    h=$(echo "$image" | sed -n 's/.*height="\([0-9]*\)".*/\1/p')
    picture=$root/docs/$(echo "$image" | sed -n 's|.*/docs/\([^<]*\)</image>|\1|p')
    [ -f "$picture" ] || fail "the listing shows $picture, which docs/ lacks"
    file -b "$picture" | grep -q "^PNG image data, $w x $h," ||
        fail "$picture is not $w x $h: $(file -b "$picture")"
done <<<"$shots"

for s in $sizes; do
    icon=$prefix/share/icons/hicolor/${s}x$s/apps/$id.png
    [ -f "$icon" ] || fail "no $s px icon"
    file -b "$icon" | grep -q "^PNG image data, $s x $s, 8-bit/color RGBA" ||
        fail "the $s px icon is $(file -b "$icon")"
done

# The manual pages: no roff warnings, and every option of the usage described in OPTIONS.
for p in mazzetti mazzetti-headless; do
    "$prefix/bin/$p" --help >"$tmp/usage-$p" || fail "$p --help"
done
for p in mazzetti mazzetti-headless; do
    page=$prefix/share/man/man6/$p.6.gz
    [ -f "$page" ] || fail "no manual page for $p"
    warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$p.6: $warnings"
    zcat "$page" | groff -man -Tascii -P-cbou 2>/dev/null |
        sed -n '/^OPTIONS/,/^[A-Z]/p' >"$tmp/options-$p"
    options=$(grep -o -- '--[a-z][a-z-]*' "$tmp/usage-$p" | sort -u)
    [ -n "$options" ] || fail "no options in the usage of $p"
    for o in $options; do
        grep -qE -- "^ {7}(-[a-z], )?$o( |,|$)" "$tmp/options-$p" || fail "$p.6 does not describe $o"
    done
done

# The game as the menu starts it, in a home folder of its own with XDG_DATA_HOME set, then the
# headless runner with it unset: each writes its settings file and nothing else.
# A bare environment, so that nothing points the programs elsewhere; the sanitizers' settings
# pass, for a sanitizer build.
home=$tmp/home
mkdir -p "$home"
bare=(env -i PATH=/usr/bin:/bin HOME="$home")
for v in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [ -z "${!v:-}" ] || bare+=("$v=${!v}")
done
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
"${bare[@]}" XDG_DATA_HOME="$home/dati" SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=disabled: \
    "$(dirname "$0")/../../scripts/lib/with-x" -s '-screen 0 1080x1920x24' \
    bash "$0" --window "$exec_line" "$tmp/menu.png" || fail "the installed game in its window"
"$check" check "$tmp/menu.png" || fail "the menu's picture is blank"
printf 'load Menu\nrun 1\n' | "${bare[@]}" "$prefix/bin/mazzetti-headless" ||
    fail "the installed headless runner"
written=$(cd "$home" && find . -type f | sort | tr '\n' ' ')
[ "$written" = "./.local/share/mazzetti/mazzetti.db ./dati/mazzetti/mazzetti.db " ] ||
    fail "the installed programs wrote: $written"
echo "install tree at $prefix: programs, entry, listing, ${sizes// /, } px icons, manual pages"
