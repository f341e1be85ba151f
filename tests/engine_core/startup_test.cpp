// The start-up checks with injected machine facts and scripted box answers, the
// converter test's dispatch, and the command line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/memory.h"
#include "engine/platform/application.h"
#include "engine/platform/winmain.h"
#include "host/instance.h"
#include "host/msgbox.h"
#include "host/nullbackend.h"
#include "tests/support/userfolders.h"

namespace {

namespace fs = std::filesystem;

// Begins with two spaces because it is joined straight onto the sentence that names the problem.
// The two serious boxes share it; the warning box has no such question.
const char kSerialTail[] =
    "  Serious errors prevent certain aspects of Velko Casino from working.  Do you wish to "
    "continue?";

// One row of the table: the machine facts, command line and scripted box answers go in, and the
// remaining fields are what must come out.
struct CheckCase {
    const char* name;
    StartupFacts facts;
    const char* commandLine;
    const char* answers;
    bool goesOn;
    CheckSeverity severity;
    const char* boxLine;  // the expected standard-error line, or "" for no box
    int64_t budget;       // -1: the budget is left as it was
};

// GoogleTest finds this overload through the type's namespace and prints the row's name in place
// of a dump of its bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// A palette screen sets two facts together, the flag and 16 entries, so a row cannot give one
// without the other. The defaults describe a machine with one sound device and nothing to complain
// about except what width and height bring.
StartupFacts Facts(int w, int h, uint64_t memory, bool palette16 = false, bool syncSound = false,
                   int devices = 1) {
    StartupFacts f;
    f.screenWidth = w;
    f.screenHeight = h;
    f.physicalMemory = memory;
    f.paletteScreen = palette16;
    f.paletteEntries = palette16 ? 16 : 0;
    f.waveOut0SyncOnly = syncSound;
    f.waveOutDevices = devices;
    return f;
}

const std::string kSmallScreen = "Velko Casino requires a screen resolution of 640x480 or larger.";
const std::string kSound =
    "The currently installed sound driver doesn't allow for asynchronous playback.";
const std::string kColours =
    "Velko Casino runs best when run in the video driver is set to 16 bit color mode.";

class EngineCoreStartupChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(EngineCoreStartupChecks, ShowsTheRightBoxAndDecides) {
    const CheckCase& c = GetParam();
    // Start from a known budget: the row with -1 can only show that the budget was left alone if
    // its value beforehand is fixed.
    SetMemoryBudget(kInitialMemoryBudget);
    ASSERT_TRUE(host::null::Start());
    host::null::SetAnswers(c.answers);
    // The box's text arrives on standard error, so the capture has to be running before the checks
    // are.
    testing::internal::CaptureStderr();
    CheckReport report;
    const bool goesOn = RunStartupChecks(c.facts, c.commandLine, &report);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(goesOn, c.goesOn);
    EXPECT_EQ(report.severity, c.severity);
    if (c.boxLine[0]) {
        EXPECT_EQ(err, std::string(c.boxLine) + "\n");
    } else {
        EXPECT_EQ(err, "");
    }
    // The expected budget is twice the larger of physical memory and 16 megabytes: 64 megabytes
    // give 128, while 8 megabytes are raised to 16 and give 32. It is set even where the answer
    // "no" ends the program.
    EXPECT_EQ(MemoryBudget(), c.budget < 0 ? kInitialMemoryBudget : c.budget);
    // The budget belongs to the whole process, so it is put back for the tests that follow.
    SetMemoryBudget(kInitialMemoryBudget);
}

// The table's rows keep only c_str() pointers into these strings, so the strings must live as long
// as the program. They also have to stay below the sentences they are built from, since objects in
// one file are initialised from top to bottom.
const std::string kSeriousScreen =
    "box: Velko Casino - SERIOUS ERROR: " + kSmallScreen + kSerialTail;
const std::string kSeriousSound = "box: Velko Casino - SERIOUS ERROR: " + kSound + kSerialTail;
const std::string kWarning = "box: Velko Casino - WARNING: " + kColours;

// 639 and 479 each lie one below the limit. With 16 colours even 320x200 gives just the warning,
// and the answer "no" does not stop the program. Synchronous sound counts only if there is a
// device: with 0 devices no box appears. The last row still reports Serious, which comes from the
// sound, as the same screen alone gives a warning; its command line suppresses the box, lets the
// program go on and leaves the budget untouched.
INSTANTIATE_TEST_SUITE_P(
    Table, EngineCoreStartupChecks,
    ::testing::Values(CheckCase{"fine", Facts(640, 480, 64u << 20), "", "", true,
                                CheckSeverity::None, "", 128ll << 20},
                      CheckCase{"small_memory", Facts(1024, 768, 8u << 20), "", "", true,
                                CheckSeverity::None, "", 32ll << 20},
                      CheckCase{"narrow_no", Facts(639, 480, 64u << 20), "", "no", false,
                                CheckSeverity::Serious, kSeriousScreen.c_str(), 128ll << 20},
                      CheckCase{"short_yes", Facts(640, 479, 64u << 20), "", "yes", true,
                                CheckSeverity::Serious, kSeriousScreen.c_str(), 128ll << 20},
                      CheckCase{"small_16_colours", Facts(320, 200, 64u << 20, true), "", "no",
                                true, CheckSeverity::Warning, kWarning.c_str(), 128ll << 20},
                      CheckCase{"sync_sound_no", Facts(800, 600, 64u << 20, false, true), "", "no",
                                false, CheckSeverity::Serious, kSeriousSound.c_str(), 128ll << 20},
                      CheckCase{"sync_sound_no_device", Facts(800, 600, 64u << 20, false, true, 0),
                                "", "no", true, CheckSeverity::None, "", 128ll << 20},
                      CheckCase{"audtest_skips_boxes", Facts(320, 200, 64u << 20, true, true),
                                "-AudTest \"a\" \"b\"", "no", true, CheckSeverity::Serious, "",
                                -1}),
    [](const auto& info) { return std::string(info.param.name); });

// "-audtest" is exactly eight characters long, so a ninth is not looked at, seven are too few, and
// a leading space shifts the text out of place.
TEST(EngineCoreAudioTestDispatch, IsRecognisedOverEightCharactersWithoutCase) {
    EXPECT_TRUE(EvaluateStartupChecks(StartupFacts{}, "-audtest").audioTest);
    EXPECT_TRUE(EvaluateStartupChecks(StartupFacts{}, "-AUDTESTx").audioTest);
    EXPECT_FALSE(EvaluateStartupChecks(StartupFacts{}, "-audtes").audioTest);
    EXPECT_FALSE(EvaluateStartupChecks(StartupFacts{}, " -audtest").audioTest);
}

class EngineCoreAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test's name keep test programs that run side by side out of
        // each other's folder.
        dir_ = fs::temp_directory_path() /
               ("tromble_audtest_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The probes capture locals of the test body by reference, and those are gone by now; a
        // probe left in place would refer to dead variables.
        SetAudioConverterProbe(nullptr);
        fs::remove_all(dir_);
    }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    void WriteInput(const std::string& bytes) {
        std::ofstream out(Path("in.bin"), std::ios::binary);
        out << bytes;
    }
    std::string Line() const {
        return "-audtest \"" + Path("in.bin") + "\" \"" + Path("out.txt") + "\"";
    }
    // Counts what lies in the folder, so a stray file under an unexpected name is noticed too.
    size_t Entries() const {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
    fs::path dir_;
};

// Puts a four-byte length, lowest byte first, before the body: 20 becomes 14 00 00 00 in
// hexadecimal. The length is not checked against the body, which lets a test write one that lies.
std::string WithLength(uint32_t n, const std::string& body) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((n >> (8 * i)) & 0xFF);
    return s + body;
}

TEST_F(EngineCoreAudioTest, WritesTheFoundLineOnlyWhenTheConverterOpensTheFormat) {
    // The explicit 20 is needed: without it the string would end at the first zero byte, leaving a
    // single character.
    const std::string format(
        "\x11\x00\x01\x00\x22\x56\x00\x00\xD7\x2B\x00\x00\x00\x02\x04\x00\x02\x00\xF9\x03", 20);
    // The bytes after the format must not reach the probe; the comparison with the 20 format bytes
    // below would fail if they did.
    WriteInput(WithLength(20, format) + "trailing sound data");
    std::vector<uint8_t> seen;
    SetAudioConverterProbe([&](const std::vector<uint8_t>& f) {
        seen = f;
        return true;
    });
    EXPECT_EQ(RunAudioConverterTest(Line()), 0);
    EXPECT_EQ(seen, std::vector<uint8_t>(format.begin(), format.end()));
    std::ifstream in(Path("out.txt"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "ADPCM CODEX Found.");  // no line end

    // Without this the file from the first run would still be there and hide whether the refused
    // format wrote one. The exit code is 0 both times, so the file is the only sign of the result.
    fs::remove(Path("out.txt"));
    SetAudioConverterProbe([](const std::vector<uint8_t>&) { return false; });
    EXPECT_EQ(RunAudioConverterTest(Line()), 0);
    EXPECT_FALSE(fs::exists(Path("out.txt")));
}

TEST_F(EngineCoreAudioTest, BadInputsEndQuietlyWithoutWriting) {
    // Counts calls of a probe that would accept anything, which shows that bad input is turned
    // away before the converter is asked.
    int calls = 0;
    SetAudioConverterProbe([&](const std::vector<uint8_t>&) {
        ++calls;
        return true;
    });
    // Empty input name, missing input, short length, length past the end, absurd length.
    EXPECT_EQ(RunAudioConverterTest("-audtest \"\" \"" + Path("out.txt") + "\""), 0);
    EXPECT_EQ(RunAudioConverterTest(Line()), 0);  // no input file yet
    // In order: two bytes, too few for the length itself; 100 announced with five present; a
    // length that would be -16 as a signed 32-bit number; and a length of 0, which counts as bad
    // input as well.
    const std::string inputs[] = {std::string("\x05\x00", 2), WithLength(100, "short"),
                                  WithLength(0xFFFFFFF0u, "x"), WithLength(0, "")};
    for (const std::string& bytes : inputs) {
        WriteInput(bytes);
        EXPECT_EQ(RunAudioConverterTest(Line()), 0);
    }
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(fs::exists(Path("out.txt")));
    EXPECT_EQ(Entries(), 1u);  // only the input
}

TEST(EngineCoreCommandLine, QuotesNamesAndCutsTo254) {
    char prog[] = "tromble", flag[] = "-audtest", in[] = "my in.wav", out[] = "";
    char* argv[] = {prog, flag, in, out};
    // The program's own name is dropped, a name with a space is quoted, and an empty one is kept
    // as a pair of quotes so that the argument still holds its place.
    EXPECT_EQ(BuildCommandLine(4, argv), "-audtest \"my in.wav\" \"\"");
    EXPECT_EQ(BuildCommandLine(1, argv), "");
    std::string longArg(400, 'a');
    char* argv2[] = {prog, longArg.data()};
    EXPECT_EQ(BuildCommandLine(2, argv2).size(), 254u);
}

}  // namespace

namespace {

// An application whose Run only reports that it ran.
class ProbeApplication : public VApplication {
public:
    // 7 differs from the 0 that the entry gives when it ends early, so the exit code tells whether
    // Run was reached.
    int Run() override { return 7; }
};

// Must be called from within a running test, as there is no current test info outside one. The
// process number keeps parallel runs from taking each other for a second copy.
std::string UniqueLockName() {
    return "engine_core_test_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

TEST(EngineCoreEntry, MakesTheApplicationOnlyWhenTheChecksPass) {
    struct Case {
        StartupFacts facts;
        const char* answers;
        bool made;
        int code;
    };
    const Case cases[] = {
        {Facts(1024, 768, 1ull << 30), "", true, 7},
        {Facts(639, 480, 1ull << 30), "no", false, 0},
        {Facts(639, 480, 1ull << 30), "yes", true, 7},
    };
    ASSERT_TRUE(host::null::Start());
    for (const Case& c : cases) {
        host::null::SetAnswers(c.answers);
        int made = 0;
        EntryOptions options;
        options.facts = &c.facts;
        options.lockName = UniqueLockName();
        options.makeApplication = [&]() -> VApplication* {
            ++made;
            return new ProbeApplication();
        };
        testing::internal::CaptureStderr();
        EXPECT_EQ(WinMain(options), c.code);
        // The text is not needed here, but the capture has to be ended: GoogleTest allows just one
        // at a time, and the next round starts another.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(made, c.made ? 1 : 0) << c.answers;
        EXPECT_EQ(VApplication::Instance(), nullptr);  // deleted again
    }
    SetMemoryBudget(kInitialMemoryBudget);
}

// The program entry on a machine whose checks pass, with a lock of the name given; the
// application it makes only reports that it ran. Gives the exit code, what reached
// standard error and how many applications were made.
struct EntryRun {
    int code = -1;
    std::string errors;
    int made = 0;
};

EntryRun RunEntry(const std::string& lockName) {
    EntryRun run;
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this function
    // has to return one.
    EXPECT_TRUE(host::null::Start());
    const StartupFacts facts = Facts(1024, 768, 1ull << 30);
    EntryOptions options;
    options.facts = &facts;
    options.lockName = lockName;
    options.makeApplication = [&]() -> VApplication* {
        ++run.made;
        return new ProbeApplication();
    };
    testing::internal::CaptureStderr();
    run.code = WinMain(options);
    run.errors = testing::internal::GetCapturedStderr();
    return run;
}

TEST(EngineCoreEntry, ASecondCopyShowsTheBoxAndEndsWithZero) {
    const std::string name = UniqueLockName();
    // Held until the test ends, so the entry finds the name taken while it runs. It then stops
    // before making an application.
    host::InstanceLock first(name);
    ASSERT_FALSE(first.AlreadyExisted());
    const EntryRun run = RunEntry(name);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.errors, "box: Velko Casino: Velko Casino is already running.\n");
    EXPECT_EQ(run.made, 0);
}

// With a folder where the lock file would be, both in the runtime folder and in the
// state folder, no lock can be had: the program starts all the same (it may well be the
// only copy) and says on standard error that nothing keeps a second copy out.
TEST(EngineCoreEntry, WithNoPlaceForTheLockTheProgramStartsAndSaysSo) {
    testsupport::ScratchFolder scratch("nolock");
    const std::string runtime = scratch.Path() + "/run", state = scratch.Path() + "/state";
    testsupport::ScopedEnvironment environment(
        {{"XDG_RUNTIME_DIR", runtime}, {"XDG_STATE_HOME", state}});
    const std::string name = UniqueLockName();
    const std::string runLock = runtime + "/tromble/" + name + ".lock";
    const std::string stateLock = state + "/tromble/" + name + ".lock";
    // Opening a folder as a file for writing fails with "Is a directory", the reason expected in
    // the message for each path, runtime folder first.
    fs::create_directories(runLock);
    fs::create_directories(stateLock);
    const EntryRun run = RunEntry(name);
    EXPECT_EQ(run.code, 7);
    EXPECT_EQ(run.errors, "tromble: no single-instance lock (" + runLock + ": Is a directory; " +
                              stateLock + ": Is a directory); starting without it\n");
    EXPECT_EQ(run.made, 1);
}

}  // namespace
