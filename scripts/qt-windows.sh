#!/usr/bin/env bash
# Provides Qt 6 (qtbase: Core, Gui, Widgets, Test) for 64-bit Windows,
# built statically with MinGW-w64, for cross-building the window
# (travonix.exe). Prints the Qt folder (the one holding
# lib/cmake/Qt6/qt.toolchain.cmake) as its last line.
#   scripts/qt-windows.sh [--no-build]
# In this order:
#  1. the cache folder, when an earlier run filled it (reused as it is);
#  2. the packed build ../shared/qt-windows/qt6-mingw-static.tar.xz beside
#     the repository (or TRAVONIX_QT_WINDOWS_TARBALL), unpacked into the cache;
#  3. unless --no-build is given: a build from Debian's own qt6-base source
#     package (needs a deb-src line, added for Debian 12 when missing; about an
#     hour on two cores), installed into the cache.
# The cache is ${XDG_CACHE_HOME:-~/.cache}/travonix (or TRAVONIX_QT_WINDOWS_CACHE),
# outside every build folder, so a fresh build folder does not unpack it again.
# Exits with 3 and one line on stderr when there is no Qt and none may be built.
#
# Host tools (moc, rcc, uic) come from Debian's qt6-base-dev-tools; they must
# be the same Qt version as the source, 6.4.2 in Debian 12.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
qt_version=6.4.2
cache="${TRAVONIX_QT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/travonix}"
prefix="$cache/qt6-mingw-$qt_version"
tarball="${TRAVONIX_QT_WINDOWS_TARBALL:-$root/../shared/qt-windows/qt6-mingw-static.tar.xz}"
may_build=yes
[[ "${1:-}" == --no-build ]] && may_build=no

toolchain="lib/cmake/Qt6/qt.toolchain.cmake"
if [[ -f "$prefix/$toolchain" && -f "$prefix/.complete" ]]; then
    echo "$prefix"
    exit 0
fi

bash "$root/scripts/install-packages.sh" g++-mingw-w64-x86-64-posix qt6-base-dev-tools xz-utils >&2
host_version="$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true)"
if [[ "$host_version" != "$qt_version"* ]]; then
    echo "Qt for Windows: the host tools are Qt $host_version, not $qt_version" >&2
    exit 3
fi

# Unpacks beside the cache's final folder and renames it into place, so an
# interrupted run never leaves a half folder that looks complete.
if [[ -f "$tarball" ]]; then
    echo "Qt for Windows: unpacking $(basename "$tarball") into $prefix" >&2
    mkdir -p "$cache"
    scratch="$(mktemp -d "$cache/unpack.XXXXXX")"
    tar -xf "$tarball" -C "$scratch"
    rm -rf "$prefix"
    mv "$scratch/qt6-mingw" "$prefix"
    rmdir "$scratch"
    touch "$prefix/.complete"
    echo "$prefix"
    exit 0
fi

if [[ "$may_build" == no ]]; then
    echo "Qt for Windows: neither unpacked in $prefix nor packed in $tarball" \
        "(scripts/qt-windows.sh builds it from Debian's source in about an hour)" >&2
    exit 3
fi

# The build from source: the recipe that made the packed build.
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
if ! grep -rqs '^deb-src .*bookworm' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "deb-src http://deb.debian.org/debian bookworm main" |
        "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/travonix-qt-source.list >/dev/null
    "${sudo_cmd[@]}" apt-get update -q >&2
fi
bash "$root/scripts/install-packages.sh" cmake ninja-build dpkg-dev >&2
work="$cache/qt6-source"
mkdir -p "$work"
cd "$work"
echo "Qt for Windows: building qtbase $qt_version from Debian's source in $work (about an hour)" >&2
[[ -n "$(ls qt6-base_*.orig.tar.xz 2>/dev/null)" ]] || apt-get source --download-only qt6-base >&2
src="$(ls -d qtbase-everywhere-src-* 2>/dev/null | head -1 || true)"
if [[ -z "$src" ]]; then
    tar xf qt6-base_*.orig.tar.xz
    src="$(ls -d qtbase-everywhere-src-* | head -1)"
fi
# Debian's source leaves out the Wintab headers that the windows platform
# plugin's tablet support includes: wine's (LGPL) from libwine-dev stand in,
# with the few wine macros they use.
wintab="$src/src/3rdparty/wintab"
if [[ ! -f "$wintab/wintab.h" ]]; then
    mkdir -p "$wintab" winedev
    (cd winedev && apt-get download libwine-dev >&2 && dpkg-deb -x libwine-dev_*.deb x)
    cp winedev/x/usr/include/wine/wine/windows/wintab.h "$wintab/wine_wintab.h"
    cp winedev/x/usr/include/wine/wine/windows/pktdef.h "$wintab/pktdef.h"
    cat >"$wintab/wintab.h" <<'H'
#ifndef QT_WINE_WINTAB_COMPAT_H
#define QT_WINE_WINTAB_COMPAT_H
#include <windows.h>
#ifndef WINELIB_NAME_AW
# ifdef UNICODE
#  define WINELIB_NAME_AW(func) func##W
# else
#  define WINELIB_NAME_AW(func) func##A
# endif
#endif
#ifndef DECL_WINELIB_TYPE_AW
# define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#endif
#ifndef API
# define API WINAPI
#endif
#include "wine_wintab.h"
#endif
H
fi
# Qt 6.4.2 uses dynamic OpenGL and the DirectWrite font database in the
# windows plugin where Gui built neither (opengl and direct2d are off here).
plugin="$src/src/plugins/platforms/windows"
sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
    "$plugin/qwindowswindow.cpp"
sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' \
    "$plugin/qwindowsintegration.cpp"
staged="$work/qt6-mingw"
cmake -S "$src" -B build -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$staged" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF \
    -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_sql_sqlite=OFF -DFEATURE_testlib=ON -DFEATURE_widgets=ON \
    -DFEATURE_gif=ON -DFEATURE_ico=ON -DFEATURE_freetype=OFF -DFEATURE_direct2d=OFF \
    -DFEATURE_jpeg=OFF -DFEATURE_vulkan=OFF -DFEATURE_sql_odbc=OFF >&2
ninja -C build -j"$(nproc)" >&2
cmake --install build >&2
# The Qt is used with QT_CHAINLOAD_TOOLCHAIN_FILE: it names no toolchain file of its own.
sed -i 's|^set(__qt_initially_configured_toolchain_file ".*")|set(__qt_initially_configured_toolchain_file "")|' \
    "$staged/$toolchain"
rm -rf "$prefix"
mv "$staged" "$prefix"
touch "$prefix/.complete"
echo "$prefix"
