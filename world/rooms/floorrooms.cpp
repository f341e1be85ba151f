/*
 * Builds the casino's floor rooms from one class, with the room number choosing exits, hot spots,
 * figures and sounds. Inner rooms such as 451 or 701 have tables or machines, and InnerSpotExit
 * turns a spot's index into a game room, its parameters and a tooltip. Outer rooms such as 402
 * have a door and the walking figure, whose target and slot come from kOuterRooms. Init makes
 * these in the order the room needs, then starts the casino music and ends the busy state.
 */
#include "world/rooms/floorrooms.h"

#include <cstdio>

#include "engine/platform/application.h"
#include "engine/scene/cycle.h"
#include "engine/scene/decor.h"
#include "engine/scene/feature.h"
#include "engine/scene/game.h"
#include "world/rooms/entrance.h"
#include "world/rooms/layout.h"
#include "world/rooms/sketches.h"

namespace {

// A row holds the tournament flag, the minimum, the maximum and, for a tournament, the entry
// price. ReadTableString stops after these four and leaves the later numbers unread.
constexpr const char* kBlackjackTables[6] = {
    "0 5 50",
    "0 25 2500",
    "0 100 10000",
    "1 5 50 1000 1500 500 2000 1000 2500 1000 500 3000 1500 500 0",
    "1 25 2500 5000 7500 2500 10000 5000 12500 5000 2500 15000 7500 2500 0",
    "1 100 10000 20000 30000 10000 40000 20000 50000 20000 10000 60000 30000 10000 0",
};
constexpr const char* kPokerTables[6] = {
    "0 2 4",
    "0 10 20",
    "0 50 100",
    "1 2 4 1000 1500 500 2000 1000 2500 1000 500 3000 1500 500 0",
    "1 10 20 5000 7500 2500 10000 5000 12500 5000 2500 15000 7500 2500 0",
    "1 50 100 20000 30000 10000 40000 20000 50000 20000 10000 60000 30000 10000 0",
};
constexpr int32_t kDiceMinimums[6] = {1, 5, 25, 1, 5, 25};
constexpr int32_t kDiceMaximums[6] = {100, 500, 10000, 100, 500, 10000};
// Coins in cents by machine index: machine 1 of room 701 takes 500, shown as $5.00, and leads to
// room 720.
constexpr int32_t kCoins701[6] = {25, 500, 100, 500, 25, 100};
constexpr int32_t kCoins711[6] = {25, 500, 100, 500, 100, 25};
constexpr int32_t kCoins721[6] = {100, 500, 25, 500, 25, 100};

// The slots must agree with kCircuit, where index 9, for instance, is room 402. Slot 1 is absent
// because it belongs to the entrance (101), which makes its own walking figure.
constexpr struct {
    int32_t room, target, slot;
} kOuterRooms[] = {{402, 830, 9},  {403, 351, 10}, {452, 832, 3}, {453, 350, 4},
                   {502, 800, 11}, {552, 820, 5},  {602, 360, 6}, {603, 390, 7},
                   {604, 361, 8},  {702, 370, 0},  {722, 380, 2}};

constexpr int32_t kOscillatingFigure = 32040;  // room 403
constexpr int32_t kWigglingFigure = 34006;     // room 551

bool Chance(int32_t n) { return SceneRandom().Range(1, n) == 1; }

std::string Format(const char* format, int32_t a, int32_t b, int32_t c = 0) {
    char text[128];
    // Text beyond 127 characters is cut off. A format with only two numbers leaves c unused, which
    // snprintf allows.
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

HotSpotExit CardTable(int32_t gameRoom, const char* text, int32_t table, const char* game) {
    const TableLimits limits = ReadTableString(text);
    HotSpotExit exit;
    exit.room = gameRoom;
    exit.params[0] = limits.minimum;
    exit.params[1] = limits.maximum;
    exit.params[2] = limits.tournament;
    exit.params[3] = table;
    // A tournament names its entry price first: blackjack table 3 reads $1000 Blackjack
    // Tournament, then $5-$50 Game. The order of the arguments below must follow the format chosen
    // here.
    const std::string format = limits.tournament
                                   ? std::string("$%d ") + game + " Tournament:\n $%d-$%d Game"
                                   : std::string(game) + ":\n $%d-$%d Game";
    exit.tooltip = limits.tournament
                       ? Format(format.c_str(), limits.entry, limits.minimum, limits.maximum)
                       : Format(format.c_str(), limits.minimum, limits.maximum);
    return exit;
}

}  // namespace

TableLimits ReadTableString(const char* text) {
    TableLimits limits;
    // Null text, or a row with fewer than four numbers, leaves the remaining fields as TableLimits
    // starts them.
    if (text)
        std::sscanf(text, "%d %d %d %d", &limits.tournament, &limits.minimum, &limits.maximum,
                    &limits.entry);
    return limits;
}

const char* BlackjackTableString(int32_t table) {
    return table >= 0 && table < 6 ? kBlackjackTables[table] : "";
}

const char* PokerTableString(int32_t table) {
    return table >= 0 && table < 6 ? kPokerTables[table] : "";
}

int32_t MachineCoin(int32_t room, int32_t machine) {
    if (machine < 0 || machine >= 6) return 0;
    switch (room) {
    case 701: return kCoins701[machine];
    case 711: return kCoins711[machine];
    case 721: return kCoins721[machine];
    default: return 0;
    }
}

// Any coin but 25 and 100 leads to 720, even the 0 MachineCoin gives for an unknown machine, so
// the index must be checked beforehand.
int32_t SlotRoomOf(int32_t coin) { return coin == 25 ? 700 : coin == 100 ? 710 : 720; }

HotSpotExit InnerSpotExit(int32_t room, int32_t spot) {
    HotSpotExit exit;
    // The tables below are read without a further check, so an index outside 0 to 5 must end here.
    if (spot < 0 || spot >= 6) return exit;
    switch (room) {
    case 451: return CardTable(450, kBlackjackTables[spot], spot, "Blackjack");
    case 401: return CardTable(400, kPokerTables[spot], spot, "Poker");
    case 501:
    case 551:
        exit.room = room == 501 ? 500 : 550;
        exit.params[0] = kDiceMinimums[spot];
        exit.params[1] = kDiceMaximums[spot];
        exit.tooltip =
            Format(" Betting limits:\n $%d minimum\n $%d maximum ", exit.params[0], exit.params[1]);
        return exit;
    case 701:
    case 711:
    case 721: {
        const int32_t coin = MachineCoin(room, spot);
        exit.room = SlotRoomOf(coin);
        exit.params[0] = coin;
        char text[32];
        std::snprintf(text, sizeof text, " $%.02f ", coin * 0.01);
        exit.tooltip = text;
        return exit;
    }
    default: return exit;
    }
}

int32_t DoorTarget(int32_t room) {
    for (const auto& row : kOuterRooms)
        if (row.room == room) return row.target;
    return 0;
}

int32_t WalkerSlot(int32_t room) {
    for (const auto& row : kOuterRooms)
        if (row.room == room) return row.slot;
    return -1;
}

// ---------------------------------------------------------------------------------------

FloorRoom::FloorRoom(int32_t number) : number_(number) {
    for (const FloorRoomRow& row : kFloorRooms)
        if (row.number == number) SetPic(row.picture);
}

FloorRoom::~FloorRoom() {
    // Rooms 502 and 601 play their own sound through own_, which must not outlast the room.
    own_.Stop();
    if (number_ == 601)
        if (qorGame* game = qorGame::Instance()) game->StopVoice();
}

void FloorRoom::MakeSpots() {
    for (const RoomSpotRow* spot : SpotsOf(number_)) {
        const HotSpotExit exit = InnerSpotExit(number_, spot->index);
        MakeHotSpot(*spot, exit.room, exit.params, exit.tooltip.c_str());
    }
}

void FloorRoom::MakeDoor() {
    const int32_t target = DoorTarget(number_);
    for (const RoomSpotRow* spot : SpotsOf(number_)) {
        if (spot->index != kDoorSpot) continue;
        std::string title;
        // The door's tooltip is the title of the room behind it.
        qorRoom::GetTitle(title, target);
        MakeHotSpot(*spot, target, nullptr, title.c_str());
    }
}

void FloorRoom::MakeFigures(size_t from, size_t to) {
    const std::vector<const RoomFigureRow*> rows = FiguresOf(number_);
    // The bounds count rows before any chance is rolled, so a figure that stays away doesn't shift
    // the split room 502 relies on. A bound past the end of the list does no harm.
    for (size_t i = from; i < to && i < rows.size(); ++i) {
        const RoomFigureRow& row = *rows[i];
        // A chance of 0 means the figure always appears; 4 means one time in four on average.
        if (row.chance > 0 && !Chance(row.chance)) continue;
        qorActor* figure = MakeFigure(row);
        if (row.view == kOscillatingFigure) {
            figure->cycleSpeed = 12;
            figure->SetCycle(new qorOscillate());
        } else if (row.view == kWigglingFigure) {
            figure->SetScript(new WiggleScipt());
        }
    }
}

void FloorRoom::MakeSketches() {
    if (number_ == 701) {
        // The three rolls for the dog are independent, so one visit can have none or up to three:
        // one in 3 without an added wait, one in 10 with 600 ticks and one in 30 with 900.
        if (Chance(3)) MakeSketchProp(33011, 0, 0, 1)->SetScript(new DogAnimation3102());
        for (const auto& [chance, wait] : {std::pair{10, 600}, {30, 900}}) {
            if (!Chance(chance)) continue;
            auto* dog = new DogAnimation3102();
            MakeSketchProp(33011, 0, 239, 1)->SetScript(dog);
            dog->SetTicks(wait);
        }
        if (Chance(4)) {
            qorProp* man = MakeSketchProp(33012, 73, 7, 2);
            man->Show();
            man->SetScript(new TolliverAnimation3102());
        }
    } else if (number_ == 711) {
        if (Chance(4)) MakeSketchProp(34010, 0, 0, 0)->SetScript(new OzwinAnimation3101());
    } else if (number_ == 721) {
        if (Chance(4)) {
            qorProp* painter = MakeSketchProp(33110, 0, 0, 1);
            painter->cycleSpeed = 9;
            painter->Show();
            painter->SetScript(new BertilAnimation3108());
        }
    }
}

void FloorRoom::Init() {
    qorRoom::Init();
    const size_t all = FiguresOf(number_).size();
    switch (number_) {
    case 401:
    case 451:
    case 501:
    case 551:
        MakeExits(number_);
        MakeSpots();
        MakeFigures(0, all);
        break;
    case 402:
    case 403:
    case 702:
        MakeExits(number_);
        MakeDoor();
        MakeFigures(0, all);
        MakeWalkingFigure(WalkerSlot(number_));
        break;
    case 502:
        MakeExits(number_);
        MakeDoor();
        MakeFigures(0, 1);  // the hall's first figure comes before its own sound
        own_.PlayLoop(30008, 1.0f, 32000);
        MakeFigures(1, all);
        MakeWalkingFigure(WalkerSlot(number_));
        break;
    case 701:
    case 711:
    case 721:
        MakeExits(number_);
        MakeSpots();
        MakeFigures(0, all);
        MakeSketches();
        break;
    case 601: {
        MakeExits(number_);
        auto* apologizer = new Apologizer();
        apologizer->Init();
        apologizer->Show();
        // Uses the room's own sound, apart from the game's musicSound, on which the casino music
        // is started below.
        own_.PlayMusic(60101, 1.0f, 32000);
        SetScript(new WOFSoundScript());
        MakeFigures(0, all);
        if (Chance(4)) {
            qorProp* doll = MakeSketchProp(34008, 0, 64, 1);
            doll->cycleSpeed = 9;
            doll->SetScript(new DollAnimation3105());
        }
        break;
    }
    default:  // 452, 453, 552, 602, 603, 604, 722
        // A room number added to kFloorRooms without a case of its own lands here, so it also
        // needs a row in kOuterRooms. Otherwise its door target is 0 and its walker slot -1,
        // outside the range of 0 to 11.
        MakeFigures(0, all);
        MakeExits(number_);
        MakeDoor();
        MakeWalkingFigure(WalkerSlot(number_));
        break;
    }
    qorGame* game = qorGame::Instance();
    if (game && game->musicSound) game->musicSound->PlayMusic(kCasinoMusic30001, 1.0f, 32000);
    // Comes last, so the room's contents are in place when the busy state ends.
    if (game) game->EndBusy();
}

// Checks the number against kFloorRooms first, because the constructor would accept an unknown one
// and leave the room without a picture.
qorRoom* MakeFloorRoom(int32_t number) {
    for (const FloorRoomRow& row : kFloorRooms)
        if (row.number == number) return new FloorRoom(number);
    return nullptr;
}
