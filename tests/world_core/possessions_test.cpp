// The possessions: the 254-byte block's codec (its golden vector, damaged blocks), the
// items' rules, the file "ps.vko" (atomic, never overwritten after a failed read) and the
// gift messages of other players.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/game.h"
#include "engine/widgets/dialog.h"
#include "engine/widgets/text.h"
#include "host/atomicfile.h"
#include "tests/world_core/world_fixture.h"
#include "world/possessions.h"

namespace worldtest {
namespace {

// Bytes that are not listed stay zero, because the block is value-initialised, and bytes past its
// 254 are dropped. So {1, 1, 2, 0, 0, 0} stands for a whole block: version 1, then kind 1 with the
// count 2 as four bytes, lowest first.
StuffBlock BlockOf(std::vector<uint8_t> bytes) {
    StuffBlock block{};
    for (size_t i = 0; i < bytes.size() && i < block.size(); ++i) block[i] = bytes[i];
    return block;
}

// The size is passed along because a block holds zero bytes; a string made from the pointer alone
// would end at the first of them.
std::string Bytes(const StuffBlock& block) {
    return std::string(reinterpret_cast<const char*>(block.data()), block.size());
}

// The stream is a temporary, so it is flushed and closed by the end of the statement and the next
// line of a test can already read the file. Binary mode keeps the bytes as given.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A failed read is not reported here; the tests compare the returned bytes with the ones they
// expect.
std::string ReadFile(const std::string& path) {
    std::string bytes;
    host::ReadFile(path, bytes);
    return bytes;
}

// The items as "kind:count" or "kind:name,name", in their order.
std::string Describe(const TBStuff& stuff) {
    std::string out;
    for (const auto& item : stuff.Items()) {
        if (!out.empty()) out += " ";
        out += std::to_string(item->Kind()) + ":";
        if (IsNameKind(item->Kind())) {
            for (size_t i = 0; i < item->Names().size(); ++i)
                out += (i ? "," : "") + item->Names()[i];
        } else {
            out += std::to_string(item->Quantity());
        }
    }
    return out;
}

// The payload is three 32-bit numbers: type, kind and value. The length is separate from the data,
// so a test can announce 11 bytes and have a message cut short although all 12 were filled in.
NetMsg Gift(int32_t sender, int32_t type, int32_t kind, int32_t value, uint32_t length = 12) {
    unsigned char data[12];
    PutInt32(data, type);
    PutInt32(data + 4, kind);
    PutInt32(data + 8, value);
    return NetMsg(sender, data, length, NetOrigin::Network);
}

// Decode puts in the hotel room with count 2, then the two names are added. A name entry is the
// kind, a length that counts the closing zero, the characters and the zero: "Ann" gives 26, 4,
// 'A', 'n', 'n', 0. The entries end at byte 17, so the end marker 28 stands at byte 18.
TEST(WorldPossessionsBlock, TheHotelRoomAndTwoRingNamesEncodeToTheirBytes) {
    TBStuff stuff;
    stuff.Decode(BlockOf({1, 1, 2, 0, 0, 0}));
    stuff.AddItemRef(kStuffRing, StuffArg::Name("Ann"));
    stuff.AddItemRef(kStuffRing, StuffArg::Name("Bob"));
    std::vector<uint8_t> expected = {1,   1, 2,  0, 0,   0,   26,  4, 'A', 'n',
                                     'n', 0, 26, 4, 'B', 'o', 'b', 0, 28};
    // The tail is filled with zeros to the full block size, so the comparison also proves that
    // Encode leaves nothing behind the end marker.
    expected.resize(kStuffBlockSize, 0);
    const StuffBlock block = stuff.Encode();
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.end()), expected);
}

// Each case lays pieces of bytes at offsets of a zeroed block. The offsets put an entry right at
// the end of the block without spelling out the bytes before it.
TEST(WorldPossessionsBlock, DecodesWhatItCanAndNeverReadsPastTheBlock) {
    struct Case {
        const char* what;
        std::vector<std::pair<size_t, std::vector<uint8_t>>> bytes;  // (offset, bytes)
        const char* items;
    };
    // The length byte 31 is 30 characters and the zero. The whole entry is well formed, so it is
    // the limit of 27 characters that shortens the name, not the end of the block.
    const std::string long30(30, 'x');
    std::vector<uint8_t> longName = {26, 31};
    longName.insert(longName.end(), long30.begin(), long30.end());
    longName.push_back(0);
    // The last byte of the block is 253. A count entry at 249 has its four count bytes at 250 to
    // 253 and just fits; the same entry at 250 would need byte 254, so nothing is read from it.
    const Case cases[] = {
        {"version 0 holds nothing", {{0, {0, 3, 2, 0, 0, 0}}}, ""},
        {"another version is not read", {{0, {2, 3, 2, 0, 0, 0}}}, ""},
        {"two entries of a kind add up", {{0, {1, 3, 2, 0, 0, 0, 3, 1, 0, 0, 0}}}, "3:3"},
        {"kind 0 is skipped", {{0, {1, 0, 0, 4, 1, 0, 0, 0}}}, "4:1"},
        {"the end marker ends", {{0, {1, 4, 1, 0, 0, 0, 28, 5, 1, 0, 0, 0}}}, "4:1"},
        {"kinds 29 and up are passed over", {{0, {1, 40, 3, 'a', 'b', 0, 6, 2, 0, 0, 0}}}, "6:2"},
        {"a count of 0 or less is no item",
         {{0, {1, 7, 0, 0, 0, 0, 8, 0xFF, 0xFF, 0xFF, 0xFF}}},
         ""},
        {"a name without its zero ends with its length",
         {{0, {1, 26, 4, 'A', 'n', 'n', 'a', 27, 2, 'B', 0}}},
         "26:Anna 27:B"},
        {"a name is cut to 27 characters",
         {{0, {1}}, {1, longName}},
         "26:xxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        {"a count that fits at the very end is read", {{0, {1}}, {249, {9, 5, 0, 0, 0}}}, "9:5"},
        {"a count cut off by the end is not", {{0, {1}}, {250, {9, 5, 0, 0}}}, ""},
        {"a name cut off by the end is not", {{0, {1}}, {250, {26, 9, 'A', 'n'}}}, ""},
        {"a length byte past the end is not", {{0, {1}}, {253, {26}}}, ""},
    };
    for (const Case& c : cases) {
        StuffBlock block{};
        // There is no bounds check here: offset plus length of a new case must not exceed 254. The
        // cases at the end reach exactly that, such as 250 + 4.
        for (const auto& [at, bytes] : c.bytes)
            for (size_t i = 0; i < bytes.size(); ++i) block[at + i] = bytes[i];
        TBStuff stuff;
        stuff.Decode(block);
        EXPECT_EQ(Describe(stuff), c.items) << c.what;
    }
}

TEST(WorldPossessionsBlock, WhatDoesNotFitIsLeftOutAndTheRestReadsBack) {
    TBStuff stuff;
    stuff.AddItem(kStuffHotelRoom, 3);
    // Every kind gets a different count, so a decoder that mixed up two entries would be noticed.
    // Kind 24 gets 24000, which needs more than one byte.
    for (int32_t kind = 2; kind <= 24; ++kind) stuff.AddItem(kind, kind * 1000);
    // Rings of 27 characters: 30 bytes each; only some fit after the counts.
    for (int i = 0; i < 6; ++i)
        stuff.AddItemRef(kStuffRing, StuffArg::Name(std::string(27, static_cast<char>('a' + i))));
    stuff.AddItem(40, 7);  // a value kind has no entry in the block
    const StuffBlock block = stuff.Encode();
    // 1 + 24 counts x 5 = 121 bytes; four rings (120 bytes) fit, then the end marker.
    EXPECT_EQ(block[241], kStuffEndMarker);
    TBStuff back;
    back.Decode(block);
    // There are 24 counted kinds and one ring item: the four names that fitted share a single
    // item, so they add one to the number of items and four to the quantity.
    EXPECT_EQ(back.Items().size(), 25u);
    ASSERT_NE(back.Find(kStuffRing), nullptr);
    EXPECT_EQ(back.Find(kStuffRing)->Quantity(), 4);
    EXPECT_EQ(back.Find(24)->Count(), 24000);
    EXPECT_EQ(back.Find(40), nullptr);
    // Encoding what was read back gives the same bytes, so the names and the value kind left out
    // the first time are the only loss.
    EXPECT_EQ(Bytes(back.Encode()), Bytes(block));
}

TEST(WorldPossessionsBlock, EntriesThatFillTheBlockLeaveNoRoomForTheEndMarker) {
    TBStuff stuff;
    for (int32_t kind = 1; kind <= 25; ++kind) stuff.AddItem(kind, 1);  // bytes 1 to 125
    for (int i = 0; i < 4; ++i)  // 30 bytes each: up to byte 245
        stuff.AddItemRef(kStuffRing, StuffArg::Name(std::string(27, static_cast<char>('a' + i))));
    stuff.AddItemRef(kStuffRing, StuffArg::Name("Dora!"));  // 8 bytes: up to byte 253
    stuff.AddItemRef(kStuffRing, StuffArg::Name("E"));      // 4 more would not fit
    const StuffBlock block = stuff.Encode();
    EXPECT_EQ(block[246], kStuffRing);
    EXPECT_EQ(block[247], 6);
    EXPECT_EQ(block[253], 0);  // the last name's zero, and no end marker
    TBStuff back;
    // With no end marker in the block, Decode has to stop by itself after byte 253. The short name
    // in the last entry must still come back whole.
    back.Decode(block);
    ASSERT_NE(back.Find(kStuffRing), nullptr);
    EXPECT_EQ(back.Find(kStuffRing)->Quantity(), 5);
    EXPECT_EQ(back.Find(kStuffRing)->Names().back(), "Dora!");
    EXPECT_EQ(back.Find(25)->Count(), 1);
}

TEST(WorldPossessionsItems, AddRemoveAndHasFollowTheKind) {
    StuffItem counted(5);
    // An argument without a value counts as one, so this and the 3 of the next line make 4.
    counted.Add(StuffArg::None());
    counted.Add(StuffArg::Value(3));
    EXPECT_EQ(counted.Quantity(), 4);
    EXPECT_TRUE(counted.Has(StuffArg::Value(4)));
    EXPECT_FALSE(counted.Has(StuffArg::Value(5)));
    // Remove returns the quantity that is left, not the number taken: 4 less 10 gives 0.
    EXPECT_EQ(counted.Remove(StuffArg::Value(10)), 0);  // never below 0
    counted.Add(StuffArg::Value(INT32_MAX));
    counted.Add(StuffArg::Value(5));
    EXPECT_EQ(counted.Count(), INT32_MAX);  // counts saturate

    // A name kind keeps a list of names, and its quantity is the length of that list.
    StuffItem rings(kStuffRing);
    rings.Add(StuffArg::Name("Ann"));
    rings.Add(StuffArg::Name("Bob"));
    rings.Add(StuffArg::None());  // nothing to append
    EXPECT_EQ(rings.Quantity(), 2);
    EXPECT_TRUE(rings.Has(StuffArg::Name("Bob")));
    EXPECT_FALSE(rings.Has(StuffArg::Name("bob")));
    // A name that is not held removes nothing, so both rings remain. Names are matched by exact
    // case, as the checks above show.
    EXPECT_EQ(rings.Remove(StuffArg::Name("Carl")), 2);
    EXPECT_EQ(rings.Remove(StuffArg::Name("Bob")), 1);
    // Without a name Remove still takes a ring; here the one left, "Ann", goes.
    EXPECT_EQ(rings.Remove(StuffArg::None()), 0);
    EXPECT_EQ(rings.Names().size(), 0u);

    StuffItem values(30);
    values.Add(StuffArg::Value(7));
    values.Add(StuffArg::Value(9));
    // The value -1 matches although just 7 and 9 are held, while 8, which is not held either, does
    // not. So -1 must not be used to ask for a particular value.
    EXPECT_TRUE(values.Has(StuffArg::Value(-1)));
    EXPECT_FALSE(values.Has(StuffArg::Value(8)));
    EXPECT_EQ(values.Remove(StuffArg::Value(9)), 1);
    EXPECT_EQ(values.Values(), std::vector<int32_t>{7});

    // Kind 0 takes nothing in: even after an Add its quantity is 0, and Has is false for an
    // argument without a value.
    StuffItem none(0);
    none.Add(StuffArg::Value(3));
    EXPECT_FALSE(none.Has(StuffArg::None()));
    EXPECT_EQ(none.Quantity(), 0);
}

class WorldPossessions : public WorldTest {};

TEST_F(WorldPossessions, RemovingTheLastOfAKindDeletesItsItemAndGivingWhatIsNotHeldSendsNothing) {
    TBStuff stuff;
    stuff.AddItem(7, 1);
    EXPECT_FALSE(stuff.GiveItem(5, 1, 1));
    // The count goes from 1 to 0 and the item is deleted with it, so Find returns null afterwards
    // and a second removal reports false. A pointer from an earlier Find must not be used after
    // such a removal.
    EXPECT_TRUE(stuff.RemoveItem(7, StuffArg::Value(1)));
    EXPECT_EQ(stuff.Find(7), nullptr);
    EXPECT_FALSE(stuff.RemoveItem(7, StuffArg::Value(1)));
}

// HandleNetMsg returns true for refused gifts too, since the message is of its type and is used
// up. Whether the gift was added shows in the quantity alone.
TEST_F(WorldPossessions, GiftsOfTheKindsTheGameGivesAreTakenOthersRefused) {
    StartIn(kRoomMap);
    TBStuff* stuff = Possessions();
    ASSERT_NE(stuff, nullptr);
    struct Case {
        int32_t kind, value;
        uint32_t length;
        bool added;
    };
    // Kinds 2 to 24 are the limits of what is taken, with a value of exactly 1 and all 12 bytes.
    // The last case differs from a good gift by its length alone.
    const Case cases[] = {
        {2, 1, 12, true},   {24, 1, 12, true},   {1, 1, 12, false},  {25, 1, 12, false},
        {7, 2, 12, false},  {7, 0, 12, false},   {7, -1, 12, false}, {28, 1, 12, false},
        {29, 1, 12, false}, {255, 1, 12, false}, {7, 1, 11, false},
    };
    for (const Case& c : cases) {
        // The difference is checked and not the total, because a kind may be held before its case
        // runs, as the hotel room is. Find returns null for a kind that is not held.
        const int32_t before = stuff->Find(c.kind) ? stuff->Find(c.kind)->Quantity() : 0;
        NetMsg gift = Gift(3, kMsgStuffGift, c.kind, c.value, c.length);
        EXPECT_TRUE(stuff->HandleNetMsg(gift)) << c.kind << " " << c.value;
        const int32_t after = stuff->Find(c.kind) ? stuff->Find(c.kind)->Quantity() : 0;
        EXPECT_EQ(after - before, c.added ? 1 : 0) << c.kind << " " << c.value << " " << c.length;
        // The box is removed so that every case starts without one. The pointer is tested again in
        // the next turn, so destroying the dialog has to clear it.
        if (game->messageDialog) delete game->messageDialog;
    }
}

TEST_F(WorldPossessions, AGiftShowsItsBoxAndARingTakesTheSendersNameInPlaceOfAllRings) {
    StartIn(kRoomMap);
    TBStuff* stuff = Possessions();
    stuff->AddItemRef(kStuffRing, StuffArg::Name(""));
    stuff->AddItemRef(kStuffRing, StuffArg::Name(""));
    // A ring is accepted with the value 0, which is refused for kind 7 in the test above. The two
    // nameless rings are replaced by one with the sender's name, so the quantity falls from 2 to
    // 1.
    NetMsg ring = Gift(4, kMsgStuffGift, kStuffRing, 0);
    EXPECT_TRUE(stuff->HandleNetMsg(ring));
    // Off line every other player's name is the text of (0, 27, 1, 424, 1).
    EXPECT_EQ(stuff->Find(kStuffRing)->Names(), std::vector<std::string>{"Player"});
    ASSERT_NE(game->messageDialog, nullptr);
    ASSERT_NE(game->messageDialog->Message(), nullptr);
    EXPECT_EQ(game->messageDialog->Message()->Text(), "Player has given you Wedding Ring.");
    // A second gift while the box is open adds without a second box.
    NetMsg bear = Gift(4, kMsgStuffGift, 2, 1);
    // The address is kept to show that the same box is still open after the second gift.
    ViewGroup* box = game->messageDialog;
    EXPECT_TRUE(stuff->HandleNetMsg(bear));
    EXPECT_EQ(game->messageDialog, box);
    EXPECT_EQ(stuff->Find(2)->Count(), 1);
}

TEST_F(WorldPossessions, ARequestToGiveBackIsTakenButGivesNothing) {
    StartIn(kRoomMap);
    TBStuff* stuff = Possessions();
    stuff->AddItem(6, 2);
    NetMsg request = Gift(2, kMsgStuffRequest, 6, 2);
    EXPECT_TRUE(stuff->HandleNetMsg(request));
    EXPECT_EQ(stuff->Find(6)->Count(), 2);
    // A type that the possessions do not know returns false, unlike the request above, which is
    // taken without effect.
    NetMsg other = Gift(2, 10002, 6, 2);
    EXPECT_FALSE(stuff->HandleNetMsg(other));
}

TEST_F(WorldPossessions, ANewPlayerHasTheHotelRoomAndNothingIsWrittenUntilAChange) {
    const std::string path = TBStuff::FilePath();
    // A file left by another test would be loaded in place of the new player's default, so it has
    // to go before the start.
    std::filesystem::remove(path);
    StartIn(kRoomMap);
    TBStuff* stuff = Possessions();
    EXPECT_EQ(Describe(*stuff), "1:1");
    EXPECT_FALSE(std::filesystem::exists(path));
    stuff->AddItem(3, 1);
    // The file is the encoded block and nothing else, with no header of its own. AddItem has
    // written it at once, without a call to Save.
    const StuffBlock expected = BlockOf({1, 1, 1, 0, 0, 0, 3, 1, 0, 0, 0, 28});
    EXPECT_EQ(ReadFile(path), Bytes(expected));
    // The next start reads it back.
    game.reset();
    // The old game is gone before this line. A plain assignment would construct the new Casino
    // while the old one still existed.
    game = std::make_unique<Casino>();
    StartIn(kRoomMap);
    EXPECT_EQ(Describe(*Possessions()), "1:1 3:1");
}

TEST_F(WorldPossessions, AShortOrUnreadableFileKeepsWhatIsHeldAndIsNeverOverwrittenByTheDefault) {
    const std::string path = TBStuff::FilePath();
    // The first string needs its length given, because it holds a zero byte. The second is one
    // byte short of a block, so even a nearly complete file counts as failed.
    for (const std::string& damaged :
         {std::string("\x01\x01\x05\x00", 4), std::string(253, '\x01')}) {
        WriteFile(path, damaged);
        game.reset();
        game = std::make_unique<Casino>();
        StartIn(kRoomMap);
        TBStuff* stuff = Possessions();
        EXPECT_FALSE(stuff->LastLoadSucceeded());
        EXPECT_EQ(Describe(*stuff), "1:1");
        // After a failed load neither this call nor the save at the end of the game may replace
        // the bytes on disk; the player's real possessions may still be in them.
        stuff->Save(false);
        game.reset();  // the game's end saves too
        EXPECT_EQ(ReadFile(path), damaged) << damaged.size();
        // A game that has not been started is put back, for the next turn to reset and for StartIn
        // after the loop.
        game = std::make_unique<Casino>();
    }
    // Once the player changes the possessions, they are stored.
    StartIn(kRoomMap);
    // A change lifts the protection: the default hotel room and the new item now replace the 253
    // damaged bytes.
    Possessions()->AddItem(4, 1);
    EXPECT_EQ(ReadFile(path), Bytes(BlockOf({1, 1, 1, 0, 0, 0, 4, 1, 0, 0, 0, 28})));
}

TEST_F(WorldPossessions, AWriterKilledBetweenWriteAndRenameLeavesTheOldFile) {
    const std::string path = TBStuff::FilePath();
    const StuffBlock old = BlockOf({1, 1, 2, 0, 0, 0, 28});
    WriteFile(path, Bytes(old));
    StartIn(kRoomMap);
    // The child is a copy of this process with its own copy of the started game, so it can die in
    // the middle of a save while the parent goes on to look at the file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The hook is called with the name of each step, and true lets that step go on. At
        // "rename" the new bytes are in the temporary file but not yet under the real name. _exit
        // runs no destructors, so nothing tidies up, as in a real kill.
        host::SetAtomicWriteFault([](const char* step) {
            if (std::strcmp(step, "rename") == 0) _exit(0);
            return true;
        });
        Possessions()->AddItem(9, 1);
        _exit(1);  // not reached: the write stops before its rename
    }
    int status = 0;
    // The file may be looked at only after the child has ended. The exit status 0 then proves that
    // it stopped at the rename, because running past AddItem gives 1.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(path), Bytes(old));
    // The one temporary file the child left is found and removed, and the old file is not counted.
    EXPECT_EQ(host::RemoveLeftoverTemporaries(path), 1);
}

TEST_F(WorldPossessions, TheHotelRoomLevelIsItsCountLessOneAtMostFour) {
    StartIn(kRoomMap);
    TBStuff* stuff = Possessions();
    const struct { int32_t count, level; } cases[] = {{1, 0}, {3, 2}, {5, 4}, {9, 4}};
    for (const auto& c : cases) {
        // AddItem adds to what is held, so the old item is deleted first. Otherwise a count of 3
        // on top of the starting 1 would give 4, and level 3 in place of 2.
        stuff->DeleteItem(stuff->Find(kStuffHotelRoom));
        stuff->AddItem(kStuffHotelRoom, c.count);
        EXPECT_EQ(GetHotelRoomLevel(), c.level) << c.count;
    }
    stuff->DeleteItem(stuff->Find(kStuffHotelRoom));
    // Without a hotel room the level is 0, the same as for a count of 1, and not -1.
    EXPECT_EQ(GetHotelRoomLevel(), 0);
}

}  // namespace
}  // namespace worldtest
