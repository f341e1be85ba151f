// The lobby's boxes: owner, caption and flag rules, the hidden-lobby rule, the
// connection-error texts, and outside text shown literally in boxes.
#include <gtest/gtest.h>

#include "host/ui.h"
#include "host/ui_box.h"
#include "lobby/boxes.h"
#include "lobby/settings.h"
#include "lobby/strings.h"
#include "moxlink_test_util.h"

namespace {

using namespace lobby;

// One row of the table: the state and arguments going in, then the plan that should come out. Rows
// are filled by position, so a new field must keep the order of both halves. If neither owner
// field is set, the plan's owner must be neither of the two windows.
struct PlanCase {
    int hidden;
    bool gameStarting, gameRunning, lobbyExists, ownerGiven, captionGiven;
    unsigned flags;
    // expected
    bool show, ownedByLobby, ownedByGiven, topmost;
    const char* caption;
    unsigned effectiveFlags;
};

// Each case needs two real windows open at once, so the second form runs modally from inside the
// opening of the first. The plan is made in the innermost step, while both ids belong to open
// windows.
TEST(LobbyBoxes, OwnerCaptionAndFlagRules) {
    // A window that stands for the lobby window and one a caller names.
    struct Keep : host::ui::FormHandler {
        std::function<void(host::ui::Form&)> body;
        void OnOpen(host::ui::Form& f) override {
            body(f);
            // Ending the form as soon as its body has run lets RunModal return without any input.
            f.End(1);
        }
    };
    const unsigned task = mb::kTaskModal, sys = mb::kSystemModal, fg = mb::kSetForeground;
    const PlanCase cases[] = {
        // hidden: nothing shown, whatever else holds
        {1, false, false, true, true, true, mb::kYesNo, false, false, false, false, "", 0},
        // no owner, lobby there, no game: the lobby owns it; caption "MOX"
        {0, false, false, true, false, false, mb::kOk, true, true, false, false, "MOX", fg},
        // no owner while a game starts or runs: the topmost window, not task-modal
        {0, true, false, true, false, false, task | mb::kYesNo, true, false, false, true, "MOX",
         fg | mb::kYesNo},
        {0, false, true, true, false, true, task, true, false, false, true, "Caption", fg},
        // no owner and no lobby: topmost; system-modal dropped
        {0, false, false, false, false, false, sys | mb::kIconQuestion, true, false, false, true,
         "MOX", fg | mb::kIconQuestion},
        // an owner given is kept
        {0, true, true, true, true, true, mb::kOkCancel, true, false, true, false, "Caption",
         fg | mb::kOkCancel},
    };
    for (const PlanCase& c : cases) {
        Keep lobbyWindow, given;
        BoxPlan plan;
        // Zero stands for no window. The checks below also ask for a nonzero id, so an owner of 0
        // cannot pass as a match for a form that never opened.
        host::ui::WindowId lobbyId = 0, givenId = 0;
        lobbyWindow.body = [&](host::ui::Form& lf) {
            lobbyId = lf.Id();
            // The form is open in every case; a case without a lobby only leaves it unregistered.
            SetLobbyWindow(c.lobbyExists ? lobbyId : 0);
            given.body = [&](host::ui::Form& gf) {
                givenId = gf.Id();
                lobbyHidden = c.hidden;
                // The source refers to the current case, so it is set anew for each one and must
                // be cleared before the table goes out of scope.
                SetGameStateSource([&](bool& s, bool& r) {
                    s = c.gameStarting;
                    r = c.gameRunning;
                });
                // Traced for the fifth row: no owner and no lobby make the box topmost,
                // system-modal is taken out, set-foreground is added, and the question icon passes
                // through unchanged.
                plan = PlanMessageBox(c.ownerGiven ? givenId : 0,
                                      c.captionGiven ? "Caption" : nullptr, c.flags);
            };
            host::ui::FormSpec spec;
            spec.name = "given";
            spec.width = spec.height = 50;
            host::ui::RunModal(spec, given);
        };
        host::ui::FormSpec spec;
        spec.name = "lobby";
        spec.width = spec.height = 50;
        host::ui::RunModal(spec, lobbyWindow);
        SCOPED_TRACE(testing::Message() << "case with flags " << c.flags);
        EXPECT_EQ(plan.show, c.show);
        // A plan that shows nothing has no further fields worth comparing.
        if (!c.show) continue;
        EXPECT_EQ(plan.owner == lobbyId && lobbyId != 0, c.ownedByLobby);
        EXPECT_EQ(plan.owner == givenId && givenId != 0, c.ownedByGiven);
        EXPECT_EQ(plan.topmost, c.topmost);
        EXPECT_EQ(plan.caption, c.caption);
        EXPECT_EQ(plan.flags, c.effectiveFlags);
    }
    // The hidden flag, the lobby window and the game state source are shared by the whole process;
    // left as they are, they would change the boxes of later tests.
    lobbyHidden = 0;
    SetLobbyWindow(0);
    SetGameStateSource(nullptr);
}

TEST(LobbyBoxes, WhileTheLobbyIsHiddenEveryBoxAnswersOkUnseen) {
    lobbyHidden = 1;
    int yesNo = 0, active = 0;
    // The script holds a Yes for both boxes. Had either been shown, it would have returned the Yes
    // id and left a line in the log, so the Ok ids and the empty log together prove that neither
    // was.
    std::string log = moxtest::Scripted("", "yes,yes", [&] {
        yesNo = ShowMessageBox(0, "Really?", nullptr, mb::kYesNo);
        active = ShowMessageOnActiveWindow("Really?", mb::kYesNo);
    });
    lobbyHidden = 0;
    EXPECT_EQ(yesNo, kIdOk);  // neither Yes nor No: callers take their not-Yes path
    EXPECT_EQ(active, kIdOk);
    EXPECT_TRUE(moxtest::BoxLines(log).empty()) << log;
}

TEST(LobbyBoxes, AnswersAreTheButtonIdsAndTheActiveWindowBoxIsAlwaysCaptionedMox) {
    int yes = 0, no = 0, ok = 0;
    std::string log = moxtest::Scripted("", "yes,no,ok", [&] {
        yes = ShowMessageBox(0, "One", "First", mb::kYesNo);
        // This call takes no caption. The one after it passes a null caption, and both end up with
        // "MOX".
        no = ShowMessageOnActiveWindow("Two", mb::kYesNo | mb::kIconQuestion);
        ok = ShowMessageBox(0, "Three", nullptr, mb::kOk);
    });
    EXPECT_EQ(yes, kIdYes);
    EXPECT_EQ(no, kIdNo);
    EXPECT_EQ(ok, kIdOk);
    EXPECT_EQ(moxtest::BoxLines(log),
              (std::vector<std::string>{"box: First: One", "box: MOX: Two", "box: MOX: Three"}));
}

TEST(LobbyBoxes, ConnectionErrorTextsByCode) {
    const std::string page = "http://www.moxnet.example/help/";
    // The shared ending stops right before the number, so a case appends its own code. The two
    // unreachable errors, 10051 and 10065, go without it, and 10053 names the support address
    // instead of the page.
    const std::string more =
        "\n\nShould you continue to experience difficulties,\nplease visit "
        "MOX's support web page at\n\"" +
        page + "\"\nfor further details on error number ";
    const std::pair<int, std::string> cases[] = {
        {10051,
         "Your computer is unable to reach the MOX servers.\nYou may want to contact your Internet "
         "Service Provider.\nAsk for help with a WSAENETUNREACH error (10051).\n"},
        {10054,
         "You have been disconnected from the server.\nThis may be caused by a bad connection.\n"
         "Please reestablish your connection to the Internet." +
             more + "10054."},
        {10055,
         "Your system was unable to perform a network operation due\nto lack of buffer space.  "
         "You may be running too many\napplications or have insufficient memory on your system." +
             more + "10055."},
        {10060,
         "Your connection to the MOX server has failed.\nThis may be caused by a bad Internet "
         "connection on\neither end.  Please reestablish your connection." +
             more + "10060."},
        {10061,
         "The MOX server is currently off-line\nand should restart within 15 minutes.\nPlease try "
         "again later." +
             more + "10061."},
        {10065,
         "Your computer is unable to reach the MOX servers.\nYou may wish to contact your "
         "Internet Service Provider.\nAsk for help with a WSAEHOSTUNREACH error (10065).\n"},
        {10053,
         "There has been an error in the connection between your computer and the MOX servers.\n"
         "You may wish to terminate your Internet connection and reconnect.\n\nIf you continue to "
         "have difficulties, please report error code 10053 to support@moxnet.example."},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(ConnectionErrorText(code), text) << code;

    // The wording was compared literally above, so here it is enough that the box carries the
    // caption given and the text for its code.
    std::string log = moxtest::Scripted(
        "", "ok", [] { ShowConnectionError("ERROR CONNECTING TO GP SERVER", mb::kOk, 10060); });
    EXPECT_EQ(moxtest::BoxLines(log),
              (std::vector<std::string>{
                  moxtest::BoxLine("ERROR CONNECTING TO GP SERVER", ConnectionErrorText(10060))}));
}

TEST(LobbyBoxes, TheSupportAddressesAreSettingsAndALongOneIsKeptWhole) {
    // With "@x.test" the address comes to 307 characters, enough to show up a fixed buffer of 256.
    const std::string address(300, 'a');
    FILE* f = std::fopen((WindowsFolder() + "/moxlink.ini").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "[Service]\nHelpPage=http://help.test/\nSupportAddress=%s@x.test\n",
                 address.c_str());
    // Closing writes out the buffered text, which must be in the file before the settings are read
    // from it.
    std::fclose(f);
    // Code 4 has no wording of its own and gets the general text, which quotes the support
    // address. Code 10061 below quotes the help page, so the two calls cover both settings.
    const std::string text = ConnectionErrorText(4);
    EXPECT_NE(text.find("report error code 4 to " + address + "@x.test."), std::string::npos);
    EXPECT_NE(ConnectionErrorText(10061).find("\"http://help.test/\"\nfor further details"),
              std::string::npos);
}

TEST(LobbyBoxes, ServerTextsInBoxesStayLiteral) {
    // A member name with markup and a format directive, in the access-restricted box.
    setenv("TZ", "UTC", 1);
    // Makes the new zone take effect. Time 0 is midnight on January 1, 1970 in UTC; in a zone west
    // of it the text would name December 31, 1969.
    tzset();
    const std::string text = AccessRestrictedText("<b>x</b>%2%s", 0);
    EXPECT_EQ(text,
              "Our records indicate that MOX access from this location has been restricted due to "
              "violations of the MOX membership policy committed by member \"<b>x</b>%2%s\".  MOX "
              "access is scheduled to be restored on January 1, 1970, 12:00 AM or at the next "
              "server restart, whichever occurs first.  If you believe this information is wrong, "
              "please write to support@moxnet.example.");
    // Drawn, the tags take room of their own: they are shown, not obeyed.
    const std::string folder = moxtest::ArtefactFolder("boxes");
    // While this is set, the boxes shown are saved as pictures in the folder: the first as
    // box.png, the second as box-2.png.
    setenv("HOST_UI_SHOTS", folder.c_str(), 1);
    const std::string plain = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
    moxtest::Scripted("", "ok,ok", [&] {
        ShowMessageBox(0, plain, "Plain", mb::kOk);
        // The same text with seven more characters. If the tags were obeyed they would take no
        // room, and both pictures would measure the same.
        ShowMessageBox(0, "<u>" + plain + "</u>", "Tags", mb::kOk);
    });
    unsetenv("HOST_UI_SHOTS");
    // Measures the distance between the first and last inked columns in the top third of the
    // picture, which leaves out whatever is drawn lower down. A picture that cannot be read gives
    // -1.
    auto width = [&](const std::string& file) {
        auto p = host::ui::Picture::FromFile(moxtest::ReadWhole(folder + "/" + file));
        if (!p) return -1;
        auto [first, last] = moxtest::InkColumns(*p, {0, 0, p->Width(), p->Height() / 3});
        return last - first;
    };
    const int plainWidth = width("box.png");
    // Stops the test if the first picture is unreadable or nearly blank; otherwise its -1 would
    // make the next comparison far too easy to pass.
    ASSERT_GT(plainWidth, 100);
    EXPECT_GT(width("box-2.png"), plainWidth + 30);
}

}  // namespace
