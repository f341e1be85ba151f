// The game program: the top of the layers. It links every area and calls each area's
// registration before the program starts.
#include "engine/main/program.h"
#include "online/zolklink.h"
#include "poker/roompoker.h"
#include "tablegames/blackjack/roombj.h"
#include "tablegames/craps/roomcraps.h"
#include "tablegames/roulette/roomroulette.h"
#include "tablegames/slots/roomslots.h"
#include "world/casino.h"
#include "world/rooms/firstrooms.h"

int main(int argc, char** argv) {
    RegisterOnlineSession();
    RegisterCasino();
    RegisterFirstRooms();
    RegisterRouletteRoom();
    RegisterCrapsRoom();
    RegisterSlotRooms();
    RegisterBlackjackRoom();
    RegisterPokerRoom();
    return GameMain("tromble", argc, argv, &MakeCasino);
}
