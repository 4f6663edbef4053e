// Semantic versions (major.minor.patch, optional pre-release and build metadata) and their
// order: numbers numerically; a pre-release below its release; pre-release identifiers one by
// one (numeric ones as numbers, below alphanumeric ones); build metadata decides last.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace velmora::services::updater {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre;    // dot-separated identifiers without the "-"; empty: a release
  std::string build;  // dot-separated identifiers without the "+"; empty: none

  std::string text() const;
};

// Parses a strict semantic version; the failure names what was wrong and where, e.g.
// "unexpected character 'x' while parsing minor version number".
Result<Version> parse_version(std::string_view text);

std::strong_ordering compare_versions(const Version& a, const Version& b);

}  // namespace velmora::services::updater
