// Message keys and message files: the speech names in base 36, the file format with its
// brackets and line breaks, files cut short or malformed loading as missing, lookup by
// key through the resource manager, and the variants of a line.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/resources/messagefile.h"
#include "engine/resources/messagekey.h"
#include "engine/resources/resourcemanager.h"
#include "engine_resources/testutil.h"
#include "host/nullbackend.h"

namespace {

// Parses a text from a block of exactly its own length with no terminator, so a parser that relied
// on a closing zero byte would run off the end. An empty text gets a one-byte block but is still
// passed with length 0.
MessageList::ParseResult ParseText(const std::string& text, MessageList& list) {
    // The exact bytes on the heap, so that a read past them is caught.
    std::unique_ptr<char[]> bytes(new char[text.size() ? text.size() : 1]);
    std::copy(text.begin(), text.end(), bytes.get());
    return list.Parse(bytes.get(), text.size());
}

// Builds a message file: the identifier line, the module number on its own line, then the message
// lines, which must bring their own line ends.
std::string File(int module, const std::string& lines) {
    return "ME File Identifier\n" + std::to_string(module) + "\n" + lines;
}

TEST(MessageKeyNames, BaseThirtySixSpeechAndSyncNames) {
    struct Case {
        MessageKey key;
        const char* audio;
        const char* sync;
    };
    // The name is a letter, three digits of module, two each of noun and verb, a dot, two of cond
    // and one of seq. In the first case 27 is "00r", 36 is "10", 1 is "01", 2 is "02" and seq is
    // "1". Three digits end at 46655, so from 46656 on the letter moves from A to B, or S to T,
    // and the count restarts: 65535 - 46656 = 18879, which is "ekf".
    const Case cases[] = {
        {{27, 36, 1, 2, 1}, "A00r1001.021", "S00r1001.021"},
        {{0, 0, 0, 0, 0}, "A0000000.000", "S0000000.000"},
        {{46655, 1295, 1295, 1295, 35}, "Azzzzzzz.zzz", "Szzzzzzz.zzz"},
        {{46656, 0, 0, 0, 1}, "B0000000.001", "T0000000.001"},
        {{46657, 10, 11, 12, 13}, "B0010a0b.0cd", "T0010a0b.0cd"},
        {{65535, 0, 0, 0, 0}, "Bekf0000.000", "Tekf0000.000"},
        // Fields too large for their digits give no name: the line has no recording.
        {{1, 1296, 0, 0, 0}, "", ""},
        {{1, 0, 1296, 0, 0}, "", ""},
        {{1, 0, 0, 1296, 0}, "", ""},
        {{1, 0, 0, 0, 36}, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.key.AudioName(), c.audio) << c.audio;
        EXPECT_STREQ(c.key.SyncName(), c.sync) << c.sync;
    }
}

// The names come back as plain pointers into storage that the caller does not own. An audio name
// must survive a later call for a sync name, since both are needed for one line; two names of the
// same kind are not promised here.
TEST(MessageKeyNames, EachKindKeepsItsOwnBuffer) {
    const MessageKey a(1, 2, 3, 4, 5), b(6, 7, 8, 9, 1);
    const char* audio = a.AudioName();
    const char* sync = b.SyncName();
    EXPECT_STREQ(audio, "A0010203.045");
    EXPECT_STREQ(sync, "S0060708.091");
}

TEST(MessageKeyOrder, ModuleNounVerbCondThenSeqAsUnsigned) {
    // The keys are listed in ascending order, so one key must be less than another exactly when it
    // stands earlier, and never less than itself. A seq of 255 read as signed would be -1 and sort
    // before seq 0; a cond outweighs any seq.
    const MessageKey keys[] = {{0, 0, 0, 0, 0},     {0, 0, 0, 0, 1},     {0, 0, 0, 1, 0},
                               {0, 0, 1, 0, 0},     {0, 1, 0, 0, 0},     {1, 0, 0, 0, 0},
                               {1, 0, 0, 0, 255},   {1, 0, 0, 65535, 0}, {1, 0, 65535, 0, 0},
                               {1, 65535, 0, 0, 0}, {65535, 0, 0, 0, 0}};
    const size_t n = std::size(keys);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) EXPECT_EQ(keys[i].IsLess(keys[j]), i < j) << i << " " << j;
    MessageKey k(5, 6, 7, 8, 9);
    k.Clear();
    EXPECT_EQ(k, MessageKey());
}

TEST(MessageFileFormat, TextsLoseNotesAndKeepLineBreaks) {
    struct Case {
        const char* line;
        const char* text;
    };
    // A note ends at the first closing bracket, so "(a (b)" goes and " c) d" stays, and a bracket
    // that is never closed is ordinary text. The two characters backslash and n become a blank and
    // a line feed, which trimming removes at the end of a text. Any other backslash stays, and
    // bytes above 127 pass through unchanged.
    const Case cases[] = {
        {"Hello (smiles) there", "Hello  there"},
        {"one\\ntwo", "one \ntwo"},
        {"the end\\n", "the end"},
        {"(aside) first", "first"},
        {"(a)(b)c(d)", "c"},
        {"nested (a (b) c) d", "nested  c) d"},
        {"open ( bracket", "open ( bracket"},
        {"  padded\t ", "padded"},
        {"back\\slash", "back\\slash"},
        {"caf\xE9 \x80", "caf\xE9 \x80"},
    };
    for (const Case& c : cases) {
        MessageList list;
        // The five numbers before the text are noun, verb, cond, seq and talker; the module comes
        // from the head of the file.
        ASSERT_EQ(ParseText(File(27, std::string("1 2 3 1 0 ") + c.line + "\n"), list),
                  MessageList::ParseResult::kOk)
            << c.line;
        ASSERT_EQ(list.entries.size(), 1u) << c.line;
        EXPECT_EQ(list.entries[0].text, c.text) << c.line;
    }
}

TEST(MessageFileFormat, LinesOfAnyEndingAndLinesPassedOver) {
    MessageList list;
    // The text mixes all three line endings and has an empty line in between. Seq stops at 255 and
    // the other fields at 65535, so 256 is passed over as a seq while 65535 is accepted as a
    // talker. A bad line costs only itself: the last one still loads.
    const std::string text =
        "ME File Identifier\r\n27\r\n"
        "    1     2     3     1     4 first\r\n\r\n"
        "1\t2\t3\t2\t4\tsecond\r"
        "1 2 3 3\n"                 // four numbers: passed over
        "1 2 3 4 5\n"               // no text: passed over
        "1 2 3 4 5    \n"           // only blanks after the numbers: passed over
        "70000 2 3 4 5 big noun\n"  // too large for its field: passed over
        "1 2 3 256 5 big seq\n"
        "1 2 3 -1 5 negative\n"
        "x 2 3 4 5 not a number\n"
        "1 2 3 5 65535 last\n";
    ASSERT_EQ(ParseText(text, list), MessageList::ParseResult::kOk);
    EXPECT_EQ(list.module, 27);
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.entries[0].key, MessageKey(27, 1, 2, 3, 1));
    EXPECT_EQ(list.entries[0].talker, 4);
    EXPECT_EQ(list.entries[0].text, "first");
    EXPECT_EQ(list.entries[1].text, "second");
    EXPECT_EQ(list.entries[2].key, MessageKey(27, 1, 2, 3, 5));
    EXPECT_EQ(list.entries[2].talker, 65535);
}

TEST(MessageFileFormat, LongLinesAreCutAtTheLineBuffer) {
    MessageList list;
    const std::string prefix = "1 2 3 1 0 ";
    const std::string longText(6000, 'x');
    ASSERT_EQ(ParseText(File(3, prefix + longText + "\n1 2 3 2 0 next\n"), list),
              MessageList::ParseResult::kOk);
    ASSERT_EQ(list.entries.size(), 2u);
    // One place in the buffer is kept free and the numbers take 10 characters, so the text gets
    // the rest.
    EXPECT_EQ(list.entries[0].text.size(), kMessageLineBuffer - 1 - prefix.size());
    // The tail of the long line is dropped, not read as a line of its own, so the next entry is
    // the real next line.
    EXPECT_EQ(list.entries[1].text, "next");
}

TEST(MessageFileFormat, FilesCutShortOrMalformedLoadAsMissing) {
    using R = MessageList::ParseResult;
    struct Case {
        const char* name;
        std::string text;
        R result;
    };
    // Only the head of the file can make it fail. The identifier needs its line end, but the
    // module number may be the last thing in the file, and a message cut in the middle is kept as
    // far as it goes.
    const Case cases[] = {
        {"whole", File(5, "1 2 3 1 0 text\n"), R::kOk},
        {"no messages", File(5, ""), R::kOk},
        {"empty", "", R::kNoIdentifier},
        {"identifier in other case", "me file identifier\n5\n", R::kNoIdentifier},
        {"identifier cut", "ME File Ident", R::kNoIdentifier},
        {"identifier without its line end", "ME File Identifier", R::kCutShort},
        {"no module line", "ME File Identifier\n", R::kCutShort},
        {"module without its line end", "ME File Identifier\n5", R::kOk},
        {"last line without its line end", File(5, "1 2 3 1 0 text\n1 2 3 2 0 te"), R::kOk},
        {"module not a number", "ME File Identifier\nfive\n", R::kBadModule},
        {"module too large", "ME File Identifier\n65536\n", R::kBadModule},
        {"module with more", "ME File Identifier\n5 6\n", R::kBadModule},
    };
    for (const Case& c : cases) {
        MessageList list;
        EXPECT_EQ(ParseText(c.text, list), c.result) << c.name;
        // After a failure the list must hold no entries, so a caller cannot use a half-read file
        // by mistake.
        if (c.result != R::kOk) {
            EXPECT_TRUE(list.entries.empty()) << c.name;
        }
    }
    // Every strict prefix of a whole file that holds its module number loads.
    const std::string whole = File(5, "1 2 3 1 0 one\n1 2 3 2 0 two (note)\n");
    for (size_t n = 0; n < whole.size(); ++n) {
        MessageList list;
        const R r = ParseText(whole.substr(0, n), list);
        // The identifier line takes 19 bytes with its line feed and the "5" is the 20th, so 20
        // bytes are the shortest prefix that loads.
        EXPECT_EQ(r == R::kOk, n >= 20) << n;
    }
}

TEST(MessageFileFormat, WrittenFilesReadBackTheSame) {
    MessageList list;
    list.module = 310;
    // These texts have no notes, breaks or outer blanks, since the reader would change those and
    // the comparison would fail. The last entry uses the largest noun, verb, cond and seq that
    // still give a speech name.
    list.entries = {{{310, 1, 2, 1, 1}, 7, "Welcome to the casino!"},
                    {{310, 1, 2, 1, 2}, 7, "caf\xE9"},
                    {{310, 1295, 1295, 1295, 35}, 65535, "last"}};
    const std::string text = FormatMessageFile(list);
    // Each number is right-aligned in a field of its own, and the module is written once at the
    // head, from where the reader puts it back into every key.
    const std::string head = "ME File Identifier\n310\n    1     2     1     1     7 Welcome";
    EXPECT_EQ(text.substr(0, head.size()), head);
    MessageList back;
    ASSERT_EQ(ParseText(text, back), MessageList::ParseResult::kOk);
    EXPECT_EQ(back.module, 310);
    ASSERT_EQ(back.entries.size(), list.entries.size());
    for (size_t i = 0; i < list.entries.size(); ++i) {
        EXPECT_EQ(back.entries[i].key, list.entries[i].key);
        EXPECT_EQ(back.entries[i].talker, list.entries[i].talker);
        EXPECT_EQ(back.entries[i].text, list.entries[i].text);
    }
}

// Message files in an archive of the main resource manager.
class MessageLookup : public ::testing::Test {
protected:
    // Lookups by key go through the main resource manager, so each test gets a fresh one with a
    // single archive. Message resources are registered before the manager is asked for any. Module
    // 27 is good and includes a repeated key, a gap in the numbering and an overlong text; 28
    // stops after its identifier and 29 never had one.
    void SetUp() override {
        RegisterMessageResources();
        const std::string longText(4000, 'L');
        WriteBytes(dir / "resource.vol",
                   MakeVolume({{"27.ME", File(27,
                                              "   36     1     2     1     0 first of three\n"
                                              "   36     1     2     2     0 second\n"
                                              "   36     1     2     3     0 third\n"
                                              "   36     1     2     3     0 a later copy\n"
                                              "    5     5     5     1     0 alone\n"
                                              "    5     5     5     3     0 gap\n"
                                              "    9     9     9     1     0 " +
                                                  longText + "\n")},
                               {"28.ME", "ME File Identifier\n"},
                               {"29.ME", "not a message file\n"}}));
        manager = new ResourceManager;
        ResourceManager::SetMain(manager);
        ASSERT_TRUE(manager->AddVolume(dir / "resource.vol"));
    }
    void TearDown() override {
        delete manager;
        // The main pointer is cleared so that no later test reaches the deleted manager through
        // it.
        ResourceManager::SetMain(nullptr);
    }

    // As a member the folder outlives TearDown, so the archive is still on disk while the manager
    // is being deleted.
    TempFolder dir;
    ResourceManager* manager = nullptr;
};

TEST_F(MessageLookup, TextsByKeyWithEveryFieldEqual) {
    const std::pair<MessageKey, std::string> cases[] = {
        {{27, 36, 1, 2, 1}, "first of three"},
        {{27, 36, 1, 2, 3}, "third"},  // the first entry of a key counts
        {{27, 36, 1, 2, 4}, ""},
        {{27, 36, 1, 3, 1}, ""},
        {{27, 5, 5, 5, 1}, "alone"},
        {{26, 36, 1, 2, 1}, ""},  // no such module
        {{28, 1, 1, 1, 1}, ""},   // cut short: missing
        {{29, 1, 1, 1, 1}, ""},   // no identifier: empty
    };
    for (const auto& [key, text] : cases) EXPECT_EQ(key.GetText(), text) << key.AudioName();
    // Texts come in a buffer of 3000 bytes.
    EXPECT_EQ(std::string(MessageKey(27, 9, 9, 9, 1).GetText()), std::string(2999, 'L'));
    // Every lookup gives its reference back.
    for (int32_t i = 0; i < manager->CacheCount(); ++i)
        EXPECT_EQ(manager->CacheAt(i)->count, 0) << manager->CacheAt(i)->resource->Name();
}

TEST_F(MessageLookup, AFileCutShortReportsItsName) {
    // The manager hands out an object even though its load failed, which is how the error text can
    // be read. It is released like any other.
    Resource* r = manager->GetByNumber(kResMessage, 28);
    auto* file = dynamic_cast<MessageFile*>(r);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->IsLoaded());
    EXPECT_NE(file->LastError().find("28.ME"), std::string::npos) << file->LastError();
    EXPECT_NE(file->LastError().find("cut short"), std::string::npos) << file->LastError();
    manager->Release(r);
}

TEST_F(MessageLookup, SequenceCountsVariantsInARow) {
    // Counting starts at seq 1 and ends at the first missing number, whatever seq the key itself
    // holds, as the 0 and 9 here show. The repeated entry for seq 3 adds nothing, and a missing
    // module counts as no variants.
    EXPECT_EQ(MessageKey(27, 36, 1, 2, 0).SequenceCount(), 3);
    EXPECT_EQ(MessageKey(27, 5, 5, 5, 9).SequenceCount(), 1);  // seq 2 is missing
    EXPECT_EQ(MessageKey(27, 7, 7, 7, 1).SequenceCount(), 0);
    EXPECT_EQ(MessageKey(40, 36, 1, 2, 1).SequenceCount(), 0);
}

TEST_F(MessageLookup, RandomVariantsNeverRepeatTheRememberedOne) {
    MessageKey key(27, 36, 1, 2, 0);
    int32_t remembered = 0;
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i) {
        // The old value has to be copied first, because PickRandomSeq takes its argument by
        // reference and stores the new pick in it. The starting 0 is no valid variant, so it rules
        // nothing out the first time.
        const int32_t before = remembered;
        const int32_t pick = key.PickRandomSeq(remembered);
        ASSERT_GE(pick, 1);
        ASSERT_LE(pick, 3);
        EXPECT_NE(pick, before);
        EXPECT_EQ(key.seq, pick);
        EXPECT_EQ(remembered, pick);
        seen.insert(pick);
    }
    // With 200 picks, each of the three variants should turn up, so a picker that only swaps
    // between two of them fails.
    EXPECT_EQ(seen.size(), 3u);
    // One variant: always it, even when remembered.
    MessageKey alone(27, 5, 5, 5, 0);
    // Avoiding the remembered variant would leave nothing to pick here, so the single one is
    // allowed to repeat.
    int32_t last = 1;
    EXPECT_EQ(alone.PickRandomSeq(last), 1);
    // None: 0, and seq stays.
    MessageKey none(27, 7, 7, 7, 4);
    int32_t r = 0;
    EXPECT_EQ(none.PickRandomSeq(r), 0);
    EXPECT_EQ(none.seq, 4);
}

TEST_F(MessageLookup, TheAudioPromptTakesItsTextsFromModuleZero) {
    WriteBytes(dir / "zero.vol",
               MakeVolume({{"0.ME", File(0,
                                         "27 36 437 1 0 Sound Missing\n"
                                         "27 36 438 1 0 Put it back\\nthen click OK\n")}}));
    ASSERT_TRUE(host::null::Start());
    // A second manager is needed because the fixture's archive has no module 0. It must be the
    // main one while the prompt is up, as the prompt's texts are looked up by key.
    ResourceManager zero;
    ResourceManager::SetMain(&zero);
    // The answer is set before the archives are opened, so the prompt raised for the missing audio
    // volume is cancelled at once and the call returns 1.
    host::null::SetAnswers("cancel");
    testing::internal::CaptureStderr();
    const int rc = zero.OpenArchives([&](const std::string& key, const std::string& def) {
        if (key == "ResourcePath") return dir / "zero.vol";
        if (key == "AudioPath") return dir / "missing.vol";
        return def;
    });
    const std::string err = testing::internal::GetCapturedStderr();
    // The fixture's manager becomes the main one again before the local one goes out of scope.
    ResourceManager::SetMain(manager);
    EXPECT_EQ(rc, 1);
    // The break in the file turns into a blank and a line feed when read, and the box's log line
    // shows that line feed as a backslash and an n, hence the blank before it.
    EXPECT_NE(err.find("box: Sound Missing: Put it back \\nthen click OK"), std::string::npos)
        << err;
}

}  // namespace
