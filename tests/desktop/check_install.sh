#!/usr/bin/env bash
# cmake --install of the build in $1 (project version $2) into a scratch root: every file in
# its standard place, and the desktop entry and metainfo pointing at what was installed.
set -euo pipefail
. "$(dirname "$0")/layout.sh"
build=$1
version=$2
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
file "$root/share/icons/hicolor/32x32/apps/$icon.png" | grep -q 'PNG image data, 32 x 32,' ||
  fail "Icon= $icon is not a 32x32 PNG in the hicolor theme"

metainfo=$root/share/metainfo/io.velmora.Velmora.metainfo.xml
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ -f "$root/share/applications/$launchable" ] || fail "launchable $launchable is not installed"
grep -q "<release version=\"$version\"" "$metainfo" || fail "no release $version in the metainfo"
echo "install layout ok"
