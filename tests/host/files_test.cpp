#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "host/atomicfile.h"
#include "host/file.h"
#include "host/folders.h"
#include "host/ini.h"
#include "host/instance.h"
#include "testdir.h"
#include "tests/support/userfolders.h"

namespace {

std::string Slurp(const std::string& path) {
    std::string s;
    EXPECT_TRUE(host::ReadFile(path, s)) << path;
    return s;
}

size_t FilesIn(const std::string& dir) {
    size_t n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

class HostIni : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = FreshTestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        path_ = dir_ + "/test.ini";
    }
    void Write(const std::string& text) { ASSERT_TRUE(host::WriteFileAtomic(path_, text)); }
    std::string Get(const std::string& sec, const std::string& key,
                    const std::string& def = "DEF") {
        return host::GetPrivateProfileString(sec, key, def, path_);
    }
    std::string dir_, path_;
};

}  // namespace

TEST_F(HostIni, ReadsRegardlessOfCaseAndBlanks) {
    Write(
        "; a comment\n"
        "[Other]\nKey=other\n"
        "  [ Settings ]  \n"
        "GameSpeed = 7 \n"
        "Key With Spaces=a value with spaces\n"
        "Quoted=\"  padded  \"\n"
        "Empty=\n"
        "noequals\n"
        "GameSpeed=8\n"  // a repeated key: the first counts
        "[settings]\n"
        "Late=ignored\n");
    EXPECT_EQ(Get("SETTINGS", "gamespeed"), "7");
    EXPECT_EQ(Get("Settings", "key with spaces"), "a value with spaces");
    EXPECT_EQ(Get("Settings", "Quoted"), "  padded  ");
    EXPECT_EQ(Get("Settings", "Empty"), "");
    EXPECT_EQ(Get("Settings", "noequals"), "DEF");
    EXPECT_EQ(Get("Settings", "Late"), "DEF");  // only the first section of a name counts
    EXPECT_EQ(Get("Settings", "Key"), "DEF");   // keys of other sections do not leak
    EXPECT_EQ(Get("other", "KEY"), "other");
    EXPECT_EQ(Get("Missing", "Key"), "DEF");
}

TEST_F(HostIni, MissingFileGivesDefaultAndBufferIsCutAndTerminated) {
    EXPECT_EQ(host::GetPrivateProfileString("S", "K", "fallback", dir_ + "/none.ini"), "fallback");
    Write("[S]\nK=0123456789\n");
    char buf[6];
    EXPECT_EQ(host::GetPrivateProfileString("S", "K", "", buf, sizeof buf, path_), 5u);
    EXPECT_STREQ(buf, "01234");
    EXPECT_EQ(host::GetPrivateProfileString("S", "none", "abc", buf, sizeof buf, path_), 3u);
    EXPECT_STREQ(buf, "abc");
}

TEST_F(HostIni, WriteCreatesFileSectionAndKey) {
    EXPECT_TRUE(host::WritePrivateProfileString("Settings", "Persona", "3", path_));
    EXPECT_EQ(Slurp(path_), "[Settings]\nPersona=3\n");
    EXPECT_TRUE(host::WritePrivateProfileString("Settings", "GameSpeed", "4", path_));
    EXPECT_TRUE(host::WritePrivateProfileString("Second", "A", "b", path_));
    EXPECT_EQ(Slurp(path_), "[Settings]\nPersona=3\nGameSpeed=4\n\n[Second]\nA=b\n");
    EXPECT_EQ(Get("settings", "gamespeed"), "4");
}

TEST_F(HostIni, WriteChangesOneLineAndKeepsEverythingElse) {
    const std::string before =
        "\xEF\xBB\xBF; comment line\r\n"
        "[Settings]\r\n"
        "  GameSpeed = 4   \r\n"
        "Weird line without equals\r\n"
        "Cash=100\r\n"
        "\r\n"
        "[Other]\r\n"
        "GameSpeed=9\r\n";
    Write(before);
    ASSERT_TRUE(host::WritePrivateProfileString("SETTINGS", "gamespeed", "6", path_));
    EXPECT_EQ(Slurp(path_),
              "\xEF\xBB\xBF; comment line\r\n"
              "[Settings]\r\n"
              "  GameSpeed=6\r\n"
              "Weird line without equals\r\n"
              "Cash=100\r\n"
              "\r\n"
              "[Other]\r\n"
              "GameSpeed=9\r\n");
    // A new key goes after the section's last line that is not blank, in the file's line ends.
    ASSERT_TRUE(host::WritePrivateProfileString("Settings", "Persona", "2", path_));
    EXPECT_EQ(Slurp(path_),
              "\xEF\xBB\xBF; comment line\r\n"
              "[Settings]\r\n"
              "  GameSpeed=6\r\n"
              "Weird line without equals\r\n"
              "Cash=100\r\n"
              "Persona=2\r\n"
              "\r\n"
              "[Other]\r\n"
              "GameSpeed=9\r\n");
    EXPECT_EQ(Get("Other", "GameSpeed"), "9");
}

TEST_F(HostIni, LastLineWithoutLineEndAndBatchWrite) {
    Write("[S]\nA=1");
    ASSERT_TRUE(host::WritePrivateProfileStrings("S", {{"A", "2"}, {"B", "3"}, {"a", "4"}}, path_));
    EXPECT_EQ(Slurp(path_), "[S]\nA=4\nB=3\n");
}

TEST_F(HostIni, RefusesTextThatWouldBreakTheFile) {
    Write("[S]\nA=1\n");
    EXPECT_FALSE(host::WritePrivateProfileString("S", "A", "2\n[Evil]\nB=1", path_));
    EXPECT_FALSE(host::WritePrivateProfileString("S", "X=Y", "1", path_));
    EXPECT_FALSE(host::WritePrivateProfileString("S", "", "1", path_));
    EXPECT_FALSE(host::WritePrivateProfileString("S]x", "A", "1", path_));
    EXPECT_FALSE(host::WritePrivateProfileStrings("S", {{"A", "ok"}, {"B", "bad\r"}}, path_));
    EXPECT_EQ(Slurp(path_), "[S]\nA=1\n");
}

TEST_F(HostIni, FailedWriteLeavesTheOldFile) {
    Write("[S]\nA=1\n");
    host::SetAtomicWriteFault([](const char* step) { return std::string(step) != "rename"; });
    EXPECT_FALSE(host::WritePrivateProfileString("S", "A", "2", path_));
    host::SetAtomicWriteFault(nullptr);
    EXPECT_EQ(Slurp(path_), "[S]\nA=1\n");
    EXPECT_EQ(FilesIn(dir_), 1u);
}

// A file larger than any ini file reads as no file and is never written over; one at the
// cap is still an ini file.
TEST_F(HostIni, AFileOverTheCapReadsAsNoneAndStaysAsItIs) {
    Write("[S]\nA=1\n");
    std::filesystem::resize_file(path_, host::kMaxIniFileBytes);
    EXPECT_FALSE(host::IniFileTooLarge(path_));
    EXPECT_EQ(host::GetPrivateProfileString("S", "A", "d", path_), "1");
    std::filesystem::resize_file(path_, host::kMaxIniFileBytes + 1);
    uint64_t size = 0;
    EXPECT_TRUE(host::IniFileTooLarge(path_, &size));
    EXPECT_EQ(size, host::kMaxIniFileBytes + 1);
    EXPECT_EQ(host::GetPrivateProfileString("S", "A", "d", path_), "d");
    errno = 0;
    EXPECT_FALSE(host::WritePrivateProfileString("S", "A", "2", path_));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(std::filesystem::file_size(path_), host::kMaxIniFileBytes + 1);
    EXPECT_EQ(Slurp(path_).substr(0, 8), "[S]\nA=1\n");
    std::string bytes;
    EXPECT_FALSE(host::ReadFile(path_, bytes, host::kMaxIniFileBytes));
    EXPECT_TRUE(bytes.empty());
}

// Counts the steps of the atomic writer and the reads of whole files (through the
// writer's step hook) for a scope.
class StepCount {
public:
    StepCount() {
        host::SetAtomicWriteFault([this](const char* step) {
            ++counts_[step];
            return true;
        });
    }
    ~StepCount() { host::SetAtomicWriteFault(nullptr); }
    int Of(const std::string& step) const {
        auto it = counts_.find(step);
        return it == counts_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, int> counts_;
};

// A snapshot reads its file once, however many lookups follow, and keeps answering from
// what it read; a missing file answers every default.
TEST_F(HostIni, ASnapshotIsOneReadAndAnswersFromIt) {
    Write("[Settings]\nA=1\nB = \"two\"\n[Other]\nA=x\n[settings]\nC=late\n");
    StepCount count;
    host::IniSnapshot read = host::IniSnapshot::Read(path_);
    const host::IniSnapshot snapshot = std::move(read);  // it answers wherever it is kept
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {{"settings", "a", "1"},   {" SETTINGS ", "B", "two"}, {"Other", "A", "x"},
                 {"Settings", "C", "DEF"}, {"None", "A", "DEF"},       {"Settings", "", "DEF"},
                 {"", "A", "DEF"}};
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases)
            EXPECT_EQ(snapshot.Get(c.section, c.key, "DEF"), c.expected)
                << c.section << "/" << c.key;
    EXPECT_EQ(count.Of("read"), 1);
    Write("[Settings]\nA=changed\n");
    EXPECT_EQ(snapshot.Get("Settings", "A", "DEF"), "1");
    EXPECT_EQ(Get("Settings", "A"), "changed");
    EXPECT_EQ(host::IniSnapshot::Read(dir_ + "/missing.ini").Get("Settings", "A", "DEF"), "DEF");
    EXPECT_EQ(host::IniSnapshot().Get("Settings", "A", "DEF"), "DEF");
}

// Several keys written in one step give the file that writing them one at a time gives,
// whatever the file looks like; the step reads the file once and replaces it once.
TEST_F(HostIni, ABatchGivesWhatOneWriteAtATimeGives) {
    const char* files[] = {
        "",
        "[S]\nA=1\nB=2\n",
        "[S]\nA=1",  // no line end at the end
        "\xEF\xBB\xBF[S]\r\n  b = old  \r\n\r\n; note\r\n[T]\r\nA=t\r\n",
        "[T]\nA=t\n[S]\n\n[S]\nA=second\n",  // an empty section, then another of the name
        "[T]\nA=t",                          // the section is missing
        "; only a comment",
        "[S]\nA=1\nA=2\nnoequals\n  \n[U]\n",
    };
    const std::vector<host::IniEntry> entries = {{"A", "10"}, {"New", "n"},  {" b ", "20"},
                                                 {"a", "11"}, {"Later", ""}, {"NEW", "m"}};
    for (const char* before : files) {
        SCOPED_TRACE(before);
        Write(before);
        for (const host::IniEntry& e : entries)
            ASSERT_TRUE(host::WritePrivateProfileString("S", e.first, e.second, path_));
        const std::string oneAtATime = Slurp(path_);

        Write(before);
        {
            StepCount count;
            ASSERT_TRUE(host::WritePrivateProfileStrings("S", entries, path_));
            EXPECT_EQ(count.Of("read"), 1);
            EXPECT_EQ(count.Of("rename"), 1);
        }
        EXPECT_EQ(Slurp(path_), oneAtATime);
    }
}

TEST(HostAtomicFile, EveryFailingStepLeavesTheOldFileAndNoTemporary) {
    std::string dir = FreshTestFolder("HostAtomicFileFaults");
    std::string path = dir + "/data.bin";
    ASSERT_TRUE(host::WriteFileAtomic(path, "old contents"));
    for (const char* failing : {"open", "write", "fsync", "rename"}) {
        SCOPED_TRACE(failing);
        std::string seen;
        host::SetAtomicWriteFault([&](const char* step) {
            seen += std::string(step) + ",";
            return std::string(step) != failing;
        });
        EXPECT_FALSE(host::WriteFileAtomic(path, std::string(100000, 'x')));
        host::SetAtomicWriteFault(nullptr);
        EXPECT_EQ(Slurp(path), "old contents");
        EXPECT_EQ(FilesIn(dir), 1u);
        EXPECT_NE(seen.find(std::string(failing) + ","), std::string::npos);
    }
    ASSERT_TRUE(host::WriteFileAtomic(path, std::string("new\0bytes", 9)));
    EXPECT_EQ(Slurp(path), std::string("new\0bytes", 9));
}

// A save cut short by a kill leaves "<name>.tmp.<process>.<n>" beside the file: the
// clean-up removes exactly those of writers that are gone, and nothing else.
TEST(HostAtomicFile, LeftoverTemporariesOfGoneWritersAreRemoved) {
    const std::string dir = FreshTestFolder("HostAtomicFileLeftovers");
    const std::string path = dir + "/tromble.ini";
    ASSERT_TRUE(host::WriteFileAtomic(path, "[S]\nA=1\n"));
    // No process can have a number above the system's largest (2^22).
    const std::string gone = "4194305", running = std::to_string(getpid());
    struct Case {
        std::string name;
        enum { File, Folder, Link } kind;
        bool removed;
    } cases[] = {
        {"tromble.ini.tmp." + gone + ".0", Case::File, true},
        {"tromble.ini.tmp." + gone + ".17", Case::File, true},
        {"tromble.ini.tmp.99999999999999999999.3", Case::File, true},  // no such process
        {"tromble.ini.tmp." + running + ".1", Case::File, false},      // still writing
        {"tromble.ini.tmp." + gone, Case::File, false},                // not a name we make
        {"tromble.ini.tmp." + gone + ".", Case::File, false},
        {"tromble.ini.tmp." + gone + ".x", Case::File, false},
        {"tromble.ini.tmp.0" + gone + ".1", Case::File, false},
        {"tromble.ini.tmp..1", Case::File, false},
        {"tromble.ini.tmp.-5.1", Case::File, false},
        {"other.ini.tmp." + gone + ".0", Case::File, false},  // another file's
        {"xtromble.ini.tmp." + gone + ".0", Case::File, false},
        {"tromble.ini.tmp." + gone + ".2", Case::Folder, false},
        {"tromble.ini.tmp." + gone + ".3", Case::Link, false},
        {"tromble.ini.bak", Case::File, false},
    };
    for (const Case& c : cases) {
        const std::string p = dir + "/" + c.name;
        switch (c.kind) {
        case Case::File: ASSERT_TRUE(host::WriteFileAtomic(p, "partial")) << c.name; break;
        case Case::Folder: ASSERT_EQ(mkdir(p.c_str(), 0700), 0); break;
        case Case::Link: ASSERT_EQ(symlink(path.c_str(), p.c_str()), 0); break;
        }
    }
    // Only the file's own folder is looked at.
    ASSERT_TRUE(std::filesystem::create_directory(dir + "/sub"));
    ASSERT_TRUE(host::WriteFileAtomic(dir + "/sub/tromble.ini.tmp." + gone + ".0", "x"));

    EXPECT_EQ(host::RemoveLeftoverTemporaries(path), 3);
    for (const Case& c : cases)
        EXPECT_EQ(!std::filesystem::exists(std::filesystem::symlink_status(dir + "/" + c.name)),
                  c.removed)
            << c.name;
    EXPECT_EQ(Slurp(path), "[S]\nA=1\n");
    EXPECT_TRUE(std::filesystem::exists(dir + "/sub/tromble.ini.tmp." + gone + ".0"));
    EXPECT_EQ(host::RemoveLeftoverTemporaries(dir + "/missing-folder/tromble.ini"), 0);
}

TEST(HostAtomicFile, ModesAndErrors) {
    std::string dir = FreshTestFolder("HostAtomicFileModes");
    std::string secret = dir + "/key";
    ASSERT_TRUE(host::WriteFileAtomic(secret, "k", 0600));
    struct stat st;
    ASSERT_EQ(stat(secret.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(host::WriteFileAtomic(secret, "k2"));  // an existing file keeps its mode
    ASSERT_EQ(stat(secret.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_FALSE(host::WriteFileAtomic(dir + "/no/such/folder/file", "x"));
    std::string s;
    EXPECT_FALSE(host::ReadFile(dir + "/missing", s));
    EXPECT_FALSE(host::ReadFile(dir, s));  // a folder is not a file
    std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(host::ReadFile(fifo, s));  // and does not block
}

// One reader with one set of safe flags for every file the program reads.
TEST(HostFile, OnlyRegularFilesWithoutLinksAndNothingBlocks) {
    const std::string dir = FreshTestFolder("hostfile");
    ASSERT_TRUE(host::WriteFileAtomic(dir + "/data", "0123456789"));
    ASSERT_EQ(symlink((dir + "/data").c_str(), (dir + "/link").c_str()), 0);
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    host::File f;
    for (const char* refused : {"/missing", "/link", "/fifo", ""}) {
        EXPECT_FALSE(f.Open(dir + refused)) << refused;
        EXPECT_FALSE(f.IsOpen());
    }
    EXPECT_FALSE(f.Open("/dev/zero"));
    ASSERT_TRUE(f.Open(dir + "/data"));
    EXPECT_EQ(f.Size(), 10u);
    char buf[4] = {};
    ASSERT_TRUE(f.ReadAt(6, buf, 4));
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_FALSE(f.ReadAt(7, buf, 4));  // past the end
    std::string all;
    EXPECT_TRUE(host::ReadWholeFile(dir + "/data", all, 10));
    EXPECT_EQ(all, "0123456789");
    EXPECT_FALSE(host::ReadWholeFile(dir + "/data", all, 9));  // over the cap
    EXPECT_FALSE(host::ReadWholeFile(dir + "/fifo", all));
}

TEST(HostInstance, SecondLockSeesTheFirst) {
    setenv("XDG_RUNTIME_DIR", FreshTestFolder("HostInstanceRun").c_str(), 1);
    {
        host::InstanceLock first("Velko Test/../Lock");
        ASSERT_FALSE(first.Failed());
        EXPECT_FALSE(first.AlreadyExisted());
        host::InstanceLock second("Velko Test/../Lock");
        EXPECT_TRUE(second.AlreadyExisted());
        EXPECT_FALSE(second.Failed());

        // Another process sees it too.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            host::InstanceLock child("Velko Test/../Lock");
            _exit(child.AlreadyExisted() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    host::InstanceLock again("Velko Test/../Lock");  // released with the first
    EXPECT_FALSE(again.AlreadyExisted());
    EXPECT_FALSE(again.Failed());

    std::string file = host::RuntimeFolder("tromble") + "/Velko_Test_.._Lock.lock";
    struct stat st;
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

namespace {

// The per-user folders of a lock test: a runtime folder and a state folder of the
// child's, each with the "tromble" folder that the lock file goes into.
struct LockFolders {
    explicit LockFolders(const std::string& name)
        : scratch(name),
          run(scratch.Folder("run")),
          state(scratch.Folder("state")),
          runLock(scratch.Folder("run/tromble") + "/Velko_Lock.lock"),
          stateLock(scratch.Folder("state/tromble") + "/Velko_Lock.lock"),
          environment({{"XDG_RUNTIME_DIR", run}, {"XDG_STATE_HOME", state}}) {}
    testsupport::ScratchFolder scratch;
    std::string run, state, runLock, stateLock;
    testsupport::ScopedEnvironment environment;
};

// What can stand where a lock file should be made.
enum class Obstacle { None, Folder, DanglingLink, UnwritableFolder };

void Obstruct(Obstacle obstacle, const std::string& lockFile) {
    const std::string folder = lockFile.substr(0, lockFile.rfind('/'));
    switch (obstacle) {
    case Obstacle::None: break;
    case Obstacle::Folder:
        ASSERT_EQ(mkdir(lockFile.c_str(), 0700), 0);
        ASSERT_TRUE(testsupport::GiveToChild(lockFile));
        break;
    case Obstacle::DanglingLink:
        ASSERT_EQ(symlink((folder + "/missing-target").c_str(), lockFile.c_str()), 0);
        ASSERT_TRUE(testsupport::GiveToChild(lockFile));
        break;
    case Obstacle::UnwritableFolder: ASSERT_EQ(chmod(folder.c_str(), 0500), 0); break;
    }
}

}  // namespace

// A lock file that cannot be made in the runtime folder must not let a second copy in:
// the lock moves to the state folder, where every copy looks next. Only when neither
// place serves does the holder hold nothing (and is told so). The locks are taken by an
// unprivileged child, for which an unwritable folder is unwritable.
TEST(HostInstance, AnUnusableRuntimeFolderFallsBackToTheStateFolder) {
    struct Case {
        const char* name;
        Obstacle inRuntime, inState;
        bool held;  // false: neither place serves
    } cases[] = {
        {"nothing in the way", Obstacle::None, Obstacle::None, true},
        {"a folder in the lock's place", Obstacle::Folder, Obstacle::None, true},
        {"a dangling link in the lock's place", Obstacle::DanglingLink, Obstacle::None, true},
        {"an unwritable runtime folder", Obstacle::UnwritableFolder, Obstacle::None, true},
        {"folders in both places", Obstacle::Folder, Obstacle::Folder, false},
        {"a link and an unwritable folder", Obstacle::DanglingLink, Obstacle::UnwritableFolder,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LockFolders folders("lock");
        Obstruct(c.inRuntime, folders.runLock);
        Obstruct(c.inState, folders.stateLock);
        const std::string expectedPath =
            c.inRuntime == Obstacle::None ? folders.runLock : folders.stateLock;
        // Each check that fails in the child gives its number as the child's result.
        const int failed = testsupport::RunUnprivileged([&]() -> int {
            host::InstanceLock first("Velko/Lock");
            if (first.AlreadyExisted()) return 1;
            if (first.Failed() != !c.held) return 2;
            if (!c.held) {
                // The reasons name both places.
                const std::string& p = first.Problem();
                if (p.find(folders.runLock) == std::string::npos ||
                    p.find(folders.stateLock) == std::string::npos || !first.Path().empty())
                    return 3;
                return 0;
            }
            if (first.Path() != expectedPath) return 4;
            if ((c.inRuntime == Obstacle::None) != first.Problem().empty()) return 5;
            host::InstanceLock second("Velko/Lock");
            if (!second.AlreadyExisted() || second.Failed()) return 6;
            return 0;
        });
        EXPECT_EQ(failed, 0);
        // A link is never followed: its target is not made.
        EXPECT_FALSE(std::filesystem::exists(folders.run + "/tromble/missing-target"));
        if (c.held) {
            struct stat st;
            ASSERT_EQ(lstat(expectedPath.c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0600u);
        }
    }
}

TEST(HostFolders, FollowTheEnvironment) {
    std::string config = FreshTestFolder("HostFoldersConfig") + "/config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    std::string f = host::ConfigFolder("tromble");
    EXPECT_EQ(f, config + "/tromble");
    EXPECT_TRUE(std::filesystem::is_directory(f));

    setenv("TROMBLE_DATA", "/some/data", 1);
    EXPECT_EQ(host::DataFolder(), "/some/data");
    unsetenv("TROMBLE_DATA");
    EXPECT_EQ(host::DataFolder(), host::ProgramFolder());  // a build folder has no share/tromble
    EXPECT_EQ(host::ProgramPath().substr(0, host::ProgramFolder().size() + 1),
              host::ProgramFolder() + "/");

    std::string run = FreshTestFolder("HostFoldersRun");
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    EXPECT_EQ(host::RuntimeFolder("tromble"), run + "/tromble");
    setenv("XDG_STATE_HOME", (run + "/state").c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(host::RuntimeFolder("tromble"), run + "/state/tromble");
    setenv("XDG_CACHE_HOME", "relative/ignored", 1);
    setenv("HOME", FreshTestFolder("HostFoldersHome").c_str(), 1);
    EXPECT_EQ(host::CacheFolder("valdor"), std::string(std::getenv("HOME")) + "/.cache/valdor");
}

TEST(HostFolders, TheFolderOfAPath) {
    const std::map<std::string, std::string> cases = {
        {"registry", "."},    {"/registry", "/"},  {"/home/u/registry", "/home/u"},
        {"a/b/c.ini", "a/b"}, {"./registry", "."}, {"/home/u/", "/home/u"},
    };
    for (const auto& [path, folder] : cases) EXPECT_EQ(host::FolderOf(path), folder) << path;
}
