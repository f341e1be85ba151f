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
#include "engine/widgets/talker.h"
#include "online/headrow.h"
#include "online/playeridentifier.h"

class ChatLog;
class qorScript;

constexpr int32_t kHeadSlots = 4;
constexpr int32_t kHeadY = 228;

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

    // Stores the amount; a character with a head shows it on that head of the current
    // head room (its multi-player heads, else its single-player heads).
    void SetMoney(double amount);
    double Money() const { return money_; }

    int32_t seat = -1;
    int32_t head = -1;  // the slot of the head that speaks for the character
    int32_t characterNumber = 0;

private:
    double money_ = 5000.0;
};

// A talking head of the row: it stands for the session player it shows (a persona icon's
// and a head's player is what the right-click menu selects).
class PlayerTalker : public Talker, public ZolkPlayerIdentifier {};

// The row of talking heads: slot s stands at (s x 160 + 80, 228). A head room of on-line
// play makes it through the head-row interface.
class Heads : public qorProp, public HeadRow {
public:
    Heads();
    // Removes the four heads (the chat log stays with the room's planes).
    ~Heads() override;

    // The prop's start-up, then every head already added is set up and placed, and the
    // row's chat log is made: no owning player, the row's emoticon flag, built, at
    // (200, 200) with 10 lines.
    void Init() override;
    // The row's and its heads' (each keeps its distance from the row's priority).
    void SetPriority(int32_t priority) override;
    void Hide() override;
    void Show() override;
    // Moves the heads by the row's offset.
    void MoveTo(int32_t x, int32_t y) override;

    // The head row's players: none in this row (the multi-player row has them).
    int32_t FindShownPlayer(int32_t player) override { return -1; }
    void ShowPlayer(int32_t player, int32_t persona) override {}
    void RemovePlayer(int32_t player) override {}
    void SetPlayerMoney(int32_t player, double amount) override {}

    // A talker for character c in slot s with the name (nothing when the slot has one).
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

    PlayerTalker* TalkerAt(int32_t slot) const;
    int32_t SlotCharacter(int32_t slot) const;
    // The row's chat log (null for the off-line row, or once the room deleted it).
    ChatLog* RowChatLog() const;

protected:
    static bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kHeadSlots; }
    void PlaceTalker(int32_t slot);
    // The prop's and the heads' start-up, with the chat log or without.
    void InitRow(bool withChatLog);

    PlayerTalker* talkers_[kHeadSlots] = {};
    int32_t talkerSerials_[kHeadSlots] = {};
    int32_t slotCharacters_[kHeadSlots] = {3, 8, 2, 9};
    bool emoticons_ = false;
    bool initialised_ = false;
    ChatLog* chatLog_ = nullptr;
    int32_t chatLogSerial_ = 0;
};

// The heads of the current room when it is a head room (its multi-player heads, else
// its single-player heads), or null.
Heads* CurrentHeads();

// Off line: four computer characters, none the player's persona and no two alike, and no
// chat log.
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
    // made again there); nothing for a player without a slot. The head stands for p, and
    // the chat log takes its balloon and name.
    void ShowPlayer(int32_t player, int32_t character) override;
    // By player: the slot showing the player loses its head (nothing when none shows it).
    void RemovePlayer(int32_t player) override;
    int32_t FindShownPlayer(int32_t player) override;
    void SetPlayerMoney(int32_t player, double amount) override;
    std::string GetPlayerName(int32_t player);
    // The player assigned to a slot.
    int32_t SlotPlayer(int32_t slot) const { return ValidSlot(slot) ? assigned_[slot] : -1; }
    // The sound of the local player's emoticons (made on first use).
    const qorSound* EmotionSound() const { return emotionSound_; }

    // Chat lines (message 5): every one is taken. A line of the local player goes to the
    // chat log and plays its emotion's sound; another player's, when a head shows the
    // sender and the sender is not ignored, goes to the chat log and the head reacts. A
    // line whose length does not fit the message is dropped.
    bool HandleNetMsg(NetMsg& message) override;

    // The players of the four slots for a local player number.
    static void AssignedPlayers(int32_t localPlayer, int32_t out[kHeadSlots]);

private:
    int32_t shown_[kHeadSlots] = {-1, -1, -1, -1};
    int32_t assigned_[kHeadSlots] = {-1, -1, -1, -1};
    qorSound* emotionSound_ = nullptr;
};

// The maker of the head rows that on-line play's head rooms take (registered at start).
HeadRow* MakeHeadRow(bool multiPlayer, netHeadRoom& room);
