// Playing cards as the table games and poker use them.
//
// A Card is a value (the blackjack value, the rank index and the face view number) that
// owns its sprite, a CardView, from the first time it is shown. The faces are the views
// 2800 + 13 x suit + face index (face index 0 the ace, 1 the two, ... 9 the ten, 10 the
// jack, 11 the queen, 12 the king); the back is view 45000. A CardMotion flies a card's
// view to a point over every other card and cues a script on arrival.
//
// Counting: at a table that counts the cards it shows (the blackjack table), a card
// turned face up is counted once (its seen flag) by the table's CountingTable, which
// the table installs while it exists (SetCountingTable). Elsewhere a card turned face up
// is only shown, at priority 100.
#pragma once
#include <cstdint>

#include "engine/base/object.h"
#include "engine/scene/motion.h"
#include "engine/scene/view.h"

constexpr int32_t kCardFaceViewBase = 2800;
constexpr int32_t kCardFaceViewLast = 2851;
constexpr int32_t kCardBackView = 45000;
// The sideways pictures of the faces (a doubled blackjack card) follow the faces.
constexpr int32_t kCardSidewaysOffset = 52;
// A card in flight passes over everything else of the table.
constexpr int32_t kFlyingCardPriority = 1005;
constexpr int32_t kShuffleSound = 31508;

// The face view of a suit (0 to 3) and face index (0 ace ... 12 king).
constexpr int32_t CardFaceView(int32_t suit, int32_t face) {
    return kCardFaceViewBase + 13 * suit + face;
}
// Whether a number is one of the 52 face views.
constexpr bool IsCardFaceView(int32_t view) {
    return view >= kCardFaceViewBase && view <= kCardFaceViewLast;
}
// The blackjack value (2 to 10, 10 for the faces, 11 for the ace) and the rank index
// (1 for the two ... 12 for the king, 13 for the ace) of a face index.
constexpr int32_t CardValueOfFace(int32_t face) {
    return face == 0 ? 11 : (face + 1 > 10 ? 10 : face + 1);
}
constexpr int32_t CardRankOfFace(int32_t face) { return face == 0 ? 13 : face; }

// The sprite of a card: an actor that never claims an event, so a card never takes the
// mouse from what lies under it.
class CardView : public qorActor {
public:
    bool HandleEvent(qorEvent& event) override;
};

class Card;

// The card counts of a counting table.
struct CardCount {
    int32_t cardsSeen = 0;
    int32_t trueCount = 0;
    int32_t runningCount = 0;
    int32_t acesSeen = 0;
    void Reset() { *this = CardCount(); }
};

// A table whose face-up cards are counted.
class CountingTable {
public:
    virtual ~CountingTable() = default;
    // The counts the table keeps.
    virtual CardCount& Counts() = 0;
    // The true count from the counts (stored in Counts().trueCount after every turn).
    virtual int32_t TrueCount() = 0;
    // Set while the next card is dealt sideways: turning it up keeps the sideways view.
    virtual bool SidewaysCard() = 0;
};

// The counting table of the current room (null: none); the table sets it while it
// exists and clears it when it goes.
void SetCountingTable(CountingTable* table);
CountingTable* TheCountingTable();

class Card : public qorObject {
public:
    Card() = default;
    ~Card() override;  // deletes the view
    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;

    void SetViewNumber(int32_t number) { faceView_ = number; }
    int32_t GetViewNumber() const { return faceView_; }
    // Suit (0 to 3) and face index (0 to 12) of the face view.
    int32_t Suit() const { return (faceView_ - kCardFaceViewBase) / 13; }
    int32_t FaceIndex() const { return (faceView_ - kCardFaceViewBase) % 13; }

    // Makes the view when there is none; then, every time, hides it, gives it the face
    // view and cel 0, and initialises it (it joins its plane's animated props). The
    // caller places it and sets its priority.
    void MakeView();
    // The card's view while it lives (null before MakeView, and after its plane went).
    CardView* View() const;
    // Hides and deletes the view; the next MakeView makes a new one.
    void DeleteView();

    // Shows the face (at a counting table: counts the card once, refreshes the true
    // count; keeps a sideways view while the table's sideways flag is set).
    void TurnFaceUp();
    // Shows the back; outside a counting table at priority 100 when raise is set, 99
    // otherwise.
    void TurnFaceDown(bool raise);

    int32_t value = 0;      // the blackjack value
    int32_t rankIndex = 0;  // 1 the two ... 12 the king, 13 the ace
    int32_t seen = 0;       // 1 once the card has been counted

private:
    CardView* view_ = nullptr;
    int32_t viewSerial_ = 0;
    int32_t faceView_ = 0;
};

// A straight flight of a card's view that raises it to priority 1005 for the flight and
// gives it its own priority back on arrival. Set the target, then give it to the view
// (qorActor::SetMotion); the caller (may be null) is cued on arrival.
class CardMotion : public qorMotion {
public:
    explicit CardMotion(qorScript* caller = nullptr) : qorMotion(caller) {}
    void MoveDone() override;
    void Init(qorActor* actor) override;

    int32_t savedPriority = 0;
};

// Plays a sound once on the game object's effect sound, at full volume (nothing
// without a game object).
void PlayTableEffect(int32_t number, int32_t priority = 1000, qorScript* cue = nullptr);
