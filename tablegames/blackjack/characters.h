// The characters of the blackjack table: a seat's player (a computer player, or the
// seat of a human, who has no head and never speaks) and the dealer, who speaks with a
// voice of its own, without a head.
#pragma once
#include <cstdint>

#include "tablegames/blackjack/roundtable.h"
#include "world/characters.h"

class qorSound;

class BlackjackCharacter : public Character, public BlackjackPlayer {
public:
    // A betting style drawn from 0 to 7 and a kind-1 table drawn from the bold and the
    // timid one; no head (the room gives a computer player the head of its seat).
    BlackjackCharacter();

    double SeatMoney() const override { return Money(); }
    void SetSeatMoney(double amount) override { SetMoney(amount); }
    // Through the seat's head, when the character has one and the attitude lets it speak;
    // otherwise the cue comes at the next tick.
    void Say(qorScript* cue, int32_t line) override;
    void SayBlackjack(qorScript* cue) { Say(cue, 58); }

    // A tournament's standing: 1 for the most money (0 before the end), and the prize.
    int32_t place = 0;
    double prize = 0;
};

class Dealer : public Character {
public:
    static constexpr int32_t kInsuranceLine = 444;
    Dealer();
    ~Dealer() override;  // deletes the voice

    // When the dealer's voice is on and the attitude lets it speak: the line on the
    // dealer's own voice; otherwise the cue comes at the next tick.
    void Say(qorScript* cue, int32_t line) override;
    // A variant of (room, noun 1, verb 1, line); line 444 is of noun 27. A line that
    // cannot play cues 120 ticks later.
    void SpeakLine(int32_t line, qorScript* cue);
    // The replies to an insurance taken (variants 2 to 4) or declined (2 to 5, a 5 drawn
    // once more).
    void SayInsuranceTaken(qorScript* cue);
    void SayInsuranceDeclined(qorScript* cue);
    const qorSound* Voice() const { return voice_; }

private:
    void Play(int32_t noun, int32_t line, int32_t seq, qorScript* cue);
    qorSound* voice_;
    int32_t remembered_ = 0;
};
