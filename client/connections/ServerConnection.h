// ServerConnection: what the lobby, room and game server connections share. Each owns
// one TCP socket of the communications library, a send lock and one receive thread
// that reads whole messages and hands each to the connection's handler.
//
// The receive loop (RunReceiveLoop) waits for data at most one receive wait per turn
// and looks at its run flag every turn; it ends without a word when its connection is
// closed by the library, and on a socket error or a message whose header does not
// decode. The first loop of the session that ends on an error shows the connection
// error box and marks the game connection lost; every later one stays silent. A
// message whose fields do not match its format is dropped and logged (its id, never
// its contents); the loop goes on.
//
// Stopping a receive thread never kills it: every wait of the thread can be woken
// (closing the socket wakes its socket wait, the stop event its other waits), and
// StopThread waits at most the stop wait for it. A thread that has not left by then is
// let go and leaves on its own; its connection is kept (ClientSession::Retire) until it
// has.
//
// A handler that asks the member something (a dialog that stays open as long as he
// takes) asks through AskWhileAnswering: the receive thread goes on reading meanwhile,
// answers the server's keep-alive at once and holds every other message, which the
// loop handles in the order they came once the question is answered.
//
// Requests follow one send pattern (SendMessage): the message is built and encoded,
// sent under the send lock, and a partly sent frame gets RetryPendingSend's flushes.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/commlib/MsgHdr.h"
#include "client/commlib/PQComMgr.h"
#include "client/commlib/ProcessMsg.h"
#include "host/sync.h"
#include "host/thread.h"

class ClientSession;

// Fills in a text's "%s" places, in order, with the arguments as they are: an argument
// is never read as a format.
std::string FillIn(const char* text, const std::string& first, const std::string& second = {});

// The member's entry as the lobby (109) and room (111) servers take it: his name twice,
// his skill with 0x40 added for a moderator, his location and his information.
bool SetMemberEntry(PQMessage& m, const std::string& name, int32_t skill, bool moderator,
                    const std::string& location, const std::string& information);

// How a request is sent (ServerConnection::SendMessage).
struct SendOptions {
    bool retry = true;        // a partly sent frame gets RetryPendingSend's flushes
    bool secret = false;      // the message holds a password: wiped once sent
    int32_t lockWaitMs = -1;  // the wait for the send lock (-1: as long as it takes)
    // Sent only when the socket can take it at once (a leave message must not wait
    // for a peer that has stopped reading).
    bool onlyIfWritable = false;
};

class ServerConnection {
public:
    explicit ServerConnection(ClientSession& session);
    virtual ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    void SetServerAddress(const std::string& host, int32_t port);
    std::string GetHost() const;
    int32_t GetPort() const;
    PQSocketRef GetSocket() const;
    ClientSession& Session() { return session_; }

    // Waits at most ms on the receive thread for the connection to be stopped; true
    // when it was.
    bool WaitForStop(uint32_t ms) { return stopEvent_.Wait(ms); }

    // True when no receive thread runs (it has left, or never started); a thread that
    // was let go counts until it has left.
    bool ThreadEnded() const { return !inThread_.load(); }
    // True once the connection's disconnect has begun (see GiveUp).
    bool GivenUp() const;

    // Builds message id (fill sets its fields; false from fill sends nothing), encodes it
    // and sends it; 1 when it was sent whole, 0 otherwise.
    int32_t SendMessage(int32_t id, const std::function<bool(PQMessage&)>& fill,
                        const SendOptions& options);
    int32_t SendMessage(int32_t id, const std::function<bool(PQMessage&)>& fill) {
        return SendMessage(id, fill, SendOptions{});
    }
    // A message whose fields are texts only, in order.
    int32_t SendTexts(int32_t id, std::initializer_list<std::string> texts,
                      const SendOptions& options = SendOptions{});
    // The answer to the server's keep-alive.
    int32_t SendKeepAliveAnswer();
    // The login (601): the member's name, his password without trailing blanks and the
    // blob, sent with retries and wiped once sent.
    int32_t SendLogin(const uint8_t* blob, uint32_t length);
    // Runs ask (a question to the member) on a thread of its own and returns its answer.
    // Called on the receive thread, the thread reads on while it waits: the server's
    // keep-alive (207) is answered at once, every other message is held for the receive
    // loop, which handles the held ones in order before it reads again. On any other
    // thread it asks directly.
    int32_t AskWhileAnswering(const std::function<int32_t()>& ask);
    // Finishes a partly sent frame: sleeps one retry delay and flushes, while bytes are
    // still pending and fewer than attempts flushes were made. The last flush's result:
    // 0 gone, above 0 bytes still pending, below 0 the socket's failure.
    int32_t RetryPendingSend(PQComSoc& socket, int32_t attempts);

protected:
    struct ReceiveProcedure {
        const char* name;     // for the log ("lobby server")
        const char* boxText;  // the connection error box's caption
        std::atomic<int32_t>* runFlag;
        bool waitForLobbyWindow;  // reads only once the lobby window exists
        bool endsOnShownError;    // also ends once another loop has shown its error
        bool needsGameRunning;    // the box only while the member's game runs
    };

    // Makes the socket (TCP, or a UDP socket of kind kPQSocketUdp, opened on localPort)
    // and connects it to the server's address from any local address (a UDP socket:
    // sets it as its one peer); false after the connection error box (caption, the
    // socket's error). An empty host, or one that names no address, never connects
    // anywhere.
    bool OpenSocket(const char* caption, int32_t kind = kPQSocketTcp, uint16_t localPort = 0);
    // A UDP socket on the member's own UDP port with (host, port) as its one peer; 1, or
    // 0 after the connection error box.
    int32_t OpenUdpPeer(const char* caption, const std::string& host, int32_t port);
    // Closes the socket through the manager (its receive thread wakes).
    void CloseSocket();
    // A leave message (id) with the member's name: sent only when the socket can take
    // it at once, after a short wait for the send lock (the peer may have stopped
    // reading); retry as in SendOptions.
    int32_t SendLeave(int32_t id, bool retry);

    // Starts the receive thread; false when it could not, or when the connection has
    // been given up.
    bool StartThread(std::function<void()> body);
    // The connection is given up (its disconnect has begun): from now on no receive
    // thread starts on it, so that a connect under way on another thread cannot leave a
    // thread running on a connection the session no longer holds; a connect that fails
    // meanwhile shows no box. Every disconnect gives its connection up first.
    void GiveUp();

    // Asks the thread to end: its own waits wake and its loop stops at its next turn.
    void RequestStop();
    bool StopRequested() const { return stopRequested_.load(); }
    host::Event& StopEvent() { return stopEvent_; }
    // Waits for the receive thread (see above); on the thread itself it does not wait.
    void StopThread();
    bool OnOwnThread() const;

    // Reads the message of the frame the socket has received (frame bytes long): its
    // header, then its body into msg. False on a socket error (*status the socket's
    // error) or a header that does not decode (*status -1).
    static bool ReadFrame(PQComSoc& socket, int32_t frame, PQMessage& msg, PQMessageHeader& header,
                          uint8_t** buffer, int32_t* status);
    // The receive loop, on the receive thread.
    void RunReceiveLoop(PQMessageHandler& handler, const ReceiveProcedure& procedure);

    ClientSession& session_;

private:
    mutable std::mutex addressLock_;
    std::string host_;
    int32_t port_ = 0;
    PQSocketRef socket_;

    std::mutex sendLock_;
    mutable std::mutex lifeLock_;  // the thread's start against the connection given up
    bool givenUp_ = false;
    host::Thread thread_;
    std::atomic<std::thread::id> threadId_{};
    std::atomic<bool> inThread_{false};
    std::atomic<bool> stopRequested_{false};
    host::Event stopEvent_{true, false};
    // Whole messages read while a question waited (AskWhileAnswering), for the loop;
    // only the receive thread touches them.
    std::deque<std::vector<uint8_t>> held_;
};

// The base of the three server handlers: the session, and dropping a message that
// fails its checks (logged by id and reason, never with its contents).
class ServerHandler : public PQMessageHandler {
public:
    ServerHandler(ClientSession& session, const char* server);

protected:
    // Logs the current message as dropped; returns -1 (the handler's result).
    int32_t Drop(const char* reason);
    PQMessage& Msg() { return *GetCurrentMessage(); }
    // Field readers of the current message (its fields are all there once decoded).
    std::string Text(int index);
    int32_t Int(int index);
    uint8_t Byte(int index);
    uint16_t Word(int index);
    bool Blob(int index, const uint8_t** data, uint32_t* length);
    // Chat from the sender is dropped: the member's "MuteAll" is 1 (anyone but him) or
    // 2 (the members of the lobby window's mute list).
    bool Muted(const std::string& sender);

    ClientSession& session_;
    const char* server_;
};

// A password as the service compares it: without trailing white space.
std::string TrimmedPassword(std::string password);

// A port as the service sends it: 1 to 65535.
inline bool ValidPort(int32_t port) { return port >= 1 && port <= 65535; }
