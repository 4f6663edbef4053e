/*
 * Parses semantic versions, prints them and puts them in a total order. A cursor reads three
 * numbers and then the optional pre-release and build parts, and stops at the first error with a
 * message that names the part being read. Comparison goes from the numbers to the pre-release and
 * then to the build metadata, splitting the last two at their dots. The updater relies on that
 * order to decide whether an offered version is newer.
 */
#include "services/updater/version.h"

#include <cstdio>
#include <vector>

namespace velmora::services::updater {

namespace {

// These are more than message text: dot() and identifiers() compare against them to choose their
// behaviour, so callers must pass these constants.
constexpr std::string_view kMajor = "major version number";
constexpr std::string_view kMinor = "minor version number";
constexpr std::string_view kPatch = "patch version number";
constexpr std::string_view kPre = "pre-release identifier";
constexpr std::string_view kBuild = "build metadata";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_char(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'; }

// A character as the parser's messages quote it: 'x', with escapes for the unprintable.
std::string quoted(char c) {
  // Without the cast, a byte of 0x80 or above could be negative and print as a long run of f
  // digits.
  const auto u = static_cast<unsigned char>(c);
  switch (c) {
    case '\'': return "'\\''";
    case '\\': return "'\\\\'";
    case '\n': return "'\\n'";
    case '\r': return "'\\r'";
    case '\t': return "'\\t'";
    default: break;
  }
  if (u < 0x20 || u >= 0x7f) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "'\\u{%x}'", u);
    return buffer;
  }
  return std::string("'") + c + "'";
}

Failure unexpected_end(std::string_view where) {
  return {"unexpected end of input while parsing " + std::string(where)};
}
Failure unexpected_char(char c, std::string_view where) {
  return {"unexpected character " + quoted(c) + " while parsing " + std::string(where)};
}
Failure unexpected_after(char c, std::string_view where) {
  return {"unexpected character " + quoted(c) + " after " + std::string(where)};
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  bool done() const { return at_ == text_.size(); }
  // Has no bounds test, so done() must be checked first.
  char peek() const { return text_[at_]; }
  void skip() { ++at_; }

  Result<std::uint64_t> number(std::string_view where) {
    if (done()) return unexpected_end(where);
    if (!is_digit(peek())) return unexpected_char(peek(), where);
    const std::size_t start = at_;
    std::uint64_t value = 0;
    while (!done() && is_digit(peek())) {
      const auto digit = static_cast<std::uint64_t>(peek() - '0');
      // Tests before multiplying, so the sum can't wrap. With value 1844674407370955161 a next
      // digit of 5 just fits and 6 is refused.
      if (value > (UINT64_MAX - digit) / 10) return Failure{"value of " + std::string(where) + " exceeds u64::MAX"};
      value = value * 10 + digit;
      skip();
    }
    // The length test lets a plain "0" through while "01" is refused.
    if (at_ - start > 1 && text_[start] == '0') return Failure{"invalid leading zero in " + std::string(where)};
    return value;
  }

  Result<void> dot(std::string_view after) {
    // When the text ends, the message names the number that should come next: "1" fails while
    // parsing the minor version number. A wrong character is instead reported as coming after the
    // number just read.
    if (done()) return unexpected_end(after == kMajor ? kMinor : kPatch);
    if (peek() != '.') return unexpected_after(peek(), after);
    skip();
    return ok();
  }

  // Dot-separated identifiers up to `stop` (or the end); numeric pre-release identifiers
  // must not have leading zeros.
  Result<std::string> identifiers(std::string_view where, char stop) {
    const std::size_t start = at_;
    std::size_t segment = at_;
    // Runs at each dot and once at the end, so "a..b", "a." and an empty part are all refused.
    auto close_segment = [&]() -> Result<void> {
      if (at_ == segment) return Failure{"empty identifier segment in " + std::string(where)};
      const std::string_view part = text_.substr(segment, at_ - segment);
      bool numeric = true;
      for (char c : part) numeric = numeric && is_digit(c);
      // Applies to the pre-release only: "1.0.0-01" is refused, but "1.0.0+01" and "1.0.0-0" pass.
      if (where == kPre && numeric && part.size() > 1 && part[0] == '0') {
        return Failure{"invalid leading zero in " + std::string(where)};
      }
      return ok();
    };
    while (!done() && peek() != stop) {
      const char c = peek();
      if (c == '.') {
        if (auto closed = close_segment(); !closed) return closed.failure();
        skip();
        segment = at_;
        continue;
      }
      if (!is_identifier_char(c)) {
        // A bad character at the start of a segment counts as an empty segment: "-$" gives that
        // message, while "-a$" complains about '$'.
        if (at_ == segment) return Failure{"empty identifier segment in " + std::string(where)};
        return unexpected_after(c, where);
      }
      skip();
    }
    if (auto closed = close_segment(); !closed) return closed.failure();
    return std::string(text_.substr(start, at_ - start));
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// The parts are views into `text`, which must outlive them. There is at least one part, even when
// no dot is found.
std::vector<std::string_view> split(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

bool all_digits(std::string_view s) {
  for (char c : s) {
    if (!is_digit(c)) return false;
  }
  return !s.empty();
}

// Two digit strings by value (any length, leading zeros allowed), then by written length.
std::strong_ordering compare_numeric(std::string_view a, std::string_view b) {
  auto strip = [](std::string_view s) {
    while (s.size() > 1 && s[0] == '0') s.remove_prefix(1);
    return s;
  };
  const auto x = strip(a), y = strip(b);
  // Once leading zeros are gone, more digits means a larger number, and equal lengths compare
  // correctly as text. Nothing is converted, so long digit strings can't overflow.
  if (auto c = x.size() <=> y.size(); c != 0) return c;
  if (auto c = x.compare(y) <=> 0; c != 0) return c;
  // Equal values still need an order: "01" ranks above "1", which can occur in build metadata.
  return a.size() <=> b.size();
}

// Identifier lists: numeric ones by value and below alphanumeric ones, others in ASCII
// order; a list that is a prefix of the other is lower.
std::strong_ordering compare_identifiers(std::string_view a, std::string_view b) {
  const auto xs = split(a), ys = split(b);
  for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
    // Both kinds must be known first: "rc.2" is below "rc.10" by value, while "2" is below "beta"
    // because it is numeric.
    const bool xn = all_digits(xs[i]), yn = all_digits(ys[i]);
    std::strong_ordering c = std::strong_ordering::equal;
    if (xn && yn)
      c = compare_numeric(xs[i], ys[i]);
    else if (xn != yn)
      c = xn ? std::strong_ordering::less : std::strong_ordering::greater;
    else
      c = xs[i].compare(ys[i]) <=> 0;
    if (c != 0) return c;
  }
  // All shared parts were equal, so the longer list is higher: "alpha" is below "alpha.1".
  return xs.size() <=> ys.size();
}

}  // namespace

std::string Version::text() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  // Empty parts are left out together with their sign, since parse_version() would refuse a bare
  // "1.2.3-".
  if (!pre.empty()) out += "-" + pre;
  if (!build.empty()) out += "+" + build;
  return out;
}

Result<Version> parse_version(std::string_view text) {
  if (text.empty()) return Failure{"empty string, expected a semver version"};
  Reader in(text);
  Version v;
  auto major = in.number(kMajor);
  if (!major) return major.failure();
  if (auto d = in.dot(kMajor); !d) return d.failure();
  auto minor = in.number(kMinor);
  if (!minor) return minor.failure();
  if (auto d = in.dot(kMinor); !d) return d.failure();
  auto patch = in.number(kPatch);
  if (!patch) return patch.failure();
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  // A version may end after the patch number; both text parts then stay empty.
  if (in.done()) return v;
  if (in.peek() == '-') {
    in.skip();
    auto pre = in.identifiers(kPre, '+');
    if (!pre) return pre.failure();
    v.pre = std::move(*pre);
  } else if (in.peek() != '+') {
    return unexpected_after(in.peek(), kPatch);
  }
  if (in.done()) return v;
  // Only a '+' can stand here: identifiers() stops at one or at the end, and the branch above
  // turned other characters away.
  in.skip();  // the '+'
  // A second '+' is not an identifier character, so "1.0.0+a+b" is refused.
  auto build = in.identifiers(kBuild, '\0');
  if (!build) return build.failure();
  v.build = std::move(*build);
  return v;
}

std::strong_ordering compare_versions(const Version& a, const Version& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // A release ranks above its own pre-releases: 1.0.0 is higher than 1.0.0-rc.1.
  if (a.pre.empty() != b.pre.empty()) return a.pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  if (!a.pre.empty()) {
    if (auto c = compare_identifiers(a.pre, b.pre); c != 0) return c;
  }
  // Build metadata counts too, the reverse way round: 1.0.0 is below 1.0.0+1. The updater
  // therefore offers a build that differs only by a higher suffix.
  if (a.build.empty() != b.build.empty()) {
    return a.build.empty() ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  if (a.build.empty()) return std::strong_ordering::equal;
  return compare_identifiers(a.build, b.build);
}

}  // namespace velmora::services::updater
