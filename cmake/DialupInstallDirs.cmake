# Where an installation puts things (GNUInstallDirs below the prefix). The host and SDK
# libraries are the frame's own, so they live in a private folder next to the plug-ins,
# found through $ORIGIN, and never in the system's library search path.
include(GNUInstallDirs)

set(DIALUP_PACKAGE_NAME dialup-frame)
set(DIALUP_APP_ID org.dialupframe.DialupFrame)
set(DIALUP_INSTALL_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/${DIALUP_PACKAGE_NAME})
set(DIALUP_INSTALL_PLUGINDIR ${DIALUP_INSTALL_PRIVATE_LIBDIR}/plugins/DialupUIPlugin)
set(DIALUP_INSTALL_TRANSLATIONSDIR ${CMAKE_INSTALL_DATADIR}/${DIALUP_PACKAGE_NAME}/translations)
set(DIALUP_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${DIALUP_PACKAGE_NAME})

# Folders an installation creates are rwxr-xr-x whatever the umask of whoever installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The installed frame finds its plug-in folder and translations relative to its own folder.
function(dialup_relative_to_bindir out dir)
  if(IS_ABSOLUTE "${dir}")
    set(_full "${dir}")
  else()
    set(_full "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  file(RELATIVE_PATH _rel "${CMAKE_INSTALL_FULL_BINDIR}" "${_full}")
  set(${out} "${_rel}" PARENT_SCOPE)
endfunction()
dialup_relative_to_bindir(DIALUP_REL_TRANSLATIONS ${DIALUP_INSTALL_TRANSLATIONSDIR})
dialup_relative_to_bindir(DIALUP_REL_PRIVATE_LIBDIR ${DIALUP_INSTALL_PRIVATE_LIBDIR})

# What the menu entry, the AppStream data and the package say about this release.
set(DIALUP_RELEASE_DATE 2026-12-22)
set(DIALUP_HOMEPAGE_URL "https://dialup-frame.example.org" CACHE STRING
  "Project home page named by the AppStream data and the package; screenshots lie below it")
set(DIALUP_MAINTAINER "Dial-up frame developers <dialup-frame@example.org>" CACHE STRING
  "Maintainer of the Debian package")
