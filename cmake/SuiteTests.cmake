# Suites outside GoogleTest, run through CTest as well: UI (Vitest), the stand-in
# service's checks, the scripts' checks and the end-to-end suite against the real executable.
find_program(NPM_EXECUTABLE npm REQUIRED)
find_program(NODE_EXECUTABLE node REQUIRED)
# CPU-heavy suites run under this prefix, so that an end-to-end test beside them keeps the CPU.
find_program(NICE_EXECUTABLE nice REQUIRED)
set(VELMORA_LOW_PRIORITY "${NICE_EXECUTABLE}" -n 15)

# The UI's unit tests are written against the demo deployment, whatever this build's is.
# Low priority (nice): it may run beside an end-to-end test, whose app must stay smooth.
add_test(NAME ui.vitest
  COMMAND ${CMAKE_COMMAND} -E env "VELMORA_DEPLOY=${CMAKE_SOURCE_DIR}/config/demo.json"
          ${VELMORA_LOW_PRIORITY} ${NPX_EXECUTABLE} --no-install vitest run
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

# The end-to-end harness's own parts (no app, no display).
add_test(NAME e2e.harness
  COMMAND ${NODE_EXECUTABLE} --test --test-reporter=spec "${CMAKE_SOURCE_DIR}/e2e/lib/"
  WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}/e2e")

# The end-to-end suite, one entry per test file. They all talk to the stand-in service on the
# one port this build calls, so they never run at the same time (the resource lock); the
# suites above may run beside them (`ctest -j2`), since they start their own servers on
# free ports. Their high cost makes CTest start them first: they are the longest chain.
if(EXISTS "${CMAKE_SOURCE_DIR}/e2e/run")
  file(GLOB e2e_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/e2e/tests/*.test.js")
  foreach(file IN LISTS e2e_files)
    get_filename_component(stem "${file}" NAME_WE)
    add_test(NAME e2e.${stem}
      COMMAND "${CMAKE_SOURCE_DIR}/e2e/run" "tests/${stem}.test.js"
      WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}/e2e")
    set_tests_properties(e2e.${stem} PROPERTIES
      ENVIRONMENT "VELMORA_BIN=$<TARGET_FILE:velmora>;VELMORA_DEPLOY=${VELMORA_DEPLOY}"
      RESOURCE_LOCK stand-in-port
      COST 1000
      TIMEOUT 1800)
  endforeach()
endif()
