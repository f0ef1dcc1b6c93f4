# Debian source packages for the browser build: the deb-src entries apt needs, and the
# download of one source package into the cache (once per version).
# shellcheck shell=bash

MZ_WEB_DEB_SRC_FILE=/etc/apt/sources.list.d/mazzetti-deb-src.sources

# The deb-src twins of the enabled deb entries: same URIs, suites, components and keys, so
# `apt-get source` sees exactly the archive the machine installs from.
mz_web_deb_src_entries() {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        if [ ! -e "$f" ] || [ "$f" = "$MZ_WEB_DEB_SRC_FILE" ]; then
            continue
        fi
        awk '
            function flush() {
                if (n && types ~ /(^| )deb( |$)/ && types !~ /deb-src/ && enabled !~ /^[Nn]o/) {
                    print "Types: deb-src"
                    for (i = 1; i <= n; i++) print lines[i]
                    print ""
                }
                n = 0; types = ""; enabled = ""
            }
            /^[ \t]*$/ { flush(); next }
            /^#/ { next }
            /^Types:/ { types = $0; sub(/^Types:[ \t]*/, "", types); next }
            /^Enabled:/ { enabled = $2 }
            { lines[++n] = $0 }
            END { flush() }
        ' "$f"
    done
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^[ \t]*deb[ \t]/deb-src /p' /etc/apt/sources.list
    fi
}

mz_web_have_sources() {
    [ -n "$(apt-cache showsrc --only-source zlib 2>/dev/null)" ]
}

# Makes `apt-get source` work: as root it adds the deb-src entries and updates the lists;
# otherwise it says what to add and stops.
mz_web_ensure_deb_src() {
    mz_web_have_sources && return 0
    local entries
    entries=$(mz_web_deb_src_entries)
    if [ -z "$entries" ]; then
        echo "No deb entries found to mirror as deb-src; add deb-src entries for Debian 12 by hand." >&2
        exit 1
    fi
    if [ "$(id -u)" -eq 0 ]; then
        if ! grep -q '^Types: deb-src' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null; then
            echo "Adding deb-src entries in $MZ_WEB_DEB_SRC_FILE"
            printf '%s\n' "$entries" >"$MZ_WEB_DEB_SRC_FILE"
        fi
        apt-get update -qq
        mz_web_have_sources && return 0
        echo "apt-get still finds no source packages after adding deb-src entries." >&2
        exit 1
    fi
    echo "apt-get source needs deb-src entries. As root, write these to $MZ_WEB_DEB_SRC_FILE,"
    echo "run apt-get update, then try again:"
    printf '%s\n' "$entries" | sed 's/^/  /'
    exit 1
}

# mz_web_source_versions NAME: the versions of a source package the lists know, newest first
# (the first is the one `apt-get source NAME` fetches).
mz_web_source_versions() {
    local v i sorted=()
    for v in $(apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u); do
        i=0
        while [ "$i" -lt "${#sorted[@]}" ] && dpkg --compare-versions "${sorted[$i]}" gt "$v"; do
            i=$((i + 1))
        done
        sorted=("${sorted[@]:0:$i}" "$v" "${sorted[@]:$i}")
    done
    [ "${#sorted[@]}" -gt 0 ] && printf '%s\n' "${sorted[@]}"
}

# mz_web_orig_usable DIR: whether DIR holds a .dsc and its upstream tarball, intact.
mz_web_orig_usable() {
    local dir=$1 dsc orig sum
    dsc=$(find "$dir" -maxdepth 1 -name '*.dsc' | head -n 1)
    [ -n "$dsc" ] || return 1
    orig=$(find "$dir" -maxdepth 1 -name '*.orig.tar.*' ! -name '*.asc' | head -n 1)
    [ -n "$orig" ] || return 1
    sum=$(awk -v f="$(basename "$orig")" '/^Checksums-Sha256:/ { s = 1; next } /^[^ ]/ { s = 0 }
        s && $3 == f { print $1 }' "$dsc")
    [ -n "$sum" ] && [ "$(sha256sum "$orig" | cut -d' ' -f1)" = "$sum" ]
}

# mz_web_fetch NAME DIR: downloads source package NAME into DIR, once. DIR/fetched then says
# which version came and whether Debian's changes came with it. A mirror may lack the
# newest revision: an older revision is taken next, and last the upstream tarball alone.
mz_web_fetch() {
    local name=$1 dir=$2 v tmp fallback=""
    [ -f "$dir/fetched" ] && return 0
    tmp="$dir.part"
    rm -rf "$tmp" "$dir.orig"
    for v in $(mz_web_source_versions "$name"); do
        rm -rf "$tmp"
        mkdir -p "$tmp"
        if (cd "$tmp" && apt-get source -q --download-only --only-source "$name=$v") >"$tmp.log" 2>&1; then
            printf 'version %s\nwith debian changes\n' "$v" >"$tmp/fetched"
            rm -rf "$dir" "$dir.orig"
            mv "$tmp" "$dir"
            rm -f "$tmp.log"
            return 0
        fi
        if [ -z "$fallback" ] && mz_web_orig_usable "$tmp"; then
            fallback=$v
            mv "$tmp" "$dir.orig"
        fi
    done
    if [ -n "$fallback" ]; then
        echo "warning: $name: no complete source package on the mirror; using the upstream" \
            "tarball of $fallback without Debian's changes" >&2
        printf 'version %s\nupstream tarball only\n' "$fallback" >"$dir.orig/fetched"
        rm -rf "$dir" "$tmp"
        mv "$dir.orig" "$dir"
        rm -f "$tmp.log"
        return 0
    fi
    echo "cannot download source package $name:" >&2
    tail -n 5 "$tmp.log" >&2
    return 1
}

# mz_web_unpack DIR DEST: the source tree of the package in DIR, as DEST.
mz_web_unpack() {
    local dir=$1 dest=$2 orig
    if grep -q '^with debian changes' "$dir/fetched"; then
        dpkg-source -x "$(find "$dir" -maxdepth 1 -name '*.dsc' | head -n 1)" "$dest" >/dev/null
    else
        orig=$(find "$dir" -maxdepth 1 -name '*.orig.tar.*' ! -name '*.asc' | head -n 1)
        mkdir -p "$dest"
        tar -xf "$orig" -C "$dest" --strip-components=1
    fi
}
