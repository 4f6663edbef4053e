// The check of a start's arguments for a link of the program's scheme: whatever the
// arguments, a link is taken only as [program, link] with the "velm" scheme, it is announced
// once and becomes the current link, and its normal form is stable.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "property.h"
#include "services/deeplink/link_service.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velmora::bridge::json;
  using velmora::deeplink::normalise_absolute_url;

  FuzzedDataProvider input(data, size);
  std::vector<std::string> arguments{"/usr/bin/velmora"};
  // Mostly the usual two arguments; sometimes none or more.
  const auto extra = input.ConsumeIntegralInRange<int>(0, 7);
  const std::size_t links = extra < 5 ? 1 : static_cast<std::size_t>(extra - 5) * 2;
  for (std::size_t i = 0; i < links; ++i) arguments.push_back(input.ConsumeRandomLengthString(256));
  if (input.remaining_bytes() > 0 && arguments.size() == 2) arguments[1] += input.ConsumeRemainingBytesAsString();

  std::vector<json> announced;
  velmora::deeplink::LinkService service({"velm"}, [&](std::string_view event, const json& payload) {
    FUZZ_REQUIRE(event == velmora::deeplink::kNewUrlEvent);
    announced.push_back(payload);
  });
  service.check_link_arguments(arguments);

  const json current = service.current();
  if (arguments.size() == 2) {
    const auto normal = normalise_absolute_url(arguments[1]);
    FUZZ_REQUIRE(announced.size() == (normal && normal->starts_with("velm:") ? 1U : 0U));
  }
  if (announced.empty()) {
    FUZZ_REQUIRE(current.is_null());
  } else {
    FUZZ_REQUIRE(arguments.size() == 2);
    FUZZ_REQUIRE(announced.size() == 1);
    FUZZ_REQUIRE(announced[0] == current);
    FUZZ_REQUIRE(current.is_array() && current.size() == 1 && current[0].is_string());
    const auto link = current[0].get<std::string>();
    FUZZ_REQUIRE(link.starts_with("velm:"));
    FUZZ_REQUIRE(normalise_absolute_url(link) == link);
  }

  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (const auto normal = normalise_absolute_url(arguments[i])) {
      FUZZ_REQUIRE(normalise_absolute_url(*normal) == normal);
    }
  }
  return 0;
}
