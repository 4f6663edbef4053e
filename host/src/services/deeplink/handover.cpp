/*
 * Turns a working directory and arguments into one byte string and back. The socket form wraps the
 * plain form: it escapes the directory before joining and unescapes it after splitting. Only the
 * directory is escaped, so both forms treat the arguments alike.
 */
#include "services/deeplink/handover.h"

#include "text/utf8.h"

namespace velmora::deeplink {

namespace {

std::string escape_working_directory(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // "%" is escaped too, so a folder really named "a%7Cb" travels as "a%257Cb" and comes back
    // unchanged.
    if (c == '%') {
      out += "%25";
    } else if (c == '|') {
      out += "%7C";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string unescape_working_directory(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("%25")) {
      out.push_back('%');
      // Together with the loop's own step this skips all three characters, so the "7C" left after
      // a decoded "%25" is taken literally.
      i += 2;
    } else if (rest.starts_with("%7C") || rest.starts_with("%7c")) {
      out.push_back('|');
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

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
    // At least one piece is stored even for empty input, which is what makes front() below valid.
    pieces.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  Handover handover;
  handover.working_directory = std::move(pieces.front());
  handover.arguments.assign(std::make_move_iterator(pieces.begin() + 1), std::make_move_iterator(pieces.end()));
  return handover;
}

std::string encode_socket_handover(std::string_view working_directory, const std::vector<std::string>& arguments) {
  return encode_handover(escape_working_directory(working_directory), arguments);
}

Handover decode_socket_handover(std::string_view bytes) {
  Handover handover = decode_handover(bytes);
  // Must follow the split: unescaping earlier would bring back a "|" that cuts the directory in
  // two.
  handover.working_directory = unescape_working_directory(handover.working_directory);
  return handover;
}

}  // namespace velmora::deeplink
