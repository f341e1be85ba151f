// The member's dialogs of the lobby window, each run through the dialog script as a
// member uses it (boxes answered by the null back end): Ban/Unban, Moderator Message,
// Page Moderator, Find Opponent, the player list, the complaint, Preferences, the
// Gaming Profile, the news window and About; the complaint's chat lines. Pictures of
// every dialog go to artefacts/moxlink/dialogs/.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "client/member/MemberSettings.h"
#include "host/registry.h"
#include "host/ui.h"
#include "host/ui_picture.h"
#include "host/ui_window.h"
#include "lobby/commandrules.h"
#include "lobby/gamingprofiledlg.h"
#include "lobby/memberdlgs.h"
#include "lobby/memberlists.h"
#include "lobby/moderatordlgs.h"
#include "lobby/newsdlg.h"
#include "lobby/prefsdlg.h"
#include "moxlink_test_util.h"

namespace {

using moxtest::BoxLine;
using moxtest::BoxLines;
using moxtest::Scripted;
namespace ms = member_setting;

using moxtest::Eventually;

// An empty result means that no box was shown, so rows that expect none simply leave their box
// text empty.
std::string LastBox(const std::string& log) {
    const std::vector<std::string> lines = BoxLines(log);
    return lines.empty() ? std::string() : lines.back();
}

// Settings in a registry of the test's own.
struct Store {
    Store() {
        std::string pattern = testing::TempDir() + "/lobbydialogs-XXXXXX";
        // mkdtemp writes the unique name over the X's in pattern itself, which is why it gets the
        // writable data and pattern is read afterwards. If it fails, the shared test folder is
        // used instead.
        folder = mkdtemp(pattern.data()) ? pattern : testing::TempDir();
        user = std::make_unique<host::Registry>(folder + "/user");
        machine = std::make_unique<host::Registry>(folder + "/machine");
        // The settings are built from both registries. Being declared last, they are also
        // destroyed first, while the registries still exist.
        settings = std::make_unique<MemberSettings>(*user, *machine);
    }
    std::string folder;
    std::unique_ptr<host::Registry> user, machine;
    std::unique_ptr<MemberSettings> settings;
};

// ---- the moderators' dialogs --------------------------------------------------------

TEST(BanDialog, EachActionSendsItsNoticeAndBanAndTheDialogStaysOpenUntilExit) {
    const std::string ban15 =
        "You are being banned from the Moxnet game server for 15 minutes by "
        "an authorized MOX moderator.";
    const std::string banRestart =
        "You are being banned from this Moxnet game server until next server restart "
        "(approximately 1 week) by an authorized MOX moderator.";
    struct Row {
        std::string step;
        bool banSent;
        std::vector<std::string> sent;
        std::string box;
    };
    // A name of blanks sends nothing, and trailing blanks are cut before a name is used. A ban
    // sends its notice first, then the length in seconds: 15 minutes is 900, and until restart is
    // sent as 2592000. An unban is a ban of 0 seconds without a notice. In the last row the notice
    // has already gone out when the ban fails, so both are recorded although the box reports an
    // error.
    const Row rows[] = {
        {"member=   , press=ban15",
         true,
         {},
         BoxLine("MOX", "You have not entered a member name!")},
        {"member=Carl  , press=ban15",
         true,
         {"notice Carl: " + ban15, "ban Carl 900"},
         BoxLine("MOX",
                 "A ban notification for Member \"Carl\" effective for 15 minutes has been sent "
                 "to this MOX game server.\n\nNote that if this user is not currently logged in, "
                 "the ban will NOT take effect!")},
        {"press=banrestart",  // the first name is chosen at the start
         true,
         {"notice Bob: " + banRestart, "ban Bob 2592000"},
         BoxLine("MOX",
                 "A ban notification for Member \"Bob\" effective until server restart has been "
                 "sent to this MOX game server.\n\nNote that if this user is not currently logged "
                 "in, the ban will NOT take effect!")},
        {"member=Carl, press=unban",
         true,
         {"ban Carl 0"},
         BoxLine("MOX",
                 "An unban notification for Member \"Carl\" effective immediately has been "
                 "sent to this MOX game server.")},
        {"press=ban15",
         false,
         {"notice Bob: " + ban15, "ban Bob 900"},
         BoxLine("Communications Error", "Unable to issue command to server.\nPlease try again.")},
    };
    for (const Row& row : rows) {
        std::vector<std::string> sent;
        lobby::BanDialog::Sends sends;
        // Both calls write to the same list, so the comparison below also checks that the notice
        // comes before the ban.
        sends.notice = [&](const std::string& m, const std::string& n) {
            sent.push_back("notice " + m + ": " + n);
            return 1;
        };
        sends.ban = [&](const std::string& m, int32_t s) {
            sent.push_back("ban " + m + " " + std::to_string(s));
            return row.banSent ? 1 : 0;
        };
        struct Observed : lobby::BanDialog {
            using BanDialog::BanDialog;
            int listed = 0;
            // The base class fills the name list when the dialog opens, so it has to run before
            // the entries are counted.
            void OnOpen(host::ui::Form& f) override {
                BanDialog::OnOpen(f);
                listed = f.ItemCount(1246);
            }
        } dlg({"Bob", "Carl", "Bob"}, sends);
        int result = 0;
        // The second step can only be played if the dialog is still open after the first, so this
        // is also the check that no action closes it. Exit then ends it with result 2.
        const std::string log = Scripted("ban: " + row.step + "; ban: press=exit", "ok",
                                         [&] { result = dlg.DoModal(0); });
        EXPECT_EQ(result, 2) << row.step;
        EXPECT_EQ(dlg.listed, 2) << "a name already listed is not added again";
        EXPECT_EQ(sent, row.sent) << row.step;
        EXPECT_EQ(LastBox(log), row.box) << row.step;
    }
}

TEST(ModeratorTextDialog, AModeratorMessageIsNeverEmptyAPageMayBe) {
    struct Row {
        bool page;
        std::string script;
        int result;
        std::string message, box;
    };
    // A moderator message of blanks only counts as empty: the box appears, the dialog stays open
    // and a second step has to cancel it. A page goes out with no text at all. Trailing blanks are
    // cut from a message that is sent.
    const Row rows[] = {
        {false, "moderatormessage: message=   , press=send; moderatormessage: press=cancel", 2, "",
         BoxLine("MOX", "You have not entered a moderator message!")},
        {false, "moderatormessage: message=Restart at noon  , press=send", 1, "Restart at noon",
         ""},
        {true, "pagemoderator: press=send", 1, "", ""},
        {true, "pagemoderator: message=Help in Lounge, press=send", 1, "Help in Lounge", ""},
        {true, "pagemoderator: message=never mind, press=cancel", 2, "", ""},
    };
    for (const Row& row : rows) {
        lobby::ModeratorTextDialog dlg(row.page);
        int result = 0;
        const std::string log = Scripted(row.script, "ok", [&] { result = dlg.DoModal(0); });
        EXPECT_EQ(result, row.result) << row.script;
        // The text counts only when the dialog was sent; after a cancel the test makes no claim
        // about what message holds.
        if (result == 1) {
            EXPECT_EQ(dlg.message, row.message) << row.script;
        }
        EXPECT_EQ(LastBox(log), row.box) << row.script;
    }
}

// The script enters 1200 characters and the last 200 must be lost without any box or refusal; send
// still works.
TEST(ModeratorTextDialog, TypingStopsAtAThousandCharacters) {
    lobby::ModeratorTextDialog dlg(false);
    Scripted("moderatormessage: message=" + std::string(1200, 'x') + ", press=send", "",
             [&] { dlg.DoModal(0); });
    EXPECT_EQ(dlg.message.size(), 1000u);
}

// ---- member choice and complaint ----------------------------------------------------

TEST(FindOpponentDialog, ANameIsNeededAndLosesItsTrailingBlanks) {
    struct Row {
        std::string script;
        int result;
        std::string name, box;
    };
    // Blanks alone are refused with a box and the dialog stays open, so that row needs a second
    // step to cancel.
    const Row rows[] = {
        {"findopponent: member=  , press=ok; findopponent: press=cancel", 2, "",
         BoxLine("MOX", "You have not entered a Member name in the Find Opponent window!")},
        {"findopponent: member=Bob  , press=ok", 1, "Bob", ""},
        {"findopponent: press=ok", 1, "alice", ""},  // the first offered name
    };
    for (const Row& row : rows) {
        lobby::FindOpponentDialog dlg({"alice", "Bob"});
        int result = 0;
        const std::string log = Scripted(row.script, "ok", [&] { result = dlg.DoModal(0); });
        EXPECT_EQ(result, row.result) << row.script;
        // This is checked after a cancel too: name must then still be empty, even though the
        // dialog was offered names and opened.
        EXPECT_EQ(dlg.name, row.name) << row.script;
        EXPECT_EQ(LastBox(log), row.box) << row.script;
    }
}

// Sorting and prefix matching both ignore case. One prefix ticks a single name, so "bo" leaves
// bobby unticked although it fits as well. Naming players in the script replaces the ticks made at
// the start: bobby|alice clears Bob and Carl, and the result follows the list, not the script.
// Cancel leaves chosen as the list passed in, including "zed", which matches nobody.
TEST(PlayerListDialog, TicksByPrefixAndGivesBackTheTickedNamesInTheListsOrder) {
    struct Row {
        std::string script;
        int result;
        std::vector<std::string> chosen;
    };
    // Sorted: alice, Bob, bobby, Carl. "bo" ticks Bob (the first that begins with it),
    // "CARL" ticks Carl, "zed" nothing.
    const Row rows[] = {
        {"playerlist: press=ok", 1, {"Bob", "Carl"}},
        {"playerlist: press=checkall, press=ok", 1, {"alice", "Bob", "bobby", "Carl"}},
        {"playerlist: press=uncheckall, press=ok", 1, {}},
        {"playerlist: players=bobby|alice, press=ok", 1, {"alice", "bobby"}},
        {"playerlist: press=checkall, press=cancel", 2, {"bo", "CARL", "zed"}},
    };
    for (const Row& row : rows) {
        lobby::PlayerListDialog dlg({"bobby", "Bob", "alice", "Carl"}, {"bo", "CARL", "zed"},
                                    "Preferred Opponents", "Check a player.");
        int result = 0;
        Scripted(row.script, "", [&] { result = dlg.DoModal(0); });
        EXPECT_EQ(result, row.result) << row.script;
        EXPECT_EQ(dlg.chosen, row.chosen) << row.script;
    }
}

// With no members the choice of a player is disabled, so regards=0 has no effect and the complaint
// is about the service. With members, a player is the starting choice and it is alice, the first
// in sorted order, not Bob, the first passed in. regards=1 switches to the service.
TEST(ComplaintDialog, RegardsAPlayerOfTheRoomOrTheServiceAndNeedsAText) {
    struct Row {
        std::vector<std::string> members;
        std::string script;
        int result;
        std::string about, box;
    };
    const Row rows[] = {
        {{}, "complaint: complaint=Lag, press=send", 1, "MOX", ""},
        {{}, "complaint: regards=0, complaint=Lag, press=send", 1, "MOX", ""},  // disabled
        {{"Bob", "alice"}, "complaint: complaint=Spam, press=send", 1, "alice", ""},
        {{"Bob", "alice"}, "complaint: player=Bob, complaint=Spam, press=send", 1, "Bob", ""},
        {{"Bob", "alice"}, "complaint: regards=1, complaint=Spam, press=send", 1, "MOX", ""},
        {{"Bob"},
         "complaint: press=send; complaint: press=cancel",
         2,
         "",
         BoxLine("MOX", "You have not entered a comment in the Complaint window!")},
        {{"Bob"},
         "complaint: player=, complaint=Spam, press=send; complaint: press=cancel",
         2,
         "",
         BoxLine("MOX", "You have not selected a Player!")},
    };
    for (const Row& row : rows) {
        lobby::ComplaintDialog dlg(row.members);
        int result = 0;
        const std::string log = Scripted(row.script, "ok", [&] { result = dlg.DoModal(0); });
        EXPECT_EQ(result, row.result) << row.script;
        // A refused and then cancelled complaint must leave about empty, so a caller never sees a
        // half-made choice.
        EXPECT_EQ(dlg.about, row.about) << row.script;
        EXPECT_EQ(LastBox(log), row.box) << row.script;
    }
}

TEST(ComplaintText, TheLastLinesOfTheChatOldestFirst) {
    std::string chat;
    // Each line ends in a break, and that break is what makes it count as a line.
    for (int i = 1; i <= 25; ++i) chat += " <Bob> line " + std::to_string(i) + "\r\n";
    std::string last20;
    // The last 20 of 25 lines start at 25 - 20 + 1 = 6.
    for (int i = 6; i <= 25; ++i) last20 += " <Bob> line " + std::to_string(i) + "\r\n";
    struct Row {
        std::string text;
        size_t n;
        std::string expected;
    };
    // Asking for more lines than there are gives them all. An empty line counts: two lines of
    // "\r\n\r\nlast\r\n" are the second empty one and "last". Text after the final break is not a
    // finished line and is dropped, so a text with no break gives nothing.
    const Row rows[] = {
        {chat, 20, last20},
        {"one\r\ntwo\r\n", 20, "one\r\ntwo\r\n"},
        {"one\r\ntwo\r\n", 1, "two\r\n"},
        {"\r\n\r\nlast\r\n", 2, "\r\nlast\r\n"},
        {"one\r\ntwo\r\nnot ended", 5, "one\r\ntwo\r\n"},
        {"no break at all", 20, ""},
        {"", 20, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(lobby::LastChatLines(row.text, row.n), row.expected) << row.text;
}

// ---- preferences --------------------------------------------------------------------

struct PrefsRun {
    // Each PrefsRun has its own registry folder and mute list, so values written in one run cannot
    // reach another.
    Store store;
    lobby::MemberLists lists;
    // One entry for each time the dialog calls back with the tool tip and sort values; its length
    // tells how often they were applied.
    std::vector<std::pair<bool, bool>> applied;
    std::string log;
    int result = 0;
    void Run(const std::string& script, std::vector<std::string> names) {
        lobby::PreferencesDialog dlg(
            *store.settings, "Ann", std::move(names), lists,
            [this](bool tips, bool sort) { applied.emplace_back(tips, sort); });
        log = Scripted(script, "ok", [&] { result = dlg.DoModal(0); });
    }
    int Get(const MemberIntSetting& s) { return store.settings->GetInt("Ann", s); }
};

// The arrays of stored and expected values below are matched to this table by position, so a
// setting added or moved here must be added or moved there too.
const MemberIntSetting* const kPrefs[] = {
    &ms::kJustNewMessages,  &ms::kShowToolTips,   &ms::kSortTree,    &ms::kExpandGames,
    &ms::kNoJoinDuringGame, &ms::kRefuseInvites,  &ms::kRefuseJoins, &ms::kMuteAll,
    &ms::kChatEnter,        &ms::kMaskObscenities};

TEST(PreferencesDialog, OkWritesWhatItShowedAndCancelWritesNothing) {
    // Every setting away from its default, so that a value written from a wrong control
    // shows.
    const int stored[] = {0, 0, 0, 0, 1, 2, 1, 1, 2, 0};
    // Each button gets a fresh run. The same final values are expected from both, for different
    // reasons: OK must write back what it showed, and Cancel must not write the changes made.
    for (const char* press : {"ok", "cancel"}) {
        PrefsRun r;
        for (size_t i = 0; i < std::size(kPrefs); ++i)
            r.store.settings->WriteInt("Ann", *kPrefs[i], stored[i]);
        // Only the Cancel run changes controls, since a wrong write would otherwise put back equal
        // values and go unseen. The comparison makes a std::string because two char pointers would
        // compare addresses, not text.
        const std::string changes =
            press == std::string("cancel")
                ? "justnew=1, sort=1, invites=0, page=1, mute=0, enter=0, mask=1, "
                : "";
        r.Run("preferences: " + changes + "press=" + press, {"Bob"});
        for (size_t i = 0; i < std::size(kPrefs); ++i)
            EXPECT_EQ(r.Get(*kPrefs[i]), stored[i]) << press << " " << kPrefs[i]->name;
        // The callback belongs to OK alone: tool tips and sorting must not change in the running
        // window after a cancel.
        EXPECT_EQ(r.applied.size(), press == std::string("ok") ? 1u : 0u);
    }
}

TEST(PreferencesDialog, EachControlWritesItsSettingAndTheNewValuesActAtOnce) {
    PrefsRun r;
    r.Run(
        "preferences: justnew=0, tooltips=0, expand=0, nojoin=1, invites=2, joins=1, page=1, "
        "mute=1, enter=2, mask=0, press=ok",
        {"Bob"});
    EXPECT_EQ(r.result, 1);
    // The third value, sorting, is the one the script leaves alone; it stays at its default of 1.
    const int expected[] = {0, 0, 1, 0, 1, 2, 1, 1, 2, 0};
    for (size_t i = 0; i < std::size(kPrefs); ++i)
        EXPECT_EQ(r.Get(*kPrefs[i]), expected[i]) << kPrefs[i]->name;
    // Tool tips were turned off and sorting was left on, reported in a single call.
    EXPECT_EQ(r.applied, (std::vector<std::pair<bool, bool>>{{false, true}}));
}

TEST(PreferencesDialog, MutingSpecificMembersNeedsOneTickedAndRemakesTheMuteList) {
    {
        // None ticked: the box, the General page already written, the dialog open; one
        // ticked then: closed, and the mute list is the ticked names, last entry first.
        PrefsRun r;
        // An empty names entry clears all ticks, so the first OK is refused. The second step then
        // ticks two names in the same open dialog.
        r.Run(
            "preferences: tooltips=0, page=1, mute=2, names=, press=ok;"
            "preferences: names=alice|Bob, press=ok",
            {"Bob", "alice", "Carl"});
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(LastBox(r.log),
                  BoxLine("MOX", "You have not selected any specific Members to mute!"));
        // The General page is written and applied at each OK, including the refused one, hence two
        // calls.
        EXPECT_EQ(r.applied.size(), 2u);
        EXPECT_EQ(r.Get(ms::kShowToolTips), 0);
        EXPECT_EQ(r.Get(ms::kMuteAll), 2);
        EXPECT_EQ(r.lists.Muted(), (std::vector<std::string>{"alice", "Bob"}));
    }
    {
        // A muted member no longer in the tree is offered (the caller adds him) and
        // ticked, by the start of his name, and stays muted.
        PrefsRun r;
        // The stored value 2 already selects specific members, so the script only has to press OK,
        // and the result depends on the ticks made at opening.
        r.store.settings->WriteInt("Ann", ms::kMuteAll, 2);
        r.lists.SetMuted({"zed"});
        r.Run("preferences: page=1, press=ok", {"Bob", "Zed the Quiet"});
        EXPECT_EQ(r.result, 1);
        // The list now holds the full name from the dialog, not the shorter "zed" it was given.
        EXPECT_EQ(r.lists.Muted(), std::vector<std::string>{"Zed the Quiet"});
    }
    {
        // With no names the specific choice cannot be made.
        PrefsRun r;
        r.Run("preferences: page=1, mute=2, press=ok", {});
        // The script notes in its log that the control was disabled and goes on, so OK is still
        // pressed and the setting keeps its 0.
        EXPECT_NE(r.log.find("mute=2 (disabled)"), std::string::npos) << r.log;
        EXPECT_EQ(r.Get(ms::kMuteAll), 0);
    }
}

// ---- gaming profile -----------------------------------------------------------------

TEST(GamingProfileDialog, ASkillOutsideItsRangeShowsNoviceAndOkGivesOneToFour) {
    // The code is read after the base class has filled the form. Starting at -1 shows up a run in
    // which the dialog never opened.
    struct Observed : lobby::GamingProfileDialog {
        int shown = -1;
        void OnOpen(host::ui::Form& f) override {
            GamingProfileDialog::OnOpen(f);
            shown = f.Code(1);
        }
    };
    // The values 0, 5 and -1 lie outside 1 to 4 and all fall back to 1; the rest are shown
    // unchanged.
    const std::pair<int, int> rows[] = {{0, 1}, {5, 1}, {-1, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
    for (const auto& [skill, shown] : rows) {
        Observed dlg;
        dlg.Set(skill, "Here", "Hi");
        Scripted("gamingprofile: press=ok", "", [&] { EXPECT_EQ(dlg.DoModal(0), 1); });
        EXPECT_EQ(dlg.shown, shown) << skill;
        // OK stores the choice that was shown, so a skill of 5 is corrected to 1 even though the
        // member touched nothing.
        EXPECT_EQ(dlg.skill, shown) << skill;
    }
    Observed dlg;
    dlg.Set(2, "", "");
    Scripted("gamingprofile: location=Springfield, information=Poker fan, skill=4, press=ok", "",
             [&] { EXPECT_EQ(dlg.DoModal(0), 1); });
    EXPECT_EQ(dlg.skill, 4);
    EXPECT_EQ(dlg.location, "Springfield");
    EXPECT_EQ(dlg.information, "Poker fan");
}

// ---- news and About -----------------------------------------------------------------

TEST(NewsWindow, OkKeepsTheBoxEscapeDoesNotAndEachMessageHasItsWindow) {
    Store store;
    // Storing 0 first makes the later change to 1 visible, and shows that Escape leaves the value
    // as it was.
    store.settings->WriteInt("Ann", ms::kJustNewMessages, 0);
    // Declared after store, the windows are gone before the settings they were started with.
    lobby::NewsWindows news;
    ASSERT_TRUE(news.Start("First news", 0, *store.settings, "Ann"));
    const host::ui::WindowId first = news.Newest();
    ASSERT_TRUE(news.Start("Second news", 1, *store.settings, "Ann"));
    const host::ui::WindowId second = news.Newest();
    EXPECT_NE(first, second);
    std::string text;
    host::ui::With(first, [&](host::ui::Form& f) { text = f.Text(1187); });
    EXPECT_EQ(text, "First news");

    // Escape closes the second without keeping its (ticked) box.
    host::ui::KeyPress escape;
    escape.code = host::ui::KeyPress::kEscape;
    host::ui::SendKey(second, 0, escape);
    // The key is handled by the window in its own time, so the test waits for the window to vanish
    // before it looks at the settings.
    ASSERT_TRUE(Eventually([&] { return !host::ui::WindowExists(second); }));
    // With the second window closed, the newest is the one before it that is still open.
    EXPECT_EQ(news.Newest(), first);
    EXPECT_EQ(store.settings->GetInt("Ann", ms::kJustNewMessages), 0);

    // The first: ticked, then OK.
    host::ui::SendClick(first, 1188);
    // Control 1 is OK. The click on the box has to come first, because OK stores the box as it
    // stands at that moment.
    host::ui::SendClick(first, 1);
    ASSERT_TRUE(Eventually([&] { return !host::ui::WindowExists(first); }));
    EXPECT_EQ(store.settings->GetInt("Ann", ms::kJustNewMessages), 1);
    // An id of 0 means that no news window is left.
    EXPECT_EQ(news.Newest(), 0u);
}

TEST(AboutDialog, SocketsTextsAndTheLogoPlacedByTheVersionAndOk) {
    // The last argument decides what empty texts become: false leaves them blank, true puts
    // "Unknown" in their place. Texts that are present appear as given.
    EXPECT_EQ(lobby::AboutSocketsText("", "", false), "WinSock32 Information:\n\nVersion: ");
    EXPECT_EQ(lobby::AboutSocketsText("", "", true),
              "WinSock32 Information:\nUnknown\nVersion: Unknown");
    EXPECT_EQ(lobby::AboutSocketsText("Sockets Inc", "4.1", true),
              "WinSock32 Information:\nSockets Inc\nVersion: 4.1");
    struct Observed : lobby::AboutDialog {
        host::ui::Area logo, version, ok;
        std::string versionText;
        void OnOpen(host::ui::Form& f) override {
            logo = f.Place(2000);
            version = f.Place(1166);
            ok = f.Place(1);
            versionText = f.Text(1166);
        }
    } dlg;
    Scripted("about: press=ok", "", [&] { EXPECT_EQ(dlg.DoModal(0), 1); });
    // 95 and 44 are half of the logo's 191 by 88 pixels, rounded down. The logo is thus centred on
    // a point half way to the version text's left edge and half way down to the top of OK.
    EXPECT_EQ(dlg.logo.x, dlg.version.x / 2 - 95);
    EXPECT_EQ(dlg.logo.y, dlg.ok.y / 2 - 44);
    // Only the start is compared, so a new version number does not break the test.
    EXPECT_EQ(dlg.versionText.rfind("Version: ", 0), 0u);
}

// ---- pictures -----------------------------------------------------------------------

// Each dialog filled in as a member would, drawn just before its button is pressed.
TEST(LobbyDialogPictures, EveryDialogIsDrawnWithItsControls) {
    const std::string folder = moxtest::ArtefactFolder("dialogs");
    const char* names[] = {
        "ban",       "moderatormessage", "pagemoderator", "findopponent",  "playerlist",
        "complaint", "preferences",      "preferences-2", "gamingprofile", "about"};
    // Old pictures are removed first; one left by an earlier run would otherwise hide a dialog
    // that is no longer drawn.
    for (const char* n : names) std::remove((folder + "/" + n + ".png").c_str());
    // Set before any dialog runs and cleared again after the last, so that other tests in the same
    // process draw no pictures.
    setenv("HOST_UI_SHOTS", folder.c_str(), 1);
    lobby::BanDialog::Sends sends;
    sends.notice = [](const std::string&, const std::string&) { return 1; };
    sends.ban = [](const std::string&, int32_t) { return 1; };
    lobby::BanDialog ban({"Bob", "alice"}, sends);
    lobby::ModeratorTextDialog message(false), page(true);
    lobby::FindOpponentDialog find({"Bob", "alice"});
    lobby::PlayerListDialog players({"Bob", "alice", "Carl"}, {"alice"}, "Preferred Opponents",
                                    "Check a player to add them to your preferred opponent list.");
    lobby::ComplaintDialog complaint({"Bob", "alice"});
    PrefsRun prefs;
    lobby::GamingProfileDialog gaming;
    gaming.Set(3, "Springfield", "Here for the poker nights.");
    lobby::AboutDialog about;
    Scripted(
        "ban: member=Bob, press=exit;"
        "moderatormessage: message=The server restarts at noon., press=cancel;"
        "pagemoderator: message=Someone is spamming the Lounge., press=cancel;"
        "findopponent: member=Carl, press=cancel;"
        "playerlist: press=cancel;"
        "complaint: player=Bob, complaint=He keeps insulting everyone., press=cancel;"
        "gamingprofile: press=cancel;"
        "about: press=ok",
        "", [&] {
            // The dialogs open in the same order as their steps stand in the script above; a
            // dialog added here needs its step at the matching place.
            ban.DoModal(0);
            message.DoModal(0);
            page.DoModal(0);
            find.DoModal(0);
            players.DoModal(0);
            complaint.DoModal(0);
            gaming.DoModal(0);
            about.DoModal(0);
        });
    // The first step presses a button that leaves the dialog open, so the second step draws it
    // again. That is how one dialog gives both preferences and preferences-2.
    prefs.Run("preferences: press=tochat; preferences: page=1, mute=2, names=Bob, press=cancel",
              {"Bob", "alice"});
    unsetenv("HOST_UI_SHOTS");
    for (const char* n : names) {
        // Reading the file back as a picture catches a missing or damaged file; either gives null.
        auto p = host::ui::Picture::FromFile(moxtest::ReadWhole(folder + "/" + n + ".png"));
        EXPECT_NE(p, nullptr) << n;
    }
}

}  // namespace
