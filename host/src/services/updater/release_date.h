// Publication dates of releases: RFC 3339 date-times ("2024-05-01T12:30:00.5+03:00") and the
// text the page is given for them: date, time of day and UTC offset separated by blanks
// ("2024-05-01 12:30:00.5 +03:00:00").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace velmora::services::updater {

struct ReleaseDate {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::uint32_t nanosecond = 0;
  int offset_seconds = 0;  // east of UTC

  std::string text() const;
};

// Fails with the parser's message, e.g. "the 'month' component could not be parsed".
Result<ReleaseDate> parse_rfc3339(std::string_view text);

}  // namespace velmora::services::updater
