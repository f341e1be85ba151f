// The game's settings record: the live values, the working copy that the options
// sheet edits, and the keys of the settings file (section "Settings").
#pragma once
#include <cstdint>

#include "engine/platform/inifile.h"

// The chat display options, the first sub-record of the settings.
struct ChatSettings {
    struct Values {
        bool showLog = true;       // "ChatShowLog": the chat log window is shown
        bool showBalloons = true;  // "ChatShowBalloons": chat lines in speech balloons
        bool fadeBalloons = true;  // "ChatFadeBalloons": balloons fade out
        int32_t logSpeed = 7;      // "ChatLogSpeed": 5 to 20, larger is slower
        int32_t balloonSpeed = 4;  // "ChatBalloonSpeed": 2 to 10, larger is slower
        bool sounds = true;        // "chatSFX": emoticon and function-key sounds
        bool operator==(const Values&) const = default;
    };

    Values live;
    Values working;

    // Reads the six keys, each with the live value as its default; no range applies.
    void Load(VIniFile& ini);
    // Writes the six keys in the same order.
    void Save(VIniFile& ini) const;
    void CopyToWorking() { working = live; }
    void CopyFromWorking() { live = working; }
};

// The game and rule values (live, and again as the working copy).
struct GameSettingsValues {
    int32_t persona = -1;            // "Persona": 0 to 9, -1 none chosen
    int32_t gameSpeed = 4;           // "GameSpeed": 1 to 10
    int32_t attitudeMeter = 9;       // "AttitudeMeter": 0 to 9
    bool showHand = true;            // "ShowHand"
    bool soundEffects = true;        // "SoundEffects"
    bool dealerVoice = true;         // "DealerVoice"
    bool nevadaCasinoRules = true;   // "NevadaCasinoRules"
    bool showRouletteWheel = true;   // "ShowRouletteWheel"
    int32_t bjCasinoRules = 0;       // "bjCasinoRules": 0 to 4
    int32_t bjNumberOfDecks = 4;     // "bjNumberOfDecks": 1 to 6
    bool bjSurrender = true;         // "bjSurrender"
    int32_t bjSplit = 3;             // "bjSplit": 0, 1 or 3
    bool bjDoubleAfterSplit = true;  // "bjDoubleAfterSplit"
    bool bjResplitAces = false;      // "bjResplitAces"
    bool bjInsurance = true;         // "bjInsurance"
    bool bjHitSoft17 = false;        // "bjHitSoft17"
    int32_t bjDoubleDown = 0;        // "bjDoubleDown": 0 to 4
    int32_t bjShufflePerc = 80;      // "bjShufflePerc": 10 to 80
    int32_t pokerGameType = 1;       // "pokerGameType": 1 to 5
    int32_t crapsFreeOdds = 1;       // "crapsFreeOdds": 1 to 10
    bool crapsTakeMaxOdds = true;    // "crapsTakeMaxOdds"
    bool operator==(const GameSettingsValues&) const = default;
};

// Live values are the record's own fields; `working` is the copy the options edit.
struct GameSettings : GameSettingsValues {
    ChatSettings chat;
    GameSettingsValues working;

    // Reads every key into the live values. Each read has the current live value as
    // its default (so a missing key keeps it); a value out of its range gets the
    // key's fixed fall-back, which is not always the default. Also sets
    // gDealerVoice.
    void Load(VIniFile& ini);

    // Writes the keys in one step: the persona, chat, attitude, hand, sound and voice
    // keys always; the game and rule keys only when writeGameKeys is true (the game
    // object exists and the game is off line). False when the file could not be
    // written (it then keeps its former contents).
    bool Save(VIniFile& ini, bool writeGameKeys) const;

    // Load, then copy the live values (and the chat values) into the working copy:
    // what the options sheet does when it opens.
    void LoadForEdit(VIniFile& ini);
    // The working copy (and the chat working copy) back into the live values.
    void ApplyEdited();

    GameSettingsValues& Live() { return *this; }
    const GameSettingsValues& Live() const { return *this; }
};

// Mirrors the dealer-voice setting after every load; the talking dealers read it.
extern bool gDealerVoice;
