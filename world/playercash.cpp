/*
 * Moves the player's money between the game object, which holds the live copy, and the store that
 * applies: the settings file off line, the service on line. Load picks the store, puts the amount
 * into the game object and then runs it through Repair; Save picks the store anew from the state
 * at the time of the call. One file-wide flag, set by a successful on-line Load, gates the writes
 * to the service, so such a Load must come before an on-line Save has any effect. The room
 * admission check reads the same live amount.
 */
#include "world/playercash.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/routines.h"
#include "engine/platform/application.h"
#include "engine/resources/messagekey.h"
#include "engine/scene/game.h"
#include "host/msgbox.h"
#include "online/textpattern.h"
#include "world/roomtable.h"
#include "world/session.h"

namespace {

constexpr const char* kCashKey = "Cash";
constexpr int32_t kRoomGiftShop = 370;
constexpr int32_t kRoomFrontDesk = 380;

bool g_onlineLoaded = false;  // the service's record has been read since going on line

VIniFile* Settings() {
    VApplication* app = VApplication::Instance();
    return app ? app->settingsFile.get() : nullptr;
}

void ShowAboveLimitBox() {
    host::MessageBox("Congratulations",
                     "Either you have cheated or have won an incredible amount of Velkobucks.\n"
                     "Either way you have exceeded the amount of Velkobucks we can safely "
                     "display.\n"
                     "Us programmers salute you, as well as set your money to a more reasonable "
                     "number.\n"
                     "(100 Trillion ain't bad!)",
                     host::Buttons::Ok, host::Icon::Warning);
}

}  // namespace

double PlayerCash::Amount() {
    qorGame* game = qorGame::Instance();
    return game && game->cash ? *game->cash : 0.0;
}

void PlayerCash::SetAmount(double amount) {
    qorGame* game = qorGame::Instance();
    if (game && game->cash) *game->cash = amount;
}

bool PlayerCash::Repair(double& amount, bool& aboveLimit) {
    aboveLimit = false;
    // The negated comparison also catches a value that is not a number, since that compares false
    // with everything; amount < 0.0 would let it through.
    if (!(amount >= 0.0)) {
        amount = 0.0;
        return true;
    }
    // Infinity ends here too, while exactly 1e15 is kept.
    if (amount > kLimit) {
        amount = kRepaired;
        aboveLimit = true;
        return true;
    }
    return false;
}

void PlayerCash::ResetOnline() { g_onlineLoaded = false; }

void PlayerCash::Load() {
    double amount = Amount();
    if (!session::IsOnline()) {
        g_onlineLoaded = false;
        VIniFile* ini = Settings();
        amount = ini ? ini->GetDouble(kCashKey, kDefault) : kDefault;
        SetAmount(amount);
        // A negative amount stays as it is off line; one that is no number is repaired.
        if (std::isfinite(amount)) return;
    } else {
        // A failed read leaves g_onlineLoaded as it was: saving stays blocked if no read has
        // succeeded yet, and goes on working if an earlier one did.
        if (!session::LoadBankroll(amount, true)) return;  // what is in memory stays
        g_onlineLoaded = true;
        SetAmount(amount);
    }
    bool aboveLimit = false;
    if (!Repair(amount, aboveLimit)) return;
    SetAmount(amount);
    // The repaired amount goes back where it was read, whatever the room.
    if (session::IsOnline())
        session::SaveBankroll(amount, false);
    else
        Save(false);
    // Comes last, so the repaired amount has already been passed to its store when the box
    // appears.
    if (aboveLimit) ShowAboveLimitBox();
}

void PlayerCash::Save(bool retry) {
    const double amount = Amount();
    if (session::IsOnline()) {
        qorGame* game = qorGame::Instance();
        const int32_t room = game ? game->currentRoomNumber : -1;
        const bool toService =
            room == kRoomGiftShop || room == kRoomFrontDesk || session::RoomEnteredOnline();
        if (toService && g_onlineLoaded) session::SaveBankroll(amount, retry);
        return;
    }
    if (VIniFile* ini = Settings()) ini->WriteDouble(kCashKey, amount);
}

double EntryMinimum(int32_t roomNumber) {
    qorGame* game = qorGame::Instance();
    // atof gives 0 for text that does not begin with a number: "250" sets a minimum of 250, "abc"
    // one of 0, whatever the room table says.
    if (game && game->gameTypeText[0] != '\0') return std::atof(game->gameTypeText);
    const RoomRow* row = FindRoomRow(roomNumber);
    return row ? row->entryMinimum : 0.0;
}

bool AdmitToRoom(int32_t roomNumber) {
    const double minimum = EntryMinimum(roomNumber);
    // Cash equal to the minimum is enough.
    if (PlayerCash::Amount() >= minimum) return true;
    char money[32];
    FormatCurrency(money, sizeof money, minimum);
    host::MessageBox(MessageKey(0, 27, 1, 490, 1).GetText(),
                     FillPattern(MessageKey(0, 27, 1, 490, 2).GetText(), {money}),
                     host::Buttons::Ok, host::Icon::Error);
    return false;
}
