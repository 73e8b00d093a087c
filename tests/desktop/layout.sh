# Shared by the install and package checks: the files an install puts under its prefix.
installed_files=(
  bin/velmora
  share/man/man1/velmora.1.gz
  share/applications/velmora.desktop
  share/icons/hicolor/32x32/apps/velmora.png
  share/icons/hicolor/48x48/apps/velmora.png
  share/icons/hicolor/64x64/apps/velmora.png
  share/icons/hicolor/128x128/apps/velmora.png
  share/icons/hicolor/256x256/apps/velmora.png
  share/icons/hicolor/scalable/apps/velmora.svg
  share/metainfo/io.velmora.Velmora.metainfo.xml
  share/doc/velmora/copyright
  share/doc/velmora/changelog.gz
)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The value of `key` in the desktop entry `file`.
desktop_key() { sed -n "s/^$2=//p" "$1"; }

# Builds the Debian package of the build in $1 into the folder $2 and prints the package's path.
build_package() {
  cpack -G DEB --config "$1/CPackConfig.cmake" -B "$2" >"$2/cpack.log" 2>&1 ||
    { cat "$2/cpack.log" >&2; fail "cpack did not build the package"; }
  local debs=("$2"/*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, got: ${debs[*]}"
  echo "${debs[0]}"
}
