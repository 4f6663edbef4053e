// The update server's answer: any bytes are refused or read without harm; a manifest that
// reads has a version that reads back to itself and offers a download in exactly one form.
#include <cstdint>
#include <nlohmann/json.hpp>

#include "property.h"
#include "services/updater/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora::services::updater;

  const auto document = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return 0;
  const auto manifest = read_manifest(document);
  if (!manifest) {
    FUZZ_REQUIRE(!manifest.error().empty());
    return 0;
  }

  const Version& version = manifest->version;
  const auto again = parse_version(version.text());
  FUZZ_REQUIRE(again.has_value());
  FUZZ_REQUIRE(compare_versions(*again, version) == std::strong_ordering::equal);
  FUZZ_REQUIRE(again->text() == version.text());

  FUZZ_REQUIRE(manifest->platforms.has_value() != manifest->download.has_value());
  const auto linux_download = download_for(*manifest, "linux-x86_64");
  if (manifest->download) {
    FUZZ_REQUIRE(linux_download.has_value() && linux_download->url == manifest->download->url);
  } else {
    for (const auto& [key, offered] : *manifest->platforms) {
      const auto found = download_for(*manifest, key);
      FUZZ_REQUIRE(found.has_value() && found->url == offered.url && found->signature == offered.signature);
    }
    FUZZ_REQUIRE(linux_download.has_value() == manifest->platforms->contains("linux-x86_64"));
  }
  return 0;
}
