/*
 * Builds SocketOptions from the `config` object by starting at the defaults and overwriting what
 * the page gives. Sizes come first, then the check between the two write sizes, the flag and the
 * headers; the first problem ends the reading, so this order decides which error the page sees.
 * The two header checks at the file's start are plain byte tests that the reader applies to each
 * pair.
 */
#include "services/websocket/socket_options.h"

#include <algorithm>

namespace velmora::services::websocket {

using bridge::invalid_args;
using bridge::json;
using bridge::type_mismatch;

namespace {

// One member of `config`: absent or null keeps the default.
const json* member(const json& config, std::string_view key) {
  auto it = config.find(key);
  // The pointer leads into `config` and is valid only while that object lives unchanged.
  return it == config.end() || it->is_null() ? nullptr : &*it;
}

// The detail of a refused size, or nullopt when `value` is a non-negative integer.
std::optional<std::string> size_problem(const json& value) {
  if (value.is_number_unsigned()) return std::nullopt;
  // A signed integer can still be non-negative, so its sign is tested rather than its type alone.
  // -1 gets the invalid-value text; 1.5 or a string falls through to the type mismatch.
  if (value.is_number_integer()) {
    if (value.get<std::int64_t>() >= 0) return std::nullopt;
    return "invalid value: integer `" + value.dump() + "`, expected usize";
  }
  return type_mismatch(value, "usize");
}

}  // namespace

bool is_header_name(std::string_view name) {
  constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
  // all_of is true for an empty range, hence the separate test. "X-Id" passes, "X Id" fails at the
  // space.
  return !name.empty() && std::all_of(name.begin(), name.end(), [&](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
           kSymbols.find(c) != std::string_view::npos;
  });
}

bool is_header_value(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char c) {
    // As a signed char, bytes from 0x80 up would be negative and fail the test below; unsigned,
    // they pass, so UTF-8 text is accepted. CR and LF, which would end the header line, are
    // refused. An empty value passes.
    const auto u = static_cast<unsigned char>(c);
    return u == '\t' || (u >= 0x20 && u != 0x7f);
  });
}

}  // namespace velmora::services::websocket

namespace velmora::bridge {

using services::websocket::SocketOptions;

Result<SocketOptions> ArgReader<SocketOptions>::read(const json& args, std::string_view command, std::string_view key) {
  using namespace services::websocket;
  SocketOptions options;
  const json* config = find_arg(args, key);
  if (!config || config->is_null()) return options;
  auto refuse = [&](const std::string& detail) { return Failure{invalid_args(command, key, detail)}; };
  if (!config->is_object()) return refuse(type_mismatch(*config, "a map"));

  struct Size {
    std::string_view key;
    std::uint64_t* target;
  };
  // The option is an optional without a value yet, so the table has no number to point at. The
  // loop writes here and then copies it over, leaving the option unset when the key is absent.
  std::uint64_t max_write = 0;
  const Size sizes[] = {
      {"readBufferSize", &options.read_buffer_size},
      {"writeBufferSize", &options.write_buffer_size},
      {"maxWriteBufferSize", &max_write},
      {"maxMessageSize", &options.max_message_size},
      {"maxFrameSize", &options.max_frame_size},
  };
  for (const auto& size : sizes) {
    const json* value = member(*config, size.key);
    if (!value) continue;
    if (auto problem = size_problem(*value)) return refuse(*problem + " (in `" + std::string(size.key) + "`)");
    *size.target = value->get<std::uint64_t>();
    if (size.key == "maxWriteBufferSize") options.max_write_buffer_size = max_write;
  }
  // Runs after the loop because it needs both final sizes, and a default counts too: with
  // writeBufferSize left at 131072, a maximum of 131072 is refused and 131073 passes.
  if (options.max_write_buffer_size && *options.max_write_buffer_size <= options.write_buffer_size) {
    return refuse("maxWriteBufferSize (" + std::to_string(*options.max_write_buffer_size) +
                  ") must exceed writeBufferSize (" + std::to_string(options.write_buffer_size) + ")");
  }

  if (const json* unmasked = member(*config, "acceptUnmaskedFrames")) {
    if (!unmasked->is_boolean()) return refuse(type_mismatch(*unmasked, "a boolean") + " (in `acceptUnmaskedFrames`)");
    options.accept_unmasked_frames = unmasked->get<bool>();
  }

  if (const json* headers = member(*config, "headers")) {
    if (!headers->is_array()) return refuse(type_mismatch(*headers, "a sequence") + " (in `headers`)");
    for (const json& pair : *headers) {
      if (!pair.is_array()) return refuse(type_mismatch(pair, "a tuple of size 2") + " (in `headers`)");
      // Checked before the indexing below, which relies on exactly two elements.
      if (pair.size() != 2) {
        return refuse("invalid length " + std::to_string(pair.size()) + ", expected a tuple of size 2 (in `headers`)");
      }
      for (const json& part : pair) {
        if (!part.is_string()) return refuse(type_mismatch(part, "a string") + " (in `headers`)");
      }
      auto name = pair[0].get<std::string>();
      auto value = pair[1].get<std::string>();
      // These two failures skip `refuse`, so their text carries neither command nor key.
      if (!is_header_name(name)) return Failure{"invalid HTTP header name"};
      if (!is_header_value(value)) return Failure{"failed to parse header value"};
      options.headers.emplace_back(std::move(name), std::move(value));
    }
  }
  return options;
}

}  // namespace velmora::bridge
