# Strict warnings for the project's own targets only.
function(velmora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    # clang (the sanitized tree) flags the long literals of the generated sources, which both
    # compilers take.
    $<$<CXX_COMPILER_ID:Clang>:-Wno-overlength-strings>)
endfunction()
