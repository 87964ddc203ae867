#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks that every file lands
# where the desktop's conventions (and the window's search for its help
# document) expect it. Then makes the Debian package (CPack), installs it
# with apt-get as a user would, converts the bundled example with the
# installed travonix-cli and removes the package again. That part needs root
# (or sudo without a password) and a build without sanitizers, and is left
# out, with one line saying so, when the package is installed already.
#   scripts/check-install.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for file in bin/travonix bin/travonix-cli share/doc/travonix/help.pdf \
    share/applications/travonix.desktop share/icons/hicolor/128x128/apps/travonix.png; do
    if [[ ! -f "$prefix/$file" ]]; then
        echo "not installed: $file"
        status=1
    fi
done
# The guide lives with the documentation, not among the programs.
if [[ -e "$prefix/bin/help.pdf" ]]; then
    echo "help.pdf installed beside the programs"
    status=1
fi
if [[ "$(head -c 5 "$prefix/share/doc/travonix/help.pdf" 2>/dev/null)" != "%PDF-" ]]; then
    echo "share/doc/travonix/help.pdf is not a PDF"
    status=1
fi
((status == 0)) || exit $status

if grep -q '^TRAVONIX_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
    echo "Debian package: not made from a sanitizer build"
    exit 0
fi
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    if ! sudo -n true 2>/dev/null; then
        echo "Debian package: not installed (needs root or sudo)"
        exit 0
    fi
    sudo_cmd=(sudo -n)
fi
if dpkg-query -W -f='${Status}' travonix 2>/dev/null | grep -q "install ok installed"; then
    echo "Debian package: travonix is installed already, not replaced"
    exit 0
fi
(cd "$build" && cpack -G DEB >"$prefix/cpack.log" 2>&1) || {
    cat "$prefix/cpack.log"
    exit 1
}
deb="$(ls "$build"/travonix_*_amd64.deb)"
trap '"${sudo_cmd[@]}" apt-get remove -y -q travonix >/dev/null 2>&1 || true; rm -rf "$prefix"' EXIT
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q \
    -o DPkg::Lock::Timeout=600 "$deb" >"$prefix/apt.log" 2>&1 || {
    cat "$prefix/apt.log"
    exit 1
}
for file in /usr/bin/travonix /usr/bin/travonix-cli /usr/share/doc/travonix/help.pdf \
    /usr/share/applications/travonix.desktop /usr/share/icons/hicolor/128x128/apps/travonix.png; do
    dpkg -L travonix | grep -qxF "$file" || {
        echo "not in the package: $file"
        status=1
    }
done
# The example as the README runs it, with the installed command line.
out="$prefix/example"
mkdir -p "$out"
cp "$root/examples/demo.elf" "$out/"
/usr/bin/travonix-cli --objdump "mipsel-linux-gnu-objdump -D -z" -o "$out" "$out/demo.elf" \
    >"$prefix/example.log" 2>&1 || {
    cat "$prefix/example.log"
    echo "the installed travonix-cli did not convert the example"
    status=1
}
# The files equal the golden ones but for the stamp (date, user) and the
# line naming the file's own path.
for expected in "$root/tests/cli/golden/demo-individual/"*.bas; do
    made="$out/$(basename "$expected")"
    if ! diff <(tr -d '\r' <"$expected" | grep -v -e 'Travonix Ver' -e '\.bas$') \
        <(tr -d '\r' <"$made" 2>/dev/null | grep -v -e 'Travonix Ver' -e '\.bas$') >/dev/null; then
        echo "the installed travonix-cli made $(basename "$expected") differently"
        status=1
    fi
done
((status != 0)) || echo "Debian package: $(basename "$deb") installed, the example converted"
exit $status
