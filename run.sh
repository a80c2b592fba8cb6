#!/usr/bin/env bash
# Installs what the build needs, builds the three programs and their shipped files (Release,
# without the tests and benchmarks) into build/ and shows the sample gradebook: in the editor
# (build/bin/Gradebook) when a display is there ($DISPLAY or $WAYLAND_DISPLAY set), else with
# `tallyquill show examples/sample.gbd`, with any arguments passed on (for example
# ./run.sh --json, or ./run.sh --sort-students average).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

.ci/install_packages.sh
source .ci/compiler_cache.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTQ_BUILD_TESTS=OFF -DTQ_BUILD_BENCH=OFF \
    >/dev/null
cmake --build build --parallel
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec build/bin/Gradebook examples/sample.gbd
fi
exec build/bin/tallyquill show examples/sample.gbd "$@"
