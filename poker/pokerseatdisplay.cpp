/*
 * Builds the text panels and winner markers around a seat's point and lays the seat's card views
 * in a row above it. Make creates the widgets hidden, and the Show methods later fill and reveal
 * them; until Make has run the pointers are null and those methods do nothing. The card functions
 * keep no state of their own and read the seat's hand afresh on each call.
 */
#include "poker/pokerseatdisplay.h"

#include "engine/resources/messagekey.h"
#include "engine/scene/view.h"
#include "engine/widgets/text.h"
#include "engine/widgets/textlayout.h"
#include "poker/pokerdialogs.h"
#include "tablegames/cards/card.h"

namespace {

constexpr int32_t kTextFont = 2;
constexpr int32_t kCardRow = 77;

// A nonzero message number wins and is looked up as a resource; the literal serves only when the
// number is 0.
std::string SeatText(const PokerSeatText& t) {
    return t.message ? MessageKey(400, 33, 1, static_cast<uint16_t>(t.message), 1).GetText()
                     : t.literal;
}

// A panel text: 90 wide (the action's 83), 18 high, centred, light on a dark ground.
qorText* MakeSeatText(int32_t x, int32_t y, int32_t width, bool dark) {
    // The ground is passed as a pointer, so these bytes must stay alive until PokerMakeText has
    // copied them; the ink is copied by value.
    static const uint8_t kDark[3] = {24, 24, 24};
    static const uint8_t kGreen[3] = {40, 70, 20};
    PokerTextColours colours;
    colours.ground = dark ? kDark : kGreen;
    const uint8_t ink[3] = {230, 245, 250};
    for (int c = 0; c < 3; ++c) colours.ink[c] = ink[c];
    return PokerMakeText(x, y, width, 18, kTextFont, PokerSeatDisplay::kPanelPriority, colours);
}

qorView* MakeMarker(int32_t view, int32_t x, int32_t y) {
    auto* marker = new qorView();
    marker->SetView(view);
    marker->MoveTo(x, y);
    marker->Init();
    marker->SetPriority(PokerSeatDisplay::kMarkerPriority);
    marker->Hide();
    return marker;
}

}  // namespace

qorText* PokerMakeText(int32_t x, int32_t y, int32_t width, int32_t height, int32_t font,
                       int32_t priority, const PokerTextColours& colours) {
    auto* text = new qorText();
    text->SetFont(font);
    text->SetWidth(width);
    text->SetHeight(height);
    text->style.align = kAlignCentre | kAlignCentreVertical;
    text->style.wordWrap = true;
    // With a null ground the index is 0 and the loop leaves the style's background bytes
    // untouched.
    text->style.backgroundIndex = colours.ground ? 1 : 0;
    for (int c = 0; c < 3; ++c) {
        if (colours.ground) text->style.background[c] = colours.ground[c];
        text->style.foreground[c] = colours.ink[c];
    }
    text->MoveTo(x, y);
    text->Init();
    text->SetPriority(priority);
    text->Hide();
    return text;
}

std::string PokerActionPanelText(int code, int32_t amount) {
    const PokerSeatText label = PokerActionLabel(code);
    std::string text = SeatText(label);
    // An amount of zero or less is left out even when the label asks for one.
    if (label.showAmount && amount > 0) text += " " + PokerDollars(amount);
    return text;
}

std::string PokerHandNameText(const PokerHandValue& value) {
    return SeatText(PokerHandName(value));
}

// Call once per seat, since a second call replaces the pointers and HideAll no longer reaches the
// earlier widgets. For a seat at (200, 300) the name panel covers y 280 to 298, and the detail
// starts at 298, directly below.
void PokerSeatDisplay::Make(PokerPoint at) {
    at_ = at;
    action = MakeSeatText(at.x + 30, at.y - 35, 83, false);
    handName = MakeSeatText(at.x + 30, at.y - 20, 90, true);
    handDetail = MakeSeatText(at.x + 30, at.y - 2, 90, true);
    markers[0] = MakeMarker(kWinnerView, at.x, at.y - 22);
    markers[1] = MakeMarker(kHighWinnerView, at.x - 22, at.y - 43);
    markers[2] = MakeMarker(kLowWinnerView, at.x - 22, at.y - 22);
}

void PokerSeatDisplay::ShowAction(int code, int32_t amount) {
    if (!action) return;
    action->SetText(PokerActionPanelText(code, amount).c_str());
    action->Show();
    // Both ante codes also take down the hand name and detail. The single test of action above
    // covers these pointers too, because Make sets all three together.
    if (code == PokerActionText::kAnte || code == PokerActionText::kNoAnte) {
        handName->Hide();
        handDetail->Hide();
    }
}

void PokerSeatDisplay::HideAction() {
    if (action) action->Hide();
}

void PokerSeatDisplay::ShowHandName(const PokerHandValue& value) {
    if (!handName) return;
    handName->SetText(PokerHandNameText(value).c_str());
    handName->Show();
}

void PokerSeatDisplay::ShowHandDetail(const std::string& text) {
    // Empty text leaves the panel as it was, neither cleared nor hidden.
    if (!handDetail || text.empty()) return;
    handDetail->SetText(text.c_str());
    handDetail->Show();
}

void PokerSeatDisplay::ShowMarker(int which) {
    if (which >= 0 && which < 3 && markers[which]) markers[which]->Show();
}

void PokerSeatDisplay::HideAll() {
    for (qorText* t : {action, handName, handDetail})
        if (t) t->Hide();
    for (qorView* m : markers)
        if (m) m->Hide();
}

// The row runs rightwards from the seat's x: a seat at (100, 400) with step 20 has its card 3 at
// (160, 323).
PokerPoint PokerCardPlace(const PokerPlayer& seat, int n, int32_t step) {
    const PokerPoint p = seat.Point();
    return {p.x + step * n, p.y - kCardRow};
}

void PokerLayOutCards(const PokerPlayer& seat, int32_t step, bool faceUp) {
    const std::vector<Card*>& cards = seat.Hand();
    for (size_t n = 0; n < cards.size(); ++n) {
        Card* card = cards[n];
        // Views are made on demand. A card still without one is skipped but keeps its number, so
        // the later cards do not shift into its place.
        if (!card->View()) card->MakeView();
        CardView* view = card->View();
        if (!view) continue;
        const PokerPoint at = PokerCardPlace(seat, static_cast<int>(n), step);
        // Detach any motion first, or a flight still under way could carry the card off its place.
        view->SetMotion(nullptr);
        view->MoveTo(at.x, at.y);
        if (faceUp)
            card->TurnFaceUp();
        else
            card->TurnFaceDown(false);
        // The priority rises with the card number, 105 for the first and 107 for the third, so
        // overlapping cards keep their deal order.
        view->SetPriority(PokerSeatDisplay::kCardPriority + static_cast<int32_t>(n));
        view->Show();
    }
}

void PokerHideCards(const PokerPlayer& seat) {
    // Cards without a view are passed over; none is created just to be hidden.
    for (Card* card : seat.Hand())
        if (CardView* view = card->View()) view->Hide();
}
