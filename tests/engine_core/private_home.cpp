// The application object reads and writes the per-user settings file. Test programs
// run side by side, so this one keeps its per-user folders to itself: a folder of its
// own for the whole run, removed at the end.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PrivateHome : public ::testing::Environment {
public:
    void SetUp() override {
        const char* base = std::getenv("TROMBLE_BINARY_DIR");
        const std::string parent = std::string(base ? base : "/tmp") + "/testhome";
        std::error_code ignored;
        std::filesystem::create_directories(parent, ignored);
        std::string pattern = parent + "/engine_core-XXXXXX";
        if (!mkdtemp(pattern.data())) return;
        root_ = pattern;
        setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (root_ + "/state").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root_ + "/cache").c_str(), 1);
    }
    void TearDown() override {
        std::error_code ignored;
        if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
    }

private:
    std::string root_;
};

::testing::Environment* const g_home = ::testing::AddGlobalTestEnvironment(new PrivateHome);

}  // namespace
