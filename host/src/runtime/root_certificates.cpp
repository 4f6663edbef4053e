/*
 * Gives access to the embedded PEM text as a view, without copying it.
 */
#include "runtime/root_certificates.h"

namespace velmora::embedded {
extern const std::string_view mozilla_roots_pem;
}

namespace velmora::runtime {

std::string_view compiled_root_certificates() { return embedded::mozilla_roots_pem; }

}  // namespace velmora::runtime
