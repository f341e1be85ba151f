// The trompack program: pack, list and extract, run as the developer runs them.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "engine/resources/volume.h"
#include "testutil.h"

namespace {

// These tests start trompack as a child process through the shell and judge it by exit status, by
// printed text and by the files it leaves or leaves alone. Trompack() builds and runs the command,
// Q() quotes each path put into it, and Result carries back status and text. Each test works in a
// TempFolder of its own, with fixtures written first and checks made after the run. In the checks,
// status 1 stands for refused input and 2 for an unknown command. Helpers further down write a
// real PNG and assemble another byte by byte, so that its header can declare a size its data
// lacks.
struct Result {
    int status = -1;
    std::string out;
};

// Runs trompack (bounded: a run that blocks is ended after 20 s, status 124); out holds
// its standard output, and with withErrors its standard error too.
Result Trompack(const std::string& args, bool withErrors = false) {
    Result r;
    // The arguments go to the shell as they are, so callers quote paths themselves. The time limit
    // turns a run stuck on a FIFO into status 124, which fails the status check instead of hanging
    // the test.
    const std::string cmd = std::string("timeout 20 '") + TROMPACK_PATH + "' " + args +
                            (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    // The output is read to its end before pclose; closing the pipe early could end the program
    // with SIGPIPE and change its status. Appending by count keeps null bytes.
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = ::pclose(p);
    // A shell that did not exit normally, or a failed pclose, gives -1, the same value as when
    // popen fails.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Single quotes keep the shell from splitting or expanding the path; the path itself must hold no
// single quote.
std::string Q(const std::string& path) { return "'" + path + "'"; }

TEST(Trompack, PackListExtractRoundTrip) {
    TempFolder dir;
    const std::string src = dir / "src";
    ASSERT_EQ(::mkdir(src.c_str(), 0700), 0);
    WriteBytes(src + "/1024.TEX", "abc");
    // The length is given because the text starts with a null byte; without it the string would be
    // empty.
    WriteBytes(src + "/_x", std::string("\0\1\2", 3));
    WriteBytes(src + "/A00r1001.021", "");
    WriteBytes(src + "/.gitkeep", "");                    // hidden: not packed
    ASSERT_EQ(::mkdir((src + "/sub").c_str(), 0700), 0);  // folders: not packed

    ASSERT_EQ(Trompack("pack " + Q(src) + " " + Q(dir / "out.vol")).status, 0);
    const std::string vol = ReadBytes(dir / "out.vol");
    // The expected order is that of the names in lower case: '1' (0x31), '_' (0x5F), 'a' (0x61).
    // Compared as written, 'A' (0x41) would come before '_'.
    EXPECT_EQ(
        vol,
        MakeVolume({{"1024.TEX", "abc"}, {"_x", std::string("\0\1\2", 3)}, {"A00r1001.021", ""}}));

    // The same input gives the same bytes.
    ASSERT_EQ(Trompack("pack " + Q(src) + " " + Q(dir / "again.vol")).status, 0);
    EXPECT_EQ(ReadBytes(dir / "again.vol"), vol);

    const Result list = Trompack("list " + Q(dir / "out.vol"));
    ASSERT_EQ(list.status, 0);
    // The columns are length, offset and name. Each offset is the sum of the lengths before it: 0,
    // then 0 + 3 = 3, then 3 + 3 = 6 for the empty entry.
    EXPECT_EQ(list.out,
              "         3          0 1024.TEX\n"
              "         3          3 _x\n"
              "         0          6 A00r1001.021\n");

    // The folder "back" does not exist yet, so extract has to make it.
    ASSERT_EQ(Trompack("extract " + Q(dir / "out.vol") + " " + Q(dir / "back")).status, 0);
    EXPECT_EQ(ReadBytes(dir / "back/1024.TEX"), "abc");
    EXPECT_EQ(ReadBytes(dir / "back/_x"), std::string("\0\1\2", 3));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "back/A00r1001.021"));
}

TEST(Trompack, ExtractWritesNothingOutsideItsFolder) {
    TempFolder dir;
    // Joined to the output folder "out", the first name would land beside it, at "escaped" in the
    // test's folder.
    WriteBytes(dir / "evil.vol", MakeVolume({{"../escaped", "x"}, {"ok.TEX", "fine"}}));
    EXPECT_NE(Trompack("extract " + Q(dir / "evil.vol") + " " + Q(dir / "out")).status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "escaped"));
    // One refused name makes the status nonzero, yet the good entry is still written.
    EXPECT_EQ(ReadBytes(dir / "out/ok.TEX"), "fine");
}

TEST(Trompack, BadInputFailsCleanly) {
    TempFolder dir;
    WriteBytes(dir / "bad.vol", U32(2) + U32(0));
    EXPECT_EQ(Trompack("list " + Q(dir / "bad.vol")).status, 1);
    EXPECT_EQ(Trompack("list " + Q(dir / "missing.vol")).status, 1);
    EXPECT_EQ(Trompack("pack " + Q(dir / "nofolder") + " " + Q(dir / "o.vol")).status, 1);
    // A failed pack leaves no output file. The last check of this test looks at the same path and
    // relies on that.
    EXPECT_FALSE(std::filesystem::exists(dir / "o.vol"));
    EXPECT_EQ(Trompack("frobnicate").status, 2);
    // Two names the game could not tell apart.
    const std::string src = dir / "src";
    ASSERT_EQ(::mkdir(src.c_str(), 0700), 0);
    // This needs a file system that tells case apart; otherwise the second write would replace the
    // first and no clash would be left to refuse.
    WriteBytes(src + "/a.tex", "1");
    WriteBytes(src + "/A.TEX", "2");
    EXPECT_EQ(Trompack("pack " + Q(src) + " " + Q(dir / "o.vol")).status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "o.vol"));
}

// A small picture of four colours.
std::string SmallPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 4;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(4 * 4 * 4, 255);
    // Only red varies: i runs 0, 4, ... 60, so the sixteen pixels get red 0, 16, ... 240, while
    // green, blue and alpha stay 255.
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = static_cast<uint8_t>(i * 4);
    png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr);
    return path;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit from the low end. Empty input gives 0.
uint32_t Crc(const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        // 0 - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
        // mixed in only for a set bit.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// PNG stores numbers with the high byte first: 32767 becomes 00 00 7F FF.
std::string Big32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// The length counts the data alone, while the checksum covers type and data. An empty chunk such
// as IEND therefore has length 0 but still a checksum.
std::string Chunk(const std::string& type, const std::string& data) {
    return Big32(static_cast<uint32_t>(data.size())) + type + data + Big32(Crc(type + data));
}

// A PNG of a few dozen bytes that declares 32767 x 32767 pixels.
std::string HugePng() {
    const std::string ihdr = Big32(32767) + Big32(32767) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) +
           Chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + Chunk("IEND", "");
}

// The packer's bad outputs and inputs: each is refused with a clear error (no block, no
// crash), and what stood at the output stays as it was.
TEST(Trompack, BadOutputsAndInputsAreRefused) {
    TempFolder dir;
    const std::string png = SmallPng(dir / "ok.png");
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string src = dir / "src";
    ASSERT_EQ(::mkdir(src.c_str(), 0700), 0);
    WriteBytes(src + "/1.TEX", "view");
    // This file is the witness for the link: a run that wrote through the link would change its
    // text.
    WriteBytes(dir / "target", "keep me");
    ASSERT_EQ(::symlink((dir / "target").c_str(), (dir / "link").c_str()), 0);
    // Nothing holds the other end of this FIFO, so a plain blocking open of it would wait until
    // the time limit.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0700), 0);
    WriteBytes(dir / "huge.png", HugePng());
    ASSERT_LT(HugePng().size(), 100u);
    const std::string fifoDir = dir / "withfifo";
    ASSERT_EQ(::mkdir(fifoDir.c_str(), 0700), 0);
    WriteBytes(fifoDir + "/1.TEX", "view");
    ASSERT_EQ(::mkfifo((fifoDir + "/2.TEX").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((dir / "empty").c_str(), 0700), 0);
    // The message converter's folder, with headers from an earlier run.
    const std::string msg = dir / "msg";
    ASSERT_EQ(::mkdir(msg.c_str(), 0700), 0);
    WriteBytes(msg + "/rooms.h", "earlier rooms");
    WriteBytes(msg + "/empty.txt", "");
    WriteBytes(msg + "/garbage.txt", "not\ta\tlist\nat all\n");

    // The paths are put together here, after the fixtures exist. The two cases with a bad second
    // font output name a good first one, new.FNT, which must not be left behind either.
    const struct {
        const char* what;
        std::string args;
        const char* said;  // a part of what it says
    } cases[] = {
        {"view over a link", "view " + Q(png) + " " + Q(dir / "link"), "it is a symbolic link"},
        {"view over a FIFO", "view " + Q(png) + " " + Q(dir / "fifo"), "it is a FIFO"},
        {"view over a folder", "view " + Q(png) + " " + Q(dir / "folder"), "it is a folder"},
        {"pack over a link", "pack " + Q(src) + " " + Q(dir / "link"), "it is a symbolic link"},
        {"wave from a FIFO", "wave " + Q(dir / "fifo") + " " + Q(dir / "w.WAV"), "cannot read"},
        {"view into a missing folder", "view " + Q(png) + " " + Q(dir / "none/out.TEX"),
         "No such file or directory"},
        {"view of a picture too large", "view " + Q(dir / "huge.png") + " " + Q(dir / "h.TEX"),
         "32767 x 32767"},
        {"view from a FIFO", "view " + Q(dir / "fifo") + " " + Q(dir / "f.TEX"), "cannot be read"},
        {"font from a FIFO",
         "font " + Q(dir / "fifo") + " 12 " + Q(dir / "f.FNT") + " " + Q(dir / "f2.TEX"),
         "cannot read the font file"},
        {"font with its second output unwritable",
         "font " + Q(font) + " 12 " + Q(dir / "new.FNT") + " " + Q(dir / "none/new.TEX"),
         "No such file or directory"},
        {"font with its second output a link",
         "font " + Q(font) + " 12 " + Q(dir / "new.FNT") + " " + Q(dir / "link"),
         "it is a symbolic link"},
        {"pack of a folder with a FIFO", "pack " + Q(fifoDir) + " " + Q(dir / "p.vol"),
         "a FIFO, not a resource"},
        {"pack of an empty folder", "pack " + Q(dir / "empty") + " " + Q(dir / "p.vol"),
         "holds no resource"},
        {"messages from an empty list", "messages --folder " + Q(msg) + " " + Q(msg + "/empty.txt"),
         "holds no line of messages"},
        {"messages from a list of no lines",
         "messages --folder " + Q(msg) + " " + Q(msg + "/garbage.txt"),
         "holds no line of messages"},
    };
    for (const auto& c : cases) {
        const Result r = Trompack(c.args, true);
        EXPECT_EQ(r.status, 1) << c.what << ": " << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << c.what << ": " << r.out;
        EXPECT_EQ(ReadBytes(dir / "target"), "keep me") << c.what;
        // The text of the target is not enough: a program that replaced the link with a new file
        // would leave the target as it was.
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "link")) << c.what;
        EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo")) << c.what;
    }
    // A device node (one of our own, where the process may make one: as root) stays one.
    const std::string device = dir / "device";
    // Where mknod is not permitted, this part is skipped without failing.
    if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
        const Result r = Trompack("view " + Q(png) + " " + Q(device), true);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find("it is a device"), std::string::npos) << r.out;
        EXPECT_TRUE(std::filesystem::is_character_file(device));
    }
    // Nothing was left behind by the refused runs.
    for (const char* name : {"h.TEX", "f.TEX", "f.FNT", "f2.TEX", "new.FNT", "p.vol", "w.WAV"})
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    EXPECT_EQ(ReadBytes(msg + "/rooms.h"), "earlier rooms");
    EXPECT_FALSE(std::filesystem::exists(msg + "/nouns.h"));
    // The same outputs as regular files or new ones are written.
    EXPECT_EQ(Trompack("view " + Q(png) + " " + Q(dir / "target")).status, 0);
    EXPECT_NE(ReadBytes(dir / "target"), "keep me");
    EXPECT_EQ(
        Trompack("font " + Q(font) + " 12 " + Q(dir / "new.FNT") + " " + Q(dir / "new.TEX")).status,
        0);
}

}  // namespace
