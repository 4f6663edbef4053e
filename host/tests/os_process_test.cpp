// The `os` service (page object, queries, locale) and the `process` service.
#include <gtest/gtest.h>

#include "bridge/dispatcher.h"
#include "bridge/permissions.h"
#include "fakes.h"
#include "platform/os_facts.h"
#include "services/os/os_service.h"
#include "services/process/process_service.h"

namespace velmora::services {
namespace {

using bridge::json;
using velmora::testing::call;

// Filled by position: the line ending comes first, then type, platform, family, version,
// architecture, an empty executable extension and the host name. Type and platform are both
// "linux", so these values would not reveal the two being swapped.
platform::OsFacts sample_facts() { return {"\n", "linux", "linux", "unix", "12", "x86_64", "", "box"}; }

// The codeset after "." and the modifier after "@" are dropped and "_" becomes "-": "pt_BR.utf8@x"
// gives "pt-BR". C, POSIX and the empty name stand for no language and give no tag.
TEST(Locale, PosixNamesBecomeLanguageTags) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"ru_RU.UTF-8", "ru-RU"},  {"en_US", "en-US"},        {"de", "de"},
      {"sr_RS@latin", "sr-RS"},  {"pt_BR.utf8@x", "pt-BR"}, {"C", std::nullopt},
      {"C.UTF-8", std::nullopt}, {"POSIX", std::nullopt},   {"", std::nullopt},
  };
  for (const auto& [name, tag] : cases) EXPECT_EQ(locale_tag(name), tag) << name;
}

// The four settings are tried from left to right, and the first entry of the colon-separated
// language list wins. A C locale in the second place ends the search: the result is empty, not
// "ru-RU" from the last one.
TEST(Locale, TheFirstPreferredLanguageWins) {
  const struct {
    platform::LocaleSettings settings;
    std::optional<std::string> tag;
  } cases[] = {
      {{"", "", "", "ru_RU.UTF-8"}, "ru-RU"},
      {{"", "", "de_DE.UTF-8", "ru_RU.UTF-8"}, "de-DE"},
      {{"", "en_GB.UTF-8", "de_DE.UTF-8", "ru_RU.UTF-8"}, "en-GB"},
      {{"uk:ru", "", "", "ru_RU.UTF-8"}, "uk"},
      {{"uk_UA:ru", "C", "", "ru_RU.UTF-8"}, std::nullopt},  // LANGUAGE does not count under the C locale
      {{"", "", "", ""}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui_locale(c.settings), c.tag)
        << c.settings.language << "|" << c.settings.lc_all << "|" << c.settings.lang;
  }
}

TEST(OsService, QueriesAnswerTheFactsAndThePageObjectCarriesThem) {
  std::optional<std::string> locale = "ru-RU";
  auto service = os_service(sample_facts(), [&] { return locale; });
  const std::pair<const char*, const char*> answers[] = {
      {"os_type", "linux"},  {"platform", "linux"}, {"family", "unix"},  {"version", "12"},
      {"exe_extension", ""}, {"arch", "x86_64"},    {"hostname", "box"},
  };
  for (const auto& [command, value] : answers)
    EXPECT_EQ(call(service.commands.at(command), {}).value(), value) << command;
  EXPECT_EQ(call(service.commands.at("locale"), {}).value(), "ru-RU");
  // The service holds the function, not its first answer, so a later change shows in the next
  // query; no locale is sent as null.
  locale.reset();
  EXPECT_EQ(call(service.commands.at("locale"), {}).value(), nullptr);

  // The page gets its facts from one script, as a frozen object with the keys in alphabetical
  // order. The host name is not among them and has to be queried.
  ASSERT_EQ(service.page_scripts.size(), 1u);
  const std::string& script = service.page_scripts[0];
  EXPECT_NE(
      script.find(
          R"("__HOST_OS_INFO__", { value: Object.freeze({"arch":"x86_64","eol":"\n","exe_extension":"","family":"unix","os_type":"linux","platform":"linux","version":"12"}) })"),
      std::string::npos)
      << script;
}

// Runs on the real machine, so values that differ between systems are only required not to be
// empty.
TEST(OsService, ThisMachinesFacts) {
  const auto facts = platform::os_facts();
  EXPECT_EQ(facts.os_type, "linux");
  EXPECT_EQ(facts.family, "unix");
  EXPECT_EQ(facts.eol, "\n");
  EXPECT_EQ(facts.exe_extension, "");
  EXPECT_FALSE(facts.version.empty());
  EXPECT_FALSE(facts.arch.empty());
}

// Stands in for the real process actions and notes the order in which the service takes them. The
// callables capture `this`, so the record must outlive the service built from it.
struct ProcessRecord {
  std::vector<std::string> steps;
  std::optional<std::string> start_failure;
  ProcessControl control() {
    return {[this] { steps.push_back("clean-up"); },
            [this](int code) { steps.push_back("exit " + std::to_string(code)); },
            [this]() -> Result<void> {
              steps.push_back("start again");
              if (start_failure) return Failure{*start_failure};
              return ok();
            }};
  }
};

// A restart starts the new process before it cleans up this one. If the start fails, neither
// clean-up nor exit has happened and the program can keep running.
TEST(ProcessService, ExitAndRestartRunTheCleanUpFirst) {
  ProcessRecord record;
  auto service = process_service(record.control());
  ASSERT_TRUE(call(service.commands.at("exit"), {{"code", -3}}));
  EXPECT_EQ(record.steps, (std::vector<std::string>{"clean-up", "exit -3"}));

  record.steps.clear();
  ASSERT_TRUE(call(service.commands.at("restart"), {}));
  EXPECT_EQ(record.steps, (std::vector<std::string>{"start again", "clean-up", "exit 0"}));

  record.steps.clear();
  record.start_failure = "Permission denied (os error 13)";
  EXPECT_EQ(call(service.commands.at("restart"), {}).error(), "Permission denied (os error 13)");
  EXPECT_EQ(record.steps, (std::vector<std::string>{"start again"}));  // this run goes on untouched

  record.steps.clear();
  EXPECT_EQ(call(service.commands.at("exit"), {{"code", "1"}}).error(),
            "invalid args `code` for command `exit`: invalid type: string \"1\", expected i32");
  // 4294967296 is 2 to the power 32, which would become exit code 0 if it were cut down to 32
  // bits. It has to be refused instead.
  EXPECT_EQ(call(service.commands.at("exit"), {{"code", 4294967296}}).error(),
            "invalid args `code` for command `exit`: invalid value: integer `4294967296`, expected i32");
  EXPECT_EQ(call(service.commands.at("exit"), json::object()).error(),
            "invalid args `code` for command `exit`: command exit missing required key code");
  // The arguments are checked before the first step, so a malformed call does not even clean up.
  EXPECT_TRUE(record.steps.empty());
}

TEST(ProcessService, ThePageCanNeverReachIt) {
  ProcessRecord record;
  bridge::ServiceRegistry registry;
  registry.add(process_service(record.control()));
  const auto permissions = velmora::testing::standard_permissions();
  const bridge::HandlerTable own;
  const bridge::Dispatcher dispatcher("key", permissions, registry, own);
  // The key matches and the call comes from the main window at the app's own address, so the
  // refusal rests on the permission set alone. The service is registered, which rules out an
  // unknown command as the cause.
  for (const char* command : {"plugin:process|exit", "plugin:process|restart"}) {
    const auto out =
        velmora::testing::dispatch(dispatcher, {"main", "velmora://localhost"}, "key", command, {{"code", 0}});
    EXPECT_EQ(out.error(), std::string("Command ") + command + " not allowed by ACL");
  }
  EXPECT_TRUE(record.steps.empty());
}

}  // namespace
}  // namespace velmora::services
