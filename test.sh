#!/usr/bin/env bash
# Installs what is missing, builds everything (Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer, warnings as errors) into build-test/, runs every test through
# CTest, then a short smoke run of each fuzz target when clang++ is there, then the check of the
# installable package (packaging/check_package.sh).
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

.ci/install_packages.sh --test
source .ci/compiler_cache.sh

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTQ_SANITIZE=ON -DTQ_WERROR=ON \
    -DTQ_BUILD_TESTS=ON -DTQ_BUILD_BENCH=ON >/dev/null
cmake --build build-test --parallel
(cd build-test && ctest --output-on-failure --timeout 900 </dev/null)

if command -v clang++ >/dev/null 2>&1; then
    fuzz/smoke.sh 20
fi
packaging/check_package.sh build-test
echo "All tests passed."
