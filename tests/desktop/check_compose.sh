#!/usr/bin/env bash
# What a software centre's catalogue is made of: `appstreamcli compose` of the build in $1,
# installed into a scratch root, takes the player with no error and with its icon at the
# sizes the centres show (64 pixels at least).
set -euo pipefail
. "$(dirname "$0")/layout.sh"
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

DESTDIR=$work/root cmake --install "$build" --prefix /usr >/dev/null
appstreamcli compose --no-net --no-color --print-report=full --origin=velmora \
  --result-root="$work/catalogue" "$work/root" >"$work/compose.log" 2>&1 ||
  { cat "$work/compose.log" >&2; fail "appstreamcli compose did not take the player"; }
catalogue=$(zcat "$work/catalogue/usr/share/swcatalog/xml/velmora.xml.gz")
grep -q '<id>io.velmora.Velmora</id>' <<<"$catalogue" || fail "the player is not in the catalogue"
for size in 64 128; do
  grep -q "<icon type=\"cached\" width=\"$size\" height=\"$size\">" <<<"$catalogue" ||
    fail "the catalogue has no ${size}x$size icon: $catalogue"
  [ -f "$work/catalogue/usr/share/swcatalog/icons/velmora/${size}x$size/io.velmora.Velmora.png" ] ||
    fail "no ${size}x$size icon was cached"
done
echo "compose ok"
