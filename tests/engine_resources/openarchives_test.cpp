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

// Runs ResourceManager::OpenArchives on small archives in a temporary folder and checks the return
// code, the text on stderr and the number of volumes left open. The fixture writes a well-formed
// set before each test; a test then removes or replaces some of them and scripts the answers to
// the message boxes. Paths come from a stub reader, or in the last two tests from the real
// settings file, which is put back afterwards. Wording for the audio prompt comes from a message
// source that the fixture installs and must remove again, as it points into the fixture.
const char kBadInstallLine[] =
    "box: Bad Install: Cannot find game resources.\\nPlease re-install the game\n";

// The search goes on one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

// Holds the archives, their paths and the message source for one test. A change to paths or
// onMessage made in a test takes effect at once, because the callbacks read them through this.
class OpenArchivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host::null::Start());
        WriteBytes(dir / "resource.vol", MakeVolume({{"0.ME", "messages"}}));
        WriteBytes(dir / "audio.vol", MakeVolume({{"7.WAV", "wave"}}));
        WriteBytes(dir / "sync.vol", MakeVolume({{"S0010101.011", "sync"}}));
        paths = {{"ResourcePath", dir / "resource.vol"},
                 {"AudioPath", dir / "audio.vol"},
                 {"SyncPath", dir / "sync.vol"}};
        ResourceManager::SetMessageSource(
            [this](int module, int noun, int verb, int cond, int seq) {
                // Each audio prompt asks for two messages, a title and a text, so calls 1 and 2
                // belong to the first box, 3 and 4 to the second, 5 and 6 to the third.
                ++messageCalls;
                // Runs before the text is returned, so a test can change the disk while a box is
                // being put together, before it is answered.
                if (onMessage) onMessage();
                // Condition 437 is the title and 438 the text; sequence 1 is for a missing archive
                // and 2 for a damaged one.
                if (module == 0 && noun == 27 && verb == 36 && seq == 1 && cond == 437)
                    return std::string("Audio");
                if (module == 0 && noun == 27 && verb == 36 && seq == 1 && cond == 438)
                    return std::string("Insert the disc");
                if (module == 0 && noun == 27 && verb == 36 && seq == 2 && cond == 437)
                    return std::string("Audio damaged");
                if (module == 0 && noun == 27 && verb == 36 && seq == 2 && cond == 438)
                    return std::string("Replace it");
                // Any other message comes back empty, so a wrong number would show as missing
                // words in the box line.
                return std::string();
            });
    }
    // The source is static and captures this fixture, so leaving it in place would let a later
    // caller reach a destroyed object.
    void TearDown() override { ResourceManager::SetMessageSource(nullptr); }
    ResourceManager::SettingReader Reader() {
        return [this](const std::string& key, const std::string& def) {
            auto it = paths.find(key);
            // An unknown key gives the caller's default, as a settings file without that entry
            // would.
            return it == paths.end() ? def : it->second;
        };
    }
    // Runs OpenArchives with scripted answers; returns its result, the box lines in err.
    int Run(ResourceManager& m, const std::string& answers, std::string& err) {
        // Answers are separated by commas and used up one for each box, in order.
        host::null::SetAnswers(answers);
        ::testing::internal::CaptureStderr();
        // Only this call is captured, so err holds nothing from the setup.
        const int rc = m.OpenArchives(Reader());
        err = ::testing::internal::GetCapturedStderr();
        return rc;
    }

    TempFolder dir;
    std::map<std::string, std::string> paths;
    int messageCalls = 0;
    // Empty unless a test sets it, hence the check before it is called.
    std::function<void()> onMessage;
};

TEST_F(OpenArchivesTest, AllThreeArchivesOpenInOrder) {
    ResourceManager m;
    std::string err;
    // No answers are scripted because no box may appear.
    EXPECT_EQ(Run(m, "", err), 0);
    EXPECT_EQ(err, "");
    ASSERT_EQ(m.Volumes().Count(), 3);
    // The position in the list is the order of opening: resources, audio, sync.
    EXPECT_EQ(m.Volumes().At(0)->FileName(), dir / "resource.vol");
    EXPECT_EQ(m.Volumes().At(1)->FileName(), dir / "audio.vol");
    EXPECT_EQ(m.Volumes().At(2)->FileName(), dir / "sync.vol");
    // Lookups go through every archive.
    EXPECT_NE(m.GetByName(kResWave, "7.wav"), nullptr);
    // Names are stored in upper case and asked for in lower case here, so the lookup must ignore
    // case.
    EXPECT_NE(m.GetByName(kResSyncList, "s0010101.011"), nullptr);
}

// The count of a well-formed archive's directory changed by delta.
std::string WithCount(std::string volume, int32_t delta) {
    // The count is the second 32-bit field, after the version. Only its lowest byte is read, which
    // is enough below 256 entries, and the cast keeps a byte above 127 from turning negative.
    const uint32_t count = static_cast<uint8_t>(volume[4]) + delta;
    // The four count bytes are swapped in place and the rest stays as it was. With 2 changed to 1,
    // the second entry's bytes no longer belong to a listed resource.
    return volume.substr(0, 4) + U32(count) + volume.substr(8);
}

TEST_F(OpenArchivesTest, MissingOrMalformedResourceArchiveIsABadInstall) {
    const std::string two = MakeVolume({{"0.ME", "messages"}, {"1.TEX", "view"}});
    // What is said before the box: nothing for a missing archive, else why it is refused.
    const struct {
        const char* what;
        std::string bytes;
        // Null stands for a missing archive: nothing is written and no reason is expected.
        const char* why;
    } cases[] = {
        {"missing", "", nullptr},
        {"version 2", U32(2) + U32(0), "not an archive of version 1"},
        {"truncated", MakeVolume({{"0.ME", "messages"}}).substr(0, 20),
         "the directory runs past the end of the file"},
        {"not an archive", "hello, world", "not an archive of version 1"},
        {"no entries", U32(1) + U32(0) + "resource bytes", "the directory lists no resources"},
        {"count one short", WithCount(two, -1), "bytes at its end belong to no resource"},
        {"bytes left at the end", two + "junk", "bytes at its end belong to no resource"},
        {"the audio archive in its place", MakeVolume({{"7.WAV", "wave"}}),
         "it holds none of the game's resources"},
    };
    for (const auto& c : cases) {
        // The one from SetUp or from the previous case must go first, or the missing case would
        // find it.
        std::filesystem::remove(dir / "resource.vol");
        if (c.why) WriteBytes(dir / "resource.vol", c.bytes);
        ResourceManager m;
        std::string err;
        // A single ok is enough: this box only informs, and the result is 1 whatever the reason
        // was.
        EXPECT_EQ(Run(m, "ok", err), 1) << c.what;
        const std::string said = c.why ? "tromble: the archive " + (dir / "resource.vol") +
                                             " is refused: " + c.why + "\n"
                                       : "";
        // The whole output is compared, so an audio prompt following the box would fail the case
        // too.
        EXPECT_EQ(err, said + kBadInstallLine) << c.what;
        EXPECT_EQ(m.Volumes().Count(), 0) << c.what;  // the audio archive is not even tried
    }
}

// An audio or sync archive that is there but cannot be the one it stands for: the audio
// prompt says it is damaged; the sync archive is left out (lip-sync lists are then
// missing). Either is said with its name.
TEST_F(OpenArchivesTest, DamagedOrWrongAudioAndSyncArchivesAreSaid) {
    // Kept in memory because the cases overwrite these archives on disk.
    const std::string resources = ReadBytes(dir / "resource.vol");
    const std::string audio = ReadBytes(dir / "audio.vol");
    const struct {
        const char* what;
        const char* file;
        std::string bytes;
        const char* why;
        // A refused audio archive followed by cancel gives 1 with just the resources open. A
        // refused sync archive still gives 0, with resources and audio open.
        int result;
        int32_t volumes;
    } cases[] = {
        {"audio: a copy of the resources", "audio.vol", resources, "it holds no sounds", 1, 1},
        {"audio: no entries", "audio.vol", U32(1) + U32(0), "the directory lists no resources", 1,
         1},
        {"audio: one entry short", "audio.vol",
         WithCount(MakeVolume({{"7.WAV", "wave"}, {"8.WAV", "more"}}), -1),
         "bytes at its end belong to no resource", 1, 1},
        {"sync: a copy of the sounds", "sync.vol", audio, "it holds no lip-sync lists", 0, 2},
        {"sync: no entries", "sync.vol", U32(1) + U32(0), "the directory lists no resources", 0, 2},
    };
    for (const auto& c : cases) {
        // All three are written afresh before one is spoiled, so damage from the previous case
        // does not carry over.
        WriteBytes(dir / "resource.vol", resources);
        WriteBytes(dir / "audio.vol", audio);
        const std::string sync = MakeVolume({{"S0010101.011", "sync"}});
        WriteBytes(dir / "sync.vol", sync);
        WriteBytes(dir / c.file, c.bytes);
        ResourceManager m;
        std::string err;
        // Cancel ends the audio prompt at its first box; an ok would only have it look again.
        EXPECT_EQ(Run(m, "cancel", err), c.result) << c.what;
        const std::string line =
            "tromble: the archive " + (dir / c.file) + " is refused: " + c.why + "\n";
        // Said once for a single attempt. It is counted rather than compared whole because the
        // audio cases also print a box line.
        EXPECT_EQ(CountOf(err, line), 1) << c.what << ": " << err;
        // The audio prompt says what happened: damaged, not missing.
        if (std::string(c.file) == "audio.vol") {
            EXPECT_EQ(CountOf(err, "box: Audio damaged: Replace it\n"), 1) << c.what;
            EXPECT_EQ(CountOf(err, "Insert the disc"), 0) << c.what;
        }
        EXPECT_EQ(m.Volumes().Count(), c.volumes) << c.what;
    }
}

TEST_F(OpenArchivesTest, MissingAudioArchiveAsksUntilCancel) {
    std::filesystem::remove(dir / "audio.vol");
    ResourceManager m;
    std::string err;
    // Three answers, three boxes: each ok tries the path again and finds nothing, and cancel gives
    // up with 1.
    EXPECT_EQ(Run(m, "ok,ok,cancel", err), 1);
    EXPECT_EQ(CountOf(err, "box: Audio: Insert the disc\n"), 3);
    // The resource archive opened before the prompt stays in the list after the failure.
    EXPECT_EQ(m.Volumes().Count(), 1);
}

TEST_F(OpenArchivesTest, AudioArchiveThatAppearsIsTakenAfterOk) {
    // Read before the removal, so the same bytes can be put back later.
    const std::string audio = ReadBytes(dir / "audio.vol");
    std::filesystem::remove(dir / "audio.vol");
    // The first box finds nothing; before the second a broken file is there (it opens
    // but is no archive: asked again); before the third the real archive.
    onMessage = [&] {
        // Call 3 is the title of the second box. That box still says missing, as the attempt
        // before it found nothing; its ok then meets the broken one.
        if (messageCalls == 3) WriteBytes(dir / "audio.vol", "broken");
        // Call 5 is the title of the third box, which reports the damage. Its ok finds the real
        // archive and opening goes on to the sync one.
        if (messageCalls == 5) WriteBytes(dir / "audio.vol", audio);
    };
    ResourceManager m;
    std::string err;
    EXPECT_EQ(Run(m, "ok,ok,ok", err), 0);
    // Missing twice; then there but broken, which the third box says.
    EXPECT_EQ(CountOf(err, "box: Audio: Insert the disc\n"), 2);
    EXPECT_EQ(CountOf(err, "box: Audio damaged: Replace it\n"), 1);
    ASSERT_EQ(m.Volumes().Count(), 3);
    // Having come late does not change its place: audio is still second, ahead of sync.
    EXPECT_EQ(m.Volumes().At(1)->FileName(), dir / "audio.vol");
}

TEST_F(OpenArchivesTest, MissingSyncArchiveIsNoError) {
    std::filesystem::remove(dir / "sync.vol");
    ResourceManager m;
    std::string err;
    EXPECT_EQ(Run(m, "", err), 0);
    // Not even a line on stderr: a missing sync archive is silent, where a refused one is named.
    EXPECT_EQ(err, "");
    EXPECT_EQ(m.Volumes().Count(), 2);
    // A lookup for what it would have held gives null rather than an error.
    EXPECT_EQ(m.GetByName(kResSyncList, "S0010101.011"), nullptr);
}

TEST_F(OpenArchivesTest, PathsComeFromTheSettingsFile) {
    const std::string ini = VApplication::SettingsFilePath();
    // Remembered apart from the content, so that afterwards one that was not there is removed
    // rather than left empty.
    const bool existed = std::filesystem::exists(ini);
    const std::string old = ReadBytes(ini);
    ASSERT_TRUE(
        host::WritePrivateProfileString("Settings", "ResourcePath", dir / "resource.vol", ini));
    ASSERT_TRUE(host::WritePrivateProfileString("Settings", "AudioPath", dir / "audio.vol", ini));
    // No archive of this name was written, so the sync one counts as missing and two volumes are
    // expected below.
    ASSERT_TRUE(host::WritePrivateProfileString("Settings", "SyncPath", dir / "nosync.vol", ini));
    ResourceManager m;
    // Not needed when the paths are read properly. Should the audio prompt appear after all,
    // cancel ends it and the result is no longer 0.
    host::null::SetAnswers("cancel");
    // Called without a reader, so the paths are taken from the settings file just written.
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
    // Read before the application exists, so what is written through it below can be undone.
    const std::string old = ReadBytes(ini);
    auto* app = new VApplication;
    ASSERT_TRUE(app->settingsFile->WriteString("ResourcePath", dir / "resource.vol"));
    ASSERT_TRUE(app->settingsFile->WriteString("AudioPath", dir / "audio.vol"));
    ASSERT_TRUE(app->settingsFile->WriteString("SyncPath", dir / "sync.vol"));
    // The new manager is stored in the application, and the checks below find it there, as the
    // main one and in the list of managers.
    EXPECT_EQ(CreateMainResourceManager(*app), 0);
    ResourceManager* main = app->resourceManager.get();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(ResourceManager::Main(), main);
    EXPECT_EQ(app->resourceManagers.Count(), 1);
    EXPECT_EQ(main->Volumes().Count(), 3);
    app->resourceManager.reset();
    // Destroying the manager also takes it out of the application's list, so no dead pointer stays
    // there.
    EXPECT_EQ(app->resourceManagers.Count(), 0);

    // Without a resource archive: the box and exit code 1.
    ASSERT_TRUE(app->settingsFile->WriteString("ResourcePath", dir / "none.vol"));
    host::null::SetAnswers("ok");
    ::testing::internal::CaptureStderr();
    // Made a second time in the same application, which works because the first manager was
    // released before.
    EXPECT_EQ(CreateMainResourceManager(*app), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), kBadInstallLine);
    // Released while the application still exists, since a manager takes itself out of the
    // application's list as it goes.
    app->resourceManager.reset();
    delete app;
    // Put back only after the application is gone, so nothing written through it outlasts the
    // test.
    if (existed)
        WriteBytes(ini, old);
    else
        std::filesystem::remove(ini);
}

}  // namespace
