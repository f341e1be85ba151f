// The file-backed registry: values and keys, names that come from outside, the file's
// mode, sharing between stores, and a writer killed in the middle of a write.
#include "host/registry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

#include "host/atomicfile.h"
#include "testdir.h"

using host::Registry;
using host::RegistryKeyPath;
using host::RegistryPath;
using host::RegistryType;

namespace {

// The tests drive Registry stores through their public calls and check the result from outside:
// through a second store on the same path, through the raw text of the file, or through the
// listing and modes of its folder. Most paths are built by Member, below the four-level key that
// Players returns. Each test has a folder of its own, and the store's file sits in a subfolder
// that SetUp does not make. Two tests install the hook called at each step of the file work, one
// to count reads and one to hold a child process inside a write until it is killed.
RegistryPath Players() { return RegistryKeyPath("Software\\Valdor On-Line\\Moxlink.dll\\Players"); }

// The name is appended as one finished component and never parsed. RegistryKeyPath splits its text
// at backslashes, so a name such as a\b has to come in this way to stay one key.
RegistryPath Member(const std::string& name) {
    RegistryPath p = Players();
    p.push_back(name);
    return p;
}

// The result of ReadFile is dropped, so a failed read shows only in what the caller then checks in
// the text.
std::string FileText(const std::string& path) {
    std::string text;
    host::ReadFile(path, text);
    return text;
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the running test, which keeps tests from meeting each other's
        // files. The test info exists only while a test runs, so this belongs in SetUp and not in
        // a constructor of something static.
        dir_ = FreshTestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        path_ = dir_ + "/sub/registry";
    }
    std::string dir_, path_;
};

}  // namespace

TEST_F(RegistryTest, ValuesKeepTheirTypeAndNamesCompareWithoutCase) {
    Registry r(path_);
    EXPECT_FALSE(r.KeyExists(Member("Bob")));
    ASSERT_TRUE(r.SetDword(Member("Bob"), "TimeStamp", 0x12345678));
    // Quotes, the equals sign and the percent sign all have a meaning in the file's own format, so
    // they must come back unchanged.
    ASSERT_TRUE(r.SetString(Member("Bob"), "LastGameCreated", "Friday \"night\" = fun%"));
    // The length is given because the bytes begin with a zero; without it the string would end
    // there and be empty.
    ASSERT_TRUE(r.SetBinary(Member("Bob"), "Blob", std::string("\0\x01\xff", 3)));

    Registry again(path_);  // a second store on the file reads what the first wrote
    uint32_t d = 0;
    std::string s;
    EXPECT_TRUE(again.GetDword(Member("bob"), "timestamp", &d));
    EXPECT_EQ(d, 0x12345678u);
    EXPECT_TRUE(again.GetString(Member("BOB"), "LASTGAMECREATED", &s));
    EXPECT_EQ(s, "Friday \"night\" = fun%");
    EXPECT_TRUE(again.GetBinary(Member("Bob"), "Blob", &s));
    EXPECT_EQ(s, std::string("\0\x01\xff", 3));
    EXPECT_FALSE(again.GetString(Member("Bob"), "TimeStamp", &s));  // another type
    // A read as the wrong type fails without converting, and the value keeps its type.
    EXPECT_EQ(again.GetType(Member("Bob"), "TimeStamp"), RegistryType::Dword);
    EXPECT_EQ(again.GetType(Member("Bob"), "Missing"), RegistryType::None);

    // The case first written stays; a write in another case changes the same value.
    ASSERT_TRUE(again.SetDword(Member("BOB"), "TIMESTAMP", 7));
    // One key, not two: BOB found the existing Bob. The first store is asked here, so it must also
    // have noticed the change the second one wrote.
    EXPECT_EQ(r.SubKeys(Players()), std::vector<std::string>{"Bob"});
    // Names come back in the order they were first written, and the rewrite of TimeStamp did not
    // move it to the end.
    EXPECT_EQ(r.ValueNames(Member("Bob")),
              (std::vector<std::string>{"TimeStamp", "LastGameCreated", "Blob"}));
    EXPECT_TRUE(r.GetDword(Member("Bob"), "TimeStamp", &d));
    EXPECT_EQ(d, 7u);
}

// Names from outside are one component each, whatever they hold.
TEST_F(RegistryTest, OutsideNamesStayOneKeyComponent) {
    // The last name has 255 characters, the longest accepted; 256 is refused further down.
    const std::vector<std::string> names = {
        "a\\b",     "..",  ".",    "../../etc",   "a/b",     "]x[", "[Software]",
        "quote\"d", "x=y", "100%", "line\nbreak", "caf\xe9", "\r",  std::string(255, 'n')};
    {
        // The writing store is gone at the end of this block, so the checks below rest on what
        // reached the file.
        Registry r(path_);
        for (const auto& n : names) ASSERT_TRUE(r.SetDword(Member(n), "MuteAll", 2)) << n;
    }
    Registry r(path_);
    // Compared without sorting: sub-keys are listed in the order they were made.
    EXPECT_EQ(r.SubKeys(Players()), names);
    for (const auto& n : names) {
        uint32_t d = 0;
        EXPECT_TRUE(r.GetDword(Member(n), "MuteAll", &d)) << n;
        EXPECT_TRUE(r.SubKeys(Member(n)).empty()) << n;
    }
    // Nothing was made outside Players, and only the store's own files exist.
    EXPECT_EQ(r.SubKeys({}), std::vector<std::string>{"Software"});
    EXPECT_EQ(r.SubKeys(RegistryKeyPath("Software\\Valdor On-Line\\Moxlink.dll")),
              std::vector<std::string>{"Players"});
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "/sub"))
        files.push_back(e.path().filename().string());
    // A directory iterator gives its entries in no fixed order.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"registry", "registry.lock"}));
    // One key line for every member key: the names cannot have split a line.
    std::istringstream text(FileText(path_));
    int keyLines = 0;
    for (std::string line; std::getline(text, line);)
        if (!line.empty() && line[0] == '[') ++keyLines;
    // The four keys above the members have lines of their own: Software, Valdor On-Line,
    // Moxlink.dll and Players. With the 14 names that makes 18.
    EXPECT_EQ(keyLines, 4 + static_cast<int>(names.size()));

    // Names the store cannot hold are refused, not cut.
    for (const std::string& bad : {std::string(), std::string(256, 'n'), std::string("a\0b", 3)}) {
        EXPECT_FALSE(r.SetDword(Member(bad), "MuteAll", 1));
        // The same limits hold for the name of a value.
        EXPECT_FALSE(r.SetDword(Member("ok"), bad, 1));
    }
    // One byte over the limit is refused, and the next line shows that exactly the limit is taken.
    EXPECT_FALSE(r.SetString(Member("ok"), "big", std::string(host::kRegistryMaxValue + 1, 'x')));
    EXPECT_TRUE(r.SetString(Member("ok"), "big", std::string(host::kRegistryMaxValue, 'x')));
    RegistryPath deep;
    // The loop includes its upper bound, so the path gets one component more than the greatest
    // depth.
    for (size_t i = 0; i <= host::kRegistryMaxDepth; ++i) deep.push_back("k");
    EXPECT_FALSE(r.CreateKey(deep));
}

TEST_F(RegistryTest, TheFileIsTheOwnersAlone) {
    Registry r(path_);
    ASSERT_TRUE(r.SetDword(Member("Bob"), "SortTree", 1));
    struct stat st;
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir_ + "/sub").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ::chmod(path_.c_str(), 0644);  // loosened by hand: the next write tightens it again
    // The value differs from the stored one, so the call really has something to write.
    ASSERT_TRUE(r.SetDword(Member("Bob"), "SortTree", 0));
    // Asked again by path, because a write renames a new file into place and the earlier answer
    // described the old one.
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RegistryTest, KeysAreDeletedWithEverythingBelowThem) {
    Registry r(path_);
    ASSERT_TRUE(r.SetString(Member("old"), "x", "1"));
    RegistryPath mute = Member("old");
    mute.push_back("MuteList");
    ASSERT_TRUE(r.SetString(mute, "MutePlayer1", "carl"));
    ASSERT_TRUE(r.SetDword(Member("new"), "TimeStamp", 5));
    // The key was made as old; deletion ignores case too, and takes MuteList below it along.
    EXPECT_TRUE(r.DeleteKey(Member("OLD")));
    EXPECT_FALSE(r.KeyExists(mute));
    EXPECT_EQ(r.SubKeys(Players()), std::vector<std::string>{"new"});
    EXPECT_TRUE(r.DeleteKey(Member("never")));  // gone already
    EXPECT_TRUE(r.DeleteValue(Member("new"), "timestamp"));
    EXPECT_TRUE(r.ValueNames(Member("new")).empty());
    // A missing value makes the delete fail, while deleting a missing key above succeeds.
    EXPECT_FALSE(r.DeleteValue(Member("new"), "timestamp"));
}

TEST_F(RegistryTest, AWriteToAMissingKeyCanBeRefused) {
    Registry r(path_);
    const RegistryPath machine = RegistryKeyPath("Software\\Valdor OnLine");
    // The last argument forbids making the key on the way. Left out, as in the other tests, the
    // write creates whatever keys are missing.
    EXPECT_FALSE(r.SetString(machine, "MachineID", "{x}", false));
    EXPECT_FALSE(r.KeyExists(machine));
    ASSERT_TRUE(r.CreateKey(machine));
    EXPECT_TRUE(r.CreateKey(machine));  // already there
    EXPECT_TRUE(r.SetString(machine, "MachineID", "{x}", false));
}

// A change with nothing to write leaves the cache as good as the file it just read: the
// store is read again only when the file changes.
TEST_F(RegistryTest, AChangeWithNothingToWriteReadsTheFileNoMore) {
    Registry r(path_);
    const RegistryPath machine = RegistryKeyPath("Software\\Valdor OnLine");
    ASSERT_TRUE(r.CreateKey(machine));
    int reads = 0;
    // The hook is told the name of each step, and returning true lets the step go on. It is
    // installed after the key is made, so the reads of the set-up are not counted.
    host::SetAtomicWriteFault([&](const char* step) {
        if (std::string_view(step) == "read") ++reads;
        return true;
    });
    // The hook holds a reference to the local counter and outlives the test unless removed. A
    // destructor does this even when an ASSERT returns early, and as unhook is declared after
    // reads it runs while the counter still exists.
    struct Unhook {
        ~Unhook() { host::SetAtomicWriteFault({}); }
    } unhook;
    EXPECT_TRUE(r.CreateKey(machine));          // already there
    EXPECT_TRUE(r.DeleteKey(Member("never")));  // gone already
    EXPECT_FALSE(r.SetString(RegistryKeyPath("Missing"), "x", "1", false));
    EXPECT_FALSE(r.DeleteValue(machine, "none"));
    EXPECT_TRUE(r.KeyExists(machine));
    EXPECT_EQ(reads, 0);

    Registry other(path_);  // another store's change is seen
    ASSERT_TRUE(other.SetString(machine, "MachineID", "{x}"));
    // The other store's reads went through the same hook, so the count starts again before the
    // first store is asked.
    reads = 0;
    std::string id;
    EXPECT_TRUE(r.GetString(machine, "MachineID", &id));
    EXPECT_EQ(id, "{x}");
    // Exactly one: the changed file is noticed and read once.
    EXPECT_EQ(reads, 1);
}

TEST_F(RegistryTest, LinesThatDoNotParseAreSkipped) {
    std::filesystem::create_directories(dir_ + "/sub");
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the store opens it.
    std::ofstream(path_) << "; registry 1\n"
                         << "\"orphan\"=dword:00000001\n"
                         << "[Players\\bob]\n"
                         << "\"good\"=dword:0000002a\n"
                         << "\"short\"=dword:2a\n"
                         << "\"badhex\"=hex:0g\n"
                         << "\"badescape\"=\"%zz\"\n"
                         << "garbage line\n"
                         << "[Players\\%zz]\n"
                         << "\"lost\"=dword:00000001\n"
                         << "[Players\\carl]\r\n"
                         << "\"text\"=\"a%0Ab\"\r\n";
    Registry r(path_);
    // Only good survives: short has two hex digits where eight are needed. That lost is absent as
    // well shows that a key line which fails to parse ends bob's section, so the values after it
    // are dropped and not credited to bob.
    EXPECT_EQ(r.ValueNames(RegistryKeyPath("Players\\bob")), std::vector<std::string>{"good"});
    EXPECT_EQ(r.SubKeys(RegistryKeyPath("Players")), (std::vector<std::string>{"bob", "carl"}));
    std::string s;
    EXPECT_TRUE(r.GetString(RegistryKeyPath("Players\\carl"), "text", &s));
    // The %0A became a line break, and the carriage return ending the line is not part of the
    // value.
    EXPECT_EQ(s, "a\nb");
}

TEST_F(RegistryTest, AStoreThatCannotBeReadIsNeverOverwritten) {
    std::filesystem::create_directories(path_);  // a folder in the file's place
    Registry r(path_);
    // Failing to read is not taken for an empty store; otherwise the write would replace what is
    // there.
    EXPECT_FALSE(r.SetDword(Member("Bob"), "SortTree", 1));
    EXPECT_FALSE(r.KeyExists(Member("Bob")));
    EXPECT_TRUE(std::filesystem::is_directory(path_));
}

TEST_F(RegistryTest, TwoStoresOnOneFileLoseNoChange) {
    // Each store has its own cache, so before writing it must take in what the other wrote, or its
    // write would undo the other's values.
    Registry a(path_), b(path_);
    auto writer = [](Registry* r, const char* who) {
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(
                r->SetDword(Member(who), "v" + std::to_string(i), static_cast<uint32_t>(i)));
    };
    std::thread ta(writer, &a, "a"), tb(writer, &b, "b");
    ta.join();
    tb.join();
    // A third store has no cache from the writers and sees only the file.
    Registry c(path_);
    EXPECT_EQ(c.ValueNames(Member("a")).size(), 40u);
    EXPECT_EQ(c.ValueNames(Member("b")).size(), 40u);
}

// A child process writes a large store over and over and is killed inside a write:
// at each step of the atomic write (held there until the kill), then at random
// moments. The file read back is always one whole generation, and the next store that
// writes removes the dead writer's temporary file.
TEST_F(RegistryTest, AWriterKilledMidWriteLeavesTheFileWhole) {
    // With 200 such values the file holds over 800,000 bytes, which gives the timed kills a long
    // write to hit.
    const std::string filler(4000, 'f');
    {
        Registry seed(path_);
        for (int k = 0; k < 200; ++k)
            ASSERT_TRUE(seed.SetString(Member("m" + std::to_string(k)), "fill", filler));
        ASSERT_TRUE(seed.SetString(Member("gen"), "value", "g0"));
    }
    // A named step means the child is held there; a null means a kill after a delay. That makes
    // three held rounds and seven timed ones.
    const std::vector<const char*> steps = {"write", "fsync", "rename", nullptr, nullptr,
                                            nullptr, nullptr, nullptr,  nullptr, nullptr};
    int tempsLeft = 0;
    for (size_t round = 0; round < steps.size(); ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never leaves this block: it writes until killed, so it cannot run on into the
        // rest of the test.
        if (child == 0) {
            ::close(ready[0]);
            const char* holdAt = steps[round];
            int writes = 0;
            host::SetAtomicWriteFault([&](const char* step) {
                // Each write begins with an open, so this counts writes. The third is held, with
                // g1 and g2 finished and g3 under way.
                if (holdAt && std::string(step) == "open") ++writes;
                if (holdAt && writes == 3 && std::string(step) == holdAt) {
                    (void)!::write(ready[1], "x", 1);
                    for (;;) ::pause();
                }
                return true;
            });
            Registry w(path_);
            for (int g = 1;; ++g) w.SetString(Member("gen"), "value", "g" + std::to_string(g));
        }
        ::close(ready[1]);
        // The byte in the pipe says the child has reached its step. The parent has closed its own
        // writing end, so a child that died early makes the read return 0 instead of blocking. In
        // the timed rounds the delay depends on the round: round 3 waits 60000 + 23757
        // microseconds, round 6 wraps to 60000 + 7514.
        if (steps[round]) {
            char c;
            ASSERT_EQ(::read(ready[0], &c, 1), 1);
        } else {
            ::usleep(static_cast<useconds_t>(60000 + round * 7919 % 40000));
        }
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        // Counted before the parent writes, since its write below clears these files away.
        for (const auto& e : std::filesystem::directory_iterator(dir_ + "/sub"))
            if (e.path().filename().string().find(".tmp.") != std::string::npos) ++tempsLeft;
        Registry r(path_);
        std::string value;
        ASSERT_TRUE(r.GetString(Member("gen"), "value", &value)) << "round " << round;
        if (steps[round]) {
            EXPECT_EQ(value, "g2") << steps[round];  // the held write never landed
        }
        // The 200 filler keys and gen.
        EXPECT_EQ(r.SubKeys(Players()).size(), 201u);
        std::string fill;
        ASSERT_TRUE(r.GetString(Member("m199"), "fill", &fill));
        EXPECT_EQ(fill, filler);
        // This write must succeed although the last writer died in the middle of its own, and it
        // is what removes the leftover file.
        ASSERT_TRUE(r.SetDword(Member("gen"), "round", static_cast<uint32_t>(round)));
        for (const auto& e : std::filesystem::directory_iterator(dir_ + "/sub"))
            EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
    }
    EXPECT_GE(tempsLeft, 3);  // at least the held writes left their temporary file
}
