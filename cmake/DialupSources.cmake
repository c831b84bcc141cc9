# Every file of src/ is named in the list of exactly the target it belongs to, so a new
# file cannot land silently in the wrong layer; dialup_verify_sources() refuses any other.
#
#   dialup_list_sources(TARGET file...)     files of TARGET, relative to the current folder
#   dialup_check_headers(TARGET file...)    compiles each header among the files alone against TARGET
#   dialup_verify_sources()                 at the end: every file of src/ was listed once

function(dialup_list_sources target)
  foreach(_file ${ARGN})
    get_filename_component(_abs ${_file} ABSOLUTE)
    get_property(_owner GLOBAL PROPERTY DIALUP_OWNER_${_abs})
    if(_owner)
      message(FATAL_ERROR "${_abs} is listed for both ${_owner} and ${target}")
    endif()
    set_property(GLOBAL PROPERTY DIALUP_OWNER_${_abs} ${target})
    set_property(GLOBAL APPEND PROPERTY DIALUP_LISTED_SOURCES ${_abs})
  endforeach()
endfunction()

# One generated translation unit per header: a header that leans on what its includer
# happened to include before it fails here.
function(dialup_check_headers target)
  if(NOT BUILD_TESTING)
    return()
  endif()
  set(_headers ${ARGN})
  list(FILTER _headers INCLUDE REGEX "\\.h$")
  set(_units)
  foreach(_header ${_headers})
    get_filename_component(_abs ${_header} ABSOLUTE)
    string(MAKE_C_IDENTIFIER ${_header} _id)
    set(_unit ${CMAKE_BINARY_DIR}/headercheck/${target}/${_id}.cpp)
    file(GENERATE OUTPUT ${_unit} CONTENT "#include \"${_abs}\"\n")
    list(APPEND _units ${_unit})
  endforeach()
  add_library(headercheck-${target} OBJECT ${_units})
  set_target_properties(headercheck-${target} PROPERTIES AUTOMOC OFF)
  target_link_libraries(headercheck-${target} PRIVATE ${target} dialup_options)
endfunction()

function(dialup_verify_sources)
  file(GLOB_RECURSE _present CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
  get_property(_listed GLOBAL PROPERTY DIALUP_LISTED_SOURCES)
  set(_missing)
  foreach(_file ${_present})
    if(NOT _file IN_LIST _listed)
      file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_file})
      list(APPEND _missing ${_rel})
    endif()
  endforeach()
  if(_missing)
    list(JOIN _missing "\n  " _text)
    message(FATAL_ERROR "Not in any target's source list (see CONTRIBUTING.md):\n  ${_text}")
  endif()
endfunction()
