#!/usr/bin/env bash
# The Windows lane: builds the parts that need no Qt (the conversion core, the
# relocation check, the Windows process runner and file writer, the command
# lines for the disassembler and the help document) for Windows with
# MinGW-w64, with their tests, and runs the tests under wine: through wine's
# cmd.exe, its processes and its files. With Qt for Windows
# (scripts/qt-windows.sh, which unpacks ../shared/qt-windows/ once into a
# cache folder) it builds the window, travonix.exe, once, runs the window's
# tests under wine on Qt's minimal platform, makes the release zip and tests
# it in a fresh wine prefix (scripts/test-windows-release.sh). Without that
# Qt it says so in one line and does the rest.
#   scripts/test-windows.sh [BUILD_DIR]     (default: build-wine)
# The help document in the zip is the Linux build's (build/src/help.pdf, or
# TRAVONIX_HELP_PDF); test-all.sh makes it first.
# The wine prefix lives in the build folder. wine creates no window, not
# even Qt's hidden one, without a display driver: with the window, the lane
# runs on a virtual X display (Xvfb) of its own.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-wine}"
started=$SECONDS

packages=(cmake ninja-build g++-mingw-w64-x86-64-posix googletest wine64 qt6-base-dev-tools
          xvfb xauth unzip)
bash "$root/scripts/install-packages.sh" "${packages[@]}"
mkdir -p "$build"

# Qt for Windows: unpacked or already in the cache; never built here (an
# hour), and its absence alone does not fail the lane.
qt=""
if ! qt="$(bash "$root/scripts/qt-windows.sh" --no-build 2>"$build/qt-windows.log" | tail -1)" ||
    [[ -z "$qt" ]]; then
    qt=""
    echo "Windows lane: no window: $(tail -1 "$build/qt-windows.log")"
fi

# Debian's wine64 package puts its programs outside PATH unless the "wine"
# package is there too.
wine="$(command -v wine64 || true)"
[[ -n "$wine" ]] || wine=/usr/lib/wine/wine64
wineserver="$(command -v wineserver || true)"
[[ -n "$wineserver" ]] || wineserver="$(dirname "$wine")/wineserver"

export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
# No Mono and no Gecko: nothing here needs .NET or a browser engine, and
# their installers would ask for a download.
export WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY WAYLAND_DISPLAY

configure=(-DCMAKE_CROSSCOMPILING_EMULATOR="$wine")
help_pdf="${TRAVONIX_HELP_PDF:-$root/build/src/help.pdf}"
[[ -f "$help_pdf" ]] || help_pdf=""
if [[ -n "$qt" ]]; then
    # Qt's toolchain file loads the project's own and adds Qt's folder.
    toolchain="$qt/lib/cmake/Qt6/qt.toolchain.cmake"
    configure+=(-DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DQT_HOST_PATH=/usr
                -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
                -DTRAVONIX_HELP_PDF="$help_pdf")
else
    toolchain="$root/cmake/mingw-w64.cmake"
fi
# A folder configured with the other toolchain file starts again.
if [[ -f "$build/CMakeCache.txt" ]] &&
    ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S "$root/tests/windows" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    "${configure[@]}" >"$build/configure.log" || {
    cat "$build/configure.log"
    exit 1
}
cmake --build "$build" -j "$(nproc)"
built=$((SECONDS - started))

# The lane's own X display, before the first wine program of the prefix:
# wine's desktop takes the display driver it finds then.
xvfb_pid=""
if [[ -n "$qt" ]]; then
    rm -f "$build/xvfb.display"
    Xvfb -displayfd 5 -screen 0 2560x1600x24 -nolisten tcp 5>"$build/xvfb.display" \
        >"$build/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s "$build/xvfb.display" ]] && break
        sleep 0.1
    done
    export DISPLAY=":$(head -1 "$build/xvfb.display")"
fi

# Debian's wineserver script starts the server with -p0: it begins to shut
# down the moment no program of the prefix is left running, and from then on
# it refuses to start any process (a CreateProcess fails with "shutdown in
# progress") until it is gone. "wine wineboot -i" returns while wineboot's
# own work (a second wineboot, winemenubuilder, services) still runs for
# seconds, so a test started then could land on a server about to go. The
# lane therefore waits for the server of the boot to end, then runs the tests
# under one persistent server of its own, ended when the lane ends.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    echo "Creating the wine prefix in $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot -i >"$build/wineboot.log" 2>&1 || {
        cat "$build/wineboot.log"
        exit 1
    }
    "$wineserver" -w
fi
trap '"$wineserver" -k 2>/dev/null || true; [[ -z "$xvfb_pid" ]] || kill "$xvfb_pid" 2>/dev/null || true' EXIT
"$wineserver" -p </dev/null >/dev/null 2>&1
# The first cmd.exe of a prefix starts the services, the desktop and the
# console host; the tests find them running. They stay as long as the server
# does, so they must not hold the output of ctest or of a test.
"$wine" cmd.exe /C exit 0 </dev/null >"$build/warm-up.log" 2>&1 || {
    cat "$build/warm-up.log"
    exit 1
}

status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=$?
tested=$((SECONDS - started))
if [[ -n "$qt" ]]; then
    bash "$root/scripts/test-windows-release.sh" "$build" || status=1
fi
echo "Windows lane: $((SECONDS - started)) s (built in $built s, tests done at $tested s)"
exit $status
