// The host's hot inner paths, timed with Google Benchmark: asset lookup and brotli decoding
// of the embedded UI, reading typed command arguments through the binder, and encoding the
// frames the host writes (WebSocket messages as channel messages to the page, Discord IPC
// frames).
//
//   build/bench/host_internals [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "assets/asset_index.h"
#include "assets/asset_table.h"
#include "assets/decompress.h"
#include "bridge/binder.h"
#include "bridge/channel.h"
#include "bridge/page_scripts.h"
#include "bridge/page_sink.h"
#include "services/discord/ipc_frames.h"
#include "services/websocket/socket_message.h"

namespace {

using velmora::assets::AssetIndex;
using velmora::assets::EmbeddedAsset;
using velmora::assets::kEmbeddedAssetCount;
using velmora::assets::kEmbeddedAssets;
using velmora::bridge::json;

std::span<const EmbeddedAsset> embedded() { return {kEmbeddedAssets, kEmbeddedAssetCount}; }

const EmbeddedAsset& largest_asset() {
  return *std::max_element(embedded().begin(), embedded().end(),
                           [](const auto& a, const auto& b) { return a.raw_size < b.raw_size; });
}

// The request paths the page makes, plus one that falls back to the entry page.
void asset_lookup(benchmark::State& state) {
  const AssetIndex index(embedded());
  const std::string script = largest_asset().key;
  const std::string paths[] = {"/", "/index.html", script, "/title/42"};
  const std::string& path = paths[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(index.resolve(velmora::assets::percent_decode(path)));
  state.SetLabel(path);
}
BENCHMARK(asset_lookup)->DenseRange(0, 3);

void brotli_decode(benchmark::State& state) {
  const EmbeddedAsset& asset = largest_asset();
  for (auto _ : state) {
    auto served = velmora::assets::decompress(asset);
    if (!served) state.SkipWithError("the embedded script does not decode");
    benchmark::DoNotOptimize(served);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * asset.raw_size));
  state.SetLabel(std::string(asset.key) + ", " + std::to_string(asset.raw_size) + " B served");
}
BENCHMARK(brotli_decode)->Unit(benchmark::kMicrosecond);

// A command bound like write_json: two string parameters read from the page's arguments,
// the second of state.range(0) bytes.
void command_arguments(benchmark::State& state) {
  velmora::bridge::HandlerTable table;
  std::size_t seen = 0;
  velmora::bridge::add_command(
      table, "write_json", {"filename", "data"},
      [&](const std::string& filename, const std::string& data) { seen += filename.size() + data.size(); });
  const json args = {{"filename", "home_1.json"}, {"data", std::string(static_cast<std::size_t>(state.range(0)), 'x')}};
  const auto& handler = table.at("write_json");
  bool answered = false;
  for (auto _ : state) {
    handler(args, [&](const velmora::bridge::CommandResult& result) { answered = result.has_value(); });
  }
  if (!answered || seen == 0) state.SkipWithError("the command did not answer");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * state.range(0)));
}
BENCHMARK(command_arguments)->Arg(64)->Arg(64 << 10)->Arg(1 << 20);

// The refusal path: a mistyped argument is described, not read.
void command_arguments_refused(benchmark::State& state) {
  velmora::bridge::HandlerTable table;
  velmora::bridge::add_command(table, "write_json", {"filename", "data"},
                               [](const std::string&, const std::string&) {});
  const json args = {{"filename", "home_1.json"}, {"data", 5}};
  std::string refusal;
  for (auto _ : state) {
    table.at("write_json")(args, [&](const velmora::bridge::CommandResult& result) {
      if (!result) refusal = result.failure().text;
    });
  }
  if (refusal.empty()) state.SkipWithError("a mistyped argument was accepted");
}
BENCHMARK(command_arguments_refused);

// A page that takes the call the web view's sink makes of a payload.
class TextSink : public velmora::bridge::PageSink {
 public:
  void run_callback(std::uint32_t callback, const json& payload) override {
    size_ = velmora::bridge::callback_call(callback, payload).texts.at(0).second.size();
  }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_ = 0;
};

// One text frame from the service, of state.range(0) bytes of JSON, to the page's channel.
void websocket_message_to_page(benchmark::State& state) {
  std::string frame = R"({"type":"presence","data":{"user":7,"text":")";
  frame.append(static_cast<std::size_t>(state.range(0)), 'a');
  frame += R"("}})";
  TextSink page;
  velmora::bridge::Channel channel(1234, page);
  for (auto _ : state) channel.send(velmora::services::websocket::text_message(frame));
  if (page.size() <= frame.size()) state.SkipWithError("the page received less than the frame");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(websocket_message_to_page)->Arg(64)->Arg(4 << 10)->Arg(256 << 10);

void discord_activity_frame(benchmark::State& state) {
  const velmora::discord::Activity activity{"Ванпанчмен", "Серия 3 из 12", "https://media.example/p/1.jpg", "velmora"};
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto frame = velmora::discord::encode_frame(
        velmora::discord::Opcode::frame,
        velmora::discord::activity_body(activity, 4242, "0f8fad5b-d9cb-469f-a165-70867728950e"));
    bytes = frame.size();
    benchmark::DoNotOptimize(frame.data());
  }
  if (bytes <= velmora::discord::kHeaderSize) state.SkipWithError("empty frame");
  state.SetLabel(std::to_string(bytes) + " B a frame");
}
BENCHMARK(discord_activity_frame);

}  // namespace

BENCHMARK_MAIN();
