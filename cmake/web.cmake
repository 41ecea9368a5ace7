# Builds the page with Vite into the build tree and turns it into the embedded asset table.
find_program(NPM_EXECUTABLE npm REQUIRED)
find_program(NODE_EXECUTABLE node REQUIRED)

set(TESSAVORIN_WEB_DIR "${CMAKE_SOURCE_DIR}/web")
set(TESSAVORIN_WEB_DIST "${CMAKE_BINARY_DIR}/web-dist")
set(TESSAVORIN_ASSETS_CPP "${CMAKE_BINARY_DIR}/generated/embedded_assets.cpp")

if(NOT EXISTS "${TESSAVORIN_WEB_DIR}/node_modules")
  message(FATAL_ERROR "web/node_modules is missing: run scripts/setup.sh (or `npm ci` in web/) first")
endif()

file(GLOB_RECURSE TESSAVORIN_WEB_SOURCES CONFIGURE_DEPENDS
  "${TESSAVORIN_WEB_DIR}/src/*" "${TESSAVORIN_WEB_DIR}/public/*" "${TESSAVORIN_WEB_DIR}/build/*")
list(FILTER TESSAVORIN_WEB_SOURCES EXCLUDE REGEX "\\.test\\.tsx?$")

add_custom_command(
  OUTPUT "${TESSAVORIN_WEB_DIST}/index.html"
  COMMAND ${CMAKE_COMMAND} -E env "TESSAVORIN_WEB_OUT=${TESSAVORIN_WEB_DIST}" ${NPM_EXECUTABLE} run --silent build
  WORKING_DIRECTORY "${TESSAVORIN_WEB_DIR}"
  DEPENDS ${TESSAVORIN_WEB_SOURCES} "${TESSAVORIN_WEB_DIR}/index.html" "${TESSAVORIN_WEB_DIR}/package.json"
          "${TESSAVORIN_WEB_DIR}/package-lock.json" "${TESSAVORIN_WEB_DIR}/vite.config.ts"
          "${TESSAVORIN_WEB_DIR}/tsconfig.json"
  COMMENT "Building the page"
  VERBATIM)

add_custom_command(
  OUTPUT "${TESSAVORIN_ASSETS_CPP}"
  COMMAND ${NODE_EXECUTABLE} "${CMAKE_SOURCE_DIR}/scripts/embed-assets.mjs" "${TESSAVORIN_WEB_DIST}" "${TESSAVORIN_ASSETS_CPP}"
  DEPENDS "${TESSAVORIN_WEB_DIST}/index.html" "${CMAKE_SOURCE_DIR}/scripts/embed-assets.mjs"
  COMMENT "Embedding the page's assets"
  VERBATIM)
add_custom_target(tessavorin_web DEPENDS "${TESSAVORIN_ASSETS_CPP}")
