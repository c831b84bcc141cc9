# `cmake --install`: the frame in bin/, its host and SDK libraries (with SONAMEs) and the
# plug-in in the private library folder, found through $ORIGIN. The data, translations and
# desktop files install from their own folders. Tests, benchmarks and tools stay behind.
set(_dialup_libraries core sdk sdk_backends sdk_simulator sdk_base)
set_target_properties(${_dialup_libraries} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
# libsdk.so finds the libraries behind it beside itself, whoever loads it.
set_target_properties(sdk sdk_backends sdk_simulator PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(dialup-frame PROPERTIES INSTALL_RPATH "$ORIGIN/${DIALUP_REL_PRIVATE_LIBDIR}")
# plugins/DialupUIPlugin/ is two levels below the libraries.
set_target_properties(DialupUIPlugin PROPERTIES INSTALL_RPATH "$ORIGIN/../..")

install(TARGETS dialup-frame RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# No development symlink: nothing outside this package links against them.
install(TARGETS ${_dialup_libraries} LIBRARY DESTINATION ${DIALUP_INSTALL_PRIVATE_LIBDIR} NAMELINK_SKIP)
install(TARGETS dialup-sound dialup-keyring dialup-charts LIBRARY DESTINATION ${DIALUP_INSTALL_PRIVATE_LIBDIR})
install(TARGETS DialupUIPlugin LIBRARY DESTINATION ${DIALUP_INSTALL_PLUGINDIR})

# Documentation: README, copyright and licence, changelog and manual page (compressed as
# Debian wants them: gzip -9n, so that builds are reproducible).
set(DIALUP_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
execute_process(COMMAND date -u -R -d "${DIALUP_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE DIALUP_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _date_rc)
if(NOT _date_rc EQUAL 0)
  message(FATAL_ERROR "cannot format the release date ${DIALUP_RELEASE_DATE}")
endif()
configure_file(${DIALUP_PACKAGING_DIR}/changelog.in ${CMAKE_BINARY_DIR}/doc/changelog @ONLY)
set(DIALUP_GZ_FILES)
foreach(_pair "${CMAKE_BINARY_DIR}/doc/changelog|changelog.gz"
    "${DIALUP_PACKAGING_DIR}/${DIALUP_PACKAGE_NAME}.1|${DIALUP_PACKAGE_NAME}.1.gz")
  string(REPLACE "|" ";" _pair "${_pair}")
  list(GET _pair 0 _src)
  list(GET _pair 1 _name)
  set(_dst ${CMAKE_BINARY_DIR}/doc/${_name})
  add_custom_command(OUTPUT ${_dst}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2.part\" && mv \"$2.part\" \"$2\"" sh ${_src} ${_dst}
    DEPENDS ${_src}
    COMMENT "Compressing ${_name}"
    VERBATIM)
  list(APPEND DIALUP_GZ_FILES ${_dst})
endforeach()
add_custom_target(dialup-docs ALL DEPENDS ${DIALUP_GZ_FILES})

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${DIALUP_PACKAGING_DIR}/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DESTINATION ${DIALUP_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/doc/${DIALUP_PACKAGE_NAME}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
