#!/usr/bin/env bash
# Builds the Debian package from the normal build (build/, or AT89_BUILD_DIR) and checks it the
# way a distribution would: lintian on the package, and desktop-file-validate and appstreamcli on
# the desktop entry and the metadata exactly as the package ships them.
set -euo pipefail
cd "$(dirname "$0")/.."
AT89_EXTRA_PACKAGES="lintian desktop-file-utils appstream dpkg-dev" scripts/build.sh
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
echo "The package $deb passed its checks."
