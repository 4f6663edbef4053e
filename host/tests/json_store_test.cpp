/*
 * Exercises JsonStore against real folders and checks both its answers and what is left on disk.
 * Each fixture test gets a temporary tree in which "app" plays the application data folder and
 * "app/cache" is the store's own. Failing and killed writes are produced in child processes under
 * a file-size limit, so the test process keeps its own limits and signal handling. Error texts are
 * mostly compared in full, so a change of wording in the store shows up here. The UTF-8 table at
 * the end needs no folder.
 */
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fakes.h"
#include "platform/files.h"
#include "services/store/json_store.h"
#include "text/utf8.h"

namespace velmora::store {
namespace {

namespace fs = std::filesystem;

// Only "app" is made up front; the "cache" folder is left to the store or to the test that needs
// it earlier.
class JsonStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs and tests apart; leftovers under the same
    // name are cleared before use.
    root = fs::temp_directory_path() / ("velmora-store-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "app");
  }
  void TearDown() override { fs::remove_all(root); }

  // The lambda holds its own copy of the path, so a store does not depend on the fixture object.
  JsonStore store() const {
    return JsonStore([dir = root / "app"] { return std::optional<fs::path>(dir); });
  }
  fs::path cache() const { return root / "app" / "cache"; }
  // Directory order is unspecified, so the names are sorted before any comparison. The folder must
  // exist, or the iterator throws.
  std::vector<std::string> entries(const fs::path& dir) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root;
};

TEST_F(JsonStoreTest, FirstReadFindsNothingButMakesTheFolder) {
  EXPECT_EQ(store().read("userinfo.json").error(), "Файл не найден");
  EXPECT_TRUE(fs::is_directory(cache()));
}

// The texts go to one name in turn: long, empty, then one character. Mixed line endings and
// multi-byte characters would expose any conversion on the way.
TEST_F(JsonStoreTest, RoundTripsTextExactlyAndTruncates) {
  const auto s = store();
  const std::string cyrillic = "{\n  \"name\": \"Ванпанчмен — 2 сезон ✓\"\r\n}";
  for (const std::string& text : {cyrillic, std::string(), std::string("x")}) {
    ASSERT_TRUE(s.write("animes.json", text).has_value());
    EXPECT_EQ(s.read("animes.json").value(), text);
  }
  // Read without the store, so that a fault shared by its read and write could not hide.
  std::ifstream in(cache() / "animes.json", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "x");   // shorter text left nothing behind
  EXPECT_EQ(entries(cache()), std::vector<std::string>{"animes.json"});  // no temporary files
}

TEST_F(JsonStoreTest, NamesThatAreNotPlainAreRefusedBeforeTouchingAnything) {
  const auto s = store();
  for (const char* name : {"", ".", "..", "../escape.json", "a/b.json", "a\\b.json", "c:x.json", "/etc/passwd"}) {
    auto write = s.write(name, "{}");
    ASSERT_FALSE(write.has_value()) << name;
    EXPECT_NE(write.error().find("Недопустимое имя файла"), std::string::npos) << write.error();
    EXPECT_FALSE(s.read(name).has_value()) << name;
  }
  // The explicit length keeps the zero byte inside the name; a plain literal would end at "a".
  EXPECT_TRUE(s.write(std::string("a\0b", 3), "{}").error().starts_with("Недопустимое имя файла"));
  // The refused calls may leave the cache folder behind, but nothing in it. The next two checks
  // show that nothing escaped into the folders above.
  EXPECT_TRUE(entries(cache()).empty());
  EXPECT_EQ(entries(root / "app"), std::vector<std::string>{"cache"});
  EXPECT_EQ(entries(root), std::vector<std::string>{"app"});
}

TEST_F(JsonStoreTest, InvalidUtf8AndFoldersAreReportedByTheirTexts) {
  fs::create_directories(cache());
  // 0xC3 opens a two-byte sequence, but 0x28 is an ordinary "(" and cannot continue it.
  std::ofstream(cache() / "bad.json", std::ios::binary) << "{\"a\":\"\xC3\x28\"}";
  EXPECT_EQ(store().read("bad.json").error(), "stream did not contain valid UTF-8");
  fs::create_directories(cache() / "folder.json");
  EXPECT_EQ(store().read("folder.json").error(), "Is a directory (os error 21)");
  EXPECT_EQ(store().write("folder.json", "{}").error(), "Is a directory (os error 21)");
}

TEST_F(JsonStoreTest, AFileNamedCacheBlocksEveryCall) {
  // A regular file occupies the folder's place, so neither reading nor writing can get as far as
  // the document.
  std::ofstream(root / "app" / "cache") << "in the way";
  EXPECT_EQ(store().read("a.json").error(), "Не удалось создать папку cache");
  EXPECT_EQ(store().write("a.json", "{}").error(), "Не удалось создать папку cache");
}

TEST_F(JsonStoreTest, MissingApplicationDataFolder) {
  JsonStore nowhere([] { return std::optional<fs::path>(); });
  EXPECT_EQ(nowhere.read("a.json").error(), "Не удалось получить путь к AppData");
  EXPECT_EQ(nowhere.write("a.json", "{}").error(), "Не удалось получить путь к AppData");
}

TEST_F(JsonStoreTest, AnInterruptedWriteLeavesTheOldDocument) {
  const auto s = store();
  const std::string old_text = "{\"saved\": true}";
  ASSERT_TRUE(s.write("local-storage.json", old_text).has_value());
  // A file-size limit stops the write half-way, as a full disk would.
  auto write_until_the_limit = [&] {
    // With the signal ignored, a write past the limit fails with error 27 instead of ending the
    // process, so the store gets to handle the failure.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    // 100000 bytes against a limit of 4096 ensures that the write cannot finish.
    auto result = s.write("local-storage.json", std::string(100000, 'x'));
    std::fprintf(stderr, "%s", result.error().c_str());
    // Straight out: exit handlers (a leak checker's, say) would add to the text checked.
    std::_Exit(result.has_value() ? 0 : 3);
  };
  // The macro runs the lambda in a child process. Exit code 3 means the write reported failure,
  // and the pattern checks the text printed to stderr.
  EXPECT_EXIT(write_until_the_limit(), ::testing::ExitedWithCode(3), "^File too large \\(os error 27\\)$");
  EXPECT_EQ(s.read("local-storage.json").value(), old_text);
  // A write that fails while its process lives on must also remove its temporary file.
  EXPECT_EQ(entries(cache()), std::vector<std::string>{"local-storage.json"});
}

TEST_F(JsonStoreTest, NamesUpToTheSystemsLimitAreWrittenAndRead) {
  const auto s = store();
  for (const std::size_t length : {248u, 250u, 255u}) {
    // The suffix takes five characters, so 250 becomes 245 times "n" plus ".json". A temporary
    // name built by lengthening the document's name would break near the limit of 255.
    const std::string name = std::string(length - 5, 'n') + ".json";
    const auto written = s.write(name, "{\"length\": " + std::to_string(length) + "}");
    ASSERT_TRUE(written.has_value()) << length << ": " << written.error();
    EXPECT_EQ(s.read(name).value(), "{\"length\": " + std::to_string(length) + "}");
  }
  EXPECT_EQ(entries(cache()).size(), 3u);  // the three documents and nothing else
  EXPECT_EQ(s.write(std::string(256, 'n'), "{}").error(), "File name too long (os error 36)");
}

// A write that dies half-way, as under kill -9: the file-size limit's signal ends the child
// in the middle of writing, with no chance to clean up.
void write_killed_half_way(const JsonStore& s, const std::string& name) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The signal's default action can dump core, so core files are turned off along with setting
    // the limit.
    const rlimit no_core{0, 0}, limit{4096, 4096};
    setrlimit(RLIMIT_CORE, &no_core);
    setrlimit(RLIMIT_FSIZE, &limit);
    // An ignored signal stays ignored across fork; the default action is restored so that crossing
    // the limit kills the child.
    std::signal(SIGXFSZ, SIG_DFL);
    (void)s.write(name, std::string(100000, 'x'));
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A normal exit would mean the write was never cut off, and the stale temporary the caller
  // counts on would be missing.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
}

TEST_F(JsonStoreTest, StartRemovesTheTemporariesOfKilledWritesAndNothingElse) {
  const auto s = store();
  ASSERT_TRUE(s.write("local-storage.json", "{\"kept\": 1}").has_value());
  for (int i = 0; i < 3; ++i) write_killed_half_way(s, "local-storage.json");
  EXPECT_EQ(entries(cache()).size(), 4u);  // the document and three stale temporaries

  // Files that only look alike, a link, and a temporary whose writer still works on it.
  const std::vector<std::string> kept_names = {".velmora-write-abc", "x.velmora-write-AAAAAA", ".velmora-write-AAAAAAA",
                                               ".velmora-write-LINK01", ".velmora-write-LIVE01"};
  // After the prefix the first name has three characters and the third has seven, while the second
  // has a letter before the prefix. The link and the live file have six, so only their kind or
  // lock can save them.
  std::ofstream(cache() / kept_names[0]) << "a";
  std::ofstream(cache() / kept_names[1]) << "b";
  std::ofstream(cache() / kept_names[2]) << "c";
  std::ofstream(root / "outside.json") << "outside";
  fs::create_symlink(root / "outside.json", cache() / kept_names[3]);
  std::ofstream(cache() / kept_names[4]) << "in progress";
  const int live = ::open((cache() / kept_names[4]).c_str(), O_RDONLY | O_CLOEXEC);
  // The lock belongs to the open file, which the child inherits through fork. When the parent
  // closes its descriptor, the child's copy keeps the lock held.
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  const pid_t holder = ::fork();  // the lock belongs to another process, as a writer's would
  if (holder == 0) {
    ::pause();
    ::_exit(0);
  }
  ::close(live);

  // Just the three files of the killed writers count; the locked one is left alone while its
  // holder lives.
  EXPECT_EQ(s.clean_up_at_start(), 3);
  std::vector<std::string> expected = kept_names;
  expected.push_back("local-storage.json");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries(cache()), expected);
  EXPECT_EQ(s.read("local-storage.json").value(), "{\"kept\": 1}");
  EXPECT_TRUE(fs::exists(root / "outside.json"));

  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  // Waiting for the killed holder ensures that its descriptor is closed and the lock released
  // before this call.
  EXPECT_EQ(s.clean_up_at_start(), 1);  // its writer is gone now
  EXPECT_EQ(s.clean_up_at_start(), 0);
}

TEST_F(JsonStoreTest, ALinkInTheStoreIsNotFollowed) {
  std::ofstream(root / "secret.txt") << "outside the store";
  fs::create_directories(cache());
  fs::create_symlink(root / "secret.txt", cache() / "linked.json");
  const auto s = store();
  // This is the system's text for error 40, which an open that refuses to follow links also
  // returns; there is no loop of links here.
  EXPECT_EQ(s.read("linked.json").error(), "Too many levels of symbolic links (os error 40)");
  // A write replaces the link itself; the file it pointed to stays as it was.
  ASSERT_TRUE(s.write("linked.json", "{}").has_value());
  EXPECT_FALSE(fs::is_symlink(cache() / "linked.json"));
  EXPECT_EQ(s.read("linked.json").value(), "{}");
  std::ifstream in(root / "secret.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "outside the store");
}

// The mask drops the file type and keeps the permission bits with the set-id and sticky bits. A
// failed stat is reported with the path.
mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST_F(JsonStoreTest, FoldersAreTheOwnersAlone) {
  // A fixed mask makes the result independent of the caller's. Under 022 an ordinary mkdir would
  // give 0755, so 0700 has to come from the store. The old mask is put back at the end, as it
  // applies to the whole process.
  const mode_t old_mask = ::umask(022);
  // Made by the store: the application folder and the store folder.
  JsonStore fresh([dir = root / "new" / "net.velmora.papp"] { return std::optional<fs::path>(dir); });
  ASSERT_TRUE(fresh.write("a.json", "{}").has_value());
  EXPECT_EQ(mode_of(root / "new" / "net.velmora.papp"), 0700u);
  EXPECT_EQ(mode_of(root / "new" / "net.velmora.papp" / "cache"), 0700u);
  // The missing parent folder is made private too, not only the two folders below it.
  EXPECT_EQ(mode_of(root / "new"), 0700u);

  // Left open by an earlier version: narrowed; the file itself stays the owner's only.
  fs::create_directories(cache());
  fs::permissions(cache(), fs::perms(0755));
  ASSERT_TRUE(store().write("b.json", "{}").has_value());
  EXPECT_EQ(mode_of(cache()), 0700u);
  EXPECT_EQ(mode_of(cache() / "b.json"), 0600u);
  fs::permissions(cache(), fs::perms(0750));
  store().clean_up_at_start();  // at start as well, before any call
  EXPECT_EQ(mode_of(cache()), 0700u);
  // Cleaning up where no folder exists counts zero and creates nothing.
  JsonStore unused([dir = root / "unused"] { return std::optional<fs::path>(dir); });
  EXPECT_EQ(unused.clean_up_at_start(), 0);
  EXPECT_FALSE(fs::exists(root / "unused"));  // the store folder is still made by the first call

  // A file in the way is no folder.
  std::ofstream(root / "file") << "x";
  EXPECT_FALSE(platform::create_private_folders(root / "file"));
  EXPECT_FALSE(platform::create_private_folders(root / "file" / "below"));
  EXPECT_TRUE(platform::create_private_folders(root / "a" / "b" / "c"));
  EXPECT_EQ(mode_of(root / "a" / "b"), 0700u);
  ::umask(old_mask);
}

// Covers the shortest faults of each kind: overlong forms, a surrogate, a value past the range, a
// cut sequence and a byte that never occurs in UTF-8. An embedded zero byte is valid text.
TEST(Utf8, ValidationTable) {
  struct Case {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"Привет", true},
      {"\xF0\x9F\x98\x80", true},   // U+1F600
      {"\xC0\xAF", false},          // overlong "/"
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xC3", false},              // cut short
      {"\xFF", false},
      {std::string("a\0b", 3), true},
  };
  for (const auto& c : cases) EXPECT_EQ(text::is_valid_utf8(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
  // The same amid ASCII, at every place around the eight-byte steps that ASCII runs take.
  for (const auto& c : cases) {
    // The filler totals 17 bytes, so each case moves from the very start to the very end. With 7
    // bytes before it, a two-byte case occupies positions 7 and 8 and straddles the first
    // eight-byte boundary. The cut sequence is then followed by "b" instead of the end and must
    // still fail.
    for (std::size_t before = 0; before <= 17; ++before) {
      const std::string bytes = std::string(before, 'a') + c.bytes + std::string(17 - before, 'b');
      EXPECT_EQ(text::is_valid_utf8(bytes), c.valid) << ::testing::PrintToString(bytes);
    }
  }
}

}  // namespace
}  // namespace velmora::store
