# Every folder under src/, tools/, tests/ and bench/ that has a CMakeLists.txt is a module of
# the build; targets may name each other in any order.
# TESSAVORIN_SKIP_MODULES names folders to leave out of a development build.
set(TESSAVORIN_SKIP_MODULES "" CACHE STRING "Folder names under src/, tools/, tests/ and bench/ to leave out")
function(tessavorin_add_subdirectories parent)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/${parent}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    get_filename_component(name "${child}" NAME)
    if(name IN_LIST TESSAVORIN_SKIP_MODULES)
      continue()
    endif()
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

# A core module: a static library whose headers are included as "<module>/<header>.h".
function(tessavorin_core_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
endfunction()

# A GoogleTest executable whose cases CTest runs one by one.
function(tessavorin_unit_tests name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    TESSAVORIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TESSAVORIN_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
