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

# A core module: a static library whose headers are included as "<module>/<header>.h" and
# that links no GTK, GLib or WebKit (checked once every module is known).
function(tessavorin_core_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  set_property(GLOBAL APPEND PROPERTY TESSAVORIN_CORE_LIBRARIES ${name})
endfunction()

# A desktop module: the shell, the start-up and the desktop services, which may use GTK,
# GLib and WebKit.
function(tessavorin_desktop_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
endfunction()

# Libraries a core library may not reach, directly or through another library.
set(TESSAVORIN_DESKTOP_PACKAGES_REGEX
    "^PkgConfig::(GTK|WEBKIT|GLIB|GIO|GOBJECT|SOUP|LIBSECRET|GDK_PIXBUF)"
    "|(^|[-/])(gtk|gdk|glib|gio|gobject|webkit2gtk|javascriptcoregtk|soup|secret)-[0-9]")
string(JOIN "" TESSAVORIN_DESKTOP_PACKAGES_REGEX ${TESSAVORIN_DESKTOP_PACKAGES_REGEX})

# Fails the configuration when a core library links a desktop package or a desktop module.
function(tessavorin_check_core_libraries)
  get_property(core GLOBAL PROPERTY TESSAVORIN_CORE_LIBRARIES)
  foreach(library IN LISTS core)
    set(pending ${library})
    set(seen "")
    while(pending)
      list(POP_FRONT pending target)
      if(target IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${target})
      if(target MATCHES "${TESSAVORIN_DESKTOP_PACKAGES_REGEX}")
        message(FATAL_ERROR "core library ${library} links ${target}: GTK, GLib and WebKit belong to "
                            "desktop modules (tessavorin_desktop_library)")
      endif()
      if(NOT TARGET ${target})
        continue()
      endif()
      get_target_property(imported ${target} IMPORTED)
      set(links "")
      if(NOT imported)
        get_target_property(direct ${target} LINK_LIBRARIES)
        if(direct)
          list(APPEND links ${direct})
        endif()
        if(target MATCHES "^tessavorin_" AND NOT target IN_LIST core AND NOT target STREQUAL library)
          get_target_property(type ${target} TYPE)
          if(type STREQUAL "STATIC_LIBRARY")
            message(FATAL_ERROR "core library ${library} links ${target}, which is no core library")
          endif()
        endif()
      endif()
      get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
      if(interface)
        list(APPEND links ${interface})
      endif()
      foreach(link IN LISTS links)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        if(NOT link MATCHES "^\\$<")
          list(APPEND pending ${link})
        endif()
      endforeach()
    endwhile()
  endforeach()
endfunction()

# A GoogleTest executable whose cases CTest runs one by one, named "<module>.<suite>.<case>"
# after the folder it lives in and labelled with its kind: "unit" by default, "contract" for
# the command layer driven through the harness.
function(tessavorin_unit_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL" "")
  if(NOT arg_LABEL)
    set(arg_LABEL unit)
  endif()
  get_filename_component(module "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    TESSAVORIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TESSAVORIN_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${module}." PROPERTIES LABELS ${arg_LABEL})
endfunction()

# A GoogleTest executable that opens real windows: its cases are listed when the tests run
# (they need the test command's display), named "<module>.<suite>.<case>", labelled "window".
function(tessavorin_window_tests name)
  get_filename_component(module "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE GTest::gtest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${module}."
    PROPERTIES ENVIRONMENT "WEBKIT_DISABLE_COMPOSITING_MODE=1;NO_AT_BRIDGE=1;GDK_BACKEND=x11" TIMEOUT 300
               LABELS window)
endfunction()
