# The sanitized tree inside the test run: one CTest fixture configures and builds it with
# clang (scripts/sanitize-build), then the host tests run under ASan + UBSan and each fuzz
# target runs briefly over its corpus (scripts/fuzz runs them longer on demand).
set(VELMORA_SANITIZE_DIR "${CMAKE_BINARY_DIR}/sanitize")
set(VELMORA_FUZZ_SECONDS 8 CACHE STRING "Seconds each fuzz target runs in the test run")
include("${CMAKE_SOURCE_DIR}/host/fuzz/targets.cmake")

add_test(NAME sanitize.build
  COMMAND ${VELMORA_LOW_PRIORITY} "${CMAKE_SOURCE_DIR}/scripts/sanitize-build" "${VELMORA_SANITIZE_DIR}" "${VELMORA_DEPLOY}")
set_tests_properties(sanitize.build PROPERTIES FIXTURES_SETUP sanitized TIMEOUT 1800)

# Through `cmake -E env`: the sanitized binary exists only once the fixture has run. The
# crash trial's 100 kills run in the plain build; here 10 (unoptimised, each takes seconds).
add_test(NAME sanitize.host_tests
  COMMAND ${VELMORA_LOW_PRIORITY} ${CMAKE_COMMAND} -E env
          "ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
          "UBSAN_OPTIONS=print_stacktrace=1"
          "VELMORA_CRASH_RUNS=10"
          "${VELMORA_SANITIZE_DIR}/host/tests/host_tests")
set_tests_properties(sanitize.host_tests PROPERTIES FIXTURES_REQUIRED sanitized TIMEOUT 900)
add_test(NAME sanitize.host_bus_tests
  COMMAND ${VELMORA_LOW_PRIORITY} ${CMAKE_COMMAND} -E env
          "ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
          "UBSAN_OPTIONS=print_stacktrace=1"
          "${VELMORA_SANITIZE_DIR}/host/tests/host_bus_tests")
set_tests_properties(sanitize.host_bus_tests PROPERTIES FIXTURES_REQUIRED sanitized TIMEOUT 300)

foreach(target IN LISTS VELMORA_FUZZ_TARGETS)
  add_test(NAME fuzz.${target}
    COMMAND ${VELMORA_LOW_PRIORITY} "${CMAKE_SOURCE_DIR}/scripts/fuzz" --build "${VELMORA_SANITIZE_DIR}" --no-build
            --time ${VELMORA_FUZZ_SECONDS} ${target})
  set_tests_properties(fuzz.${target} PROPERTIES FIXTURES_REQUIRED sanitized TIMEOUT 300)
endforeach()
