// The game chat window's rules without a window: Enter, the entry's limit, a line's
// pieces, the private label, the layout on resize and where the window opens.
#include <gtest/gtest.h>

#include <climits>

#include "lobby/gamechatrules.h"
#include "lobby/obscenity.h"

namespace {

using host::ui::Area;
using lobby::ChatEntry;

// All four members must match; the layout and placement tests print both areas with Show beside
// it, since a bare false would not tell which edge is off.
bool Same(const Area& a, const Area& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
std::string Show(const Area& a) {
    return "{" + std::to_string(a.x) + "," + std::to_string(a.y) + "," + std::to_string(a.width) +
           "," + std::to_string(a.height) + "}";
}

// The first argument of ChatEntry is the public command, the second the private one. Settings 0
// and 1 fix the choice, 2 repeats the kind last set, and another value, such as 3, 7 or -1, gives
// 0: Enter sends nothing.
TEST(GameChatRules, EnterSendsAsTheMembersSettingSays) {
    constexpr int kPublic = 1135, kPrivate = 1134;
    struct Case {
        int chatEnter;
        int lastKind;  // -1: nothing sent yet
        int command;
    } cases[] = {
        {0, -1, kPublic},
        {0, ChatEntry::kPrivate, kPublic},
        {1, -1, kPrivate},
        {1, ChatEntry::kPublic, kPrivate},
        {2, -1, kPublic},  // before any line: public
        {2, ChatEntry::kPublic, kPublic},
        {2, ChatEntry::kPrivate, kPrivate},
        {3, -1, 0},
        {7, ChatEntry::kPublic, 0},
        {-1, ChatEntry::kPublic, 0},
    };
    for (const Case& c : cases) {
        ChatEntry e(kPublic, kPrivate);
        // The -1 rows leave the entry as it was constructed, which is how setting 2 gets tried
        // before a line was sent.
        if (c.lastKind >= 0) e.SetLastKind(c.lastKind);
        EXPECT_EQ(e.EnterCommand(c.chatEnter), c.command) << c.chatEnter << " " << c.lastKind;
    }
    // With other ids the same rule must give 1059, so the result comes from the constructor's
    // arguments and not from fixed numbers.
    ChatEntry lobby(1058, 1059);  // the lobby's own ids
    lobby.SetLastKind(ChatEntry::kPrivate);
    EXPECT_EQ(lobby.EnterCommand(2), 1059);
}

TEST(GameChatRules, TheEntryHoldsThreeHundredBytes) {
    EXPECT_EQ(ChatEntry::Limited(""), "");
    // Exactly 300 bytes pass whole; the 301 below lose just the last one.
    EXPECT_EQ(ChatEntry::Limited(std::string(300, 'a')), std::string(300, 'a'));
    // Windows-1252 letters are one byte each.
    const std::string accents(301, '\xE9');
    EXPECT_EQ(ChatEntry::Limited(accents), std::string(300, '\xE9'));
}

TEST(GameChatRules, ALineIsItsLabelThenItsTextMaskedWhenAsked) {
    // The word list belongs to the class, not to an object, so it is loaded here and released
    // below to keep it out of other tests.
    lobby::ObscenityFilter::LoadWords({{"darn", "gosh"}});
    // The label is a run of its own with its own colour. The text run is masked in the case of the
    // word found, keeps "<b>" as plain characters and carries the line end.
    auto runs = lobby::ChatLineRuns("oh Darn <b>", 0x000000, "Bob", 0xFF0000, true);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, " <Bob> ");
    EXPECT_EQ(runs[0].colour, 0xFF0000u);
    EXPECT_EQ(runs[1].text, "oh Gosh <b>\r\n");
    EXPECT_EQ(runs[1].colour, 0x000000u);
    // An empty name gives no label run at all, and with the last argument false the listed word
    // stays as typed.
    runs = lobby::ChatLineRuns("oh darn", 0x112233, "", 0, false);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "oh darn\r\n");
    lobby::ObscenityFilter::Release();

    // One name is shown itself; from two on the names give way to "Group".
    EXPECT_EQ(lobby::PrivateLabel({}), "");
    EXPECT_EQ(lobby::PrivateLabel({"alice"}), "Private to alice");
    EXPECT_EQ(lobby::PrivateLabel({"alice", "Bob"}), "Private to Group");
}

TEST(GameChatRules, TheLayoutFollowsTheClientArea) {
    const Area label{300, 24, 104, 18};
    // The results hang on the right and bottom edges: the label's left is 600 - 104 - 4 = 492, the
    // public button's 600 - 72 - 7 = 521, and the entry fills the gap between the two buttons less
    // 2 on either side.
    const lobby::GameChatLayout l = lobby::LayOutGameChat(600, 300, label, 4, 72, 24);
    const std::pair<const char*, std::pair<Area, Area>> expected[] = {
        {"label", {l.label, {492, 24, 104, 18}}},
        // From the label's left rounded down to 8, plus 7, up to one above the label.
        {"check", {l.check, {495, 0, 101, 23}}},
        {"private", {l.privateButton, {7, 269, 72, 24}}},
        {"public", {l.publicButton, {521, 269, 72, 24}}},
        {"entry", {l.entry, {81, 271, 438, 22}}},
        {"players", {l.players, {492, 39, 104, 223}}},
        {"display", {l.display, {4, 4, 484, 258}}},
        {"frame", {l.frame, {4, 267, 592, 30}}},
    };
    for (const auto& [name, areas] : expected)
        EXPECT_TRUE(Same(areas.first, areas.second))
            << name << ": " << Show(areas.first) << " wanted " << Show(areas.second);
    // A client area too small for the controls gives empty areas, never negative ones.
    const lobby::GameChatLayout tiny = lobby::LayOutGameChat(20, 10, label, 4, 72, 24);
    // The client is 20 wide and the label alone 104, so plain subtraction would go below zero;
    // widths and heights have to stop at 0.
    for (const Area& a : {tiny.check, tiny.entry, tiny.players, tiny.display, tiny.frame}) {
        EXPECT_GE(a.width, 0) << Show(a);
        EXPECT_GE(a.height, 0) << Show(a);
    }
}

TEST(GameChatRules, ItOpensWhereItWasAlongTheLobbyOrCentred) {
    const Area desk{0, 0, 1024, 768};
    const Area lobbyFrame{100, 100, 600, 400};
    struct Case {
        const char* what;
        // A stored place is left, top, right, bottom, while an Area has width and height: {50, 60,
        // 550, 300} becomes 500 by 240 at (50, 60).
        lobby::StoredRect stored;
        bool lobby;
        // Along the lobby means its left and width with the bottoms level: 100 + 400 - 185 = 315.
        // Centred on the desk, the width is 30% of 768, raised to the minimum 420, and the height
        // 60% of 1024, so 614. A place that starts right at 1024 or 768 is already wholly off.
        Area frame;
    } cases[] = {
        {"stored", {50, 60, 550, 300}, true, {50, 60, 500, 240}},
        {"stored, partly off", {-100, 700, 500, 900}, false, {-100, 700, 600, 200}},
        {"stored, too small", {10, 10, 100, 50}, false, {10, 10, 420, 185}},
        {"wholly off: left", {-600, 10, -10, 300}, true, {100, 315, 600, 185}},
        {"wholly off: below", {10, 768, 500, 1000}, true, {100, 315, 600, 185}},
        {"wholly off: right", {1024, 10, 1500, 300}, false, {302, 77, 420, 614}},
        {"one value not stored", {-1, 10, 500, 300}, true, {100, 315, 600, 185}},
        {"nothing stored, no lobby", {}, false, {302, 77, 420, 614}},
        {"huge values", {INT32_MIN + 1, INT32_MIN + 1, INT32_MAX, INT32_MAX}, false, {}},
    };
    for (const Case& c : cases) {
        const Area a = lobby::PlaceGameChat(
            c.stored, desk, c.lobby ? std::optional<Area>(lobbyFrame) : std::nullopt);
        // This row has no exact frame: right minus left is more than 32 bits can hold, and what
        // counts is that the size still comes out at or above the minimum.
        if (std::string(c.what) == "huge values") {
            EXPECT_GE(a.width, lobby::kGameChatMinWidth) << Show(a);
            EXPECT_GE(a.height, lobby::kGameChatMinHeight) << Show(a);
            continue;
        }
        EXPECT_TRUE(Same(a, c.frame)) << c.what << ": " << Show(a) << " wanted " << Show(c.frame);
    }
    // Width from the desktop's height, height from its width.
    const Area wide = lobby::PlaceGameChat({}, {0, 0, 2000, 1600}, std::nullopt);
    // 30% of 1600 is 480 and 60% of 2000 is 1200, both above the minimum here, so the proportions
    // show unclamped.
    EXPECT_EQ(wide.width, 480);
    EXPECT_EQ(wide.height, 1200);
    EXPECT_EQ(wide.x, 760);
    EXPECT_EQ(wide.y, 200);
}

}  // namespace
