// The characters of the tables (dealers, the craps stick man, computer players) and the
// row of up to four talking heads at the foot of the table rooms through which they
// speak: off line four computer characters chosen at random (SinglePlayerHeads), in an
// on-line session the other players' personas (MultiPlayerHeads). How often characters
// speak follows the player's attitude setting. Every new character reseeds the
// program's shared table generator (the application's table Random).
#pragma once
#include <cstdint>
#include <string>

#include "engine/base/object.h"
#include "engine/base/random.h"
#include "engine/resources/messagekey.h"
#include "engine/scene/netmsg.h"
#include "engine/scene/qorsound.h"
#include "engine/scene/view.h"

class qorScript;
class Talker;

constexpr int32_t kHeadSlots = 4;
constexpr int32_t kHeadY = 228;
constexpr int32_t kMsgChat = 5;

// The program's shared table generator (the application's, or one of the world's own
// while there is no application).
Random& SharedTableRandom();

// Whether a character speaks now: never at attitude 0, always at 9, else when a draw
// of 0 to 8 falls below the attitude. Also the talking heads' gate for click lines.
bool ShouldCharacterSpeak();

class Character : public qorObject {
public:
    // Money 5000, no seat, no head; reseeds the shared generator with 0 on line (every
    // player's machine then draws the same) and with the time in seconds off line.
    Character();
    Character(int32_t ignored, int32_t characterNumber);
    ~Character() override = default;

    // The character's own remark (the poker characters say theirs); nothing here.
    virtual void Remark(qorScript* cue) {}
    // Says line (message cond) n and cues the script when done, or at once when
    // nothing is said.
    virtual void Say(qorScript* cue, int32_t line) = 0;

    // Stores the amount; a character with a head shows it on that head.
    void SetMoney(double amount);
    double Money() const { return money_; }

    int32_t seat = -1;
    int32_t head = -1;  // the slot of the head that speaks for the character
    int32_t characterNumber = 0;

private:
    double money_ = 5000.0;
};

// The row of talking heads: slot s stands at (s x 160 + 80, 228).
class Heads : public qorProp {
public:
    Heads();
    // Removes the four heads.
    ~Heads() override;

    // The prop's start-up, then every head already added is set up and placed; the row
    // becomes the current room's heads.
    void Init() override;
    // The row's and its heads' (each keeps its distance from the row's priority).
    void SetPriority(int32_t priority) override;
    void Hide() override;
    void Show() override;
    // Moves the heads by the row's offset.
    void MoveTo(int32_t x, int32_t y) override;

    // A Talker for character c in slot s with the name (nothing when the slot has one).
    void AddHead(int32_t slot, const std::string& name, int32_t character);
    // Deletes the slot's head when it is still alive; the slot is empty.
    virtual void RemoveHead(int32_t slot);
    virtual std::string GetName(int32_t slot) const;
    void ReactToChatText(int32_t slot, const char* text);
    void ShowEmotion(int32_t slot, int32_t emotion);

    // A character number that is neither the player's persona nor shown by a head.
    int32_t PickCharacter() const;
    // Says a random variant of (current room, the slot's talker number, 1, cond).
    void SayRandomLine(int32_t slot, int32_t cond, qorScript* cue);
    // The slot's head says the key and cues the script when done; a slot outside 0 to 3
    // (or an empty one) cues it at the next tick.
    void SayMessage(int32_t slot, const MessageKey& key, qorScript* cue);
    // Fills the key (module the current room, noun the slot's talker number, verb 1, a
    // random variant of the cond the caller set) and loads the line's recording into
    // the cache for a later SayMessage.
    void PreloadLine(int32_t slot, MessageKey& key);
    bool IsSpeaking(int32_t slot) const;
    void FadeOutVoice(int32_t slot, int32_t ticks);
    void StopVoice(int32_t slot);

    Talker* TalkerAt(int32_t slot) const;
    int32_t SlotCharacter(int32_t slot) const;

protected:
    static bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kHeadSlots; }
    void PlaceTalker(int32_t slot);

    Talker* talkers_[kHeadSlots] = {};
    int32_t talkerSerials_[kHeadSlots] = {};
    int32_t slotCharacters_[kHeadSlots] = {3, 8, 2, 9};
    bool emoticons_ = false;
    bool initialised_ = false;
};

// The heads of the current room (the last row initialised that still exists), or null.
Heads* CurrentHeads();

// Off line: four computer characters, none the player's persona and no two alike.
class SinglePlayerHeads : public Heads {
public:
    SinglePlayerHeads() = default;
    ~SinglePlayerHeads() override = default;
    void Init() override;
};

// In a game session: the other players' personas, with their chat.
class MultiPlayerHeads : public Heads, public NetMsgReceiver {
public:
    // Registers as a net message receiver; the slots' players follow the local number.
    MultiPlayerHeads();
    ~MultiPlayerHeads() override;

    // Shows player p with persona c in the player's slot (a head already showing p is
    // made again there); nothing for a player without a slot.
    void ShowPlayer(int32_t player, int32_t character);
    // By player: the slot showing the player loses its head; -1 when none shows it.
    int32_t RemovePlayer(int32_t player);
    std::string GetPlayerName(int32_t player) const;
    int32_t FindShownPlayer(int32_t player) const;
    // The player assigned to a slot.
    int32_t SlotPlayer(int32_t slot) const { return ValidSlot(slot) ? assigned_[slot] : -1; }
    // The sound of the local player's emoticons (made on first use).
    const qorSound* EmotionSound() const { return emotionSound_; }

    // Chat lines (message 5): every one is taken; a line of the local player plays its
    // emotion's sound, another player's makes the sender's head react (unless ignored).
    // A line whose length field or terminating zero does not fit the message is dropped.
    bool HandleNetMsg(NetMsg& message) override;

    // The players of the four slots for a local player number.
    static void AssignedPlayers(int32_t localPlayer, int32_t out[kHeadSlots]);

private:
    int32_t shown_[kHeadSlots] = {-1, -1, -1, -1};
    int32_t assigned_[kHeadSlots] = {-1, -1, -1, -1};
    qorSound* emotionSound_ = nullptr;
};

// The line of a chat message 5 (text and private flag); false when its fields do not
// fit the message.
bool ReadChatLine(const NetMsg& message, std::string& text, bool& privately);
