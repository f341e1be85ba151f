// The message converter: a small list of all lines against golden headers and message
// files, the symbol rule, the name lists, where the files go, and the packer's command.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/resources/messagefile.h"
#include "engine_resources/testutil.h"
#include "host/folders.h"
#include "host/ini.h"
#include "tools/msgconv/messagedatabase.h"

namespace {

// The tests need these paths to be absolute, because kFixture is also read while a test has moved
// the working folder elsewhere.
const std::string kGolden = std::string(TEXT_GOLDEN_DIR) + "/converter";
const std::string kFixture = std::string(TEXT_GOLDEN_DIR) + "/../fixtures/all-lines.txt";
// Five headers, plus one message file for each module in the list, here 0 and 310. The order is
// free because ExpectGoldenOutputs sorts a copy, but the count matters: a conversion that can
// write nothing must report this many failures.
const char* const kOutputs[] = {"rooms.h",   "nouns.h", "verbs.h", "conds.h",
                                "talkers.h", "0.me",    "310.me"};

// Directory iteration has no fixed order, so the names are sorted to make the result comparable
// with a sorted list.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Comparing the whole name list first makes an extra file fail as well as a missing one; the bytes
// are then compared file by file. The folder must therefore hold nothing but converter output.
void ExpectGoldenOutputs(const std::string& folder) {
    std::vector<std::string> expected(std::begin(kOutputs), std::end(kOutputs));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(folder), expected);
    for (const char* name : kOutputs)
        EXPECT_EQ(ReadBytes(folder + "/" + name), ReadBytes(kGolden + "/" + name)) << name;
}

// The arguments go through the shell as they stand, so a path with a blank in it would split in
// two. The result is the raw status of std::system, which the tests compare only with 0.
int RunTrompack(const std::string& args) {
    return std::system((std::string(TROMPACK_PATH) + " " + args + " 2>/dev/null").c_str());
}

TEST(MessageConverter, SmallListGivesTheGoldenFiles) {
    TempFolder dir;
    MessageDatabase db(dir.path());
    EXPECT_TRUE(db.ConvertAllLines(ReadBytes(kFixture)).empty());
    ExpectGoldenOutputs(dir.path());
    // The written message files read back as the converter's lists.
    MessageList back;
    // Parse takes a pointer and a length, so the bytes stay in a named string that outlives the
    // call.
    const std::string me = ReadBytes(dir / "310.me");
    ASSERT_EQ(back.Parse(me.data(), me.size()), MessageList::ParseResult::kOk);
    ASSERT_EQ(db.Lists().size(), 2u);
    EXPECT_EQ(db.Lists()[0].module, 310);  // in order of first appearance
    EXPECT_EQ(back.entries.size(), db.Lists()[0].entries.size());
    // The blank before the line feed comes from reading: the file spells a break as a backslash
    // and an n, and the reader turns that pair into a blank and a line feed.
    EXPECT_EQ(back.entries[0].text, "Welcome! \nHow can I help?");
}

TEST(MessageConverter, SymbolsOfNames) {
    // The results fit this rule: a run of blanks gives one underscore, any other character that is
    // not a letter or digit gives one each, and a single underscore at the end is dropped. So
    // "Table!!" first becomes TABLE__ and then TABLE_, while "caf\xE9" loses its only underscore.
    const std::pair<const char*, const char*> cases[] = {
        {"Blackjack  Table!", "BLACKJACK_TABLE"},
        {"front desk", "FRONT_DESK"},
        {"a\t b", "A_B"},
        {"Table!!", "TABLE_"},
        {"x_y-z", "X_Y_Z"},
        {"trailing   ", "TRAILING"},
        {"caf\xE9", "CAF"},
        {"", ""},
    };
    for (const auto& [name, symbol] : cases)
        EXPECT_EQ(MessageDatabase::Symbol(name), symbol) << name;
}

TEST(MessageConverter, NamesAreListedOnceWithTheirFirstNumber) {
    MessageDatabase db("unused");
    // The columns are tab-separated: number and name of module, noun, verb and cond, then the
    // sequence number, the talker's number and name, and the text.
    db.ReadLines(
        "1\tRoom\t2\tNoun\t3\tVerb\t4\tCond\t1\t5\tTalker\tone\n"
        "1\tROOM\t2\tnoun\t3\tverb\t4\tcond\t2\t6\ttalker\ttwo\n"
        "9\tOther\t2\tAnother Noun\t3\tVerb\t4\tCond\t1\t5\tTalker\tthree\n");
    // "Talker" and "talker" count as one name, and the 6 on the second line does not replace the 5
    // that came first.
    ASSERT_EQ(db.Talkers().size(), 1u);
    EXPECT_EQ(db.Talkers()[0].number, 5);
    ASSERT_EQ(db.Modules().size(), 2u);
    ASSERT_EQ(db.Nouns().size(), 2u);
    // The same number under two names gives two defines.
    EXPECT_EQ(db.Nouns()[1].number, 2);
    // The padding that lines up the numbers is part of the expected bytes, so a change of column
    // width fails here and in the golden headers.
    EXPECT_EQ(MessageDatabase::FormatHeader(db.Nouns(), "N_"),
              "/*\n** Automatically generated file\n** DO NOT MODIFY\n*/\n\n"
              "#define N_NOUN                             2\n"
              "#define N_ANOTHER_NOUN                     2\n");
}

TEST(MessageConverter, ASequenceNumberAKeyCannotHoldPassesTheLineOver) {
    MessageDatabase db("unused");
    // 300 cut to eight bits would be 44, the key of the first line, so a converter that merely
    // truncated would produce a duplicate key. 255 is the largest number that fits and must stay.
    db.ReadLines(
        "1\tRoom\t2\tNoun\t3\tVerb\t4\tCond\t44\t5\tTalker\tforty-four\n"
        "1\tRoom\t2\tNoun\t3\tVerb\t4\tCond\t300\t5\tTalker\tthree hundred\n"
        "1\tRoom\t2\tNoun\t3\tVerb\t4\tCond\t255\t5\tTalker\tlast\n");
    ASSERT_EQ(db.Lists().size(), 1u);
    const auto& entries = db.Lists()[0].entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key.seq, 44);
    EXPECT_EQ(entries[0].text, "forty-four");
    EXPECT_EQ(entries[1].key.seq, 255);
    EXPECT_EQ(entries[1].text, "last");
}

TEST(MessageConverter, WritesBesideTheParentFolderWhenTheFolderIsMissing) {
    TempFolder dir;
    ASSERT_TRUE(host::MakeFolders(dir / "work", 0755));
    ASSERT_TRUE(host::MakeFolders(dir / "messages", 0755));
    // The folder "messages" does not exist below "work", but "../messages" does.
    const std::string cwd = std::filesystem::current_path().string();
    // The working folder belongs to the whole process, so it is put back before the results are
    // checked and before later tests run.
    std::filesystem::current_path(dir / "work");
    MessageDatabase db("messages");
    const std::vector<std::string> failed = db.ConvertAllLines(ReadBytes(kFixture));
    MessageDatabase nowhere("nowhere");
    const std::vector<std::string> none = nowhere.ConvertAllLines(ReadBytes(kFixture));
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(failed.empty());
    ExpectGoldenOutputs(dir / "messages");
    // Neither place exists: every file is reported and nothing is written.
    EXPECT_EQ(none.size(), std::size(kOutputs));
    // This also shows that the first conversion put its files only into the parent's folder and
    // left none in "work".
    EXPECT_EQ(FilesIn(dir / "work"), std::vector<std::string>());
}

TEST(MessageConverter, PackerCommandIsReproducibleAndReadsTheFolderSetting) {
    TempFolder dir;
    ASSERT_TRUE(host::MakeFolders(dir / "a", 0755));
    ASSERT_TRUE(host::MakeFolders(dir / "b", 0755));
    EXPECT_EQ(RunTrompack("messages --folder " + (dir / "a") + " " + kFixture), 0);
    EXPECT_EQ(RunTrompack("messages --folder " + (dir / "b") + " " + kFixture), 0);
    ExpectGoldenOutputs(dir / "a");
    ExpectGoldenOutputs(dir / "b");
    // Without --folder the folder is the "MessagePath" setting, and the list is read
    // from it under its usual name.
    ASSERT_TRUE(host::MakeFolders(dir / "setting", 0755));
    // The list has to carry this exact name, since the bare command below is given no path to it.
    WriteBytes(dir / "setting/all-lines.txt", ReadBytes(kFixture));
    ASSERT_TRUE(host::MakeFolders(host::ConfigFolder("tromble"), 0700));
    // The setting must be on disk before the command starts, because the packer runs as a separate
    // process and can learn of it only from the file.
    ASSERT_TRUE(host::WritePrivateProfileString("Settings", "MessagePath", dir / "setting",
                                                host::ConfigFolder("tromble") + "/tromble.ini"));
    EXPECT_EQ(RunTrompack("messages"), 0);
    // ExpectGoldenOutputs would fail here, as this folder also holds the list itself, so only the
    // outputs are compared.
    for (const char* name : kOutputs)
        EXPECT_EQ(ReadBytes(dir / "setting/" + name), ReadBytes(kGolden + "/" + name)) << name;
    // A list that cannot be read, and a folder that cannot be written.
    EXPECT_NE(RunTrompack("messages --folder " + (dir / "a") + " " + (dir / "none.txt")), 0);
    EXPECT_NE(RunTrompack("messages --folder " + (dir / "nowhere") + " " + kFixture), 0);
}

}  // namespace
