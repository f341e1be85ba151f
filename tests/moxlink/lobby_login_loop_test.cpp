// The login loop against scripted lobby servers: the status table, what is stored for
// the member, member creation, and the ends of a loop that fails.
#include <gtest/gtest.h>

#include <deque>

#include "fake_members.h"
#include "lobby/loginloop.h"
#include "moxlink_test_util.h"

namespace {

using namespace lobby;

// Lobby servers that answer from a list, one answer per login or creation, and log
// what they were asked.
struct FakeServers : LobbyLogin {
    // Taken from the front, one for each request whatever its kind, so a test lists them in the
    // order in which the loop will ask.
    std::deque<Answer> answers;
    std::vector<std::string> log;  // "login N/P@H:PORT", "create N/EMAIL"
    Answer Login(const std::string& host, int port, const std::string& m,
                 const std::string& p) override {
        log.push_back("login " + m + "/" + p + "@" + host + ":" + std::to_string(port));
        return Next();
    }
    // Host and port are left out of this log line; the lines of Login are what show that they
    // arrive.
    Answer CreateMember(const std::string&, int, const ProfileFields& p) override {
        log.push_back("create " + p.memberName + "/" + p.email);
        return Next();
    }
    // An empty deque must not be popped, so once the list has run out the loop gets a default
    // Answer.
    Answer Next() {
        if (answers.empty()) return Answer{};
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Sets the three members the tests vary; the flag "made" keeps its default, and the one test of a
// missing connection clears it by hand.
LobbyLogin::Answer Status(int status, std::string reply = "", int number = 0) {
    LobbyLogin::Answer a;
    a.status = status;
    a.reply = std::move(reply);
    a.number = number;
    return a;
}

// One run with all it touched. The servers and the member store are filled before Run and outlive
// it, so tests can read afterwards what was asked and what was stored.
struct Loop {
    FakeServers servers;
    moxtest::FakeMembers members;
    bool result = false;
    std::string log;
    std::string member, password;
    bool Run(const std::string& dialogs, const std::string& boxes) {
        // The clock is a fixed function, which keeps the ages of stored members the same on every
        // run.
        LoginLoop loop(members, servers, [] { return int64_t(1700000000); });
        log = moxtest::Scripted(dialogs, boxes, [&] { result = loop.Run("lobby.test", 7000); });
        // LoginLoop is local to Run, so its results have to be copied out before it goes.
        member = loop.memberName;
        password = loop.password;
        return result;
    }
};

TEST(LoginLoop, StatusTableBoxesAndDecisions) {
    // The box log writes a line break as a backslash and an n, hence the doubled backslashes.
    const std::string kAgain = "\\n\\nDo you want to try again?";
    struct Row {
        int status;
        std::string answer;
        // 0 accepts the login, 1 asks again and 2 ends the loop. Boxes with a question give 1 for
        // yes and 2 for no; those with just OK give 2.
        int decision;
        std::string line;
    } rows[] = {
        {0, "", 0, ""},
        {120, "no", 2,
         "box: MOX: Our filter detected a possible obscenity in your Membership Profile.\\n\\nIf "
         "you believe this message was received in error, please visit "
         "http://www.moxnet.example/help/ for more details." +
             kAgain},
        {120, "yes", 1, ""},
        {-4, "no", 2,
         "box: MOX: Your login failed.\\nPlease verify your user name and password." + kAgain},
        {-4, "yes", 1, ""},
        {-3, "no", 2,
         "box: MOX: The Member name you have entered is already in use.\\n\\nDo you want to try "
         "again with a different name?"},
        {-3, "yes", 1, ""},
        {-1, "ok", 2,
         "box: MOX: An error occurred while you were attempting to log on.\\nPlease exit the "
         "program and try again."},
        {77, "ok", 2, ""},
    };
    for (const Row& r : rows) {
        // Not one of the decisions, so a call that never happened would show up.
        int decision = -9;
        std::string log =
            moxtest::Scripted("", r.answer, [&] { decision = DecideLoginStatus(r.status, "", 0); });
        EXPECT_EQ(decision, r.decision) << r.status << " " << r.answer;
        auto lines = moxtest::BoxLines(log);
        EXPECT_EQ(lines.size(), r.status == 0 ? 0u : 1u) << r.status;
        // Rows with an empty line check just the number of boxes and the decision; an unknown
        // status such as 77 must still show one box.
        if (!r.line.empty() && !lines.empty()) {
            EXPECT_EQ(lines[0], r.line);
        }
    }
}

TEST(LoginLoop, AccessRestrictedShowsTheRestoreTimeAndAsksForTheLoginAgain) {
    // The box shows a local time, so the zone is pinned, and tzset makes the C library take it
    // over. 1700000000 is then 22:13:20 on November 14, 2023, shown as 10:13 PM.
    setenv("TZ", "UTC", 1);
    tzset();
    Loop l;
    // Status 122 does not end the loop: the script needs a second login step, which the 0 then
    // accepts.
    l.servers.answers = {Status(122, "Spoiler", 1700000000), Status(0)};
    EXPECT_TRUE(
        l.Run("login: name=Ann, password=a, press=enter; login: name=Ann, password=a, press=enter",
              "ok"));
    auto lines = moxtest::BoxLines(l.log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("box: Access Restricted: Our records indicate", 0), 0u);
    EXPECT_NE(lines[0].find("member \"Spoiler\".  MOX access is scheduled to be restored on "
                            "November 14, 2023, 10:13 PM or at"),
              std::string::npos);
}

TEST(LoginLoop, ALoginStoresTheTickedPasswordAndTheTime) {
    Loop l;
    l.servers.answers = {Status(0)};
    EXPECT_TRUE(l.Run("login: name=Ann, password=secret, remember=1, press=enter", ""));
    EXPECT_EQ(l.servers.log, (std::vector<std::string>{"login Ann/secret@lobby.test:7000"}));
    EXPECT_EQ(l.member, "Ann");
    EXPECT_EQ(l.password, "secret");
    // The password goes in first, then the time of the login; a plain login writes no more than
    // these two.
    EXPECT_EQ(l.members.stored, (std::vector<std::string>{"Password Ann=secret", "TimeStamp Ann"}));
}

TEST(LoginLoop, AFailedLoginAskedAgainForgetsAnUntickedPassword) {
    Loop l;
    // Logged in a day ago, so the dialog offers this member by itself and the script never types a
    // name.
    l.members.members = {{"Ann", 1700000000 - 86400}};
    // A remembered password ticks the box and locks the field; the script has to untick it before
    // a typed password is taken.
    l.members.passwords["Ann"] = "old";
    l.servers.answers = {Status(kStatusBadLogin), Status(0)};
    // The remembered password is unticked and a new one typed.
    EXPECT_TRUE(
        l.Run("login: remember=0, password=wrong, press=enter; "
              "login: remember=0, password=right, press=enter",
              "yes"));
    EXPECT_EQ(l.servers.log, (std::vector<std::string>{"login Ann/wrong@lobby.test:7000",
                                                       "login Ann/right@lobby.test:7000"}));
    // Nothing is stored for the failed try. After the good one an empty password replaces "old",
    // which is how an unticked box forgets it.
    EXPECT_EQ(l.members.stored, (std::vector<std::string>{"Password Ann=", "TimeStamp Ann"}));
}

TEST(LoginLoop, CancelAFailedConnectOrNoConnectionObjectEndTheLoop) {
    Loop cancelled;
    EXPECT_FALSE(cancelled.Run("login: press=exit", ""));
    // Leaving the dialog ends the loop before a server is asked.
    EXPECT_TRUE(cancelled.servers.log.empty());

    Loop failed;  // a connect that failed answers -1
    failed.servers.answers = {Status(kStatusFailed)};
    EXPECT_FALSE(failed.Run("login: name=Ann, password=a, press=enter", "ok"));
    // After a failed login neither password nor time may be written, or the member would look
    // recently logged in.
    EXPECT_TRUE(failed.members.stored.empty());

    Loop none;
    LobbyLogin::Answer notMade;
    // An answer that was not made gets a message of its own instead of one from the status table,
    // and the loop ends.
    notMade.made = false;
    none.servers.answers = {notMade};
    EXPECT_FALSE(none.Run("login: name=Ann, password=a, press=enter", "ok"));
    EXPECT_EQ(moxtest::BoxLines(none.log),
              (std::vector<std::string>{"box: MOX: Can't create lobby server connection "
                                        "object.\\nTry closing some applications to free up "
                                        "memory and try again."}));
}

// Two steps on one form: the first is stopped by the e-mail check, and the second corrects that
// field alone, so the others must have kept their values.
const std::string kNewMember =
    "profile: member=Neo, realname=N Eo, password=pw, verify=pw, page=1, email=bad, press=ok; "
    "profile: email=neo@x.test, press=ok";

TEST(LoginLoop, MemberCreationAfterOneFailedCheck) {
    Loop l;
    l.servers.answers = {Status(0)};
    // The e-mail check fails once (its box answered), then the member is created and
    // asks for his password to be remembered.
    EXPECT_TRUE(l.Run("login: press=create; policy: press=accept; " + kNewMember, "ok,yes"));
    // The log holds the creation alone: the bad address never reached the server, and no separate
    // login follows.
    EXPECT_EQ(l.servers.log, (std::vector<std::string>{"create Neo/neo@x.test"}));
    auto lines = moxtest::BoxLines(l.log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("box: MOX: Your Email address must contain an @ symbol!", 0), 0u);
    EXPECT_EQ(lines[1], "box: MOX: Do you want MOX to remember your password for you?");
    // A created member gets a third entry, FirstTimeUser, which a plain login does not write.
    EXPECT_EQ(l.members.stored,
              (std::vector<std::string>{"Password Neo=pw", "TimeStamp Neo", "FirstTimeUser Neo"}));
    EXPECT_EQ(l.member, "Neo");
}

TEST(LoginLoop, MemberCreationRetriesTakenNamesAndReturnsToLoginWhenCancelled) {
    Loop l;
    // The name in use brings the profile form back with its fields kept; the script changes just
    // the name. The boxes are answered in turn: e-mail fault, try another name, remember the
    // password.
    l.servers.answers = {Status(kStatusNameInUse), Status(0)};
    EXPECT_TRUE(l.Run("login: press=create; policy: press=accept; " + kNewMember +
                          "; profile: member=Neo2, press=ok",
                      "ok,yes,no"));
    EXPECT_EQ(l.member, "Neo2");
    // Answering no to the last question stores an empty password under the new name.
    EXPECT_EQ(l.members.stored.front(), "Password Neo2=");

    // Declining the policy or cancelling the profile leads back to the login dialog, not out of
    // the loop, so both scripts need a last step that presses exit.
    Loop declined;
    EXPECT_FALSE(declined.Run("login: press=create; policy: press=decline; login: press=exit", ""));
    EXPECT_NE(declined.log.find("dialog: login: press=exit"), std::string::npos);
    Loop cancelled;
    EXPECT_FALSE(cancelled.Run(
        "login: press=create; policy: press=accept; profile: press=cancel; login: press=exit", ""));
    EXPECT_TRUE(cancelled.servers.log.empty());
}

}  // namespace
