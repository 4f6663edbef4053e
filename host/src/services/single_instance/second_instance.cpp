#include "services/single_instance/second_instance.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace velmora::single_instance {

namespace {

bool is_host_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == '[' || c == ']' ||
         c == ':' || c == '%';
}

// The host of an authority ("user:password@host:port"), or nothing when it does not read as one.
std::string host_of(std::string_view authority) {
  const auto at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (!std::all_of(authority.begin(), authority.end(), is_host_character)) return {};
  const auto port = authority.rfind(':');
  if (port != std::string_view::npos && authority.find(']', port) == std::string_view::npos) {
    authority = authority.substr(0, port);
  }
  return std::string(authority);
}

// A link, whether it parses or not, is written as its scheme and host alone: a token may
// sit in the query, the fragment, the path or the user part. Other arguments stay whole.
// A one-letter "scheme" is a Windows drive letter, not a link.
std::string summarised(const std::string& argument) {
  const auto colon = argument.find(':');
  if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(argument[0]))) {
    return argument;
  }
  const std::string_view scheme(argument.data(), colon);
  const bool scheme_like = std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
  if (!scheme_like) return argument;
  std::string_view rest = std::string_view(argument).substr(colon + 1);
  if (!rest.starts_with("//")) return std::string(scheme) + ":";
  rest.remove_prefix(2);
  return std::string(scheme) + "://" + host_of(rest.substr(0, rest.find_first_of("/?#\\")));
}

void append_quoted(std::string& out, const std::string& text) {
  out.push_back('"');
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escaped[16];
          std::snprintf(escaped, sizeof escaped, "\\u{%x}", c);
          out += escaped;
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

}  // namespace

std::string debug_arguments(const std::vector<std::string>& arguments) {
  std::string out = "[";
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i) out += ", ";
    append_quoted(out, summarised(arguments[i]));
  }
  return out + "]";
}

std::string second_instance_line(const std::vector<std::string>& arguments) {
  return "A new app instance was opened with " + debug_arguments(arguments) +
         " and the deep link event was already triggered";
}

}  // namespace velmora::single_instance
