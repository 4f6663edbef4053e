// What the web view lets its pages do with the window, and how often a dead page comes back.
#include <gtest/gtest.h>

#include "webview/navigation_policy.h"
#include "webview/reload_budget.h"

namespace velmora::webview {
namespace {

constexpr std::string_view kOwn = "velmora://localhost";
using Kind = PolicyQuestion::Kind;

TEST(NavigationPolicy, OwnOrigin) {
  struct Case {
    const char* url;
    bool own;
  } cases[] = {
      {"velmora://localhost/", true},
      {"velmora://localhost/anime?id=1#x", true},
      {"VELMORA://LocalHost/", true},
      {"velmora://localhost", true},
      {"velmora://localhost.evil.example/", false},
      {"velmora://evil.example/", false},
      {"velmora://localhost:8080/", false},
      {"velmora://user@localhost/", false},
      {"http://localhost/", false},
      {"https://velmora/localhost", false},
      {"velmora:localhost", false},
      {"about:blank", false},
      {"", false},
      {"not a url", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_own_origin(c.url, kOwn), c.own) << c.url;
}

// Every question the engine asks, with the answer: the main frame keeps the app's own page,
// frames go where their own rules let them, nothing opens a window and nothing is saved.
TEST(NavigationPolicy, DecisionTable) {
  struct Case {
    const char* what;
    PolicyQuestion question;
    Verdict verdict;
  } cases[] = {
      {"our page loads", {Kind::answer, "velmora://localhost/", true, true, false}, Verdict::allow},
      {"a frame's page",
       {Kind::answer, "http://127.0.0.1:4/outside-player/embed/1", false, true, false},
       Verdict::allow},
      {"a frame's picture", {Kind::answer, "https://cdn.example/a.jpg", false, true, false}, Verdict::allow},
      {"a remote page for the main frame",
       {Kind::answer, "https://evil.example/login", true, true, false},
       Verdict::refuse},
      {"another host of our scheme for the main frame",
       {Kind::answer, "velmora://evil/", true, true, false},
       Verdict::refuse},
      {"a blob of another origin for the main frame",
       {Kind::answer, "blob:https://evil.example/0f", true, true, false},
       Verdict::refuse},
      {"an attachment in a hidden frame",
       {Kind::answer, "https://evil.example/thesis.odt", false, true, true},
       Verdict::refuse},
      {"an attachment even from our origin",
       {Kind::answer, "velmora://localhost/x", true, true, true},
       Verdict::refuse},
      {"a type the engine cannot show",
       {Kind::answer, "https://evil.example/photo.bin", false, false, false},
       Verdict::refuse},
      {"a window of our page", {Kind::new_window, "velmora://localhost/"}, Verdict::refuse},
      {"a window of a remote page", {Kind::new_window, "https://evil.example/"}, Verdict::refuse},
      // The engine does not say which frame a navigation is for: the main frame's are held at
      // their answer above, and at their document below.
      {"a navigation to our page", {Kind::navigation, "velmora://localhost/"}, Verdict::allow},
      {"a navigation elsewhere", {Kind::navigation, "https://evil.example/"}, Verdict::allow},
      // Documents the main frame gets without an answer to decide on: only ours may stay.
      {"our page in the main frame", {Kind::main_document, "velmora://localhost/anime?id=1"}, Verdict::allow},
      {"a blank main frame", {Kind::main_document, "about:blank"}, Verdict::refuse},
      {"a frame's srcdoc document as the main one", {Kind::main_document, "about:srcdoc"}, Verdict::refuse},
      {"a data: document in the main frame",
       {Kind::main_document, "data:text/html,<title>velmora://localhost/</title>"},
       Verdict::refuse},
      {"a remote page in the main frame", {Kind::main_document, "https://evil.example/"}, Verdict::refuse},
      {"a document with no address", {Kind::main_document, ""}, Verdict::refuse},
  };
  for (const auto& c : cases) EXPECT_EQ(decide(c.question, kOwn), c.verdict) << c.what;
}

TEST(ReloadBudget, AtMostTheLimitWithinAnyPeriod) {
  using namespace std::chrono_literals;
  ReloadBudget budget(3, 60s);
  const ReloadBudget::Clock::time_point start{};
  EXPECT_TRUE(budget.take(start));
  EXPECT_TRUE(budget.take(start + 10s));
  EXPECT_TRUE(budget.take(start + 20s));
  EXPECT_FALSE(budget.take(start + 30s));  // a fourth within the minute
  EXPECT_FALSE(budget.take(start + 59s));
  EXPECT_TRUE(budget.take(start + 60s));   // the first has left the period
  EXPECT_FALSE(budget.take(start + 61s));  // refusals are not counted, but 10 s and 20 s still are
  EXPECT_TRUE(budget.take(start + 70s));
}

}  // namespace
}  // namespace velmora::webview
