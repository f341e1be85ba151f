// The ".vol" reader and writer: golden bytes, directory order, lookups without case,
// and archives that do not hold together.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/resources/volume.h"
#include "testutil.h"

namespace {

// Exercises the archive format from both sides: packer::BuildVolume writes bytes, and Volume reads
// them either from memory with OpenBytes or from a file with Open. One test pins the exact layout,
// others cover order and lookup, and a table of hand-built broken archives checks that opening
// fails as a whole. The last tests deal with the file itself: its kind, and a file that shrinks
// after it was opened.
std::string Bytes(const std::unique_ptr<uint8_t[]>& data, int32_t size) {
    return std::string(reinterpret_cast<const char*>(data.get()), static_cast<size_t>(size));
}

TEST(VolumeFormat, OneEntryArchiveHasTheHandCheckedBytes) {
    const std::string vol = MakeVolume({{"1024.TEX", "abc"}});
    // Integers are 32 bits, low byte first. The directory takes 4 + 4 for the header and 4 + 9 + 4
    // + 4 for the entry, 29 bytes in all, and the data follows at once.
    const unsigned char expected[] = {0x01, 0x00, 0x00, 0x00,  // version 1
                                      0x01, 0x00, 0x00, 0x00,  // one entry
                                      0x09, 0x00, 0x00, 0x00,  // name length with its zero
                                      '1',  '0',  '2',  '4',  '.', 'T', 'E', 'X', 0x00,  // the name
                                      0x03, 0x00, 0x00, 0x00,                            // size 3
                                      0x00, 0x00, 0x00, 0x00,  // offset 0 from the directory's end
                                      'a',  'b',  'c'};        // data at D = 29
    // The length is given because the bytes hold zeros, at which a plain C string would end.
    ASSERT_EQ(vol, std::string(reinterpret_cast<const char*>(expected), sizeof expected));

    TempFolder dir;
    WriteBytes(dir / "one.vol", vol);
    Volume v;
    ASSERT_TRUE(v.Open(dir / "one.vol"));
    EXPECT_EQ(v.DirectorySize(), 29u);
    std::unique_ptr<uint8_t[]> data;
    int32_t size = -1;
    ASSERT_TRUE(v.Read("1024.tex", data, size));
    EXPECT_EQ(Bytes(data, size), "abc");
    // The outputs still hold the previous result here, so the two checks below show that a failed
    // read clears both of them.
    EXPECT_FALSE(v.Read("1025.TEX", data, size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
}

TEST(VolumeFormat, NamesAreStoredInLowerCasedOrderAndFoundInAnyCase) {
    // Lower-casing comparison: digits < "_" < letters.
    const std::string vol =
        MakeVolume({{"A00r1001.021", "speech"}, {"_x", "under"}, {"1024.TEX", "view"}});
    Volume v;
    ASSERT_TRUE(v.OpenBytes(vol));
    ASSERT_EQ(v.Entries().size(), 3u);
    EXPECT_EQ(v.Entries()[0].name, "1024.TEX");
    EXPECT_EQ(v.Entries()[1].name, "_x");
    // In raw ASCII "A" (0x41) would come before "_" (0x5F); lower-cased "a" (0x61) comes after it.
    // Writer and reader have to agree on this order if lookups are to find such names.
    EXPECT_EQ(v.Entries()[2].name, "A00r1001.021");
    const std::pair<const char*, const char*> lookups[] = {{"1024.tex", "view"},
                                                           {"1024.TeX", "view"},
                                                           {"_X", "under"},
                                                           {"a00R1001.021", "speech"},
                                                           {"A00R1001.021", "speech"}};
    for (const auto& [name, want] : lookups) {
        std::unique_ptr<uint8_t[]> data;
        int32_t size = 0;
        ASSERT_TRUE(v.Read(name, data, size)) << name;
        EXPECT_EQ(Bytes(data, size), want) << name;
    }
    // Near misses: the empty name, cut or lengthened forms of stored names, and one that falls
    // between two entries. A lookup must match the full name, not a prefix.
    for (const char* absent : {"", "1024", "1024.TEXX", "_", "b", "A00r1001.02"})
        EXPECT_EQ(v.Find(absent), nullptr) << absent;
}

TEST(VolumeFormat, WriterRefusesNamesTheReaderCouldNotTellApart) {
    std::string out, error;
    // Both names lower-case to "a.tex", so a lookup could reach only one of them.
    EXPECT_FALSE(packer::BuildVolume({{"a.TEX", "1"}, {"A.tex", "2"}}, out, error));
    EXPECT_FALSE(packer::BuildVolume({{"", "1"}}, out, error));
    // The explicit length keeps the zero inside the string; built from the bare literal it would
    // be just "a".
    EXPECT_FALSE(packer::BuildVolume({{std::string("a\0b", 3), "1"}}, out, error));
}

TEST(VolumeFormat, LargeDirectoryIsReadWholeFromAFile) {
    // More directory than the reader's first read of the file.
    std::vector<packer::Item> items;
    // An entry here takes at least 4 + 22 + 8 = 34 bytes, so 6000 of them make over 200,000 bytes
    // of directory, well past the 64 KB checked below.
    for (int i = 0; i < 6000; ++i)
        items.push_back({"resource-number-" + std::to_string(i) + ".WAV", std::to_string(i)});
    TempFolder dir;
    WriteBytes(dir / "big.vol", MakeVolume(items));
    Volume v;
    ASSERT_TRUE(v.Open(dir / "big.vol"));
    EXPECT_GT(v.DirectorySize(), 64u * 1024);
    // First, middle and last. The content of an item is its own number, so an entry paired with
    // the wrong offset would show.
    for (int i : {0, 1234, 5999}) {
        std::unique_ptr<uint8_t[]> data;
        int32_t size = 0;
        ASSERT_TRUE(v.Read("RESOURCE-NUMBER-" + std::to_string(i) + ".wav", data, size));
        EXPECT_EQ(Bytes(data, size), std::to_string(i));
    }
}

// Malformed archives: each is refused as a whole, from memory and from a file.
struct Malformed {
    // Printed when a check fails, to tell which archive was accepted.
    const char* what;
    std::string bytes;
};

// Builds one raw directory entry. Nothing is checked or added: the caller supplies the closing
// zero, and size and offset may be nonsense.
std::string Entry(const std::string& nameWithZero, uint32_t size, uint32_t offset) {
    return U32(static_cast<uint32_t>(nameWithZero.size())) + nameWithZero + U32(size) + U32(offset);
}

std::vector<Malformed> MalformedArchives() {
    // The count of 6 takes in the written zero, which the constructor would otherwise stop at.
    const std::string n = std::string("a.TEX\0", 6);
    const std::string good = MakeVolume({{"a.TEX", "xyz"}});
    // Offsets count from the end of the directory, so with "xyz" as data a size of 4 at offset 0,
    // or a size of 1 at offset 3, runs out. In the wrapping case 0xFFFFFFFF + 2 is 1 in 32 bits,
    // which would pass a bounds test done at that width. The later cases demand that resources
    // cover the data exactly: in the gap case bytes 0 and 2 are owned and byte 1 is not.
    return {
        {"empty file", ""},
        {"only the version", U32(1)},
        {"version 0", U32(0) + U32(0)},
        {"version 2", U32(2) + U32(0)},
        {"count without entries", U32(1) + U32(1)},
        {"huge count", U32(1) + U32(0xFFFFFFFFu) + Entry(n, 0, 0)},
        {"name length 0", U32(1) + U32(1) + U32(0) + U32(0) + U32(0)},
        {"name of only its zero", U32(1) + U32(1) + Entry(std::string(1, '\0'), 0, 0)},
        {"name length past the end",
         U32(1) + U32(1) + U32(0x7FFFFFF0u) + "a.TEX" + std::string(20, '\0')},
        {"name without its zero", U32(1) + U32(1) + U32(5) + "a.TEX" + U32(0) + U32(0)},
        {"zero inside the name", U32(1) + U32(1) + Entry(std::string("a\0b\0", 4), 0, 0)},
        {"entry cut short", U32(1) + U32(1) + U32(6) + n + U32(3)},
        {"size past the end", U32(1) + U32(1) + Entry(n, 4, 0) + "xyz"},
        {"offset past the end", U32(1) + U32(1) + Entry(n, 1, 3) + "xyz"},
        {"offset and size wrap 32 bits", U32(1) + U32(1) + Entry(n, 2, 0xFFFFFFFFu) + "xyz"},
        {"size beyond a signed length", U32(1) + U32(1) + Entry(n, 0x80000000u, 0) + "xyz"},
        {"data cut short", good.substr(0, good.size() - 1)},
        {"second entry runs out", U32(1) + U32(2) + Entry(n, 0, 0) + U32(6)},
        // A directory that cannot describe its file.
        {"no entries", U32(1) + U32(0)},
        {"no entries, and bytes", U32(1) + U32(0) + "xyz"},
        {"bytes after the last resource", good + "!"},
        {"bytes before the first resource", U32(1) + U32(1) + Entry(n, 2, 1) + "xyz"},
        {"a gap between resources",
         U32(1) + U32(2) + Entry(std::string("a\0", 2), 1, 0) + Entry(n, 1, 2) + "xyz"},
    };
}

TEST(VolumeFormat, MalformedArchivesAreRefusedAsAWhole) {
    TempFolder dir;
    for (const Malformed& m : MalformedArchives()) {
        Volume mem;
        EXPECT_FALSE(mem.OpenBytes(m.bytes)) << m.what;
        EXPECT_FALSE(mem.IsOpen()) << m.what;
        // Several of these archives do name "a.TEX", so a null result shows that no entry survives
        // a refused open.
        EXPECT_EQ(mem.Find("a.TEX"), nullptr) << m.what;
        // The same file is truncated and rewritten for each case.
        WriteBytes(dir / "bad.vol", m.bytes);
        Volume file;
        EXPECT_FALSE(file.Open(dir / "bad.vol")) << m.what;
        EXPECT_TRUE(file.Entries().empty()) << m.what;
    }
}

TEST(VolumeFormat, OnlyRegularFilesOpenAsArchives) {
    TempFolder dir;
    WriteBytes(dir / "good.vol", MakeVolume({{"a.TEX", "xyz"}}));
    // Opening a FIFO for reading normally waits for a writer, and none exists here, so a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo.vol").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((dir / "folder.vol").c_str(), 0700), 0);
    // The target is a valid archive, so a refusal can come only from the link.
    ASSERT_EQ(::symlink((dir / "good.vol").c_str(), (dir / "link.vol").c_str()), 0);
    Volume v;
    EXPECT_FALSE(v.Open(dir / "missing.vol"));
    EXPECT_FALSE(v.Open(dir / "fifo.vol"));  // refused at once, never blocks
    EXPECT_FALSE(v.Open(dir / "folder.vol"));
    EXPECT_FALSE(v.Open("/dev/zero"));
    EXPECT_FALSE(v.Open(dir / "link.vol"));  // the same safe flags as the loose files
    // The same object opens a good file after five refusals, so a failed open leaves it usable.
    EXPECT_TRUE(v.Open(dir / "good.vol"));
}

TEST(VolumeFormat, ArchiveCutShortAfterOpeningReadsNothing) {
    TempFolder dir;
    const std::string vol = MakeVolume({{"a.TEX", "abcdef"}});
    WriteBytes(dir / "v.vol", vol);
    Volume v;
    ASSERT_TRUE(v.Open(dir / "v.vol"));
    // Opening succeeded on the full 32 bytes; now 30 remain, so only 4 of the 6 data bytes can be
    // read. Read must report failure and not hand out the part it got.
    ASSERT_EQ(::truncate((dir / "v.vol").c_str(), static_cast<off_t>(vol.size() - 2)), 0);
    std::unique_ptr<uint8_t[]> data;
    int32_t size = 7;
    EXPECT_FALSE(v.Read("a.TEX", data, size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
}

}  // namespace
