// Conversion between the engine's JavaScript values and JSON values, so that command
// calls cross the bridge without being written out as JSON text and parsed again.
#pragma once

#include <jsc/jsc.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "bridge/dispatcher.h"
#include "platform/linux/glib_handles.h"

namespace velmora::platform {

// nullopt for values beyond `bounds` (nesting, elements and members, bytes of text) or of
// kinds JSON lacks (functions, symbols). `undefined` members of objects are left out, as
// JSON.stringify does.
std::optional<nlohmann::json> to_json(JSCValue* value, const bridge::ValueBounds& bounds);
// The same within the default bounds.
std::optional<nlohmann::json> to_json(JSCValue* value);

// A new value in `context`.
GObjectHandle<JSCValue> to_js(JSCContext* context, const nlohmann::json& value);

}  // namespace velmora::platform
