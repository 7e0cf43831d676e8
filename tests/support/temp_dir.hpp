#pragma once

#include <filesystem>

namespace quelmar::test {

// A fresh folder under the system's temporary folder, removed with its contents on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::filesystem::path operator/(const std::filesystem::path& leaf) const { return _path / leaf; }

private:
    std::filesystem::path _path;
};

}  // namespace quelmar::test
