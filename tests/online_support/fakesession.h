// A fake on-line session for tests: the service without the client library. Rooms,
// tables, the cash and the possessions are tested on line with it through the game
// object's on-line services (qorGame::SendToAll, LoadOnlineBankroll, ...), which run the
// same code as with the real binding.
//
//   auto* fake = new FakeSession;               // the game object will own it
//   fake->SetMe(3, "Ann");                      // the local player
//   fake->AddPlayer(5, "Bob");                  // another player of the game
//   game->AttachSession(fake);                  // now the game is on line
//   fake->StartGame(400, "5 100");              // the member's game starts: {2, 400}
//   fake->Deliver(5, bytes);                    // Bob sends a message
//   fake->SetResponder(5, [](FakeSession& s, const FakeSession::Sent& m) {
//       if (m.Type() == 7000) s.Deliver(5, hello);  // Bob answers what he gets
//   });
//   EXPECT_EQ(fake->SentOfType(7001).size(), 1u);
//
// Players: a roster of numbers with names (GetPlayerXName answers for them), the local
// player among them. Join and Leave change the roster and send the library's notices
// (sessionevents), as the library's room thread would; they may be called from any thread.
//
// Sends: every SendTCPMessage and SendTCPPointMessage is recorded (Sent). A message to
// all goes to every scripted player's responder, a point message to the addressee's; a
// responder may answer with Deliver (the message then comes back as the network would
// bring it). Messages to the local player are the game object's own local copies and
// never reach the fake.
//
// Records: in memory under the key "TrombleGoodies" (another key is refused). A record
// not stored answers "no such record". Failures are injected per record: a refused load
// (-1), a load that stays pending, a load pending for some polls, a short read (only the
// first bytes), a refused save, a save that stays unanswered, a save refused at its
// answer.
//
// The game-server buffer: Set stores it; the first Get asks (answer 0), a later Get
// answers 1 with the data after some polls (BufferDelay).
//
// Failures of any call: FailCall("SendTCPMessage") makes that call answer -1.
//
// Every call checks that the calling thread does not hold the game object's lock and
// counts the calls that did (CallsUnderLock: the game must never call the library while
// it holds it).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/onlinesession.h"

class FakeSession : public OnlineSession {
public:
    struct Sent {
        int32_t to = -1;  // -1: to all
        std::vector<uint8_t> bytes;
        // The first 32-bit little-endian word (-1 when shorter).
        int32_t Type() const;
    };
    using Responder = std::function<void(FakeSession&, const Sent&)>;

    enum class LoadFault { kNone, kRefused, kNeverAnswered, kShort };
    enum class SaveFault { kNone, kRefused, kNeverAnswered, kFailedAnswer };

    FakeSession();
    ~FakeSession() override;

    // ---- players ---------------------------------------------------------------------
    void SetMe(int32_t number, const std::string& name);
    // In the roster (activated), without a notice.
    void AddPlayer(int32_t number, const std::string& name);
    // A newcomer: in the roster not yet activated, then the player-joined notice.
    void Join(int32_t number, const std::string& name);
    // Out of the roster, then the player-left notice.
    void Leave(int32_t number);
    bool IsActivated(int32_t number) const;
    // The options of the game and its start: "roomnumber" and "gametype" set, the
    // status 1, then the game-connected notice.
    void StartGame(int32_t room, const std::string& gameType);
    void SetOption(const std::string& key, const std::string& value);
    // The link lost: the status -1, then the game-connected notice with 0.
    void LoseLink();
    void SetStatus(int32_t status);
    void SetWasGameRunning(int32_t answer);

    // ---- messages --------------------------------------------------------------------
    // A message from another player, as the library delivers it (OnGameMessage).
    void Deliver(int32_t sender, const std::vector<uint8_t>& bytes);
    void SetResponder(int32_t player, Responder responder);
    std::vector<Sent> SentMessages() const;
    std::vector<Sent> SentOfType(int32_t type) const;
    void ClearSent();

    // ---- records and the buffer --------------------------------------------------------
    void StoreRecord(int32_t record, const std::vector<uint8_t>& stored);
    bool HasRecord(int32_t record) const;
    std::vector<uint8_t> Record(int32_t record) const;
    // The next loads of the record answer "pending" for polls calls first.
    void SetLoadDelay(int32_t record, int32_t polls);
    void SetLoadFault(int32_t record, LoadFault fault, uint32_t shortLength = 0);
    void SetSaveDelay(int32_t record, int32_t polls);
    void SetSaveFault(int32_t record, SaveFault fault);
    int32_t SaveCount(int32_t record) const;  // saves sent with data
    void SetBuffer(const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> Buffer() const;
    void SetBufferDelay(int32_t polls);
    int32_t BufferRequests() const;  // Get calls that asked the server

    // ---- calls -----------------------------------------------------------------------
    void FailCall(const std::string& name);
    void HaveLobbyWindow(bool exists);
    std::vector<int32_t> LobbyCommands() const;
    // Every call by name, in order.
    std::vector<std::string> Calls() const;
    int32_t CallCount(const std::string& name) const;
    int32_t CallsUnderLock() const;
    bool ShutDown() const;

    // ---- OnlineSession -----------------------------------------------------------------
    int32_t CheckGameConnectStatus() override;
    int32_t GameClose() override;
    int32_t WasGameRunning() override;
    int32_t GetMyPlayerNumber() override;
    int32_t GetNumberOfPlayers() override;
    int32_t GetPlayerXName(char* name, int32_t player) override;
    int32_t GetNewPlayersIndex() override;
    int32_t ActivateNewPlayerX(int32_t player) override;
    int32_t GetGameOption(const char* key, char* value) override;
    int32_t SendTCPMessage(const void* data, int32_t length) override;
    int32_t SendTCPPointMessage(int32_t player, const void* data, int32_t length) override;
    int32_t SetGameServerBufferData(const void* data, int32_t length, int32_t number) override;
    int32_t GetGameServerBufferData(void* buffer, int32_t size, int32_t number) override;
    int32_t SaveUserGameData(const void* data, int32_t length, const char* key,
                             int32_t record) override;
    int32_t GetUserGameData(void* buffer, int32_t size, const char* key, int32_t record) override;
    int32_t FreeGameMessageBuffer() override;
    bool HasLobbyWindow() override;
    int32_t LobbyWindowCommand(int32_t command) override;

protected:
    int32_t Open(Window* owner) override;
    void Shutdown() override;

private:
    struct Player {
        std::string name;
        bool activated = true;
    };
    struct RecordState {
        bool stored = false;
        std::vector<uint8_t> bytes;
        int32_t loadDelay = 0;
        int32_t loadPolls = 0;  // polls of the current load
        LoadFault loadFault = LoadFault::kNone;
        uint32_t shortLength = 0;
        int32_t saveDelay = 0;
        int32_t savePolls = 0;
        SaveFault saveFault = SaveFault::kNone;
        int32_t saveStatus = 0;  // the last save's status: -2, 1, -1
        int32_t saves = 0;
        std::vector<uint8_t> pendingSave;
    };

    // Records the call; true when it is to fail.
    bool Enter(const char* name);
    void Hand(const Sent& sent);

    mutable std::recursive_mutex mutex_;
    std::vector<std::string> calls_;
    std::set<std::string> failing_;
    int32_t underLock_ = 0;
    int32_t me_ = 0;
    std::map<int32_t, Player> players_;
    std::map<std::string, std::string> options_;
    int32_t status_ = 0;
    int32_t wasRunning_ = 0;
    std::vector<Sent> sent_;
    std::map<int32_t, Responder> responders_;
    std::map<int32_t, RecordState> records_;
    std::vector<uint8_t> buffer_;
    int32_t bufferDelay_ = 0;
    int32_t bufferPolls_ = 0;
    bool bufferAsked_ = false;
    int32_t bufferRequests_ = 0;
    bool lobbyWindow_ = true;
    std::vector<int32_t> lobbyCommands_;
    bool shutDown_ = false;
};
