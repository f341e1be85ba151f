/*
 * Turns the lobby server's messages into calls on the session: rooms and members go to the tree,
 * dialogs and chat to the host, the member's own data to the profile and settings, user records
 * back to the connection. The handlers read their fields by position with Int, Text, Byte, Word
 * and Blob. The View lists span several messages: 402 sets the countdown that 411 runs down, while
 * 403 adds game names. A changed password likewise waits in the profile until 314 takes it or 315
 * discards it.
 */
#include "client/connections/LobbyServerHandler.h"

#include <algorithm>
#include <cstring>

#include "client/connections/LobbyServerConnection.h"
#include "client/connections/RoomServerConnection.h"
#include "client/connections/Session.h"
#include "client/connections/Texts.h"
#include "host/seal.h"

namespace {
// Counted in bytes of the std::string; On705 applies it before the page reaches the host.
constexpr size_t kPageLength = 400;
// The View lists hold at most this many lines (a server cannot make them grow without
// bound).
constexpr size_t kMaxViewLines = 4096;

// The size must be at least 1, as size - 1 would wrap around for 0. One byte is kept for the NUL:
// "Texas" in a field of 4 copies min(5, 3) = 3 bytes and is stored as "Tex".
void PutText(uint8_t* field, size_t size, const std::string& text) {
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    field[n] = 0;
}
}  // namespace

void BuildPublicInfo(uint8_t record[kPublicInfoSize], const std::string& name,
                     const std::string& city, const std::string& state, const std::string& country,
                     uint16_t cdRom, uint16_t microphone, const uint8_t codes[6]) {
    // On316 passes an uninitialised array, so without this the bytes behind each short text would
    // carry whatever was on the stack.
    std::memset(record, 0, kPublicInfoSize);
    PutText(record, 25, name);
    PutText(record + 25, 50, city);
    PutText(record + 75, 4, state);
    PutText(record + 79, 31, country);
    // The numbers are copied in the machine's own byte order. The parts fill the record exactly:
    // 110 + 2 + 2 + 6 = 120.
    std::memcpy(record + 110, &cdRom, 2);
    std::memcpy(record + 112, &microphone, 2);
    std::memcpy(record + 114, codes, 6);
}

LobbyServerHandler::LobbyServerHandler(ClientSession& session, LobbyServerConnection& connection)
    : ServerHandler(session, "lobby server"), connection_(connection) {}

int32_t LobbyServerHandler::On101(const uint8_t*) {
    if (Int(0) == -1)
        session_.Host().ShowMessageBox(FillIn(text::kFirewall, Text(0)), "", BoxStyle{});
    return 0;
}

int32_t LobbyServerHandler::On106(const uint8_t*) {
    if (connection_.WaitForStop(session_.Timing().leaveLostMs)) return 0;  // the library closes it
    session_.SetGameStatus(-1);
    return 0;
}

int32_t LobbyServerHandler::On109(const uint8_t*) {
    // Text(3) is passed as the location and Text(2) as the information, the reverse of their order
    // in the message. A byte cannot be negative, so this call is never the refresh that
    // ProfileAccepted asks for with -1.
    session_.Tree().UpdateMember(Text(1), Byte(0), Text(3), Text(2), 0, 0);
    return 0;
}

int32_t LobbyServerHandler::On207(const uint8_t*) { return connection_.SendKeepAliveAnswer(); }

int32_t LobbyServerHandler::On302(const uint8_t*) { return 0; }  // login answers come to Login

int32_t LobbyServerHandler::On303(const uint8_t*) {
    const int32_t status = Int(0);
    if (status != 0) {
        // The room id is cleared first, so the host hears of the failure when the connection no
        // longer holds it.
        connection_.ClearCurrentRoomId();
        session_.Host().OnRoomJoinFailed(status);
        return 0;
    }
    // With no room connection in the session the answer is ignored; the local shared_ptr keeps an
    // existing one alive during the call.
    if (std::shared_ptr<RoomServerConnection> room = session_.Room()) room->ConnectAndStart();
    return 0;
}

void LobbyServerHandler::ObscenityBox(const std::string& caption) {
    session_.Host().ShowMessageBox(std::string(text::kObscenity) + session_.SupportAddress() + ".",
                                   caption, BoxStyle{BoxButtons::Ok, BoxIcon::Exclamation});
}

int32_t LobbyServerHandler::On304(const uint8_t*) {
    const int32_t status = Int(0);
    if (status == 0) return 0;
    // Status 120 stands for refused wording, here as in On313 and On315. Whichever box is shown,
    // the host is told of the failure afterwards.
    if (status == 120)
        ObscenityBox("");
    else
        session_.Host().ShowMessageBox(text::kRoomCreateFailed, text::kCommunicationsError,
                                       BoxStyle{});
    session_.Host().OnRoomCreateFailed(status);
    return 0;
}

int32_t LobbyServerHandler::On305(const uint8_t*) { return 0; }

int32_t LobbyServerHandler::On306(const uint8_t*) {
    const std::string name = Text(0);
    const int32_t port = Int(4);
    if (name.empty()) return Drop("a room without a name");
    if (!ValidPort(port)) return Drop("room server port out of range");
    // A negative population becomes 0. The tree later subtracts the stored figure from its room
    // total, so a stored -5 would raise the total by 5 when the room goes.
    session_.Tree().AddRoom(name, Int(0), Text(1), Text(2), Text(3), Text(4),
                            std::max<int32_t>(Int(1), 0), port);
    return 0;
}

int32_t LobbyServerHandler::On307(const uint8_t*) { return 0; }

int32_t LobbyServerHandler::On308(const uint8_t*) {
    session_.Host().OnFindMemberReply(Int(0));
    return 0;
}

int32_t LobbyServerHandler::On309(const uint8_t*) {
    const std::string name = Text(0);
    // The empty current name is tested first: while no room is entered, a message with an empty
    // name would otherwise count as the member's own room.
    const bool ownRoom = session_.Profile().Read([&](const LobbyState& s) {
        return !s.currentRoomName.empty() && s.currentRoomName == name;
    });
    // Losing the own room is handled through the game status; the tree entry is not removed here.
    if (ownRoom)
        session_.SetGameStatus(-1);
    else
        session_.Tree().RemoveItem(name, TreeKind::Room);
    return 0;
}

int32_t LobbyServerHandler::On310(const uint8_t*) {
    session_.Tree().SetRoomPopulation(Int(0), std::max<int32_t>(Int(1), 0));
    return 0;
}

int32_t LobbyServerHandler::On312(const uint8_t*) {
    session_.Host().CancelViewRequest(Int(0));
    return 0;
}

void LobbyServerHandler::ProfileAccepted() {
    // Flags of -1 make UpdateMember a refresh: the skill, location and information already held in
    // the profile stay, and the empty texts are not stored there.
    session_.Tree().UpdateMember(session_.Profile().MemberName(), -1, "", "", 0, 0);
}

int32_t LobbyServerHandler::On313(const uint8_t*) {
    const int32_t status = Int(0);
    const BoxStyle exclamation{BoxButtons::Ok, BoxIcon::Exclamation};
    // Status 0 passes without a box; a value not listed here ends in the general failure text.
    if (status == 1)
        ProfileAccepted();
    else if (status == 2)
        session_.Host().ShowMessageBox(text::kNicknameUsed, "", exclamation);
    else if (status == 120)
        ObscenityBox("");
    else if (status != 0)
        session_.Host().ShowMessageBox(text::kGamingProfileFailed, "", BoxStyle{});
    return 0;
}

int32_t LobbyServerHandler::On314(const uint8_t*) {
    MembershipProfile p;
    p.memberName = Text(0);
    p.realName = Text(1);
    p.password = Text(2);
    p.address1 = Text(3);
    p.address2 = Text(4);
    p.city = Text(5);
    p.state = Text(6);
    p.country = Text(7);
    p.postalCode = Text(8);
    p.email = Text(9);
    p.otherService = Text(10);
    p.cdRom = Word(0);
    p.microphone = Word(1);
    p.serviceFlags = Int(0);
    p.age = Byte(0);
    p.sex = Byte(1);
    p.speed = Byte(2);
    p.monitor = Byte(3);
    p.memory = Byte(4);
    p.processor = Byte(5);

    // A password change the server has now confirmed.
    std::string pending = session_.Profile().Update([](LobbyState& s) {
        std::string taken = std::move(s.pendingPassword);
        // A moved-from string holds an unspecified value, so it is cleared by hand. The next 314
        // then finds nothing pending and keeps the password it carries.
        s.pendingPassword.clear();
        return taken;
    });
    if (!pending.empty()) {
        // The password from the message gives way to the pending one and is wiped before it is
        // overwritten.
        host::WipeString(p.password);
        p.password = pending;
        const std::string member = session_.Profile().MemberName();
        // The settings are rewritten only for a member who already has a password stored there, so
        // a change does not start storing one.
        if (session_.Settings().HasPassword(member))
            session_.Settings().WritePassword(member, pending);
        session_.Profile().SetPassword(pending);
    }
    session_.Profile().SetMembershipProfile(p);
    // Both local copies are wiped last, after the profile and the settings have been given the
    // values.
    host::WipeString(pending);
    host::WipeString(p.password);
    return 0;
}

int32_t LobbyServerHandler::On315(const uint8_t*) {
    const int32_t status = Int(0);
    // Status 0 returns before the wipe below, which leaves pendingPassword in place for On314 to
    // take. The other statuses all drop it.
    if (status == 0) return 0;
    const BoxStyle plain{};
    if (status == 1)
        ProfileAccepted();
    else if (status == 2)
        session_.Host().ShowMessageBox(text::kNicknameUsed, text::kChangeProfileFailedCaption,
                                       plain);
    else if (status == 120)
        ObscenityBox(text::kChangeProfileFailedCaption);
    else
        session_.Host().ShowMessageBox(text::kProfileCommError, text::kChangeProfileFailedCaption,
                                       plain);
    session_.Profile().Update([](LobbyState& s) { host::WipeString(s.pendingPassword); });
    return 0;
}

int32_t LobbyServerHandler::On316(const uint8_t*) {
    uint8_t record[kPublicInfoSize];
    const uint8_t codes[6] = {Byte(0), Byte(1), Byte(2), Byte(3), Byte(4), Byte(5)};
    BuildPublicInfo(record, Text(0), Text(1), Text(2), Text(3), Word(0), Word(1), codes);
    // With a game status of 0 or less there is no game to hand the record to, and it is discarded.
    if (session_.GameStatus() > 0) session_.Game().PublicInfo(record, sizeof record);
    return 0;
}

int32_t LobbyServerHandler::On318(const uint8_t*) {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    Blob(0, &data, &length);
    connection_.OnUserDataReceived(Int(0), Int(1), data, length);
    return 0;
}

int32_t LobbyServerHandler::On319(const uint8_t*) {
    connection_.OnUserDataSaved(Int(0), Int(1));
    return 0;
}

int32_t LobbyServerHandler::On402(const uint8_t*) {
    const int32_t games = std::max<int32_t>(Int(0), 0);
    const int32_t members = std::max<int32_t>(Int(1), 0);
    const int32_t kind = session_.Profile().Read([](const LobbyState& s) { return s.viewRequest; });
    const BoxStyle exclamation{BoxButtons::Ok, BoxIcon::Exclamation};
    // Ends a request that has nothing to list. Setting viewRequest to 0 makes On403 and On411
    // ignore late messages; the room name is taken out in the same update, for the notice.
    auto none = [&](const char* text, const char* caption) {
        const std::string room = session_.Profile().Update([](LobbyState& s) {
            std::string r = std::move(s.viewRoomName);
            s.viewRoomName.clear();
            s.viewRequest = 0;
            return r;
        });
        session_.Host().ShowMessageBox(FillIn(text, room), caption, exclamation);
    };
    if (kind == 1) {
        // The new list starts with no lines and a countdown of the members, so lines added before
        // this message are lost.
        if (members > 0)
            session_.UpdateView([&](ClientSession::ViewList& v) { v = {members, {}}; });
        else
            none(text::kNoPlayersInRoom, "");
    } else if (kind == 2) {
        // For the games list the countdown still holds the members, not the games, because it is
        // the 411 messages that close the collection.
        if (games > 0)
            session_.UpdateView([&](ClientSession::ViewList& v) { v = {members, {}}; });
        else
            none(text::kNoGamesInRoom, text::kViewGames);
    }
    return 0;
}

int32_t LobbyServerHandler::On403(const uint8_t*) {
    const std::string game = Text(0);
    if (session_.Profile().Read([](const LobbyState& s) { return s.viewRequest; }) != 2 ||
        game.empty())
        return 0;
    session_.UpdateView([&](ClientSession::ViewList& v) {
        // A game name that is already listed is skipped, as is one beyond the limit.
        if (v.lines.size() < kMaxViewLines &&
            std::find(v.lines.begin(), v.lines.end(), game) == v.lines.end())
            v.lines.push_back(game);
    });
    return 0;
}

int32_t LobbyServerHandler::On411(const uint8_t*) {
    const int32_t kind = session_.Profile().Read([](const LobbyState& s) { return s.viewRequest; });
    if (kind == 0) return 0;
    const std::string game = Text(0);
    const std::string member = Text(1);
    std::vector<std::string> show;
    const bool complete = session_.UpdateView([&](ClientSession::ViewList& v) {
        if (v.countdown <= 0) return false;  // no list is being collected
        // With a countdown of 3, two messages leave 1 and return false; the third reaches 0 and
        // hands out the lines. A message counts even when its line is a duplicate, is over the
        // limit, or belongs to kind 2, where no line is added here.
        --v.countdown;
        if (kind == 1) {
            std::string line = member;
            if (!game.empty()) line += text::kCurrentlyInGame + game + ")";
            if (v.lines.size() < kMaxViewLines &&
                std::find(v.lines.begin(), v.lines.end(), line) == v.lines.end())
                v.lines.push_back(line);
        }
        if (v.countdown > 0) return false;
        // The lines are moved out so that the dialog opens after UpdateView has returned.
        show = std::move(v.lines);
        v.lines.clear();
        return true;
    });
    if (complete) session_.Host().ShowViewListDialog(show);
    return 0;
}

int32_t LobbyServerHandler::On705(const uint8_t*) {
    std::string page = Text(2);
    if (page.size() > kPageLength) page.resize(kPageLength);
    // For a member without the moderator flag the page is ignored without a notice.
    if (session_.Profile().Read([](const LobbyState& s) { return s.moderator; }))
        session_.Host().ShowModeratorPage(Text(0), Text(1), page);
    return 0;
}

// The text goes to the lobby chat in any case. It is repeated in the game chat if there is one;
// otherwise a running game is offered it, and a message box is the fallback when SpecialChat
// returns false.
void LobbyServerHandler::ModeratorText(const std::string& text, const char* label, int32_t kind) {
    ClientHost& host = session_.Host();
    const ChatLine line{label, text, ChatColour::Moderator, ChatColour::Moderator};
    host.AddChatLine(line);
    host.Beep();
    if (host.GameChatExists()) {
        host.AddGameChatLine(line);
    } else if (session_.Profile().Read([](const LobbyState& s) { return s.gameRunning; })) {
        if (!session_.Game().SpecialChat(text, text::kModeratorLabel, kind))
            host.ShowMessageBox(text, text::kModeratorMessage,
                                BoxStyle{BoxButtons::Ok, BoxIcon::Information});
    }
}

int32_t LobbyServerHandler::On801(const uint8_t*) {
    ModeratorText(Text(0), text::kModeratorLabel, 1);
    return 0;
}

int32_t LobbyServerHandler::On802(const uint8_t*) {
    ModeratorText(Text(0), text::kSysOpLabel, 3);
    return 0;
}

int32_t LobbyServerHandler::On803(const uint8_t*) {
    const int32_t time = Int(0);
    const std::string key = Text(0);
    // The key names a subkey of the member's settings: one they cannot hold is refused
    // before it replaces the login key.
    if (!MemberSettings::ValidNewsKey(key)) return Drop("a news key the settings cannot hold");
    // The key is kept even when the news window is not opened below.
    session_.Profile().Update([&](LobbyState& s) { s.loginKey = key; });
    const std::string member = session_.Profile().MemberName();
    MemberSettings& settings = session_.Settings();
    const int32_t justNew = settings.GetInt(member, member_setting::kJustNewMessages);
    const int32_t stamp = settings.GetSubInt(member, key, member_setting::kMessageTimeStamp);
    // With a stored stamp of 500 and only new messages wanted, a time of 500 shows nothing and 600
    // opens the window. A setting of 0 opens it whatever the stamp.
    if (justNew != 0 && stamp >= time) return 0;
    if (!session_.Host().StartNewsWindow(Text(1), justNew)) {
        // Returning here leaves the stamp as it was, so the same news still counts as new next
        // time.
        session_.Host().ShowMessageBox(text::kNoNewsWindow, "", BoxStyle{});
        return 0;
    }
    // The stamp only moves forward; an older time never replaces a newer one.
    if (stamp < time) settings.WriteNewsStamp(member, key, time);
    return 0;
}
