// Lip-sync lists: the cel at each time for both kinds, lists cut short, without an
// ending record, unsorted or empty; a list made by the data set from espeak-ng's phoneme
// events against the mouth shapes of its phonemes; the mouth's cycler on the fake clock.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/lipsync.h"
#include "tests/engine_talkers/talker_fixture.h"

namespace talkertest {
namespace {

// Bytes for a lip-sync list are built with SyncBytes or read from the data set, loaded into a
// SyncList, and asked for the cel at chosen ticks. One list is checked tick by tick against
// espeak-ng's phoneme times through the kMouthOf table. The cycler tests then attach a syncCycle
// to a mouth prop, load a list, hand over a voice and call Start, in that order, before stepping
// the clock. One Pass moves the clock one tick, so the loop counter doubles as the time since
// Start.
struct CelCase {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<std::pair<int32_t, int32_t>> celAt;  // ticks, cel
};

// A record's time is where its cel stops, not where it starts: CelAt gives the cel of the first
// record whose time is greater than the tick. With {10, 3}, {20, 5}, tick 9 gives 3 and tick 10
// already gives 5. The same scan explains the unsorted case: at tick 35 the records at 10, 30 and
// 20 are all passed, so the one at 40 answers with cel 2.
TEST(LipSyncList, GivesEachRecordsCelUntilItsTime) {
    std::vector<uint8_t> cut = SyncBytes(14, {{10, 3}, {20, 5}});
    // Time 30 and the low byte of cel 7, with the high byte absent. Were the record kept, tick 20
    // would give 7; the case expects 0.
    cut.insert(cut.end(), {0x1E, 0x00, 0x07});  // three bytes of a record cut short
    const CelCase cases[] = {
        {"kind 14 ending in time -1",
         SyncBytes(14, {{10, 3}, {20, 5}, {-1, 0}}),
         {{0, 3}, {9, 3}, {10, 5}, {19, 5}, {20, 0}, {5000, 0}}},
        {"kind 14 ending in cel -1 (the view clamps it to cel 0)",
         SyncBytes(14, {{10, 3}, {15, -1}, {30, 6}}),
         {{5, 3}, {12, -1}, {40, -1}}},
        {"kind 142 ending in cel 31611: the last cel, before and after its time",
         SyncBytes(142, {{10, 3}, {20, 5}, {30, 31611}, {40, 2}}),
         {{0, 3}, {15, 5}, {25, 31611}, {45, 31611}}},
        {"another kind reads as 142: -1 does not end it",
         SyncBytes(7, {{10, 3}, {20, -1}, {30, 31611}}),
         {{5, 3}, {15, -1}, {25, 31611}}},
        {"no ending record: closed once the last time has passed",
         SyncBytes(14, {{10, 3}, {20, 5}}),
         {{0, 3}, {19, 5}, {20, 0}, {99, 0}}},
        {"a record cut short is dropped", cut, {{0, 3}, {19, 5}, {20, 0}, {35, 0}}},
        {"unsorted: a time below an earlier one is never reached",
         SyncBytes(14, {{10, 3}, {30, 5}, {20, 7}, {40, 2}, {-1, 0}}),
         {{9, 3}, {25, 5}, {35, 2}, {45, 0}}},
        {"the kind alone: always closed", SyncBytes(14, {}), {{0, 0}, {100, 0}}},
    };
    for (const CelCase& c : cases) {
        SyncList list;
        ASSERT_TRUE(list.LoadFromBytes(c.bytes.data(), static_cast<int32_t>(c.bytes.size())))
            << c.what;
        for (const auto& [ticks, cel] : c.celAt)
            EXPECT_EQ(list.CelAt(ticks), cel) << c.what << " at " << ticks;
    }
}

TEST(LipSyncList, TooShortToHoldItsKindIsNotALoadedList) {
    const uint8_t one = 14;
    SyncList list;
    EXPECT_FALSE(list.LoadFromBytes(&one, 1));
    // A list that failed to load can still be asked, and answers with the rest cel.
    EXPECT_EQ(list.CelAt(0), SyncList::kRestCel);
    EXPECT_FALSE(list.LoadFromBytes(nullptr, 0));
}

// ---------------------------------------------------------------------------------------
// A list made from espeak-ng's timings.

struct Phoneme {
    // Where the phoneme starts; it lasts until the next one's start, or until the line's total.
    int32_t ms;
    std::string name;
};

// Fills totalMs from the header line and leaves it as it was when there is none. A file that can't
// be opened gives an empty vector, which the caller's size check reports.
std::vector<Phoneme> ReadPhonemes(const std::string& path, int32_t& totalMs) {
    std::ifstream in(path);
    std::vector<Phoneme> out;
    std::string line;
    while (std::getline(in, line)) {
        // The prefix is 11 characters long, so substr(11) starts at the number. The line begins
        // with '#', so the next test then skips it as a comment.
        if (line.rfind("# total_ms ", 0) == 0) totalMs = std::stoi(line.substr(11));
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Phoneme p;
        fields >> p.ms >> p.name;
        out.push_back(p);
    }
    return out;
}

// Opened as binary so that no byte is translated as a line ending. A missing file gives no bytes,
// and the load that follows fails.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The mouth each phoneme of the fixture's line should make (the head's loop 16): 0 shut
// lips, 1 teeth, 3 wide open, 4 spread, 5 rounded, 6 small rounded, 7 tongue.
const std::map<std::string, int32_t> kMouthOf = {
    {"_", 0}, {"_:", 0}, {"_!", 0}, {"m", 0},  {"p", 0},  {"t", 1},  {"k", 1}, {"l", 1},  {"n", 1},
    {"s", 1}, {";", 1},  {"V", 3},  {"aI", 3}, {"E", 4},  {"@", 4},  {"I", 4}, {"I2", 4}, {"i:", 4},
    {"0", 5}, {"w", 6},  {"u:", 6}, {"D", 7},  {"dZ", 7}, {"tS", 7}, {"r", 7},
};

TEST(LipSyncList, FollowsEspeakPhonemeTimings) {
    int32_t totalMs = 0;
    const std::vector<Phoneme> phonemes =
        ReadPhonemes(std::string(TALKER_FIXTURE_DIR) + "/welcome.phonemes", totalMs);
    ASSERT_GT(phonemes.size(), 20u);
    const std::vector<uint8_t> bytes = ReadFile(WELCOME_SYNC);
    SyncList list;
    ASSERT_TRUE(list.LoadFromBytes(bytes.data(), static_cast<int32_t>(bytes.size())));
    EXPECT_TRUE(list.IsShortKind());
    EXPECT_TRUE(list.HasEnd());
    // Sixty ticks a second, rounded down: 1990 ms is tick 119. Both ends of a phoneme go through
    // the same rounding, so neighbouring spans meet without a gap or an overlap.
    auto tick = [](int32_t ms) { return ms * 60 / 1000; };
    int32_t checked = 0;
    for (size_t i = 0; i < phonemes.size(); ++i) {
        const int32_t end = i + 1 < phonemes.size() ? phonemes[i + 1].ms : totalMs;
        // Checked before at(), which would throw on a name the table lacks; this way the failure
        // names the phoneme.
        ASSERT_TRUE(kMouthOf.count(phonemes[i].name)) << phonemes[i].name;
        const int32_t mouth = kMouthOf.at(phonemes[i].name);
        // The end is left out, as it belongs to the next phoneme. One that starts and ends within
        // a tick, say 100 to 110 ms (both tick 6), is not checked at all.
        for (int32_t t = tick(phonemes[i].ms); t < tick(end); ++t, ++checked)
            EXPECT_EQ(list.CelAt(t), mouth) << phonemes[i].name << " at tick " << t;
    }
    // The spans join end to end, so their sum reaches the total when the first phoneme starts in
    // tick 0.
    EXPECT_EQ(checked, tick(totalMs));  // every tick of the line was a phoneme's
    EXPECT_EQ(list.CelAt(tick(totalMs)), SyncList::kRestCel);
    // The times rise, and the mouth changes often enough to be seen to speak.
    for (size_t i = 1; i < list.Records().size(); ++i)
        EXPECT_GT(list.Records()[i].time, list.Records()[i - 1].time);
    EXPECT_GT(list.Records().size(), 25u);
}

// ---------------------------------------------------------------------------------------
// The mouth's cycler.

class SyncCycleTest : public TalkerTest {};

TEST_F(SyncCycleTest, ShowsTheListsCelsOnTheClockAndRestsPastTheRecording) {
    StartRoom();
    qorProp* mouth = scenetest::ShownProp(kDealerView, 100, 300);
    mouth->SetLoop(Talker::kMouthLoop);
    auto* sync = new syncCycle();
    mouth->SetCycle(sync);
    const MessageKey line = WelcomeLine();
    ASSERT_TRUE(sync->LoadSyncList(line.SyncName()));
    qorSound voice;
    // Loaded for its length but never played: the cels are expected to follow the game clock, not
    // the sound device.
    voice.LoadByName(line.AudioName());
    ASSERT_NE(voice.SoundResource(), nullptr);
    sync->SetVoice(&voice);
    sync->Start();
    EXPECT_EQ(mouth->Cel(), 0);
    const SyncList* list = sync->List();
    const int32_t length = SoundLengthTicks(&voice);
    ASSERT_GT(length, 120);  // a realistic line: over two seconds
    std::vector<int32_t> seen;
    for (int32_t t = 1; t < length + 30; ++t) {
        Pass();
        // The list may hold values that are no cel of the loop, so a -1 is expected as 0 and
        // anything too high as the last cel. From the recording's length on, the mouth is expected
        // shut whatever the list says.
        const int32_t expected = t >= length ? 0 : std::clamp(list->CelAt(t), 0, mouth->LastCel());
        ASSERT_EQ(mouth->Cel(), expected) << "tick " << t;
        // Keeps changes only, so a cel held for many ticks counts once.
        if (seen.empty() || seen.back() != mouth->Cel()) seen.push_back(mouth->Cel());
    }
    EXPECT_GT(seen.size(), 20u);  // the mouth moved
    // The cycler was given the address of the local voice, so it is detached before that voice
    // goes out of scope.
    mouth->SetCycle(nullptr);
}

TEST_F(SyncCycleTest, AListLongerThanItsRecordingClosesTheMouthAtTheRecordingsEnd) {
    StartRoom();
    qorProp* mouth = scenetest::ShownProp(kDealerView, 100, 300);
    mouth->SetLoop(Talker::kMouthLoop);
    // The welcome line's list over one of the shortest recordings of the set.
    auto* sync = new syncCycle();
    mouth->SetCycle(sync);
    ASSERT_TRUE(sync->LoadSyncList(WelcomeLine().SyncName()));
    qorSound voice;
    voice.Load(92205);  // "whoa!", well under a second
    const int32_t length = SoundLengthTicks(&voice);
    ASSERT_GT(length, 0);
    ASSERT_LT(length, 60);
    sync->SetVoice(&voice);
    sync->Start();
    // Five ticks past the recording's end, in a list made for a line of over two seconds.
    Pass(length + 5);
    EXPECT_EQ(mouth->Cel(), 0);
    mouth->SetCycle(nullptr);
}

// Both loads fail and Start is not called, yet the cycler still moves the mouth on each pass it is
// given.
TEST_F(SyncCycleTest, WithoutAListTheMouthTakesRandomCels) {
    StartRoom();
    qorProp* mouth = scenetest::ShownProp(kDealerView, 100, 300);
    mouth->SetLoop(Talker::kMouthLoop);
    auto* sync = new syncCycle();
    mouth->SetCycle(sync);
    EXPECT_FALSE(sync->LoadSyncList("S00000000.000"));
    EXPECT_FALSE(sync->LoadSyncList(""));
    std::vector<bool> seen(8, false);
    for (int i = 0; i < 200; ++i) {
        Pass();
        // The range is asserted before the cel is used as an index, so a bad cel ends the test
        // instead of writing outside the eight flags.
        ASSERT_GE(mouth->Cel(), 0);
        ASSERT_LE(mouth->Cel(), 7);
        seen[static_cast<size_t>(mouth->Cel())] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 8);
    mouth->SetCycle(nullptr);
}

}  // namespace
}  // namespace talkertest
