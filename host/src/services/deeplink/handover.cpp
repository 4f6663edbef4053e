#include "services/deeplink/handover.h"

#include "text/utf8.h"

namespace velmora::deeplink {

std::string encode_handover(std::string_view working_directory, const std::vector<std::string>& arguments) {
  std::string bytes(working_directory);
  for (const auto& argument : arguments) bytes.append("|").append(argument);
  bytes.push_back('\0');
  return bytes;
}

Handover decode_handover(std::string_view bytes) {
  const auto nul = bytes.find('\0');
  const std::string text = text::decode_utf8_lossy(nul == std::string_view::npos ? bytes : bytes.substr(0, nul));
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const auto bar = text.find('|', start);
    pieces.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  Handover handover;
  handover.working_directory = std::move(pieces.front());
  handover.arguments.assign(std::make_move_iterator(pieces.begin() + 1), std::make_move_iterator(pieces.end()));
  return handover;
}

}  // namespace velmora::deeplink
