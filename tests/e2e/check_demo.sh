#!/usr/bin/env bash
# make_demo ($1) writes the demo's pieces and the settings that point at them into an empty
# place, and a second run overwrites nothing of what is there, whatever the user changed.
set -euo pipefail
make_demo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$make_demo" "$work/demo" "$work/velmora.ini" 2>/dev/null
pieces=$(cd "$work/demo" && ls)
[ "$pieces" = $'1 Morning.wav\n2 Waltz.flac\n3 Evening.ogg\n4 Dance.mid' ] ||
  fail "the demo holds: $pieces"
file "$work/demo/1 Morning.wav" | grep -q 'WAVE audio' || fail "the WAV is no WAV"
file "$work/demo/2 Waltz.flac" | grep -q 'FLAC audio' || fail "the FLAC is no FLAC"
file "$work/demo/3 Evening.ogg" | grep -q 'Vorbis audio' || fail "the Ogg is no Ogg Vorbis"
file "$work/demo/4 Dance.mid" | grep -q 'Standard MIDI' || fail "the MIDI file is no MIDI file"
grep -qxF "Dir=$work/demo" "$work/velmora.ini" || fail "the settings do not name the demo"
grep -qxF "Ext=*.wav;*.flac;*.ogg;*.mid" "$work/velmora.ini" || fail "the mask misses a type"
for line in Mode=2 Min=0 Pause=1; do
  grep -qxF "$line" "$work/velmora.ini" || fail "the settings lack $line"
done

echo "Dir=/home/me/Music" >"$work/velmora.ini"
echo "mine" >"$work/demo/2 Waltz.flac"
rm "$work/demo/3 Evening.ogg"
"$make_demo" "$work/demo" "$work/velmora.ini" 2>/dev/null
[ "$(cat "$work/velmora.ini")" = "Dir=/home/me/Music" ] || fail "the user's settings were overwritten"
[ "$(cat "$work/demo/2 Waltz.flac")" = "mine" ] || fail "a file in the demo was overwritten"
[ -f "$work/demo/3 Evening.ogg" ] || fail "a missing piece was not made again"
echo "demo ok"
