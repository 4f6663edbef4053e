#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "fakes.h"
#include "services/store/json_store.h"
#include "text/utf8.h"

namespace velmora::store {
namespace {

namespace fs = std::filesystem;

class JsonStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("velmora-store-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "app");
  }
  void TearDown() override { fs::remove_all(root); }

  JsonStore store() const {
    return JsonStore([dir = root / "app"] { return std::optional<fs::path>(dir); });
  }
  fs::path cache() const { return root / "app" / "cache"; }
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

TEST_F(JsonStoreTest, RoundTripsTextExactlyAndTruncates) {
  const auto s = store();
  const std::string cyrillic = "{\n  \"name\": \"Ванпанчмен — 2 сезон ✓\"\r\n}";
  for (const std::string& text : {cyrillic, std::string(), std::string("x")}) {
    ASSERT_TRUE(s.write("animes.json", text).has_value());
    EXPECT_EQ(s.read("animes.json").value(), text);
  }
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
  EXPECT_TRUE(s.write(std::string("a\0b", 3), "{}").error().starts_with("Недопустимое имя файла"));
  EXPECT_TRUE(entries(cache()).empty());
  EXPECT_EQ(entries(root / "app"), std::vector<std::string>{"cache"});
  EXPECT_EQ(entries(root), std::vector<std::string>{"app"});
}

TEST_F(JsonStoreTest, InvalidUtf8AndFoldersAreReportedByTheirTexts) {
  fs::create_directories(cache());
  std::ofstream(cache() / "bad.json", std::ios::binary) << "{\"a\":\"\xC3\x28\"}";
  EXPECT_EQ(store().read("bad.json").error(), "stream did not contain valid UTF-8");
  fs::create_directories(cache() / "folder.json");
  EXPECT_EQ(store().read("folder.json").error(), "Is a directory (os error 21)");
  EXPECT_EQ(store().write("folder.json", "{}").error(), "Is a directory (os error 21)");
}

TEST_F(JsonStoreTest, AFileNamedCacheBlocksEveryCall) {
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
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    auto result = s.write("local-storage.json", std::string(100000, 'x'));
    std::fprintf(stderr, "%s", result.error().c_str());
    std::exit(result.has_value() ? 0 : 3);
  };
  EXPECT_EXIT(write_until_the_limit(), ::testing::ExitedWithCode(3), "^File too large \\(os error 27\\)$");
  EXPECT_EQ(s.read("local-storage.json").value(), old_text);
  EXPECT_EQ(entries(cache()), std::vector<std::string>{"local-storage.json"});
}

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
}

}  // namespace
}  // namespace velmora::store
