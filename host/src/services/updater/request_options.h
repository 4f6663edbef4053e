// The request options the page may give the updater's commands: `headers` (a list of
// [name, value] pairs), `timeout` (milliseconds) and `proxy` (a URL).
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "bridge/args.h"
#include "platform/http_client.h"

namespace velmora::services::updater {

struct RequestOptions {
  platform::HeaderList headers;
  std::optional<std::chrono::milliseconds> timeout;
  std::optional<std::string> proxy;
};

// Each argument is optional: absent or null gives nullopt.
struct HeadersArg {
  std::optional<platform::HeaderList> value;
};
struct TimeoutArg {
  std::optional<std::chrono::milliseconds> value;
};
struct ProxyArg {
  std::optional<std::string> value;
};

// Whether two field names are the same (HTTP compares them without case).
bool same_field_name(std::string_view a, std::string_view b);

// `headers`, then `fixed` fields that replace any of the same name (compared without case).
platform::HeaderList with_fields(platform::HeaderList headers, const platform::HeaderList& fixed);

}  // namespace velmora::services::updater

namespace velmora::bridge {
// A header name or value that HTTP does not allow is refused with the header parser's text
// ("invalid HTTP header name", "failed to parse header value").
template <>
struct ArgReader<services::updater::HeadersArg> {
  static Result<services::updater::HeadersArg> read(const json& args, std::string_view command, std::string_view key);
};
template <>
struct ArgReader<services::updater::TimeoutArg> {
  static Result<services::updater::TimeoutArg> read(const json& args, std::string_view command, std::string_view key);
};
template <>
struct ArgReader<services::updater::ProxyArg> {
  static Result<services::updater::ProxyArg> read(const json& args, std::string_view command, std::string_view key);
};
}  // namespace velmora::bridge
