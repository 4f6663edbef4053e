# Builds the UI with Vite into <build>/dist and compiles the result, brotli-compressed,
# into a generated asset table for the host.
set(VELMORA_UI_DIR "${CMAKE_SOURCE_DIR}/ui")
set(VELMORA_DIST_DIR "${CMAKE_BINARY_DIR}/dist")
set(VELMORA_ASSETS_CPP "${CMAKE_BINARY_DIR}/generated/embedded_assets.cpp")

if(NOT EXISTS "${VELMORA_UI_DIR}/node_modules/.bin/vite")
  message(FATAL_ERROR "ui/node_modules is missing: run scripts/setup first")
endif()
find_program(NPX_EXECUTABLE npx REQUIRED)
find_program(NODE_EXECUTABLE node REQUIRED)

# The UI's settings are checked now, like the host's: a deployment file that lacks one
# stops the configuration with the setting's name rather than the build later.
execute_process(
  COMMAND "${NODE_EXECUTABLE}" --input-type=module -e
          "import { loadDeploySettings } from './build/deploySettings.js';
           try { loadDeploySettings(process.argv[1]); } catch (e) { console.error(e.message); process.exit(1); }"
          "${VELMORA_DEPLOY}"
  WORKING_DIRECTORY "${VELMORA_UI_DIR}"
  RESULT_VARIABLE ui_settings_rc ERROR_VARIABLE ui_settings_error)
if(NOT ui_settings_rc EQUAL 0)
  message(FATAL_ERROR "${ui_settings_error}")
endif()

file(GLOB_RECURSE VELMORA_UI_SOURCES CONFIGURE_DEPENDS
  "${VELMORA_UI_DIR}/src/*" "${VELMORA_UI_DIR}/public/*")
list(APPEND VELMORA_UI_SOURCES
  "${VELMORA_UI_DIR}/index.html" "${VELMORA_UI_DIR}/vite.config.js"
  "${VELMORA_UI_DIR}/package-lock.json" "${VELMORA_DEPLOY}")

add_custom_command(
  OUTPUT "${VELMORA_DIST_DIR}/index.html"
  COMMAND ${CMAKE_COMMAND} -E env "VELMORA_DEPLOY=${VELMORA_DEPLOY}"
          ${NPX_EXECUTABLE} --no-install vite build --logLevel warn
          --outDir "${VELMORA_DIST_DIR}" --emptyOutDir
  WORKING_DIRECTORY "${VELMORA_UI_DIR}"
  DEPENDS ${VELMORA_UI_SOURCES}
  COMMENT "Building the UI with Vite"
  VERBATIM)

add_custom_command(
  OUTPUT "${VELMORA_ASSETS_CPP}"
  COMMAND embed_assets "${VELMORA_DIST_DIR}" "${VELMORA_ASSETS_CPP}"
  DEPENDS embed_assets "${VELMORA_DIST_DIR}/index.html"
  COMMENT "Embedding the built UI"
  VERBATIM)
add_custom_target(velmora_ui DEPENDS "${VELMORA_ASSETS_CPP}")
