// The moving half of the slot room: the spin, the payout into the tray and the tray.
#include <algorithm>
#include <ctime>
#include <memory>

#include "engine/base/random.h"
#include "engine/platform/application.h"
#include "engine/platform/event.h"
#include "engine/scene/cycle.h"
#include "engine/scene/lifetime.h"
#include "tablegames/common/tablehelpers.h"
#include "tablegames/slots/roomslots.h"

using namespace slots;

namespace {

constexpr int32_t kSpinUpSteps = 5;
constexpr int32_t kTopSpeed = 26;  // pixels a step once the reels are up to speed
constexpr int32_t kSlowSpeed = 2;
// Serves twice: as the speed of a reel whose stop symbol has come in, and as the distance from the
// pay line within which the reel moves exactly what is left.
constexpr int32_t kEngagedStep = 15;
// Held in room.remaining until a reel engages. It must not be 0, because StopReel takes 0 to mean
// that the reel has landed.
constexpr int32_t kNotSlowing = 100;
// An even number of toggles leaves each winning lamp the way Result lit it.
constexpr int32_t kBlinks = 20;
constexpr int32_t kBigWin = 100;  // more coins than this light the big-win sign

void Toggle(qorView* view) {
    if (!view) return;
    if (view->IsHidden())
        view->Show();
    else
        view->Hide();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The spin

void Spin_Wheels::Step(RoomSlots& room, bool stopping) {
    // phase is the number of reels already at rest, so while stopping the loop begins there and
    // leaves the landed reels alone. Only the five views from topIndex on move; a view that
    // Recycle has taken out stays parked.
    for (int32_t reel = stopping ? room.phase : 0; reel < kReels; ++reel) {
        const int32_t speed = room.machine->GetReelSpeed(reel + 1);
        for (int32_t j = 0; j < 5; ++j) {
            qorView* view = room.ReelView(reel, room.topIndex[reel] + j);
            view->MoveTo(kReelX[reel], view->GetY() + speed);
        }
    }
}

// Turns the strip by one symbol once the fifth view has passed kRecycleY: that view is hidden and
// parked, and the symbol before the top one comes in above it. The strip runs downwards, so the
// index goes down and wraps: from 0 it goes to (0 + 19) % 20 = 19.
void Spin_Wheels::Recycle(RoomSlots& room, int32_t reel) {
    int32_t& top = room.topIndex[reel];
    qorView* bottom = room.ReelView(reel, top + 4);
    if (bottom->GetY() <= kRecycleY) return;
    // Read before top changes, since the new view is placed one symbol spacing above the old top
    // one.
    const int32_t oldTopY = room.ReelView(reel, top)->GetY();
    bottom->Hide();
    bottom->MoveTo(kReelX[reel], room.machine->GetReelTopY());
    top = (top + kStops - 1) % kStops;
    qorView* fresh = room.ReelView(reel, top);
    fresh->MoveTo(kReelX[reel], oldTopY - room.machine->GetSymbolSpacing());
    fresh->Show();
    // kFullSpeed reads a zero counter as the sign that reel 0 has moved on by at least one symbol.
    // It also lets the next spin-up count from 0.
    if (reel == 0) room.stepCounter = 0;
}

// Runs one light along the lamps of the lines bet. The counter goes from 0 to bet inclusive, so a
// bet of 3 lights lamps 0, 1, 2 and then none; with a bet of 1 the single lamp blinks.
void Spin_Wheels::Chase(RoomSlots& room) {
    for (int32_t line = 0; line < room.bet && line < kLines; ++line)
        room.ShowLamp(line, line == room.lampCounter);
    if (++room.lampCounter > room.bet) room.lampCounter = 0;
}

// One cue of stopping the reel numbered by phase, while the later reels keep turning. The reel
// engages when its stop symbol becomes the top view, then slows so that the symbol lands exactly
// on the pay line, and phase passes to the next reel.
void Spin_Wheels::StopReel(RoomSlots& room) {
    Step(room, true);
    const int32_t reel = room.phase;
    const int32_t stop = room.stops[reel];
    if (!room.engaged && room.topIndex[reel] == stop) {
        room.engaged = true;
        room.remaining = kEngagedStep;
    }
    if (room.engaged) {
        // The distance still to go sets the next speed. From d = 40 the reel moves 15 (d = 25), 15
        // again (d = 10), then 10, which brings d to 0 without overshooting.
        const int32_t d = room.machine->GetPaylineY() - room.ReelView(reel, stop)->GetY();
        if (d <= kEngagedStep) room.remaining = d;
        if (d == 0) {
            if (reel < 2) {
                room.roomSound.Play(room.Number(kReelStop1 + reel), 1.0f, 1000);
            } else {
                // The last reel clicks only on a losing spin, as a win gets its own sound in
                // Result. The spin loop started in kFullSpeed ends here either way.
                if (room.win == 0) room.roomSound.Play(room.Number(kReelStop1 + 2), 1.0f, 1000);
                if (qorSound* effects = room.Effects()) effects->Stop(false);
            }
        }
    }
    // In the cue in which a reel lands nothing is recycled, not even on the reels still turning;
    // their turn comes again at the next cue.
    if (room.remaining != 0)
        for (int32_t r = room.phase; r < kReels; ++r) Recycle(room, r);
    if (room.remaining == 0) {
        room.engaged = false;
        ++room.phase;
        room.remaining = kNotSlowing;
    } else if (room.engaged) {
        room.machine->SetReelSpeed(reel + 1, room.remaining);
    }
}

// Puts the spin's shared state back for the next spin, then shows the outcome settled in kStart.
// startIndex must return to -1, or the next spin-up would keep the old starting symbol, and the
// speed must drop from the landing speeds to the slow one.
void Spin_Wheels::Result(RoomSlots& room) {
    Slot_Machine& m = *room.machine;
    room.remaining = kNotSlowing;
    room.startIndex = -1;
    room.engaged = false;
    room.phase = 0;
    room.spinSoundStarted = false;
    m.SetReelSpeed(0, kSlowSpeed);
    qorSound* effects = room.Effects();
    if (m.Jackpot() && effects) effects->Play(room.Number(kTopAwardSound), 1.0f, 1000);
    room.handleBusy = false;
    room.spinBusy = false;
    room.bet = 0;
    if (room.win > 0)
        if (VApplication* app = VApplication::Instance(); app && app->tableRandom)
            app->tableRandom->Seed(static_cast<int32_t>(std::time(nullptr)));
    room.UpdateDisplays();
    for (int32_t line = 0; line < kLines; ++line) room.ShowLamp(line, m.LinePaid(line));
    room.winLinesShown = true;
    // The counter that Chase used as a lamp position now counts down the blinks; kStart sets it
    // back to 0.
    room.lampCounter = kBlinks;
    if (room.win > kBigWin && room.bigWinSign) room.bigWinSign->Show();
    // The highest threshold reached picks the sound: a win of 60 takes kWin50, while wins of 1 to
    // 3 leave k at 0 and get a small sound. A jackpot has already played its own.
    if (!m.Jackpot() && room.win > 0) {
        int32_t k = 0;
        if (room.win >= 200)
            k = kWin200;
        else if (room.win >= 100)
            k = kWin100;
        else if (room.win >= 50)
            k = kWin50;
        else if (room.win >= 20)
            k = kWin20;
        else if (room.win >= 4)
            k = kWin4;
        if (k != 0) {
            if (effects) effects->Play(room.Number(k), 1.0f, 1000);
        } else {
            const int32_t small = room.machineClass == 1
                                      ? 71025
                                      : room.Number(static_cast<int32_t>(
                                            SceneRandom().Range(kSmallWin, kSmallWin + 2)));
            room.roomSound.Play(small, 1.0f, 1000);
        }
    } else if (m.GetCredits() == 0) {
        room.CheckBroke();
    }
    // The bet left the cash in kStart and the win enters it only now, though the machine's credits
    // have held it since kStart. With a coin of 0.25, a bet of 3 and a win of 10, cash falls by
    // 0.75 and then rises by 2.50.
    room.cash += static_cast<double>(room.win) * room.coin;
    room.SaveCash();
    SetTicks(0);
}

// Runs kBlinks times, ten ticks apart. The first pass also lights the buttons that kStart put out,
// but with no credits they stay unlit.
void Spin_Wheels::Blink(RoomSlots& room) {
    room.SetButtonView(room.spinButton, kSpinUnlit);
    if (room.machine->GetCredits() < 1) {
        room.SetButtonView(room.cashOutButton, kCashOutUnlit);
    } else {
        room.SetButtonView(room.betOneButton, kBetOneLit);
        room.SetButtonView(room.betMaxButton, kBetMaxLit);
        room.SetButtonView(room.cashOutButton, kCashOutLit);
    }
    for (int32_t line = 0; line < kLines; ++line) {
        if (!room.machine->LinePaid(line)) continue;
        Toggle(room.lamps[line]);
        if (room.win > kBigWin) Toggle(room.bigWinSign);
    }
    SetTicks(10);
    if (--room.lampCounter > 0) SetNextState(*this, kBlinking);
}

// A state that repeats names itself as the next one; a state that names none lets the script go on
// to the state after it.
void Spin_Wheels::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    RoomSlots* room = RoomSlots::Current();
    if (!room || !room->machine) return;
    Slot_Machine& m = *room->machine;
    switch (newState) {
    case kStart: {
        room->SetButtonView(room->spinButton, kSpinUnlit);
        if (room->spinButton) room->spinButton->SetCel(0);
        room->SetButtonView(room->betOneButton, kBetOneUnlit);
        room->SetButtonView(room->betMaxButton, kBetMaxUnlit);
        room->SetButtonView(room->cashOutButton, kCashOutUnlit);
        if (room->bigWinSign) room->bigWinSign->Hide();
        room->spinSoundStarted = false;
        // The outcome and the money are settled before anything moves.
        room->cash -= static_cast<double>(room->bet) * room->coin;
        room->SaveCash();
        R250Random& random = SceneRandom();
        // 100 is a multiple of the 20 stops, so the remainder favours none of them: five draws
        // lead to each stop, as 17, 37, 57, 77 and 97 do to stop 17.
        for (int32_t& stop : room->stops) stop = static_cast<int32_t>(random.Next(100) % kStops);
        // The window must be filled before the lines are judged, and the flags set by judging them
        // are read later by Result and Blink.
        m.FillWindow(room->stops);
        room->win = m.EvaluatePaylines();
        // The test is needed because AdjustCredits takes an amount of 0 as 1, which would give a
        // coin for a losing spin.
        if (room->win != 0) m.AdjustCredits('+', room->win);
        room->lampCounter = 0;
        SetTicks(1);
        break;
    }
    case kSpinUp:
        SetTicks(HalfGameSpeed());
        if (room->startIndex < 0) room->startIndex = room->topIndex[0];
        Step(*room, false);
        if (++room->stepCounter < kSpinUpSteps) {
            SetNextState(*this, kSpinUp);
        } else {
            m.SetReelSpeed(0, kTopSpeed);
        }
        break;
    case kFullSpeed:
        SetTicks(HalfGameSpeed());
        if (!room->spinSoundStarted) {
            room->spinSoundStarted = true;
            if (qorSound* effects = room->Effects())
                effects->PlayLoop(room->Number(kSpinLoop), 1.0f, 32000);
        }
        // Spin-up leaves the counter at 5 and only Recycle clears it. Without that half of the
        // test the first cue here would find reel 0 still on its starting symbol and stop at once.
        if (room->stepCounter == 0 && room->topIndex[0] == room->startIndex) {
            room->phase = 0;  // reel 1 has made a full turn: the reels stop
            break;
        }
        Step(*room, false);
        for (int32_t reel = 0; reel < kReels; ++reel) Recycle(*room, reel);
        Chase(*room);
        SetNextState(*this, kFullSpeed);
        break;
    case kStopping:
        SetTicks(HalfGameSpeed());
        StopReel(*room);
        Chase(*room);
        if (room->phase < kReels) {
            SetNextState(*this, kStopping);
            break;
        }
        // Every reel rests on its stop: each shows its stop on the centre line.
        for (int32_t reel = 0; reel < kReels; ++reel) {
            int32_t& top = room->topIndex[reel];
            // The stop symbol is the fourth of the five views, three below the top: stop 1 gives
            // top 18, so the views are 18, 19, 0, 1 and 2. The other fifteen are hidden and
            // parked.
            top = (room->stops[reel] - 3 + kStops) % kStops;
            room->ReelView(reel, top)->Show();
            for (int32_t j = 5; j < kStops; ++j) {
                qorView* view = room->ReelView(reel, top + j);
                view->Hide();
                view->MoveTo(kReelX[reel], m.GetReelTopY());
            }
        }
        break;
    case kResult: Result(*room); break;
    case kBlinking: Blink(*room); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------
// The payout

void Slot_CashOut_Script::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    RoomSlots* room = RoomSlots::Current();
    if (!room || !room->machine) return;
    qorProp* dropper = room->droppers[dropper_];
    if (!dropper) return;
    Slot_Machine& m = *room->machine;
    R250Random& random = SceneRandom();
    switch (newState) {
    case kDrop:
        if (dropper_ == 0 && room->coinsToPayOut > kBigPayout) {
            room->bigPayout = true;
            dropper->SetView(room->Number(kCoinStream));
            dropper->MoveTo(118, 397);
            dropper->SetCel(0);
            dropper->SetPriority(50);
            dropper->cycleSpeed = 3;
            // A count of 1 stands for the whole stream, since the tray answers a left click only
            // when the count is above 0.
            room->trayCount = 1;
            SetNextState(*this, kStream);
            SetTicks(0);
            break;
        }
        if (dropper_ > 0 && room->coinsToPayOut <= 0) {
            // The others have dropped every coin: this dropper ends the payout.
            SetNextState(*this, kEnd);
            SetTicks(0);
            break;
        }
        if (dropper_ == 0) {
            // The flag stays set until dropper 0 reaches kEnd, so the second dropper is still
            // started after the count has fallen below the limit. The second in turn starts the
            // third.
            if (room->coinsToPayOut > kThreeDroppers) room->secondDropper = true;
            if (room->secondDropper && room->droppers[1])
                room->droppers[1]->SetScript(new Slot_CashOut2_Script());
        } else if (dropper_ == 1 && room->droppers[2]) {
            room->droppers[2]->SetScript(new Slot_CashOut3_Script());
        }
        dropper->SetCel(0);
        dropper->Show();
        // The coin is counted as it starts to fall, because the droppers share this count. The
        // display gives up the coins bet first, then the credits.
        --room->coinsToPayOut;
        if (room->bet > 0)
            --room->bet;
        else if (m.GetCredits() > 0)
            m.AdjustCredits('-', 1);
        room->UpdateDisplays();
        dropper->SetCycle(new qorEndLoop(this));
        break;
    case kFallen:
        dropper->SetCycle(nullptr);
        if (room->coinsToPayOut <= 0) {
            SetTicks(0);  // the payout ends
            break;
        }
        // With the tray full no more coins are kept, which also holds the index used below under
        // kTraySlots; the dropper just scatters its coins around its home position.
        if (room->trayCount >= kTraySlots) {
            room->traySpread = kTraySpread;
            const int32_t o = static_cast<int32_t>(random.Next(kTraySpread));
            dropper->MoveTo(random.Next(2) == 1 ? kDropperX + o : kDropperX - o, kDropperY);
        } else if (random.Next(2) == 1) {
            if (dropper->GetY() < 385) {
                // The coin stays where it fell.
                auto* coinView = new qorView();
                coinView->SetView(dropper->ViewNumber());
                coinView->SetCel(dropper->Cel());
                coinView->MoveTo(dropper->GetX(), dropper->GetY());
                coinView->Init();
                coinView->SetPriority(++room->trayPriority);
                coinView->Show();
                room->trayCoins[room->trayCount++] = coinView;
            }
            // The heap grows up and inwards: each time the dropper rises one pixel and its
            // sideways range shrinks by one, down to 10. On the other half of the draws it stays
            // put and leaves no coin.
            const int32_t o = static_cast<int32_t>(random.Next(room->traySpread));
            const int32_t x = random.Next(2) == 1 ? kDropperX + o : kDropperX - o;
            dropper->MoveTo(x, dropper->GetY() - 1);
            room->traySpread = std::max(room->traySpread - 1, 10);
        }
        SetNextState(*this, kDrop);
        SetTicks(0);
        break;
    case kEnd:
        dropper->SetCycle(nullptr);
        room->bet = 0;
        // Clearing the credits costs the player nothing even when the payout is cut short, because
        // the spins have already settled the cash and the payout never touches it.
        m.SetCredits(0);
        if (dropper_ == 0) {
            room->secondDropper = false;
            // After a big payout the dropper itself is the heap in the tray, so it stays in view.
            if (!room->bigPayout) dropper->Hide();
            dropper->SetPriority(1);
        } else {
            dropper->Hide();
            dropper->MoveTo(kDropperX, kDropperY);
        }
        room->SetButtonView(room->spinButton, kSpinUnlit);
        room->SetButtonView(room->betOneButton, kBetOneUnlit);
        room->SetButtonView(room->betMaxButton, kBetMaxUnlit);
        room->SetButtonView(room->cashOutButton, kCashOutUnlit);
        room->UpdateDisplays();
        if (qorSound* effects = room->Effects()) effects->Stop(false);
        room->cashOutBusy = false;
        break;
    case kStream:
        if (dropper_ != 0) break;
        SetNextState(*this, kEnd);
        room->coinsToPayOut = 0;
        dropper->Show();
        if (qorSound* effects = room->Effects())
            effects->PlayLoop(room->Number(kCoinsFalling), 1.0f, 32000);
        dropper->SetCycle(new qorEndLoop(this));
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------
// The tray

SlotsWinnings::SlotsWinnings() : qorFeature(150, 395, 500, 479) { cursorType = kCursorNone; }

namespace {

// The payout on a dropper ends at its next cue.
void EndPayoutOn(qorProp* dropper) {
    if (!dropper) return;
    qorScript* script = dropper->Script();
    if (!script) return;
    // The animation is dropped first so that its end cannot cue the script as well; the zero ticks
    // then bring kEnd at the next cue.
    dropper->SetCycle(nullptr);
    SetNextState(*script, Slot_CashOut_Script::kEnd);
    script->SetTicks(0);
}

}  // namespace

bool SlotsWinnings::HandleEvent(qorEvent& event) {
    if (IsHidden()) return false;
    RoomSlots* room = RoomSlots::Current();
    if (!room) return false;
    const bool over = OnMe(event.x, event.y);
    const bool left = (event.modifiers & qorEvent::kLeftButton) != 0;
    const bool right = (event.modifiers & qorEvent::kRightButton) != 0;
    switch (event.type) {
    case qorEvent::kButtonDown:
        // Once the tray has taken a press it keeps taking presses, even off its area, until the
        // release.
        if ((left || right) && (over || pressed)) {
            pressed = true;
            event.Claim();
            return true;
        }
        return false;
    case qorEvent::kButtonUp: {
        if (!pressed) return false;
        // A press the tray took ends with its release, wherever it is and whatever it
        // does, so that the tray never keeps the room's later clicks for itself.
        pressed = false;
        // A left click picks up the coins and lets an ordinary payout run on. A right click during
        // a payout also ends it on all three droppers, or on the first alone when it is a big one.
        if (over && left && room->trayCount > 0) {
            // Read before ClearTray, so that the choice does not depend on what clearing does to
            // the flag.
            const bool big = room->bigPayout;
            room->ClearTray();
            if (big) EndPayoutOn(room->droppers[0]);
        } else if (over && right && room->cashOutBusy) {
            const bool big = room->bigPayout;
            room->ClearTray();
            EndPayoutOn(room->droppers[0]);
            if (!big) {
                EndPayoutOn(room->droppers[1]);
                EndPayoutOn(room->droppers[2]);
            }
        }
        event.Claim();
        return true;
    }
    default: return qorFeature::HandleEvent(event);
    }
}
