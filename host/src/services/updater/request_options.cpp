/*
 * Turns the page's optional request arguments into typed values and merges header lists. Each
 * reader treats a missing or null argument as "not given", checks the JSON type before converting,
 * and returns a failure instead of throwing on a wrong type. The header helpers compare names
 * without case, so a field the updater insists on displaces the page's spelling of it.
 */
#include "services/updater/request_options.h"

#include <algorithm>
#include <boost/url/parse.hpp>
#include <cctype>

#include "services/websocket/socket_options.h"

namespace velmora::services::updater {

namespace {

const bridge::json* present(const bridge::json& args, std::string_view key) {
  const bridge::json* value = bridge::find_arg(args, key);
  return value && !value->is_null() ? value : nullptr;
}

}  // namespace

bool same_field_name(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads `b` for the full length of `a`. The
  // casts matter because std::tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

platform::HeaderList with_fields(platform::HeaderList headers, const platform::HeaderList& fixed) {
  for (const auto& added : fixed) {
    // Removes every earlier field of that name, duplicates included, before the new one goes to
    // the end. If `fixed` repeats a name, its last entry wins.
    std::erase_if(headers, [&](const auto& field) { return same_field_name(field.first, added.first); });
    headers.push_back(added);
  }
  return headers;
}

}  // namespace velmora::services::updater

namespace velmora::bridge {

using namespace services::updater;

Result<HeadersArg> ArgReader<HeadersArg>::read(const json& args, std::string_view command, std::string_view key) {
  const json* value = present(args, key);
  // Not the same as an empty list: `[]` yields a value, and a download then replaces the check's
  // headers with nothing.
  if (!value) return HeadersArg{};
  auto refuse = [&](const std::string& detail) { return Failure{invalid_args(command, key, detail)}; };
  if (!value->is_array()) return refuse(type_mismatch(*value, "a sequence"));
  platform::HeaderList headers;
  for (const json& pair : *value) {
    if (!pair.is_array()) return refuse(type_mismatch(pair, "a tuple of size 2"));
    // The length is settled before pair[0] and pair[1] are read, and the loop below makes sure
    // both are strings, since get<std::string>() throws on other types.
    if (pair.size() != 2)
      return refuse("invalid length " + std::to_string(pair.size()) + ", expected a tuple of size 2");
    for (const json& part : pair) {
      if (!part.is_string()) return refuse(type_mismatch(part, "a string"));
    }
    auto name = pair[0].get<std::string>();
    auto text = pair[1].get<std::string>();
    // These two refusals go out as they are, without the command and argument name that refuse()
    // adds.
    if (!services::websocket::is_header_name(name)) return Failure{"invalid HTTP header name"};
    if (!services::websocket::is_header_value(text)) return Failure{"failed to parse header value"};
    headers.emplace_back(std::move(name), std::move(text));
  }
  return HeadersArg{std::move(headers)};
}

Result<TimeoutArg> ArgReader<TimeoutArg>::read(const json& args, std::string_view command, std::string_view key) {
  const json* value = present(args, key);
  if (!value) return TimeoutArg{};
  if (!value->is_number_integer()) return Failure{invalid_args(command, key, type_mismatch(*value, "u64"))};
  // Integers stored as signed may still be positive, so the sign is tested too: -5 is refused, and
  // so is 1.5 by the type test above.
  if (!value->is_number_unsigned() && value->get<std::int64_t>() < 0) {
    return Failure{invalid_args(command, key, "invalid value: integer `" + value->dump() + "`, expected u64")};
  }
  return TimeoutArg{std::chrono::milliseconds(value->get<std::uint64_t>())};
}

Result<ProxyArg> ArgReader<ProxyArg>::read(const json& args, std::string_view command, std::string_view key) {
  const json* value = present(args, key);
  if (!value) return ProxyArg{};
  if (!value->is_string()) return Failure{invalid_args(command, key, type_mismatch(*value, "a string"))};
  // Any proxy scheme the client knows (http, https, socks5, ...): it checks the scheme itself.
  const auto text = value->get<std::string>();
  auto url = boost::urls::parse_uri(text);
  if (!url) return Failure{invalid_args(command, key, "invalid URL: " + url.error().message())};
  // "localhost:8080" parses as scheme "localhost" with path "8080", so it has no host and is
  // refused here.
  if (url->encoded_host().empty()) return Failure{invalid_args(command, key, "empty host")};
  return ProxyArg{text};
}

}  // namespace velmora::bridge
