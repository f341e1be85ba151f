/*
 * Passes what the connections report on to the game that loaded the library, and opens, replaces
 * and closes the game's three links. A notification looks up the game's registration and either
 * calls its callback or posts to its window, so what is posted must outlive the call while
 * callback data need not. The links sit in shared slots guarded by lock_. Opening one first closes
 * the old one, which is taken out under the lock, stopped outside it and then handed to the
 * session to keep until its thread has left.
 */
#include "client/connections/SessionGame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "client/api/moxlink.h"
#include "client/connections/GameMessageConnection.h"
#include "client/connections/Registrations.h"
#include "client/connections/Session.h"
#include "client/connections/UdpGameConnection.h"
#include "client/connections/UdpTest.h"

// publicInfo_ in the class is a plain array of 120 bytes. This check ties it to the record the
// game reads, so a change of layout stops the build instead of cutting records short.
static_assert(sizeof(MoxPublicInfo) == 120, "the public information record is 120 bytes");

namespace {

// A notification that carries one number: a callback, or a window message with the
// number as its first parameter. False when the game has not registered for it.
bool DeliverNumber(Notice kind, int32_t value) {
    // Tells whether the game registered, not whether the notice arrived: PostToWindow's result is
    // not used.
    bool registered = false;
    TheRegistrations().Use(kind, [&](const Registrations::Target& r) {
        if (r.mode == 0) return;
        registered = true;
        if (r.callback)
            reinterpret_cast<MoxIntCallback>(r.callback)(value);
        else if (r.window)
            PostToWindow(r, static_cast<uintptr_t>(value), 0);
    });
    return registered;
}

}  // namespace

SessionGame::~SessionGame() = default;

// The copy taken under the lock keeps the link allocated for the caller even if it is closed
// meanwhile; null when the slot is empty.
std::shared_ptr<GameMessageConnection> SessionGame::GameMessageLink() const {
    std::lock_guard<std::mutex> g(lock_);
    return gameMessage_;
}

std::shared_ptr<UdpGameConnection> SessionGame::UdpLink() const {
    std::lock_guard<std::mutex> g(lock_);
    return udp_;
}

std::shared_ptr<UdpTest> SessionGame::Test() const {
    std::lock_guard<std::mutex> g(lock_);
    return test_;
}

// ---- GameEvents -----------------------------------------------------------------------

void SessionGame::Connected(int32_t connected) { DeliverNumber(Notice::kConnected, connected); }

void SessionGame::PlayerLeft(int32_t playerNumber) {
    DeliverNumber(Notice::kPlayerLeft, playerNumber);
}

void SessionGame::PlayerJoined() {
    TheRegistrations().Use(Notice::kPlayerJoined, [&](const Registrations::Target& r) {
        if (r.mode == 0) return;
        if (r.callback)
            reinterpret_cast<MoxVoidCallback>(r.callback)();
        else if (r.window)
            PostToWindow(r, 0, 0);
    });
}

bool SessionGame::UserDisconnected(int32_t ownPlayerNumber) {
    return DeliverNumber(Notice::kUserDisconnected, ownPlayerNumber);
}

bool SessionGame::SpecialChat(const std::string& text, const std::string& sender, int32_t kind) {
    Registrations& regs = TheRegistrations();
    bool registered = false;
    regs.UseChat(true, [&](const Registrations::Target& r, char* buffer) {
        if (r.mode == 0) return;
        registered = true;
        // The text (cut to the buffer) and a sender field of 32 bytes followed by the kind.
        struct SenderAndKind {
            // Room for 31 bytes of name and the ending zero: a 40-character sender keeps its first
            // 31.
            char sender[32];
            int32_t kind;
        };
        if (r.callback) {
            // A callback is done with its data when it returns, so local copies are enough here
            // and the shared chat buffer stays untouched.
            char copy[kChatBufferSize] = {};
            SenderAndKind who{};
            std::memcpy(copy, text.data(), std::min(text.size(), kChatBufferSize - 1));
            std::memcpy(who.sender, sender.data(), std::min<size_t>(sender.size(), 31));
            reinterpret_cast<MoxChatCallback>(r.callback)(copy, who.sender, kind);
            return;
        }
        if (!r.window || !buffer) return;
        // A window handles a posted message after this function has returned, so the record must
        // not live on the stack.
        static SenderAndKind posted;  // valid until the next special chat
        std::lock_guard<std::mutex> b(regs.chatBufferLock);
        // Clearing the whole buffer removes the tail of a longer earlier text and supplies the
        // ending zero, as at most kChatBufferSize - 1 bytes are copied.
        std::memset(buffer, 0, kChatBufferSize);
        std::memcpy(buffer, text.data(), std::min(text.size(), kChatBufferSize - 1));
        posted = SenderAndKind{};
        std::memcpy(posted.sender, sender.data(), std::min<size_t>(sender.size(), 31));
        posted.kind = kind;
        PostToWindow(r, reinterpret_cast<uintptr_t>(&posted), reinterpret_cast<intptr_t>(buffer));
    });
    return registered;
}

// True only for mode 1 with a callback; a window registration gives false.
bool SessionGame::HandlesOwnChat() {
    bool own = false;
    TheRegistrations().UseChat(
        false, [&](const Registrations::Target& r, char*) { own = r.mode == 1 && r.callback; });
    return own;
}

void SessionGame::PublicInfo(const uint8_t* record, size_t size) {
    TheRegistrations().Use(Notice::kPublicInfo, [&](const Registrations::Target& r) {
        if (r.mode == 0) return;
        if (r.callback) {
            // A record shorter than 120 bytes reaches the callback padded with zeros, a longer one
            // is cut.
            uint8_t copy[sizeof publicInfo_] = {};
            std::memcpy(copy, record, std::min(size, sizeof copy));
            reinterpret_cast<MoxRecordCallback>(r.callback)(copy);
        } else if (r.window) {
            std::memcpy(publicInfo_, record, std::min(size, sizeof publicInfo_));
            PostToWindow(r, reinterpret_cast<uintptr_t>(publicInfo_), 0);
        }
    });
}

bool SessionGame::CustomServerReply(const uint8_t* data, size_t size) {
    bool delivered = false;
    TheRegistrations().UseCustomServer([&](const Registrations::Target& r) {
        // Only a window can take these replies; a callback is not looked at, and message number 0
        // counts as no registration.
        if (!r.window || r.message == 0) return;
        // The game frees the copy with FreeCustomServerMessage.
        void* copy = std::malloc(size ? size : 1);
        // An empty reply still asked for one byte, so null here means that memory ran out.
        if (!copy) return;
        if (size) std::memcpy(copy, data, size);
        delivered = PostToWindow(r, static_cast<uintptr_t>(size), reinterpret_cast<intptr_t>(copy));
        // The game owns the copy only once the post has succeeded; otherwise it is freed here.
        if (!delivered) std::free(copy);
    });
    return delivered;
}

bool GameSupportsType(const std::string& gameType) {
    bool supported = true;
    TheRegistrations().Use(Notice::kGameAttempted, [&](const Registrations::Target& r) {
        if (r.mode == 0) return;
        if (r.callback) {
            // Only an answer of exactly 1 means supported; any other value refuses the type.
            supported = reinterpret_cast<MoxGameTypeCallback>(r.callback)(gameType.c_str()) == 1;
        } else if (auto* sink = static_cast<MoxWindowSink*>(r.window); sink && sink->send) {
            // Sent rather than posted, because the answer is needed now and the string is only
            // good for the length of the call.
            supported = sink->send(sink->context, r.message,
                                   reinterpret_cast<uintptr_t>(gameType.c_str()), 0) == 1;
        }
    });
    return supported;
}

// ---- GameLinks ------------------------------------------------------------------------

template <typename C, typename R>
void SessionGame::Close(std::shared_ptr<C>& slot, R (C::*stop)()) {
    std::shared_ptr<C> old;
    {
        // Moving the link out empties the slot, so of two closers at once only one gets it and the
        // other returns below. The stop then runs without lock_, or the accessors would block
        // while a thread is waited for.
        std::lock_guard<std::mutex> g(lock_);
        old = std::move(slot);
    }
    if (!old) return;
    ((*old).*stop)();
    session_.Retire(old);
}

GameLinks::Result SessionGame::OpenGameMessageLink(const std::string& host, int32_t port) {
    CloseGameMessageLink();
    std::shared_ptr<GameMessageConnection> c(new (std::nothrow) GameMessageConnection(session_));
    if (!c) return Result::NotCreated;
    {
        std::lock_guard<std::mutex> g(lock_);
        // Stored before connecting, so the link can be found and closed while Connect runs. After
        // a failed connect it stays in the slot until the next close or open.
        gameMessage_ = c;
    }
    return c->Connect(host, port) == 1 ? Result::Opened : Result::NotConnected;
}

void SessionGame::CloseGameMessageLink() {
    Close(gameMessage_, &GameMessageConnection::Disconnect);
}

GameLinks::Result SessionGame::OpenUdpGameLink(const std::string& host, int32_t port) {
    CloseUdpGameLink();
    std::shared_ptr<UdpGameConnection> c(new (std::nothrow) UdpGameConnection(session_));
    if (!c) return Result::NotCreated;
    {
        std::lock_guard<std::mutex> g(lock_);
        udp_ = c;
    }
    if (!c->Connect(host, port)) return Result::NotConnected;
    // A thread is started only if the game has registered for UDP notices; without one the game
    // fetches datagrams through Recv. A thread that does not start is logged, and the link still
    // counts as opened.
    if (TheRegistrations().Mode(Notice::kUdp) != 0 && !c->StartReceiveThread())
        session_.Host().Log("udp: the receive thread did not start");
    return Result::Opened;
}

void SessionGame::CloseUdpGameLink() { Close(udp_, &UdpGameConnection::Disconnect); }

bool SessionGame::CreateUdpTest() {
    StopUdpTest();
    std::shared_ptr<UdpTest> t(new (std::nothrow) UdpTest(session_));
    if (!t) return false;
    // Taken only after StopUdpTest, which locks the same non-recursive mutex.
    std::lock_guard<std::mutex> g(lock_);
    test_ = std::move(t);
    return true;
}

// Creates, connects, starts the clock and then the probe thread. The first failure returns false,
// and a test already created stays in its slot until it is stopped or replaced.
bool SessionGame::StartUdpTest(const std::string& host, int32_t port) {
    // A test under way is stopped; the new one runs on a socket of its own.
    if (!CreateUdpTest()) return false;
    std::shared_ptr<UdpTest> t = Test();
    if (!t->Connect(host, port)) return false;
    t->StartClock();
    return t->StartProbeThread();
}

void SessionGame::StopUdpTest() { Close(test_, &UdpTest::Stop); }
