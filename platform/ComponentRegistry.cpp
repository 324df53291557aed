#include "platform/ComponentRegistry.h"

namespace eng {

ComponentRegistry& ComponentRegistry::instance() {
    // Function-local so registrations from any static initialiser find it built.
    static ComponentRegistry r;
    return r;
}

}  // namespace eng
