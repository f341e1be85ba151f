// Linked into every test program: when a test program runs on its own (not through
// CTest, whose launcher gives each run fresh per-user folders), its per-user folders
// default to the build's test home, so that no test reads or writes the real user's files.
#include <cstdlib>
#include <string>

namespace {

struct PrivateFolders {
    PrivateFolders() {
        const std::string home = TROMBLE_TEST_HOME;
        const char* vars[][2] = {{"XDG_CONFIG_HOME", "/config"},
                                 {"XDG_DATA_HOME", "/data"},
                                 {"XDG_STATE_HOME", "/state"},
                                 {"XDG_CACHE_HOME", "/cache"},
                                 {"XDG_RUNTIME_DIR", "/run"}};
        for (const auto& v : vars) setenv(v[0], (home + v[1]).c_str(), 0);
        setenv("HOST_DIALOG_ANSWERS", "ok", 0);
    }
} g_privateFolders;

}  // namespace
