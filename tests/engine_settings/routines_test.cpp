#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/base/routines.h"
#include "engine/platform/threadbase.h"
#include "engine/platform/timer.h"
#include "host/clock.h"

TEST(Timer, TicksAreTheNearestSixtieth) {
    struct Case {
        uint32_t ms, tick;
    } cases[] = {{0, 0},     {8, 0},        {9, 1},
                 {16, 1},    {1000, 60},    {1008, 60},
                 {1009, 61}, {60000, 3600}, {4294967295u, 257698038}};
    for (const Case& c : cases) EXPECT_EQ(Timer::TicksFromMs(c.ms), c.tick) << c.ms;

    Timer t;
    uint32_t a = t.Now();
    host::SleepMs(50);
    uint32_t b = t.Now();
    EXPECT_GE(b - a, 2u);
    EXPECT_LE(b - a, 600u);
}

namespace {

// A worker that counts its runs and can end on its own.
class CountingThread : public ThreadBase {
public:
    ~CountingThread() override { Stop(); }
    uint32_t Run() override {
        ++runs;
        if (endAtOnce) return 7;
        return ThreadBase::Run();
    }
    std::atomic<int> runs{0};
    bool endAtOnce = false;
};

}  // namespace

TEST(ThreadBase, StartTwiceRunsOneThreadAndStopEndsIt) {
    CountingThread t;
    t.Stop();  // not running: nothing happens
    ASSERT_TRUE(t.Start());
    ASSERT_TRUE(t.Start());
    EXPECT_TRUE(t.Running());
    t.Stop();
    EXPECT_FALSE(t.Running());
    EXPECT_EQ(t.runs.load(), 1);
    EXPECT_EQ(t.ExitCode(), 1u);  // the base body reports the stop event
    t.Stop();
    // Started again after a stop, the stop event was reset: the thread waits again.
    ASSERT_TRUE(t.Start());
    host::SleepMs(20);
    EXPECT_TRUE(t.Running());
    t.Stop();
    EXPECT_EQ(t.runs.load(), 2);
}

TEST(ThreadBase, ABodyThatEndsOnItsOwnCanBeStartedAgain) {
    CountingThread t;
    t.endAtOnce = true;
    ASSERT_TRUE(t.Start());
    for (int i = 0; i < 500 && t.Running(); ++i) host::SleepMs(2);
    EXPECT_FALSE(t.Running());
    ASSERT_TRUE(t.Start());
    t.Stop();
    EXPECT_EQ(t.runs.load(), 2);
    EXPECT_EQ(t.ExitCode(), 7u);
}

// The threads of this process, as the system lists them.
size_t ProcessThreads() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// A worker whose body goes on for a while after the stop event, then notes its end.
class SlowToEnd : public ThreadBase {
public:
    explicit SlowToEnd(std::atomic<bool>* ended) : ended_(ended) {}
    ~SlowToEnd() override { Stop(); }
    uint32_t Run() override {
        const uint32_t code = ThreadBase::Run();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ended_->store(true);
        return code;
    }

private:
    std::atomic<bool>* ended_;
};

TEST(ThreadBase, DestroyingARunningWorkerStopsAndJoinsIt) {
    // A sanitizer's runtime starts threads of its own at the first thread the process
    // makes: one thread made and joined first, so that they are counted in `before`.
    std::thread([] {}).join();
    const size_t before = ProcessThreads();
    auto* t = new ThreadBase;
    ASSERT_TRUE(t->Start());
    EXPECT_EQ(ProcessThreads(), before + 1);
    delete t;  // signals the stop event and waits for the thread's end
    EXPECT_EQ(ProcessThreads(), before);

    // The body's last steps after the stop have run when the destructor returns.
    std::atomic<bool> ended{false};
    auto* slow = new SlowToEnd(&ended);
    ASSERT_TRUE(slow->Start());
    delete slow;
    EXPECT_TRUE(ended.load());
    EXPECT_EQ(ProcessThreads(), before);
}

TEST(Routines, RectsOverlap) {
    struct Case {
        LtrbRect a, b;
        bool overlap;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, true},     {{0, 0, 10, 10}, {11, 0, 20, 10}, false},
        {{0, 0, 100, 100}, {10, 10, 20, 20}, true},  // a contains b
        {{10, 10, 20, 20}, {0, 0, 100, 100}, true},  // a inside b
        {{5, 5, 15, 30}, {0, 0, 20, 20}, true},      // a's top edge lies inside
        {{0, 8, 30, 12}, {10, 0, 20, 20}, false},    // crossing, no corner inside
        {{0, 0, 10, 10}, {10, 10, 20, 20}, true},    // edges are inclusive
        {{0, 0, 10, 10}, {0, 11, 10, 20}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectsOverlap(c.a, c.b), c.overlap)
            << c.a.left << "," << c.a.top << "," << c.a.right << "," << c.a.bottom << " / "
            << c.b.left << "," << c.b.top << "," << c.b.right << "," << c.b.bottom;
}

TEST(Routines, TrimTrailingSpacesAndDebugPrintf) {
    char text[] = "name \t\r\n ";
    TrimTrailingSpaces(text);
    EXPECT_STREQ(text, "name");
    char blank[] = "   ";
    TrimTrailingSpaces(blank);
    EXPECT_STREQ(blank, "");
    std::string s = " keep front  ";
    TrimTrailingSpaces(s);
    EXPECT_EQ(s, " keep front");

    EXPECT_STREQ(DebugPrintf("msg %d from %s", 8000, "peer"), "msg 8000 from peer");
    std::string longText(5000, 'x');
    EXPECT_EQ(std::strlen(DebugPrintf("%s", longText.c_str())), 1023u);  // cut, not overrun
    DebugTrace("nothing happens");
}

TEST(Routines, CurrencyWithoutALocaleUsesDollars) {
    setenv("LC_ALL", "C", 1);
    struct Case {
        double amount;
        const char* text;
    } cases[] = {
        {1234.56, "$1,234.56"}, {0, "$0.00"},     {1234567, "$1,234,567.00"},
        {999.995, "$1,000.00"}, {0.004, "$0.00"}, {-1234.5, "($1,234.50)"},
        {-0.001, "$0.00"},      {12, "$12.00"},   {100000, "$100,000.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatCurrency(c.amount), c.text) << c.amount;
    char small[6];
    EXPECT_EQ(FormatCurrency(small, sizeof small, 1234.0), 5u);
    EXPECT_STREQ(small, "$1,23");
    unsetenv("LC_ALL");
}

namespace {

// Compiles a locale from the system's locale sources into a folder of the test's
// own; false when the sources or the compiler are not installed.
bool MakeLocale(const std::string& folder, const char* input, const char* name) {
    if (std::filesystem::exists(folder + "/" + name + "/LC_MONETARY")) return true;
    std::filesystem::create_directories(folder);
    std::string cmd = "localedef -i " + std::string(input) + " -f UTF-8 '" + folder + "/" + name +
                      "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 || std::filesystem::exists(folder + "/" + name);
}

// Runs body in a child process and returns what it returned. The C library keeps a
// little memory for good when locales are loaded from LOCPATH; the child's exit
// keeps that out of the leak check.
std::string InChild(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string out = body();
        ssize_t ignored = write(fds[1], out.data(), out.size());
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

}  // namespace

TEST(Routines, CurrencyFollowsTheUsersLocale) {
    const char* bin = std::getenv("TROMBLE_BINARY_DIR");
    std::string folder = std::string(bin ? bin : "/tmp") + "/testhome/locales";
    if (!MakeLocale(folder, "en_US", "en_US.UTF-8") || !MakeLocale(folder, "de_DE", "de_DE.UTF-8"))
        GTEST_SKIP() << "locale sources are not installed";
    std::string got = InChild([&] {
        setenv("LOCPATH", folder.c_str(), 1);
        unsetenv("LC_ALL");
        setenv("LANG", "C", 1);
        std::string out;
        for (const char* name : {"en_US.UTF-8", "de_DE.UTF-8", "xx_NONE"}) {
            setenv("LC_MONETARY", name, 1);  // the last one is not there
            out += FormatCurrency(1234.5) + "|" + FormatCurrency(-1234.5) + "\n";
        }
        return out;
    });
    EXPECT_EQ(got,
              "$1,234.50|-$1,234.50\n"
              "1.234,50 \x80|-1.234,50 \x80\n"  // the euro sign in Windows-1252
              "$1,234.50|($1,234.50)\n");
}
