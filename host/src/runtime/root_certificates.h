// The Mozilla root certificates compiled into the program: the only roots the host's TLS
// connections trust (the system's store is never consulted).
#pragma once

#include <string_view>

namespace velmora::runtime {

// PEM text, many certificates.
std::string_view compiled_root_certificates();

}  // namespace velmora::runtime
