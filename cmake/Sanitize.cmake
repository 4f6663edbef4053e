# Compiler settings of the sanitized tree: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer everywhere (any report ends the process), and libFuzzer's
# coverage in every object so that the fuzz targets see into the host's code.
# Unoptimised: the tree is built from clean in every test run, and -O0 compiles fastest.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "the sanitized tree needs clang (libFuzzer); configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O0 -gline-tables-only")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O0 -gline-tables-only")
# No vptr check: the engine's libraries release objects through shared_ptr code that the
# dynamic linker binds to this tree's instrumented copy, on objects whose type information
# that copy cannot see, so every such release would be reported.
add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize=vptr -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
