#include <gtest/gtest.h>

#include <cstdlib>

#include "support/temp_dir.hpp"

// The game must never touch the developer's real save or settings while tests run.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const quelmar::test::TempDir user_dir;
    setenv("QUELMAR_USER_DIR", user_dir.path().c_str(), 1);
    if (std::getenv("QUELMAR_DATA") == nullptr) {
        setenv("QUELMAR_DATA", QUELMAR_TEST_DATA_DIR, 1);
    }
    return RUN_ALL_TESTS();
}
