#!/usr/bin/env bash
# Makes the release zip in a Windows build folder and tests it as a Windows
# user meets it: unzipped into a fresh wine prefix with nothing else
# installed, travonix-cli.exe converts the example ELF, and travonix.exe,
# started on the same ELF with its settings in the registry, loads it and
# makes the files; both programs' files must equal the Linux build's for the
# same listing. The window's picture is left in BUILD_DIR; with
# TRAVONIX_UPDATE_SCREENSHOT=1 it becomes docs/screenshot-windows.png.
#   scripts/test-windows-release.sh BUILD_DIR    (a folder of test-windows.sh)
# Needs a display (test-windows.sh runs it on its own Xvfb): the window uses
# Qt's "windows" platform here, as on Windows.
#
# objdump under wine: the window gives the disassembler Windows paths (the
# ELF as C:\...\demo.elf), which a Linux objdump started by wine cannot open.
# So the disassembler is a batch file that prints the committed listing of
# the example (examples/demo.dis, made from examples/demo.elf by Debian's
# mipsel objdump), started through cmd.exe as a real objdump.exe would be.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:?usage: test-windows-release.sh BUILD_DIR}" && pwd)"
started=$SECONDS
: "${DISPLAY:?the window needs a display (Xvfb)}"

wine="$(command -v wine64 || true)"
[[ -n "$wine" ]] || wine=/usr/lib/wine/wine64
wineserver="$(command -v wineserver || true)"
[[ -n "$wineserver" ]] || wineserver="$(dirname "$wine")/wineserver"

cmake --build "$build" --target package >"$build/package.log" 2>&1 || {
    cat "$build/package.log"
    exit 1
}
zip="$(ls "$build"/travonix-*-windows-x86_64.zip)"
echo "Release zip: $(basename "$zip") ($(du -k "$zip" | cut -f1) KB)"
status=0
fail() {
    echo "release test: $*"
    status=1
}

# A fresh prefix: only what wineboot puts there.
export WINEPREFIX="$build/release-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
"$wine" wineboot -i >"$build/release-wineboot.log" 2>&1
"$wineserver" -w
trap 'WINEPREFIX="$build/release-prefix" "$wineserver" -k 2>/dev/null || true' EXIT

drive="$WINEPREFIX/drive_c"
unzip -q "$zip" -d "$drive/Programs"
folder="$(basename "$zip" .zip)"
program_dir="C:\\Programs\\$folder"
for file in travonix.exe travonix-cli.exe help.pdf README.md Qt-licence.txt \
    licences/LGPL-3.0.txt; do
    [[ -f "$drive/Programs/$folder/$file" ]] || fail "not in the zip: $file"
done

# The example in a folder with a blank in its name, the disassembler beside.
work="$drive/Travonix Work"
win_work='C:\Travonix Work'
mkdir -p "$work/cli-out" "$work/window-out"
cp "$root/examples/demo.elf" "$work/"
printf '@type "%s"\r\n' "Z:${root//\//\\}\\examples\\demo.dis" >"$work/objdump.cmd"

# What Linux makes of the same listing.
reference="$build/release-reference"
rm -rf "$reference"
mkdir -p "$reference"
if [[ -x "$root/build/src/travonix-cli" ]]; then
    cp "$root/examples/demo.dis" "$reference/"
    "$root/build/src/travonix-cli" -o "$reference" "$reference/demo.dis" >/dev/null
    rm "$reference/demo.dis"
else
    cp "$root/tests/cli/golden/demo-individual/"*.bas "$reference/"
fi

# A file's lines without the stamp (date, user) and the file's own path.
stamped() {
    tr -d '\r' <"$1" | grep -v -e 'Travonix Ver' -e '\.bas$'
}
compare_with_reference() {
    local made="$1" what="$2" count=0
    for expected in "$reference"/*.bas; do
        name="$(basename "$expected")"
        count=$((count + 1))
        if [[ ! -f "$made/$name" ]]; then
            fail "$what made no $name"
        elif ! diff <(stamped "$expected") <(stamped "$made/$name") >/dev/null; then
            fail "$what: $name differs from the Linux build's"
        fi
    done
    echo "$what: $count files compared with the Linux build's"
}

# The window program's answers on the command line, printed and ended
# without a window.
version="$(cd "$drive" && timeout 60 "$wine" "$program_dir\\travonix.exe" --version 2>&1 | tr -d '\r')" || true
[[ "$version" == "Travonix $(sed -n 's/^project(Travonix VERSION \([0-9.]*\).*/\1/p' \
    "$root/CMakeLists.txt")" ]] || fail "travonix.exe --version printed: $version"
help="$(cd "$drive" && timeout 60 "$wine" "$program_dir\\travonix.exe" --help 2>&1)" || true
for part in Usage: --version elf-file; do
    [[ "$help" == *"$part"* ]] || fail "travonix.exe --help does not mention $part"
done

# The command line, from its unzipped folder.
(cd "$drive" && "$wine" "$program_dir\\travonix-cli.exe" --objdump "\"$win_work\\objdump.cmd\"" \
    --dis "$win_work\\cli-out\\demo.dis" -o "$win_work\\cli-out" "$win_work\\demo.elf" \
    >"$build/release-cli.log" 2>&1) || {
    cat "$build/release-cli.log"
    fail "travonix-cli.exe did not convert the example"
}
compare_with_reference "$work/cli-out" "travonix-cli.exe"

# The window: its settings where Windows programs keep them, in the current
# user's registry area; started on the example, it loads it and makes the
# files by itself, then saves its picture and ends.
reg_path() {
    local text="${1//\\/\\\\}"
    printf '%s' "${text//\"/\\\"}"
}
cat >"$work/settings.reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Travonix\\Paths]
"ELFFileName"="$(reg_path "$win_work\\demo.elf")"
"DISFileName"="$(reg_path "$win_work\\window-out\\demo.dis")"
"PluginFolderName"="$(reg_path "$win_work\\window-out")"
"MergeCFunctionName"=""

[HKEY_CURRENT_USER\\Software\\Travonix\\Internals]
"DisAsmCmd"="$(reg_path "\"$win_work\\objdump.cmd\"")"

[HKEY_CURRENT_USER\\Software\\Travonix\\Settings]
"MPLab"="False"
"MPLabX"="False"
"AutoLoadELF"="True"
"chkShowAllFuncs"="0"
"SelectAllFuncs"="True"
"MergePlugins"="False"
"SinglePluginFile"="False"
"IndividualPluginFiles"="True"
"AutoGeneratePlugin"="True"
"ShowMain"="False"
"SaveDisAsm"="False"
"AutoCheck"="True"
REG
"$wine" regedit /S "C:\\Travonix Work\\settings.reg" >/dev/null 2>&1
picture="$build/screenshot-windows.png"
rm -f "$picture"
if ! (cd "$drive" && timeout 180 "$wine" "$program_dir\\travonix.exe" \
    --screenshot "Z:${picture//\//\\}" >"$build/release-window.log" 2>&1); then
    cat "$build/release-window.log"
    fail "travonix.exe did not end by itself"
fi
[[ -s "$picture" ]] || fail "travonix.exe saved no picture of its window"
compare_with_reference "$work/window-out" "travonix.exe"

# At 200 % (192 dots per inch, as Windows' display setting sets it) the
# window is drawn at twice the pixels, not cut and not blown up from 100 %:
# its picture is twice as wide, at the size the first run left.
png_width() { od -An -tu1 -j16 -N4 "$1" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}'; }
if [[ -s "$picture" ]]; then
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
    "$wineserver" -w
    large="$build/screenshot-windows-200.png"
    rm -f "$large"
    (cd "$drive" && timeout 180 "$wine" "$program_dir\\travonix.exe" \
        --screenshot "Z:${large//\//\\}" >>"$build/release-window.log" 2>&1) || true
    if [[ ! -s "$large" ]]; then
        fail "travonix.exe at 200 % saved no picture"
    elif (($(png_width "$large") < 2 * $(png_width "$picture") - 8)); then
        fail "at 200 % the window is $(png_width "$large") pixels wide, at 100 % $(png_width "$picture")"
    else
        echo "travonix.exe at 200 %: $(png_width "$large") pixels wide, at 100 % $(png_width "$picture")"
    fi
fi
# The repository's picture is remade only when asked for.
if [[ -n "${TRAVONIX_UPDATE_SCREENSHOT:-}" && -s "$picture" && $status -eq 0 ]]; then
    cp "$picture" "$root/docs/screenshot-windows.png"
    echo "Wrote docs/screenshot-windows.png"
fi
echo "Release test: $((SECONDS - started)) s"
exit $status
