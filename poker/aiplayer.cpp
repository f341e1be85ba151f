/*
 * Estimates other seats' habits for a computer player and decides the ante question. Both
 * estimates start from a prior taken from the personality's parameters and move towards what
 * stats_ has counted as observations grow.
 */
#include "poker/aiplayer.h"

#include <algorithm>

#include "poker/strength.h"

void PokerAiPlayer::SetUpPersonality(int personality, PokerRandom& rng) {
    personality_.SetUp(personality, rng);
}

double PokerAiPlayer::UncontestedRate(PokerFamily family, int seat, int seatsDealt,
                                      bool tournament) const {
    const PokerParamGroup& group = personality_.Group(family);
    const double prior =
        group.Stored(PokerParam::kUncontestedPrior) * 0.01 / std::max(seatsDealt, 1);
    const PokerOpponentStats::Cell& cell = stats_.At(family, seat, seatsDealt);
    // With a stored prior of 40 and 4 seats the prior is 0.1; weight 10, 20 deals and 5
    // uncontested wins give (0.5 + 0.1) / (2 + 1) = 0.2.
    if (cell.deals == 0) return prior;
    int w = group.Stored(PokerParam::kUncontestedWeight);
    if (tournament) w /= 2;
    // At least 1, since halving a weight of 1 gives 0 and the next line divides by it.
    const double weight = std::max(w, 1);
    return (cell.uncontested / weight + prior) / (cell.deals / weight + 1);
}

double PokerAiPlayer::GroupLikelihood(int seat, int group, int seatsDealt) const {
    const PokerParamGroup& texas = personality_.Group(PokerFamily::kTexas);
    const int looseness = texas.Stored(PokerParam::kOpponentLooseness);
    // The six groups' play-weighted shares are summed so that their priors add up to 1.
    double sum = 0;
    for (int i = 1; i <= 6; ++i)
        sum += GroupShare(i) * (personality_.PlayPercent(i, seatsDealt) + looseness) * 0.01;
    if (sum <= 0) return 0;
    const double prior =
        GroupShare(group) * (personality_.PlayPercent(group, seatsDealt) + looseness) * 0.01 / sum;
    const PokerOpponentStats::Cell& cell = stats_.At(PokerFamily::kTexas, seat, seatsDealt);
    const int shows = cell.showdowns;
    const int ofGroup = (group >= 1 && group <= 6) ? cell.groups[group - 1] : 0;
    const double observed = shows > 0 ? static_cast<double>(ofGroup) / shows : 0.0;
    const double weight =
        static_cast<double>(shows) / std::max<int>(texas.Stored(PokerParam::kShowdownWeight), 1);
    // Prior 0.2, 10 showdowns, 3 of them this group, and a stored weight of 10 give (0.3 + 0.2) /
    // 2 = 0.25.
    return std::min(1.0, (observed * weight + prior) / (weight + 1));
}

PokerAnteAnswer AskAnte(int kind, bool affords, bool answered) {
    PokerAnteAnswer a;
    switch (kind) {
    case PokerSeatKind::kEmpty:
        a.statusOut = true;
        a.cueScript = true;
        break;
    case PokerSeatKind::kHuman:
        a.statusOut = true;
        if (affords) {
            a.becomesCurrent = true;
            a.showDialog = true;
            a.result = true;
        } else {
            a.cueScript = true;
        }
        break;
    case PokerSeatKind::kRemote:
        if (!answered && affords)
            a.result = true;
        else
            a.statusOut = true;
        break;
    default: break;
    }
    return a;
}
