#include "services/opener/target_check.h"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <algorithm>
#include <array>
#include <cctype>

namespace velmora::services::opener {

namespace {

bool has_control_character(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

bool is_dot_segment(std::string_view segment) { return segment == "." || segment == ".."; }

bool lower_equals(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() && std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

// RFC 6068's fields; anything else ("attach", "attachment", …) is left to the mail program.
bool is_plain_mail_field(std::string_view name) {
  static constexpr std::array<std::string_view, 6> kFields = {"to", "cc", "bcc", "subject", "body", "in-reply-to"};
  return std::any_of(kFields.begin(), kFields.end(), [&](std::string_view field) { return lower_equals(name, field); });
}

std::optional<std::string> checked_url(const boost::urls::url_view& parsed) {
  for (const auto& segment : parsed.segments()) {
    if (is_dot_segment(segment)) return std::nullopt;
  }
  const std::string_view scheme = parsed.scheme();
  if ((lower_equals(scheme, "http") || lower_equals(scheme, "https")) &&
      (!parsed.has_authority() || parsed.encoded_host().empty())) {
    return std::nullopt;
  }
  if (lower_equals(scheme, "mailto")) {
    for (const auto& field : parsed.params()) {
      if (!is_plain_mail_field(field.key)) return std::nullopt;
    }
  }
  boost::urls::url normalised(parsed);
  normalised.normalize();
  return std::string(normalised.buffer());
}

// "scheme:" at the start: meant as a URL, whether it parses or not.
bool starts_with_scheme(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

std::optional<std::string> checked_path(std::string_view path) {
  std::size_t start = 0;
  for (;;) {
    const auto slash = path.find('/', start);
    if (is_dot_segment(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start))) {
      return std::nullopt;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return std::string(path);
}

// Blanks, non-ASCII bytes and the few characters a URL may not hold literally, percent-
// encoded as a web browser does before it parses; "\\" stays, so that it makes the text
// fail to parse rather than be read as "/".
std::string with_loose_characters_encoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  static constexpr std::string_view kLoose = " \"<>`{}|^";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 || kLoose.find(c) != std::string_view::npos) {
      out.push_back('%');
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 15]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> checked_target(std::string_view target) {
  if (has_control_character(target)) return std::nullopt;
  const std::string encoded = with_loose_characters_encoded(target);
  auto parsed = boost::urls::parse_uri(encoded);
  if (parsed) return checked_url(*parsed);
  // A URL that does not parse is read by each program its own way (a browser takes "\\"
  // for "/", for one): what it would open cannot be known here.
  if (starts_with_scheme(target)) return std::nullopt;
  return checked_path(target);
}

}  // namespace velmora::services::opener
