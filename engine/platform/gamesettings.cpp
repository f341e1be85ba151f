/*
 * Moves the settings between the ini file, the live values and the working copy. Load fills the
 * live values and replaces those out of range; Save writes the live values, never the working
 * copy. An edit therefore runs LoadForEdit, changes to the working copy, ApplyEdited and then
 * Save. The chat options follow the same path with a working copy of their own.
 */
#include "engine/platform/gamesettings.h"

// Starts true like the dealerVoice field, so readers get the same default before the first load.
bool gDealerVoice = true;

// A missing key keeps the live value, but text without digits reads as 0: with no ChatLogSpeed
// line the speed stays 7, with "fast" it becomes 0.
void ChatSettings::Load(VIniFile& ini) {
    live.showLog = ini.GetBool("ChatShowLog", live.showLog);
    live.showBalloons = ini.GetBool("ChatShowBalloons", live.showBalloons);
    live.fadeBalloons = ini.GetBool("ChatFadeBalloons", live.fadeBalloons);
    live.logSpeed = ini.GetInt("ChatLogSpeed", live.logSpeed);
    live.balloonSpeed = ini.GetInt("ChatBalloonSpeed", live.balloonSpeed);
    live.sounds = ini.GetBool("chatSFX", live.sounds);
}

// When GameSettings::Save calls this, its update is already open on the same ini object, so an
// IniFile holds these writes for the common commit.
void ChatSettings::Save(VIniFile& ini) const {
    ini.WriteBool("ChatShowLog", live.showLog);
    ini.WriteBool("ChatShowBalloons", live.showBalloons);
    ini.WriteBool("ChatFadeBalloons", live.fadeBalloons);
    ini.WriteInt("ChatLogSpeed", live.logSpeed);
    ini.WriteInt("ChatBalloonSpeed", live.balloonSpeed);
    ini.WriteBool("chatSFX", live.sounds);
}

namespace {

// Both ends are allowed. A value outside is replaced, not moved to the nearest limit: a GameSpeed
// of 11 becomes 4, not 10.
int32_t InRange(int32_t v, int32_t lo, int32_t hi, int32_t fallBack) {
    return v >= lo && v <= hi ? v : fallBack;
}

}  // namespace

void GameSettings::Load(VIniFile& ini) {
    // Lives until the function returns, so the chat keys read by chat.Load are covered too.
    IniRead reading(ini);  // every key from one read of the file
    // The unset value -1 lies outside 0 to 9 and is also the fall-back, so it survives the check.
    persona = InRange(ini.GetInt("Persona", persona), 0, 9, -1);
    chat.Load(ini);
    showHand = ini.GetBool("ShowHand", showHand);
    soundEffects = ini.GetBool("SoundEffects", soundEffects);
    dealerVoice = ini.GetBool("DealerVoice", dealerVoice);
    gDealerVoice = dealerVoice;
    gameSpeed = InRange(ini.GetInt("GameSpeed", gameSpeed), 1, 10, 4);
    attitudeMeter = InRange(ini.GetInt("AttitudeMeter", attitudeMeter), 0, 9, 9);
    bjCasinoRules = InRange(ini.GetInt("bjCasinoRules", bjCasinoRules), 0, 4, 0);
    // The fall-back differs from the initial value: a missing key keeps the initial 4, while 8 in
    // the file gives 1.
    bjNumberOfDecks = InRange(ini.GetInt("bjNumberOfDecks", bjNumberOfDecks), 1, 6, 1);
    bjSurrender = ini.GetBool("bjSurrender", bjSurrender);
    bjSplit = ini.GetInt("bjSplit", bjSplit);
    // A range test would not do here, since 2 lies between allowed values; it becomes 3.
    if (bjSplit != 0 && bjSplit != 1 && bjSplit != 3) bjSplit = 3;
    bjDoubleAfterSplit = ini.GetBool("bjDoubleAfterSplit", bjDoubleAfterSplit);
    bjResplitAces = ini.GetBool("bjResplitAces", bjResplitAces);
    bjInsurance = ini.GetBool("bjInsurance", bjInsurance);
    bjHitSoft17 = ini.GetBool("bjHitSoft17", bjHitSoft17);
    bjDoubleDown = InRange(ini.GetInt("bjDoubleDown", bjDoubleDown), 0, 4, 0);
    bjShufflePerc = InRange(ini.GetInt("bjShufflePerc", bjShufflePerc), 10, 80, 10);
    // The default is a fixed 1, so a missing key gives 1 whatever the live value was.
    pokerGameType = InRange(ini.GetInt("pokerGameType", 1), 1, 5, 1);
    crapsFreeOdds = InRange(ini.GetInt("crapsFreeOdds", crapsFreeOdds), 1, 10, 1);
    crapsTakeMaxOdds = ini.GetBool("crapsTakeMaxOdds", crapsTakeMaxOdds);
    nevadaCasinoRules = ini.GetBool("NevadaCasinoRules", nevadaCasinoRules);
    showRouletteWheel = ini.GetBool("ShowRouletteWheel", showRouletteWheel);
}

bool GameSettings::Save(VIniFile& ini, bool writeGameKeys) const {
    // All keys go to the file in one write: a failure or a crash part-way leaves the
    // former file whole instead of a mix of old and new values.
    IniUpdate update(ini);
    ini.WriteInt("Persona", persona);
    chat.Save(ini);
    // Same value as "AttitudeMeter" below, which is the key Load reads. "CardSpeed" and
    // "GameSpeed" are paired in the same way.
    ini.WriteInt("Attitude", attitudeMeter);
    ini.WriteBool("ShowHand", showHand);
    ini.WriteBool("SoundEffects", soundEffects);
    ini.WriteBool("DealerVoice", dealerVoice);
    ini.WriteInt("AttitudeMeter", attitudeMeter);
    // When skipped, the game and rule keys are not touched and keep what the file holds.
    if (writeGameKeys) {
        ini.WriteInt("CardSpeed", gameSpeed);
        ini.WriteInt("GameSpeed", gameSpeed);
        ini.WriteBool("NevadaCasinoRules", nevadaCasinoRules);
        ini.WriteInt("bjCasinoRules", bjCasinoRules);
        ini.WriteInt("bjNumberOfDecks", bjNumberOfDecks);
        ini.WriteBool("bjSurrender", bjSurrender);
        ini.WriteInt("bjSplit", bjSplit);
        ini.WriteBool("bjDoubleAfterSplit", bjDoubleAfterSplit);
        ini.WriteBool("bjResplitAces", bjResplitAces);
        ini.WriteBool("bjInsurance", bjInsurance);
        ini.WriteBool("bjHitSoft17", bjHitSoft17);
        ini.WriteInt("bjDoubleDown", bjDoubleDown);
        ini.WriteInt("bjShufflePerc", bjShufflePerc);
        ini.WriteInt("pokerGameType", pokerGameType);
        ini.WriteInt("crapsFreeOdds", crapsFreeOdds);
        ini.WriteBool("crapsTakeMaxOdds", crapsTakeMaxOdds);
        ini.WriteBool("ShowRouletteWheel", showRouletteWheel);
    }
    // The results of the single writes are not checked, because an IniFile only queues them here;
    // this one tells whether the file was written. Inside an outer update it is true before
    // anything reaches the file.
    return update.Commit();
}

void GameSettings::LoadForEdit(VIniFile& ini) {
    Load(ini);
    chat.CopyToWorking();
    // Copies only the plain values; the chat options are not part of them and need the separate
    // call above.
    working = Live();
}

void GameSettings::ApplyEdited() {
    chat.CopyFromWorking();
    // Live() is a reference to the base part of this object, so the assignment leaves chat and
    // working alone. The file changes only at the next Save.
    Live() = working;
}
