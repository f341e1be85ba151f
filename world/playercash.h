// The player's money, the Velkobucks: one double owned by the game object. Off line it
// is the settings key "Cash" (written so that it reads back exactly); on line it is the
// player's user record 1 on the service. Every change of the amount is followed by
// PlayerCash::Save.
#pragma once
#include <cstdint>

class PlayerCash {
public:
    static constexpr double kDefault = 5000.0;  // a new player, a missing key
    static constexpr double kLimit = 1e15;      // the most that is kept as it is
    static constexpr double kRepaired = 1e14;   // what an amount above the limit becomes

    // The game object's amount (0 without a game object).
    static double Amount();
    static void SetAmount(double amount);

    // Fills the amount from the store that applies. Off line the key "Cash" (5000 when
    // it is missing) is used as read, except that a value that is not a number or is
    // infinite is repaired as on line. On line the service's record is repaired: not at
    // least 0 (negative, not a number) becomes 0, above 1e15 becomes 1e14 with the
    // "Congratulations" box, and a repaired amount is saved at once to the store it came
    // from. A failed or short on-line read keeps the amount in memory and stores nothing
    // until a read succeeds.
    static void Load();
    // Writes the amount: to the service in the gift shop (370) and at the front desk
    // (380) and in a net room entered on line, else to the key "Cash". While on line the
    // key is never written (a change made outside those rooms lasts until the next
    // room's reload), and nothing goes to the service before its record was read.
    static void Save(bool retry);

    // Whether an amount needs the repair, and its repaired value; aboveLimit tells the
    // box to show.
    static bool Repair(double& amount, bool& aboveLimit);

    // Forgets that the service's record was read (going off line).
    static void ResetOnline();
};

// The entry minimum of a room (0: none), replaced by the game type text's value when
// that text is not empty.
double EntryMinimum(int32_t roomNumber);
// Whether the cash lets the player into the room; when not, the refusal box (caption
// (0, 27, 1, 490, 1), text (0, 27, 1, 490, 2) with the minimum as currency) has been shown.
bool AdmitToRoom(int32_t roomNumber);
