// The drag-and-click recogniser: press, drag past the threshold, drop, click, the mouse
// grab in the window's second handler list, and which events it claims.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/window.h"
#include "engine/widgets/dragclick.h"
#include "host/clock.h"
#include "host/nullbackend.h"

namespace {

// An object of 20 x 20 pixels at (10, 10) that records what the recogniser calls.
class Chip : public Object, public AdvancedEventHandler {
public:
    bool HandleEvent(qorEvent& event) override { return AdvancedEventHandler::HandleEvent(event); }
    bool OnMe(const qorEvent& e) override { return e.x >= 10 && e.x < 30 && e.y >= 10 && e.y < 30; }
    bool Drag(qorEvent& e) override {
        log += "drag ";
        return AdvancedEventHandler::Drag(e);
    }
    bool Drop(qorEvent& e) override {
        log += inDrop ? "drop " : "drop? ";
        return AdvancedEventHandler::Drop(e);
    }
    bool Click(qorEvent& e) override {
        log += inClick ? "click " : "click? ";
        return AdvancedEventHandler::Click(e);
    }
    bool DoubleClick(qorEvent& e) override {
        log += "double ";
        return AdvancedEventHandler::DoubleClick(e);
    }
    std::string log;
};

qorEvent Event(int32_t type, int32_t x, int32_t y, uint32_t modifiers = 0) {
    qorEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.modifiers = modifiers;
    return e;
}

class DragClick : public ::testing::Test {
protected:
    // Sends a press at (x, y), moves to each point, releases at the last; returns the log.
    std::string Gesture(std::vector<std::pair<int32_t, int32_t>> points,
                        uint32_t button = qorEvent::kLeftButton) {
        chip.log.clear();
        qorEvent down = Event(qorEvent::kButtonDown, points[0].first, points[0].second, button);
        EXPECT_TRUE(chip.HandleEvent(down));
        EXPECT_EQ(window.handlersB.At(0), &chip);
        EXPECT_EQ(AdvancedEventHandler::GrabHolder(), &chip);
        for (const auto& [x, y] : points) {
            qorEvent move = Event(qorEvent::kMouseMove, x, y, button);
            chip.HandleEvent(move);
        }
        qorEvent up = Event(qorEvent::kButtonUp, points.back().first, points.back().second, button);
        EXPECT_TRUE(chip.HandleEvent(up));
        EXPECT_FALSE(window.handlersB.Contains(&chip));
        EXPECT_EQ(AdvancedEventHandler::GrabHolder(), nullptr);
        return chip.log;
    }

    Window window;
    Chip chip;
};

TEST_F(DragClick, ThreePixelsIsAClickFourADragThenDrop) {
    EXPECT_EQ(Gesture({{15, 15}}), "click ");
    EXPECT_EQ(Gesture({{15, 15}, {18, 15}}), "click ");
    EXPECT_EQ(Gesture({{15, 15}, {17, 17}}), "click ");  // 2.8 pixels
    EXPECT_EQ(Gesture({{15, 15}, {19, 15}}), "drag drop click ");
    // Dropped off the object: no click.
    EXPECT_EQ(Gesture({{15, 15}, {25, 25}, {60, 60}}), "drag drag drop ");
    // The right button as well.
    EXPECT_EQ(Gesture({{15, 15}, {25, 15}}, qorEvent::kRightButton), "drag drop click ");
    EXPECT_FALSE(chip.tracking);
    EXPECT_FALSE(chip.dragging);
    // Clicks record no time, so none is double; one recorded just now makes it double.
    ASSERT_TRUE(host::null::Start());
    host::null::AdvanceMs(1000);
    chip.lastClickTime = host::NowMs() - 5;
    EXPECT_EQ(Gesture({{15, 15}}), "click double ");
}

TEST_F(DragClick, OnlyTheReleaseOfThePressedButtonEndsTheTracking) {
    qorEvent down = Event(qorEvent::kButtonDown, 15, 15, qorEvent::kRightButton);
    ASSERT_TRUE(chip.HandleEvent(down));
    EXPECT_TRUE(chip.rightButton);
    qorEvent leftUp = Event(qorEvent::kButtonUp, 15, 15, qorEvent::kLeftButton);
    EXPECT_TRUE(chip.HandleEvent(leftUp));  // claimed, but tracking goes on
    EXPECT_TRUE(chip.tracking);
    EXPECT_EQ(chip.log, "");
    qorEvent rightUp = Event(qorEvent::kButtonUp, 15, 15, qorEvent::kRightButton);
    EXPECT_TRUE(chip.HandleEvent(rightUp));
    EXPECT_EQ(chip.log, "click ");
    EXPECT_FALSE(window.handlersB.Contains(&chip));
}

TEST_F(DragClick, WhatIsLeftAlone) {
    // A press off the object, moves and releases without a press, keys, claimed events.
    qorEvent off = Event(qorEvent::kButtonDown, 50, 50, qorEvent::kLeftButton);
    EXPECT_FALSE(chip.HandleEvent(off));
    EXPECT_FALSE(window.handlersB.Contains(&chip));
    qorEvent move = Event(qorEvent::kMouseMove, 15, 15);
    EXPECT_FALSE(chip.HandleEvent(move));
    qorEvent up = Event(qorEvent::kButtonUp, 15, 15, qorEvent::kLeftButton);
    EXPECT_FALSE(chip.HandleEvent(up));
    qorEvent claimed = Event(qorEvent::kButtonDown, 15, 15, qorEvent::kLeftButton);
    claimed.Claim();
    EXPECT_FALSE(chip.HandleEvent(claimed));
    EXPECT_FALSE(chip.tracking);
    qorEvent down = Event(qorEvent::kButtonDown, 15, 15, qorEvent::kLeftButton);
    ASSERT_TRUE(chip.HandleEvent(down));
    for (int32_t type : {qorEvent::kKeyDown, qorEvent::kChar}) {
        qorEvent key = Event(type, 0, 0);
        key.key = 'a';
        EXPECT_FALSE(chip.HandleEvent(key)) << type;
    }
    // Small moves while tracking are not claimed either.
    qorEvent small = Event(qorEvent::kMouseMove, 16, 16, qorEvent::kLeftButton);
    EXPECT_FALSE(chip.HandleEvent(small));
    EXPECT_EQ(chip.log, "");
}

TEST_F(DragClick, AnObjectHoldingTheGrabReleasesItWhenDeleted) {
    auto* other = new Chip;
    qorEvent down = Event(qorEvent::kButtonDown, 15, 15, qorEvent::kLeftButton);
    ASSERT_TRUE(other->HandleEvent(down));
    EXPECT_EQ(window.handlersB.At(0), other);
    const int32_t held = window.handlersB.Count();
    delete other;
    EXPECT_EQ(window.handlersB.Count(), held - 1);  // it left the list
    EXPECT_EQ(AdvancedEventHandler::GrabHolder(), nullptr);
    EXPECT_EQ(AdvancedEventHandler::GrabHandler(), nullptr);
}

// A chip dropped on nothing, or clicked, may delete itself there (its chips go home and
// it goes): the release must not touch it afterwards (AddressSanitizer reports any write).
class SelfDeleting : public Object, public AdvancedEventHandler {
public:
    explicit SelfDeleting(bool onDrop, int* deletions) : onDrop_(onDrop), deletions_(deletions) {}
    ~SelfDeleting() override { ++*deletions_; }
    bool HandleEvent(qorEvent& event) override { return AdvancedEventHandler::HandleEvent(event); }
    bool OnMe(const qorEvent& e) override { return e.x >= 10 && e.x < 30 && e.y >= 10 && e.y < 30; }
    bool Drop(qorEvent&) override {
        if (onDrop_) delete this;
        return true;
    }
    bool Click(qorEvent&) override {
        delete this;
        return true;
    }

private:
    bool onDrop_;
    int* deletions_;
};

TEST_F(DragClick, AnObjectThatDeletesItselfInDropOrClickIsNotTouchedAfterwards) {
    for (const bool onDrop : {true, false}) {
        int deletions = 0;
        auto* object = new SelfDeleting(onDrop, &deletions);
        qorEvent down = Event(qorEvent::kButtonDown, 15, 15, qorEvent::kLeftButton);
        ASSERT_TRUE(object->HandleEvent(down));
        if (onDrop) {
            qorEvent move = Event(qorEvent::kMouseMove, 25, 15, qorEvent::kLeftButton);
            object->HandleEvent(move);
        }
        qorEvent up = Event(qorEvent::kButtonUp, 25, 15, qorEvent::kLeftButton);
        EXPECT_TRUE(object->HandleEvent(up)) << onDrop;  // the release is claimed
        EXPECT_TRUE(up.IsClaimed());
        EXPECT_EQ(deletions, 1) << onDrop;
        EXPECT_EQ(AdvancedEventHandler::GrabHolder(), nullptr);
        EXPECT_FALSE(window.handlersB.Contains(object));
    }
}

}  // namespace
