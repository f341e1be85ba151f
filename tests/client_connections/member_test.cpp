// Member settings in the registry, the remembered password, the machine identifier,
// the maker's ini files, and the user profile's one lock.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "client/member/MemberSettings.h"
#include "client/member/UserProfile.h"
#include "host/atomicfile.h"
#include "host/folders.h"
#include "host/seal.h"

namespace {

// Each test works on two file-backed registries in a folder of its own name, one for the user and
// one for the machine. settings_ is built on both and declared after them, so it is destroyed
// first.
class MemberTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = host::ConfigFolder("valdor-tests/" + name);
        // The folder is emptied before the registries are opened on it; values left by an earlier
        // run would otherwise be read where a test expects defaults.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        user_ = std::make_unique<host::Registry>(dir_ + "/registry");
        machine_ = std::make_unique<host::Registry>(dir_ + "/machine");
        settings_ = std::make_unique<MemberSettings>(*user_, *machine_);
    }
    // Reads the user registry's file as raw text, past the Registry class, so that a test can
    // check what is really stored and under which heading.
    std::string UserFile() const {
        std::string text;
        host::ReadFile(dir_ + "/registry", text);
        return text;
    }
    std::string dir_;
    std::unique_ptr<host::Registry> user_, machine_;
    std::unique_ptr<MemberSettings> settings_;
};

}  // namespace

TEST_F(MemberTest, MissingValuesReadAsTheirDefaults) {
    namespace m = member_setting;
    const struct {
        MemberIntSetting setting;
        int32_t expected;
    } rows[] = {
        {m::kTimeStamp, 0},        {m::kFirstTimeUser, 1}, {m::kJustNewMessages, 1},
        {m::kShowToolTips, 1},     {m::kSortTree, 1},      {m::kExpandGames, 1},
        {m::kNoJoinDuringGame, 0}, {m::kRefuseInvites, 0}, {m::kRefuseJoins, 0},
        {m::kMuteAll, 0},          {m::kChatEnter, 0},     {m::kMaskObscenities, 1},
        {m::kChatLeft, -1},        {m::kChatTop, -1},      {m::kChatRight, -1},
        {m::kChatBottom, -1},      {m::kChatOnTop, 0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(settings_->GetInt("bob", r.setting), r.expected) << r.setting.name;
        // 7 is the default of no row, so reading it back proves the write. It is written for "bob"
        // and read for "BOB": member names ignore case.
        ASSERT_TRUE(settings_->WriteInt("bob", r.setting, 7));
        EXPECT_EQ(settings_->GetInt("BOB", r.setting), 7) << r.setting.name;
    }
    EXPECT_EQ(settings_->GetString("bob", m::kLastGameCreated), "");
    EXPECT_EQ(settings_->GetSubInt("bob", "NEWS-KEY", m::kMessageTimeStamp), 0);
    // The values live under the member's own key.
    EXPECT_NE(UserFile().find("[Software\\Valdor On-Line\\Moxlink.dll\\Players\\bob]"),
              std::string::npos);
}

TEST_F(MemberTest, NamesFromOutsideAddressOneKeyEach) {
    // A member name and a server's login key are each one key, whatever they hold.
    for (const std::string& hostile : {std::string("..\\..\\Evil"), std::string("a/b"),
                                       std::string("]x["), std::string("k\\MuteList")}) {
        // The names hold path separators, and the brackets that enclose a key's heading in the
        // file. Split at its backslash, "k\MuteList" would be the mute list of a member "k".
        ASSERT_TRUE(settings_->WriteInt(hostile, member_setting::kMuteAll, 1)) << hostile;
        ASSERT_TRUE(settings_->WriteSubInt("bob", hostile, member_setting::kMessageTimeStamp, 5));
    }
    // Members come in the order their keys were made: "bob" is second because the loop's first
    // pass writes his sub key right after the first name. The login keys below him do not count as
    // members.
    EXPECT_EQ(settings_->Members(),
              (std::vector<std::string>{"..\\..\\Evil", "bob", "a/b", "]x[", "k\\MuteList"}));
    // The loop wrote 1 to the other members and only a time stamp below bob, so his own setting
    // must still be the default.
    EXPECT_EQ(settings_->GetInt("bob", member_setting::kMuteAll), 0);
    EXPECT_EQ(settings_->ReadList("k", MemberList::Mute), std::vector<std::string>{});
    EXPECT_EQ(user_->SubKeys({}), std::vector<std::string>{"Software"});
    // What the registry cannot hold reads as defaults and is never written.
    const std::string tooLong(300, 'x');
    EXPECT_FALSE(settings_->WriteInt(tooLong, member_setting::kMuteAll, 1));
    EXPECT_EQ(settings_->GetInt(tooLong, member_setting::kMuteAll), 0);
    EXPECT_FALSE(settings_->WriteSubInt("bob", "", member_setting::kMessageTimeStamp, 1));
}

// Lists are read from the highest number down and written from 1 up, so each run of
// the lobby reverses them.
TEST_F(MemberTest, ListsAreWrittenUpAndReadDown) {
    // ann is stored as number 1, carl as 2 and dora as 3; reading starts at 3, which gives dora,
    // carl, ann.
    ASSERT_TRUE(settings_->WriteList("bob", MemberList::Mute, {"ann", "carl", "dora"}));
    EXPECT_EQ(settings_->ReadList("bob", MemberList::Mute),
              (std::vector<std::string>{"dora", "carl", "ann"}));
    // If numbers 2 and 3 were left from the longer list, the next read would give dora and carl
    // before eve.
    ASSERT_TRUE(settings_->WriteList("bob", MemberList::Mute, {"eve"}));  // made anew
    EXPECT_EQ(settings_->ReadList("bob", MemberList::Mute), std::vector<std::string>{"eve"});
    EXPECT_TRUE(settings_->ReadList("bob", MemberList::Preferred).empty());
    // The values are set directly to put an empty one at number 1. The read leaves it out and
    // returns only fay from number 2.
    user_->SetString(
        {"Software", "Valdor On-Line", "Moxlink.dll", "Players", "bob", "PreferredList"},
        "PreferredPlayer1", "");
    user_->SetString(
        {"Software", "Valdor On-Line", "Moxlink.dll", "Players", "bob", "PreferredList"},
        "PreferredPlayer2", "fay");
    EXPECT_EQ(settings_->ReadList("bob", MemberList::Preferred), std::vector<std::string>{"fay"});
}

TEST_F(MemberTest, TheRememberedPasswordIsOnlyEverStoredSealed) {
    ASSERT_TRUE(settings_->WritePassword("Bob", "hunter2-secret"));
    EXPECT_EQ(UserFile().find("hunter2-secret"), std::string::npos);
    // This also proves that the file was read: an empty text would pass the check before it.
    EXPECT_NE(UserFile().find("\"Password\"=\"sealed1:"), std::string::npos);
    std::string pw;
    EXPECT_TRUE(settings_->HasPassword("bob"));
    ASSERT_TRUE(settings_->ReadPassword("bob", &pw));  // the key's name ignores case
    EXPECT_EQ(pw, "hunter2-secret");

    // Copied to another member's key, it does not open.
    std::string sealed;
    ASSERT_TRUE(user_->GetString({"Software", "Valdor On-Line", "Moxlink.dll", "Players", "Bob"},
                                 "Password", &sealed));
    ASSERT_TRUE(user_->SetString({"Software", "Valdor On-Line", "Moxlink.dll", "Players", "eve"},
                                 "Password", sealed));
    EXPECT_FALSE(settings_->ReadPassword("eve", &pw));
    // pw still held the password from the read above, so this shows that a failed read empties the
    // caller's string.
    EXPECT_TRUE(pw.empty());

    // Without its key file it reads as no password.
    const std::string key = host::UserSealKeyPath();
    // The key file is moved, not deleted, because the value sealed above must open again once it
    // is back. The check in between is an EXPECT, so a failure there still lets the file be put
    // back.
    std::filesystem::rename(key, key + ".away");
    EXPECT_FALSE(settings_->ReadPassword("bob", &pw));
    std::filesystem::rename(key + ".away", key);
    EXPECT_TRUE(settings_->ReadPassword("bob", &pw));

    // Forgetting writes an empty value.
    ASSERT_TRUE(settings_->WritePassword("bob", ""));
    EXPECT_FALSE(settings_->HasPassword("bob"));
    EXPECT_FALSE(settings_->ReadPassword("bob", &pw));
}

TEST_F(MemberTest, MembersAreDroppedWithTheirListsAndNewsKeys) {
    settings_->WriteInt("old", member_setting::kTimeStamp, 1);
    settings_->WriteList("old", MemberList::Mute, {"x"});
    settings_->WriteSubInt("old", "KEY", member_setting::kMessageTimeStamp, 9);
    settings_->WriteInt("new", member_setting::kTimeStamp, 2);
    EXPECT_TRUE(settings_->DeleteMember("old"));
    EXPECT_EQ(settings_->Members(), std::vector<std::string>{"new"});
    // The stored value was 9; the default 0 shows that the news key went with its member.
    EXPECT_EQ(settings_->GetSubInt("old", "KEY", member_setting::kMessageTimeStamp), 0);
}

TEST_F(MemberTest, TheMachineIdentifierNeedsItsKeyAndReadsBackItsBytes) {
    uint8_t guid[16];
    // Sixteen different bytes, so any swapped pair would show in the comparison and in the text.
    for (int i = 0; i < 16; ++i) guid[i] = static_cast<uint8_t>(0xA0 + i);
    uint8_t got[16];
    // The filler shows that a failed read sets all 16 bytes to zero instead of leaving the buffer
    // as it was.
    std::memset(got, 0x55, sizeof got);
    EXPECT_FALSE(settings_->ReadMachineID(got));
    for (uint8_t b : got) EXPECT_EQ(b, 0);
    EXPECT_FALSE(settings_->WriteMachineID(guid));  // the key is opened, never made
    ASSERT_TRUE(settings_->CreateMachineKey());
    ASSERT_TRUE(settings_->WriteMachineID(guid));
    ASSERT_TRUE(settings_->ReadMachineID(got));
    EXPECT_EQ(std::memcmp(got, guid, 16), 0);
    std::string text;
    // This key is spelled "Valdor OnLine", while the member settings use "Valdor On-Line"; the two
    // spellings are separate keys and must both stay as they are.
    ASSERT_TRUE(machine_->GetString({"Software", "Valdor OnLine"}, "MachineID", &text));
    // The first three groups are little-endian numbers, so bytes A0 A1 A2 A3 print as A3A2A1A0 and
    // A4 A5 as A5A4. The last eight bytes print in their order.
    EXPECT_EQ(text, "{A3A2A1A0-A5A4-A7A6-A8A9-AAABACADAEAF}");
}

TEST(GuidText, TheBraceFormAndItsRefusals) {
    const uint8_t g[16] = {0x78, 0x56, 0x34, 0x12, 0x34, 0x12, 0x78, 0x56,
                           0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(GuidToString(g), "{12345678-1234-5678-9ABC-DEF012345678}");
    uint8_t back[16];
    // Lower-case digits are accepted here, though GuidToString writes upper case.
    ASSERT_TRUE(TextToGuid("{12345678-1234-5678-9abc-def012345678}", back));
    EXPECT_EQ(std::memcmp(back, g, 16), 0);
    // In order: empty, one digit short, one digit long, no braces, a plus for the first hyphen,
    // and a letter that is no hex digit.
    for (const char* bad :
         {"", "{12345678-1234-5678-9ABC-DEF01234567}", "{12345678-1234-5678-9ABC-DEF0123456789}",
          "12345678-1234-5678-9ABC-DEF012345678", "{12345678+1234-5678-9ABC-DEF012345678}",
          "{1234567G-1234-5678-9ABC-DEF012345678}"}) {
        std::memset(back, 0x55, sizeof back);
        EXPECT_FALSE(TextToGuid(bad, back)) << bad;
        for (uint8_t b : back) EXPECT_EQ(b, 0);
    }
}

TEST(ValdorIni, TheMakersFilesAreReadWithTheirDefaults) {
    // The path is not part of a test folder, so the file is removed before the defaults are
    // checked and again at the end.
    std::filesystem::remove(ValdorIniPath());
    EXPECT_EQ(ReadValdorCdRomDetected(), "FALSE");
    EXPECT_EQ(ReadValdorMemoryKb(), 0);
    EXPECT_EQ(ReadValdorUserInfo().firstName, "");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // first read. The spaces around one equals sign and the differing case of the key names must
    // not matter.
    std::ofstream(ValdorIniPath()) << "[userinfo]\nFirstName = Ann\nlastname=Lee\n"
                                      "EmailName=ann\nProvider=mail.test\n"
                                      "[Last Test]\nCDRomDetected=TRUE\n[Config]\nMemKB=16384kb\n";
    const ValdorUserInfo u = ReadValdorUserInfo();
    EXPECT_EQ(u.firstName, "Ann");
    EXPECT_EQ(u.lastName, "Lee");
    EXPECT_EQ(u.emailName, "ann");
    EXPECT_EQ(u.provider, "mail.test");
    EXPECT_EQ(u.city, "");
    EXPECT_EQ(ReadValdorCdRomDetected(), "TRUE");
    // Only the leading digits of "16384kb" count.
    EXPECT_EQ(ReadValdorMemoryKb(), 16384);
    std::filesystem::remove(ValdorIniPath());
}

// Lobby state read and written from several threads at once (the receive threads and
// the lobby window); run under the thread sanitizer this shows the one lock.
TEST(UserProfileLock, ManyThreadsReadAndWriteTheLobbyState) {
    UserProfile p;
    p.SetMemberName("bob");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run; p is shared by
        // reference and outlives them, as they are joined below.
        threads.emplace_back([&p, t] {
            for (int i = 0; i < 2000; ++i) {
                p.Update([&](LobbyState& s) {
                    s.busy = i & 1;
                    s.currentGameName = "g" + std::to_string(t);
                    // A read and a write in one step: without the lock, two threads could read the
                    // same number and one increment would be lost.
                    ++s.currentRoomId;
                });
                p.SetGamingProfile(i % 4 + 1, "loc", "info");
                int32_t skill;
                std::string l, n;
                p.GetGamingProfile(&skill, &l, &n);
                // Each thread sets a profile before it reads one, and i % 4 + 1 runs from 1 to 4,
                // so whichever thread wrote last, the skill is at least 1.
                EXPECT_GE(skill, 1);
                p.SetPassword("pw" + std::to_string(i));
                (void)p.Password();
            }
        });
    }
    for (auto& t : threads) t.join();
    // Four threads of 2000 increments make 8000; a lower number means that updates overlapped.
    EXPECT_EQ(p.Read([](const LobbyState& s) { return s.currentRoomId; }), 4 * 2000);
    EXPECT_EQ(p.ResetActivation(), 1);
    GamePlayer other;
    EXPECT_EQ(other.ResetActivation(), 0);
}
