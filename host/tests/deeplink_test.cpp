#include <glib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/instance_guard.h"
#include "platform/scheme_registrar.h"
#include "services/deeplink/handover.h"
#include "services/deeplink/link_service.h"
#include "services/single_instance/second_instance.h"
#include "services/single_instance/single_instance_service.h"
#include "text/utf8.h"

namespace velmora::deeplink {
namespace {

TEST(Handover, RoundTripAndSplitting) {
  const std::string bytes = encode_handover("/home/u/Downloads", {"/opt/velmora", "velm://anime?id=42"});
  EXPECT_EQ(bytes, std::string("/home/u/Downloads|/opt/velmora|velm://anime?id=42") + '\0');
  const Handover back = decode_handover(bytes);
  EXPECT_EQ(back.working_directory, "/home/u/Downloads");
  EXPECT_EQ(back.arguments, (std::vector<std::string>{"/opt/velmora", "velm://anime?id=42"}));

  // "|" inside an argument splits it; empty pieces are kept; bytes after the NUL are ignored.
  const Handover split = decode_handover(std::string("/w|/p|velm://a?x=1|2||\0junk", 26));
  EXPECT_EQ(split.arguments, (std::vector<std::string>{"/p", "velm://a?x=1", "2", "", ""}));
  EXPECT_EQ(decode_handover("").working_directory, "");
  EXPECT_TRUE(decode_handover("").arguments.empty());
}

TEST(Handover, TheSocketFormKeepsTheWorkingDirectoryInOnePiece) {
  const struct {
    std::string working_directory;
    std::vector<std::string> arguments;
    std::vector<std::string> received;
  } cases[] = {
      {"/home/u/a|b", {"/opt/velmora", "velm://anime?id=42"}, {"/opt/velmora", "velm://anime?id=42"}},
      {"/home/u/100%|%7C|", {"/opt/velmora", "velm://a?x=%7C"}, {"/opt/velmora", "velm://a?x=%7C"}},
      {"|", {"/opt/velmora"}, {"/opt/velmora"}},
      {"", {"/opt/velmora"}, {"/opt/velmora"}},
      // A "|" inside an argument still splits it, so such a link is never accepted.
      {"/w|x", {"/opt/velmora", "velm://anime?id=1|2"}, {"/opt/velmora", "velm://anime?id=1", "2"}},
  };
  for (const auto& c : cases) {
    const std::string bytes = encode_socket_handover(c.working_directory, c.arguments);
    EXPECT_EQ(bytes.back(), '\0');
    const Handover back = decode_socket_handover(bytes);
    EXPECT_EQ(back.working_directory, c.working_directory);
    EXPECT_EQ(back.arguments, c.received) << c.working_directory;
  }
  // Without "%" or "|" in the folder the bytes are those of the plain form.
  EXPECT_EQ(encode_socket_handover("/home/u", {"/p", "velm://a"}), encode_handover("/home/u", {"/p", "velm://a"}));
}

TEST(Handover, InvalidUtf8BecomesReplacementCharacters) {
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"caf\xC3\xA9", "café"},
      {"a\xFF"
       "b",
       "a\uFFFD"
       "b"},
      {"\xE2\x82", "\uFFFD"},  // a cut sequence is one replacement
      {"\xF0\x9F\x98", "\uFFFD"},
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // surrogates: each byte
      {"\xC0\xAF", "\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::decode_utf8_lossy(c.bytes), c.text) << ::testing::PrintToString(c.bytes);
  EXPECT_EQ(decode_handover("/w|velm://a\xFF").arguments.back(), "velm://a\uFFFD");
}

TEST(LinkService, AcceptsOnlyOneLinkOfTheScheme) {
  std::vector<bridge::json> emitted;
  LinkService links({"velm"}, [&](std::string_view event, const bridge::json& payload) {
    EXPECT_EQ(event, "deep-link://new-url");
    emitted.push_back(payload);
  });
  struct Case {
    std::vector<std::string> arguments;
    const char* accepted;  // nullptr: ignored
  } cases[] = {
      {{"/opt/velmora"}, nullptr},
      {{"/opt/velmora", "velm://anime?id=1", "extra"}, nullptr},
      {{"/opt/velmora", "https://site.example/anime?id=1"}, nullptr},
      {{"/opt/velmora", "not a url"}, nullptr},
      {{"/opt/velmora", "velm:"}, "velm:"},
      {{"/opt/velmora", "velm://auth?access=a&refresh=r"}, "velm://auth?access=a&refresh=r"},
      {{"/opt/velmora", "VELM://Profile?username=Mira"}, "velm://Profile?username=Mira"},
      {{"/opt/velmora", "velm://anime?id=3#episode-2"}, "velm://anime?id=3#episode-2"},
  };
  for (const auto& c : cases) {
    emitted.clear();
    const auto before = links.current();
    links.check_link_arguments(c.arguments);
    if (c.accepted) {
      ASSERT_EQ(emitted.size(), 1u) << c.arguments.back();
      EXPECT_EQ(emitted[0], bridge::json::array({c.accepted}));
      EXPECT_EQ(links.current(), bridge::json::array({c.accepted}));
    } else {
      EXPECT_TRUE(emitted.empty()) << c.arguments.back();
      EXPECT_EQ(links.current(), before);
    }
  }
  LinkService unconfigured({}, [&](std::string_view, const bridge::json&) { ADD_FAILURE(); });
  unconfigured.check_link_arguments({"/p", "velm://anime?id=1"});
  EXPECT_EQ(unconfigured.current(), nullptr);
}

TEST(SecondInstance, TheLineShowsOnlyTheSchemeAndHostOfALink) {
  EXPECT_EQ(single_instance::second_instance_line({"/opt/velmora", "velm://auth?access=SECRET&refresh=S2#top"}),
            "A new app instance was opened with [\"/opt/velmora\", \"velm://auth\"] and the deep link event was "
            "already triggered");
  const struct {
    std::string argument, written;
  } cases[] = {
      {"VELM://auth?access=SECRET", "VELM://auth"},
      {"velm://auth#access=SECRET&refresh=SECRET", "velm://auth"},
      {"velm://auth/SECRET/path", "velm://auth"},
      {"https://x.example/?q=SECRET", "https://x.example"},
      {"https://user:SECRET@x.example:8443/a", "https://x.example"},
      {"https://[::1]:8443/SECRET", "https://[::1]"},
      // Links that do not parse are cut the same way.
      {"velm://auth#access=SE CRET|x", "velm://auth"},
      {"velm://auth?access=\"SECRET\"", "velm://auth"},
      {"velm://SE CRET@host/", "velm://host"},
      {"velm://SECRET\"x/", "velm://"},
      {"velm:SECRET", "velm:"},
      {"mailto:SECRET@example.com", "mailto:"},
      // Not links: written whole.
      {"/opt/velmora", "/opt/velmora"},
      {"--flag", "--flag"},
      {"C:\\Apps\\velmora.exe", "C:\\\\Apps\\\\velmora.exe"},  // backslashes escaped
      {"", ""},
  };
  for (const auto& c : cases) {
    const std::string line = single_instance::debug_arguments({c.argument});
    EXPECT_EQ(line, "[\"" + c.written + "\"]") << c.argument;
    EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
  }
  EXPECT_EQ(single_instance::debug_arguments({"a\"b\\c\nd\x01"}), "[\"a\\\"b\\\\c\\nd\\u{1}\"]");
  EXPECT_EQ(single_instance::debug_arguments({}), "[]");
}

TEST(SchemeBinding, DesktopEntryAndDefaultHandler) {
  EXPECT_EQ(platform::exec_line("/opt/velmora/velmora"), "Exec=\"/opt/velmora/velmora\" %u");
  EXPECT_EQ(platform::exec_line("/a b/$x\"y`\\z%"), "Exec=\"/a b/\\\\$x\\\\\"y\\\\`\\\\\\\\z%%\" %u");
  const std::string entry = platform::desktop_entry("net.velmora.papp", "velm", "/opt/v");
  EXPECT_NE(entry.find("MimeType=x-scheme-handler/velm;\n"), std::string::npos);
  EXPECT_NE(entry.find("\nExec=\"/opt/v\" %u\n"), std::string::npos);
  EXPECT_NE(entry.find("Comment=URL:net.velmora.papp protocol\n"), std::string::npos);

  EXPECT_EQ(platform::with_default_handler("", "velm", "e.desktop"),
            "[Default Applications]\nx-scheme-handler/velm=e.desktop\n");
  const std::string existing = "[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/velm=old.desktop\n";
  EXPECT_EQ(platform::with_default_handler(existing, "velm", "e.desktop"),
            "[Default Applications]\nx-scheme-handler/velm=e.desktop\ntext/html=firefox.desktop\n");
  EXPECT_EQ(platform::with_default_handler(existing, "velm", ""),
            "[Default Applications]\ntext/html=firefox.desktop\n");
}

TEST(InstanceGuard, ALaterStartHandsOverAndWaitsForTheFirst) {
  const std::string name = "velmora-guard-test-" + std::to_string(::getpid());
  std::vector<std::pair<std::uint32_t, std::string>> received;
  auto first = platform::start_instance_guard(
      name, kHandoverMarker, "",
      [&](std::uint32_t marker, const std::string& bytes) { received.emplace_back(marker, bytes); });
  ASSERT_EQ(first.role, platform::InstanceRole::First);
  ASSERT_NE(first.guard, nullptr);

  const auto later_start = [&](std::uint32_t marker, std::string message) {
    const pid_t child = ::fork();
    if (child == 0) {
      // A later start: the lock is taken, so it hands over and must hear back.
      const auto start = platform::start_instance_guard(name, marker, message, {});
      ::_exit(start.role == platform::InstanceRole::HandedOver && !start.guard ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) g_main_context_iteration(nullptr, FALSE);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(later_start(kHandoverMarker, encode_handover("/w", {"/p", "velm://anime?id=7"})), 0);
  EXPECT_EQ(later_start(99, std::string("other\0", 6)), 0);  // acknowledged as well
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].first, kHandoverMarker);
  EXPECT_EQ(decode_handover(received[0].second).arguments, (std::vector<std::string>{"/p", "velm://anime?id=7"}));
  EXPECT_EQ(received[1].first, 99u);

  first.guard.reset();
  // Nobody listens any more: a start now takes the lock itself.
  EXPECT_FALSE(platform::hand_over(name, kHandoverMarker, "x"));
  EXPECT_EQ(platform::start_instance_guard(name, kHandoverMarker, "", [](std::uint32_t, const std::string&) {}).role,
            platform::InstanceRole::First);
}

// Runs the main loop until `done` holds or `bound` passes; whether it held.
bool iterate_until(const std::function<bool()>& done, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

int connect_to(const std::string& name) {
  const std::string path = std::string(g_get_user_runtime_dir()) + "/" + name + "-sic.sock";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  return fd;
}

// Whether the listener has closed its end: the next read ends (or fails) at once.
bool closed_by_peer(int fd) {
  char byte = 0;
  const ssize_t got = ::recv(fd, &byte, 1, MSG_DONTWAIT);
  return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

TEST(InstanceGuard, ConnectionsThatDoNotFinishAHandoverAreClosed) {
  const std::string name = "velmora-guard-idle-" + std::to_string(::getpid());
  int handled = 0;
  auto first =
      platform::start_instance_guard(name, kHandoverMarker, "", [&](std::uint32_t, const std::string&) { ++handled; });
  ASSERT_EQ(first.role, platform::InstanceRole::First);

  // Silent ones, one that stops half-way, and one that sends more than any hand-over.
  std::vector<int> idle;
  for (int i = 0; i < 3; ++i) idle.push_back(connect_to(name));
  const int partial = connect_to(name);
  ASSERT_EQ(::send(partial, "\x06\x06\0\0/w|/p", 9, MSG_NOSIGNAL), 9);
  idle.push_back(partial);
  const int flood = connect_to(name);
  std::thread flooding([flood] {
    const std::string chunk(64 * 1024, 'x');
    for (int i = 0; i < 40; ++i) {
      if (::send(flood, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0) break;
    }
  });
  idle.push_back(flood);

  EXPECT_TRUE(
      iterate_until([&] { return std::all_of(idle.begin(), idle.end(), closed_by_peer); }, std::chrono::seconds(10)));
  flooding.join();
  for (const int fd : idle) ::close(fd);
  EXPECT_EQ(handled, 0);

  // A sender that does not wait for the acknowledgement: handled, and its going away does
  // not end the listening process (SIGPIPE).
  const int hasty = connect_to(name);
  ASSERT_EQ(::send(hasty, "\x06\x06\0\0/w|/p\0", 10, MSG_NOSIGNAL), 10);
  ::close(hasty);
  EXPECT_TRUE(iterate_until([&] { return handled == 1; }, std::chrono::seconds(10)));

  // The guard still takes a real hand-over afterwards.
  std::thread later([&] { EXPECT_TRUE(platform::hand_over(name, kHandoverMarker, std::string("/w|/p\0", 6))); });
  EXPECT_TRUE(iterate_until([&] { return handled == 2; }, std::chrono::seconds(10)));
  later.join();
}

TEST(InstanceGuard, AtMostSixtyFourHandoversAreReadAtOnce) {
  const std::string name = "velmora-guard-many-" + std::to_string(::getpid());
  int handled = 0;
  auto first =
      platform::start_instance_guard(name, kHandoverMarker, "", [&](std::uint32_t, const std::string&) { ++handled; });
  ASSERT_EQ(first.role, platform::InstanceRole::First);
  std::vector<int> idle(64, -1);
  std::atomic<bool> connected = false;
  std::thread connecting([&] {
    for (int& fd : idle) fd = connect_to(name);
    connected = true;
  });
  ASSERT_TRUE(iterate_until([&] { return connected.load(); }, std::chrono::seconds(10)));
  connecting.join();
  g_main_context_iteration(nullptr, FALSE);  // the last ones taken

  // One more is closed at once: its sender hears no acknowledgement and, alive, runs on its own.
  std::atomic<int> answer = -1;
  std::thread later([&] { answer = platform::hand_over(name, kHandoverMarker, std::string("/w|/p\0", 6)) ? 1 : 0; });
  EXPECT_TRUE(iterate_until([&] { return answer.load() >= 0; }, std::chrono::seconds(10)));
  later.join();
  EXPECT_EQ(answer.load(), 0);
  EXPECT_EQ(handled, 0);
  for (const int fd : idle) ::close(fd);
}

// A later start from a folder whose name holds a "|": the whole service on both sides.
TEST(SingleInstance, ALaterStartFromAFolderWithABarStillHandsItsLinkOver) {
  const std::string name = "velmora-guard-bar-" + std::to_string(::getpid());
  const auto folder = std::filesystem::temp_directory_path() / (name + "-a|b");
  std::filesystem::create_directories(folder);
  std::vector<bridge::json> received;
  auto links = std::make_shared<LinkService>(
      std::vector<std::string>{"velm"}, [&](std::string_view, const bridge::json& link) { received.push_back(link); });
  auto first = single_instance::single_instance_service({name, {"/opt/velmora"}, links, [] { ADD_FAILURE(); }});
  ASSERT_TRUE(first.start_hook());

  const auto later_start = [&](const std::string& link) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (::chdir(folder.c_str()) != 0) ::_exit(2);
      auto own =
          std::make_shared<LinkService>(std::vector<std::string>{"velm"}, [](std::string_view, const bridge::json&) {});
      auto later = single_instance::single_instance_service({name, {"/opt/velmora", link}, own, [] { ::_exit(0); }});
      (void)later.start_hook();
      ::_exit(1);  // ran as a full instance: nobody took the hand-over
    }
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) g_main_context_iteration(nullptr, FALSE);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(later_start("velm://anime?id=5"), 0);
  EXPECT_EQ(later_start("velm://anime?id=6|7"), 0);  // handed over, and refused as ever
  EXPECT_EQ(received, (std::vector<bridge::json>{bridge::json::array({"velm://anime?id=5"})}));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace velmora::deeplink

namespace velmora::platform {
namespace {

// The registrar works on the user's data and configuration folders, which GLib reads once
// per process, so the case runs in a child with its own folders.
TEST(SchemeRegistrar, RegisterTestAndRemoveTheBinding) {
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("velmora-scheme-" + std::to_string(::getpid()));
  const auto scenario = [&] {
    g_setenv("XDG_DATA_HOME", (home / "data").c_str(), TRUE);
    g_setenv("XDG_CONFIG_HOME", (home / "config").c_str(), TRUE);
    auto fail = [](const std::string& what) {
      std::fprintf(stderr, "%s\n", what.c_str());
      std::exit(1);
    };
    auto registrar = scheme_registrar("net.velmora.papp");
    if (registrar->is_registered("velm")) fail("unregistered scheme answered");
    if (auto done = registrar->register_scheme("velm"); !done) fail("register: " + done.error());
    if (auto bound = registrar->is_registered("velm"); !bound || !*bound) fail("not registered after register");
    const auto entry = home / "data/applications/net.velmora.papp-velm.desktop";
    std::ifstream in(home / "config/mimeapps.list");
    const std::string mimeapps((std::istreambuf_iterator<char>(in)), {});
    if (mimeapps.find("x-scheme-handler/velm=net.velmora.papp-velm.desktop") == std::string::npos) fail(mimeapps);
    // The program moved: the entry points elsewhere.
    std::ofstream(entry) << desktop_entry("net.velmora.papp", "velm", "/moved/velmora");
    if (auto bound = registrar->is_registered("velm"); !bound || *bound) fail("moved program still registered");
    if (auto done = registrar->unregister_scheme("velm"); !done) fail("unregister: " + done.error());
    if (std::filesystem::exists(entry)) fail("entry left after unregister");
    if (registrar->unregister_scheme("velm")) fail("second unregister succeeded");
    if (registrar->register_scheme("../../evil")) fail("a scheme with a path was accepted");
    std::exit(0);
  };
  EXPECT_EXIT(scenario(), ::testing::ExitedWithCode(0), "^$");
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace velmora::platform
