# The Debian package: `cpack -G DEB` in the build folder makes
# at89c2051-programmer_<version>_<arch>.deb from what `cmake --install` puts under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME at89c2051-programmer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "AT89C2051 Programmer developers")
set(CPACK_PACKAGE_CONTACT "AT89C2051 Programmer developers <at89@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programmer for AT89C1051, AT89C2051 and AT89C4051 chips")
set(CPACK_PACKAGE_DESCRIPTION
  "Drives a serial-port programmer box for the AT89C1051, AT89C2051 and AT89C4051\n"
  "flash microcontrollers. Load a chip image from a raw binary or an Intel HEX\n"
  "file, see it as a hex dump with its checksum, and erase, check blank,\n"
  "program, read, verify and lock the chip, alone or as one automatic run, in\n"
  "English, Traditional Chinese or Simplified Chinese. A built-in simulated\n"
  "programmer lets every operation be tried without hardware.\n"
  "\n"
  "The package holds the windows program and at89c2051-cli, a command-line tool\n"
  "for scripts and production runs: several programmers at once, a log line per\n"
  "chip, a verify report, read-back to Intel HEX and serial numbers.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/COPYING)

set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CPACK_PACKAGE_HOMEPAGE_URL}")
# Built with (scripts/setup.sh installs them): build-essential, cmake, qt6-base-dev,
# qt6-base-dev-tools, qt6-serialport-dev, qt6-tools-dev and qt6-l10n-tools (lupdate and lrelease:
# the translations are built from translations/*.ts into the programs).
# Depends from the shared libraries the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without a CJK font the Chinese captions are empty boxes; without Qt's PostgreSQL driver the
# shared serial numbers and log (--serial-db, --log-db) are refused, and everything else works.
# Qt's own translations put the few texts Qt writes itself (the headings of the tool's --help)
# into the chosen language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "bash-completion, fonts-wqy-microhei, libqt6sql6-psql, qt6-translations-l10n")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
