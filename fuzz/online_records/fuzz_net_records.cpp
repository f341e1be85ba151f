// Fuzz target: the game message records a peer sends (types 1 to 8, the chat rooms'
// 7000 to 7002), as they arrive from the client library and as the rooms read them.
//
// Input: byte 0 says where the message comes from (bit 0 set: the network, through the
// library's notice; clear: a local copy), bytes 1 to 4 the sender's player number
// (little-endian), the rest the message.
//
// Checks: every reader stays inside the message and gives only values a room can use (a
// persona 0 to 9, a finite cash of at least 0, a gift finite and above 0, a position on
// the 640 x 480 screen, a chat text no longer than its cap and its record); a message
// from the network never changes the game's room or ends its session, whatever its type;
// the game object's queue hands out what it took.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/scene/game.h"
#include "engine/scene/netmsg.h"
#include "host/nullbackend.h"
#include "online/netrecords.h"
#include "online/netroom.h"
#include "online/sessionevents.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool OnScreen(int32_t x, int32_t y) { return x >= 0 && x < 640 && y >= 0 && y < 480; }

void ReadAll(const NetMsg& m) {
    netrec::Chat chat;
    if (netrec::ReadChat(m, chat)) {
        Check(chat.text.size() <= netrec::kMaxChatText);
        Check(chat.text.size() + netrec::kChatHeaderSize <= m.Length());
        Check(chat.text.find('\0') == std::string::npos);
    }
    netrec::Head head;
    if (netrec::ReadHead(m, head)) {
        Check(head.persona >= 0 && head.persona < netrec::kPersonaCount);
        Check(std::isfinite(head.cash) && head.cash >= 0);
    }
    double value = 0;
    if (netrec::ReadBankroll(m, value)) Check(std::isfinite(value) && value >= 0);
    if (netrec::ReadGift(m, value)) {
        Check(std::isfinite(value) && value > 0);
        Check(CashAfterGift(100.0, value) >= 100.0);
        Check(CashAfterGift(-5.0, value) == 0.0);
    }
    netrec::Persona persona;
    if (netrec::ReadPersona(m, persona)) {
        Check(persona.persona >= 0 && persona.persona < netrec::kPersonaCount);
        Check(OnScreen(persona.x, persona.y));
        Check(std::isfinite(persona.cash) && persona.cash >= 0);
    }
    netrec::Move move;
    if (netrec::ReadMove(m, move)) Check(OnScreen(move.x, move.y));
    netrec::ReadHello(m);
}

class Counter : public NetMsgReceiver {
public:
    bool HandleNetMsg(NetMsg& message) override {
        ++handed;
        ReadAll(message);
        return true;
    }
    int handed = 0;
};

qorGame& Game() {
    static qorGame* game = [] {
        host::null::Start();
        return new qorGame();
    }();
    return *game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const bool network = data[0] & 1;
    int32_t sender;
    std::memcpy(&sender, data + 1, 4);
    const uint8_t* body = data + 5;
    const size_t length = size - 5;

    const NetMsg direct(sender, body, static_cast<uint32_t>(length),
                        network ? NetOrigin::Network : NetOrigin::Local);
    ReadAll(direct);

    qorGame& game = Game();
    Counter counter;
    counter.Register();
    game.pendingRoom = -1;
    if (network) {
        // The library's road: the notice copies the data (too short or too long: dropped).
        std::vector<uint8_t> copy(body, body + length);
        sessionevents::OnGameMessage(copy.empty() ? nullptr : copy.data(), sender,
                                     static_cast<int>(copy.size()));
    } else {
        game.QueueNetMsg(new NetMsg(sender, body, static_cast<uint32_t>(length), NetOrigin::Local));
    }
    const int32_t queued = game.QueuedNetMsgCount();
    game.DispatchNetMessages();
    Check(game.QueuedNetMsgCount() == 0);
    Check(counter.handed <= queued);
    if (network) Check(game.pendingRoom == -1);
    counter.Unregister();
    return 0;
}
