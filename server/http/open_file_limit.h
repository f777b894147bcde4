#pragma once

#include <cstdint>

namespace server {

// Raises this process's soft limit on open files to its hard limit, so that thousands of client
// connections do not run the front out of descriptors. Returns the soft limit now in force.
uint64_t RaiseOpenFileLimit();

}  // namespace server
