#!/usr/bin/env bash
# PackageTest.sh SOURCE_DIR BUILD_DIR APP_ID VERSION "ICON SIZES"
# Makes the Debian package from the build with scripts/package and reads it back: its name,
# version and architecture, dependencies on the libraries the programs link and on the fonts they
# open by path, a tree under /usr whose menu entry starts /usr/bin/mazzetti, and programs that
# say the same version.
set -euo pipefail
root=$1
build=$2
id=$3
version=$4
sizes=$5

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

deb=$(MZ_BUILD_DIR=$build "$root/scripts/package" --no-build "$tmp") || fail "scripts/package"
arch=$(dpkg --print-architecture)
[ "$deb" = "$tmp/mazzetti_${version}_$arch.deb" ] || fail "the package is $deb"

dpkg-deb --info "$deb" >"$tmp/info" || fail "dpkg-deb --info"
for field in "Package: mazzetti" "Version: $version" "Architecture: $arch" "Section: games"; do
    grep -qx " $field" "$tmp/info" || { cat "$tmp/info"; fail "no \"$field\""; }
done
depends=$(sed -n 's/^ Depends: //p' "$tmp/info")
for p in fonts-dejavu-core libc6 libstdc++6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 \
    libcairo2 libsqlite3-0; do
    echo "$depends" | tr ',' '\n' | awk -v p="$p" '$1 == p { found = 1 } END { exit !found }' ||
        fail "no dependency on $p: $depends"
done

dpkg-deb --contents "$deb" >"$tmp/contents" || fail "dpkg-deb --contents"
awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' "$tmp/contents" ||
    fail "files not owned by root"
expected="./usr/bin/mazzetti ./usr/bin/mazzetti-headless ./usr/share/applications/$id.desktop
./usr/share/metainfo/$id.metainfo.xml ./usr/share/man/man6/mazzetti.6.gz
./usr/share/man/man6/mazzetti-headless.6.gz"
for s in $sizes; do expected="$expected ./usr/share/icons/hicolor/${s}x$s/apps/$id.png"; done
for f in $expected; do
    awk -v f="$f" '$6 == f { found = 1 } END { exit !found }' "$tmp/contents" ||
        fail "the package lacks $f"
done
# Nothing outside /usr: a package may not put files where the system does not expect them.
awk '$6 !~ /^\.\/(usr\/.*)?$/ { print; bad = 1 } END { exit bad }' "$tmp/contents" ||
    fail "files outside /usr"

dpkg-deb -x "$deb" "$tmp/root"
grep -qx "Exec=/usr/bin/mazzetti" "$tmp/root/usr/share/applications/$id.desktop" ||
    fail "the menu entry does not start /usr/bin/mazzetti"
# The programs say the package's version, and are stripped of their debugging sections.
for p in mazzetti mazzetti-headless; do
    said=$("$tmp/root/usr/bin/$p" --version) || fail "$p --version"
    [ "$said" = "$p $version" ] || fail "$p --version says \"$said\""
    file -b "$tmp/root/usr/bin/$p" | grep -q ", stripped" || fail "$p is not stripped"
done
echo "$(basename "$deb"): $depends"
