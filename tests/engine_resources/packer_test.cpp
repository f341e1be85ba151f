// The trompack program: pack, list and extract, run as the developer runs them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "engine/resources/volume.h"
#include "testutil.h"

namespace {

struct Result {
    int status = -1;
    std::string out;
};

Result Trompack(const std::string& args) {
    Result r;
    const std::string cmd = std::string("'") + TROMPACK_PATH + "' " + args + " 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string Q(const std::string& path) { return "'" + path + "'"; }

TEST(Trompack, PackListExtractRoundTrip) {
    TempFolder dir;
    const std::string src = dir / "src";
    ASSERT_EQ(::mkdir(src.c_str(), 0700), 0);
    WriteBytes(src + "/1024.TEX", "abc");
    WriteBytes(src + "/_x", std::string("\0\1\2", 3));
    WriteBytes(src + "/A00r1001.021", "");
    WriteBytes(src + "/.gitkeep", "");                    // hidden: not packed
    ASSERT_EQ(::mkdir((src + "/sub").c_str(), 0700), 0);  // folders: not packed

    ASSERT_EQ(Trompack("pack " + Q(src) + " " + Q(dir / "out.vol")).status, 0);
    const std::string vol = ReadBytes(dir / "out.vol");
    EXPECT_EQ(
        vol,
        MakeVolume({{"1024.TEX", "abc"}, {"_x", std::string("\0\1\2", 3)}, {"A00r1001.021", ""}}));

    // The same input gives the same bytes.
    ASSERT_EQ(Trompack("pack " + Q(src) + " " + Q(dir / "again.vol")).status, 0);
    EXPECT_EQ(ReadBytes(dir / "again.vol"), vol);

    const Result list = Trompack("list " + Q(dir / "out.vol"));
    ASSERT_EQ(list.status, 0);
    EXPECT_EQ(list.out,
              "         3          0 1024.TEX\n"
              "         3          3 _x\n"
              "         0          6 A00r1001.021\n");

    ASSERT_EQ(Trompack("extract " + Q(dir / "out.vol") + " " + Q(dir / "back")).status, 0);
    EXPECT_EQ(ReadBytes(dir / "back/1024.TEX"), "abc");
    EXPECT_EQ(ReadBytes(dir / "back/_x"), std::string("\0\1\2", 3));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "back/A00r1001.021"));
}

TEST(Trompack, ExtractWritesNothingOutsideItsFolder) {
    TempFolder dir;
    WriteBytes(dir / "evil.vol", MakeVolume({{"../escaped", "x"}, {"ok.TEX", "fine"}}));
    EXPECT_NE(Trompack("extract " + Q(dir / "evil.vol") + " " + Q(dir / "out")).status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "escaped"));
    EXPECT_EQ(ReadBytes(dir / "out/ok.TEX"), "fine");
}

TEST(Trompack, BadInputFailsCleanly) {
    TempFolder dir;
    WriteBytes(dir / "bad.vol", U32(2) + U32(0));
    EXPECT_EQ(Trompack("list " + Q(dir / "bad.vol")).status, 1);
    EXPECT_EQ(Trompack("list " + Q(dir / "missing.vol")).status, 1);
    EXPECT_EQ(Trompack("pack " + Q(dir / "nofolder") + " " + Q(dir / "o.vol")).status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "o.vol"));
    EXPECT_EQ(Trompack("frobnicate").status, 2);
    // Two names the game could not tell apart.
    const std::string src = dir / "src";
    ASSERT_EQ(::mkdir(src.c_str(), 0700), 0);
    WriteBytes(src + "/a.tex", "1");
    WriteBytes(src + "/A.TEX", "2");
    EXPECT_EQ(Trompack("pack " + Q(src) + " " + Q(dir / "o.vol")).status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "o.vol"));
}

}  // namespace
