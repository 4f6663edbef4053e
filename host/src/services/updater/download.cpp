/*
 * Streams an installer into a scratch file and hands the file over once its minisign signature has
 * been checked. The response head is judged first, then each piece is reported, written and hashed
 * in that order, and finish() settles the result. A reason to stop found on this side is kept in
 * failure_ until finish() runs, which is where the caller learns of it. The request's handlers
 * share ownership of the download, so it lives as long as they do.
 */
#include "services/updater/download.h"

#include "services/updater/http_status.h"
#include "services/updater/minisign.h"

namespace velmora::services::updater {

using nlohmann::json;

// One leading plus sign is dropped, so "+42" gives 42, while "+" alone, an empty field, spaces or
// any other non-digit give nullopt.
std::optional<std::uint64_t> content_length(const std::optional<std::string>& field) {
  if (!field) return std::nullopt;
  std::string_view text = *field;
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, since the unsigned product would wrap silently. With
    // 1844674407370955161 read so far, a final 5 gives exactly UINT64_MAX and passes; a final 6
    // lowers the limit to 1844674407370955160 and is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

json started_message(std::optional<std::uint64_t> length) {
  // An unknown length is sent as an explicit null, so the contentLength member is present either
  // way.
  return {{"event", "Started"}, {"data", {{"contentLength", length ? json(*length) : json(nullptr)}}}};
}
json progress_message(std::size_t piece_length) {
  return {{"event", "Progress"}, {"data", {{"chunkLength", piece_length}}}};
}
json finished_message() { return {{"event", "Finished"}}; }

namespace {

// The key and signature, read before the first byte arrives; a problem with either is the
// download's failure once the body has been received.
struct Verification {
  std::optional<MinisignKey> key;
  std::optional<MinisignSignature> signature;
  std::optional<MinisignStream> stream;  // prehashed signatures: hashed as the pieces arrive
  std::optional<Failure> problem;

  Verification(const std::string& key_text, const std::string& signature_text) {
    // The key is read before the signature, so a bad key is the problem reported when both are
    // bad. The members are set only after both have parsed: without a problem, key and signature
    // both hold a value.
    auto read = [&]() -> Result<void> {
      auto key_file = decode_minisign_text(key_text);
      if (!key_file) return key_file.failure();
      auto parsed_key = parse_minisign_key(*key_file);
      if (!parsed_key) return parsed_key.failure();
      auto signature_file = decode_minisign_text(signature_text);
      if (!signature_file) return signature_file.failure();
      auto parsed_signature = parse_minisign_signature(*signature_file);
      if (!parsed_signature) return parsed_signature.failure();
      key = *parsed_key;
      signature = std::move(*parsed_signature);
      if (signature->prehashed) stream.emplace(*key, *signature);
      return ok();
    };
    if (auto read_both = read(); !read_both) problem = read_both.failure();
  }

  void update(std::string_view piece) {
    // Without a stream (a legacy signature, or a problem with the key or signature) the pieces
    // only go to the file.
    if (stream) stream->update(piece);
  }

  Result<void> finish(const platform::ScratchFile& file) {
    // Must come first: with a problem set, key and signature are empty and must not be
    // dereferenced below.
    if (problem) return *problem;
    if (stream) return stream->finish();
    // The legacy algorithm signs the bytes themselves: they are mapped from the file.
    auto bytes = file.map();
    if (!bytes) return Failure{"IoError(" + bytes.error() + ")"};
    return verify_minisign(*key, *signature, **bytes);
  }
};

class Download : public std::enable_shared_from_this<Download> {
 public:
  Download(DownloadRequest request, std::function<void(json)> progress,
           std::function<void(Result<std::shared_ptr<const platform::ScratchFile>>)> done)
      : request_(std::move(request)),
        progress_(std::move(progress)),
        done_(std::move(done)),
        verification_(request_.public_key, request_.signature) {}

  void start(platform::HttpClient& http) {
    // The file is made before the request, so a failure here calls done_ directly and nothing is
    // fetched.
    auto file = platform::create_scratch_file(request_.scratch);
    if (!file) return done_(file.failure());
    file_ = std::move(*file);
    platform::HttpHandlers handlers;
    handlers.head = [self = shared_from_this()](const platform::HttpResponseHead& head) { return self->head(head); };
    handlers.piece = [self = shared_from_this()](std::string_view piece) { return self->piece(piece); };
    handlers.done = [self = shared_from_this()](Result<void> outcome) { self->finish(outcome); };
    http.get(request_.http, std::move(handlers));
  }

 private:
  bool head(const platform::HttpResponseHead& head) {
    if (head.status < 200 || head.status > 299) {
      // Kept for finish(), which prefers it to the request's own outcome; the caller then sees the
      // status text.
      failure_ = Failure{download_status_failure(head.status)};
      return false;
    }
    length_ = content_length(head.field("Content-Length"));
    return true;
  }

  bool piece(std::string_view bytes) {
    // Started waits for the first piece rather than the head, so a response without any pieces
    // sends Finished alone.
    if (!started_) {
      started_ = true;
      progress_(started_message(length_));
    }
    progress_(progress_message(bytes.size()));
    if (auto written = file_->append(bytes); !written) {
      failure_ = written.failure();
      return false;
    }
    // Hashed only after the write succeeded, so the hash follows the bytes the file accepted.
    verification_.update(bytes);
    return true;
  }

  void finish(const Result<void>& outcome) {
    if (failure_) return done_(*failure_);
    if (!outcome) return done_(outcome.failure());
    // Finished means that the body has arrived. The signature is checked after it, so a failure
    // can still follow this message.
    progress_(finished_message());
    if (auto verified = verification_.finish(*file_); !verified) return done_(verified.failure());
    done_(std::shared_ptr<const platform::ScratchFile>(std::move(file_)));
  }

  DownloadRequest request_;
  std::function<void(json)> progress_;
  std::function<void(Result<std::shared_ptr<const platform::ScratchFile>>)> done_;
  // Must stay declared after request_: members are initialised in declaration order, and this one
  // reads the key and signature out of request_.
  Verification verification_;
  std::unique_ptr<platform::ScratchFile> file_;
  std::optional<std::uint64_t> length_;
  bool started_ = false;
  std::optional<Failure> failure_;
};

}  // namespace

void download_installer(std::shared_ptr<platform::HttpClient> http, DownloadRequest request,
                        std::function<void(json)> progress,
                        std::function<void(Result<std::shared_ptr<const platform::ScratchFile>>)> done) {
  std::make_shared<Download>(std::move(request), std::move(progress), std::move(done))->start(*http);
}

}  // namespace velmora::services::updater
