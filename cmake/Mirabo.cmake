# Helpers shared by every folder's CMakeLists.txt.
#
# Each src/ folder is one library whose sources are all *.cpp files in it;
# adding a file needs no CMake edit. A library links only to the libraries
# its layer may use, so a wrong include fails to link.

function(mirabo_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One test executable per tests/ folder: every *.cpp in it, linked with
# GoogleTest's main. Tests are registered one by one with CTest.
function(mirabo_test_folder name)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} mirabo_testsupport
                        GTest::gtest GTest::gtest_main)
  mirabo_path_definitions(${name}
    MIRABO_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    MIRABO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# Definitions that hold this checkout's absolute paths go only to the
# sources of `target` that name them, so every other object compiles the
# same in every checkout and build folder and a compiler cache shares it.
# The sources are read when CMake runs (a new file makes it run again); a
# file that starts using one of the names later needs CMake run by hand.
function(mirabo_path_definitions target)
  get_target_property(_srcs ${target} SOURCES)
  foreach(_src ${_srcs})
    if(NOT IS_ABSOLUTE "${_src}")
      set(_src "${CMAKE_CURRENT_SOURCE_DIR}/${_src}")
    endif()
    if(NOT _src MATCHES "\\.cpp$" OR NOT EXISTS "${_src}")
      continue()
    endif()
    file(READ "${_src}" _text)
    foreach(_def ${ARGN})
      string(REGEX MATCH "^[A-Z_0-9]+" _name "${_def}")
      string(FIND "${_text}" "${_name}" _at)
      if(_at GREATER -1)
        set_property(SOURCE "${_src}" APPEND PROPERTY COMPILE_DEFINITIONS "${_def}")
      endif()
    endforeach()
  endforeach()
endfunction()
