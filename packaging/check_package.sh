#!/usr/bin/env bash
# Checks the installable package of a build folder (default build-test/, which must be built):
# builds the Debian package with CPack, checks that it holds every program and file it must,
# validates the desktop entries and the AppStream metainfo, unpacks it into a temporary root and
# runs the programs from there on the sample gradebook, and checks that the manual page says
# what `tallyquill --help` says. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="$(cd "${1:-build-test}" && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "check_package: $*" >&2
    exit 1
}

echo "Building the Debian package from $build"
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/package/*.deb)
[[ -f "${debs[0]}" ]] || fail "cpack wrote no .deb"
deb="${debs[0]}"

# What must be in the package.
required=(
    usr/bin/Gradebook usr/bin/Formwright usr/bin/tallyquill
    usr/share/tallyquill/default.ltd usr/share/tallyquill/TenPerLetter.gln
    usr/share/tallyquill/Default.cfg
    usr/share/tallyquill/gradebook.tqr usr/share/tallyquill/criteria.tqr
    usr/share/tallyquill/progress.tqr usr/share/tallyquill/gradebook.grt
    usr/share/tallyquill/criteria.grt usr/share/tallyquill/progress.grt
    usr/share/tallyquill/grades.grt usr/share/tallyquill/chart.frf
    usr/share/tallyquill/charttext.frf usr/share/tallyquill/examples/sample.gbd
    usr/share/mime/packages/tallyquill.xml
    usr/share/man/man1/tallyquill.1
    usr/share/bash-completion/completions/tallyquill
)
for id in com.brackenridge.tallyquill.Gradebook com.brackenridge.tallyquill.Formwright; do
    required+=(usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml
               usr/share/icons/hicolor/scalable/apps/$id.svg
               usr/share/icons/hicolor/48x48/apps/$id.png
               usr/share/icons/hicolor/128x128/apps/$id.png)
done
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./||' >"$work/contents"
for path in "${required[@]}"; do
    grep -qx "$path" "$work/contents" || fail "the package lacks $path"
done
for program in Gradebook Formwright; do
    grep -q "^usr/share/tallyquill/help/$program/." "$work/contents" ||
        fail "the package lacks the help pages of $program"
done
depends="$(dpkg-deb -f "$deb" Depends)"
for dependency in libqt6core6 libcups2 fonts-liberation2 qt6-qpa-plugins; do
    [[ "$depends" == *"$dependency"* ]] || fail "the package does not depend on $dependency"
done
echo "The package holds all ${#required[@]} required files; it depends on: $depends"

root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net --explain "$root"/usr/share/metainfo/*.metainfo.xml >"$work/appstream.log" ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli validate failed"; }

# The unpacked programs, with settings and documents of their own and no display.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
bin="$root/usr/bin"
"$bin/tallyquill" show examples/sample.gbd >"$work/show.txt" || fail "tallyquill show failed"
grep -q . "$work/show.txt" || fail "tallyquill show printed nothing"
"$bin/tallyquill" report "$root/usr/share/tallyquill/progress.tqr" examples/sample.gbd \
    -o "$work/progress.pdf" || fail "tallyquill report failed"
[[ "$(head -c 5 "$work/progress.pdf")" == "%PDF-" ]] || fail "tallyquill report wrote no PDF"
version="$(dpkg-deb -f "$deb" Version)"
for program in Gradebook Formwright; do
    answer="$("$bin/$program" --version)" || fail "$program --version failed"
    [[ "$answer" == "$program $version" ]] || fail "$program --version said \"$answer\""
done

# Every line of the help's usage and details appears in the rendered manual page (headings
# without their colon).
MANWIDTH=200 man -l "$root/usr/share/man/man1/tallyquill.1" 2>/dev/null | col -bx |
    sed 's/^ *//; s/ *$//' >"$work/man.txt"
"$bin/tallyquill" --help | sed -n '/^Usage:/,$p' | sed '1d; s/^ *//; s/ *$//; s/:$//' |
    grep . | while IFS= read -r line; do
        grep -qxF -- "$line" "$work/man.txt" || fail "the manual page lacks: $line"
    done
echo "Package check passed: $(basename "$deb")"
