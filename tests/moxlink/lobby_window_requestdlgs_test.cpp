// The dialogs of the lobby's requests, run through the dialog script: Create Room (its
// checks in their order, the forced form), Create Game (the players list), the room
// password (trimmed, exact, the moderators' bypass), the game request's answers and View
// (Join Room hidden in a game).
#include <gtest/gtest.h>

#include "client/connections/Session.h"
#include "lobby/creategamedlg.h"
#include "lobby/createroomdlg.h"
#include "lobby/gamerequestdlg.h"
#include "lobby/passworddlg.h"
#include "lobby/viewdlg.h"
#include "lobby_window_fixture.h"

namespace {

using moxtest::BoxLine;
using moxtest::BoxLines;
using moxtest::Scripted;

// Gives an empty string when the log holds no box line, so a row whose expected box is empty also
// checks that no message box came up. With several boxes only the last one is compared.
std::string LastBox(const std::string& log) {
    const std::vector<std::string> lines = BoxLines(log);
    return lines.empty() ? std::string() : lines.back();
}

TEST(CreateRoomDialog, ChecksRunInOrderAndAForcedDialogCannotBeCancelled) {
    // The name and password are compared just for rows that end with 1; in the cancelled rows they
    // stay empty and are not looked at.
    struct Row {
        std::string script;
        bool forced;
        int result;
        std::string box, name, password;
    };
    // A refused OK leaves the dialog open, so these rows carry a second step that cancels it and
    // gives the 2. The spaces in the values matter: "   " counts as no name, "  Lounge" still
    // clashes with Lounge, and "  Den  " comes out as "Den". In the forced row cancel and escape
    // have no effect, so the same step goes on to fill in the name and press OK.
    const Row rows[] = {
        {"createroom: name=   , press=ok; createroom: press=cancel", false, 2,
         BoxLine("MOX", "Please enter a Room name"), "", ""},
        {"createroom: name=  Lounge, press=ok; createroom: press=cancel", false, 2,
         BoxLine("MOX", "Room name must be unique.\nPlease try again"), "", ""},
        {"createroom: name=Den, private=1, password=   , press=ok; createroom: press=cancel", false,
         2,
         BoxLine("MOX",
                 "Please enter a Password for a Private Room.\nIf you want the room to be "
                 "Public, uncheck the Password box."),
         "", ""},
        {"createroom: name=Den, maximum=many, press=ok; createroom: press=cancel", false, 2,
         BoxLine("MOX", "Please enter an integer."), "", ""},
        {"createroom: name=  Den  , private=1, password= key , press=ok", false, 1, "", "Den",
         "key"},
        {"createroom: press=cancel, key=escape, name=Den, press=ok", true, 1, "", "Den", ""},
    };
    for (const Row& row : rows) {
        moxtest::LobbyWindowFixture w;
        // This room is what makes the name in the second row a duplicate.
        w.AddRoom("Lounge", 2);
        lobby::CreateRoomDialog dlg(*w.session, {"poker", "chat"}, "Create a room", row.forced);
        int result = 0;
        const std::string log = Scripted(row.script, "ok", [&] { result = dlg.DoModal(0); });
        EXPECT_EQ(result, row.result) << row.script;
        // Checked for accepted rows too: their expected box is empty, so a message on the way to a
        // good result would fail here.
        EXPECT_EQ(LastBox(log), row.box) << row.script;
        if (result == 1) {
            EXPECT_EQ(dlg.name, row.name) << row.script;
            EXPECT_EQ(dlg.password, row.password) << row.script;
            // The flag is 1 for both accepted rows, the private room as well as the public one.
            EXPECT_EQ(dlg.roomFlag, 1);
            // The accepted name is also stored in Ann's settings, already trimmed, so "  Den  " is
            // remembered as "Den".
            EXPECT_EQ(w.settings.GetString("Ann", member_setting::kLastRoomCreated), row.name);
        }
        if (row.forced) {
            // The result alone would not tell a disabled button from a press that was ignored; the
            // script's log does.
            EXPECT_NE(log.find("press=cancel (disabled)"), std::string::npos) << log;
        }
    }
}

TEST(CreateGameDialog, ThePlayersListAndTheChosenMaximum) {
    using lobby::CreateGameDialog;
    // PlayerChoices takes the minimum first and the maximum second, the reverse of the dialog's
    // constructor below. Equal bounds give a single "Only" entry, in the singular for 1; otherwise
    // there is an entry for each number from the minimum up.
    EXPECT_EQ(CreateGameDialog::PlayerChoices(4, 4), std::vector<std::string>{"   4 Players Only"});
    EXPECT_EQ(CreateGameDialog::PlayerChoices(1, 1), std::vector<std::string>{"   1 Player Only"});
    EXPECT_EQ(CreateGameDialog::PlayerChoices(2, 4),
              (std::vector<std::string>{"   2 Player Maximum", "   3 Player Maximum",
                                        "   4 Player Maximum"}));
    // The fields stand in the constructor's order, maximum before minimum.
    struct Row {
        int32_t maximum, minimum;
        std::string script;
        int result;
        int32_t chosen;
    };
    // A script has to name a list entry exactly, with its three leading spaces. In the last row
    // the blank name is refused and the dialog cancelled, which leaves the chosen maximum at 0.
    const Row rows[] = {
        {4, 2, "creategame: name=Table, press=ok", 1, 4},  // the last entry at the start
        {4, 2, "creategame: name=Table, players=   3 Player Maximum, press=ok", 1, 3},
        {4, 4, "creategame: name=Table, players=   4 Players Only, press=ok", 1, 4},
        {4, 2, "creategame: name=  , press=ok; creategame: press=cancel", 2, 0},
    };
    for (const Row& row : rows) {
        moxtest::LobbyWindowFixture w;
        CreateGameDialog dlg(*w.session, row.maximum, row.minimum);
        int result = 0;
        Scripted(row.script, "ok", [&] { result = dlg.DoModal(0); });
        EXPECT_EQ(result, row.result) << row.script;
        EXPECT_EQ(dlg.maximum, row.chosen) << row.script;
    }
}

TEST(RoomPasswordDialog, TheEntryMustMatchAndOnlyAModeratorMayBypass) {
    struct Row {
        bool moderator;
        std::string script;
        int result;
        std::string box;
    };
    // The entry is trimmed but its case counts: "  Secret " passes and "secret" does not. An empty
    // entry has a message of its own. For a member who is no moderator the bypass press does
    // nothing and brings no box, so a second step must cancel the dialog.
    const Row rows[] = {
        {false, "roompassword: password=  Secret , press=ok", 1, ""},
        {false, "roompassword: password=secret, press=ok; roompassword: press=cancel", 2,
         BoxLine("MOX", "That is not the correct password.\nPlease try again")},
        {false, "roompassword: press=ok; roompassword: press=cancel", 2,
         BoxLine("MOX", "Please enter the password.")},
        {false, "roompassword: press=bypass; roompassword: press=cancel", 2, ""},
        {true, "roompassword: press=bypass", 1, ""},
    };
    for (const Row& row : rows) {
        lobby::RoomPasswordDialog dlg("Secret", row.moderator);
        int result = 0;
        const std::string log = Scripted(row.script, "ok", [&] { result = dlg.DoModal(0); });
        EXPECT_EQ(result, row.result) << row.script;
        EXPECT_EQ(LastBox(log), row.box) << row.script;
        // Picks the row in which an ordinary member tries the bypass; the log has to show that the
        // button was disabled.
        if (!row.moderator && row.script.find("bypass") != std::string::npos) {
            EXPECT_NE(log.find("press=bypass (disabled)"), std::string::npos) << log;
        }
    }
}

TEST(GameRequestDialog, YesIsOneNoAndEscapeAreTwo) {
    // Escape must count as a refusal, so that closing the dialog never joins the member to a game.
    const std::pair<const char*, int> rows[] = {{"gamerequest: press=yes", 1},
                                                {"gamerequest: press=no", 2},
                                                {"gamerequest: key=escape", 2}};
    for (const auto& [script, result] : rows) {
        lobby::GameRequestDialog dlg("Bob invites you to join Game Table.");
        int got = 0;
        Scripted(script, "", [&] { got = dlg.DoModal(0); });
        EXPECT_EQ(got, result) << script;
    }
}

TEST(ViewDialog, JoinRoomPostsItsCommandAndIsHiddenInAGame) {
    for (bool inGame : {false, true}) {
        int joined = 0;
        // The form can be asked about its controls while the dialog is open, so the visibility is
        // noted in OnOpen, after the base class has set the form up, and compared once DoModal has
        // returned.
        struct Observed : lobby::ViewDialog {
            using ViewDialog::ViewDialog;
            bool joinShown = false;
            void OnOpen(host::ui::Form& f) override {
                ViewDialog::OnOpen(f);
                joinShown = f.Visible(1204);
            }
        } dlg({"Bob", "alice"}, "View Players", "Players currently in Room Lounge:", inGame,
              [&] { ++joined; });
        int result = 0;
        // Join leaves the dialog open, which is why a second step closes it and gives the 1. In a
        // game the button is hidden, the press has no effect and the callback is not run.
        Scripted("view: press=join; view: press=close", "", [&] { result = dlg.DoModal(0); });
        EXPECT_EQ(dlg.joinShown, !inGame);
        EXPECT_EQ(joined, inGame ? 0 : 1);
        EXPECT_EQ(result, 1);
    }
}

}  // namespace
