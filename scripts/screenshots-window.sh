#!/usr/bin/env bash
# Makes the window's screenshots in docs/ with the real program under Xvfb
# and openbox, driven by xdotool, on the committed fixtures and a settings
# file of its own (the user's settings are not touched):
#   docs/jalr-question.png        the jalr question over the window
#   docs/position-independent.png a merged, re-laid run with its findings
#   docs/messages-after-reload.png the Messages panel after a reload
#   scripts/screenshots-window.sh [BUILD_DIR]
# Needs: xvfb openbox xdotool imagemagick, Debian's mipsel objdump.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target travonix -j"${TRAVONIX_JOBS:-2}"

work="$(mktemp -d)"
display=":$((90 + RANDOM % 100))"
cleanup() {
    [[ -n "${app:-}" ]] && kill "$app" 2>/dev/null || true
    [[ -n "${wm:-}" ]] && kill "$wm" 2>/dev/null || true
    [[ -n "${xvfb:-}" ]] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp &
xvfb=$!
export DISPLAY="$display"
sleep 1
openbox &
wm=$!
sleep 1

# A settings file for one shot: the ELF file, merged (True/False),
# position independent (True/False), Auto Generate (True when not given).
settings() {
    local elf="$1" merged="$2" relay="$3" generate="${4:-True}"
    mkdir -p "$work/config/Travonix" "$work/example/out"
    cat >"$work/config/Travonix/Travonix.ini" <<INI
[Paths]
ELFFileName=$elf
DISFileName=${elf%.elf}.dis
PluginFolderName=$work/example/out
MergeCFunctionName=$([[ $merged == True ]] && echo Tables)

[Internals]
DisAsmCmd=mipsel-linux-gnu-objdump -D -z

[Settings]
MPLab=False
MPLabX=False
AutoLoadELF=True
chkShowAllFuncs=0
SelectAllFuncs=True
MergePlugins=$merged
SinglePluginFile=False
IndividualPluginFiles=$([[ $merged == True ]] && echo False || echo True)
AutoGeneratePlugin=$generate
ShowMain=$merged
SaveDisAsm=False
AutoCheck=False
PositionIndependent=$relay
INI
}

start() {
    XDG_CONFIG_HOME="$work/config" "$build/src/travonix" &
    app=$!
    xdotool search --sync --name '^Travonix - Tavik$' >/dev/null
}

stop() {
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    app=
}

# Waits for a box titled "Travonix" over the window.
wait_for_box() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name '^Travonix$' >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "no box appeared" >&2
    return 1
}

shot() {
    sleep 2
    # import draws each window from its own contents; xwd's copy of the
    # root leaves a dialog black under Xvfb.
    import -window root "$root/docs/$1"
    echo "Wrote docs/$1"
}

mkdir -p "$work/example"
cp "$root/tests/fixtures/reloc/tables.elf" "$root/tests/fixtures/reloc/globals.elf" "$work/example/"
elf="$work/example/tables.elf"

# 1. The jalr question of an Individual Files run, over the window; the
# Messages panel names the function and address behind it.
settings "$elf" False False
start
wait_for_box
shot jalr-question.png
stop

# 2. Merged and re-laid: the findings and the re-laying's note.
settings "$work/example/globals.elf" True True
start
sleep 3
shot position-independent.png

stop

# 3. After a make run and its completion box, a reload (F5): the Messages
# panel and the status line hold only what the reload said.
settings "$work/example/globals.elf" False False False
start
sleep 3
xdotool windowactivate --sync "$(xdotool search --name '^Travonix - Tavik$' | head -1)"
xdotool key alt+m
sleep 2
xdotool key Return
sleep 1
xdotool key F5
sleep 3
shot messages-after-reload.png
stop
