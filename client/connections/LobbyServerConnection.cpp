/*
 * Opens the lobby socket, then sends the login or the member creation and polls for its answer on
 * the caller's own thread. Only an accepted answer raises the logged-in flags and starts the
 * receive thread, so the two never read the socket together. From then on requests are just sent;
 * answers to user record requests come back through OnUserDataSaved and OnUserDataReceived,
 * matched by serial number, and callers poll SaveStatus and LoadStatus for the outcome. Disconnect
 * undoes the login in a fixed order, and LoginWithRedirects repeats connect and login with a fresh
 * connection for each server.
 */
#include "client/connections/LobbyServerConnection.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "client/connections/LobbyServerHandler.h"
#include "client/connections/RoomServerConnection.h"
#include "client/connections/Session.h"
#include "client/connections/Texts.h"
#include "host/clock.h"
#include "host/seal.h"

namespace {

std::string Cut(const std::string& text, size_t n) {
    return text.size() > n ? text.substr(0, n) : text;
}

// Limit for a page to the moderator and for a moderator's message: 400 characters pass whole, of
// 401 the last is dropped.
constexpr size_t kPageLength = 400;

}  // namespace

LobbyServerConnection::LobbyServerConnection(ClientSession& session) : ServerConnection(session) {}

// The receive thread is started only by a successful login, so without one there is only a socket
// to close. LoginWithRedirects relies on this branch when it drops a server that redirected it.
LobbyServerConnection::~LobbyServerConnection() {
    if (loggedIn_)
        Disconnect(false);
    else
        CloseSocket();
}

int32_t LobbyServerConnection::Connect(const std::string& host, int32_t port) {
    SetServerAddress(host, port);
    if (!OpenSocket(text::kConnectLobby)) return 0;
    const PQSocketRef s = GetSocket();
    const uint32_t local = s->LocalAddress() ? s->LocalAddress()->addr.addr : 0;
    // One Update both stores the local address (0 when the socket has none) and reports whether a
    // UDP port is still unset. The probe runs after it returns, because ProbeUdpPort calls Update
    // itself.
    const bool probe = session_.Profile().Update([local](LobbyState& st) {
        st.localAddress = local;
        return st.udpPort == 0;
    });
    if (probe) ProbeUdpPort();
    return 1;
}

// Binds a UDP socket to port 0, so the system picks a free port, notes the number and closes the
// socket again. If the socket cannot be created or opened, udpPort stays 0 and Connect still
// succeeds; the next Connect then probes again.
void LobbyServerConnection::ProbeUdpPort() {
    PQSocketRef udp = session_.Comms().CreateSocket(kPQSocketUdp);
    if (!udp) return;
    if (udp->Open(host::ws::kAddrAny, 0) >= 0) {
        const int32_t port = udp->GetLocalPort();
        session_.Profile().Update([port](LobbyState& st) { st.udpPort = port; });
    }
    session_.Comms().CloseSocket(udp);
}

// Polls the socket until one frame other than a keep-alive has come. It must run before the
// receive thread starts, or that thread could take the answer.
bool LobbyServerConnection::ReadAnswer(PQMessage* msg) {
    const PQSocketRef s = GetSocket();
    if (!s) return false;
    const uint32_t start = host::NowMs();
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
    // 0x10 it gives 32.
    while (host::NowMs() - start < session_.Timing().loginAnswerMs) {
        const int32_t w = s->Wait(false, 1);
        // -2 only means that nothing has come yet, so the deadline is checked again; any other
        // negative value ends the wait.
        if (w == -2) continue;
        if (w < 0) return false;
        const int32_t frame = s->Receive();
        if (frame < 0) return false;
        if (frame == 0) continue;
        PQMessageHeader header;
        uint8_t* buffer = nullptr;
        int32_t status = 0;
        if (!ReadFrame(*s, frame, *msg, header, &buffer, &status)) return false;
        // A frame that fails to decode still counts as the answer. AnswerStatus then finds no
        // status in it and keeps kLoginFailed.
        const bool decoded = msg->DecodeFields() != 0;
        // A keep-alive before the answer is answered, not taken for the answer.
        if (decoded && header.id == 207) {
            // The start time is not renewed, so keep-alives cannot stretch the wait beyond
            // loginAnswerMs.
            SendKeepAliveAnswer();
            continue;
        }
        return true;
    }
    session_.Host().Log("lobby server: no login answer in time");
    return false;
}

// Both flags go up before the thread starts, because its receive loop is handed the address of
// session_.loggedIn. If the thread cannot start they are taken back, and a login the server
// accepted is reported as kLoginError.
int32_t LobbyServerConnection::LoggedIn(const std::string& key) {
    session_.Profile().Update([&](LobbyState& st) { st.loginKey = key; });
    loggedIn_ = true;
    session_.loggedIn = 1;
    if (StartReceiveThread()) return kLoginOk;
    loggedIn_ = false;
    session_.loggedIn = 0;
    return kLoginError;
}

int32_t LobbyServerConnection::Login(std::string* reply, int32_t* second) {
    reply->clear();
    *second = 0;
    uint8_t machine[16];
    session_.Settings().ReadMachineID(machine);
    const int32_t sent = SendLogin(machine, sizeof machine);
    if (!sent) return kLoginError;
    PQMessage answer(session_.Formats());
    if (!ReadAnswer(&answer)) return kLoginError;
    // With false, a 120 in the answer to a plain login is returned as kLoginFailed.
    return AnswerStatus(answer, false, reply, second);
}

// String 0 changes its meaning with the status: the login key on 0, the reply text on -6 and 122,
// unused otherwise. For example -6 with a host name and 7000 gives reply = that name, second =
// 7000 and returns -6. A status not listed, such as 5 or even -1, becomes kLoginFailed.
int32_t LobbyServerConnection::AnswerStatus(const PQMessage& answer, bool obscenity,
                                            std::string* reply, int32_t* second) {
    // Whatever came is read as the login answer; what it lacks reads as a failure.
    int32_t status = kLoginFailed;
    int32_t number = 0;
    PQString text;
    answer.GetInt(0, &status);
    answer.GetString(0, &text);
    answer.GetInt(1, &number);
    *second = number;
    switch (status) {
    case kLoginOk: return LoggedIn(text.c_str());
    case kLoginNameInUse: return kLoginNameInUse;
    case kLoginObscenity: return obscenity ? kLoginObscenity : kLoginFailed;
    case kLoginRedirect:
    case kLoginRestricted: *reply = Cut(text.c_str(), kLoginReplyLength); return status;
    default: return kLoginFailed;
    }
}

// Builds both the creation (620) and the profile change (622). The eleven texts take string fields
// 0 to 10 and the local address 11; only 622 adds the member's present name as 12 and the current
// password as 13. The order of the texts array therefore is the field order.
int32_t LobbyServerConnection::SendProfile(int32_t id, const MemberProfileRequest& p,
                                           const std::string* current, bool retry) {
    const PQSocketRef s = GetSocket();
    const std::string local = s ? s->GetLocalText() : "";
    std::string password = TrimmedPassword(p.password);
    std::string currentPassword = current ? TrimmedPassword(*current) : std::string();
    const std::string name = session_.Profile().MemberName();
    uint8_t machine[16];
    session_.Settings().ReadMachineID(machine);
    SendOptions options;
    options.retry = retry;
    options.secret = true;
    const int32_t sent = SendMessage(
        id,
        [&](PQMessage& m) {
            const std::string* texts[] = {&p.memberName, &p.realName, &password,      &p.address1,
                                          &p.address2,   &p.city,     &p.state,       &p.country,
                                          &p.postalCode, &p.email,    &p.otherService};
            int t = 0;
            bool ok = true;
            // The setter stands before && ok so that it still runs after an earlier failure, while
            // ok stays false once one field has failed.
            for (const std::string* v : texts) ok = m.SetString(t++, v->c_str()) && ok;
            ok = m.SetString(t++, local.c_str()) && ok;
            if (id == 622) {
                ok = m.SetString(t++, name.c_str()) && ok;
                ok = m.SetString(t++, currentPassword.c_str()) && ok;
            }
            ok = m.SetWord(0, static_cast<uint16_t>(p.cdRom)) && ok;
            ok = m.SetWord(1, static_cast<uint16_t>(p.microphone)) && ok;
            ok = m.SetInt(0, p.serviceFlags) && ok;
            const int32_t codes[] = {p.age, p.sex, p.speed, p.monitor, p.memory, p.processor};
            // Each code travels as a single byte, so a value has to fit in eight bits.
            for (int c = 0; c < 6; ++c) ok = m.SetChar(c, static_cast<char>(codes[c])) && ok;
            if (id == 620) ok = m.SetBlob(0, machine, sizeof machine) && ok;
            return ok;
        },
        options);
    // The builder holds these strings by reference, so they can be wiped only once SendMessage has
    // returned.
    host::WipeString(password);
    host::WipeString(currentPassword);
    return sent;
}

// Two answers are known here: 301 carries a version number and ends in a message box, 302 carries
// the status. Any other id gives kLoginError without looking at its fields.
int32_t LobbyServerConnection::CreateMember(const MemberProfileRequest& member, std::string* reply,
                                            int32_t* second) {
    reply->clear();
    *second = 0;
    if (!SendProfile(620, member, nullptr, false)) return kLoginError;
    PQMessage answer(session_.Formats());
    if (!ReadAnswer(&answer)) return kLoginError;
    if (answer.GetId() == 301) {
        float version = 0;
        answer.GetFloat(0, &version);
        char text[96];
        std::snprintf(text, sizeof text, text::kBadVersion, static_cast<double>(version));
        session_.Host().ShowMessageBox(text, "", BoxStyle{});
        return kLoginError;
    }
    if (answer.GetId() != 302) return kLoginError;
    return AnswerStatus(answer, true, reply, second);
}

bool LobbyServerConnection::StartReceiveThread() {
    return StartThread([this] {
        // The handler lives on the thread's own stack for as long as the loop runs. It refers to
        // this connection, so the thread has to end before the object goes.
        LobbyServerHandler handler(session_, *this);
        const ReceiveProcedure procedure{
            "lobby server", text::kLobbyThread, &session_.loggedIn, true, true, false};
        RunReceiveLoop(handler, procedure);
    });
}

int32_t LobbyServerConnection::Disconnect(bool noLogout) {
    GiveUp();
    // The exchange lets just one caller run the teardown, even when two arrive together; the
    // others return 1 at once.
    if (!loggedIn_.exchange(false)) return 1;
    session_.loggedIn = 0;
    RequestStop();  // also releases a receive thread still waiting for the lobby window
    session_.Links().StopUdpTest();
    session_.ReplaceRoom(nullptr);
    // The leave needs the open socket, so it goes before CloseSocket.
    if (!noLogout) SendLeave(104, false);
    CloseSocket();
    StopThread();
    return 1;
}

int32_t LobbyServerConnection::JoinRoom(int32_t roomId) {
    // No current room is stored as 0, so asking for room 0 then also returns 1 without a request.
    if (roomId == currentRoomId_) return 1;
    // The old room connection goes before the new one is made, so a join that fails later leaves
    // no room connection to fall back on.
    session_.ReplaceRoom(nullptr);
    std::shared_ptr<RoomServerConnection> room(new (std::nothrow) RoomServerConnection(session_));
    if (!room) {
        session_.Host().ShowMessageBox(text::kNoRoomObject, "", BoxStyle{});
        return 0;
    }
    std::string host;
    int32_t port = 0;
    // A room the tree has no address for still gets its connection object, with no server address
    // set here.
    if (session_.Tree().GetRoomServerAddress(roomId, &host, &port))
        room->SetServerAddress(host, port);
    session_.ReplaceRoom(room);
    // The room is the current one before the request goes: its answer (303) may come
    // at once, and a refusal clears it again.
    currentRoomId_ = roomId;
    if (!SendMessage(602, [&](PQMessage& m) { return m.SetInt(0, roomId) != 0; })) {
        // Clears the id only if it is still this room's. When joining 7 fails but 9 has been set
        // meanwhile, 9 stays.
        currentRoomId_.compare_exchange_strong(roomId, 0);
        return 0;
    }
    return 1;
}

int32_t LobbyServerConnection::RequestRoomData(int32_t roomId) {
    return SendMessage(618, [&](PQMessage& m) { return m.SetInt(0, roomId) != 0; });
}

int32_t LobbyServerConnection::CreateRoom(const std::string& name, const std::string& description,
                                          const std::string& gameType, int32_t maxGamers,
                                          uint8_t flags, const std::string& password) {
    // Field numbers count separately for each type, so string 0, int 0 and char 0 are three
    // different fields. The first setter that fails stops the chain and the builder returns false.
    return SendMessage(603, [&](PQMessage& m) {
        return m.SetString(0, name.c_str()) && m.SetString(1, description.c_str()) &&
               m.SetString(2, gameType.c_str()) && m.SetInt(0, maxGamers) &&
               m.SetChar(0, static_cast<char>(flags)) && m.SetString(3, password.c_str());
    });
}

int32_t LobbyServerConnection::ChangeMembershipProfile(const MemberProfileRequest& profile,
                                                       const std::string& currentPassword) {
    return SendProfile(622, profile, &currentPassword, true);
}

int32_t LobbyServerConnection::SendMemberInfo(int32_t skill, const std::string& location,
                                              const std::string& information) {
    const std::string name = session_.Profile().MemberName();
    // The moderator mark comes from the stored profile, not from the caller.
    const bool moderator = session_.Profile().Read([](const LobbyState& s) { return s.moderator; });
    return SendMessage(109, [&](PQMessage& m) {
        return SetMemberEntry(m, name, skill, moderator, location, information);
    });
}

int32_t LobbyServerConnection::RequestPublicInfo(const std::string& member) {
    return SendTexts(632, {member});
}

int32_t LobbyServerConnection::SendComplaint(const std::string& about,
                                             const std::string& complaint) {
    return SendTexts(631, {about, complaint});
}

int32_t LobbyServerConnection::FindMember(const std::string& member) {
    return SendTexts(612, {member});
}

int32_t LobbyServerConnection::RemoveFromGame(const std::string& member) {
    return SendTexts(804, {member});
}

int32_t LobbyServerConnection::SendMemberNotice(const std::string& member,
                                                const std::string& notice) {
    return SendTexts(802, {member, notice});
}

// The sender's name and room are copied from the profile; the caller supplies only the text.
int32_t LobbyServerConnection::PageModerator(const std::string& text) {
    const std::string name = session_.Profile().MemberName();
    const std::string room =
        session_.Profile().Read([](const LobbyState& s) { return s.currentRoomName; });
    return SendTexts(705, {name, room, Cut(text, kPageLength)});
}

int32_t LobbyServerConnection::BanMember(const std::string& member, int32_t seconds) {
    return SendMessage(
        805, [&](PQMessage& m) { return m.SetString(0, member.c_str()) && m.SetInt(0, seconds); });
}

int32_t LobbyServerConnection::SendModeratorMessage(const std::string& text) {
    return SendTexts(801, {Cut(text, kPageLength)});
}

// Each save takes a new serial, which makes the answer to an earlier one stale: after saves 4 and
// 5, only the answer to 5 changes the status.
int32_t LobbyServerConnection::SaveUserData(const std::string& key, const uint8_t* data,
                                            uint32_t length, int32_t record) {
    const int32_t serial = ++saveCounter_;
    const std::string name = session_.Profile().MemberName();
    saveStatus_ = -2;  // before the send: the answer may come at once
    saveSentMs_ = host::NowMs();
    const int32_t sent = SendMessage(638, [&](PQMessage& m) {
        return m.SetInt(0, serial) && m.SetString(0, key.c_str()) && m.SetString(1, name.c_str()) &&
               m.SetBlob(0, data, length) && m.SetShort(0, static_cast<int16_t>(record));
    });
    if (!sent) saveStatus_ = -1;
    return sent;
}

int32_t LobbyServerConnection::RequestUserData(const std::string& key, int32_t record) {
    const int32_t serial = ++loadCounter_;
    const std::string name = session_.Profile().MemberName();
    {
        // Status and send time are set together because LoadStatus compares them under the same
        // lock. The lock is released before the send, as SetLoadStatus takes it again when the
        // send fails.
        std::lock_guard<std::mutex> g(dataLock_);
        loadStatus_ = -2;
        loadSentMs_ = host::NowMs();
    }
    const int32_t sent = SendMessage(637, [&](PQMessage& m) {
        return m.SetInt(0, serial) && m.SetString(0, key.c_str()) && m.SetString(1, name.c_str()) &&
               m.SetShort(0, static_cast<int16_t>(record));
    });
    if (!sent) SetLoadStatus(-1);
    return sent;
}

// No timer runs: a pending save expires only when someone asks for its status.
int32_t LobbyServerConnection::SaveStatus() {
    int32_t pending = -2;
    if (saveStatus_.load() == -2 &&
        host::NowMs() - saveSentMs_.load() > session_.Timing().recordAnswerMs &&
        saveStatus_.compare_exchange_strong(pending, -1)) {
        ++saveCounter_;  // its answer is an old one now
        session_.Host().Log("lobby server: a user record save had no answer in time");
    }
    return saveStatus_.load();
}

// Expires a pending load as SaveStatus does a save, but holds the lock for check and change
// instead of using an atomic exchange.
int32_t LobbyServerConnection::LoadStatus() {
    std::lock_guard<std::mutex> g(dataLock_);
    if (loadStatus_ == -2 && host::NowMs() - loadSentMs_ > session_.Timing().recordAnswerMs) {
        loadStatus_ = -1;
        ++loadCounter_;  // its answer is an old one now
        session_.Host().Log("lobby server: a user record load had no answer in time");
    }
    return loadStatus_;
}

void LobbyServerConnection::SetLoadStatus(int32_t s) {
    std::lock_guard<std::mutex> g(dataLock_);
    loadStatus_ = s;
}

void LobbyServerConnection::OnUserDataSaved(int32_t serial, int32_t status) {
    if (serial != saveCounter_) return;
    saveStatus_ = status == 0 ? 1 : -1;
}

void LobbyServerConnection::OnUserDataReceived(int32_t serial, int32_t status, const uint8_t* data,
                                               uint32_t length) {
    if (serial != loadCounter_) return;  // the answer to an older request
    std::lock_guard<std::mutex> g(dataLock_);
    if (status != 0) {
        // Status 2 becomes -3, so callers can tell a missing record from a failed load; any other
        // nonzero status becomes -1.
        loadStatus_ = status == kRecordMissing ? kLoadNoSuchRecord : -1;
        return;
    }
    record_.assign(data, data + length);
    // The length doubles as the load status: a record of 120 bytes gives 120, which
    // TakeReceivedRecord accepts as a record waiting.
    loadStatus_ = static_cast<int32_t>(length);
}

// A record can be taken once. With 120 bytes waiting and a buffer of 50, it copies 50, drops the
// other 70 and returns 50; the next call returns -1.
int32_t LobbyServerConnection::TakeReceivedRecord(uint8_t* buffer, uint32_t size) {
    std::lock_guard<std::mutex> g(dataLock_);
    if (loadStatus_ <= 0) return -1;
    const uint32_t n = size < record_.size() ? size : static_cast<uint32_t>(record_.size());
    if (n) std::memcpy(buffer, record_.data(), n);
    record_.clear();
    // clear alone would keep the memory; this asks for it to be given back.
    record_.shrink_to_fit();
    loadStatus_ = 0;
    return static_cast<int32_t>(n);
}

// The result starts as kLoginError, so each early return reports -1, including a failed connect to
// a server reached by redirect.
LoginResult LoginWithRedirects(ClientSession& session, const std::string& host, int32_t port,
                               const MemberProfileRequest* createMember) {
    LoginResult result;
    std::string server = host;
    int32_t serverPort = port;
    for (int redirects = 0;; ++redirects) {
        std::shared_ptr<LobbyServerConnection> c(new (std::nothrow) LobbyServerConnection(session));
        if (!c || !c->Connect(server, serverPort)) return result;
        std::string reply;
        int32_t second = 0;
        const int32_t status = createMember ? c->CreateMember(*createMember, &reply, &second)
                                            : c->Login(&reply, &second);
        // Any status but a redirect ends the loop, failures too. Only a login that succeeded is
        // handed to the session; otherwise the connection closes as it goes out of scope.
        if (status != kLoginRedirect) {
            result.status = status;
            result.reply = reply;
            result.second = second;
            if (status == kLoginOk) {
                result.connection = c;
                session.SetLobby(c);
            }
            return result;
        }
        c.reset();  // the server left behind is closed without a logout
        // The count starts at 0, so eight redirects are followed, nine servers are tried at most,
        // and a redirect from the ninth is refused.
        if (redirects >= kMaxLoginRedirects || reply.empty() || !ValidPort(second)) {
            session.Host().Log(
                "lobby server: redirect not followed (too many, no host or a bad port)");
            // The status is still kLoginError here, so callers never see -6.
            return result;
        }
        server = reply;
        serverPort = second;
    }
}
