/*
 * Turns one tree item at a time into what the lobby window shows of it: a label, a picture index
 * with an overlay flag, and a status-bar layout with its pane texts. Each function switches on the
 * item's kind and works from its arguments alone, so a result goes stale once the item or the game
 * context changes and has to be asked for again. The ordering functions give the comparisons by
 * which a caller places and sorts children; equal results are left for the caller to settle.
 */
#include "lobby/treetexts.h"

#include "host/text.h"

namespace lobby {

namespace {

std::string Counted(const char* one, const char* many, int32_t n) {
    std::string s = std::to_string(n);
    return s + (n == 1 ? one : many);
}

// Skills outside 2 to 4, zero and negatives included, read as Novice.
const char* SkillName(int32_t skill) {
    switch (skill) {
    case 2: return "Intermediate";
    case 3: return "Advanced";
    case 4: return "Guru";
    default: return "Novice";
    }
}

}  // namespace

// roomTotal matters for the root alone. A room with a population of 0 or less, and every other
// kind, shows its bare name.
std::string TreeLabel(const TreeItem& item, int32_t roomTotal) {
    if (item.kind == TreeKind::Root)
        return roomTotal != 0 ? "Gaming Rooms  (" + std::to_string(roomTotal) + ")"
                              : "Gaming Rooms";
    if (item.kind == TreeKind::Room && item.population > 0)
        return item.name + "  (" + std::to_string(item.population) + ")";
    return item.name;
}

bool GameClosed(const TreeItem& g) {
    return g.full || g.prohibited == 1 || (g.started && !g.joinInProgress);
}

TreePicture PictureOf(const TreeItem& item) {
    switch (item.kind) {
    case TreeKind::Root: return {0, false};
    case TreeKind::Room: return {item.current ? 1 : 2, false};
    case TreeKind::Game:
        // The closed test comes first: a full game that allows joining in progress gets picture 4
        // with the overlay, while the same game with room left gets picture 4 without it.
        if (GameClosed(item)) return {4, true};
        return {item.joinInProgress ? 4 : 3, false};
    case TreeKind::Member: return {item.moderator ? 6 : 5, false};
    case TreeKind::Own: return {item.moderator ? 6 : 7, false};
    }
    return {0, false};
}

StatusTexts StatusOf(const TreeItem& item, const GameContext& g) {
    switch (item.kind) {
    case TreeKind::Root:
        return {0, {"Moxnet", "Click on a tree item to display information about it here."}};
    case TreeKind::Room:
        return {1,
                {item.gameType, item.description.empty() ? "" : "\"" + item.description + "\"",
                 Counted(" Player", " Players", item.population)}};
    case TreeKind::Game: {
        // numbers[1] serves as the most players the game holds: with 4 there and 3 players, free
        // is 1 and the singular text is chosen. A count at or above it makes free 0 or negative,
        // which reads as full.
        const int32_t free = item.numbers[1] - item.playerCount;
        const bool started = item.started != 0;
        std::string first;
        if (started && (!item.joinInProgress || item.prohibited == 1))
            first = "Join in progress is not allowed in this game.";
        else if (free == 1)
            first = "1 more Player can join.";
        else if (free > 1)
            first = std::to_string(free) + " more Players can join.";
        else
            first = "This game is currently full.";
        std::string second;
        if (started) {
            if (g.currentGame)
                second = "This is your current game!";
            else if (item.joinInProgress && item.prohibited != 1 && free > 0)
                second = "Press \"Join Game\" to participate!";
            else
                second = "No Players may join at this time.";
        } else {
            // With a roomMinimum of 4 and 3 players, needed is 1. At 0 or below nobody more is
            // needed, and captain is tested before currentGame so that a captain is told to start
            // the game rather than to wait for it.
            const int32_t needed = g.roomMinimum - item.playerCount;
            if (needed == 1)
                second = "1 Player needed to start game.";
            else if (needed > 1)
                second = std::to_string(needed) + " Players needed to start game.";
            else if (g.captain)
                second = "Press \"Start Game\" to begin playing!";
            else if (g.currentGame)
                second = "Waiting for game start.";
            else
                second = "Press \"Join Game\" to participate!";
        }
        return {2, {first, second}};
    }
    case TreeKind::Member:
    case TreeKind::Own:
        return {3,
                {std::string("Skill Level: ") + SkillName(item.skill), "Location: " + item.location,
                 item.information}};
    }
    return {};
}

int CompareItems(const TreeItem& a, const TreeItem& b, int param, bool alphabetical) {
    const bool ownA = a.kind == TreeKind::Own, ownB = b.kind == TreeKind::Own;
    if (ownA != ownB) return ownA ? -1 : 1;
    // Two own entries are equal, whatever param is.
    if (ownA) return 0;
    if (param != 2 && param != 3) return 0;
    const bool memberA = a.kind == TreeKind::Member, memberB = b.kind == TreeKind::Member;
    if (memberA != memberB) return memberA ? -1 : 1;
    if (!alphabetical) return 0;
    return host::CompareNoCase(DisplayName(a), DisplayName(b));
}

// The cast comes before the multiplication, so the product is made in 64 bits and can't overflow
// 32. With first 2, multiplier 4 and second 1 the number is 9.
int64_t PlayerNumber(int32_t first, int32_t second, int32_t multiplier) {
    return static_cast<int64_t>(first) * multiplier + second;
}

}  // namespace lobby
