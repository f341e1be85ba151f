// What the roulette, craps and slot rooms share: the settings they read, the game
// object's sounds, the player's figure at the table entrances, the low-money refill box,
// the table-limits box and a money amount as the limits box shows it.
#pragma once
#include <cstdint>
#include <string>

#include "engine/platform/gamesettings.h"
#include "engine/resources/messagekey.h"

class qorSound;
class qorView;
class qorScript;
class MinMax;

namespace tables {

// The live settings (the defaults when no application runs).
const GameSettingsValues& Settings();

// The game object's effect and voice sounds (null without a game object).
qorSound* EffectSound();
qorSound* VoiceSound();

// Plays the speech of a message key once on a sound (nothing for a null sound or a key
// without a recording; the cue script then is cued as qorSound does).
bool PlaySpeech(qorSound* sound, const MessageKey& key, float volume, int32_t priority,
                qorScript* cue = nullptr);

// Loads a line's recording into the resource cache (nothing when it has none).
void PreloadSpeech(const MessageKey& key);

// The player's figure seen from behind (by the persona setting), or 0 with no persona.
int32_t PersonaFromBehindView();
// Makes it shown at (x, y) with the priority; null with no persona.
qorView* MakePersonaFromBehind(int32_t x, int32_t y, int32_t priority);

// Whether an information box of the game is open.
bool InfoBoxOpen();
// Opens the game's low-money box: the title (0, 27, 37, 437, 1) and, in a session, the
// text (0, 27, 37, 440, 1), else (0, 27, 37, 439, 1); the text's speech plays on the
// sound (volume 1.0, priority 30000) when one is given.
void OpenLowMoneyBox(bool inSession, qorSound* speech);
constexpr double kRefill = 5000.0;

// The game's table-limits box (made when the game has none), hidden: the title
// (0, 99, 1, 437, 1) and the text (0, 99, 1, 435, 1) filled with the two amounts, at
// the position with priority 750; a position too near the window's right or bottom
// edge for the whole box moves in until the box is whole.
MinMax* MakeLimitsBox(const std::string& minimum, const std::string& maximum, int32_t x, int32_t y);
// The amount as currency, without its last three characters when cents is false.
std::string Currency(double amount, bool cents);

}  // namespace tables
