#!/usr/bin/env bash
# lintian, Debian's package checker ($1), on the package of the build in $2: no error and no
# warning.
set -euo pipefail
. "$(dirname "$0")/layout.sh"
lintian=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

deb=$(build_package "$build" "$work") || exit 1
# It warns about being run as root on standard error; the tags go to standard output.
"$lintian" --fail-on error,warning "$deb" 2>/dev/null || {
  "$lintian" --info "$deb" 2>/dev/null >&2 || true
  fail "lintian finds errors or warnings in $(basename "$deb")"
}
echo "lintian ok: $(basename "$deb")"
