#!/usr/bin/env bash
# Builds the Debian package from the normal build (build/, or AT89_BUILD_DIR) and checks it the
# way a distribution would: lintian on the package, and desktop-file-validate and appstreamcli on
# the desktop entry and the metadata exactly as the package ships them, and the file types it
# declares through shared-mime-info's own tool.
set -euo pipefail
cd "$(dirname "$0")/.."
AT89_EXTRA_PACKAGES="lintian desktop-file-utils appstream dpkg-dev shared-mime-info" scripts/build.sh
build_dir=${AT89_BUILD_DIR:-build}
rm -f "$build_dir"/at89c2051-programmer_*.deb
(cd "$build_dir" && cpack -G DEB)
deb=$(ls "$build_dir"/at89c2051-programmer_*.deb)
echo "== $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
echo "== lintian"
# Errors fail the check; warnings and notes are printed. Run as root, lintian also says so.
lintian --fail-on error --display-info "$deb"
shipped=$(mktemp -d)
trap 'rm -rf "$shipped"' EXIT
dpkg-deb -x "$deb" "$shipped"
echo "== desktop-file-validate"
desktop-file-validate "$shipped"/usr/share/applications/*.desktop
echo "== appstreamcli validate"
appstreamcli validate --no-net "$shipped"/usr/share/metainfo/*.metainfo.xml
echo "== update-mime-database"
# The shipped definition alone, in a database of its own: any complaint fails, and each glob
# must lead to its type.
mime="$shipped/mime-check/mime"
mkdir -p "$mime/packages"
cp "$shipped"/usr/share/mime/packages/*.xml "$mime/packages/"
# Its own data folder, so that the tool has no cause to note it is off the search path.
complaints=$(XDG_DATA_HOME="$shipped/mime-check" XDG_DATA_DIRS=/usr/share \
  update-mime-database "$mime" 2>&1)
if [ -n "$complaints" ]; then
  echo "$complaints"
  exit 1
fi
for pair in "*.at89job:application/x-at89c2051-job" "*.hex:text/x-ihex" "*.ihx:text/x-ihex"; do
  grep -qxF "50:${pair#*:}:${pair%%:*}" "$mime/globs2" \
    || { echo "the MIME database does not map ${pair%%:*} to ${pair#*:}"; cat "$mime/globs2"; exit 1; }
done
echo "The package $deb passed its checks."
