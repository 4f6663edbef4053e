/*
 * Answers the web view's questions with a fixed verdict for each kind, comparing origins only
 * where the main frame's document is at stake. Nothing is remembered between questions.
 */
#include "webview/navigation_policy.h"

#include <boost/url/parse.hpp>

namespace velmora::webview {

namespace {

// Folds only A to Z, independent of the locale; schemes and hosts are case-insensitive.
bool same_text_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

bool is_own_origin(std::string_view url, std::string_view own_origin) {
  const auto target = boost::urls::parse_uri(url);
  const auto own = boost::urls::parse_uri(own_origin);
  // Text that does not parse as an absolute URI belongs to no origin.
  if (!target || !own) return false;
  // "about:blank" fails for want of an authority, and an explicit port fails even when it is the
  // scheme's default.
  return target->has_authority() && !target->has_userinfo() && !target->has_port() &&
         same_text_ignoring_case(target->scheme(), own->scheme()) &&
         same_text_ignoring_case(target->encoded_host(), own->encoded_host());
}

Verdict decide(const PolicyQuestion& question, std::string_view own_origin) {
  using Kind = PolicyQuestion::Kind;
  switch (question.kind) {
    case Kind::new_window: return Verdict::refuse;
    case Kind::navigation: return Verdict::allow;
    case Kind::main_document: return is_own_origin(question.url, own_origin) ? Verdict::allow : Verdict::refuse;
    case Kind::answer:
      // Shown or nothing: whatever the engine would save instead is never started.
      if (question.attachment || !question.displayable) return Verdict::refuse;
      // Other origins are still allowed in subframes.
      if (question.main_document && !is_own_origin(question.url, own_origin)) return Verdict::refuse;
      return Verdict::allow;
  }
  return Verdict::refuse;
}

}  // namespace velmora::webview
