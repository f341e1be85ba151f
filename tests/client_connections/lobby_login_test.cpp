// The lobby server connection's login and member creation against scripted lobby
// servers on loopback: the answer table, redirects, what the server received, and no
// password in any log.
#include <gtest/gtest.h>

#include <chrono>

#include "ClientFixture.h"
#include "ServiceHarness.h"

namespace {

const uint8_t kMachine[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                              0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
// The bytes of kMachine in the form in which the scripted service reports binary fields. The two
// must be changed together.
const char* const kMachineHex = "hex:1032547698badcfe0123456789abcdef";

// Builds the script of a server that answers 601 with one 302. The text is put between quotes
// without escaping, so it must not hold quotes or backslashes, while second goes in as it is and
// must be valid JSON by itself: Answer302(-3, "", "0") sends [-3, "", 0].
std::string Answer302(int status, const std::string& text, const std::string& second) {
    return R"([["expect", 601], ["send", 302, [)" + std::to_string(status) + ", \"" + text +
           "\", " + second + "]]]";
}

// Looks through every recorded event, not only the log lines, so a password in a box or a chat
// text would be found too.
void ExpectNoPasswordLogged(const RecordingHost& host, const std::string& password) {
    for (const auto& e : host.Events()) EXPECT_EQ(e.find(password), std::string::npos) << e;
}

}  // namespace

TEST(LobbyLogin, TheAnswerTable) {
    const std::string restoredBy(60, 'm');  // a member name longer than the reply holds
    svc::Service service({
        {"ok", Answer302(0, "KEY-1", "0")},
        {"inuse", Answer302(-3, "", "0")},
        {"failed", Answer302(-4, "", "0")},
        {"restricted", Answer302(122, restoredBy, "1700000000")},
        {"other", Answer302(77, "", "0")},
        {"notanswer", R"([["expect", 601], ["send", 303, [5]]])"},
    });
    ASSERT_TRUE(service.Ok());
    // The reply stays empty on success, because the key goes to the profile's loginKey instead. A
    // status the client does not know, such as 77, comes out as -4, and a member name of 60
    // characters is cut to 49.
    const struct {
        const char* role;
        int32_t status;
        std::string reply;
        int32_t second;
    } rows[] = {
        {"ok", 0, "", 0},
        {"inuse", -3, "", 0},
        {"failed", -4, "", 0},
        {"restricted", 122, restoredBy.substr(0, 49), 1700000000},
        {"other", -4, "", 0},
        {"notanswer", -4, "", 0},  // read as a login answer: its status field is 5
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.role);
        // The blank, tab and blank at the end are there to be cut off: the server must receive
        // "secret pw".
        ClientFixture client("bob", "secret pw \t ");
        ASSERT_TRUE(client.Settings().CreateMachineKey());
        // The machine id is stored before the login because the 601 carries it as its third field.
        ASSERT_TRUE(client.Settings().WriteMachineID(kMachine));
        LoginResult r = LoginWithRedirects(client.Session(), "127.0.0.1", service.Port(row.role));
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(r.reply, row.reply);
        EXPECT_EQ(r.second, row.second);
        EXPECT_EQ(client.Session().loggedIn.load(), row.status == 0 ? 1 : 0);
        // Only a successful login hands back a connection; the session then holds the same one,
        // not a second.
        EXPECT_EQ(r.connection != nullptr, row.status == 0);
        if (row.status == 0) {
            EXPECT_EQ(client.Session().Lobby(), r.connection);
            EXPECT_EQ(
                client.Session().Profile().Read([](const LobbyState& s) { return s.loginKey; }),
                "KEY-1");
            EXPECT_FALSE(r.connection->ThreadEnded());
            // The lobby connection's local end and a probed UDP port.
            const auto state =
                client.Session().Profile().Read([](const LobbyState& s) { return s; });
            EXPECT_EQ(state.localAddress, 0x0100007Fu);
            EXPECT_GT(state.udpPort, 0);
        }
        ASSERT_TRUE(service.WaitFor(row.role, 601));
        const auto got = service.Received(row.role);
        ASSERT_GE(got.size(), 1u);
        // The member name, the password without its trailing blanks, the machine id.
        EXPECT_EQ(got[0].fields, (std::vector<std::string>{"bob", "secret pw", kMachineHex}));
        r.connection.reset();  // a connection never outlives its session
        client.EndSession();
        // Checked after the session has ended, so that events raised while it closes are covered.
        // "secret pw" is also the start of the untrimmed password, so this finds either form.
        ExpectNoPasswordLogged(client.Host(), "secret pw");
    }
}

TEST(LobbyLogin, RedirectsAreFollowedAndTheServersLeftGetNoLogout) {
    // Status -6 redirects the client, with the host in the text field and the port in the number
    // after it. The service puts the real port of the named role in place of "$port:...".
    svc::Service service({
        {"first", R"([["expect", 601], ["send", 302, [-6, "127.0.0.1", "$port:second"]]])"},
        {"second", R"([["expect", 601], ["send", 302, [-6, "127.0.0.1", "$port:third"]]])"},
        {"third", Answer302(0, "KEY", "0")},
    });
    ASSERT_TRUE(service.Ok());
    ClientFixture client;
    LoginResult r = LoginWithRedirects(client.Session(), "127.0.0.1", service.Port("first"));
    EXPECT_EQ(r.status, 0);
    // Once the connection is closed nothing more can arrive on it, so the lists of ids below are
    // final and a logout (104) would show in them.
    ASSERT_TRUE(service.WaitForKind("first", "close"));
    ASSERT_TRUE(service.WaitForKind("second", "close"));
    EXPECT_EQ(service.Ids("first"), std::vector<int>{601});
    EXPECT_EQ(service.Ids("second"), std::vector<int>{601});
    EXPECT_EQ(service.Ids("third"), std::vector<int>{601});
    // The member logs out of the server he ended on, and only there.
    r.connection.reset();
    // Ending the session is what sends the 104 to the last server, so the wait for it comes after
    // this call.
    client.EndSession();
    ASSERT_TRUE(service.WaitFor("third", 104));
    EXPECT_EQ(service.Received("third")[1].fields, std::vector<std::string>{"bob"});
    EXPECT_EQ(service.Ids("first"), std::vector<int>{601});
}

TEST(LobbyLogin, RedirectsThatCannotBeFollowedEndTheLogin) {
    // "loop" sends the client back to itself without end, "badport" names a port above 65535 and
    // "nohost" has an empty host.
    svc::Service service({
        {"loop", R"([["expect", 601], ["send", 302, [-6, "127.0.0.1", "$port:loop"]]])"},
        {"badport", R"([["expect", 601], ["send", 302, [-6, "127.0.0.1", 70000]]])"},
        {"nohost", R"([["expect", 601], ["send", 302, [-6, "", "$port:nohost"]]])"},
        {"anyhost", R"([["expect", 601], ["send", 302, [-6, "0.0.0.0", "$port:anyhost"]]])"},
    });
    ASSERT_TRUE(service.Ok());
    {
        ClientFixture client;
        LoginResult r = LoginWithRedirects(client.Session(), "127.0.0.1", service.Port("loop"));
        EXPECT_EQ(r.status, kLoginError);
        // The first connection is not a redirect, so the server sees one more than the number of
        // redirects allowed before the login gives up.
        EXPECT_EQ(service.Count("loop", "open"), static_cast<size_t>(kMaxLoginRedirects) + 1);
        EXPECT_EQ(client.Host().Count("log|lobby server: redirect not followed"), 1u);
    }
    for (const char* role : {"badport", "nohost"}) {
        SCOPED_TRACE(role);
        ClientFixture client;
        LoginResult r = LoginWithRedirects(client.Session(), "127.0.0.1", service.Port(role));
        EXPECT_EQ(r.status, kLoginError);
        EXPECT_EQ(service.Count(role, "open"), 1u);  // nothing else was connected
    }
    // "0.0.0.0" would reach this machine: it is refused like a name that does not resolve.
    ClientFixture client;
    LoginResult r = LoginWithRedirects(client.Session(), "127.0.0.1", service.Port("anyhost"));
    EXPECT_EQ(r.status, kLoginError);
    // The one connection counted is the login itself; the refused redirect did not open another.
    EXPECT_EQ(service.Count("anyhost", "open"), 1u);
    EXPECT_TRUE(client.Host().Has("connerror|ERROR CONNECTING TO GP SERVER|11010"));
}

TEST(LobbyLogin, AKeepAliveBeforeTheAnswerIsAnsweredAndASilentServerTimesOut) {
    // The "alive" script sends its 302 only after the 107 has arrived, so a login that succeeds
    // proves that the keep-alive was answered while waiting. "silent" takes the 601 and then
    // sleeps instead of answering.
    svc::Service service({
        {"alive", R"([["expect", 601], ["send", 207, []], ["expect", 107],
                      ["send", 302, [0, "K", 0]]])"},
        {"silent", R"([["expect", 601], ["sleep", 60]])"},
    });
    ASSERT_TRUE(service.Ok());
    {
        ClientFixture client;
        EXPECT_EQ(LoginWithRedirects(client.Session(), "127.0.0.1", service.Port("alive")).status,
                  0);
        EXPECT_EQ(service.Ids("alive"), (std::vector<int>{601, 107}));
    }
    ClientFixture client;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(LoginWithRedirects(client.Session(), "127.0.0.1", service.Port("silent")).status,
              kLoginError);
    const auto took = std::chrono::steady_clock::now() - start;
    // The lower bound shows that the client really waited for an answer, with 100 ms for timer
    // differences. The upper one leaves 3 seconds for a slow machine.
    EXPECT_GE(took, std::chrono::milliseconds(TestTiming().loginAnswerMs - 100));
    EXPECT_LT(took, std::chrono::milliseconds(TestTiming().loginAnswerMs + 3000));
}

TEST(LobbyLogin, AConnectThatFailsShowsItsBox) {
    // The connection is refused before any login message can be sent; 10061 is Winsock's
    // connection refused.
    nettest::FakeService refusing({"refuse"});
    ClientFixture client;
    EXPECT_EQ(LoginWithRedirects(client.Session(), "127.0.0.1", refusing.Port("refuse")).status,
              kLoginError);
    EXPECT_TRUE(client.Host().Has("connerror|ERROR CONNECTING TO GP SERVER|10061"));
}

TEST(LobbyLogin, MemberCreation) {
    // Creation sends a 620 in place of the 601. "elsewhere" redirects to "created", which expects
    // a 620 as well, so the request has to be sent again in full to the new server.
    svc::Service service({
        {"created", R"([["expect", 620], ["send", 302, [0, "NEWKEY", 0]]])"},
        {"oldclient", R"([["expect", 620], ["send", 301, [4.5]]])"},
        {"obscene", R"([["expect", 620], ["send", 302, [120, "", 0]]])"},
        {"elsewhere", R"([["expect", 620], ["send", 302, [-6, "127.0.0.1", "$port:created"]]])"},
        {"strange", R"([["expect", 620], ["send", 305, [0]]])"},
    });
    ASSERT_TRUE(service.Ok());
    MemberProfileRequest m;
    m.memberName = "carol";
    m.realName = "Carol C";
    // The trailing blank must be gone from the 620, as it is from the password of a login.
    m.password = "new pw ";
    m.address1 = "1 Road";
    m.address2 = "";
    m.city = "Town";
    m.state = "ST";
    m.country = "Land";
    m.postalCode = "12345";
    m.email = "c@example.test";
    m.otherService = "other";
    m.cdRom = 1;
    m.microphone = 0;
    m.serviceFlags = 0x05;
    m.age = 4;
    m.sex = 2;
    m.speed = 5;
    m.monitor = 3;
    m.memory = 2;
    m.processor = 3;
    // An obscene name keeps its status 120 for the caller, while an outdated client and an
    // unexpected message both end as kLoginError. A null box means only that no box is checked.
    const struct {
        const char* role;
        int32_t status;
        const char* box;
    } rows[] = {
        {"created", 0, nullptr},
        {"oldclient", kLoginError,
         "box|Bad MOX version detected -- required version is 4.500000\n||none"},
        {"obscene", 120, nullptr},
        {"elsewhere", 0, nullptr},
        {"strange", kLoginError, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.role);
        ClientFixture client("carol", "new pw ");
        ASSERT_TRUE(client.Settings().CreateMachineKey());
        ASSERT_TRUE(client.Settings().WriteMachineID(kMachine));
        // Passing the profile is what turns the login into a member creation.
        LoginResult r =
            LoginWithRedirects(client.Session(), "127.0.0.1", service.Port(row.role), &m);
        EXPECT_EQ(r.status, row.status);
        if (row.box) {
            EXPECT_TRUE(client.Host().Has(row.box));
        }
        r.connection.reset();
        client.EndSession();
        ExpectNoPasswordLogged(client.Host(), "new pw");
    }
    const auto got = service.Received("created");
    // "created" is also reached through the redirect of a later row, so it can hold more than one
    // 620; entry 0 is from the first row.
    ASSERT_GE(got.size(), 1u);
    EXPECT_EQ(got[0].id, 620);
    // The fields follow the request, except that the client's own address comes after the other
    // service and the machine id stands last. Numbers appear in decimal, so the flags 0x05 arrive
    // as "5".
    EXPECT_EQ(got[0].fields,
              (std::vector<std::string>{"carol", "Carol C",   "new pw", "1 Road", "",
                                        "Town",  "ST",        "Land",   "12345",  "c@example.test",
                                        "other", "127.0.0.1", "1",      "0",      "5",
                                        "4",     "2",         "5",      "3",      "2",
                                        "3",     kMachineHex}));
}
