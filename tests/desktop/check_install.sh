#!/usr/bin/env bash
# cmake --install of the build in $1 (project version $2) into a scratch root: every file in
# its standard place, the desktop entry and metainfo pointing at what was installed, a manual
# page man reads without a complaint that gives every setting of the README with its default,
# and a changelog of this version.
set -euo pipefail
. "$(dirname "$0")/layout.sh"
build=$1
version=$2
readme=$(dirname "$0")/../../README.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

DESTDIR=$work cmake --install "$build" --prefix /usr >/dev/null
root=$work/usr
for file in "${installed_files[@]}"; do
  [ -f "$root/$file" ] || fail "not installed: $file"
done
[ -x "$root/bin/velmora" ] || fail "the program is not executable"
# Nothing else: the settings file is the user's, beside the executable.
extra=$(cd "$root" && find . -type f | sed 's|^\./||' | grep -vxF -f <(printf '%s\n' "${installed_files[@]}")) || true
[ -z "$extra" ] || fail "installed but not expected: $extra"

entry=$root/share/applications/velmora.desktop
[ -x "$root/bin/$(desktop_key "$entry" Exec)" ] || fail "Exec= is not the installed program"
icon=$(desktop_key "$entry" Icon)
for size in 32 48 64 128 256; do
  file "$root/share/icons/hicolor/${size}x$size/apps/$icon.png" |
    grep -q "PNG image data, $size x $size," ||
    fail "Icon= $icon is not a ${size}x$size PNG in the hicolor theme"
done
file "$root/share/icons/hicolor/scalable/apps/$icon.svg" | grep -q 'SVG Scalable Vector Graphics' ||
  fail "Icon= $icon has no scalable drawing in the hicolor theme"

metainfo=$root/share/metainfo/io.velmora.Velmora.metainfo.xml
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ -f "$root/share/applications/$launchable" ] || fail "launchable $launchable is not installed"
grep -q "<release version=\"$version\"" "$metainfo" || fail "no release $version in the metainfo"
manual=$root/share/man/man1/velmora.1.gz
complaints=$(man --warnings -E UTF-8 -l "$manual" 2>&1 >/dev/null) || fail "man cannot read the manual page"
[ -z "$complaints" ] || fail "man complains about the manual page: $complaints"
page=$(MANWIDTH=200 man -E UTF-8 -l "$manual" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION "THE WINDOW" MOUSE KEYS SETTINGS "MEDIA TYPES" \
  "DESKTOP MEDIA CONTROLS" FILES; do
  grep -qx "$section" <<<"$page" || fail "the manual page has no $section"
done
# The README's table of settings: | `Key` | default | meaning |, the default in backticks or words.
settings=$(sed -n 's/^| `\([A-Za-z]*\)` | \([^|]*[^| ]\) | .* |$/\1 (default: \2)/p' "$readme" | tr -d '`')
[ "$(wc -l <<<"$settings")" -eq 7 ] || fail "the README's settings table is not the seven keys: $settings"
while read -r setting; do
  grep -qF "$setting" <<<"$page" || fail "the manual page does not give $setting"
done <<<"$settings"

zcat "$root/share/doc/velmora/changelog.gz" | head -n 1 | grep -q "^velmora ($version) " ||
  fail "the changelog does not begin with version $version"
echo "install layout ok"
