/*
 * Shows, turns and counts cards through sprites that can vanish before their card does, so the
 * card's methods reach the sprite through View(). One shared pointer, the installed counting
 * table, decides how a card turns: with a table it is counted and keeps its priority, without one
 * it is only shown, at a fixed priority. CardMotion raises a sprite for its flight and lowers it
 * on arrival.
 */
#include "tablegames/cards/card.h"

#include "engine/scene/game.h"
#include "engine/scene/lifetime.h"
#include "engine/scene/qorsound.h"

namespace {

CountingTable* g_countingTable = nullptr;

}  // namespace

void SetCountingTable(CountingTable* table) { g_countingTable = table; }
CountingTable* TheCountingTable() { return g_countingTable; }

// Without a game or an effect sound, cue is not used at all, so a script must not depend on it
// there.
void PlayTableEffect(int32_t number, int32_t priority, qorScript* cue) {
    qorGame* game = qorGame::Instance();
    if (game && game->effectSound) game->effectSound->Play(number, 1.0f, priority, cue);
}

bool CardView::HandleEvent(qorEvent&) { return false; }

Card::~Card() { DeleteView(); }

CardView* Card::View() const {
    // The plane deletes its cast when it goes (a room left while cards lie on it).
    return qorFeature::IsAlive(view_, viewSerial_) ? view_ : nullptr;
}

void Card::DeleteView() {
    CardView* view = View();
    // The card forgets the view at once, while the view itself is only hidden now and deleted
    // later.
    view_ = nullptr;
    viewSerial_ = 0;
    if (!view) return;
    view->Hide();
    DisposeLater(view);
}

void Card::MakeView() {
    CardView* view = View();
    if (!view) {
        view = new CardView();
        view_ = view;
        viewSerial_ = view->Serial();
    }
    view->Hide();
    view->SetView(faceView_);
    view->SetCel(0);
    view->Init();
}

void Card::TurnFaceUp() {
    CountingTable* table = g_countingTable;
    if (CardView* view = View()) {
        if (!table || !table->SidewaysCard()) view->SetView(faceView_);
        view->SetCel(0);
        view->Show();
        if (!table) view->SetPriority(100);
    }
    if (!table) return;
    CardCount& count = table->Counts();
    // Values 2 to 6 add 1, 10 and 11 take 1 off, and 7 to 9 change nothing: a 5, a king and an ace
    // give 1 - 1 - 1 = -1. Counting does not need a view.
    if (seen != 1) {
        seen = 1;
        ++count.cardsSeen;
        if (value < 7)
            ++count.runningCount;
        else if (value > 9)
            --count.runningCount;
        if (value == 11) ++count.acesSeen;
    }
    count.trueCount = table->TrueCount();
}

void Card::TurnFaceDown(bool raise) {
    CardView* view = View();
    if (!view) return;
    view->SetView(kCardBackView);
    if (!g_countingTable) view->SetPriority(raise ? 100 : 99);
    view->SetCel(0);
    view->Show();
}

void CardMotion::Init(qorActor* actor) {
    qorMotion::Init(actor);
    if (!actor) return;
    savedPriority = actor->Priority();
    actor->SetPriority(kFlyingCardPriority);
}

void CardMotion::MoveDone() {
    // Restored before the base class ends the flight, so a script cued there finds the card at its
    // own priority.
    if (qorActor* actor = Actor()) actor->SetPriority(savedPriority);
    qorMotion::MoveDone();
}
