/*
 * Checks configured endpoint templates and turns a template into a request URL. Expansion encodes
 * the version, fills in the placeholders and passes the result to parse_http_url(), which accepts
 * or refuses the text but never rewrites it. The https rule in check_endpoints() is separate and
 * looks at the template before expansion.
 */
#include "services/updater/endpoint.h"

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>
#include <cctype>

namespace velmora::services::updater {

namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes behind the inserted text, so a value that contains its own placeholder is
  // not expanded again and the loop ends. `from` must not be empty, as it would match at every
  // position.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The scheme of an absolute URL in lower case, or empty when the text has none.
std::string scheme_of(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    const bool fits = std::isalpha(static_cast<unsigned char>(c)) ||
                      (i > 0 && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'));
    if (!fits) return {};
    scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return scheme;
}

}  // namespace

Result<void> check_endpoints(const std::vector<std::string>& endpoints, bool insecure_allowed) {
  if (insecure_allowed) return ok();
  for (const auto& endpoint : endpoints) {
    if (scheme_of(endpoint) != "https") return Failure{std::string(kInsecureEndpoint)};
  }
  return ok();
}

std::string percent_encode_version(std::string_view version) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : version) {
    // Without the cast, bytes above 0x7f could be negative and break both the comparison and the
    // table index. "1.0.0+5" becomes "1.0.0%2B5", as '+' is 0x2B; a space or '%' passes unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7f || c == '+') {
      out.push_back('%');
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 0xf]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

Result<std::string> expand_endpoint(std::string_view endpoint, std::string_view current_version,
                                    std::string_view target, std::string_view arch) {
  const std::string version = percent_encode_version(current_version);
  std::string url(endpoint);
  // Only the version is encoded; target and arch go in exactly as given.
  replace_all(url, "%7B%7Bcurrent_version%7D%7D", version);
  replace_all(url, "%7B%7Btarget%7D%7D", target);
  replace_all(url, "%7B%7Barch%7D%7D", arch);
  replace_all(url, "{{current_version}}", version);
  replace_all(url, "{{target}}", target);
  replace_all(url, "{{arch}}", arch);
  return parse_http_url(url);
}

Result<std::string> parse_http_url(std::string_view text) {
  // Tested before the parser runs, so that text without a scheme gets its own message rather than
  // a general parse error.
  if (scheme_of(text).empty()) return Failure{"relative URL without a base"};
  auto parsed = boost::urls::parse_uri(text);
  if (!parsed) return Failure{"invalid URL: " + parsed.error().message()};
  const auto scheme = parsed->scheme_id();
  if (scheme != boost::urls::scheme::http && scheme != boost::urls::scheme::https) {
    return Failure{"URL scheme is not allowed"};
  }
  if (!parsed->has_authority() || parsed->encoded_host().empty()) return Failure{"empty host"};
  return std::string(text);
}

}  // namespace velmora::services::updater
