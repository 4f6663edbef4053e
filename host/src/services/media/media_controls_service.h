// The `media-controls` service: the page reports what plays ("update" with its state, or null
// when the episode's page goes) and the platform's media controls show it.
#pragma once

#include <functional>

#include "bridge/service_registry.h"
#include "platform/media_controls.h"

namespace velmora::services {

// `controls` gives the media controls, or nullptr while there are none.
bridge::Service media_controls_service(std::function<platform::MediaControls*()> controls);

}  // namespace velmora::services
