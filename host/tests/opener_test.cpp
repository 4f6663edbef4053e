// The opener: scopes of the permission set, the argument vectors it starts, and the
// platform launcher passing arguments without a shell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bridge/permissions.h"
#include "fakes.h"
#include "platform/launcher.h"
#include "services/opener/glob.h"
#include "services/opener/open_command.h"
#include "services/opener/opener_service.h"

namespace velmora::services {
namespace {

using bridge::json;
using velmora::testing::call;
using Argv = opener::Argv;

TEST(Glob, StarsAndSeparators) {
  const struct {
    const char* pattern;
    const char* text;
    bool path_match;  // "*" stops at "/"
    bool url_match;   // "*" crosses "/"
  } cases[] = {
      {"https://*", "https://a.example/b/c", false, true},
      {"https://*", "https://a.example", true, true},
      {"https://site/**", "https://site/", true, true},
      {"https://site/**", "https://site/a/b?c=d", true, true},
      {"https://site/**", "https://site", false, false},
      {"https://site/*", "https://site/a/b", false, true},
      {"https://site/**", "https://site.evil/", false, false},
      {"a?c", "abc", true, true},
      {"a?c", "a/c", false, false},
      {"a**b*c", "a/x/b/y", false, false},
      {"a**b*c", "a/x/byc", true, true},
      {"mailto:*", "mailto:someone@example.com", true, true},
      {"", "", true, true},
      {"[x]", "[x]", true, true},  // no character classes: brackets are literal
  };
  for (const auto& c : cases) {
    EXPECT_EQ(opener::glob_match(c.pattern, c.text, false), c.path_match) << c.pattern << " ~ " << c.text;
    EXPECT_EQ(opener::glob_match(c.pattern, c.text, true), c.url_match) << c.pattern << " ~ " << c.text << " (url)";
  }
}

// Runs the real opener service with a recording starter, so no program is launched. Both callables
// capture `this` and read the members when a command runs, which lets a test change the
// permissions or the failure after the service is built.
class OpenerTest : public ::testing::Test {
 protected:
  // Calls the command's handler directly, without a dispatcher, so a refusal seen here comes from
  // the opener's own scope check.
  bridge::CommandResult run(const std::string& command, const json& args) {
    return call(service.commands.at(command), args);
  }

  bridge::PermissionSet permissions =
      velmora::testing::standard_permissions("https://velmora.example/", "https://alt.velmora.example");
  // Argument vectors handed to the starter, in order. Tests that loop over cases clear it first,
  // so that an empty list proves nothing was started for that case.
  std::vector<Argv> started;
  // When set, the starter fails with this text, after it has recorded the call.
  std::optional<std::string> start_failure;
  bridge::Service service = opener_service({[this](std::string_view command) { return permissions.scope_of(command); },
                                            [this](const Argv& argv) -> Result<void> {
                                              started.push_back(argv);
                                              if (start_failure) return Failure{*start_failure};
                                              return ok();
                                            }});
};

TEST_F(OpenerTest, OpenPathAdmitsOnlyTheTwoWebsites) {
  const struct {
    const char* path;
    bool allowed;
  } cases[] = {
      {"https://velmora.example/premium", true},
      {"https://velmora.example/", true},
      {"https://velmora.example/a/b/c?x=1#y", true},
      {"https://alt.velmora.example/watch/1", true},
      {"https://alt.velmora.example/", true},
      {"https://alt.velmora.example", false},
      {"https://velmora.example.evil.example/", false},
      {"https://alt.velmora.example.evil.example/x", false},
      {"https://velmora.example@evil.example/", false},
      {"http://velmora.example/premium", false},
      {"https://evil.example/https://velmora.example/", false},
      {"/etc/passwd", false},
      {"file:///etc/passwd", false},
      {"velm://auth?access=a", false},
      {"", false},
  };
  for (const auto& c : cases) {
    started.clear();
    const auto result = run("open_path", {{"path", c.path}});
    if (c.allowed) {
      // The streamed text is evaluated only when the check fails, so error() is not read from a
      // successful result.
      EXPECT_TRUE(result.has_value()) << c.path << ": " << result.error();
      EXPECT_EQ(started, (std::vector<Argv>{{"xdg-open", c.path}})) << c.path;
    } else {
      EXPECT_EQ(result.error(), std::string("Not allowed to open path ") + c.path) << c.path;
      EXPECT_TRUE(started.empty()) << c.path;
    }
  }
}

// The scheme decides here, not the host, and it has to stand at the very start: a leading space or
// "-" is refused although an https address follows.
TEST_F(OpenerTest, OpenUrlAdmitsWebMailAndPhoneAddressesOnly) {
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://any.example/a/b?c=d", true},
      {"http://127.0.0.1:8080/x", true},
      {"mailto:someone@example.com", true},
      {"tel:+70000000000", true},
      {"https://velmora.example.evil.example/", true},  // any https address is fine for open_url
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"velm://anime?id=1", false},
      {"ftp://files.example/", false},
      {"data:text/html,<b>x</b>", false},
      {" https://space.example/", false},
      {"-https://x", false},
  };
  for (const auto& c : cases) {
    started.clear();
    const auto result = run("open_url", {{"url", c.url}});
    if (c.allowed) {
      EXPECT_TRUE(result.has_value()) << c.url << ": " << result.error();
      EXPECT_EQ(started, (std::vector<Argv>{{"xdg-open", c.url}})) << c.url;
    } else {
      EXPECT_EQ(result.error(), std::string("Not allowed to open url ") + c.url) << c.url;
      EXPECT_TRUE(started.empty()) << c.url;
    }
  }
}

// The website below a path, as a deployment may have it: the scope must hold for the
// address a browser or mail program would really open.
TEST_F(OpenerTest, ScopesHoldForTheAddressAProgramWouldOpen) {
  // Takes effect without rebuilding the service, because the scope is looked up in this member on
  // each call.
  permissions = velmora::testing::standard_permissions("http://127.0.0.1:47380/site/", "https://alt.velmora.example");
  const struct {
    const char* command;
    const char* target;
    bool allowed;
  } cases[] = {
      {"open_path", "http://127.0.0.1:47380/site/../../../etc/passwd", false},
      {"open_path", "http://127.0.0.1:47380/site/%2e%2e/%2E%2E/admin", false},
      {"open_path", "http://127.0.0.1:47380/site/./premium", false},
      {"open_path", "http://127.0.0.1:47380/site/a/..", false},
      {"open_path", "http://127.0.0.1:47380/site/..\\..\\admin", false},
      {"open_path", "http://127.0.0.1:47380/site/premium\n", false},
      {"open_path", "https://alt.velmora.example/watch/../../x", false},
      {"open_path", "http://127.0.0.1:47380/site/premium", true},
      {"open_path", "http://127.0.0.1:47380/site/a..b/.well/x?y=..#..", true},
      {"open_path", "HTTPS://ALT.velmora.example/Watch/1", true},  // matched in lower case
      {"open_url", "http://x\nfile:///etc/passwd", false},
      {"open_url", "https://a.example/\r\nx", false},
      {"open_url", "https://a.example/\x7f", false},
      {"open_url", "https://a.example/\tx", false},
      {"open_url", "mailto:someone@example.com?attach=/etc/passwd", false},
      {"open_url", "mailto:someone@example.com?subject=hi&ATTACHMENT=%2Fetc%2Fpasswd", false},
      {"open_url", "https:///etc/passwd", false},
      {"open_url", "http:x", false},
      {"open_url", "https://a.example/a/../../b", false},
      {"open_url", "https://a.example\\@evil.example/", false},
      {"open_url", "mailto:someone@example.com?subject=Привет&body=a%20b&cc=c@example.com", true},
      {"open_url", "https://A.Example/%7euser", true},
      {"open_url", "tel:+7 000", true},
  };
  for (const auto& c : cases) {
    started.clear();
    // The two commands name their argument differently. Building a std::string makes this a
    // comparison of text, not of pointers.
    const auto result = run(c.command, {{c.command == std::string("open_url") ? "url" : "path", c.target}});
    if (c.allowed) {
      EXPECT_TRUE(result.has_value()) << c.target << ": " << result.error();
      // Handed over as the page gave it: it names the same address as the checked form.
      EXPECT_EQ(started, (std::vector<Argv>{{"xdg-open", c.target}})) << c.target;
    } else if (result.has_value()) {
      // Reports what was started for a target that should have been refused; error() is read only
      // in the branch where the result did fail.
      ADD_FAILURE() << c.target << " was opened as " << ::testing::PrintToString(started);
    } else {
      const std::string what = c.command == std::string("open_url") ? "url " : "path ";
      EXPECT_EQ(result.error(), "Not allowed to open " + what + c.target) << c.target;
      EXPECT_TRUE(started.empty()) << c.target;
    }
  }
}

// `with` picks from a fixed set of program names, and the program decides the argument vector:
// firefox takes the address alone, while gio needs its "open" subcommand first.
TEST_F(OpenerTest, WithNamesAKnownProgramAndAppearsInTheRefusal) {
  EXPECT_TRUE(run("open_path", {{"path", "https://velmora.example/x"}, {"with", "firefox"}}).has_value());
  EXPECT_TRUE(run("open_url", {{"url", "https://a.example/"}, {"with", "gio"}}).has_value());
  EXPECT_EQ(started,
            (std::vector<Argv>{{"firefox", "https://velmora.example/x"}, {"gio", "open", "https://a.example/"}}));

  started.clear();
  EXPECT_EQ(run("open_path", {{"path", "https://evil.example/"}, {"with", "firefox"}}).error(),
            "Not allowed to open path https://evil.example/ with firefox");
  // The address is within scope here, so the refusal is about the program alone. A path such as
  // "/bin/sh" is no known name either.
  EXPECT_EQ(run("open_path", {{"path", "https://velmora.example/x"}, {"with", "sh"}}).error(), "Unknown program sh");
  EXPECT_EQ(run("open_url", {{"url", "https://a.example/"}, {"with", "/bin/sh"}}).error(), "Unknown program /bin/sh");
  EXPECT_TRUE(started.empty());
}

TEST_F(OpenerTest, ArgumentsAndFailuresHaveTheBridgeTexts) {
  EXPECT_EQ(run("open_url", json::object()).error(),
            "invalid args `url` for command `open_url`: command open_url missing required key url");
  EXPECT_EQ(run("open_path", {{"path", "https://velmora.example/"}, {"with", 3}}).error(),
            "invalid args `with` for command `open_path`: invalid type: integer `3`, expected a string");
  // The starter's error reaches the page word for word, with nothing put in front.
  start_failure = "No such file or directory (os error 2)";
  EXPECT_EQ(run("open_url", {{"url", "https://a.example/"}}).error(), "No such file or directory (os error 2)");
}

// A null scope means that no permission is recorded for the command. It must refuse with the same
// text as an address outside the scope, and must not count as "no limits".
TEST(OpenerScopes, NothingIsAllowedBeforeThePermissionSetExists) {
  std::vector<Argv> started;
  auto service = opener_service({[](std::string_view) -> const bridge::Scope* { return nullptr; },
                                 [&](const Argv& argv) -> Result<void> {
                                   started.push_back(argv);
                                   return ok();
                                 }});
  EXPECT_EQ(call(service.commands.at("open_url"), {{"url", "https://a.example/"}}).error(),
            "Not allowed to open url https://a.example/");
  EXPECT_TRUE(started.empty());
}

// reveal_command looks at the file system, so these tests work on a real temporary folder, removed
// again in TearDown.
class RevealTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() /
           ("velmora-reveal-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    // The space and both kinds of quote must be percent-encoded in the file URI, which this name
    // puts to the test.
    std::filesystem::create_directories(root / "a folder's \"name\"");
    std::ofstream(root / "file.txt") << "x";
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  std::filesystem::path root;
};

TEST_F(RevealTest, OpensTheExistingFolderThatHoldsTheItem) {
  const auto folder = root / "a folder's \"name\"";
  // item.mp4 is never created: only the folder that holds it has to exist, and it is the folder
  // that gets opened.
  const auto opened = opener::reveal_command((folder / "item.mp4").string());
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_EQ(*opened, (Argv{"xdg-open", opener::file_uri(folder.string())}));
  // Slashes stay, while other reserved characters and non-ASCII bytes are encoded one byte at a
  // time: "ü" is two bytes in UTF-8 and becomes %C3%BC.
  EXPECT_EQ(opener::file_uri("/tmp/a b/'q\"/ü"), "file:///tmp/a%20b/%27q%22/%C3%BC");

  const std::pair<std::string, std::string> refused[] = {
      {"/", "Path doesn't have a parent: /"},
      {"name-only", "Path doesn't have a parent: name-only"},
      {"", "Path doesn't have a parent: "},
      {(root / "missing" / "x").string(), "No such file or directory (os error 2)"},
      // A file is never handed over as the "folder": its default program might run it.
      {(root / "file.txt" / "x").string(), "Not a directory (os error 20)"},
  };
  for (const auto& [path, error] : refused) {
    const auto result = opener::reveal_command(path);
    ASSERT_FALSE(result) << path;
    EXPECT_EQ(result.error(), error);
  }
}

// This check sits in open_command itself and so holds without any scope: xdg-open would take a
// leading "-" as an option, not as a target.
TEST(OpenCommand, ATargetThatReadsAsAnOptionIsRefused) {
  const auto result = opener::open_command("--help", std::nullopt);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Refusing to open --help: it reads as an option");
}

TEST(Launcher, PassesEachArgumentAsItIsWithoutAShell) {
  const auto dir = std::filesystem::temp_directory_path() / ("velmora-launch-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // A shell would run the substitution and split the words; touch gets one file name.
  const std::string name = "a b;$(touch pwned)&`id`|x";
  EXPECT_TRUE(platform::start_program(Argv{"touch", (dir / name).string()}));
  bool appeared = false;
  // The child runs on its own, so the file may appear after start_program has returned. The wait
  // ends as soon as it exists, or after 200 × 50 ms = 10 seconds.
  for (int i = 0; i < 200 && !appeared; ++i) {
    appeared = std::filesystem::exists(dir / name);
    if (!appeared) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(appeared);
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
  // A command substitution would create "pwned" in the working directory, not next to the intended
  // file, so both places are checked.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  std::filesystem::remove_all(dir);

  // A program that cannot be executed is reported to the caller as the system's error text, the
  // same form that open_url passes on to the page.
  EXPECT_EQ(platform::start_program(Argv{"/nonexistent/velmora-no-such-program"}).error(),
            "No such file or directory (os error 2)");
  EXPECT_EQ(platform::start_program(Argv{}).error(), "no program to start");
}

}  // namespace
}  // namespace velmora::services
