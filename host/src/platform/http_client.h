// HTTP(S) requests on the background runtime, for the updater: GET with headers, a time limit
// and a proxy, the response's status and fields, and the body in pieces as the network
// delivers it (never gathered by the client). TLS trusts only the roots given at creation.
#pragma once

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace velmora::platform {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string url;
  HeaderList headers;                                // sent as given, in order
  std::optional<std::chrono::milliseconds> timeout;  // of the whole request, body included
  std::optional<std::string> proxy;                  // for every scheme; none: the environment's settings
};

struct HttpResponseHead {
  unsigned status = 0;
  HeaderList fields;  // of the final response (after redirects), as received

  // The first field of that name (compared without case).
  std::optional<std::string> field(std::string_view name) const;
};

// Called on a runtime thread, one request's calls one after the other, in this order.
struct HttpHandlers {
  // Once, before the first piece of the body (or before `done` for an empty body). False
  // stops the request: no piece follows and `done` reports success.
  std::function<bool(const HttpResponseHead& head)> head;
  // Each piece of the body; false stops the request as above.
  std::function<bool(std::string_view piece)> piece;
  // Once, last: the client's text for a connection, TLS, time-out or transfer failure.
  std::function<void(Result<void> outcome)> done;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Starts the request and returns at once.
  virtual void get(HttpRequest request, HttpHandlers handlers) = 0;
};

// A client whose requests run on `context`; `root_certificates_pem` are the only trusted roots.
std::shared_ptr<HttpClient> make_http_client(boost::asio::io_context& context, std::string root_certificates_pem);

}  // namespace velmora::platform
