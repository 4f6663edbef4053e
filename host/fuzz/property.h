// What a fuzz target asserts about every input: a property that does not hold ends the run
// like a crash, so libFuzzer keeps the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace velmora::fuzz {

[[noreturn]] inline void broken(const char* property, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, property);
  std::abort();
}

// The bytes of a fuzz input as text.
inline std::string_view text_of(const unsigned char* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace velmora::fuzz

#define FUZZ_REQUIRE(condition) ((condition) ? void(0) : ::velmora::fuzz::broken(#condition, __FILE__, __LINE__))
