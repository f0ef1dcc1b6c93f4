#!/usr/bin/env bash
# ScreenshotsTest.sh SOURCE_DIR BUILD_DIR
# Plays two small scripts through scripts/screenshots at two sizes, into a docs folder of its
# own: one good, one that fails after its first picture. The run must fail; the failing script
# must leave no picture at either size (its old ones removed, its new one not kept) while the
# good one's pictures are taken afresh. Then the good one alone must pass.
set -euo pipefail
root=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
docs=$tmp/docs
sizes="180x320 240x320"
mkdir -p "$docs/scripts"
printf 'load Menu\nrun 0.5\nscreenshot buono.png\n' >"$docs/scripts/buono.txt"
printf 'load Menu\nrun 0.5\nscreenshot rotto.png\nclick Nessuno\nscreenshot rotto-2.png\n' \
    >"$docs/scripts/rotto.txt"
# Last run's pictures, all of them real ones: a stale one must not pass for new.
old=$root/docs/360x640/menu.png
for s in $sizes; do
    mkdir -p "$docs/$s"
    for n in buono rotto rotto-2; do cp "$old" "$docs/$s/$n.png"; done
done

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
shoot() {
    MZ_DOCS_DIR=$docs MZ_BUILD_DIR=$build MZ_SCREEN_SIZES=$sizes \
        "$root/scripts/screenshots" --no-build "$@" >"$tmp/out" 2>&1
}

if shoot buono rotto; then
    cat "$tmp/out"
    fail "a failing script left the run with status 0"
fi
cat "$tmp/out"
for s in $sizes; do
    grep -q "^rotto at $s FAILED" "$tmp/out" || fail "no failure reported for rotto at $s"
    for n in rotto rotto-2; do
        [ ! -e "$docs/$s/$n.png" ] || fail "$s/$n.png outlived its failed script"
    done
    [ -f "$docs/$s/buono.png" ] || fail "$s/buono.png missing"
    ! cmp -s "$old" "$docs/$s/buono.png" || fail "$s/buono.png was not taken again"
done

shoot buono || {
    cat "$tmp/out"
    fail "the good script alone did not pass"
}
for s in $sizes; do [ -f "$docs/$s/buono.png" ] || fail "$s/buono.png missing"; done
echo "ok"
