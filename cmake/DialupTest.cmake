# dialup_add_test(NAME SOURCES a.cpp ... [LIBS x y] [TIMEOUT s] [SERIAL])
# One QtTest executable, run by CTest on the offscreen platform.
function(dialup_add_test name)
  cmake_parse_arguments(T "SERIAL" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE dialup_options Qt5::Test ${T_LIBS})
  target_compile_definitions(${name} PRIVATE QT_FORCE_ASSERTS
    DIALUP_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    DIALUP_BINARY_DIR="${CMAKE_BINARY_DIR}"
    DIALUP_STAGE_DIR="${DIALUP_STAGE_DIR}"
    DIALUP_FIXTURE_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
  if(DIALUP_SANITIZE)
    # TestScale.h sizes storms down where every call is slow.
    target_compile_definitions(${name} PRIVATE DIALUP_SANITIZED)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(T_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()
