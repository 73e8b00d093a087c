#!/usr/bin/env bash
# cpack -G DEB of the build in $1: the package holds the installed files under /usr, declares
# the libraries and the plugins and soundfont the program loads, and the packaged program
# starts, takes its name on a session bus and ends when the desktop asks it to quit.
set -euo pipefail
. "$(dirname "$0")/layout.sh"
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

deb=$(build_package "$build" "$work") || exit 1

listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for file in "${installed_files[@]}"; do
  grep -qxF "./usr/$file" <<<"$listing" || fail "not in the package: /usr/$file"
done

dpkg-deb -x "$deb" "$work/root"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libsndfile1 libfluidsynth3 \
  libpulse0 libopenmpt0 libtag1v5 qt6-qpa-plugins; do
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
# FFmpeg's libraries are opened by the program itself: the packages holding the very sonames
# it opens, as this system has them.
sonames=$(strings -a "$work/root/usr/bin/velmora" |
  grep -xE 'lib(avformat|avcodec|avutil|swresample)\.so\.[0-9]+') || true
[ "$(wc -w <<<"$sonames")" -eq 4 ] || fail "the program does not name FFmpeg's four sonames: $sonames"
for soname in $sonames; do
  package=$(dpkg -S "*/$soname" 2>/dev/null | head -n 1 | cut -d: -f1)
  [ -n "$package" ] || fail "no installed package holds $soname"
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package ($soname): $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -qF "timgm6mb-soundfont | fluid-soundfont-gm" <<<"$recommends" ||
  fail "Recommends lacks the soundfont: $recommends"

cd "$work"  # the program lists its start folder; keep it out of the build
dbus-run-session -- bash -c '
  QT_QPA_PLATFORM=offscreen "$1" &
  player=$!
  for _ in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.velmora \
      /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Quit >/dev/null 2>&1; then
      wait "$player"
      exit
    fi
    kill -0 "$player" 2>/dev/null || { echo "the program ended by itself" >&2; exit 1; }
    sleep 0.1
  done
  kill "$player"
  echo "the program never took its bus name" >&2
  exit 1
' bash "$work/root/usr/bin/velmora" || fail "the packaged program did not start and quit cleanly"
echo "package ok: $(basename "$deb")"
