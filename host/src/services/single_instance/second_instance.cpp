#include "services/single_instance/second_instance.h"

#include <cstdio>

#include "services/deeplink/link_service.h"

namespace velmora::single_instance {

namespace {

std::string without_query(const std::string& argument, std::string_view link_scheme) {
  auto link = deeplink::normalise_absolute_url(argument);
  if (!link || link->substr(0, link->find(':')) != link_scheme) return argument;
  const auto question = argument.find('?');
  if (question == std::string::npos) return argument;
  const auto fragment = argument.find('#', question);
  return argument.substr(0, question) + (fragment == std::string::npos ? "" : argument.substr(fragment));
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

std::string debug_arguments(const std::vector<std::string>& arguments, std::string_view link_scheme) {
  std::string out = "[";
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i) out += ", ";
    append_quoted(out, without_query(arguments[i], link_scheme));
  }
  return out + "]";
}

std::string second_instance_line(const std::vector<std::string>& arguments, std::string_view link_scheme) {
  return "A new app instance was opened with " + debug_arguments(arguments, link_scheme) +
         " and the deep link event was already triggered";
}

}  // namespace velmora::single_instance
