/*
 * Checks how settings travel between an ini file and GameSettings: defaults, fallbacks, key order,
 * number formats, and files that cannot be read or replaced. Tests that need a file get a fresh
 * folder, and the results are read back from disk; MemoryIni stands in where only the order of
 * writes counts. The atomic writer's step hook is used both to count file steps and to make a
 * chosen one fail, so whoever sets it must clear it. The last tests run a whole VApplication,
 * which saves when it is destroyed, and use a child process where folder permissions matter.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/platform/application.h"
#include "engine/platform/gamesettings.h"
#include "engine/platform/inifile.h"
#include "host/atomicfile.h"
#include "tests/support/userfolders.h"

namespace {

std::string FreshFolder(const std::string& name) {
    const char* bin = std::getenv("TROMBLE_BINARY_DIR");
    std::filesystem::path base = bin ? std::filesystem::path(bin) / "testhome" / "work"
                                     : std::filesystem::temp_directory_path() / "tromble-tests";
    auto dir = base / ("settings-" + name);
    // What an earlier run left is removed, since some tests count the files in the folder. A
    // folder that does not exist is no error here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string Slurp(const std::string& path) {
    std::string s;
    host::ReadFile(path, s);
    return s;
}

// A settings file in a fresh folder of its own.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the running test, so tests of this fixture do not share a
        // file. Only the path is set: until WriteFile or a save, there is no settings file.
        dir_ = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        path_ = dir_ + "/tromble.ini";
    }
    // A test's hook may refer to local variables of its body, which are gone by now, so it must
    // not outlive the test, even one that ended early.
    void TearDown() override { host::SetAtomicWriteFault(nullptr); }
    // Goes through the atomic writer, so a hook that is set sees these steps too. A failed ASSERT
    // here ends only this helper, not the test that called it.
    void WriteFile(const std::string& text) { ASSERT_TRUE(host::WriteFileAtomic(path_, text)); }
    std::string dir_, path_;
};

// Counts the settings file's reads and replacements (through the atomic writer's step
// hook) for a scope.
class FileSteps {
public:
    FileSteps() {
        // Returning true lets the step go on; false would make it fail. The hook holds `this`, so
        // it must not outlive the object. Counters cannot be nested, because the destructor clears
        // the hook instead of putting an earlier one back.
        host::SetAtomicWriteFault([this](const char* step) {
            const std::string s = step;
            if (s == "read") ++reads;
            if (s == "rename") ++replacements;
            return true;
        });
    }
    ~FileSteps() { host::SetAtomicWriteFault(nullptr); }
    int reads = 0;
    int replacements = 0;
};

// An in-memory ini that records the order of its writes.
class MemoryIni : public VIniFile {
public:
    MemoryIni() : VIniFile("memory", "Settings") {}
    size_t GetString(const std::string& key, const std::string& def, char* out,
                     size_t size) override {
        auto it = values.find(key);
        std::string v = it == values.end() ? def : it->second;
        // Cuts the text to leave room for the terminator, so a buffer of 6 takes at most 5
        // characters. The size must be at least 1, or the subtraction wraps round.
        size_t n = std::min(v.size(), size - 1);
        v.copy(out, n);
        out[n] = '\0';
        return n;
    }
    bool WriteString(const std::string& key, const std::string& text) override {
        values[key] = text;
        // A key written twice appears twice here, while `values` keeps only its last text; a
        // comparison of the order therefore also finds repeated writes.
        order.push_back(key);
        return true;
    }
    std::map<std::string, std::string> values;
    std::vector<std::string> order;
};

}  // namespace

TEST_F(SettingsFile, EmptyFileLoadsEveryDefault) {
    WriteFile("");
    IniFile ini(path_, "Settings");
    GameSettings s;
    s.Load(ini);
    EXPECT_TRUE(s.Live() == GameSettingsValues{});
    EXPECT_TRUE(s.chat.live == ChatSettings::Values{});
    // The comparisons above would still pass if a default were changed in the type itself; these
    // spell the numbers out.
    EXPECT_EQ(s.persona, -1);
    EXPECT_EQ(s.gameSpeed, 4);
    EXPECT_EQ(s.attitudeMeter, 9);
    EXPECT_EQ(s.bjNumberOfDecks, 4);
    EXPECT_EQ(s.bjShufflePerc, 80);
    EXPECT_FALSE(s.bjResplitAces);
    EXPECT_FALSE(s.bjHitSoft17);
}

// The fallback for a bad value is not always the default for a missing key. A missing
// bjNumberOfDecks gives 4 but 0 or 7 gives 1, and a missing bjShufflePerc gives 80 but 81 gives
// 10. The table therefore tries values on both sides of the limits.
TEST_F(SettingsFile, ValuesOutOfRangeGetTheirFallBacks) {
    struct Case {
        const char* key;
        const char* text;
        // A pointer to member lets each row name the field to check, so one loop serves every key.
        int32_t GameSettingsValues::*field;
        int32_t expected;
    } cases[] = {
        {"Persona", "0", &GameSettingsValues::persona, 0},
        {"Persona", "9", &GameSettingsValues::persona, 9},
        {"Persona", "10", &GameSettingsValues::persona, -1},
        {"Persona", "x", &GameSettingsValues::persona, 0},  // no digits read as 0
        {"GameSpeed", "fast", &GameSettingsValues::gameSpeed, 4},
        {"GameSpeed", "10", &GameSettingsValues::gameSpeed, 10},
        {"GameSpeed", "11", &GameSettingsValues::gameSpeed, 4},
        {"GameSpeed", " 7 slow", &GameSettingsValues::gameSpeed, 7},
        {"AttitudeMeter", "-1", &GameSettingsValues::attitudeMeter, 9},
        {"AttitudeMeter", "0", &GameSettingsValues::attitudeMeter, 0},
        {"bjCasinoRules", "5", &GameSettingsValues::bjCasinoRules, 0},
        {"bjCasinoRules", "4", &GameSettingsValues::bjCasinoRules, 4},
        {"bjNumberOfDecks", "0", &GameSettingsValues::bjNumberOfDecks, 1},
        {"bjNumberOfDecks", "7", &GameSettingsValues::bjNumberOfDecks, 1},
        {"bjNumberOfDecks", "6", &GameSettingsValues::bjNumberOfDecks, 6},
        {"bjSplit", "2", &GameSettingsValues::bjSplit, 3},
        {"bjSplit", "0", &GameSettingsValues::bjSplit, 0},
        {"bjSplit", "1", &GameSettingsValues::bjSplit, 1},
        {"bjSplit", "4", &GameSettingsValues::bjSplit, 3},
        {"bjDoubleDown", "5", &GameSettingsValues::bjDoubleDown, 0},
        {"bjShufflePerc", "9", &GameSettingsValues::bjShufflePerc, 10},
        {"bjShufflePerc", "81", &GameSettingsValues::bjShufflePerc, 10},
        {"bjShufflePerc", "10", &GameSettingsValues::bjShufflePerc, 10},
        {"bjShufflePerc", "99999999999999999999", &GameSettingsValues::bjShufflePerc, 10},
        {"pokerGameType", "6", &GameSettingsValues::pokerGameType, 1},
        {"pokerGameType", "5", &GameSettingsValues::pokerGameType, 5},
        {"crapsFreeOdds", "0", &GameSettingsValues::crapsFreeOdds, 1},
        {"crapsFreeOdds", "10", &GameSettingsValues::crapsFreeOdds, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        WriteFile(std::string("[Settings]\n") + c.key + "=" + c.text + "\n");
        IniFile ini(path_, "Settings");
        // A new object for each case, because a load can keep the value a field already has and a
        // former case would show through.
        GameSettings s;
        s.Load(ini);
        EXPECT_EQ(s.*(c.field), c.expected);
    }
}

TEST_F(SettingsFile, FlagsReadTheirDecimalValue) {
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {
        {"2", true},     {"abc", false}, {"0", false},     {"1", true},
        {"true", false}, {"-1", true},   {"000001", false}};  // read into 6 characters: "00000"
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The section and the key are written in lower case on purpose: both must be found
        // whatever their case.
        WriteFile(std::string("[settings]\nshowhand=") + c.text + "\n");
        IniFile ini(path_, "Settings");
        GameSettings s;
        // Starts from the opposite of the expected value, so the check passes only if the load
        // really sets the flag.
        s.showHand = !c.expected;
        s.Load(ini);
        EXPECT_EQ(s.showHand, c.expected);
    }
}

TEST_F(SettingsFile, PokerGameTypeIgnoresTheLiveValueAndOthersKeepIt) {
    WriteFile("[Settings]\n");
    IniFile ini(path_, "Settings");
    GameSettings s;
    // 3 is not the default, so the 1 expected below shows that a missing key resets this field
    // instead of keeping it. The speed of 8 also differs from its default of 4, and is kept.
    s.pokerGameType = 3;
    s.gameSpeed = 8;
    s.chat.live.logSpeed = 99;  // chat keys have no range
    s.Load(ini);
    EXPECT_EQ(s.pokerGameType, 1);
    EXPECT_EQ(s.gameSpeed, 8);
    EXPECT_EQ(s.chat.live.logSpeed, 99);
}

TEST_F(SettingsFile, EveryKeyRoundTrips) {
    GameSettings out;
    // Where the first test spells out a default, the value here differs from it, for instance 7
    // against -1 for persona. A key lost on the way would come back as its default and fail the
    // comparison.
    out.persona = 7;
    out.gameSpeed = 2;
    out.attitudeMeter = 3;
    out.showHand = false;
    out.soundEffects = false;
    out.dealerVoice = false;
    out.nevadaCasinoRules = false;
    out.showRouletteWheel = false;
    out.bjCasinoRules = 4;
    out.bjNumberOfDecks = 6;
    out.bjSurrender = false;
    out.bjSplit = 1;
    out.bjDoubleAfterSplit = false;
    out.bjResplitAces = true;
    out.bjInsurance = false;
    out.bjHitSoft17 = true;
    out.bjDoubleDown = 2;
    out.bjShufflePerc = 45;
    out.pokerGameType = 5;
    out.crapsFreeOdds = 10;
    out.crapsTakeMaxOdds = false;
    out.chat.live = {false, false, false, 20, 2, false};
    {
        // The writing ini object is gone before the reading one is made, so the values can only
        // come from the file.
        IniFile ini(path_, "Settings");
        ASSERT_TRUE(out.Save(ini, true));
    }
    IniFile ini(path_, "Settings");
    GameSettings in;
    // Set to true first, so that the false expected below proves that Load also passes the dealer
    // voice on to this global.
    gDealerVoice = true;
    in.Load(ini);
    EXPECT_TRUE(in.Live() == out.Live());
    EXPECT_TRUE(in.chat.live == out.chat.live);
    EXPECT_FALSE(gDealerVoice);
    // Two values are saved under a second name as well: the attitude meter as Attitude and the
    // game speed as CardSpeed. The default of -5 would show a missing key.
    EXPECT_EQ(ini.GetInt("Attitude", -5), 3);
    EXPECT_EQ(ini.GetInt("CardSpeed", -5), 2);
}

TEST(Settings, SaveOrderAndTheKeysLeftOutWithoutAGame) {
    GameSettings s;
    MemoryIni all, partial;
    s.Save(all, true);
    s.Save(partial, false);
    // The keys written in both kinds of save. Passing true adds the ones listed next, after these;
    // the comparison covers order and repeats as well as presence.
    const std::vector<std::string> first = {"Persona",          "ChatShowLog",  "ChatShowBalloons",
                                            "ChatFadeBalloons", "ChatLogSpeed", "ChatBalloonSpeed",
                                            "chatSFX",          "Attitude",     "ShowHand",
                                            "SoundEffects",     "DealerVoice",  "AttitudeMeter"};
    std::vector<std::string> full = first;
    for (const char* k :
         {"CardSpeed", "GameSpeed", "NevadaCasinoRules", "bjCasinoRules", "bjNumberOfDecks",
          "bjSurrender", "bjSplit", "bjDoubleAfterSplit", "bjResplitAces", "bjInsurance",
          "bjHitSoft17", "bjDoubleDown", "bjShufflePerc", "pokerGameType", "crapsFreeOdds",
          "crapsTakeMaxOdds", "ShowRouletteWheel"})
        full.push_back(k);
    EXPECT_EQ(partial.order, first);
    EXPECT_EQ(all.order, full);
    EXPECT_EQ(all.values["Attitude"], all.values["AttitudeMeter"]);
}

TEST_F(SettingsFile, SaveWithoutGameKeepsTheRuleKeysOfTheFile) {
    WriteFile("; my settings\n[Settings]\nCash=1234.5\nbjSplit=1\nGameSpeed=9\n[Other]\nx=1\n");
    IniFile ini(path_, "Settings");
    GameSettings s;
    s.Load(ini);
    // Changed in memory only: a save without a game leaves this key out, so the file must still
    // say 1 afterwards.
    s.bjSplit = 0;
    s.attitudeMeter = 2;
    ASSERT_TRUE(s.Save(ini, false));  // on line, or at exit after the game object is gone
    std::string text = Slurp(path_);
    EXPECT_NE(text.find("bjSplit=1\n"), std::string::npos);
    EXPECT_NE(text.find("Cash=1234.5\n"), std::string::npos);
    EXPECT_NE(text.find("Attitude=2\n"), std::string::npos);
    EXPECT_NE(text.find("AttitudeMeter=2\n"), std::string::npos);
    EXPECT_EQ(text.find("CardSpeed"), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix. The comment line, the section line and the unknown Cash key must keep their places.
    EXPECT_EQ(text.rfind("; my settings\n[Settings]\nCash=1234.5\n", 0), 0u);
    EXPECT_NE(text.find("[Other]\nx=1\n"), std::string::npos);
}

TEST_F(SettingsFile, SaveIsOneWriteAndAFailureLeavesTheOldFile) {
    WriteFile("[Settings]\nPersona=3\nbjSplit=1\n");
    const std::string before = Slurp(path_);
    IniFile ini(path_, "Settings");
    GameSettings s;
    s.Load(ini);
    s.persona = 5;
    s.bjSplit = 0;

    int renames = 0;
    // This hook only counts. A save that replaced the file once for each key would give a count
    // far above 1.
    host::SetAtomicWriteFault([&](const char* step) {
        if (std::string(step) == "rename") ++renames;
        return true;
    });
    ASSERT_TRUE(s.Save(ini, true));
    EXPECT_EQ(renames, 1);  // every key in one atomic replacement

    // The values must differ from those just saved, or a write that wrongly got through would
    // leave the same text and go unnoticed.
    s.persona = 8;
    s.bjSplit = 3;
    const std::string saved = Slurp(path_);
    for (const char* failing : {"write", "fsync", "rename"}) {
        SCOPED_TRACE(failing);
        // Every step but the named one succeeds, so the save is broken off at a different point
        // each time round. The file must still hold the earlier save whichever step fails.
        host::SetAtomicWriteFault([&](const char* step) { return std::string(step) != failing; });
        EXPECT_FALSE(s.Save(ini, true));
        EXPECT_EQ(Slurp(path_), saved);
    }
    host::SetAtomicWriteFault(nullptr);
    GameSettings back;
    back.Load(ini);
    EXPECT_EQ(back.persona, 5);
    EXPECT_EQ(back.bjSplit, 0);
    // One entry means that only the settings file is there: the three failed saves left no
    // temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(SettingsFile, WorkingCopyIsEditedThenApplied) {
    WriteFile("[Settings]\nGameSpeed=6\nChatLogSpeed=12\n");
    IniFile ini(path_, "Settings");
    GameSettings s;
    // Fills both the live values and the working copies, which is why both read 6 further down
    // until the edit is applied.
    s.LoadForEdit(ini);
    EXPECT_EQ(s.working.gameSpeed, 6);
    EXPECT_EQ(s.chat.working.logSpeed, 12);
    s.working.gameSpeed = 2;
    s.chat.working.logSpeed = 20;
    EXPECT_EQ(s.gameSpeed, 6);  // cancel would drop the working copy
    // Copies the chat values along with the game's own, so one call takes over both working
    // copies.
    s.ApplyEdited();
    EXPECT_EQ(s.gameSpeed, 2);
    EXPECT_EQ(s.chat.live.logSpeed, 20);
}

TEST_F(SettingsFile, DoublesReadBackExactly) {
    IniFile ini(path_, "Settings");
    // Values that a short text form would spoil: 0.1 has no exact binary form, 1234567.89 needs
    // more than six digits, and 5e-324 is the smallest positive double.
    for (double v : {1234567.0, 0.1, 1234567.89, -0.0, 1e300, 5e-324, 123456789012.34, 2.5}) {
        SCOPED_TRACE(v);
        ASSERT_TRUE(ini.WriteDouble("Cash", v));
        EXPECT_EQ(ini.GetDouble("Cash", 0.0), v);
        EXPECT_EQ(ini.GetDouble("Missing", v), v);  // the default too
    }
    WriteFile("[Settings]\nCash=1.23457e+06\nOdd= 12.5abc\nBad=x\nPlus=+3\n");
    EXPECT_EQ(ini.GetDouble("Cash", 0.0), 1234570.0);  // old six-digit files still read
    EXPECT_EQ(ini.GetDouble("Odd", 0.0), 12.5);
    // A key that is present but holds no number reads as 0; the default of 7 is only for a missing
    // key. Odd shows that leading spaces are skipped and that reading stops at the first letter.
    EXPECT_EQ(ini.GetDouble("Bad", 7.0), 0.0);
    EXPECT_EQ(ini.GetDouble("Plus", 0.0), 3.0);
}

TEST_F(SettingsFile, IntegersAndFlagsAsText) {
    IniFile ini(path_, "Settings");
    ini.WriteInt("A", -42);
    ini.WriteBool("B", true);
    ini.WriteBool("C", false);
    // There was no file before: the first write made it, with its section line, and the later keys
    // follow in the order written.
    EXPECT_EQ(Slurp(path_), "[Settings]\nA=-42\nB=1\nC=0\n");
    EXPECT_EQ(ini.GetInt("a", 0), -42);
    EXPECT_EQ(ini.GetInt("missing", 17), 17);
    EXPECT_TRUE(ini.GetBool("missing", true));
    // A batch is read back before it is written.
    ini.BeginUpdate();
    ini.WriteInt("A", 5);
    EXPECT_EQ(ini.GetInt("A", 0), 5);
    EXPECT_EQ(Slurp(path_), "[Settings]\nA=-42\nB=1\nC=0\n");
    EXPECT_TRUE(ini.EndUpdate());
    // The new value takes the place of the old line instead of being added at the end.
    EXPECT_EQ(Slurp(path_), "[Settings]\nA=5\nB=1\nC=0\n");
}

// A load asks for every key, a save writes them all: each reads the file once, however
// many keys there are and however large the file is.
TEST_F(SettingsFile, ALoadReadsTheFileOnceAndASaveReadsAndReplacesItOnce) {
    // The filler comes to about 103,000 bytes, large but well below the 1048576 a settings file
    // may hold. The section that is read comes after it, so a reader has to get past all of it.
    std::string text = "[Other]\n";
    for (int i = 0; i < 2000; ++i)
        text += "Filler" + std::to_string(i) + "=" + std::string(40, 'x') + "\n";
    WriteFile(text + "[Settings]\nGameSpeed=7\nbjSplit=1\n");
    IniFile ini(path_, "Settings");
    GameSettings s;
    {
        // Made after WriteFile, so the steps of preparing the file are not counted. Each block
        // below has a counter of its own and starts from zero.
        FileSteps steps;
        s.Load(ini);
        EXPECT_EQ(steps.reads, 1);
    }
    EXPECT_EQ(s.gameSpeed, 7);
    EXPECT_EQ(s.bjSplit, 1);
    s.gameSpeed = 3;
    {
        FileSteps steps;
        ASSERT_TRUE(s.Save(ini, true));
        // The save has to read the file once to keep what it does not write, such as the filler
        // section.
        EXPECT_EQ(steps.reads, 1);
        EXPECT_EQ(steps.replacements, 1);
    }
    {
        FileSteps steps;
        GameSettings back;
        back.Load(ini);
        EXPECT_EQ(back.gameSpeed, 3);
        EXPECT_EQ(steps.reads, 1);
    }
    EXPECT_EQ(Slurp(path_).rfind(text, 0), 0u);  // the other section as it was
}

// Reads in a read scope come from one read of the file; a write of the same ini file is
// seen by the reads after it; outside the scope every read sees the file as it is.
TEST_F(SettingsFile, AReadScopeReadsOnceAndSeesItsOwnWrites) {
    WriteFile("[Settings]\nA=1\nB=2\n");
    IniFile ini(path_, "Settings");
    FileSteps steps;
    {
        IniRead outer(ini);
        {
            IniRead inner(ini);
            EXPECT_EQ(ini.GetInt("A", 0), 1);
        }
        // The end of the inner scope must not drop what the outer one holds: the count below is
        // still 1 after this read. Asking for a missing key does not cause another read either.
        EXPECT_EQ(ini.GetInt("B", 0), 2);
        EXPECT_EQ(ini.GetInt("Missing", 9), 9);
        EXPECT_EQ(steps.reads, 1);
        ASSERT_TRUE(ini.WriteInt("A", 5));
        EXPECT_EQ(ini.GetInt("A", 0), 5);
        EXPECT_EQ(ini.GetInt("B", 0), 2);
        EXPECT_EQ(steps.reads, 3);  // the write's own read, then one for the reads after it
        {
            // An update inside a read scope: reads must prefer the held value to the text kept for
            // the scope, and still find it after the commit.
            IniUpdate update(ini);
            ini.WriteInt("B", 6);
            EXPECT_EQ(ini.GetInt("B", 0), 6);  // held, not yet in the file
            ASSERT_TRUE(update.Commit());
        }
        EXPECT_EQ(ini.GetInt("B", 0), 6);
    }
    // Replaces the file without going through the ini object, once the outer scope has ended. Text
    // kept from the scope would still give 5 for A.
    WriteFile("[Settings]\nA=7\n");
    EXPECT_EQ(ini.GetInt("A", 0), 7);
}

namespace {

// The per-user folders of an application, in a scratch folder the child can reach.
struct AppFolders {
    explicit AppFolders(const std::string& name)
        : scratch(name),
          config(scratch.Folder("config/tromble")),
          out(scratch.Folder("out")),
          environment({{"XDG_CONFIG_HOME", scratch.Path() + "/config"},
                       {"XDG_DATA_HOME", scratch.Folder("data")}}) {}
    // Must stay the first member: members are initialised in the order declared here, and the
    // others are built from its paths. It is also destroyed last, after the environment.
    testsupport::ScratchFolder scratch;
    std::string config, out;
    testsupport::ScopedEnvironment environment;
};

}  // namespace

// With the settings folder unwritable, the save at the end cannot replace the file: the
// player is told on standard error, the file keeps its former settings, no temporary
// file is left, and the program ends normally. Run by an unprivileged child, for which
// the folder is unwritable.
TEST(SettingsSave, AFailedSaveIsSaidAndTheFormerFileKept) {
    AppFolders folders("unwritable-settings");
    const std::string path = folders.config + "/tromble.ini";
    ASSERT_EQ(VApplication::SettingsFilePath(), path);
    const std::string before = "[Settings]\nPersona=3\nGameSpeed=6\n";
    ASSERT_TRUE(host::WriteFileAtomic(path, before));
    ASSERT_TRUE(testsupport::GiveToChild(path));
    // Done after the file is written. With 0500 the owner can still open files in the folder but
    // cannot create or rename any, so the load works and the save fails.
    ASSERT_EQ(chmod(folders.config.c_str(), 0500), 0);
    const std::string errors = folders.out + "/errors.txt";

    const int result = testsupport::RunUnprivileged([&]() -> int {
        // The child reports through its return value: 1 when standard error could not be
        // redirected, 2 when the load did not give 3, and 0 when it came to the end.
        if (!std::freopen(errors.c_str(), "w", stderr)) return 1;
        {
            VApplication app;
            app.LoadSettings();
            if (app.settings.persona != 3) return 2;
            app.settings.persona = 5;
        }  // saves the settings
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Slurp(errors), "tromble: the settings could not be saved to " + path +
                                 " (Permission denied); it keeps its former settings\n");
    EXPECT_EQ(Slurp(path), before);
    // Only the settings file itself may be in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folders.config),
                            std::filesystem::directory_iterator()),
              1);
}

// A save cut short by a kill left its temporary file beside the settings: the next
// start removes it (and only it), and the settings read as they were.
TEST(SettingsSave, TheNextStartRemovesWhatAKilledSaveLeft) {
    AppFolders folders("leftover-settings");
    const std::string path = folders.config + "/tromble.ini";
    ASSERT_TRUE(host::WriteFileAtomic(path, "[Settings]\nPersona=4\n"));
    // No process can have a number above the system's largest (2^22).
    const std::string leftover = path + ".tmp.4194305.0";
    // Has the same ending as the leftover but another name in front, so a clean-up that looked
    // only at the ending would wrongly delete it.
    const std::string other = folders.config + "/notes.tmp.4194305.0";
    ASSERT_TRUE(host::WriteFileAtomic(leftover, "[Settings]\nPers"));
    ASSERT_TRUE(host::WriteFileAtomic(other, "mine"));
    {
        VApplication app;
        // Checked before LoadSettings, which shows that making the application object is enough to
        // remove the leftover.
        EXPECT_FALSE(std::filesystem::exists(leftover));
        EXPECT_TRUE(std::filesystem::exists(other));
        app.LoadSettings();
        EXPECT_EQ(app.settings.persona, 4);
    }
}

// A save that cannot make the settings folder says so (not "No such file or directory"),
// and does not claim former settings where there were none.
TEST(SettingsSave, AFolderThatCannotBeMadeIsSaidAsSuch) {
    // AppFolders is not used here because it makes the "tromble" folder, which this test needs to
    // be missing.
    testsupport::ScratchFolder scratch("unmakeable-settings");
    const std::string base = scratch.Folder("config");  // holds no "tromble" folder
    testsupport::ScopedEnvironment environment(
        {{"XDG_CONFIG_HOME", base}, {"XDG_DATA_HOME", scratch.Folder("data")}});
    ASSERT_TRUE(testsupport::GiveToChild(scratch.Path() + "/data"));
    ASSERT_EQ(chmod(base.c_str(), 0500), 0);
    const std::string errors = scratch.Folder("out") + "/errors.txt";
    ASSERT_TRUE(testsupport::GiveToChild(scratch.Path() + "/out"));
    const int result = testsupport::RunUnprivileged([&]() -> int {
        if (!std::freopen(errors.c_str(), "w", stderr)) return 1;
        {
            VApplication app;
            // Nothing is loaded first; the save when the object is destroyed happens all the same
            // and has to make the folder.
            app.settings.persona = 5;
        }  // saves the settings
        return 0;
    });
    EXPECT_EQ(result, 0);
    const std::string folder = base + "/tromble";
    EXPECT_EQ(Slurp(errors),
              "tromble: the settings could not be saved to " + folder +
                  "/tromble.ini (the folder " + folder +
                  " cannot be made: Permission denied); no settings file was made\n");
}

// A settings file far larger than any (a sparse one of 64 MB here) is not read: the game
// starts from the defaults, says so, and leaves the file as it is at the end.
TEST(SettingsSave, AnOversizedFileIsNeitherReadNorWritten) {
    AppFolders folders("oversized-settings");
    const std::string path = folders.config + "/tromble.ini";
    const std::string head = "[Settings]\nPersona=3\nGameSpeed=6\n";
    {
        std::ofstream out(path, std::ios::binary);
        out << head;
    }
    // Lengthens the file to 64 * 1048576 = 67108864 bytes, the number in the message, which is 64
    // times the limit. The text written above stays at its start.
    std::filesystem::resize_file(path, 64u << 20);
    // Taken after the resize, which itself changes the time; from here on any write to the file
    // would show.
    const auto stamp = std::filesystem::last_write_time(path);
    ::testing::internal::CaptureStderr();
    {
        // The block ends before the captured text is fetched, because the second message comes
        // only when the object is destroyed.
        VApplication app;
        app.LoadSettings();
        EXPECT_EQ(app.settings.persona, -1);  // the default
        app.settings.persona = 5;
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "tromble: " + path +
                       " holds 67108864 bytes, more than a settings file may (1048576): the game "
                       "starts from the default settings and leaves the file as it is\n"
                       "tromble: the settings are not saved: " +
                       path + " is left as it is\n");
    EXPECT_EQ(std::filesystem::file_size(path), 64u << 20);
    EXPECT_EQ(std::filesystem::last_write_time(path), stamp);
    std::ifstream in(path, std::ios::binary);
    // Only the first bytes are read back and compared; the size and the time checked above stand
    // for the rest of the 64 MB.
    std::string start(head.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, head);
}
