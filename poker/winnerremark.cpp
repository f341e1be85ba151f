/*
 * Picks a speaker and a line number from the remark code, the cards and random draws. A computer
 * seat the remark is about speaks for itself through OwnLine. Otherwise a commentator and a
 * stand-by are drawn among the computer seats, and the code decides which of them speaks and
 * whether CommentLine may replace the line.
 */
#include "poker/winnerremark.h"

#include <vector>

#include "poker/evaluate.h"
#include "poker/hand.h"

namespace {

using HV = PokerHandValue;

HV HighOf(const PokerGame& game, int seat) { return EvaluateHigh(game.Seat(seat).HandCards()); }

bool Coin(PokerRandom& rng) { return rng.Draw(2) == 0; }

// An empty list gives -1 without using up a random number.
int Drawn(const std::vector<int>& seats, PokerRandom& rng) {
    return seats.empty() ? -1
                         : seats[static_cast<size_t>(rng.Draw(static_cast<int>(seats.size())))];
}

// A computer winner's own line.
int32_t OwnLine(int code, const HV& mine, PokerRandom& rng) {
    // The coin is tossed only for a full house or better, so the number of draws taken depends on
    // the hand.
    const bool strong = mine.Category() >= HV::kFullHouse;
    switch (code) {
    case 7: return strong && Coin(rng) ? 246 : 244;
    case 8: return strong && Coin(rng) ? 246 : 247;
    case 9: return strong && Coin(rng) ? 246 : 248;
    case 10: return 245;
    case 11: return 255;
    case 12: return 267;
    case 13: return 265;
    default: return 0;
    }
}

// The commentator's tests, the last line being the code's own.
int32_t CommentLine(const HV& mine, int32_t last, PokerRandom& rng) {
    // The tests run in order on the speaker's own hand, not the winner's. With even draws a full
    // house gives 256 half the time, 254 one time in six and the code's line one time in three.
    if (mine.Category() >= HV::kFullHouse && Coin(rng)) return 256;
    if (mine.Category() == HV::kHighCard && Coin(rng)) return 257;
    if (rng.Draw(3) == 0) return 254;
    return last;
}

}  // namespace

PokerWinnerLine PokerWinnerRemarkLine(const PokerGame& game, int code, int seat, PokerRandom& rng) {
    PokerWinnerLine said;
    if (code == PokerRemark::kNone || seat < 0 || seat >= PokerGame::kSeats) return said;
    if (game.Seat(seat).IsComputer()) {
        said.seat = seat;
        said.line = OwnLine(code, HighOf(game, seat), rng);
        return said;
    }
    std::vector<int> inHand, computers;
    for (int s = 0; s < PokerGame::kSeats; ++s) {
        if (!game.Seat(s).IsComputer()) continue;
        computers.push_back(s);
        if (game.Seat(s).status == PokerSeatStatus::kIn) inHand.push_back(s);
    }
    // Past this point standBy is a real seat, while commentator may still be -1.
    if (computers.empty()) return said;
    const int commentator = Drawn(inHand, rng);
    const int standBy = Drawn(computers, rng);
    auto speak = [&](int32_t last) {
        // A stand-by says the code's line as it is; its cards are not consulted.
        if (commentator < 0) {
            said.seat = standBy;
            said.line = last;
        } else {
            said.seat = commentator;
            said.line = CommentLine(HighOf(game, commentator), last, rng);
        }
    };
    const bool humanFlush = HighOf(game, seat).Category() >= HV::kFlush;
    switch (code) {
    case 7:
    case 9:
        if (humanFlush) {
            speak(251);
            break;
        }
        speak(code == 7 ? 249 : 253);
        break;
    case 8: speak(252); break;
    case 10:
        said.seat = standBy;
        said.line = 250;
        break;
    case 12:
        said.seat = commentator >= 0 ? commentator : standBy;
        said.line = 268;
        break;
    default: break;  // 11 and 13: nothing is said
    }
    return said;
}
