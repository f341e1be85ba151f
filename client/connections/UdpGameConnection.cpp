/*
 * Carries game data over UDP, sending it as message 703 or 704 and passing each incoming 704 to
 * the game. With registration mode 0 the data waits in the handler for Recv; with a callback or
 * window it is delivered during dispatch. In mode 3 the receive thread fetches a datagram into the
 * socket, signals the game's event and pauses until Recv has decoded it and released the thread.
 * bufferLock_ guards the waiting data, readLock_ the reading of the socket.
 */
#include "client/connections/UdpGameConnection.h"

#include <algorithm>
#include <cstring>

#include "client/api/moxlink.h"
#include "client/connections/Registrations.h"
#include "client/connections/Session.h"
#include "client/connections/Texts.h"

// ---- UdpMessageHandler ----------------------------------------------------------------

UdpMessageHandler::UdpMessageHandler(ClientSession& session) : ServerHandler(session, "udp") {}

int32_t UdpMessageHandler::On704(const uint8_t*) {
    // Field 0 changes meaning with direction: here it is the sender, in SendToPlayer the player
    // addressed.
    const int32_t sender = Int(0);
    const int32_t second = Int(1);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    Blob(0, &data, &length);
    if (length > kUdpDataSize) {
        ++dropped_;
        {
            std::lock_guard<std::mutex> g(bufferLock_);
            // HoldForGame may have set the flag already; left set, TakeWaiting would hand out the
            // previous datagram again.
            waiting_ = false;
        }
        return Drop("game data larger than a datagram's 512 bytes");
    }
    {
        // Released before the registration is used, because mode 0 takes this same mutex again
        // below.
        std::lock_guard<std::mutex> g(bufferLock_);
        if (length) std::memcpy(buffer_, data, length);
        sender_ = sender;
        second_ = second;
        length_ = length;
    }
    int32_t result = -1;
    TheRegistrations().Use(Notice::kUdp, [&](const Registrations::Target& r) {
        if (r.mode == 0) {
            std::lock_guard<std::mutex> g(bufferLock_);
            waiting_ = true;
            return;
        }
        if (DeliverGameData(r, data, length, sender, posted_, buffer_)) result = 0;
    });
    return result;
}

void UdpMessageHandler::HoldForGame() {
    {
        std::lock_guard<std::mutex> g(bufferLock_);
        // Set before heldForGame_, so a Recv that sees the hold also finds the data marked as
        // waiting.
        waiting_ = true;
    }
    heldForGame_ = true;
}

int32_t UdpMessageHandler::TakeWaiting(uint8_t* buffer, uint32_t size, int32_t* sender) {
    std::lock_guard<std::mutex> g(bufferLock_);
    if (!waiting_) return -1;
    waiting_ = false;
    if (sender) *sender = sender_;
    // The datagram is handed out once, even if cut: with 300 bytes waiting and a size of 100, the
    // other 200 are lost.
    const uint32_t n = std::min(size, length_);
    if (n && buffer) std::memcpy(buffer, buffer_, n);
    return static_cast<int32_t>(n);
}

void UdpMessageHandler::ReleaseThread() {
    // The exchange allows one release per hold, so a second Recv cannot send the thread ahead.
    if (heldForGame_.exchange(false)) threadEvent_.Set();
}

// ---- UdpGameConnection ----------------------------------------------------------------

UdpGameConnection::UdpGameConnection(ClientSession& session)
    : ServerConnection(session), handler_(session) {}

UdpGameConnection::~UdpGameConnection() {
    stopped_ = true;
    RequestStop();
    handler_.ThreadEvent().Set();
    CloseSocket();
}

int32_t UdpGameConnection::Connect(const std::string& host, int32_t port) {
    return OpenUdpPeer(text::kConnectUdpGame, host, port);
}

// gameServerConnected must be set before this call, or the loop ends at once without a report.
bool UdpGameConnection::StartReceiveThread() {
    return StartThread([this] { ReceiveLoop(); });
}

int32_t UdpGameConnection::Disconnect() {
    GiveUp();
    CloseSocket();
    // The stop flags go before the event: a thread woken by it tests them next and would otherwise
    // read on.
    stopped_ = true;
    RequestStop();
    handler_.ThreadEvent().Set();  // a thread waiting for the game to take a datagram
    StopThread();
    return 1;
}

int32_t UdpGameConnection::SendDatagram(int32_t id, const std::function<bool(PQMessage&)>& fill,
                                        uint32_t length) {
    if (length > kUdpDataSize) {
        session_.Host().Log("udp: game data larger than a datagram's 512 bytes was not sent");
        return 0;
    }
    // A datagram goes out whole or not at all, so there is no unsent rest for a retry to flush.
    SendOptions once;
    once.retry = false;
    return SendMessage(id, fill, once);
}

int32_t UdpGameConnection::SendToAll(const uint8_t* data, uint32_t length) {
    return SendDatagram(
        703, [&](PQMessage& m) { return m.SetBlob(0, data, length) != 0; }, length);
}

int32_t UdpGameConnection::SendToPlayer(const uint8_t* data, uint32_t length, int32_t player,
                                        int32_t second) {
    return SendDatagram(
        704,
        [&](PQMessage& m) {
            return m.SetInt(0, player) && m.SetInt(1, second) && m.SetBlob(0, data, length);
        },
        length);
}

bool UdpGameConnection::ReadAndDispatch(bool receive, int32_t* status) {
    PQMessage msg(session_.Formats());
    PQMessageHeader header;
    {
        // Keeps Recv and the receive thread from mixing their frames. It ends before the dispatch,
        // which may call into the game.
        std::lock_guard<std::recursive_mutex> g(readLock_);
        PQSocketRef s = GetSocket();
        if (!s) {
            *status = -1;
            return false;
        }
        // With receive false, the datagram the thread has already fetched is read from the socket.
        // Status -2 stands for nothing there, -1 for no socket.
        int32_t size = receive ? s->Receive() : s->Read(nullptr, kPQMaxFrame, true);
        if (size < 0) {
            *status = s->GetLastError();
            return false;
        }
        if (size == 0) {
            *status = -2;
            return false;
        }
        uint8_t* buffer = nullptr;
        if (!ReadFrame(*s, size, msg, header, &buffer, status)) return false;
    }
    if (msg.DecodeFields())
        handler_.Dispatch(&msg, header, msg.GetBuffer());
    else
        session_.Host().Log("udp: message " + std::to_string(header.id) +
                            " dropped: its fields do not match its format");
    return true;
}

void UdpGameConnection::ReceiveLoop() {
    int32_t status = -2;
    PQSocketRef s = GetSocket();
    auto running = [&] {
        return session_.gameServerConnected.load() != 0 && !stopped_ && !StopRequested() &&
               session_.closing.load() == 0;
    };
    while (s && running()) {
        const int32_t w = s->Wait(false, session_.Timing().receiveWaitSeconds);
        // Nothing arrived: go round and test the flags again. With the real timing that is every 5
        // seconds, within the 6 second stop wait.
        if (w == -2) continue;
        if (w < 0) {
            status = s->GetLastError();
            break;
        }
        if (TheRegistrations().Mode(Notice::kUdp) != 3) {
            int32_t why = 0;
            if (!ReadAndDispatch(true, &why)) {
                if (why == -2) continue;
                status = why;
                break;
            }
            continue;
        }
        // Event mode: the game takes the datagram (RecvUDPMessage); the next one is read
        // only once it has.
        while (running() && !handler_.ThreadEvent().Wait(session_.Timing().stopWaitMs)) {
        }
        // The wait also ends on a stop, and Disconnect sets the event itself, so the flags are
        // tested again before reading.
        if (!running()) break;
        int32_t frame;
        {
            std::lock_guard<std::recursive_mutex> g(readLock_);
            frame = s->Receive();
        }
        if (frame < 0) {
            status = s->GetLastError();
            break;
        }
        if (frame == 0) {
            // Nothing is held, so no Recv will release the thread; it lets itself through the next
            // wait.
            handler_.ThreadEvent().Set();
            continue;
        }
        // Must come before the signal: the game may call Recv as soon as it is woken.
        handler_.HoldForGame();
        TheRegistrations().Use(Notice::kUdp, [](const Registrations::Target& r) {
            if (auto* event = static_cast<MoxEvent*>(r.event); event && event->signal)
                event->signal(event->context);
        });
    }
    // A status still at -2 means no error. errorShown is tested last, so an intended stop does not
    // use it up.
    if (running() && status >= -1 && session_.errorShown.exchange(1) == 0) {
        session_.Host().ShowConnectionError(text::kUdpThread, status);
        session_.SetGameStatus(-1);
    }
}

int32_t UdpGameConnection::Recv(uint8_t* buffer, uint32_t size, int32_t* sender) {
    const bool eventMode = TheRegistrations().Mode(Notice::kUdp) == 3;
    const bool held = handler_.HeldForGame();
    int32_t why = 0;
    // In event mode the datagram waits in the socket's buffer, read by the thread.
    const bool read = ReadAndDispatch(!(eventMode && held), &why);
    int32_t result;
    // -1 means that there was nothing to read; 0 also covers a datagram already delivered
    // elsewhere or a failed read.
    if (!read && why == -2 && !(eventMode && held))
        result = -1;
    else
        result = std::max<int32_t>(handler_.TakeWaiting(buffer, size, sender), 0);
    // Comes after the data is taken, and also after a failed read, so the thread is not left
    // waiting.
    if (eventMode) handler_.ReleaseThread();
    return result;
}

// Looks without waiting; a missing socket or an error counts as no data.
int32_t UdpGameConnection::CheckAny() {
    PQSocketRef s = GetSocket();
    return s && s->Wait(false, 0) == 0 ? 1 : 0;
}
