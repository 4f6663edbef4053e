// The bytes a later start hands to the running instance: any bytes decode without harm, and
// what a start encodes (texts of well-formed UTF-8 without NUL or "|") decodes to the same
// working directory and arguments.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "property.h"
#include "services/deeplink/handover.h"

namespace {

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A text of up to `max_chars` characters: mostly the ASCII of paths and links, some of any plane.
std::string text_from(FuzzedDataProvider& input, std::size_t max_chars) {
  std::string text;
  const auto length = input.ConsumeIntegralInRange<std::size_t>(0, max_chars);
  for (std::size_t i = 0; i < length && input.remaining_bytes() > 0; ++i) {
    char32_t c = input.ConsumeBool() ? input.ConsumeIntegralInRange<char32_t>(0x20, 0x7E)
                                     : input.ConsumeIntegralInRange<char32_t>(1, 0x10FFFF);
    if (c == U'|' || (c >= 0xD800 && c <= 0xDFFF)) c = U'_';
    append_utf8(text, c);
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velmora::deeplink::decode_handover;
  using velmora::deeplink::encode_handover;

  // Any bytes, as a stray or hostile sender might write them.
  (void)decode_handover(velmora::fuzz::text_of(data, size));

  FuzzedDataProvider input(data, size);
  const std::string working_directory = text_from(input, 64);
  std::vector<std::string> arguments;
  const auto count = input.ConsumeIntegralInRange<std::size_t>(0, 6);
  for (std::size_t i = 0; i < count; ++i) arguments.push_back(text_from(input, 48));

  const auto decoded = decode_handover(encode_handover(working_directory, arguments));
  FUZZ_REQUIRE(decoded.working_directory == working_directory);
  FUZZ_REQUIRE(decoded.arguments == arguments);
  return 0;
}
