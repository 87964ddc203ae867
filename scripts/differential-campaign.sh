#!/usr/bin/env bash
# The differential property test's long campaign: the programs of seeds
# FIRST..LAST, each built at -O1, -O2 and -Os with Debian's cross gcc, merged
# with positionIndependent whole and in SELECTIONS random selections (3 unless
# given), every routine run at three load addresses against the linked
# program. WORKERS runners (2 unless given) take every WORKERS-th seed. Prints
# the counts per verdict, the whole program and the selections apart, and
# the command that reproduces each silent case. Exits 1 when any case is
# silent or a run failed. Builds travonix-differential in BUILD (build).
#   scripts/differential-campaign.sh FIRST LAST [WORKERS] [SELECTIONS] [BUILD]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [[ $# -lt 2 ]]; then
    sed -n '2,10p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
    exit 2
fi
first="$1"
last="$2"
workers="${3:-2}"
selections="${4:-3}"
build="${5:-$root/build}"

cmake --build "$build" --target travonix-differential >/dev/null
built="$build/tests/travonix-differential"
out="$(mktemp -d "${TMPDIR:-/tmp}/differential-campaign-XXXXXX")"
trap 'rm -rf "$out"' EXIT
# A copy runs, so that a rebuild during a long campaign changes nothing of it;
# the commands printed name the built one.
runner="$out/travonix-differential"
cp "$built" "$runner"

# Worker w takes the seeds first + w, first + w + workers, ... one run each
# (a run of one seed is a second or two; the start costs nothing beside it).
pids=()
for ((w = 0; w < workers; ++w)); do
    (
        for ((seed = first + w; seed <= last; seed += workers)); do
            "$runner" --seeds "$seed-$seed" --selections "$selections" || true
        done
    ) >"$out/worker-$w.txt" &
    pids+=("$!")
done
for pid in "${pids[@]}"; do
    wait "$pid"
done

cat "$out"/worker-*.txt | sed "s|$runner|$built|g" >"$out/all.txt"
grep -a '^error ' "$out/all.txt" || true
grep -a '^silent ' "$out/all.txt" | sed 's/^silent /silent: /' || true
echo "seeds $first..$last, $selections selections each, at -O1 -O2 -Os"
awk '$1 == "count" { sum[$2 " " $3] += $4 }
     END {
         split("equal refused named names-what-it-uses SILENT", verdicts, " ")
         printf "%-12s %11s %8s %8s %8s %19s %8s\n", "", "conversions", "equal", "refused",
                "named", "names-what-it-uses", "SILENT"
         n = split("whole selections", scopes, " ")
         for (s = 1; s <= n; ++s) {
             printf "%-12s %11d", scopes[s], sum[scopes[s] " conversions"]
             for (v = 1; v <= 5; ++v)
                 printf (v == 4 ? " %19d" : " %8d"), sum[scopes[s] " " verdicts[v]]
             printf "\n"
         }
         printf "errors %d\n", sum["all errors"]
         exit (sum["whole SILENT"] + sum["selections SILENT"] + sum["all errors"] > 0)
     }' "$out/all.txt"
