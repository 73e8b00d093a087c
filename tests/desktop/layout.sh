# Shared by the install and package checks: the files an install puts under its prefix.
installed_files=(
  bin/velmora
  share/applications/velmora.desktop
  share/icons/hicolor/32x32/apps/velmora.png
  share/metainfo/io.velmora.Velmora.metainfo.xml
  share/doc/velmora/copyright
)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The value of `key` in the desktop entry `file`.
desktop_key() { sed -n "s/^$2=//p" "$1"; }
