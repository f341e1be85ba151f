// What the table rooms share: the settings they read, the game object's sounds, the
// announcer, his greeting and the player's figure at the table entrances, the low-money
// refill box, the table-limits box and a money amount as the limits box shows it.
#pragma once
#include <cstdint>
#include <string>

#include "engine/platform/gamesettings.h"
#include "engine/resources/messagekey.h"

class qorActor;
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

// The announcer's greeting at a table's entrance (0, 1, 24, 1, 1) with one of its lines
// picked at random, never the line the room picked last (remembered, one per room), its
// recording loaded into the resource cache.
MessageKey PickGreeting(int32_t& remembered);
// The announcer at a table's entrance (view 37001), shown with the priority and walking
// in from (572, -104) to (425, -104); the cue script is cued when he stands there.
qorActor* MakeAnnouncer(int32_t priority, qorScript* cue);
// The announcer (when there is one) walks out to the left while the greeting plays on
// the game's effect sound, which cues the script at its end; with no effect sound the
// script goes on at once.
void AnnouncerLeaves(qorActor* announcer, const MessageKey& greeting, qorScript& script);
// The crowd's sound as the player comes to a table: one of 32002 to 32006, at random, on
// the sound (nothing for a null sound).
void PlayEntranceSound(qorSound* sound);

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
