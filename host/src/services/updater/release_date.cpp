/*
 * Reads an RFC 3339 date-time from left to right and writes it back in a blank-separated form. A
 * cursor hands the parser digits, literals and the fraction, and the first piece that fails ends
 * the parse with its own message. Month, day and time of day are range-checked only once the whole
 * text has been read, so trailing characters are reported before a month of 13. Writing uses the
 * stored fields alone.
 */
#include "services/updater/release_date.h"

#include <cstdio>
#include <cstdlib>

namespace velmora::services::updater {

namespace {

Failure invalid_component(std::string_view name) {
  return {"the '" + std::string(name) + "' component could not be parsed"};
}
// `given_others` marks a limit that depends on other fields, as the last day of a month does.
Failure out_of_range(std::string_view name, int low, int high, bool given_others = false) {
  std::string text = std::string(name) + " must be in the range " + std::to_string(low) + "..=" + std::to_string(high);
  if (given_others) text += " given values of other parameters";
  return {text};
}

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
// `month` must already be 1 to 12, because it indexes the table.
int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  bool done() const { return at_ >= text_.size(); }
  // The '\0' at the end is neither a digit nor '.', so the digit loops stop there without a bounds
  // test of their own.
  char peek() const { return done() ? '\0' : text_[at_]; }

  // Exactly `width` digits.
  Result<int> digits(std::size_t width, std::string_view name) {
    int value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      const char c = peek();
      if (c < '0' || c > '9') return invalid_component(name);
      value = value * 10 + (c - '0');
      ++at_;
    }
    return value;
  }

  // One literal character out of `allowed`.
  Result<char> literal(std::string_view allowed) {
    const char c = peek();
    if (done() || allowed.find(c) == std::string_view::npos) return Failure{"a character literal was not valid"};
    ++at_;
    return c;
  }

  // One or more digits after the decimal point; only the first nine count.
  Result<std::uint32_t> fraction() {
    std::uint32_t value = 0;
    std::size_t count = 0;
    while (peek() >= '0' && peek() <= '9') {
      // Digits past the ninth are consumed but dropped, so the value is cut, not rounded, and
      // stays within 32 bits.
      if (count < 9) value = value * 10 + static_cast<std::uint32_t>(peek() - '0');
      ++count;
      ++at_;
    }
    if (count == 0) return invalid_component("subsecond");
    // Scales to nanoseconds: ".5" has one digit, so eight multiplications give 500000000.
    for (std::size_t i = count; i < 9; ++i) value *= 10;
    return value;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

Result<ReleaseDate> parse_rfc3339(std::string_view text) {
  Reader in(text);
  ReleaseDate d;
  struct Step {
    int* target;
    std::size_t width;
    std::string_view name;
    std::string_view then;  // the literal after it, if any
  };
  // The rows follow the order of the text. Nothing is demanded after the second, since either a
  // fraction or the zone may come next.
  const Step steps[] = {
      {&d.year, 4, "year", "-"}, {&d.month, 2, "month", "-"},   {&d.day, 2, "day", "Tt"},
      {&d.hour, 2, "hour", ":"}, {&d.minute, 2, "minute", ":"}, {&d.second, 2, "second", ""},
  };
  for (const auto& step : steps) {
    auto value = in.digits(step.width, step.name);
    if (!value) return value.failure();
    *step.target = *value;
    if (!step.then.empty()) {
      if (auto lit = in.literal(step.then); !lit) return lit.failure();
    }
  }
  if (in.peek() == '.') {
    (void)in.literal(".");
    auto fraction = in.fraction();
    if (!fraction) return fraction.failure();
    d.nanosecond = *fraction;
  }
  auto zone = in.literal("Zz+-");
  if (!zone) return zone.failure();
  if (*zone == '+' || *zone == '-') {
    auto hours = in.digits(2, "offset hour");
    if (!hours) return hours.failure();
    if (auto lit = in.literal(":"); !lit) return lit.failure();
    auto minutes = in.digits(2, "offset minute");
    if (!minutes) return minutes.failure();
    if (*hours > 23) return out_of_range("offset hour", -23, 23);
    if (*minutes > 59) return out_of_range("offset minute", -59, 59);
    // "-03:30" gives 3 * 3600 + 30 * 60 = 12600, then -12600.
    d.offset_seconds = (*hours * 3600 + *minutes * 60) * (*zone == '-' ? -1 : 1);
  }
  if (!in.done()) return Failure{"unexpected trailing characters; the end of input was expected"};

  // The month goes first because the day's limit is looked up with it.
  if (d.month < 1 || d.month > 12) return out_of_range("month", 1, 12);
  if (d.day < 1 || d.day > days_in_month(d.year, d.month)) {
    // 2023-02-29 is refused with 1..=28 and the added words; day 32 of January gets 1..=31 without
    // them.
    return out_of_range("day", 1, days_in_month(d.year, d.month), days_in_month(d.year, d.month) != 31);
  }
  // Upper bounds are enough here, as digits() can't return a negative number. A leap second, 60,
  // is refused.
  if (d.hour > 23) return out_of_range("hour", 0, 23);
  if (d.minute > 59) return out_of_range("minute", 0, 59);
  if (d.second > 59) return out_of_range("second", 0, 59);
  return d;
}

std::string ReleaseDate::text() const {
  // The fraction keeps at least one digit and drops trailing zeros.
  std::uint32_t fraction = nanosecond;
  int width = 9;
  // `width` keeps the leading zeros: 50000000 ns shrinks to 5 with width 2 and prints as "05",
  // while 0 stops at width 1 and prints as "0".
  while (width > 1 && fraction % 10 == 0) {
    fraction /= 10;
    --width;
  }
  // The sign is printed apart, so the divisions work on a positive number: -12600 becomes
  // "-03:30:00".
  const int offset = std::abs(offset_seconds);
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %d:%02d:%02d.%0*u %c%02d:%02d:%02d", year, month, day, hour,
                minute, second, width, fraction, offset_seconds < 0 ? '-' : '+', offset / 3600, offset / 60 % 60,
                offset % 60);
  return buffer;
}

}  // namespace velmora::services::updater
