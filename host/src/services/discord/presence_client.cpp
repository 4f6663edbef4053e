#include "services/discord/presence_client.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

#include "platform/system.h"

#include "text/utf8.h"

namespace velmora::discord {

namespace {

constexpr std::string_view kNoSocket = "Couldn't connect to the Discord IPC socket";
// Far above any answer Discord gives to a handshake; a larger length is not one.
constexpr std::uint32_t kMaxAnswer = 1 << 20;

class IpcPresenceClient final : public PresenceClient {
 public:
  IpcPresenceClient(std::unique_ptr<platform::LocalStream> stream, IpcDeps deps)
      : stream_(std::move(stream)), deps_(std::move(deps)) {}

  Result<void> set_activity(const Activity& activity) override {
    // A frame cut off by an earlier failure leaves the stream unusable: every later update
    // reports that failure, as writes to a closed pipe would.
    if (broken_) return *broken_;
    // Discord answers every update; nobody reads those answers, so they go before the next
    // write rather than pile up until Discord blocks on them.
    stream_->drain();
    const std::string nonce = uuid_v4(deps_.random_bytes());
    auto written = stream_->write_all(encode_frame(Opcode::frame, activity_body(activity, deps_.process_id(), nonce)),
                                      deps_.write_bound);
    if (!written) broken_ = written.failure();
    return written;
  }

 private:
  std::unique_ptr<platform::LocalStream> stream_;
  IpcDeps deps_;
  std::optional<Failure> broken_;
};

// Reads one frame and checks that its body is UTF-8 JSON; its content does not matter.
Result<void> read_answer(platform::LocalStream& stream, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  auto left = [&] {
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
  };
  auto header = stream.read_exact(kHeaderSize, left());
  if (!header) return header.failure();
  if (body_length(*header) > kMaxAnswer) return Failure{"the handshake answer is too long"};
  auto body = stream.read_exact(body_length(*header), left());
  if (!body) return body.failure();
  if (!text::is_valid_utf8(*body)) return Failure{"the handshake answer is not UTF-8"};
  if (nlohmann::json::parse(*body, nullptr, /*allow_exceptions=*/false).is_discarded()) {
    return Failure{"the handshake answer is not JSON"};
  }
  return ok();
}

}  // namespace

IpcDeps system_ipc_deps() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  return {platform::discord_ipc_endpoints(), platform::connect_local, platform::process_id, [] {
            std::array<unsigned char, 16> bytes{};
            randombytes_buf(bytes.data(), bytes.size());
            return bytes;
          }};
}

Result<std::unique_ptr<PresenceClient>> connect_once(std::string_view client_id, IpcDeps deps) {
  std::unique_ptr<platform::LocalStream> stream;
  for (const auto& endpoint : deps.endpoints) {
    if (auto connected = deps.connect(endpoint)) {
      stream = std::move(*connected);
      break;
    }
  }
  if (!stream) return Failure{std::string(kNoSocket)};
  if (auto sent = stream->write_all(encode_frame(Opcode::handshake, handshake_body(client_id)), deps.handshake_bound);
      !sent) {
    return sent.failure();
  }
  if (auto answered = read_answer(*stream, deps.handshake_bound); !answered) return answered.failure();
  return std::unique_ptr<PresenceClient>(std::make_unique<IpcPresenceClient>(std::move(stream), std::move(deps)));
}

}  // namespace velmora::discord
