#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are missing (apt-get update only when
# something is missing): also libcups for printing and fonts-liberation2, whose fonts have the
# metrics of those the reports name. With --test also what the tests use: clang and libFuzzer
# for the fuzz targets, pdftotext for checking the text of PDF output, ccache for repeated
# builds, a CUPS scheduler with a PDF printer for the printing tests, and what the package
# check runs (dpkg-shlibdeps, desktop-file-validate, appstreamcli, man, col).
# Runs apt-get as root, through sudo when not root.
set -euo pipefail

packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
          libbenchmark-dev zlib1g-dev libcups2-dev fonts-liberation2)
if [[ "${1:-}" == "--test" ]]; then
    packages+=(clang libclang-rt-14-dev poppler-utils ccache cups printer-driver-cups-pdf
               dpkg-dev desktop-file-utils appstream man-db bsdextrautils)
fi

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "Not a Debian system: make sure these are installed: ${packages[*]}" >&2
    exit 0
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if (( ${#missing[@]} == 0 )); then
    exit 0
fi

as_root=()
if (( EUID != 0 )); then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "Missing packages (${missing[*]}) and no sudo to install them: run as root." >&2
        exit 1
    fi
    as_root=(sudo)
fi
echo "Installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
