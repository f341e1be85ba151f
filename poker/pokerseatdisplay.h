// What the table shows of a seat: its cards laid out from (x, y - 77), the action panel
// (what it did, with the amount), the name of its hand and the hand's detail, and the
// winner markers (the whole pot, the high half, the low half).
#pragma once
#include <cstdint>
#include <string>

#include "poker/handvalue.h"
#include "poker/player.h"

class qorScript;
class qorText;
class qorView;

// The text of an action code with its amount, as the action panel shows it: the label,
// and after it the amount for the actions that have one ("Raise $4", "Fold").
std::string PokerActionPanelText(int code, int32_t amount);
// The name of a hand's category as the hand-name panel shows it.
std::string PokerHandNameText(const PokerHandValue& value);

// The table's colours of a text, blue, green, red (a ground of null: transparent).
struct PokerTextColours {
    const uint8_t* ground = nullptr;
    uint8_t ink[3] = {0, 0, 0};
};
// A text of the table at (x, y), centred in its width and height, made hidden.
qorText* PokerMakeText(int32_t x, int32_t y, int32_t width, int32_t height, int32_t font,
                       int32_t priority, const PokerTextColours& colours);

class PokerSeatDisplay {
public:
    static constexpr int32_t kWinnerView = 40025;
    static constexpr int32_t kLowWinnerView = 40024;
    static constexpr int32_t kHighWinnerView = 40023;
    static constexpr int32_t kPanelPriority = 400;
    static constexpr int32_t kMarkerPriority = 500;
    static constexpr int32_t kCardPriority = 105;

    // The panels and markers of a seat at its point (made hidden).
    void Make(PokerPoint at);
    void ShowAction(int code, int32_t amount);
    void HideAction();
    void ShowHandName(const PokerHandValue& value);
    void ShowHandDetail(const std::string& text);
    // The markers: 0 the winner's, 1 the high half's, 2 the low half's.
    void ShowMarker(int which);
    void HideAll();

    qorText* action = nullptr;
    qorText* handName = nullptr;
    qorText* handDetail = nullptr;
    qorView* markers[3] = {};

private:
    PokerPoint at_;
};

// Lays a seat's cards out at their places (card n, oldest first, at (x + step x n,
// y - 77)), each at its priority; the face up or down as given.
void PokerLayOutCards(const PokerPlayer& seat, int32_t step, bool faceUp);
// The place of a seat's card n (0 the oldest).
PokerPoint PokerCardPlace(const PokerPlayer& seat, int n, int32_t step);
// Hides every card view of the seat's hand.
void PokerHideCards(const PokerPlayer& seat);
