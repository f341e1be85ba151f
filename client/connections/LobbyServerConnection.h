// LobbyServerConnection: the member's connection to the lobby server. It connects,
// logs the member in (or creates a new member) in a synchronous exchange, then runs
// the lobby receive thread that feeds LobbyServerHandler. Every lobby request of the
// library goes through it, and it probes a local UDP port when the library was given
// none.
//
// LoginWithRedirects is the login loop's exchange with the lobby servers: it follows
// the servers' redirects (status -6) a bounded number of times, to a port in range and
// never to an empty host.
//
// Passwords: the login, the member creation and the profile change carry the password
// (the service's protocol sends it in the message); those messages are wiped as soon
// as they have been sent, and no password is ever logged.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/connections/ServerConnection.h"
#include "client/member/UserProfile.h"

// The values of a new member (620) or a membership profile change (622): the fields
// of the membership profile the server keeps (314).
using MemberProfileRequest = MembershipProfile;

// Statuses of the login answer.
enum LoginStatus : int32_t {
    kLoginOk = 0,
    kLoginNameInUse = -3,
    kLoginFailed = -4,
    kLoginRedirect = -6,
    kLoginObscenity = 120,
    kLoginRestricted = 122,
    kLoginError = -1,  // no answer, a broken connection, a redirect that cannot be followed
};

// The status of a user record's answer (318) that says the service holds no record
// under that key and number, and the load status it gives.
constexpr int32_t kRecordMissing = 2;
constexpr int32_t kLoadNoSuchRecord = -3;

// The reply text of a redirect or a restriction holds at most this many characters.
constexpr size_t kLoginReplyLength = 49;
// Redirects followed for one login at most.
constexpr int kMaxLoginRedirects = 8;

class LobbyServerConnection : public ServerConnection {
public:
    explicit LobbyServerConnection(ClientSession& session);
    ~LobbyServerConnection() override;

    // 1 connected, 0 failed (after the connection error box).
    int32_t Connect(const std::string& host, int32_t port);
    // The login exchange (601 and its answer); a LoginStatus. On -6 and 122 the reply
    // text (cut to kLoginReplyLength characters) and the second number are given back.
    int32_t Login(std::string* reply, int32_t* second);
    int32_t CreateMember(const MemberProfileRequest& member, std::string* reply, int32_t* second);
    // 1. Nothing when the member is not logged in; else the logged-in flag is cleared,
    // the receive thread released, the UDP test and the room server connection go,
    // logout is sent (unless noLogout), the socket is closed and the thread stopped.
    int32_t Disconnect(bool noLogout);
    // 1 sent (or already in that room), 0 not.
    int32_t JoinRoom(int32_t roomId);
    int32_t CurrentRoomId() const { return currentRoomId_.load(); }
    void ClearCurrentRoomId() { currentRoomId_ = 0; }

    // Requests: 1 sent, 0 not.
    int32_t RequestRoomData(int32_t roomId);
    int32_t CreateRoom(const std::string& name, const std::string& description,
                       const std::string& gameType, int32_t maxGamers, uint8_t flags,
                       const std::string& password);
    // The new profile; currentPassword is the password the member logs in with now.
    int32_t ChangeMembershipProfile(const MemberProfileRequest& profile,
                                    const std::string& currentPassword);
    int32_t SendMemberInfo(int32_t skill, const std::string& location,
                           const std::string& information);
    int32_t RequestPublicInfo(const std::string& member);
    int32_t SendComplaint(const std::string& about, const std::string& complaint);
    int32_t FindMember(const std::string& member);
    int32_t RemoveFromGame(const std::string& member);
    int32_t SendMemberNotice(const std::string& member, const std::string& notice);
    int32_t PageModerator(const std::string& text);
    int32_t BanMember(const std::string& member, int32_t seconds);
    int32_t SendModeratorMessage(const std::string& text);

    // User records: save (638) and load (637); statuses as below.
    int32_t SaveUserData(const std::string& key, const uint8_t* data, uint32_t length,
                         int32_t record);
    int32_t RequestUserData(const std::string& key, int32_t record);
    // Save status: 0 idle, -2 pending, -1 failed, 1 saved. Load status: 0 idle, -2
    // pending, -1 failed, kLoadNoSuchRecord (the service has none), n > 0 bytes waiting.
    // A request pending for longer than the record answer wait turns to -1, and its
    // answer, should it still come, is ignored as an old one.
    int32_t SaveStatus();
    int32_t LoadStatus();
    void SetSaveStatus(int32_t s) { saveStatus_ = s; }
    void SetLoadStatus(int32_t s);
    // The answers: 319 and 318 (stale serials change nothing).
    void OnUserDataSaved(int32_t serial, int32_t status);
    void OnUserDataReceived(int32_t serial, int32_t status, const uint8_t* data, uint32_t length);
    // Copies up to size bytes of the received record and frees it: the count, or -1
    // when none is waiting.
    int32_t TakeReceivedRecord(uint8_t* buffer, uint32_t size);

private:
    void ProbeUdpPort();
    bool StartReceiveThread();
    // Reads the login's answer into msg (waiting at most the login answer wait); false
    // on an error or when none came.
    bool ReadAnswer(PQMessage* msg);
    int32_t LoggedIn(const std::string& key);
    // The status of a login or member creation answer (120 is one only for a creation).
    int32_t AnswerStatus(const PQMessage& answer, bool obscenity, std::string* reply,
                         int32_t* second);
    int32_t SendProfile(int32_t id, const MemberProfileRequest& p, const std::string* current,
                        bool retry);

    std::atomic<bool> loggedIn_{false};  // this connection logged in (and not yet out)
    std::atomic<int32_t> currentRoomId_{0};
    std::atomic<int32_t> saveCounter_{0};
    std::atomic<int32_t> loadCounter_{0};
    std::atomic<int32_t> saveStatus_{0};
    std::atomic<uint32_t> saveSentMs_{0};
    mutable std::mutex dataLock_;
    int32_t loadStatus_ = 0;
    uint32_t loadSentMs_ = 0;
    std::vector<uint8_t> record_;
};

struct LoginResult {
    int32_t status = kLoginError;
    std::string reply;  // the reply text of 122 (the member concerned)
    int32_t second = 0;
    std::shared_ptr<LobbyServerConnection> connection;  // logged in on status 0
};

// Connects to (host, port) and logs in, or creates the member when one is given,
// following redirects. A redirect whose host is empty or whose port is outside 1 to
// 65535, or one more than kMaxLoginRedirects, ends the login with -1. Each server
// left behind is closed without a logout.
LoginResult LoginWithRedirects(ClientSession& session, const std::string& host, int32_t port,
                               const MemberProfileRequest* createMember = nullptr);
