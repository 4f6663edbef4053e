# Suites outside GoogleTest, run through CTest as well: UI (Vitest), the stand-in
# service's checks, the scripts' checks and the end-to-end suite against the real executable.
find_program(NPM_EXECUTABLE npm REQUIRED)
find_program(NODE_EXECUTABLE node REQUIRED)

# The UI's unit tests are written against the demo deployment, whatever this build's is.
add_test(NAME ui.vitest
  COMMAND ${CMAKE_COMMAND} -E env "VELMORA_DEPLOY=${CMAKE_SOURCE_DIR}/config/demo.json"
          ${NPX_EXECUTABLE} --no-install vitest run
  WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}/ui")

if(EXISTS "${CMAKE_SOURCE_DIR}/service/test")
  add_test(NAME service.checks
    COMMAND ${NODE_EXECUTABLE} --test --test-reporter=spec "${CMAKE_SOURCE_DIR}/service/test/"
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}/service")
endif()

# The scripts of the README's commands (scripts/run stops on a taken demo port).
add_test(NAME scripts.checks
  COMMAND ${NODE_EXECUTABLE} --test --test-reporter=spec "${CMAKE_SOURCE_DIR}/scripts/tests/"
  WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}")

if(EXISTS "${CMAKE_SOURCE_DIR}/e2e/run")
  add_test(NAME e2e.app
    COMMAND "${CMAKE_SOURCE_DIR}/e2e/run"
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}/e2e")
  set_tests_properties(e2e.app PROPERTIES
    ENVIRONMENT "VELMORA_BIN=$<TARGET_FILE:velmora>;VELMORA_DEPLOY=${VELMORA_DEPLOY}"
    TIMEOUT 1800)
endif()
