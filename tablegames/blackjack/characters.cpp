/*
 * Gives the computer players and the dealer their speech. Either a line is played and its sound
 * receives the cue, or the cue is set to come at once, so a script that waits for the speech goes
 * on in both cases. A player's line goes through the heads of the room; the dealer's is found by
 * message key and played on a sound the dealer owns.
 */
#include "tablegames/blackjack/characters.h"

#include "engine/base/random.h"
#include "engine/platform/gamesettings.h"
#include "engine/resources/messagekey.h"
#include "engine/scene/game.h"
#include "engine/scene/qorsound.h"

namespace {

int32_t RoomNumber() {
    qorGame* game = qorGame::Instance();
    return game ? game->currentRoomNumber : 0;
}

void CueSoon(qorScript* cue) {
    if (cue) cue->SetTicks(0);
}

}  // namespace

BlackjackCharacter::BlackjackCharacter() {
    head = -1;
    bettingStyle = static_cast<int32_t>(SceneRandom().Next(8));
    timid = SceneRandom().Next(2) == 1;
    countsCards = true;
}

void BlackjackCharacter::Say(qorScript* cue, int32_t line) {
    Heads* heads = CurrentHeads();
    if (line != 0 && head >= 0 && heads && ShouldCharacterSpeak()) {
        heads->SayRandomLine(head, line, cue);
        return;
    }
    CueSoon(cue);
}

Dealer::Dealer() : Character(0, 0), voice_(new qorSound()) { head = -1; }

Dealer::~Dealer() { delete voice_; }

void Dealer::Say(qorScript* cue, int32_t line) {
    if (gDealerVoice && ShouldCharacterSpeak()) {
        SpeakLine(line, cue);
        return;
    }
    CueSoon(cue);
}

void Dealer::Play(int32_t noun, int32_t line, int32_t seq, qorScript* cue) {
    MessageKey key(static_cast<uint16_t>(RoomNumber()), static_cast<uint16_t>(noun), 1,
                   static_cast<uint16_t>(line), static_cast<uint8_t>(seq));
    // A seq of 0 asks for a random variant; the insurance replies pass their own number and skip
    // this draw.
    if (seq == 0) key.PickRandomSeq(remembered_);
    voice_->PlayNamed(key.AudioName(), 1.0f, 1, cue);
}

void Dealer::SpeakLine(int32_t line, qorScript* cue) {
    Play(line == kInsuranceLine ? 27 : 1, line, 0, cue);
}

void Dealer::SayInsuranceTaken(qorScript* cue) {
    if (!gDealerVoice || !ShouldCharacterSpeak()) return CueSoon(cue);
    Play(27, kInsuranceLine, SceneRandom().Range(2, 4), cue);
}

void Dealer::SayInsuranceDeclined(qorScript* cue) {
    if (!gDealerVoice || !ShouldCharacterSpeak()) return CueSoon(cue);
    int32_t seq = SceneRandom().Range(2, 5);
    // The second draw makes variant 5 rare: with even draws it remains 1 time in 16, while 2, 3
    // and 4 come 5 times in 16 each.
    if (seq == 5) seq = SceneRandom().Range(2, 5);
    Play(27, kInsuranceLine, seq, cue);
}
