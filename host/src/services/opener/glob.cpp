#include "services/opener/glob.h"

#include <algorithm>
#include <vector>

namespace velmora::services::opener {

bool glob_match(std::string_view pattern, std::string_view text, bool star_crosses_separator) {
  // matched[j]: the pattern so far matches the first j characters of the text.
  std::vector<char> matched(text.size() + 1, 0), next(text.size() + 1, 0);
  matched[0] = 1;
  for (std::size_t p = 0; p < pattern.size(); ++p) {
    const char c = pattern[p];
    std::fill(next.begin(), next.end(), 0);
    if (c == '*') {
      const bool double_star = p + 1 < pattern.size() && pattern[p + 1] == '*';
      const bool crosses = double_star || star_crosses_separator;
      if (double_star) ++p;
      // A star extends every match so far over characters it may cover.
      bool open = false;
      for (std::size_t j = 0; j <= text.size(); ++j) {
        if (matched[j]) open = true;
        if (open) next[j] = 1;
        if (j < text.size() && !crosses && text[j] == '/') open = false;
      }
    } else {
      for (std::size_t j = 0; j < text.size(); ++j) {
        if (!matched[j]) continue;
        if (c == '?' ? text[j] != '/' : text[j] == c) next[j + 1] = 1;
      }
    }
    matched.swap(next);
  }
  return matched[text.size()] != 0;
}

}  // namespace velmora::services::opener
