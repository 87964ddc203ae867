#!/usr/bin/env bash
# Rebuilds the re-laying fixtures: relay.c linked with ../corpus/corpus.ld at
# -O1, -O2 and -Os into relay-O1.elf ... and their listings relay-O1.dis ...,
# and the small cases that once ran wrong without a word (numbers.c,
# endrow.c) at -O2 into numbers-O2.elf, endrow-O2.elf and their listings
# (CR LF line ends, as the vendor's objdump on Windows writes them). The
# output is deterministic: running the script again changes no file.
#   tests/execution/relay/make-relay.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

cc=mipsel-linux-gnu-gcc
objdump=mipsel-linux-gnu-objdump
cflags=(-march=mips32r2 -EL -fno-pic -mno-abicalls -G0 -ffreestanding -nostdlib
        -fno-asynchronous-unwind-tables -no-pie -Wl,--build-id=none -Wl,-z,max-page-size=16
        -T ../corpus/corpus.ld)

for level in O1 O2 Os; do
    "$cc" "${cflags[@]}" -Wl,-e,byte_at "-$level" -o "relay-$level.elf" relay.c
    "$objdump" -D -z "relay-$level.elf" | sed 's/$/\r/' > "relay-$level.dis"
    echo "made relay-$level.elf and relay-$level.dis"
done

for name in numbers endrow; do
    "$cc" "${cflags[@]}" -O2 -o "$name-O2.elf" "$name.c"
    "$objdump" -D -z "$name-O2.elf" | sed 's/$/\r/' > "$name-O2.dis"
    echo "made $name-O2.elf and $name-O2.dis"
done
