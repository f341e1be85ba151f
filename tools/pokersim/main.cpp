// pokersim: plays many seeded hands between computer players off screen and prints,
// per personality, how it played: hands played, the share of hands it put money in
// voluntarily in the first round, the share it bet or raised in the first round, the
// share it went to the showdown, and its result in big bets per 100 hands.
//
//   pokersim [--variant 1..5|all] [--hands N] [--seed S] [--rotate N]
//            [--tournament HANDS] [--stack UNITS]
//
// The five seats are filled with five of the seven personalities; every --rotate
// hands (default 100) the line-up moves on by one, so that all seven sit in turn in
// every seat. The table is "0 10 20" (small bet 10, big bet 20).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "tools/pokersim/simtable.h"

namespace {

// Sums over the hands a personality was dealt into. voluntary, raised and showdowns grow by at
// most one for each such hand, so divided by hands they give shares; net is in units of money, not
// in bets.
struct Totals {
    int64_t hands = 0;
    int64_t voluntary = 0;
    int64_t raised = 0;
    int64_t showdowns = 0;
    int64_t net = 0;
};

// What one variant's run adds up to. refused counts actions the betting rules turned down, and
// broken counts hands, not faults: a hand that both lost money and left a seat below zero adds
// one.
struct Run {
    int64_t hands = 0;
    int64_t decisions = 0;
    int64_t refused = 0;
    int64_t broken = 0;
    // Indexed by personality number, which starts at 1; slot 0 stays empty here because Simulate
    // fills every seat.
    Totals per[kPokerPersonalityCount + 1];
};

double Percent(int64_t part, int64_t whole) { return whole > 0 ? 100.0 * part / whole : 0.0; }

// Plays the hands on one table that lives through the whole run, so bankrolls and what the players
// have learned carry over from hand to hand. The generator is created and seeded here, so a
// variant's figures do not depend on which others were run before it.
Run Simulate(PokerSimVariant variant, int hands, int32_t seed, int rotate, int tournament,
             int32_t stack) {
    R250Random generator;
    generator.Seed(seed);
    PokerRandomOf<R250Random> rng(generator);
    PokerSimOptions options;
    options.variant = variant;
    options.tournamentHands = tournament;
    options.startingStack = stack;
    PokerSimTable table(options, rng);
    Run run;
    for (int hand = 0; hand < hands; ++hand) {
        if (hand % rotate == 0) {
            const int block = hand / rotate;
            for (int seat = 0; seat < kPokerSeats; ++seat) {
                // Block 0 seats personalities 1 to 5 and block 1 seats 2 to 6. With seven of them,
                // block 3 puts (3 + 4) % 7 + 1 = 1 in the last seat.
                const int p = (block + seat) % kPokerPersonalityCount + 1;
                if (table.Occupant(seat) != p) {
                    table.SetOccupant(seat, p);
                    // SetOccupant leaves the seat's money alone, so without this the newcomer
                    // would inherit what the last player won or lost.
                    table.SetBankroll(seat, stack);
                }
            }
        }
        const PokerSimHandResult r = table.PlayHand();
        // A hand that could not be dealt still uses up one of the requested hands, but is left out
        // of the statistics.
        if (!r.played) continue;
        ++run.hands;
        run.decisions += r.decisions;
        run.refused += r.refused;
        run.broken += !r.conserved || r.negativeSeat;
        for (int seat = 0; seat < kPokerSeats; ++seat) {
            const PokerSimSeatRecord& s = r.seats[seat];
            if (!s.dealt) continue;
            // The line-up changes only before a hand is played, so the occupant is still the one
            // who played it.
            Totals& t = run.per[table.Occupant(seat)];
            ++t.hands;
            t.voluntary += s.voluntary;
            t.raised += s.firstRoundRaise;
            t.showdowns += s.showdown;
            t.net += s.net;
        }
    }
    return run;
}

// table serves only for its big bet. Simulate leaves the bet sizes at their defaults, so main can
// pass default options here.
void Print(PokerSimVariant variant, const Run& run, const PokerSimOptions& table, int32_t seed) {
    std::printf("%s: %lld hands (seed %d), %lld decisions, %lld refused, %lld broken hands\n",
                VariantTitle(variant), static_cast<long long>(run.hands), seed,
                static_cast<long long>(run.decisions), static_cast<long long>(run.refused),
                static_cast<long long>(run.broken));
    std::printf("  personality   hands  vpip %%  raise %%  showdown %%  big bets/100\n");
    for (int p = 1; p <= kPokerPersonalityCount; ++p) {
        const Totals& t = run.per[p];
        // Net units turned into big bets per 100 hands: 500 units won in 1000 hands at a big bet
        // of 20 give 100 * 500 / 20 / 1000 = 2.5.
        const double per100 =
            t.hands > 0 ? 100.0 * static_cast<double>(t.net) / table.bigBet / t.hands : 0.0;
        std::printf("  P%d          %7lld  %6.1f  %7.1f  %10.1f  %+12.2f\n", p,
                    static_cast<long long>(t.hands), Percent(t.voluntary, t.hands),
                    Percent(t.raised, t.hands), Percent(t.showdowns, t.hands), per100);
    }
}

// Takes a decimal number that fills the whole text and lies from lo to hi. strtol answers a number
// too long for a long with the largest or smallest long, which the range check then turns away. On
// failure *out is left as it was.
bool ReadInt(const char* text, long lo, long hi, long* out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || v < lo || v > hi) return false;
    *out = v;
    return true;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: pokersim [--variant 1..5|all] [--hands N] [--seed S] [--rotate N]\n"
                 "                [--tournament HANDS] [--stack UNITS]\n"
                 "  variants: 1 Texas Hold'em, 2 Omaha Hold'em, 3 Omaha Hold'em Hi-Lo,\n"
                 "            4 7 Card Stud, 5 7 Card Stud Hi-Lo\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<PokerSimVariant> variants;
    long hands = 10000, seed = 1, rotate = 100, tournament = 0, stack = 1000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every option takes a value, so a last argument standing alone is an error whatever it
        // is.
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        long v = 0;
        if (arg == "--variant") {
            if (std::strcmp(value, "all") == 0) {
                // "all" replaces the variants named so far, while a number adds to the list;
                // naming a variant twice runs it twice.
                variants.clear();
                for (int k = 1; k <= 5; ++k) variants.push_back(static_cast<PokerSimVariant>(k));
            } else if (ReadInt(value, 1, 5, &v)) {
                variants.push_back(static_cast<PokerSimVariant>(v));
            } else {
                return Usage();
            }
        } else if (arg == "--hands" && ReadInt(value, 1, 100000000, &v)) {
            hands = v;
        } else if (arg == "--seed" && ReadInt(value, 1, 2147483646, &v)) {
            // The ranges keep each value within an int32_t, so the casts further down lose
            // nothing.
            seed = v;
        } else if (arg == "--rotate" && ReadInt(value, 1, 100000000, &v)) {
            rotate = v;
        } else if (arg == "--tournament" && ReadInt(value, 0, 100000, &v)) {
            tournament = v;
        } else if (arg == "--stack" && ReadInt(value, 1, 1000000000, &v)) {
            stack = v;
        } else {
            return Usage();
        }
    }
    if (variants.empty())
        for (int k = 1; k <= 5; ++k) variants.push_back(static_cast<PokerSimVariant>(k));
    int failures = 0;
    for (PokerSimVariant variant : variants) {
        const Run run = Simulate(variant, static_cast<int>(hands), static_cast<int32_t>(seed),
                                 static_cast<int>(rotate), static_cast<int>(tournament),
                                 static_cast<int32_t>(stack));
        Print(variant, run, PokerSimOptions{}, static_cast<int32_t>(seed));
        // Counts variants with trouble, not single faults; one is enough for exit code 1, so a
        // script can use the run as a test of the betting rules.
        failures += run.refused > 0 || run.broken > 0;
    }
    return failures ? 1 : 0;
}
