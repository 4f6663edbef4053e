// The updater's commands against small HTTP servers inside the test binary: the check's walk
// over its endpoints and its options, the streamed download with its progress messages, the
// signature check and the install step with its launch and exit seams.
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <boost/asio/post.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

#include "bridge/resources.h"
#include "fakes.h"
#include "http_test_server.h"
#include "main_queue.h"
#include "platform/http_client.h"
#include "runtime/root_certificates.h"
#include "services/updater/updater_service.h"

namespace velmora::services::updater {
namespace {

namespace fs = std::filesystem;
using bridge::CommandResult;
using bridge::json;
using velmora::testing::HttpReply;
using velmora::testing::HttpSeen;
using velmora::testing::MainQueue;
using velmora::testing::RecordingPage;
using velmora::testing::TestHttpServer;

// The number itself has no meaning. download_args() puts it into the channel reference that a
// command receives, and messages() picks out the page calls that come back under it, so both must
// use the same value.
constexpr std::uint32_t kChannel = 77;

// The length libsodium gives includes the terminating NUL: 5 for the two bytes of "hi", whose text
// "aGk=" has 4. The NUL is cut off below, or it would end up inside the joined key and signature
// texts.
std::string base64(std::string_view bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

// Reads in binary mode, so the bytes served and signed are those of the file. A file that can't be
// opened gives an empty string.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(UPDATER_FIXTURES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Signs as the minisign tool does, with a key pair made for one test.
class TestSigner {
 public:
  TestSigner() {
    // sodium_init() returns 1 when the library is already initialised, which is normal from the
    // second signer on, so only a negative result is an error.
    if (sodium_init() < 0) throw std::runtime_error("libsodium");
    crypto_sign_keypair(public_key_, secret_key_);
    // A random id makes two signers differ in key id as well as in key. That is why the "other
    // key" download below fails with UnexpectedKeyId before its signature is even considered.
    randombytes_buf(key_id_, sizeof key_id_);
  }

  // The configured key: base64 of the public-key file.
  std::string public_key_setting() const {
    // The key line holds 42 bytes: the tag Ed, 8 of key id and 32 of public key. It is encoded
    // once as a line of the file, and the whole file is then encoded again for the setting.
    const std::string line = base64("Ed" + bytes(key_id_, 8) + bytes(public_key_, 32));
    return base64("untrusted comment: minisign public key\n" + line + "\n");
  }

  // The manifest's signature: base64 of the signature file.
  std::string signature(std::string_view data, bool prehashed = true) const {
    // What gets signed is either the data itself (legacy, tag Ed) or its digest (prehashed, tag
    // ED). Tag and signed bytes have to change together, because the verifier goes by the tag.
    std::string signed_data(data);
    if (prehashed) {
      // The digest is BLAKE2b at its full 64 bytes. A shorter output is a different hash, not a
      // prefix of this one, and the signature would not verify.
      unsigned char digest[crypto_generichash_BYTES_MAX];
      crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         nullptr, 0);
      signed_data = bytes(digest, sizeof digest);
    }
    const std::string signature = sign(signed_data);
    const std::string comment = "timestamp:1700000000\tfile:installer";
    // The global signature covers the raw signature followed by the comment text, without the
    // "trusted comment: " label. Changing the comment in one place only would break it.
    const std::string global = sign(signature + comment);
    return base64("untrusted comment: signature from minisign secret key\n" +
                  base64(std::string(prehashed ? "ED" : "Ed") + bytes(key_id_, 8) + signature) +
                  "\ntrusted comment: " + comment + "\n" + base64(global) + "\n");
  }

 private:
  // The size is passed explicitly because keys, digests and signatures may contain zero bytes, at
  // which a plain C string would end.
  static std::string bytes(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
  }
  std::string sign(std::string_view data) const {
    unsigned char out[crypto_sign_BYTES];
    // Makes a detached Ed25519 signature, that is, without the message attached. Its length is
    // fixed at crypto_sign_BYTES, so the length output isn't needed.
    crypto_sign_detached(out, nullptr, reinterpret_cast<const unsigned char*>(data.data()), data.size(), secret_key_);
    return bytes(out, sizeof out);
  }

  unsigned char public_key_[crypto_sign_PUBLICKEYBYTES];
  unsigned char secret_key_[crypto_sign_SECRETKEYBYTES];
  unsigned char key_id_[8];
};

// Builds the dynamic form, with url and signature at the top level, so it serves whichever target
// the check asks for. The notes are not ASCII, which lets a test see that UTF-8 survives the way
// to the answer.
json manifest(std::string_view version, const std::string& url, const std::string& signature) {
  return {{"version", version},
          {"notes", "Исправления"},
          {"pub_date", "2026-12-01T10:00:00Z"},
          {"url", url},
          {"signature", signature}};
}

// Runs the real commands with a real HTTP client and replaces only what would leave the process:
// the page, the main queue, the clean-up, the installer's start and the exit. What those
// replacements are asked to do is recorded in the fields at the end, which the tests read back.
class UpdaterCommands : public ::testing::Test {
 protected:
  UpdaterCommands() {
    std::string folder = (fs::temp_directory_path() / "updater-test-XXXXXX").string();
    // mkdtemp() writes the generated name over the X characters, so it needs the string's own
    // buffer. A constructor can't use ASSERT, hence the exception.
    if (!::mkdtemp(folder.data())) throw std::runtime_error("mkdtemp");
    temp = folder;
  }
  ~UpdaterCommands() override {
    // The runtime has to stop first. Its tasks use the members of this object and may still write
    // below the folder that the next line removes.
    runtime.stop();
    fs::remove_all(temp);
  }

  // The service keeps references and callbacks into this object, so it must not outlive the test.
  // The HTTP client is built from the value `roots` has at this moment; a test that wants other
  // roots sets them before calling make(). Plain HTTP is allowed by default because most of the
  // test servers speak it.
  bridge::Service make(std::vector<std::string> endpoints, std::string public_key = {}, bool insecure_allowed = true) {
    UpdaterDeps deps{
        .settings = {.endpoints = std::move(endpoints),
                     .public_key = std::move(public_key),
                     .install_mode = InstallMode::Passive,
                     .installer_args = {},
                     .insecure_transport_allowed = insecure_allowed},
        .product_name = "velmora",
        .current_version = "0.5.3",
        .target = "linux",
        .arch = "x86_64",
        .own_arguments = {"/opt/velmora/velmora", "velm://title/5"},
        .http = platform::make_http_client(runtime.context(), roots),
        .resources = resources,
        .page = page,
        .post_to_main = main.poster(),
        .post_to_background = [this](std::function<void()> task) { boost::asio::post(runtime.context(), task); },
        .temporary_folder = temp,
        .pre_exit_cleanup = [this] { events.push_back("clean-up, " + std::to_string(resources.size()) + " held"); },
        .start_installer = [this](const std::vector<std::string>& argv) -> Result<void> {
          // The attempt is recorded before the refusal is considered, so a refused start also
          // shows up in `events` and `started`.
          events.push_back("start");
          started.push_back(argv);
          if (refuse_start) return Failure{"Permission denied (os error 13)"};
          return ok();
        },
        .exit = [this](int code) { events.push_back("exit " + std::to_string(code)); },
    };
    return updater_service(std::move(deps));
  }

  // Calls a command as the bridge would and runs the main queue until it answers, since an answer
  // may arrive through that queue. The final drain delivers what was still posted, so that
  // messages() sees everything. A command that stays silent is recorded as a failure and gives "no
  // answer".
  CommandResult invoke(bridge::Service& service, const std::string& command, const json& args) {
    std::optional<CommandResult> out;
    service.commands.at(command)(args, [&](CommandResult r) { out = std::move(r); });
    EXPECT_TRUE(main.run_until([&] { return out.has_value(); })) << command << " never answered";
    main.drain();
    return out.value_or(Failure{"no answer"});
  }

  // Runs a check that is expected to succeed. On failure it records the error and returns null, so
  // reading a field of the result with at() then throws and ends the test.
  json offer(bridge::Service& service, const json& args = json::object()) {
    auto result = invoke(service, "check", args);
    EXPECT_TRUE(result) << result.error();
    return result ? *result : json();
  }

  json download_args(const json& rid) { return {{"rid", rid}, {"onEvent", "__CHANNEL__:" + std::to_string(kChannel)}}; }

  // The progress messages, checked to arrive with consecutive indexes.
  std::vector<json> messages() {
    std::vector<json> out;
    for (const auto& [callback, payload] : page.calls) {
      if (callback != kChannel) continue;
      // The n-th message must carry the index n, counted from 0 for each download. A lost,
      // repeated or reordered message fails here, provided page.calls was cleared before a second
      // download.
      EXPECT_EQ(payload.at("id"), out.size());
      out.push_back(payload.at("message"));
    }
    return out;
  }

  // Everything below the temporary folder, as paths relative to it.
  std::vector<std::string> written() const {
    std::vector<std::string> out;
    // Folders are listed as well as files, so one installed file in its own folder gives two
    // entries.
    for (const auto& entry : fs::recursive_directory_iterator(temp)) out.push_back(fs::relative(entry, temp).string());
    // Directory iteration has no fixed order. Sorted, a folder comes before its contents, which
    // the install test relies on when it takes files[0] as the folder.
    std::sort(out.begin(), out.end());
    return out;
  }

  MainQueue main;
  RecordingPage page;
  runtime::AsyncRuntime runtime{2};
  bridge::ResourceTable resources;
  fs::path temp;
  // One log for clean-up, start and exit together, so that a test can check their order and not
  // just that each happened.
  std::vector<std::string> events;
  // The full argument list of each attempted start, the program path first.
  std::vector<std::vector<std::string>> started;
  bool refuse_start = false;
  std::string roots = std::string(runtime::compiled_root_certificates());  // what the HTTP client trusts
};

// Serves fixed answers by path; anything else is a 404.
TestHttpServer::Handler routes(std::map<std::string, std::function<HttpReply()>> table) {
  return [table = std::move(table)](const HttpSeen& request) {
    // The query is cut off before the lookup. Without one, find() gives npos and substr keeps the
    // whole target.
    std::string path = request.target.substr(0, request.target.find('?'));
    if (path.starts_with("http://")) path = path.substr(path.find('/', 7));  // a proxy's absolute form
    auto found = table.find(path);
    return found == table.end() ? HttpReply::with_body("no", 404) : found->second();
  };
}

TEST_F(UpdaterCommands, CheckSkipsFailingEndpointsAndOffersTheFirstManifest) {
  TestSigner signer;
  // The signature covers a mere "x" and the service gets no public key, yet the check succeeds: a
  // check only passes the signature on, and verifying it is left to the download.
  const json document = manifest("v0.6.0", "https://dl.example/velmora.sh", signer.signature("x"));
  TestHttpServer server(routes({
      {"/error", [] { return HttpReply::with_body("broken", 500); }},
      {"/bad-manifest", [] { return HttpReply::with_body(R"({"version":"0.7.0"})"); }},
      {"/good", [&] { return HttpReply::with_body(document.dump()); }},
  }));
  // The first three endpoints fail in different ways: 404, 500, and a 200 whose manifest has no
  // url. The four requests counted at the end show that each was asked once, and the answer shows
  // that earlier errors don't matter once a good manifest is found.
  auto service = make({server.url("/missing"), server.url("/error"), server.url("/bad-manifest"), server.url("/good")});
  const json answer = offer(service);
  EXPECT_EQ(answer.at("available"), true);
  EXPECT_EQ(answer.at("currentVersion"), "0.5.3");
  EXPECT_EQ(answer.at("version"), "0.6.0");
  EXPECT_EQ(answer.at("date"), "2026-12-01 10:00:00.0 +00:00:00");
  EXPECT_EQ(answer.at("body"), "Исправления");
  // rawJson is the manifest as the server sent it, still with "v0.6.0", while the `version` field
  // above has lost its v.
  EXPECT_EQ(answer.at("rawJson"), document);
  ASSERT_TRUE(answer.at("rid").is_number());
  // The offer is kept in the resource table, and its rid is what the download and install commands
  // take.
  EXPECT_EQ(resources.size(), 1u);
  EXPECT_EQ(server.seen().size(), 4u);
}

TEST_F(UpdaterCommands, CheckWalkOutcomes) {
  TestHttpServer server(routes({
      {"/none", [] { return HttpReply::with_body("", 204); }},
      {"/not-json", [] { return HttpReply::with_body("<html>"); }},
      {"/no-url", [] { return HttpReply::with_body(R"({"version":"0.7.0","signature":"s"})"); }},
      {"/same", [] { return HttpReply::with_body(R"({"version":"0.5.3","platforms":{}})"); }},
      {"/older",
       [] { return HttpReply::with_body(R"({"version":"0.5.2","url":"https://a.example/x","signature":"s"})"); }},
      {"/beta", [] { return HttpReply::with_body(R"({"version":"0.5.3-beta","platforms":{}})"); }},
      {"/other-platform",
       [] {
         return HttpReply::with_body(
             R"({"version":"0.6.0","platforms":{"windows-x86_64":{"url":"https://a.example/x","signature":"s"}}})");
       }},
  }));
  // A port nobody listens on: the connection is refused.
  std::string closed;
  {
    TestHttpServer gone([](const HttpSeen&) { return HttpReply(); });
    closed = gone.url("/m.json");
  }
  // The answer without an update has the same keys as an offer, with null or empty values, so a
  // reader can rely on the keys being there.
  const json no_update = {{"rid", nullptr},  {"available", false}, {"currentVersion", ""}, {"version", ""},
                          {"date", nullptr}, {"body", nullptr},    {"rawJson", nullptr}};
  struct Case {
    std::vector<std::string> paths;
    std::optional<std::string> error;  // none: no update
  } cases[] = {
      {{"/none", "/older"}, std::nullopt},  // 204 stops the walk at once
      {{"/same"}, std::nullopt},            // not newer: no platform needed
      {{"/older"}, std::nullopt},
      {{"/beta"}, std::nullopt},
      {{"/missing", "/missing"}, "Could not fetch a valid release JSON from the remote"},
      {{"/no-url", "/missing"}, "the `url` field was not set on the updater response"},
      {{"/other-platform"}, "the platform `linux-x86_64` was not found on the response `platforms` object"},
  };
  // The row with /no-url and /missing shows which error is reported when the walk finds nothing:
  // the manifest error from the first endpoint stays, and the later 404 doesn't replace it. The
  // general text appears only when 404s were all there was.
  for (const auto& c : cases) {
    std::vector<std::string> urls;
    for (const auto& path : c.paths) urls.push_back(server.url(path));
    auto service = make(urls);
    // All rows share one server and its list of requests keeps growing, so the request count after
    // the walk is compared with the count before it.
    const std::size_t before = server.seen().size();
    auto result = invoke(service, "check", json::object());
    if (c.error) {
      ASSERT_FALSE(result) << c.paths[0];
      EXPECT_EQ(result.error(), *c.error);
    } else {
      ASSERT_TRUE(result) << c.paths[0] << ": " << result.error();
      EXPECT_EQ(*result, no_update) << c.paths[0];
    }
    if (c.paths[0] == "/none") {
      EXPECT_EQ(server.seen().size(), before + 1) << "the walk went on after 204";
    }
  }
  EXPECT_EQ(resources.size(), 0u) << "no offer, no resource";

  // A body that isn't JSON ends the walk at once. Had it gone on, /same would have turned the
  // result into "no update". A body that is JSON but a bad manifest is merely skipped, as the test
  // before this one shows.
  auto not_json = make({server.url("/not-json"), server.url("/same")});
  auto decoded = invoke(not_json, "check", json::object());
  ASSERT_FALSE(decoded);
  EXPECT_TRUE(decoded.error().starts_with("error decoding response body: ")) << decoded.error();

  // A refused connection is remembered like a manifest error: the 404 that follows doesn't hide
  // it. Only the start of the text is compared, because the rest is the system's own wording.
  auto refused = make({closed, server.url("/missing")});
  auto unreachable = invoke(refused, "check", json::object());
  ASSERT_FALSE(unreachable);
  EXPECT_TRUE(unreachable.error().starts_with("error sending request for url (" + closed + "): "))
      << unreachable.error();

  auto empty = make({});
  EXPECT_EQ(invoke(empty, "check", json::object()).error(), "Updater does not have any endpoints set.");
}

TEST_F(UpdaterCommands, CheckRequestCarriesTheTemplateValuesHeadersAndTarget) {
  // An empty table answers each request with 404, so the checks here fail on purpose. What counts
  // is the request the server saw.
  TestHttpServer server(routes({}));
  auto service = make({server.url("/u/{{target}}/{{arch}}/manifest.json?v={{current_version}}")});
  // Headers are passed as a list of name and value pairs. The caller's accept value loses to
  // application/json, while X-Client, which the updater doesn't set itself, is added.
  EXPECT_EQ(
      invoke(service, "check",
             {{"headers", json::array({json::array({"accept", "text/plain"}), json::array({"X-Client", "velmora"})})}})
          .error(),
      "Could not fetch a valid release JSON from the remote");
  // The target option fills {{target}} in place of the configured "linux"; {{arch}} keeps its
  // value.
  EXPECT_FALSE(invoke(service, "check", {{"target", "linux-custom"}}));
  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].target, "/u/linux/x86_64/manifest.json?v=0.5.3");
  EXPECT_EQ(seen[0].fields.at("accept"), "application/json");
  EXPECT_EQ(seen[0].fields.at("x-client"), "velmora");
  EXPECT_EQ(seen[0].fields.at("user-agent"), "velmora-updater/0.5.3");
  EXPECT_EQ(seen[1].target, "/u/linux-custom/x86_64/manifest.json?v=0.5.3");

  // Malformed options come back as the command's error: a header name can't contain a space, and
  // the message for a wrong type names both the argument and the command.
  EXPECT_EQ(invoke(service, "check", {{"headers", json::array({json::array({"Bad Name", "x"})})}}).error(),
            "invalid HTTP header name");
  EXPECT_EQ(invoke(service, "check", {{"timeout", "soon"}}).error(),
            "invalid args `timeout` for command `check`: invalid type: string \"soon\", expected u64");
}

TEST_F(UpdaterCommands, CheckOptionsTimeLimitAndProxy) {
  TestHttpServer slow(routes({{"/slow", [] {
                                 HttpReply reply = HttpReply::with_body("{}");
                                 reply.delay = std::chrono::milliseconds(1500);
                                 return reply;
                               }}}));
  auto service = make({slow.url("/slow")});
  // The limit is in milliseconds: 200 runs out well before the server's delay of 1500.
  auto timed_out = invoke(service, "check", {{"timeout", 200}});
  ASSERT_FALSE(timed_out);
  EXPECT_NE(timed_out.error().find("timed out"), std::string::npos) << timed_out.error();

  // The proxy is asked for the endpoint's absolute URL; the endpoint's host need not exist.
  TestHttpServer proxy(routes({{"/m.json", [] { return HttpReply::with_body("", 204); }}}));
  auto proxied = make({"http://updates.invalid/m.json"});
  // The name updates.invalid can't resolve, since .invalid is a reserved domain. A successful
  // answer therefore proves that the request went through the proxy.
  EXPECT_EQ(offer(proxied, {{"proxy", proxy.url("")}}).at("available"), false);
  ASSERT_EQ(proxy.seen().size(), 1u);
  EXPECT_EQ(proxy.seen()[0].target, "http://updates.invalid/m.json");

  // Without the option, the environment's proxy settings apply.
  ::setenv("http_proxy", proxy.url("").c_str(), 1);
  // The variable is set only for this call and removed before the next assertion, because a
  // failing ASSERT leaves the test at once and would otherwise leave the proxy set for later
  // tests.
  const auto answer = invoke(proxied, "check", json::object());
  ::unsetenv("http_proxy");
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(proxy.seen().size(), 2u);
}

TEST_F(UpdaterCommands, HttpsTrustsOnlyTheRootsItIsGiven) {
  TestHttpServer server(routes({{"/m.json", [] { return HttpReply::with_body("", 204); }}}),
                        velmora::testing::test_server_identity());
  // The program's roots (the compiled-in Mozilla list) do not vouch for the test root's server.
  auto program = make({server.url("/m.json")}, {}, false);
  // The handshake fails before a request is sent, which is why the server has seen nothing. Only
  // the word "certificate" is looked for, as the rest of the message belongs to the TLS library.
  auto refused = invoke(program, "check", json::object());
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("certificate"), std::string::npos) << refused.error();
  EXPECT_TRUE(server.seen().empty());

  // Has to come before the second make(), which builds a new client from this value. The first
  // service keeps the roots it was made with.
  roots = std::string(velmora::testing::test_root_pem());
  auto trusting = make({server.url("/m.json")}, {}, false);
  EXPECT_EQ(offer(trusting).at("available"), false);
  EXPECT_EQ(server.seen().size(), 1u);
}

TEST_F(UpdaterCommands, StartRefusesPlainEndpointsUnlessAllowed) {
  // The rule is applied by the start hook, so a forbidden endpoint is reported when the service
  // starts and not first at a check. make() itself succeeds with such a list.
  EXPECT_EQ(make({"https://u.example/m.json", "http://u.example/m.json"}, {}, false).start_hook().error(),
            "The configured updater endpoint must use a secure protocol like `https`.");
  EXPECT_TRUE(make({"https://u.example/m.json"}, {}, false).start_hook());
  EXPECT_TRUE(make({"http://127.0.0.1/m.json"}).start_hook());  // insecure transport allowed
}

// A server offering 0.6.0 with `installer` signed by `signer` under /installer.
struct UpdateServer {
  // The handlers keep `this` and a reference to the signer, so the object must stay where it is
  // and the signer must outlive it. The manifest is built when it is requested, because it needs
  // the server's address, which exists only once the server does.
  UpdateServer(const TestSigner& signer, std::string installer, std::function<HttpReply(const std::string&)> reply,
               bool legacy = false)
      : body(std::move(installer)),
        server(routes({{"/manifest.json",
                        [this, &signer, legacy] {
                          return HttpReply::with_body(
                              manifest("0.6.0", server.url("/installer"), signer.signature(body, !legacy)).dump());
                        }},
                       {"/installer", [this, reply] { return reply(body); }}})) {}
  // Declared before the server on purpose: it is ready before the first request can arrive, and it
  // is destroyed only after the server is gone.
  std::string body;
  TestHttpServer server;
};

// Cuts the body into pieces of 40 bytes, the last one shorter: 100 bytes give 40, 40 and 20.
// Without the length the client can't know the size in advance and has to report it as null.
HttpReply in_pieces(const std::string& body, bool with_length = true) {
  HttpReply reply;
  reply.content_length = with_length;
  for (std::size_t at = 0; at < body.size(); at += 40) reply.pieces.push_back(body.substr(at, 40));
  return reply;
}

TEST_F(UpdaterCommands, DownloadStreamsProgressInOrderAndHoldsTheVerifiedInstaller) {
  TestSigner signer;
  const std::string installer = fixture("installer.sh");
  for (bool with_length : {true, false}) {
    UpdateServer update(signer, installer, [&](const std::string& body) { return in_pieces(body, with_length); });
    auto service = make({update.server.url("/manifest.json")}, signer.public_key_setting());
    // Both rounds share one page, and the indexes start again at 0 with each download, so messages
    // left from the first round would fail the check in messages().
    page.calls.clear();
    const json rid = offer(service).at("rid");
    auto downloaded = invoke(service, "download", download_args(rid));
    ASSERT_TRUE(downloaded) << downloaded.error();
    ASSERT_TRUE(downloaded->is_number());
    EXPECT_TRUE(resources.get(downloaded->get<std::uint32_t>()));

    const auto sent = messages();
    // At least one Started, one Progress and one Finished.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent.front(), (json{{"event", "Started"},
                                  {"data", {{"contentLength", with_length ? json(installer.size()) : json()}}}}));
    EXPECT_EQ(sent.back(), (json{{"event", "Finished"}}));
    std::size_t total = 0;
    // Runs over everything between the first and the last message. How the body is divided into
    // chunks is up to the network, so only the sum of the lengths is compared, not their number.
    for (std::size_t i = 1; i + 1 < sent.size(); ++i) {
      EXPECT_EQ(sent[i].at("event"), "Progress");
      total += sent[i].at("data").at("chunkLength").get<std::size_t>();
    }
    EXPECT_EQ(total, installer.size());
    EXPECT_EQ(update.server.seen().back().fields.at("accept"), "application/octet-stream");
  }
  EXPECT_TRUE(written().empty()) << "nothing is written where it could run before the install";
}

TEST_F(UpdaterCommands, DownloadFailures) {
  TestSigner signer, other;
  const std::string installer = fixture("installer.sh");
  // The manifest is signed by `signer` over the unaltered installer in each case. `key` says whose
  // public key the service is configured with, and `reply` what is really sent.
  struct Case {
    const char* name;
    std::function<HttpReply(const std::string&)> reply;
    const TestSigner* key;
    std::vector<json> messages;  // expected exactly; empty: only checked not to end with Finished
    std::string error;
  } cases[] = {
      {"404",
       [](const std::string&) { return HttpReply::with_body("gone", 404); },
       &signer,
       {},
       "`Download request failed with status: 404 Not Found`"},
      {"other key", [](const std::string& body) { return HttpReply::with_body(body); }, &other, {}, "UnexpectedKeyId"},
      {"altered",
       [](std::string body) {
         // The lambda takes the body by value, so the signed original stays intact and only the
         // copy that is sent differs.
         body[30] ^= 1;
         return HttpReply::with_body(body);
       },
       &signer,
       {},
       "InvalidSignature"},
      {"empty body",
       [](const std::string&) { return HttpReply::with_body(""); },
       &signer,
       {json{{"event", "Finished"}}},
       "InvalidSignature"},
  };
  for (const auto& c : cases) {
    UpdateServer update(signer, installer, c.reply);
    auto service = make({update.server.url("/manifest.json")}, c.key->public_key_setting());
    const json rid = offer(service).at("rid");
    // Counted after the check, because each offer stays in the table. What is compared is that the
    // failed download adds nothing to it.
    const std::size_t held = resources.size();
    page.calls.clear();
    auto result = invoke(service, "download", download_args(rid));
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error(), c.error) << c.name;
    EXPECT_EQ(resources.size(), held) << c.name << ": a failed download leaves no resource";
    const auto sent = messages();
    // An empty body produces Finished alone, without Started or Progress, which is why that case
    // lists its messages exactly.
    if (!c.messages.empty()) {
      EXPECT_EQ(sent, c.messages) << c.name;
    }
    // A signature problem shows only after the whole body arrived.
    if (c.error != "`Download request failed with status: 404 Not Found`") {
      ASSERT_FALSE(sent.empty()) << c.name;
      EXPECT_EQ(sent.back(), json({{"event", "Finished"}})) << c.name;
    } else {
      EXPECT_TRUE(sent.empty()) << c.name;
    }
  }
  auto service = make({"http://127.0.0.1/m.json"});
  // The table is asked for the offer first, so an unknown id is refused by number.
  EXPECT_EQ(invoke(service, "download", download_args(99)).error(), "resource id 99 is invalid");
  EXPECT_TRUE(written().empty());
}

TEST_F(UpdaterCommands, VerifiedInstallWritesTheInstallerPrivatelyThenCleansUpStartsAndExits) {
  TestSigner signer;
  const std::string installer = fixture("installer.sh");
  // Both kinds of signature have to install. The legacy kind can't be checked piece by piece, as
  // MinisignStream refuses it, so it takes the route over the whole installer.
  for (bool legacy : {false, true}) {
    UpdateServer update(
        signer, installer, [](const std::string& body) { return in_pieces(body); }, legacy);
    // Starts each round with an empty folder, since written() must list only what this round's
    // install wrote.
    fs::remove_all(temp);
    fs::create_directory(temp);
    events.clear();
    started.clear();
    auto service = make({update.server.url("/manifest.json")}, signer.public_key_setting());
    const json rid = offer(service).at("rid");
    auto result = invoke(service, "download_and_install", download_args(rid));
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(*result, json(nullptr));

    // One fresh folder holding the installer, readable, writable and runnable by the owner only.
    const auto files = written();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(std::regex_match(files[0], std::regex("velmora-0\\.6\\.0-updater-[A-Za-z0-9]{6}"))) << files[0];
    // The installer's name has no extension here.
    EXPECT_EQ(files[1], files[0] + "/velmora-0.6.0-installer");
    const fs::path path = temp / files[1];
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask 07777 drops the file type and keeps all permission bits, set-user-id and the like
    // included, so the comparison is exact and doesn't depend on the type bits.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), installer);

    // The clean-up has to come before the start, and the exit last, since nothing can run after
    // it. "1 held" is the offer alone: this command doesn't put the downloaded bytes into the
    // resource table.
    EXPECT_EQ(events, (std::vector<std::string>{"clean-up, 1 held", "start", "exit 0"}));
    ASSERT_EQ(started.size(), 1u);
    // Of the program's own arguments only those after its path are handed on. /P and /R come from
    // the passive mode set in make().
    EXPECT_EQ(started[0], (std::vector<std::string>{path.string(), "/P", "/R", "/UPDATE", "/ARGS", "velm://title/5"}));
    // Drops this round's offer, or the next clean-up would report "2 held".
    resources.clear();
  }
}

TEST_F(UpdaterCommands, InstallOfADownloadedInstallerAndItsRefusals) {
  TestSigner signer;
  auto serve = [](const std::string& body) { return HttpReply::with_body(body); };
  UpdateServer update(signer, fixture("installer.sh"), serve);
  auto service = make({update.server.url("/manifest.json")}, signer.public_key_setting());
  const json rid = offer(service).at("rid");
  const json bytes = *invoke(service, "download", download_args(rid));
  // Both ids exist but are of the wrong kind for their place. The table treats that like an
  // unknown id, so an offer can't be used as installer bytes or the reverse.
  EXPECT_EQ(invoke(service, "install", {{"updateRid", bytes}, {"bytesRid", bytes}}).error(),
            "resource id " + bytes.dump() + " is invalid");
  EXPECT_EQ(invoke(service, "install", {{"updateRid", rid}, {"bytesRid", rid}}).error(),
            "resource id " + rid.dump() + " is invalid");
  EXPECT_TRUE(started.empty());

  // A start the system refuses is reported, and the process is not ended.
  refuse_start = true;
  EXPECT_EQ(invoke(service, "install", {{"updateRid", rid}, {"bytesRid", bytes}}).error(),
            "Permission denied (os error 13)");
  // The clean-up has already run by the time the start is refused; only the exit is left out. Here
  // two resources are held, the offer and the downloaded bytes.
  EXPECT_EQ(events, (std::vector<std::string>{"clean-up, 2 held", "start"}));

  refuse_start = false;
  events.clear();
  // The same two ids work again, so a refused start leaves both resources in the table and the
  // install can be repeated without a new download.
  EXPECT_EQ(*invoke(service, "install", {{"updateRid", rid}, {"bytesRid", bytes}}), json(nullptr));
  EXPECT_EQ(events, (std::vector<std::string>{"clean-up, 2 held", "start", "exit 0"}));
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[1].size(), 6u);
}

TEST_F(UpdaterCommands, NothingRunnableIsWrittenOrStartedWithoutAVerifiedInstallerOfThisPlatform) {
  TestSigner signer;
  using namespace std::string_literals;
  // Two barriers are tried apart. Altered bodies fail the signature; the others are properly
  // signed but of a kind that this platform doesn't install, so a valid signature alone isn't
  // enough.
  struct Case {
    std::string body;
    bool alter;
    std::string error;
  } cases[] = {
      {fixture("installer.sh"), true, "InvalidSignature"},
      {"\x7F"
       "ELF\x02\x01\x01 an altered program"s,
       true, "InvalidSignature"},
      {"MZ a Windows installer"s, false, "invalid updater binary format"},
      {"PK\x03\x04 an archive"s, false, "invalid updater binary format"},
      {"plain text"s, false, "invalid updater binary format"},
  };
  for (const auto& c : cases) {
    auto reply = [alter = c.alter](std::string body) {
      // The change is made in the middle, so the first bytes still show a kind that could be
      // installed and the refusal has to come from the signature.
      if (alter) body[body.size() / 2] ^= 0x20;
      return HttpReply::with_body(body);
    };
    UpdateServer update(signer, c.body, reply);
    auto service = make({update.server.url("/manifest.json")}, signer.public_key_setting());
    const json rid = offer(service).at("rid");
    auto result = invoke(service, "download_and_install", download_args(rid));
    ASSERT_FALSE(result) << c.body;
    EXPECT_EQ(result.error(), c.error) << c.body;
    // Both checks must come before the first write. An empty event list also shows that the
    // clean-up isn't run for an install that won't happen.
    EXPECT_TRUE(written().empty()) << c.body;
    EXPECT_TRUE(events.empty()) << c.body << ": no clean-up, start or exit";
  }
}

}  // namespace
}  // namespace velmora::services::updater
