// Opening the three archives at start-up: the "Bad Install" box for a missing or
// malformed resource archive, the prompt for the audio archive, the optional sync one.
#include <gtest/gtest.h>

#include "engine/platform/application.h"
#include "engine/resources/resourcemanager.h"
#include "host/folders.h"
#include "host/ini.h"
#include "host/msgbox.h"
#include "host/nullbackend.h"
#include "testutil.h"

namespace {

const char kBadInstallLine[] =
    "box: Bad Install: Cannot find game resources.\\nPlease re-install the game\n";

int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

class OpenArchivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host::null::Start());
        WriteBytes(dir / "resource.vol", MakeVolume({{"0.ME", "messages"}}));
        WriteBytes(dir / "audio.vol", MakeVolume({{"7.WAV", "wave"}}));
        WriteBytes(dir / "sync.vol", MakeVolume({{"S00100.011", "sync"}}));
        paths = {{"ResourcePath", dir / "resource.vol"},
                 {"AudioPath", dir / "audio.vol"},
                 {"SyncPath", dir / "sync.vol"}};
        ResourceManager::SetMessageSource(
            [this](int module, int noun, int verb, int cond, int seq) {
                ++messageCalls;
                if (onMessage) onMessage();
                if (module == 0 && noun == 27 && verb == 36 && seq == 1 && cond == 437)
                    return std::string("Audio");
                if (module == 0 && noun == 27 && verb == 36 && seq == 1 && cond == 438)
                    return std::string("Insert the disc");
                return std::string();
            });
    }
    void TearDown() override { ResourceManager::SetMessageSource(nullptr); }
    ResourceManager::SettingReader Reader() {
        return [this](const std::string& key, const std::string& def) {
            auto it = paths.find(key);
            return it == paths.end() ? def : it->second;
        };
    }
    // Runs OpenArchives with scripted answers; returns its result, the box lines in err.
    int Run(ResourceManager& m, const std::string& answers, std::string& err) {
        host::null::SetAnswers(answers);
        ::testing::internal::CaptureStderr();
        const int rc = m.OpenArchives(Reader());
        err = ::testing::internal::GetCapturedStderr();
        return rc;
    }

    TempFolder dir;
    std::map<std::string, std::string> paths;
    int messageCalls = 0;
    std::function<void()> onMessage;
};

TEST_F(OpenArchivesTest, AllThreeArchivesOpenInOrder) {
    ResourceManager m;
    std::string err;
    EXPECT_EQ(Run(m, "", err), 0);
    EXPECT_EQ(err, "");
    ASSERT_EQ(m.Volumes().Count(), 3);
    EXPECT_EQ(m.Volumes().At(0)->FileName(), dir / "resource.vol");
    EXPECT_EQ(m.Volumes().At(1)->FileName(), dir / "audio.vol");
    EXPECT_EQ(m.Volumes().At(2)->FileName(), dir / "sync.vol");
    // Lookups go through every archive.
    EXPECT_NE(m.GetByName(kResWave, "7.wav"), nullptr);
    EXPECT_NE(m.GetByName(kResSyncList, "s00100.011"), nullptr);
}

TEST_F(OpenArchivesTest, MissingOrMalformedResourceArchiveIsABadInstall) {
    const std::pair<const char*, std::string> cases[] = {
        {"missing", ""},
        {"version 2", U32(2) + U32(0)},
        {"truncated", MakeVolume({{"0.ME", "messages"}}).substr(0, 20)},
        {"not an archive", "hello, world"},
    };
    for (const auto& [what, bytes] : cases) {
        std::filesystem::remove(dir / "resource.vol");
        if (std::string(what) != "missing") WriteBytes(dir / "resource.vol", bytes);
        ResourceManager m;
        std::string err;
        EXPECT_EQ(Run(m, "ok", err), 1) << what;
        EXPECT_EQ(err, kBadInstallLine) << what;
        EXPECT_EQ(m.Volumes().Count(), 0) << what;  // the audio archive is not even tried
    }
}

TEST_F(OpenArchivesTest, MissingAudioArchiveAsksUntilCancel) {
    std::filesystem::remove(dir / "audio.vol");
    ResourceManager m;
    std::string err;
    EXPECT_EQ(Run(m, "ok,ok,cancel", err), 1);
    EXPECT_EQ(CountOf(err, "box: Audio: Insert the disc\n"), 3);
    EXPECT_EQ(m.Volumes().Count(), 1);
}

TEST_F(OpenArchivesTest, AudioArchiveThatAppearsIsTakenAfterOk) {
    const std::string audio = ReadBytes(dir / "audio.vol");
    std::filesystem::remove(dir / "audio.vol");
    // The first box finds nothing; before the second a broken file is there (it opens
    // but is no archive: asked again); before the third the real archive.
    onMessage = [&] {
        if (messageCalls == 3) WriteBytes(dir / "audio.vol", "broken");
        if (messageCalls == 5) WriteBytes(dir / "audio.vol", audio);
    };
    ResourceManager m;
    std::string err;
    EXPECT_EQ(Run(m, "ok,ok,ok", err), 0);
    EXPECT_EQ(CountOf(err, "box: Audio: Insert the disc\n"), 3);
    ASSERT_EQ(m.Volumes().Count(), 3);
    EXPECT_EQ(m.Volumes().At(1)->FileName(), dir / "audio.vol");
}

TEST_F(OpenArchivesTest, MissingSyncArchiveIsNoError) {
    std::filesystem::remove(dir / "sync.vol");
    ResourceManager m;
    std::string err;
    EXPECT_EQ(Run(m, "", err), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(m.Volumes().Count(), 2);
    EXPECT_EQ(m.GetByName(kResSyncList, "S00100.011"), nullptr);
}

TEST_F(OpenArchivesTest, PathsComeFromTheSettingsFile) {
    const std::string ini = VApplication::SettingsFilePath();
    const bool existed = std::filesystem::exists(ini);
    const std::string old = ReadBytes(ini);
    ASSERT_TRUE(
        host::WritePrivateProfileString("Settings", "ResourcePath", dir / "resource.vol", ini));
    ASSERT_TRUE(host::WritePrivateProfileString("Settings", "AudioPath", dir / "audio.vol", ini));
    ASSERT_TRUE(host::WritePrivateProfileString("Settings", "SyncPath", dir / "nosync.vol", ini));
    ResourceManager m;
    host::null::SetAnswers("cancel");
    EXPECT_EQ(m.OpenArchives(), 0);
    EXPECT_EQ(m.Volumes().Count(), 2);
    if (existed)
        WriteBytes(ini, old);
    else
        std::filesystem::remove(ini);
}

TEST_F(OpenArchivesTest, StartUpStepMakesTheMainManagerFromTheSettings) {
    const std::string ini = VApplication::SettingsFilePath();
    const bool existed = std::filesystem::exists(ini);
    const std::string old = ReadBytes(ini);
    auto* app = new VApplication;
    ASSERT_TRUE(app->settingsFile->WriteString("ResourcePath", dir / "resource.vol"));
    ASSERT_TRUE(app->settingsFile->WriteString("AudioPath", dir / "audio.vol"));
    ASSERT_TRUE(app->settingsFile->WriteString("SyncPath", dir / "sync.vol"));
    EXPECT_EQ(CreateMainResourceManager(*app), 0);
    ResourceManager* main = app->resourceManager.get();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(ResourceManager::Main(), main);
    EXPECT_EQ(app->resourceManagers.Count(), 1);
    EXPECT_EQ(main->Volumes().Count(), 3);
    app->resourceManager.reset();
    EXPECT_EQ(app->resourceManagers.Count(), 0);

    // Without a resource archive: the box and exit code 1.
    ASSERT_TRUE(app->settingsFile->WriteString("ResourcePath", dir / "none.vol"));
    host::null::SetAnswers("ok");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(CreateMainResourceManager(*app), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), kBadInstallLine);
    app->resourceManager.reset();
    delete app;
    if (existed)
        WriteBytes(ini, old);
    else
        std::filesystem::remove(ini);
}

}  // namespace
