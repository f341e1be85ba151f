// The game program as the two-game test runs it: the real start-up (GameMain) with the
// client library's binding registered and a game object of the test's own, whose rooms
// play one on-line session and say what happens on standard output ("E2E ..." lines):
//
//   100  goes on line (the binding loads the library from the program's folder; the
//        login is scripted), on to the map
//   150  waits for the member's game to start (the service invites the members)
//   400  the game's room, a net room in session: says the players and the host, sends a
//        message to all and one to each other player (TCP), a datagram (UDP) until the
//        other player has it, reads the cash record (new members get the default),
//        saves it and reads it back; then, once the others are done too, leaves (the
//        room's end leaves the game, then the binding closes).
//
// With E2E_STAY set it stays in room 400 after the exchange and leaves only once another
// player has left (the survivor of a player killed mid-session); without any other
// player the process waits to be killed. Any failure, or a step that takes longer than
// 90 seconds, ends the program with exit code 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "engine/main/program.h"
#include "engine/platform/application.h"
#include "engine/platform/bitmap.h"
#include "engine/scene/game.h"
#include "engine/scene/onlinesession.h"
#include "engine/scene/plane.h"
#include "engine/scene/room.h"
#include "online/netroom.h"
#include "online/zolklink.h"
#include "tests/support/online_game.h"

namespace {

constexpr int32_t kMsgToAll = 9100;
constexpr int32_t kMsgPoint = 9101;
constexpr int32_t kMsgUdp = 9102;
constexpr int32_t kMsgDone = 9104;
constexpr int32_t kMsgAfterLeave = 9105;
constexpr int32_t kMsgSeen = 9106;  // {9106, the type seen}: to its sender
constexpr uint32_t kResendTicks = 60;
constexpr uint32_t kStepTicks = 90 * 60;

using onlinegame::Fail;
using onlinegame::Say;

void SendWord(int32_t to, int32_t type, int32_t value) {
    unsigned char data[8];
    PutInt32(data, type);
    PutInt32(data + 4, value);
    qorGame* game = qorGame::Instance();
    if (to < 0) {
        game->SendToAll(data, sizeof data, false);
    } else {
        game->SendToPlayer(to, data, sizeof data);
    }
}

ZolkLink* Binding() {
    qorGame* game = qorGame::Instance();
    return game ? dynamic_cast<ZolkLink*>(game->Session()) : nullptr;
}

// A room of the test: a black picture, a step each pass.
class StepRoom : public qorRoom {
public:
    void Init() override {
        qorRoom::Init();
        if (qorPlane* plane = RoomPlane()) plane->SetImage(new Bitmap(640, 480, 16));
        if (qorGame* game = qorGame::Instance()) game->EndBusy();
        started_ = GameTime();
    }
    void Doit() override {
        qorRoom::Doit();
        if (GameTime() - started_ > kStepTicks) {
            Fail("timeout in room " + std::to_string(number_));
            started_ = GameTime();
            return;
        }
        Step();
    }
    virtual void Step() {}
    int32_t number_ = 0;

protected:
    uint32_t started_ = 0;
};

class StartRoom : public StepRoom {
public:
    void Step() override {
        if (done_) return;
        done_ = true;
        qorGame* game = qorGame::Instance();
        game->StartOnline();
        if (!Binding()) {
            Fail("not on line");
            return;
        }
        Say("online library=" + Binding()->LibraryPath());
    }

private:
    bool done_ = false;
};

class MapRoom : public StepRoom {
public:
    explicit MapRoom(bool leaving) : leaving_(leaving) {}
    void Step() override {
        qorGame* game = qorGame::Instance();
        if (!leaving_) return;  // waiting for the game to start (type 2 goes to its room)
        if (game->Session()) {
            game->EndOnline();
            Say("closed");
        }
        game->Quit(true);
    }

private:
    bool leaving_;
};

class SessionRoom : public netRoom {
public:
    SessionRoom() { stay_ = std::getenv("E2E_STAY") != nullptr; }

    void Init() override {
        netRoom::Init();
        if (qorPlane* plane = RoomPlane()) plane->SetImage(new Bitmap(640, 480, 16));
        qorGame* game = qorGame::Instance();
        game->EndBusy();
        started_ = GameTime();
        if (!inSession) {
            Fail("room 400 not in session");
            return;
        }
        me_ = game->GetMyPlayerNumber();
        const GrowableArray<int32_t> players = game->GetSessionPlayers();
        std::string list;
        int32_t host = -1;
        for (int32_t i = 0; i < players.Count(); ++i) {
            list += (i ? "," : "") + std::to_string(players[i]);
            if (host < 0 || players[i] < host) host = players[i];
            if (players[i] != me_) others_.insert(players[i]);
        }
        Say("room 400 me=" + std::to_string(me_) + " players=" + list +
            " host=" + std::to_string(host) + " head=" + (game->AmIHeadPlayer() ? "1" : "0"));
        Records();
    }

    void Records() {
        qorGame* game = qorGame::Instance();
        double cash = -1;
        if (!game->LoadOnlineBankroll(cash, true)) {
            Fail("records: first load");
            return;
        }
        const double saved = 1000.0 * (me_ + 1) + 0.5;
        game->SaveOnlineBankroll(saved, true);
        double loaded = -1;
        if (!game->LoadOnlineBankroll(loaded, true)) {
            Fail("records: second load");
            return;
        }
        char line[160];
        std::snprintf(line, sizeof line, "records first=%.2f saved=%.2f loaded=%.2f", cash, saved,
                      loaded);
        Say(line);
        recordsDone_ = true;
    }

    void Doit() override {
        qorRoom::Doit();
        qorGame* game = qorGame::Instance();
        if (GameTime() - started_ > kStepTicks) {
            Fail("timeout in room 400");
            started_ = GameTime();
            return;
        }
        if (!exchanged_) Resend();
        Udp();
        if (!exchanged_ && recordsDone_ && gotAll_.size() == others_.size() &&
            gotPoint_.size() == others_.size() && gotUdp_.size() == others_.size() && AllAcked()) {
            exchanged_ = true;
            Say("exchanged");
            SendWord(-1, kMsgDone, me_);
        }
        // Everyone has had everything: the game is left.
        if (!stay_ && exchanged_ && done_.size() == others_.size()) Leave();
        (void)game;
    }

    // The messages each other player has not said he has are sent again: a player whose
    // link to the game port or UDP is not up yet misses what comes before.
    void Resend() {
        if (!lastSend_ || GameTime() - lastSend_ >= kResendTicks) {
            lastSend_ = GameTime();
            bool toAll = false;
            for (int32_t other : others_) {
                if (!Acked(other, kMsgToAll)) toAll = true;
                if (!Acked(other, kMsgPoint)) SendWord(other, kMsgPoint, me_);
            }
            if (toAll) SendWord(-1, kMsgToAll, me_);
            bool udp = false;
            for (int32_t other : others_) udp = udp || !Acked(other, kMsgUdp);
            ZolkLink* link = Binding();
            if (udp && link && link->IsBound()) {
                unsigned char data[8];
                PutInt32(data, kMsgUdp);
                PutInt32(data + 4, me_);
                link->Entries().SendUDPMessage(data, sizeof data);
            }
        }
    }
    bool Acked(int32_t other, int32_t type) const { return acks_.count({other, type}) != 0; }
    bool AllAcked() const {
        for (int32_t other : others_)
            for (int32_t type : {kMsgToAll, kMsgPoint, kMsgUdp})
                if (!Acked(other, type)) return false;
        return true;
    }
    void Seen(int32_t sender, int32_t type) { SendWord(sender, kMsgSeen, type); }

    void Udp() {
        ZolkLink* link = Binding();
        if (!link || !link->IsBound()) return;
        const ZolkEntryPoints& e = link->Entries();
        while (e.CheckForAnyUDPMessage() == 1) {
            unsigned char data[64];
            int sender = -1;
            const int n = e.RecvUDPMessage(data, sizeof data, &sender);
            if (n < 8) break;
            int32_t type;
            std::memcpy(&type, data, 4);
            if (type != kMsgUdp || !others_.count(sender)) continue;
            Seen(sender, kMsgUdp);
            if (gotUdp_.insert(sender).second) Say("got udp from " + std::to_string(sender));
        }
    }

    bool HandleNetMsg(NetMsg& message) override {
        if (netRoom::HandleNetMsg(message)) return true;
        int32_t type = 0;
        message.GetType(type);
        const int32_t sender = message.Sender();
        qorGame* game = qorGame::Instance();
        switch (type) {
        case kMsgToAll:
            if (!others_.count(sender)) return true;
            Seen(sender, type);
            if (gotAll_.insert(sender).second) Say("got tcp from " + std::to_string(sender));
            return true;
        case kMsgPoint:
            if (!others_.count(sender)) return true;
            Seen(sender, type);
            if (gotPoint_.insert(sender).second) Say("got point from " + std::to_string(sender));
            return true;
        case kMsgSeen: {
            int32_t seen = 0;
            if (message.ReadInt32(4, seen)) acks_.insert({sender, seen});
            return true;
        }
        case kMsgDone: done_.insert(sender); return true;
        case kNetMsgPlayerLeft:
            if (!others_.count(sender) || left_.count(sender)) return true;
            left_.insert(sender);
            Say("peer left " + std::to_string(sender));
            if (stay_ && exchanged_) {
                // The others go on: a message to all still goes out.
                SendWord(-1, kMsgAfterLeave, me_);
                if (game->Session() && game->IsOnline()) Say("still online");
                Leave();
            }
            return true;
        default: return false;
        }
    }

    void Leave() {
        if (leaving_) return;
        leaving_ = true;
        Say("leaving");
        qorGame::Instance()->pendingRoom = kRoomMap + 1;  // the map, leaving
    }

private:
    bool stay_;
    int32_t me_ = -1;
    std::set<int32_t> others_;
    std::set<int32_t> gotAll_, gotPoint_, gotUdp_, done_, left_;
    std::set<std::pair<int32_t, int32_t>> acks_;  // {player, type} he has said he has
    bool recordsDone_ = false;
    bool exchanged_ = false;
    bool leaving_ = false;
    uint32_t started_ = 0;
    uint32_t lastSend_ = 0;
};

class SessionGame : public qorGame {
public:
    SessionGame() { pendingRoom = kRoomIntro; }
    void NewRoom(int32_t number) override {
        qorGame::NewRoom(number);
        if (number < 0) return;
        qorRoom* room = nullptr;
        if (number == kRoomIntro) {
            room = new StartRoom;
        } else if (number == kRoomMap || number == kRoomMap + 1) {
            room = new MapRoom(number == kRoomMap + 1);
        } else if (number == 400) {
            room = new SessionRoom;
        } else {
            Fail("room " + std::to_string(number));
            room = new StepRoom;
        }
        if (auto* step = dynamic_cast<StepRoom*>(room)) step->number_ = number;
        SetRoom(room);
        room->Init();
    }
};

AppGame* MakeGame() { return new SessionGame(); }

}  // namespace

int main(int argc, char** argv) {
    RegisterOnlineSession();
    return GameMain("online_session_game", argc, argv, &MakeGame);
}
