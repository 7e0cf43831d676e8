#include "engine/process_memory.hpp"

#include <unistd.h>

#include <fstream>

namespace quelmar {

std::int64_t resident_bytes() {
    // statm gives sizes in pages: total, then resident.
    std::ifstream statm("/proc/self/statm");
    std::int64_t total = 0;
    std::int64_t resident = 0;
    if (!(statm >> total >> resident)) {
        return 0;
    }
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? resident * page : 0;
}

}  // namespace quelmar
