// The login loop against scripted lobby servers: the status table, redirects with their
// bound, what is stored for the member, member creation, and that a loop that fails
// keeps no connection.
#include <gtest/gtest.h>

#include <deque>

#include "fake_members.h"
#include "lobby/loginloop.h"
#include "moxlink_test_util.h"

namespace {

using namespace lobby;

// The answers of the servers, one per request, and what the connections were asked.
struct Servers {
    struct Answer {
        int status;
        std::string reply;
        int number;
    };
    std::deque<Answer> answers;
    std::vector<std::string> log;  // "connect H:P", "login N/P", "create N", "leave", "closed"
    int alive = 0;
    bool refuseConnect = false;
};

class FakeLink : public LobbyLink {
public:
    explicit FakeLink(Servers& s) : s_(s) { ++s_.alive; }
    ~FakeLink() override {
        --s_.alive;
        s_.log.push_back("closed");
    }
    bool Connect(const std::string& host, int port) override {
        s_.log.push_back("connect " + host + ":" + std::to_string(port));
        return !s_.refuseConnect;
    }
    int Login(const std::string& m, const std::string& p, std::string& reply, int& n) override {
        s_.log.push_back("login " + m + "/" + p);
        return Next(reply, n);
    }
    int CreateMember(const MembershipProfile& p, std::string& reply, int& n) override {
        s_.log.push_back("create " + p.memberName + "/" + p.email);
        return Next(reply, n);
    }
    void CloseWithoutLogout() override { s_.log.push_back("leave"); }

private:
    int Next(std::string& reply, int& n) {
        if (s_.answers.empty()) return kStatusFailed;
        auto a = s_.answers.front();
        s_.answers.pop_front();
        reply = a.reply;
        n = a.number;
        return a.status;
    }
    Servers& s_;
};

struct Loop {
    Servers servers;
    moxtest::FakeMembers members;
    bool result = false;
    std::string log;
    std::string member, password;
    bool Run(const std::string& dialogs, const std::string& boxes) {
        LoginLoop loop(
            members, [this] { return std::make_unique<FakeLink>(servers); },
            [] { return int64_t(1700000000); });
        log = moxtest::Scripted(dialogs, boxes, [&] { result = loop.Run("lobby.test", 7000); });
        kept = loop.TakeLink();
        member = loop.memberName;
        password = loop.password;
        return result;
    }
    std::unique_ptr<LobbyLink> kept;
};

TEST(LoginLoop, StatusTableBoxesAndDecisions) {
    const std::string kAgain = "\\n\\nDo you want to try again?";
    struct Row {
        int status;
        std::string answer;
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
        int decision = -9;
        std::string log =
            moxtest::Scripted("", r.answer, [&] { decision = DecideLoginStatus(r.status, "", 0); });
        EXPECT_EQ(decision, r.decision) << r.status << " " << r.answer;
        auto lines = moxtest::BoxLines(log);
        EXPECT_EQ(lines.size(), r.status == 0 ? 0u : 1u) << r.status;
        if (!r.line.empty() && !lines.empty()) {
            EXPECT_EQ(lines[0], r.line);
        }
    }
}

TEST(LoginLoop, AccessRestrictedShowsTheRestoreTimeAndAsksForTheLoginAgain) {
    setenv("TZ", "UTC", 1);
    tzset();
    Loop l;
    l.servers.answers = {{122, "Spoiler", 1700000000}, {0, "key", 0}};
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

TEST(LoginLoop, RedirectsAreFollowedWithoutLogoutAndTheMemberIsStored) {
    Loop l;
    l.servers.answers = {{kStatusRedirect, "second.test", 7001},
                         {kStatusRedirect, "third.test", 7002},
                         {0, "key", 0}};
    EXPECT_TRUE(l.Run("login: name=Ann, password=secret, remember=1, press=enter", ""));
    EXPECT_EQ(l.servers.log,
              (std::vector<std::string>{"connect lobby.test:7000", "login Ann/secret", "leave",
                                        "connect second.test:7001", "login Ann/secret", "leave",
                                        "connect third.test:7002", "login Ann/secret"}));
    ASSERT_NE(l.kept, nullptr);
    EXPECT_EQ(l.servers.alive, 1);
    EXPECT_EQ(l.member, "Ann");
    EXPECT_EQ(l.password, "secret");
    EXPECT_EQ(l.members.stored, (std::vector<std::string>{"Password Ann=secret", "TimeStamp Ann"}));
}

TEST(LoginLoop, ARedirectCycleStopsAtTheBoundAndLeavesNoConnection) {
    Loop l;
    for (int i = 0; i < 20; ++i) l.servers.answers.push_back({kStatusRedirect, "loop.test", 7000});
    EXPECT_FALSE(l.Run("login: name=Ann, password=a, press=enter", "ok"));
    int connects = 0;
    for (const auto& e : l.servers.log) connects += e.rfind("connect", 0) == 0;
    EXPECT_EQ(connects, kMaxRedirects);
    EXPECT_EQ(l.servers.alive, 0);
    EXPECT_EQ(l.kept, nullptr);
    EXPECT_EQ(moxtest::BoxLines(l.log).back(),
              "box: MOX: An error occurred while you were attempting to log on.\\nPlease exit the "
              "program and try again.");
}

TEST(LoginLoop, ARedirectToNoServerOrABadPortIsAFailedLogin) {
    for (Servers::Answer bad :
         {Servers::Answer{kStatusRedirect, "", 7000}, Servers::Answer{kStatusRedirect, "x.test", 0},
          Servers::Answer{kStatusRedirect, "x.test", 70000}}) {
        Loop l;
        l.servers.answers = {bad};
        EXPECT_FALSE(l.Run("login: name=Ann, password=a, press=enter", "ok"));
        EXPECT_EQ(l.servers.log.back(), "closed");
        EXPECT_EQ(std::count(l.servers.log.begin(), l.servers.log.end(), "connect lobby.test:7000"),
                  1);
        EXPECT_EQ(l.servers.alive, 0);
    }
}

TEST(LoginLoop, AFailedLoginAskedAgainDeletesItsConnectionAndForgetsAnUntickedPassword) {
    Loop l;
    l.members.members = {{"Ann", 1700000000 - 86400}};
    l.members.passwords["Ann"] = "old";
    l.servers.answers = {{kStatusBadLogin, "", 0}, {0, "key", 0}};
    // The remembered password is unticked and a new one typed.
    EXPECT_TRUE(
        l.Run("login: remember=0, password=wrong, press=enter; "
              "login: remember=0, password=right, press=enter",
              "yes"));
    EXPECT_EQ(l.servers.log,
              (std::vector<std::string>{"connect lobby.test:7000", "login Ann/wrong", "closed",
                                        "connect lobby.test:7000", "login Ann/right"}));
    EXPECT_EQ(l.members.stored, (std::vector<std::string>{"Password Ann=", "TimeStamp Ann"}));
}

TEST(LoginLoop, CancelAConnectFailureOrNoConnectionObjectEndTheLoop) {
    Loop cancelled;
    EXPECT_FALSE(cancelled.Run("login: press=exit", ""));
    EXPECT_TRUE(cancelled.servers.log.empty());

    Loop refused;
    refused.servers.refuseConnect = true;
    EXPECT_FALSE(refused.Run("login: name=Ann, password=a, press=enter", "ok"));
    EXPECT_EQ(refused.servers.alive, 0);

    moxtest::FakeMembers members;
    LoginLoop loop(
        members, [] { return std::unique_ptr<LobbyLink>(); }, [] { return int64_t(1); });
    bool ok = true;
    std::string log = moxtest::Scripted("login: name=Ann, password=a, press=enter", "ok",
                                        [&] { ok = loop.Run("h", 1); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(moxtest::BoxLines(log),
              (std::vector<std::string>{"box: MOX: Can't create lobby server connection "
                                        "object.\\nTry closing some applications to free up "
                                        "memory and try again."}));
}

const std::string kNewMember =
    "profile: member=Neo, realname=N Eo, password=pw, verify=pw, page=1, email=bad, press=ok; "
    "profile: email=neo@x.test, press=ok";

TEST(LoginLoop, MemberCreationAfterOneFailedCheck) {
    Loop l;
    l.servers.answers = {{0, "key", 0}};
    // The e-mail check fails once (its box answered), then the member is created and
    // asks for his password to be remembered.
    EXPECT_TRUE(l.Run("login: press=create; policy: press=accept; " + kNewMember, "ok,yes"));
    EXPECT_EQ(l.servers.log,
              (std::vector<std::string>{"connect lobby.test:7000", "create Neo/neo@x.test"}));
    auto lines = moxtest::BoxLines(l.log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("box: MOX: Your Email address must contain an @ symbol!", 0), 0u);
    EXPECT_EQ(lines[1], "box: MOX: Do you want MOX to remember your password for you?");
    EXPECT_EQ(l.members.stored,
              (std::vector<std::string>{"Password Neo=pw", "TimeStamp Neo", "FirstTimeUser Neo"}));
    EXPECT_EQ(l.member, "Neo");
    EXPECT_NE(l.kept, nullptr);
}

TEST(LoginLoop, MemberCreationRetriesTakenNamesAndReturnsToLoginWhenCancelled) {
    Loop l;
    l.servers.answers = {{kStatusNameInUse, "", 0}, {0, "key", 0}};
    EXPECT_TRUE(l.Run("login: press=create; policy: press=accept; " + kNewMember +
                          "; profile: member=Neo2, press=ok",
                      "ok,yes,no"));
    EXPECT_EQ(l.member, "Neo2");
    EXPECT_EQ(l.members.stored.front(), "Password Neo2=");

    Loop declined;
    EXPECT_FALSE(declined.Run("login: press=create; policy: press=decline; login: press=exit", ""));
    EXPECT_NE(declined.log.find("dialog: login: press=exit"), std::string::npos);
    Loop cancelled;
    EXPECT_FALSE(cancelled.Run(
        "login: press=create; policy: press=accept; profile: press=cancel; login: press=exit", ""));
    EXPECT_TRUE(cancelled.servers.log.empty());
}

}  // namespace
