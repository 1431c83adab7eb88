#!/usr/bin/env bash
# Installs every package the builds and tests need on a fresh Debian 12 or 13
# machine, and builds the cached MinGW static libjpeg. Idempotent and quiet;
# quick when everything is already there.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CACHE="${VX_CACHE:-$HOME/.cache/vx-build}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

# The releases served, and where each takes QEMU's user-mode emulator from:
# Debian 12's own 7.2 crashes under Wine, so there it comes from backports;
# Debian 13's main has 10.0. OTHER_RELEASE is where libjpeg-turbo's source is
# also looked for (the same upstream version, 2.1.5, in both).
RELEASE="$( (. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}") || true)"
case "$RELEASE" in
    bookworm) RELEASE_NAME="Debian 12"; QEMU_SUITE=bookworm-backports; OTHER_RELEASE=trixie ;;
    trixie) RELEASE_NAME="Debian 13"; QEMU_SUITE=trixie; OTHER_RELEASE=bookworm ;;
    *) echo "setup: this setup serves Debian 12 (bookworm) and Debian 13 (trixie), not '$( (. /etc/os-release 2>/dev/null && echo "${PRETTY_NAME:-}") || true)'" >&2
       exit 1 ;;
esac

PACKAGES=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools cmake make g++ googletest
          libjpeg62-turbo-dev wine wine32:i386 wine64 xvfb xauth fonts-liberation
          fonts-wine imagemagick x11-utils python3 dpkg-dev)
# qemu-user alone: its binaries are static, and it registers nothing with the
# machine's binfmt_misc (qemu-user-static, or qemu-user's recommended
# qemu-user-binfmt, would register handlers machine-wide).
QEMU_PKG=qemu-user
[ "$QEMU_SUITE" != "$RELEASE" ] || PACKAGES+=("$QEMU_PKG")

# apt's own folders for sources and pins (a machine may have moved them).
eval "$(apt-config shell APT_PARTS Dir::Etc::sourceparts/d APT_PINS Dir::Etc::preferencesparts/d)"
# The two files the setup adds where the emulator comes from backports.
BPO_SOURCE="${APT_PARTS:-/etc/apt/sources.list.d/}vx-backports.sources"
BPO_PIN="${APT_PINS:-/etc/apt/preferences.d/}vx-backports"
# Where the release's own emulator is taken, one of ours from before (a
# machine upgraded from Debian 12) would pin it to the old release.
if [ "$QEMU_SUITE" = "$RELEASE" ] && { [ -e "$BPO_SOURCE" ] || [ -e "$BPO_PIN" ]; }; then
    $SUDO rm -f "$BPO_SOURCE" "$BPO_PIN"
fi

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
    need_update=1
fi
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ -n "${need_update:-}" ]; then
    echo "setup: installing ${missing[*]:-(package lists)}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq >/dev/null
    [ ${#missing[@]} -eq 0 ] || $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null 2> >(grep -v '^debconf: delaying' >&2)
fi

# The Debian archive this machine's apt reads for its release, whatever mirror
# that is (scripts/apt-archive finds it in apt's sources, in either format).
ARCHIVE_URI="$("$ROOT/scripts/apt-archive" --suite "$RELEASE")" || ARCHIVE_URI=""
no_archive="apt's sources name no $RELEASE_NAME archive (no entry of suite $RELEASE)"

# QEMU's user-mode emulator, which runs Wine's 32-bit loader where the kernel
# cannot execute 32-bit code (scripts/with-i386). Where the release's own is
# too old, it comes from the release's backports on the machine's own mirror,
# enabled for this one package only. The two files written are the setup's
# own; nothing of the machine's apt configuration is changed.
if [ "$QEMU_SUITE" != "$RELEASE" ] &&
   ! dpkg-query -W -f='${Status} ${Version}' "$QEMU_PKG" 2>/dev/null | grep -q "install ok installed .*bpo"; then
    if ! bpo_source="$("$ROOT/scripts/apt-archive" --suite "$RELEASE" --stanza deb "$QEMU_SUITE")"; then
        # Without it the Wine tests fall back to the x86_64 twin; say why.
        echo "setup: $QEMU_PKG is not installed from $QEMU_SUITE: $no_archive" >&2
    else
        echo "setup: installing $QEMU_PKG from $QEMU_SUITE ($ARCHIVE_URI)"
        printf '%s\n' "$bpo_source" | $SUDO tee "$BPO_SOURCE" >/dev/null
        printf 'Package: *\nPin: release n=%s\nPin-Priority: -1\n\nPackage: %s\nPin: release n=%s\nPin-Priority: 990\n' \
            "$QEMU_SUITE" "$QEMU_PKG" "$QEMU_SUITE" | $SUDO tee "$BPO_PIN" >/dev/null
        export DEBIAN_FRONTEND=noninteractive
        log="$(mktemp)"
        if ! { $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends "$QEMU_PKG/$QEMU_SUITE"; } >"$log" 2>&1; then
            echo "setup: $QEMU_PKG could not be installed from $QEMU_SUITE:" >&2
            tail -5 "$log" >&2
            # A source apt cannot reach would make every later update fail.
            $SUDO rm -f "$BPO_SOURCE" "$BPO_PIN"
        fi
        rm -f "$log"
    fi
fi

# Debian's libjpeg-turbo source package of suite $2, fetched into folder $1
# with apt configured from scratch in a temporary folder: a source list of its
# own (deb-src of the machine's archive), its own package lists and cache. The
# machine's own apt files are only read. Its log is left in $1/fetch.log.
fetch_libjpeg_source() {
    local dest="$1" suite="$2" src_source apt_dir status=0
    src_source="$("$ROOT/scripts/apt-archive" --suite "$RELEASE" --stanza deb-src "$suite")" || return 1
    apt_dir="$(mktemp -d)"
    # apt downloads as its own user where it runs as root.
    chmod 755 "$apt_dir"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$apt_dir/get"
    [ "$(id -u)" -ne 0 ] || ! id _apt >/dev/null 2>&1 || chown _apt "$apt_dir/get"
    printf '%s\n' "$src_source" >"$apt_dir/vx-src.sources"
    local apt_own=(-o "Dir::Etc::SourceList=$apt_dir/vx-src.sources" -o "Dir::Etc::SourceParts=$apt_dir/parts"
                   -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
    if { apt-get "${apt_own[@]}" update -qq &&
         (cd "$apt_dir/get" && apt-get "${apt_own[@]}" source --download-only -qq libjpeg-turbo); } \
       >"$dest/fetch.log" 2>&1; then
        mv "$apt_dir"/get/libjpeg-turbo_*.orig.tar.gz "$apt_dir"/get/libjpeg-turbo_*.dsc "$dest/" 2>>"$dest/fetch.log" ||
            status=1
    else
        status=1
    fi
    rm -rf "$apt_dir"
    return $status
}

# IJG libjpeg for the cross builds: Debian's libjpeg-turbo source, built once
# per architecture into a cached static library. The release's own source is
# taken; where the mirror cannot give it (a mirror that lags may lack its
# .dsc), the other release's of the same archive, whose upstream source is
# the same. Only the upstream source is built, without Debian's changes.
JPEG_ARCHES=()
for arch in i686 x86_64; do
    [ -f "$CACHE/libjpeg-mingw-$arch/lib/libjpeg.a" ] || JPEG_ARCHES+=("$arch")
done
if [ ${#JPEG_ARCHES[@]} -gt 0 ]; then
    work="$CACHE/libjpeg-src"
    rm -rf "$work"; mkdir -p "$work/src"
    fetched=""
    if [ -n "$ARCHIVE_URI" ]; then
        for suite in "$RELEASE" "$OTHER_RELEASE"; do
            if fetch_libjpeg_source "$work" "$suite"; then fetched="$suite"; break; fi
            cp "$work/fetch.log" "$work/fetch-$suite.log" 2>/dev/null || true
        done
    fi
    if [ -z "$fetched" ]; then
        if [ -z "$ARCHIVE_URI" ]; then
            echo "setup: libjpeg-turbo's source cannot be fetched: $no_archive" >&2
        else
            echo "setup: libjpeg-turbo's source could not be fetched from $ARCHIVE_URI ($RELEASE, then $OTHER_RELEASE):" >&2
            tail -n 3 "$work/fetch-$RELEASE.log" "$work/fetch-$OTHER_RELEASE.log" >&2
        fi
        exit 1
    fi
    version="$(sed -n 's/^Version: *//p' "$work"/libjpeg-turbo_*.dsc | head -1)"
    from="$fetched"
    [ "$fetched" = "$RELEASE" ] || from="$fetched's source: $RELEASE's could not be fetched from $ARCHIVE_URI"
    echo "setup: building libjpeg for MinGW ${JPEG_ARCHES[*]} (once), from Debian's libjpeg-turbo $version ($from)"
    tar xzf "$(ls "$work"/libjpeg-turbo_*.orig.tar.gz | head -1)" -C "$work/src" --strip-components=1
    for arch in "${JPEG_ARCHES[@]}"; do
        JPEG_PREFIX="$CACHE/libjpeg-mingw-$arch"
        # Its own CMake files and compiler say what they say into a log, shown
        # only where the build fails.
        log="$work/build-$arch.log"
        if ! { cmake -S "$work/src" -B "$work/build-$arch" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-$arch.cmake" \
                   -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DCMAKE_BUILD_TYPE=Release \
                   -DCMAKE_INSTALL_PREFIX="$JPEG_PREFIX" &&
               cmake --build "$work/build-$arch" --target jpeg-static -j"$(nproc)"; } >"$log" 2>&1; then
            tail -20 "$log" >&2
            echo "setup: libjpeg for MinGW $arch could not be built" >&2
            exit 1
        fi
        mkdir -p "$JPEG_PREFIX/lib" "$JPEG_PREFIX/include"
        cp "$work/build-$arch/libjpeg.a" "$JPEG_PREFIX/lib/"
        cp "$work/src/jpeglib.h" "$work/src/jmorecfg.h" "$work/src/jerror.h" "$work/build-$arch/jconfig.h" \
            "$JPEG_PREFIX/include/"
        echo "libjpeg-turbo $version ($fetched)" >"$JPEG_PREFIX/version"
    done
fi
rm -rf "$CACHE/libjpeg-src"
