#include "world/casino.h"

#include <cstdio>
#include <cstring>

#include "engine/platform/application.h"
#include "engine/platform/bitmap.h"
#include "engine/platform/window.h"
#include "engine/scene/plane.h"
#include "engine/scene/room.h"
#include "host/help.h"
#include "online/headrow.h"
#include "world/casinomap.h"
#include "world/characters.h"
#include "world/playercash.h"
#include "world/possessions.h"
#include "world/rightclick.h"
#include "world/roomtable.h"
#include "world/session.h"

namespace {

// later: rooms of the table that no area has built yet (the README's "What it does not
// do yet" lists them). Such a room is an empty black room for one pass: it says on
// standard error that it is not there and sends the player on to the map.
class RoomNotBuilt : public qorRoom {
public:
    explicit RoomNotBuilt(const RoomRow& row) {
        std::fprintf(stderr, "tromble: room %d (%s) is not built yet; going to the map\n",
                     row.number, row.className);
    }
    void Init() override {
        qorRoom::Init();
        if (qorPlane* plane = RoomPlane()) plane->SetImage(new Bitmap(640, 480, 16));
        if (qorGame* game = qorGame::Instance()) {
            game->pendingRoom = kRoomMap;
            game->EndBusy();
        }
    }
};

void OpenHelpPage(uint32_t context) {
    if (!host::OpenHelpPage(context))
        std::fprintf(stderr, "tromble: the help page of context %u could not be opened\n", context);
}

}  // namespace

Casino::Casino() {
    std::strcpy(displayName, "You");
    rightClickHandler = new RightClickHandler();
}

Casino::~Casino() {
    // The room goes first: its menu may still refer to the handler.
    qorGame::NewRoom(-1);
    delete rightClickHandler;
    rightClickHandler = nullptr;
}

Casino* Casino::Instance() { return dynamic_cast<Casino*>(qorGame::Instance()); }

void Casino::Init() {
    PlayerCash::Load();
    auto* stuff = new TBStuff();
    possessions = stuff;
    stuff->Load();
}

void Casino::SaveCash(bool retry) { PlayerCash::Save(retry); }

void Casino::SaveLocalState() {
    if (TBStuff* stuff = Possessions()) stuff->Save(false);
    PlayerCash::Save(false);
}

void Casino::LoadLocalState() {
    if (TBStuff* stuff = Possessions()) stuff->Load();
    PlayerCash::Load();
}

void Casino::NewRoom(int32_t roomNumber) {
    qorGame::NewRoom(roomNumber);
    if (roomNumber < 0) return;
    const RoomRow* row = FindRoomRow(roomNumber);
    if (row && row->casinoMusic && musicSound)
        musicSound->PlayMusic(kCasinoMusic, 1.0f, kCasinoMusicPriority);
    if (session::IsOnline()) {
        if (TBStuff* stuff = Possessions()) stuff->Load();
        PlayerCash::Load();
    }
    helpContext = kDefaultHelpContext;
    qorRoom* room = nullptr;
    if (!row) {
        room = new CasinoMap();
    } else {
        helpContext = row->helpContext;
        if (row->coinValue > 0) roomParams[0] = row->coinValue;
        const RoomMaker maker = FindRoomMaker(roomNumber);
        room = maker ? maker(*row) : new RoomNotBuilt(*row);
    }
    SetRoom(room);
    if (room) room->Init();
}

AppGame* MakeCasino() { return new Casino(); }

void RegisterCasino() {
    RegisterRoomMaker(kRoomMap, &MakeCasinoMap);
    SetHeadRowMaker(&MakeHeadRow);
    Window::SetHelpOpener(&OpenHelpPage);
}
