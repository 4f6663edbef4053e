/*
 * Asks one endpoint after another for a release manifest until an answer settles the search.
 * next() sends a request, its completion handler passes the outcome to answered(), and that either
 * calls next() again or ends the walk through finish(). The list position and the last remembered
 * error carry over between requests, while each request collects its status and body in a buffer
 * of its own.
 */
#include "services/updater/check.h"

#include <optional>

#include "services/updater/endpoint.h"

namespace velmora::services::updater {

namespace {

using nlohmann::json;

// The decoder's message without its "[json.exception...] " tag.
std::string decode_message(const json::exception& e) {
  std::string_view text = e.what();
  if (text.starts_with('[')) {
    if (const std::size_t end = text.find("] "); end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

class EndpointWalk : public std::enable_shared_from_this<EndpointWalk> {
 public:
  EndpointWalk(std::shared_ptr<platform::HttpClient> http, CheckRequest request,
               std::function<void(Result<CheckAnswer>)> done)
      : http_(std::move(http)), request_(std::move(request)), done_(std::move(done)) {}

  void next() {
    // An empty list gets here at once and gives kNoValidManifest. Otherwise the latest remembered
    // error is reported: a failed connection followed by a 404 gives the connection's error,
    // because a bad status is not remembered.
    if (index_ == request_.endpoints.size()) {
      return finish(Failure{remembered_ ? *remembered_ : std::string(kNoValidManifest)});
    }
    // The index moves on before the request, so the following call takes the next endpoint. A
    // template that cannot be expanded ends the walk instead of being skipped.
    auto url = expand_endpoint(request_.endpoints[index_++], request_.current_version, request_.target, request_.arch);
    if (!url) return finish(url.failure());

    struct Reply {
      unsigned status = 0;
      std::string body;
    };
    auto reply = std::make_shared<Reply>();
    platform::HttpHandlers handlers;
    handlers.head = [reply](const platform::HttpResponseHead& head) {
      reply->status = head.status;
      return head.status >= 200 && head.status <= 299 && head.status != 204;
    };
    handlers.piece = [reply](std::string_view piece) {
      reply->body.append(piece);
      return true;
    };
    // The shared_ptr in this handler keeps the walk alive while the request runs; walk_endpoints()
    // keeps no reference after it returns.
    handlers.done = [self = shared_from_this(), reply](Result<void> outcome) { self->answered(outcome, *reply); };
    http_->get({*url, request_.options.headers, request_.options.timeout, request_.options.proxy}, std::move(handlers));
  }

 private:
  template <typename Reply>
  void answered(const Result<void>& outcome, Reply& reply) {
    if (!outcome) {
      remembered_ = outcome.error();
      return next();
    }
    if (reply.status == 204) {
      CheckAnswer answer;
      answer.no_content = true;
      return finish(std::move(answer));
    }
    if (reply.status < 200 || reply.status > 299) return next();
    json document;
    try {
      document = json::parse(reply.body);
    } catch (const json::exception& e) {
      return finish(Failure{"error decoding response body: " + decode_message(e)});
    }
    auto manifest = read_manifest(document);
    if (!manifest) {
      remembered_ = manifest.error();
      return next();
    }
    // The manifest has its own copies of the texts it read, so the document can be moved out here.
    finish(CheckAnswer{false, std::move(document), std::move(*manifest)});
  }

  void finish(Result<CheckAnswer> result) {
    auto done = std::move(done_);
    if (done) done(std::move(result));
  }

  std::shared_ptr<platform::HttpClient> http_;
  CheckRequest request_;
  std::function<void(Result<CheckAnswer>)> done_;
  std::size_t index_ = 0;
  std::optional<std::string> remembered_;
};

}  // namespace

void walk_endpoints(std::shared_ptr<platform::HttpClient> http, CheckRequest request,
                    std::function<void(Result<CheckAnswer>)> done) {
  std::make_shared<EndpointWalk>(std::move(http), std::move(request), std::move(done))->next();
}

}  // namespace velmora::services::updater
