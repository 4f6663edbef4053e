# Turns a text file into a C++ source defining `extern const std::string_view <symbol>`.
# The file is read at configure time and re-read whenever it changes.
function(velmora_embed_text input symbol output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${input}")
  file(READ "${input}" VELMORA_EMBED_CONTENT)
  string(FIND "${VELMORA_EMBED_CONTENT}" ")velmora_embed\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${input} contains the raw-string delimiter")
  endif()
  set(VELMORA_EMBED_SYMBOL "${symbol}")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/embedded_text.cpp.in" "${output}" @ONLY)
endfunction()

# Turns a binary file into a C++ source defining `extern const std::string_view <symbol>`.
function(velmora_embed_binary input symbol output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${input}")
  file(READ "${input}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  file(SIZE "${input}" size)
  file(CONFIGURE OUTPUT "${output}" CONTENT "// Generated at configure time; do not edit.
#include <string_view>

namespace velmora::embedded {
namespace { const char ${symbol}_bytes[] = {${bytes}}; }
extern const std::string_view ${symbol};
const std::string_view ${symbol}(${symbol}_bytes, ${size});
}  // namespace velmora::embedded
")
endfunction()
