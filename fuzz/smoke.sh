#!/usr/bin/env bash
# Builds the fuzz targets and runs each for SECONDS seconds (default 60) on inputs of up to 1 MB,
# starting from the seeds fuzz_seeds writes and those in fuzz/corpus/<target>/. An input that
# crashes, runs longer than 2 seconds or takes more than 2 GB is a finding: the script exits
# non-zero and keeps the input in build-fuzz/out/<target>/. The Qt targets run offscreen.
# Exits 0 with a message when clang++ or libFuzzer is not installed.
set -euo pipefail

seconds=${1:-60}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || (( seconds < 1 )); then
    echo "usage: fuzz/smoke.sh [SECONDS]" >&2
    exit 2
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-fuzz"

if ! command -v clang++ >/dev/null 2>&1; then
    echo "clang++ not found: fuzzing skipped"
    exit 0
fi
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
    > "$probe_dir/probe.cpp"
if ! clang++ -fsanitize=fuzzer "$probe_dir/probe.cpp" -o "$probe_dir/probe" >/dev/null 2>&1; then
    echo "libFuzzer not available to clang++: fuzzing skipped"
    exit 0
fi

cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
ninja -C "$build" -j2
"$build/fuzz_seeds" "$build/corpus"

# The limit on time is on the clock, and on a busy machine an input can miss it waiting for a
# processor: a timeout is a finding only when the input, run again on its own, is slow again.
timeout_not_repeated() {
    local target=$1 log=$2 input
    input=$(sed -n 's/.*Test unit written to \(.*\/timeout-[0-9a-f]*\)$/\1/p' "$log")
    [[ -n "$input" ]] || return 1
    if ! "$build/$target" -timeout=2 -rss_limit_mb=2048 "$input" >> "$log" 2>&1; then
        return 1
    fi
    echo "$target: an input missed the time limit only while the machine was busy"
    rm -f "$input"
}

export QT_QPA_PLATFORM=offscreen
# Targets that read by path write each input to a scratch file first: in memory where possible.
if [[ -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:${LSAN_OPTIONS:-}"
for target in fuzz_gradebook fuzz_letters fuzz_categories fuzz_csv fuzz_roster fuzz_template \
              fuzz_menu_layout fuzz_settings; do
    out="$build/out/$target"
    # New inputs go to the first folder, in the build tree; the repository's seeds are read only.
    corpora=("$build/corpus/$target")
    if [[ -d "$root/fuzz/corpus/$target" ]]; then corpora+=("$root/fuzz/corpus/$target"); fi
    mkdir -p "$out" "${corpora[@]}"
    echo "== $target: ${seconds}s"
    if ! "$build/$target" "${corpora[@]}" -max_total_time="$seconds" -max_len=1048576 \
            -timeout=2 -rss_limit_mb=2048 -artifact_prefix="$out/" -print_final_stats=1 \
            > "$out/log.txt" 2>&1 && ! timeout_not_repeated "$target" "$out/log.txt"; then
        tail -n 40 "$out/log.txt"
        echo "$target failed: see $out/" >&2
        exit 1
    fi
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$out/log.txt" || true
done
echo "fuzzing passed"
