/*
 * Checks the Discord IPC client at two levels: the exact bytes of frames and nonces, then whole
 * connections over real Unix sockets. FakeDiscord runs the server side on its own thread, and the
 * DiscordConnection fixture points XDG_RUNTIME_DIR at a fresh folder so that the endpoint search
 * finds just the sockets a test creates. A test starts the server first, connects with
 * connect_once or through a PresenceLink, and then compares the frames the server recorded. The
 * server thread and the test thread share the connection descriptor and the frame list under one
 * mutex.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "services/discord/ipc_frames.h"
#include "services/discord/presence_client.h"
#include "services/discord/presence_link.h"

namespace velmora::discord {
namespace {

namespace fs = std::filesystem;

// Builds the expected eight bytes independently of encode_frame: opcode, then length, both
// little-endian. For opcode 1 and length 300 that is 01 00 00 00 2C 01 00 00.
std::string header_of(std::uint32_t opcode, std::uint32_t length) {
  std::string out;
  for (std::uint32_t v : {opcode, length}) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  return out;
}

TEST(DiscordFrames, CompactSortedUtf8BodiesWithAByteLengthHeader) {
  const Activity activity{"Смотрит Ван Пис", "3 серия (AniDUB)", "your_image_key", "Velmora ▶"};
  const std::string nonce = "0f8fad5b-d9cb-469f-a165-70867728950e";
  const std::string body =
      R"json({"args":{"activity":{"assets":{"large_image":"your_image_key","large_text":"Velmora ▶"},)json"
      R"json("details":"Смотрит Ван Пис","state":"3 серия (AniDUB)"},"pid":4242},"cmd":"SET_ACTIVITY",)json"
      R"json("nonce":"0f8fad5b-d9cb-469f-a165-70867728950e"})json";
  EXPECT_EQ(encode_frame(Opcode::frame, activity_body(activity, 4242, nonce)), header_of(1, body.size()) + body);
  EXPECT_GT(body.size(), 200u);  // bytes, not characters: the Cyrillic letters take two each

  // Empty texts must stay in the body as empty strings; leaving the keys out would change the
  // frame.
  const std::string empty = encode_frame(Opcode::frame, activity_body({"", "", "k", "t"}, 1, "n"));
  EXPECT_NE(empty.find(R"("details":"","state":"")"), std::string::npos) << empty;

  const std::string handshake = R"({"client_id":"1146532847213965312","v":1})";
  EXPECT_EQ(encode_frame(Opcode::handshake, handshake_body("1146532847213965312")),
            header_of(0, handshake.size()) + handshake);
  // 70000 is 0x11170, so its length bytes are 70 11 01 00; reading just the low two would give
  // 4464.
  EXPECT_EQ(body_length(header_of(1, 70000)), 70000u);
}

// Two bytes are not purely random: byte 6 keeps its low four bits under the version 4, and byte 8
// keeps its low six under the variant bits 10. All ones therefore give 4f and bf, all zeros 40 and
// 80.
TEST(DiscordFrames, NoncesAreVersion4UuidsOfTheRandomBytes) {
  std::array<unsigned char, 16> bytes{};
  bytes.fill(0xFF);
  EXPECT_EQ(uuid_v4(bytes), "ffffffff-ffff-4fff-bfff-ffffffffffff");
  bytes.fill(0x00);
  EXPECT_EQ(uuid_v4(bytes), "00000000-0000-4000-8000-000000000000");
}

// A Discord client on a Unix socket: it takes one connection, reads the handshake, answers
// as told, then records every frame until the connection ends or it is told to quit.
class FakeDiscord {
 public:
  enum class Answer { ready, error, silent, not_json };

  FakeDiscord(const fs::path& path, Answer answer) : path_(path) {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zeroed, and the copy below stops one byte short of the array, so the path stays
    // null-terminated.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.string().size() >= sizeof address.sun_path) ADD_FAILURE() << "socket path too long: " << path;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // bind does not create folders, and some tests put the socket in a subfolder.
    fs::create_directories(path.parent_path());
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 4) != 0) {
      ADD_FAILURE() << "cannot listen on " << path;
    }
    // Started after bind and listen, so a client can connect as soon as the constructor returns,
    // even before the thread reaches accept.
    thread_ = std::thread([this, answer] { serve(answer); });
  }
  // quit has to come before join, because it wakes a thread blocked in accept or read. Removing
  // the socket file lets a later FakeDiscord bind the same path.
  ~FakeDiscord() {
    quit();
    thread_.join();
    ::close(listener_);
    fs::remove(path_);
  }

  // Ends the connection, as a Discord that quits does.
  void quit() {
    // Held so that serve cannot close the descriptor between the check and the shutdown, when its
    // number might already belong to another file.
    std::lock_guard guard(lock_);
    if (connection_ >= 0) ::shutdown(connection_, SHUT_RDWR);
    ::shutdown(listener_, SHUT_RDWR);
  }

  // The frames received so far (the handshake first), once `count` have arrived.
  std::vector<std::pair<std::uint32_t, nlohmann::json>> frames(std::size_t count) {
    // Waits about five seconds at most and then returns what has arrived, possibly fewer than
    // `count`, so callers check the size. A count of 0 returns at once.
    for (int i = 0; i < 500 && received_.load() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::lock_guard guard(lock_);
    return frames_;
  }

 private:
  // A stream socket may deliver a frame in pieces, so this reads until `size` bytes are in. End of
  // stream and errors both return false, which ends the serve loop.
  bool read_exact(int fd, std::string& out, std::size_t size) {
    out.assign(size, '\0');
    std::size_t have = 0;
    while (have < size) {
      const ssize_t n = ::read(fd, out.data() + have, size - have);
      if (n <= 0) return false;
      have += static_cast<std::size_t>(n);
    }
    return true;
  }

  void serve(Answer answer) {
    const int fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    {
      std::lock_guard guard(lock_);
      connection_ = fd;
    }
    std::string header, body;
    bool first = true;
    while (read_exact(fd, header, 8) && read_exact(fd, body, body_length(header))) {
      {
        std::lock_guard guard(lock_);
        // The opcode is little-endian, so its first byte is enough for the small values used here.
        frames_.emplace_back(static_cast<unsigned char>(header[0]), nlohmann::json::parse(body));
      }
      // Raised after the frame is stored, so a reader that sees the count also finds the frame.
      ++received_;
      // A silent server still records frames; the other kinds answer the handshake alone and leave
      // later frames unanswered.
      if (!first || answer == Answer::silent) continue;
      first = false;
      const std::string reply = answer == Answer::ready   ? R"({"cmd":"DISPATCH","evt":"READY","data":{"v":1}})"
                                : answer == Answer::error ? R"({"code":4000,"message":"Invalid Client ID"})"
                                                          : "not json";
      // The error answer travels with opcode 2, the other two with opcode 1.
      const std::string frame = header_of(answer == Answer::error ? 2 : 1, reply.size()) + reply;
      if (::write(fd, frame.data(), frame.size()) < 0) break;
    }
    // Closing and resetting to -1 happen under one lock, so quit never shuts down a closed
    // descriptor.
    std::lock_guard guard(lock_);
    ::close(fd);
    connection_ = -1;
  }

  fs::path path_;
  int listener_ = -1;
  int connection_ = -1;
  // Guards connection_ and frames_.
  std::mutex lock_;
  std::atomic<std::size_t> received_{0};
  std::vector<std::pair<std::uint32_t, nlohmann::json>> frames_;
  std::thread thread_;
};

class DiscordConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    // Short: a Unix socket's path has room for about a hundred bytes.
    static int runs = 0;
    // The process id separates test processes running at once, and the counter separates tests
    // within one process.
    runtime_ = fs::temp_directory_path() / ("vd-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    fs::create_directories(runtime_);
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(runtime_); }

  IpcDeps deps() {
    IpcDeps d = system_ipc_deps();
    // Keeps the test with a silent server short, as it has to wait out this whole bound.
    d.handshake_bound = std::chrono::milliseconds(300);
    return d;
  }

  fs::path runtime_;
};

TEST_F(DiscordConnection, SearchesTheTenSocketsInOrderAndSendsUpdates) {
  const auto endpoints = platform::discord_ipc_endpoints();
  // Ten socket numbers in three folders. The folder changes fastest: all three are tried for
  // number 0 before number 1.
  ASSERT_EQ(endpoints.size(), 30u);
  EXPECT_EQ(endpoints[0], runtime_ / "discord-ipc-0");
  EXPECT_EQ(endpoints[1], runtime_ / "app/com.discordapp.Discord/discord-ipc-0");
  EXPECT_EQ(endpoints[2], runtime_ / "snap.discord/discord-ipc-0");

  // Only the fourth socket listens, and in the Flatpak folder.
  FakeDiscord discord(runtime_ / "app/com.discordapp.Discord/discord-ipc-3", FakeDiscord::Answer::ready);
  auto client = connect_once("1146532847213965312", deps());
  ASSERT_TRUE(client) << client.error();

  const Activity activity{"Смотрит Ван Пис", "3 серия (AniDUB)", "your_image_key", "Velmora ▶"};
  ASSERT_TRUE((*client)->set_activity(activity));
  ASSERT_TRUE((*client)->set_activity({"", "", "your_image_key", "Velmora ▶"}));
  // The handshake and two updates.
  const auto frames = discord.frames(3);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0], (std::pair<std::uint32_t, nlohmann::json>{0, {{"client_id", "1146532847213965312"}, {"v", 1}}}));
  const auto& [first_op, first] = frames[1];
  const auto& second = frames[2].second;
  EXPECT_EQ(first_op, 1u);
  EXPECT_EQ(first["cmd"], "SET_ACTIVITY");
  EXPECT_EQ(first["args"]["activity"]["details"], "Смотрит Ван Пис");
  EXPECT_EQ(first["args"]["pid"], ::getpid());
  EXPECT_EQ(second["args"]["pid"], ::getpid());
  EXPECT_EQ(second["args"]["activity"]["state"], "");
  EXPECT_NE(first["nonce"], second["nonce"]);
  // 32 hex digits and four dashes.
  EXPECT_EQ(first["nonce"].get<std::string>().size(), 36u);
}

// An error answer is still valid JSON, and that is enough for connect_once; the next test shows
// that an answer which is not JSON fails.
TEST_F(DiscordConnection, AnErrorAnswerStillConnects) {
  FakeDiscord discord(runtime_ / "discord-ipc-0", FakeDiscord::Answer::error);
  auto client = connect_once("1", deps());
  ASSERT_TRUE(client) << client.error();
  EXPECT_TRUE((*client)->set_activity({"d", "s", "k", "t"}));
  EXPECT_EQ(discord.frames(2).size(), 2u);
}

TEST_F(DiscordConnection, AttemptsThatFail) {
  EXPECT_EQ(connect_once("1", deps()).error(), "Couldn't connect to the Discord IPC socket");
  {
    // Takes the connection but never answers: start-up goes on once the bound has passed.
    FakeDiscord silent(runtime_ / "discord-ipc-0", FakeDiscord::Answer::silent);
    EXPECT_EQ(connect_once("1", deps()).error(), "Connection timed out (os error 110)");
  }
  // The silent server has removed its socket by now, so the search passes number 0 and reaches
  // this one.
  FakeDiscord garbled(runtime_ / "discord-ipc-1", FakeDiscord::Answer::not_json);
  EXPECT_EQ(connect_once("1", deps()).error(), "the handshake answer is not JSON");
}

TEST_F(DiscordConnection, ADiscordThatQuitsGivesTheSystemsErrorFromThenOn) {
  FakeDiscord discord(runtime_ / "discord-ipc-0", FakeDiscord::Answer::ready);
  auto client = connect_once("1", deps());
  ASSERT_TRUE(client) << client.error();
  discord.quit();
  discord.frames(1);
  Result<void> sent = ok();
  // The first write after the peer has gone may still land in the socket's buffer.
  for (int i = 0; i < 50 && sent; ++i) {
    sent = (*client)->set_activity({"d", "s", "k", "t"});
    if (sent) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error(), "Broken pipe (os error 32)");
  // The failure is lasting: a further update on the same client gives the same error, and recovery
  // takes a new connection.
  EXPECT_EQ((*client)->set_activity({"d", "s", "k", "t"}).error(), "Broken pipe (os error 32)");
}

TEST_F(DiscordConnection, PresenceComesBackWhenDiscordRestarts) {
  const fs::path socket = runtime_ / "discord-ipc-0";
  // Held by pointer so that it can be destroyed in mid-test while the link lives on.
  auto first = std::make_unique<FakeDiscord>(socket, FakeDiscord::Answer::ready);
  PresenceLink link([this] { return connect_once("1", deps()); },
                    {std::chrono::milliseconds(10), std::chrono::milliseconds(40)}, [](const std::string&) {});
  (void)link.set_activity({"before", "s", "k", "t"});
  // Waits for the handshake and "before", proving that the link was connected before the server
  // goes away.
  ASSERT_EQ(first->frames(2).size(), 2u);

  first.reset();  // Discord quits
  FakeDiscord second(socket, FakeDiscord::Answer::ready);
  // The first update after the quit may still land in the old socket's buffer; later ones find
  // the broken connection and the link reconnects to the new Discord.
  for (int i = 0; i < 250 && second.frames(0).size() < 2; ++i) {
    (void)link.set_activity({"after", "s", "k", "t"});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto frames = second.frames(2);
  // At least two, because the loop may have sent "after" more than once on the new connection.
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames[0].first, 0u) << "a new handshake";
  EXPECT_EQ(frames[1].second["args"]["activity"]["details"], "after");
}

}  // namespace
}  // namespace velmora::discord
