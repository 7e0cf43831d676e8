/*
 * Makes a uniquely named folder and removes it again.
 */
#include "support/temp_dir.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quelmar::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quelmar-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    }
    _path = pattern;
}

TempDir::~TempDir() {
    // Removal errors are dropped so the destructor doesn't throw.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

}  // namespace quelmar::test
