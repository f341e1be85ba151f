// The game request dialog's count-down, tick by tick over a form in memory: the text
// counts down from 30 to 1, the 31st tick answers No by itself (3) and stops the timer;
// an answer before that stops it too.
#include <gtest/gtest.h>

#include <map>

#include "lobby/gamerequestdlg.h"

namespace {

using lobby::GameRequestDialog;

// Only what the dialog uses: texts, the timer, the end.
class TickForm : public host::ui::Form {
public:
    host::ui::WindowId Id() const override { return 1; }
    int Width() const override { return 340; }
    // An id that was never set reads as empty text; find is used because operator[] would insert
    // and cannot be called in a const method.
    std::string Text(int id) const override {
        auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    }
    void SetText(int id, const std::string& text) override { texts[id] = text; }
    bool Checked(int) const override { return false; }
    void SetChecked(int, bool) override {}
    void AddItem(int, const std::string&) override {}
    int ItemCount(int) const override { return 0; }
    std::string Item(int, int) const override { return {}; }
    void Select(int, int) override {}
    int Selected(int) const override { return -1; }
    int Code(int) const override { return -1; }
    void SetCode(int, int) override {}
    void SetReadOnly(int, bool) override {}
    bool ReadOnly(int) const override { return false; }
    void SetEnabled(int, bool) override {}
    bool Enabled(int) const override { return true; }
    void SetVisible(int, bool) override {}
    bool Visible(int) const override { return true; }
    void Move(int, host::ui::Area) override {}
    host::ui::Area Place(int) const override { return {}; }
    void Focus(int, bool) override {}
    int Focused() const override { return 0; }
    int Page() const override { return 0; }
    void SetPage(int) override {}
    void Raise() override { raised = true; }
    // The form does not close, it just notes the result. Since the answers are 1, 2 and 3, the
    // initial 0 means that none was given yet.
    void End(int result) override { ended = result; }
    std::shared_ptr<host::ui::Picture> Grab() const override { return nullptr; }
    // No clock runs. The interval is kept so a test can check it, and time passes only when a test
    // hands the dialog a Tick.
    void StartTimer(int id, int ms) override { timers[id] = ms; }
    // Erasing the entry is what makes TimerRunning answer false, so a timer that was stopped and
    // one never started look alike.
    void StopTimer(int id) override { timers.erase(id); }
    bool TimerRunning(int id) const override { return timers.count(id) != 0; }

    std::map<int, std::string> texts;
    std::map<int, int> timers;
    int ended = 0;
    bool raised = false;
};

constexpr int kCount = 1169, kYes = 1170, kNo = 1171;

// Carries the dialog's own timer id; a test that wants a foreign timer changes the id afterwards.
host::ui::EventInfo Tick() {
    host::ui::EventInfo e;
    e.id = GameRequestDialog::kTimer;
    e.event = host::ui::Event::kTimer;
    return e;
}

// The wording does not change with the number: at one second the text still reads "1 seconds".
std::string Shows(int seconds) {
    return "You have " + std::to_string(seconds) + " seconds to respond to this request.";
}

TEST(GameRequestCountDown, CountsDownEverySecondAndAnswersNoAfterThirty) {
    GameRequestDialog dlg("Bob invites you to join Game Table.\nDo you choose to join?");
    TickForm f;
    // OnOpen is called directly instead of running the dialog modally, so the test decides when
    // each tick arrives. Opening alone must raise the form, show 30 and start the timer.
    dlg.OnOpen(f);
    EXPECT_TRUE(f.raised);
    EXPECT_EQ(f.Text(kCount), Shows(30));
    ASSERT_EQ(f.timers.count(GameRequestDialog::kTimer), 1u);
    EXPECT_EQ(f.timers[GameRequestDialog::kTimer], 1000);
    // The first tick still shows 30; then one second less a tick, down to 1.
    for (int tick = 1; tick <= 30; ++tick) {
        dlg.OnWindowEvent(f, Tick());
        // Tick 1 expects 31 - 1 = 30, tick 30 expects 1; the form must not have ended on any of
        // them.
        EXPECT_EQ(f.Text(kCount), Shows(31 - tick)) << "tick " << tick;
        EXPECT_EQ(f.ended, 0) << "tick " << tick;
        EXPECT_TRUE(f.TimerRunning(GameRequestDialog::kTimer));
    }
    // With 1 on show, this tick finds the count used up: it ends the form with 3, which tells a
    // timeout from a pressed No (2).
    dlg.OnWindowEvent(f, Tick());
    EXPECT_EQ(f.ended, 3);
    EXPECT_FALSE(f.TimerRunning(GameRequestDialog::kTimer));
    // The tick that ends the dialog is not counted.
    EXPECT_EQ(dlg.counted, 30);
}

TEST(GameRequestCountDown, AnAnswerStopsTheCountAndOtherTimersDoNothing) {
    // Button id 2 ends with the same result as No.
    const std::pair<int, int> answers[] = {{kYes, 1}, {kNo, 2}, {2, 2}};
    for (const auto& [button, result] : answers) {
        GameRequestDialog dlg("Carl would like to join Game Table.\nDo you choose to let them?");
        TickForm f;
        dlg.OnOpen(f);
        for (int i = 0; i < 10; ++i) dlg.OnWindowEvent(f, Tick());
        host::ui::EventInfo other = Tick();
        // A tick of another timer must leave the count alone: ten own ticks and this one still
        // give 10.
        other.id = GameRequestDialog::kTimer + 1;
        dlg.OnWindowEvent(f, other);
        EXPECT_EQ(dlg.counted, 10);
        host::ui::EventInfo click;
        click.id = button;
        click.event = host::ui::Event::kClicked;
        dlg.OnWindowEvent(f, click);
        EXPECT_EQ(f.ended, result) << button;
        // A timer left running would go on ticking at a dialog that has its answer.
        EXPECT_FALSE(f.TimerRunning(GameRequestDialog::kTimer)) << button;
    }
    // A reopened dialog counts from the start again.
    GameRequestDialog dlg("Bob invites you to join Game Table.");
    TickForm f;
    dlg.OnOpen(f);
    dlg.OnWindowEvent(f, Tick());
    // The tick before had raised the count to 1; opening the same object again has to set it back
    // to 0 and show the full time.
    dlg.OnOpen(f);
    EXPECT_EQ(dlg.counted, 0);
    EXPECT_EQ(f.Text(kCount), Shows(30));
}

}  // namespace
