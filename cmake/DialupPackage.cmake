# The Debian package (cpack -G DEB): exactly what `cmake --install` puts below /usr, with
# the run-time dependencies computed by dpkg-shlibdeps from the installed binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${DIALUP_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Dial-up frame developers")
set(CPACK_PACKAGE_CONTACT "${DIALUP_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mobile broadband connection manager for 3G/LTE modems")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DIALUP_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${DIALUP_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "A desktop program that dials the data connection of a USB or built-in 3G/LTE
modem: a list of connection profiles with Connect and Disconnect, progress and
failure messages with Redial and Cancel, user name and password prompts, a
question before connecting while roaming, connect on start, automatic redial
and usage statistics. It drives modems through NetworkManager or ModemManager
and carries a simulated modem for a try-out without hardware. English and
Arabic.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The frame's own libraries come with the package; dpkg-shlibdeps must look there for them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  "${CPACK_PACKAGING_INSTALL_PREFIX}/${DIALUP_INSTALL_PRIVATE_LIBDIR}")
# The keyring library loads libsecret at run time, so dpkg-shlibdeps cannot see it; the
# computed dependencies are added after this one.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsecret-1-0")
# Provider data for the APN of a profile, the daemons that drive a real modem, and a keyring
# that keeps passwords out of the profile file.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "mobile-broadband-provider-info, network-manager, modemmanager, gnome-keyring")
include(CPack)
