#include "tests/support/engine_run.h"

#include <filesystem>

#include "engine/main/program.h"
#include "host/folders.h"
#include "host/ini.h"
#include "host/nullbackend.h"

namespace testsupport {

host::Message Input(host::Message::Kind kind, int32_t x, int32_t y, uint32_t flags, int32_t key) {
    host::Message m;
    m.kind = kind;
    m.x = x;
    m.y = y;
    m.flags = flags;
    m.key = key;
    return m;
}

void ClickAt(int32_t x, int32_t y) {
    host::null::SetPointer(x, y);
    host::null::Inject(Input(host::Message::kLButtonDown, x, y, host::kFlagLeftButton));
    host::null::Inject(Input(host::Message::kLButtonUp, x, y, host::kFlagLeftButton));
}

Archives DataSetIn(const std::string& folder) {
    return {folder + "/resource.vol", folder + "/audio.vol", folder + "/sync.vol"};
}

int RunApplication(VApplication::GameFactory factory, const Archives& archives) {
    if (!host::null::Start()) return -1;
    std::error_code ignored;
    std::filesystem::create_directories(host::ConfigFolder("tromble"), ignored);
    if (!host::WritePrivateProfileStrings("Settings",
                                          {{"ResourcePath", archives.resource},
                                           {"AudioPath", archives.audio},
                                           {"SyncPath", archives.sync}},
                                          VApplication::SettingsFilePath()))
        return -1;
    InstallGameParts(factory);
    int exitCode = -1;
    {
        Application app;
        exitCode = app.Run();
    }
    VApplication::SetGameFactory(nullptr);
    return exitCode;
}

}  // namespace testsupport
