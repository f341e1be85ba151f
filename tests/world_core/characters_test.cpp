// Characters and talking heads: whether a character speaks by the attitude setting, the
// off-line heads' characters, the on-line heads' slots and chat lines, and the heads'
// lines.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/scene/game.h"
#include "engine/scene/script.h"
#include "engine/widgets/talker.h"
#include "online/netrecords.h"
#include "online/netroom.h"
#include "tests/world_core/world_fixture.h"
#include "world/characters.h"
#include "world/personas.h"
#include "world/roomtable.h"

namespace worldtest {
namespace {

// Keeps the last state entered. The test script starts in state 0 and each cue moves it on by one,
// so the field works as a count of cues; -1 means that it has not started.
class Counter : public qorScript {
public:
    void ChangeState(int32_t state) override {
        qorScript::ChangeState(state);
        cues = state;
    }
    int32_t cues = -1;
};

class TestCharacter : public Character {
public:
    using Character::Character;
    // Speaks no line and just sets the waiting script's ticks to zero. A null cue is accepted.
    void Say(qorScript* cue, int32_t) override {
        if (cue) cue->SetTicks(0);
    }
};

// Builds a chat record: the kind in bytes 0 to 3, the length in bytes 4 and 5 with the low byte
// first, the private flag in byte 6 and the text from byte 7. The length normally counts the
// closing zero, so "just words" gives 11 in a message of 18 bytes. A lengthField of 0 or more
// replaces it, which lets a test send a length that does not match the text.
NetMsg Chat(int32_t sender, const std::string& text, int32_t lengthField = -1, bool zero = true,
            uint8_t privately = 0) {
    // The vector starts filled with zeros, so the extra byte is already the closing zero.
    std::vector<unsigned char> data(7 + text.size() + (zero ? 1 : 0));
    PutInt32(data.data(), netrec::kChat);
    const uint16_t length = static_cast<uint16_t>(
        lengthField >= 0 ? lengthField : static_cast<int32_t>(text.size() + 1));
    data[4] = static_cast<unsigned char>(length);
    data[5] = static_cast<unsigned char>(length >> 8);
    data[6] = privately;
    std::copy(text.begin(), text.end(), data.begin() + 7);
    return NetMsg(sender, data.data(), static_cast<uint32_t>(data.size()), NetOrigin::Network);
}

class WorldCharacters : public WorldTest {};

// The ranges lie around attitude / 9 of the draws: 3 gives about 300 of 900 and 8 about 800, while
// 0 never speaks and 9 speaks at each draw. The fixed seed makes the counts repeat from run to
// run.
TEST_F(WorldCharacters, TheAttitudeDecidesHowOftenCharactersSpeak) {
    SceneRandom().Seed(11);
    const struct {
        int32_t attitude;
        int low, high;  // of 900 draws
    } cases[] = {{0, 0, 0}, {9, 900, 900}, {3, 240, 360}, {8, 740, 860}};
    for (const auto& c : cases) {
        app->settings.attitudeMeter = c.attitude;
        int spoke = 0;
        for (int i = 0; i < 900; ++i) spoke += ShouldCharacterSpeak() ? 1 : 0;
        EXPECT_GE(spoke, c.low) << c.attitude;
        EXPECT_LE(spoke, c.high) << c.attitude;
    }
}

// The heads are drawn at random, so 200 seeds are tried rather than one. The set drops duplicates;
// a size of 4 therefore proves that the four slots hold different characters.
TEST_F(WorldCharacters, OffLineHeadsAreFourCharactersNeitherThePersonaNorTwiceTheSame) {
    StartIn(kRoomMap);
    app->settings.persona = 4;
    for (int32_t seed = 1; seed <= 200; ++seed) {
        SceneRandom().Seed(seed);
        auto* heads = new SinglePlayerHeads();
        heads->Init();
        heads->Show();
        std::set<int32_t> shown;
        for (int32_t slot = 0; slot < kHeadSlots; ++slot) {
            Talker* talker = heads->TalkerAt(slot);
            ASSERT_NE(talker, nullptr);
            const int32_t c = heads->SlotCharacter(slot);
            EXPECT_NE(c, 4);
            shown.insert(c);
            EXPECT_EQ(talker->ViewNumber(), kPersonaHeadView[c]);
            EXPECT_EQ(talker->clickNoun, kPersonaTalker[c]);
            EXPECT_EQ(talker->Name(), qorGame::PersonaName(c));
            // Heads stand 160 apart from x = 80, so slot 3 is at 560.
            EXPECT_EQ(talker->GetX(), slot * 160 + 80);
            EXPECT_EQ(talker->GetY(), kHeadY);
            // The head with talker number 19 lies one above the row's priority, the others three
            // above it.
            EXPECT_EQ(talker->Priority(), heads->Priority() + (kPersonaTalker[c] == 19 ? 1 : 3));
        }
        EXPECT_EQ(shown.size(), 4u) << seed;
        EXPECT_EQ(heads->RowChatLog(), nullptr);  // off-line tables have no chat log
        delete heads;
    }
}

TEST_F(WorldCharacters, TheRowCarriesItsHeadsAlong) {
    StartIn(kRoomMap);
    auto* heads = new SinglePlayerHeads();
    heads->Init();
    heads->Show();
    heads->SetPriority(10);
    Talker* first = heads->TalkerAt(0);
    // The offset depends on which character was drawn, 1 or 3, so it is measured here. At priority
    // 40 the head must then be at 41 or 43.
    const int32_t above = first->Priority() - 10;
    heads->SetPriority(40);
    EXPECT_EQ(first->Priority(), 40 + above);
    heads->MoveTo(5, -8);
    EXPECT_EQ(first->GetX(), 85);
    EXPECT_EQ(first->GetY(), kHeadY - 8);
    heads->Hide();
    EXPECT_TRUE(first->IsHidden());
    heads->RemoveHead(0);
    EXPECT_EQ(heads->TalkerAt(0), nullptr);
    EXPECT_EQ(heads->GetName(0), "");
    delete heads;
}

// The players other than the local one, in rising order, fill slots 1, 2, 0 and 3. With local
// player 2 these are 0, 1, 3 and 4, which gives {3, 0, 1, 4}. A number outside the table, such as
// 9, leaves out none of the first four, so the result is the same as for 4.
TEST_F(WorldCharacters, OnLineSlotsFollowTheLocalPlayersNumber) {
    const struct {
        int32_t local;
        int32_t slots[kHeadSlots];
    } cases[] = {{0, {3, 1, 2, 4}}, {1, {3, 0, 2, 4}}, {2, {3, 0, 1, 4}},
                 {3, {2, 0, 1, 4}}, {4, {2, 0, 1, 3}}, {9, {2, 0, 1, 3}}};
    for (const auto& c : cases) {
        int32_t slots[kHeadSlots];
        MultiPlayerHeads::AssignedPlayers(c.local, slots);
        EXPECT_EQ(std::vector<int32_t>(slots, slots + 4),
                  std::vector<int32_t>(c.slots, c.slots + 4))
            << c.local;
    }
}

TEST_F(WorldCharacters, ShowingAPlayerAgainMakesTheHeadAnewInItsSlot) {
    StartIn(kRoomMap);
    auto* heads = new MultiPlayerHeads();
    heads->Init();
    heads->Show();
    heads->ShowPlayer(1, 6);
    EXPECT_EQ(heads->FindShownPlayer(1), 1);
    Talker* first = heads->TalkerAt(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->clickNoun, -1);
    heads->ShowPlayer(1, 2);
    EXPECT_EQ(heads->FindShownPlayer(1), 1);
    EXPECT_EQ(heads->SlotCharacter(1), 2);
    // The talker is fetched again because the second ShowPlayer made a new head; the earlier
    // pointer must not be used after that.
    EXPECT_EQ(heads->TalkerAt(1)->ViewNumber(), kPersonaHeadView[2]);
    heads->ShowPlayer(0, 3);  // the local player has no slot
    EXPECT_EQ(heads->FindShownPlayer(0), -1);
    heads->RemovePlayer(1);
    EXPECT_EQ(heads->TalkerAt(1), nullptr);
    EXPECT_EQ(heads->FindShownPlayer(1), -1);
    heads->RemovePlayer(1);  // not shown: nothing
    delete heads;
}

// A true result means that the message was taken, not that its text was shown. Malformed chat is
// taken too, and only a record of another kind is left for other receivers.
TEST_F(WorldCharacters, EveryChatLineIsTakenAndTheLocalPlayersEmoticonPlaysItsSound) {
    StartIn(kRoomMap);
    auto* heads = new MultiPlayerHeads();
    heads->Init();
    // Init registers the heads with the game as a receiver of messages.
    EXPECT_GT(game->ReceiverCount(), 0);
    NetMsg plain = Chat(0, "just words");
    EXPECT_TRUE(heads->HandleNetMsg(plain));
    EXPECT_EQ(heads->EmotionSound(), nullptr);
    NetMsg smile = Chat(0, "nice hand :)");
    EXPECT_TRUE(heads->HandleNetMsg(smile));
    ASSERT_NE(heads->EmotionSound(), nullptr);
    EXPECT_EQ(heads->EmotionSound()->Priority(), 100);
    // The length says 9, but only two bytes follow the header: the letter and the closing zero.
    NetMsg broken = Chat(0, "x", 9);  // its length runs past the message: dropped
    EXPECT_TRUE(heads->HandleNetMsg(broken));
    NetMsg empty = Chat(0, "y", 0);
    EXPECT_TRUE(heads->HandleNetMsg(empty));
    NetMsg other(0, "\x06\0\0\0", 4, NetOrigin::Network);
    EXPECT_FALSE(heads->HandleNetMsg(other));
    delete heads;
}

// Slots 5 and -1 lie outside the row. The cue must still come, or a script waiting for the line to
// end would never go on.
TEST_F(WorldCharacters, ALineOfASlotWithoutAHeadCuesItsCallerAtTheNextTick) {
    StartIn(kRoomMap);
    auto* heads = new SinglePlayerHeads();
    heads->Init();
    auto* cue = new Counter();
    game->SetScript(cue);
    // This pass brings the script into state 0, so the later counts start from a known value.
    Pass();
    ASSERT_EQ(cue->cues, 0);
    heads->SayMessage(5, MessageKey(150, 5, 1, 1, 1), cue);
    Pass();
    EXPECT_EQ(cue->cues, 1);
    heads->SayMessage(-1, MessageKey(150, 5, 1, 1, 1), cue);
    Pass();
    EXPECT_EQ(cue->cues, 2);
    delete heads;
}

// A head room of the tests: off line it makes the single-player heads through the head
// row maker the casino registers.
class TestHeadRoom : public netHeadRoom {
public:
    // Lets the room be entered off line, which the single-player heads need.
    TestHeadRoom() { onlineOnly = false; }
    void Init() override {
        netHeadRoom::Init();
        // No opening script follows in this room, so Init ends the busy state itself.
        qorGame::Instance()->EndBusy();
    }
};
qorRoom* MakeTestHeadRoom(const RoomRow&) { return new TestHeadRoom(); }

TEST_F(WorldCharacters, AHeadRoomGetsItsHeadsAndACharactersHeadShowsItsMoney) {
    OnlineReminderFlags::onlineAlso = false;  // no offer to go on line
    RegisterRoomMaker(450, &MakeTestHeadRoom);
    StartIn(450);
    // The maker table is shared by the tests of the program, so the entry is cleared as soon as
    // the room has been made.
    RegisterRoomMaker(450, nullptr);
    auto* room = dynamic_cast<TestHeadRoom*>(game->Room());
    ASSERT_NE(room, nullptr);
    ASSERT_NE(room->SinglePlayerHeads(), nullptr);
    EXPECT_EQ(room->MultiPlayerHeads(), nullptr);
    Heads* heads = CurrentHeads();
    ASSERT_EQ(heads, dynamic_cast<Heads*>(room->SinglePlayerHeads()));
    EXPECT_EQ(heads->Priority(), netHeadRoom::kHeadPriority);
    EXPECT_FALSE(heads->IsHidden());
    TestCharacter dealer(0, 3);
    EXPECT_EQ(dealer.Money(), 5000.0);
    EXPECT_EQ(dealer.seat, -1);
    EXPECT_EQ(dealer.characterNumber, 3);
    dealer.SetMoney(70.0);  // no head: nothing shown
    EXPECT_FALSE(heads->TalkerAt(2)->showMoney);
    // The head number ties the character to a slot of the row. From here on SetMoney also passes
    // the amount to that slot's talker, where before it only stored it.
    dealer.head = 2;
    dealer.SetMoney(125.5);
    EXPECT_TRUE(heads->TalkerAt(2)->showMoney);
    EXPECT_EQ(heads->TalkerAt(2)->money, 125.5);
    game->pendingRoom = kRoomMap;
    Pass();
    // Leaving the head room takes the current row away, so a character has to look it up at each
    // use and not keep a pointer.
    EXPECT_EQ(CurrentHeads(), nullptr);
    dealer.SetMoney(1.0);  // no head room: nothing happens
    EXPECT_EQ(dealer.Money(), 1.0);
    // The flag is static and would carry over into later tests.
    OnlineReminderFlags::Reset();
}

// The known seed 77 makes the reseeding visible, and position 0 shows that nothing has been drawn
// since. The last check holds that the shared generator off line is the one the application owns.
TEST_F(WorldCharacters, ANewCharacterReseedsTheSharedGeneratorOffLineByTheTime) {
    SharedTableRandom().Seed(77);
    TestCharacter one;
    const int32_t seed = SharedTableRandom().GetSeed();
    EXPECT_NE(seed, 77);
    EXPECT_EQ(SharedTableRandom().GetPosition(), 0);
    EXPECT_EQ(&SharedTableRandom(), app->tableRandom.get());
}

}  // namespace
}  // namespace worldtest
