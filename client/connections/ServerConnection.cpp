/*
 * Carries one connection's traffic both ways: callers build and send messages under a send lock,
 * while a receive thread waits for frames, decodes them and dispatches them to a handler. The
 * socket must be opened before the thread starts, because the receive loop takes its reference
 * once, at its beginning. Teardown needs both a stop request and a closed socket, since each wakes
 * a different wait. When a handler asks the member a question, reading moves into
 * AskWhileAnswering, which queues messages that the loop later takes before it touches the socket
 * again.
 */
#include "client/connections/ServerConnection.h"

#include <chrono>
#include <condition_variable>
#include <cstring>

#include "client/connections/Session.h"
#include "host/clock.h"
#include "host/seal.h"

// One pass over text, so a "%s" inside an argument is copied and never filled. The text "%s: %s
// %s" with "a" and "b" gives "a: b %s", as a third place stays literal.
std::string FillIn(const char* text, const std::string& first, const std::string& second) {
    std::string out;
    int used = 0;
    for (const char* p = text; *p; ++p) {
        // Looking at p[1] is within bounds: p[0] is not the terminator here, so p[1] is at worst
        // the terminator itself.
        if (p[0] == '%' && p[1] == 's' && used < 2) {
            out += used++ == 0 ? first : second;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

std::string TrimmedPassword(std::string password) {
    while (!password.empty() && (password.back() == ' ' || password.back() == '\t' ||
                                 password.back() == '\r' || password.back() == '\n'))
        password.pop_back();
    return password;
}

bool SetMemberEntry(PQMessage& m, const std::string& name, int32_t skill, bool moderator,
                    const std::string& location, const std::string& information) {
    // Skill and moderator mark share one byte: skill 3 gives 0x03, or 0x43 for a moderator. They
    // stay distinguishable only for skills from 0 to 63.
    const char flags = static_cast<char>(skill + (moderator ? 0x40 : 0));
    // Field indexes count per type, so character 0 and string 0 are different fields. The first
    // setter that fails ends the chain, and the false result keeps SendMessage from sending.
    return m.SetString(0, name.c_str()) && m.SetString(1, name.c_str()) && m.SetChar(0, flags) &&
           m.SetString(2, location.c_str()) && m.SetString(3, information.c_str());
}

ServerConnection::ServerConnection(ClientSession& session) : session_(session) {}

ServerConnection::~ServerConnection() {
    // Both wake-ups come before the join below: the event ends the thread's other waits, the
    // closed socket its socket wait. Without them the unlimited join could wait for good.
    RequestStop();
    CloseSocket();
    // The session keeps a connection until its thread has left, so this only waits
    // for a thread in its last steps. A thread cannot wait for itself.
    if (OnOwnThread())
        thread_.Detach();
    else
        thread_.Join(host::kInfinite);
}

void ServerConnection::SetServerAddress(const std::string& host, int32_t port) {
    std::lock_guard<std::mutex> g(addressLock_);
    host_ = host;
    port_ = port;
}

std::string ServerConnection::GetHost() const {
    std::lock_guard<std::mutex> g(addressLock_);
    return host_;
}

int32_t ServerConnection::GetPort() const {
    std::lock_guard<std::mutex> g(addressLock_);
    return port_;
}

// Hands out a copy of the reference, so the lock covers only the copying and not the send or wait
// the caller then does on the socket.
PQSocketRef ServerConnection::GetSocket() const {
    std::lock_guard<std::mutex> g(addressLock_);
    return socket_;
}

bool ServerConnection::OpenSocket(const char* caption, int32_t kind, uint16_t localPort) {
    const std::string host = GetHost();
    const int32_t port = GetPort();
    CloseSocket();  // a connection opened again gives up its old socket first
    PQSocketRef s = session_.Comms().CreateSocket(kind);
    if (!s) {
        if (!GivenUp())
            session_.Host().ShowConnectionError(caption, session_.Comms().GetLastError());
        return false;
    }
    {
        // Stored before Resolve and Connect run, so that CloseSocket on another thread can reach a
        // socket that is still connecting.
        std::lock_guard<std::mutex> g(addressLock_);
        socket_ = s;
    }
    // Neither an empty host nor the "any" address may stand for this machine.
    int32_t address = -1;
    if (!host.empty()) address = s->Resolve(host.c_str());
    // The port is checked as 32 bits before it is narrowed: 65616 would otherwise turn into port
    // 80. The starting value -1 makes an empty host fail here too.
    bool ok = address != -1 && address != 0 && ValidPort(port);
    // No socket call has failed on this path, so the error the box reads from the socket is set by
    // hand.
    if (!ok)
        s->SetLastError(kPQErrNotResolved);
    else
        ok = s->Open(host::ws::kAddrAny, localPort) >= 0 &&
             s->Connect(static_cast<uint32_t>(address), static_cast<uint16_t>(port)) == 0;
    if (!ok && !GivenUp()) session_.Host().ShowConnectionError(caption, s->GetLastError());
    return ok;
}

int32_t ServerConnection::OpenUdpPeer(const char* caption, const std::string& host, int32_t port) {
    SetServerAddress(host, port);
    // An own port outside 1 to 65535 is passed as 0, the same local port OpenSocket uses by
    // default.
    const int32_t own = session_.Profile().Read([](const LobbyState& s) { return s.udpPort; });
    return OpenSocket(caption, kPQSocketUdp, static_cast<uint16_t>(ValidPort(own) ? own : 0)) ? 1
                                                                                              : 0;
}

// The reference stays in socket_ after closing, so a non-null GetSocket does not prove that the
// connection is up.
void ServerConnection::CloseSocket() {
    PQSocketRef s = GetSocket();
    if (s) session_.Comms().CloseSocket(s);
}

// Runs with the caller's send lock held, so no other message gets between the parts of a frame. It
// flushes at least once, even for attempts 0. Flushes returning 5, 2 and 0 end in 0 with three
// attempts, but in 2 with only two.
int32_t ServerConnection::RetryPendingSend(PQComSoc& socket, int32_t attempts) {
    int32_t result = 0;
    int32_t flushes = 0;
    do {
        host::SleepMs(session_.Timing().retryDelayMs);
        result = socket.Flush();
        ++flushes;
    } while (result > 0 && flushes < attempts);
    return result;
}

int32_t ServerConnection::SendMessage(int32_t id, const std::function<bool(PQMessage&)>& fill,
                                      const SendOptions& options) {
    PQMessage msg(session_.Formats());
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    // Built before the send lock is taken, so a slow fill does not hold up other senders.
    const bool built = msg.BeginEncode(id) && fill(msg) && msg.Encode(&bytes, &length);
    PQSocketRef s = GetSocket();
    // Stays -1 when building fails, there is no socket, the lock is not obtained or the socket is
    // not writable; all of these return 0 to the caller.
    int32_t result = -1;
    if (built && s) {
        std::unique_lock<std::mutex> lock(sendLock_, std::defer_lock);
        if (options.lockWaitMs < 0) {
            lock.lock();
        } else {
            // A bounded wait: a sender that another one blocks gives up.
            const uint32_t start = host::NowMs();
            // The lock is tried before the clock is read, so a wait of 0 still makes one attempt.
            // The unsigned difference survives a clock wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
            while (!lock.try_lock() &&
                   host::NowMs() - start < static_cast<uint32_t>(options.lockWaitMs))
                host::SleepMs(1);
        }
        if (lock.owns_lock() && (!options.onlyIfWritable || s->Wait(true, 0) == 0)) {
            result = s->Send(bytes, static_cast<int32_t>(length));
            // -2 stands for a partly sent frame. With retry off it is left as it is and reported
            // as 0, like a failure.
            if (result == -2 && options.retry)
                result = RetryPendingSend(*s, session_.Timing().retryAttempts);
            if (options.secret) s->WipeSendBuffer();
        }
    }
    // Outside the send branch, so the password is also wiped from a message that was never sent.
    if (options.secret) msg.Wipe();
    return result == 0 ? 1 : 0;
}

int32_t ServerConnection::SendTexts(int32_t id, std::initializer_list<std::string> texts,
                                    const SendOptions& options) {
    return SendMessage(
        id,
        [&](PQMessage& m) {
            int i = 0;
            // The position in the list is the string index; one refused text abandons the whole
            // message.
            for (const std::string& t : texts)
                if (!m.SetString(i++, t.c_str())) return false;
            return true;
        },
        options);
}

int32_t ServerConnection::SendKeepAliveAnswer() {
    return SendMessage(107, [](PQMessage&) { return true; });
}

int32_t ServerConnection::SendLogin(const uint8_t* blob, uint32_t length) {
    const std::string name = session_.Profile().MemberName();
    std::string password = TrimmedPassword(session_.Profile().Password());
    SendOptions secret;
    secret.secret = true;
    const int32_t sent = SendMessage(
        601,
        [&](PQMessage& m) {
            return m.SetString(0, name.c_str()) && m.SetString(1, password.c_str()) &&
                   m.SetBlob(0, blob, length);
        },
        secret);
    // Only after SendMessage has returned, because fill reads this copy by reference. The secret
    // option covers the message and the socket's buffer, but not this string.
    host::WipeString(password);
    return sent;
}

int32_t ServerConnection::SendLeave(int32_t id, bool retry) {
    SendOptions leave;
    leave.retry = retry;
    leave.onlyIfWritable = true;
    // Twice the retry delay gives a sender sleeping in RetryPendingSend time for its next flush: a
    // delay of 50 ms allows a wait of 100 ms.
    leave.lockWaitMs = static_cast<int32_t>(session_.Timing().retryDelayMs * 2);
    return SendTexts(id, {session_.Profile().MemberName()}, leave);
}

// Final for this object, as givenUp_ is never set back; connecting anew takes a new connection.
void ServerConnection::GiveUp() {
    std::lock_guard<std::mutex> g(lifeLock_);
    givenUp_ = true;
}

bool ServerConnection::GivenUp() const {
    std::lock_guard<std::mutex> g(lifeLock_);
    return givenUp_;
}

bool ServerConnection::StartThread(std::function<void()> body) {
    // Held across the whole start, so GiveUp comes either before it, and the start is refused, or
    // after it, when the thread is already there to be stopped.
    std::lock_guard<std::mutex> g(lifeLock_);
    if (givenUp_) {
        session_.Host().Log("a connection given up starts no receive thread");
        return false;
    }
    stopRequested_ = false;
    stopEvent_.Reset();
    // Set by the starter rather than the thread. Otherwise ThreadEnded would be true until the new
    // thread first ran, and the connection could be freed under it.
    inThread_ = true;
    const bool started = thread_.Start([this, body = std::move(body)] {
        // Written before body runs, so OnOwnThread answers correctly for everything the loop and
        // its handlers call.
        threadId_ = std::this_thread::get_id();
        body();
        inThread_ = false;  // the last use of the connection by its thread
    });
    if (!started) inThread_ = false;
    return started;
}

void ServerConnection::RequestStop() {
    // The flag goes first, so a thread woken by the event already finds the stop requested.
    stopRequested_ = true;
    stopEvent_.Set();
}

bool ServerConnection::OnOwnThread() const {
    // inThread_ matters because threadId_ keeps its value after the thread ends, and the system
    // may give the same id to a later thread.
    return inThread_.load() && threadId_.load() == std::this_thread::get_id();
}

// Does not close the socket: a loop inside its socket wait notices the stop early only if
// CloseSocket was called as well, otherwise when that wait runs out.
void ServerConnection::StopThread() {
    RequestStop();
    if (OnOwnThread()) return;  // the loop ends at its next turn; the owner deletes it
    if (thread_.Join(session_.Timing().stopWaitMs)) return;
    // Still inside a wait that could not be woken (a box, the game's own callback):
    // let it leave by itself; the session keeps the connection until it has.
    session_.Host().Log("receive thread did not end within the stop wait; left to end by itself");
    thread_.Detach();
}

int32_t ServerConnection::AskWhileAnswering(const std::function<int32_t()>& ask) {
    if (!OnOwnThread()) return ask();
    std::mutex m;
    std::condition_variable cv;
    bool answered = false;
    int32_t answer = 0;
    host::Thread asker;
    // The asking thread works on this function's locals by reference, so every path after a
    // successful start has to reach the join below.
    const bool started = asker.Start([&] {
        const int32_t a = ask();
        std::lock_guard<std::mutex> g(m);
        answer = a;
        answered = true;
        cv.notify_all();
    });
    // Without a second thread the question is still asked, but nothing is read or answered until
    // the member replies.
    if (!started) return ask();
    auto isAnswered = [&] {
        std::lock_guard<std::mutex> g(m);
        return answered;
    };
    // A turn's wait: how late the loop may notice the answer.
    constexpr int32_t kTurnMs = 20;
    PQSocketRef s = GetSocket();
    while (s && !isAnswered()) {
        const int32_t w = s->WaitMs(false, kTurnMs);
        // -2 is a wait that ran out with nothing to read; the loop then looks for the answer
        // again.
        if (w == -2) continue;
        const int32_t frame = w < 0 ? -1 : s->Receive();
        if (frame == 0) continue;
        PQMessageHeader header;
        // A failed wait or receive gives an empty buffer, and the test below then stops before
        // reading into it.
        std::vector<uint8_t> bytes(frame > 0 ? static_cast<size_t>(frame) : 0);
        if (frame < 0 || s->Read(bytes.data(), frame, false) != frame) {
            s = nullptr;  // the loop meets the failure again once the question is answered
            break;
        }
        if (header.Read(bytes.data(), bytes.size()) && header.id == 314)
            s->WipeReceiveBuffer();  // the member's own profile: its copy is held only
        // Answered here and not queued, so the loop does not answer the same keep-alive a second
        // time.
        if (header.id == 207)
            SendKeepAliveAnswer();
        else
            held_.push_back(std::move(bytes));
    }
    {
        std::unique_lock<std::mutex> g(m);
        // Needed when the reading stopped early or there was no socket; if the answer is already
        // there, it returns at once.
        cv.wait(g, [&] { return answered; });
    }
    asker.Join(host::kInfinite);
    return answer;
}

bool ServerConnection::ReadFrame(PQComSoc& s, int32_t frame, PQMessage& msg,
                                 PQMessageHeader& header, uint8_t** buffer, int32_t* status) {
    uint8_t head[kPQHeaderSize];
    // The last argument leaves the bytes in the socket, so the second read starts at the header
    // again and takes the whole message.
    const int32_t got = s.Read(head, sizeof head, true);
    if (got < 0) {
        *status = s.GetLastError();
        return false;
    }
    if (!header.Read(head, static_cast<size_t>(got)) ||
        !msg.DecodeHeader(header, buffer, static_cast<uint32_t>(frame))) {
        *status = -1;
        return false;
    }
    if (s.Read(*buffer, static_cast<int32_t>(header.totalLength), false) !=
        static_cast<int32_t>(header.totalLength)) {
        *status = s.GetLastError();
        return false;
    }
    return true;
}

void ServerConnection::RunReceiveLoop(PQMessageHandler& handler, const ReceiveProcedure& p) {
    // -2 means nothing to report, since the box needs -1 (an undecodable header) or above. A loop
    // that never got a socket therefore ends silently.
    int32_t status = -2;
    PQSocketRef s = GetSocket();
    // Asked every turn and once more after the loop, so an error caused by a deliberate stop or a
    // closing session shows no box.
    auto running = [&] {
        return p.runFlag->load() != 0 && !stopRequested_ && session_.closing.load() == 0;
    };
    if (p.waitForLobbyWindow && !session_.WaitLobbyWindowReady(stopEvent_)) s = nullptr;
    while (s && running()) {
        PQMessageHeader header;
        PQMessage msg(session_.Formats());
        uint8_t* buffer = nullptr;
        if (!held_.empty()) {
            // A message read while a question waited, in its turn.
            std::vector<uint8_t> bytes = std::move(held_.front());
            // Removed before dispatch, because the handler may ask again and append newer messages
            // at the back; the order of arrival still holds.
            held_.pop_front();
            const bool decoded =
                header.Read(bytes.data(), bytes.size()) &&
                msg.DecodeHeader(header, &buffer, static_cast<uint32_t>(bytes.size()));
            if (decoded) std::memcpy(buffer, bytes.data(), header.totalLength);
            // Wiped whether it decoded or not, as a held message may be the profile with the
            // password.
            host::WipeMemory(bytes.data(), bytes.size());
            if (!decoded) {
                status = -1;
                break;
            }
        } else {
            const int32_t w = s->Wait(false, session_.Timing().receiveWaitSeconds);
            if (w == -2) continue;
            // A loop ending because another showed its error also passes through here, but the
            // exchange on errorShown below keeps it silent.
            if (w < 0 || (p.endsOnShownError && session_.errorShown.load() != 0)) {
                status = s->GetLastError();
                break;
            }
            const int32_t frame = s->Receive();
            if (frame < 0) {
                status = s->GetLastError();
                break;
            }
            if (frame == 0) continue;
            if (!ReadFrame(*s, frame, msg, header, &buffer, &status)) break;
        }
        // The whole frame has been taken by now, so dropping a message leaves the next read at the
        // start of the next one.
        if (msg.DecodeFields())
            handler.Dispatch(&msg, header, buffer);
        else
            session_.Host().Log(std::string(p.name) + ": message " + std::to_string(header.id) +
                                " dropped: its fields do not match its format");
        // The member's own profile carries his password, also when it was dropped.
        if (header.id == 314) {
            msg.Wipe();
            s->WipeReceiveBuffer();
        }
    }
    const bool broken = running() && status >= -1 &&
                        (!p.needsGameRunning || session_.Profile().Read([](const LobbyState& st) {
                            return st.gameRunning;
                        }));
    // The exchange lets exactly one loop through: if two fail together, one gets 0 and shows the
    // box, the other gets 1.
    if (broken && session_.errorShown.exchange(1) == 0) {
        session_.Host().ShowConnectionError(p.boxText, status);
        session_.SetGameStatus(-1);
    }
}

// ---- ServerHandler -----------------------------------------------------------------

ServerHandler::ServerHandler(ClientSession& session, const char* server)
    : PQMessageHandler(session.Formats()), session_(session), server_(server) {}

int32_t ServerHandler::Drop(const char* reason) {
    session_.Host().Log(std::string(server_) + ": message " + std::to_string(Msg().GetId()) +
                        " dropped: " + reason);
    return -1;
}

std::string ServerHandler::Text(int index) {
    const char* t = nullptr;
    uint32_t n = 0;
    if (!Msg().GetStringView(index, &t, &n)) return std::string();
    return std::string(t, n);
}

// A field that cannot be read gives 0, so the caller cannot tell it from a 0 that was sent; Byte
// and Word do the same.
int32_t ServerHandler::Int(int index) {
    int32_t v = 0;
    Msg().GetInt(index, &v);
    return v;
}

uint8_t ServerHandler::Byte(int index) {
    char c = 0;
    Msg().GetChar(index, &c);
    // The unsigned result keeps bytes above 0x7F positive: 0xC3 reads as 195, also where char is
    // signed.
    return static_cast<uint8_t>(c);
}

uint16_t ServerHandler::Word(int index) {
    uint16_t v = 0;
    Msg().GetWord(index, &v);
    return v;
}

bool ServerHandler::Blob(int index, const uint8_t** data, uint32_t* length) {
    return Msg().GetBlobView(index, data, length) != 0;
}

bool ServerHandler::Muted(const std::string& sender) {
    const std::string own = session_.Profile().MemberName();
    const int32_t mute = session_.Settings().GetInt(own, member_setting::kMuteAll);
    // Only mode 1 exempts the member's own messages; in mode 2 the host's list alone decides, even
    // for his own name.
    return (mute == 1 && sender != own) || (mute == 2 && session_.Host().IsMuted(sender));
}
