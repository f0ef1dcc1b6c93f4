# The check of scripts/lib/web/third-party.txt, the list of what the page is built from, against
# what a build uses: the Debian source versions fetched, Debian's patches they apply, our own
# patches, and the Debian packages taken as installed. Sourced by deps.sh.
# shellcheck shell=bash

MZ_WEB_THIRD_PARTY=${MZ_WEB_THIRD_PARTY:-$MZ_WEB_DIR/third-party.txt}
# Debian packages whose files go into the page as installed: emscripten's own C and C++
# libraries, and the fonts the texts are cut from.
MZ_WEB_THIRD_PARTY_PACKAGES="emscripten fonts-dejavu-core"

# mz_web_debian_patches DIR: Debian's patches that unpacking the source package in DIR applies,
# in order, or "none".
mz_web_debian_patches() {
    local dir=$1 tarball list=""
    if grep -q '^with debian changes' "$dir/fetched"; then
        tarball=$(find "$dir" -maxdepth 1 -name '*.debian.tar.*' | head -n 1)
        if [ -n "$tarball" ]; then
            list=$(tar -xOf "$tarball" debian/patches/series 2>/dev/null |
                sed -e 's/#.*//' | awk 'NF { print $1 }' | tr '\n' ' ')
        elif [ -n "$(find "$dir" -maxdepth 1 -name '*.diff.gz')" ]; then
            list="debian.diff.gz"
        fi
    fi
    list=${list% }
    echo "${list:-none}"
}

# mz_web_our_patches LIB: the recipe's own patches, each with the start of its sha256, or "none".
mz_web_our_patches() {
    local f list=""
    for f in ${MZ_WEB_FILES[$1]}; do
        case "$f" in
        patches/*) list="$list ${f#patches/} sha256:$(sha256sum "$MZ_WEB_DIR/$f" | cut -c1-16)" ;;
        esac
    done
    list=${list# }
    echo "${list:-none}"
}

# mz_web_third_party_used NAME: the checked lines of NAME's entry, as this build has them.
mz_web_third_party_used() {
    local name=$1
    if [ -n "${MZ_WEB_SOURCE[$name]+set}" ]; then
        echo "library: $name"
        echo "source: ${MZ_WEB_SOURCE[$name]} $(sed -n 's/^version //p' "${MZ_WEB_SRCDIR[$name]}/fetched")"
        echo "debian-patches: $(mz_web_debian_patches "${MZ_WEB_SRCDIR[$name]}")"
        echo "our-patches: $(mz_web_our_patches "$name")"
    else
        echo "package: $name"
        echo "version: $(dpkg-query -W -f='${Version}' "$name" 2>/dev/null || echo "not installed")"
    fi
}

# mz_web_third_party_recorded NAME: the same lines as the list has them (continuation lines
# joined, spaces made single), or nothing.
mz_web_third_party_recorded() {
    [ -f "$MZ_WEB_THIRD_PARTY" ] || return 0
    awk -v name="$1" '
        function flush(   i, v) {
            if (entry == name)
                for (i = 1; i <= n; i++)
                    if (field[i] in checked) {
                        v = text[i]; gsub(/[ \t]+/, " ", v); sub(/ $/, "", v)
                        print field[i] ": " v
                    }
            n = 0; entry = ""
        }
        BEGIN { split("library source debian-patches our-patches package version", f, " ")
                for (i in f) checked[f[i]] }
        /^#/ { next }
        /^[ \t]*$/ { flush(); next }
        /^[ \t]/ { if (n) text[n] = text[n] " " $0; next }
        {
            n++
            field[n] = $0; sub(/:.*/, "", field[n])
            text[n] = $0; sub(/^[^:]*:[ \t]*/, "", text[n])
            if (field[n] == "library" || field[n] == "package") entry = text[n]
        }
        END { flush() }
    ' "$MZ_WEB_THIRD_PARTY"
}

# mz_web_check_third_party: stops the build, saying what to write, when the list does not say
# what the build uses.
mz_web_check_third_party() {
    local name used recorded bad=""
    for name in $MZ_WEB_LIBS $MZ_WEB_THIRD_PARTY_PACKAGES; do
        used=$(mz_web_third_party_used "$name")
        recorded=$(mz_web_third_party_recorded "$name")
        [ "$used" = "$recorded" ] && continue
        bad="$bad $name"
        {
            echo "  $name: the list says"
            if [ -n "$recorded" ]; then echo "$recorded" | sed 's/^/      /'; else echo "      nothing"; fi
            echo "    and this build uses"
            echo "$used" | sed 's/^/      /'
        } >&2
    done
    [ -z "$bad" ] && return 0
    {
        echo "$MZ_WEB_THIRD_PARTY does not say what the page is built from (above):$bad."
        echo "A new Debian version or patch, or a patch of ours, came in: read what changed, then"
        echo "write the lines 'this build uses' into that library's entry (keeping its licence and"
        echo "use, checked by nobody but the reader) and build again."
    } >&2
    exit 1
}
