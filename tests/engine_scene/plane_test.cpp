// Planes and rooms: the window's plane order, routing from the highest plane down with
// a modal plane, localised events, the focus plane pausing the room, pictures, drawing
// only what was invalidated, deleting a plane from inside its own event walk, titles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/event.h"
#include "engine/scene/feature.h"
#include "engine/scene/lifetime.h"
#include "engine/scene/plane.h"
#include "engine/scene/script.h"
#include "engine/scene/view.h"
#include "tests/engine_scene/scene_fixture.h"

namespace scenetest {
namespace {

using EngineScenePlane = SceneTest;
using Log = std::vector<std::string>;

// A feature that records the events it is offered and claims clicks.
class Recorder : public qorFeature {
public:
    Recorder(std::string name, Log* log, host::Rect r)
        : qorFeature(r.left, r.top, r.right, r.bottom), name_(std::move(name)), log_(log) {}
    bool HandleEvent(qorEvent& event) override {
        if (!OnMeEvent(event)) return false;
        log_->push_back(name_ + "@" + std::to_string(event.x) + "," + std::to_string(event.y));
        if (event.type == qorEvent::kButtonDown) event.Claim();
        return event.IsClaimed();
    }

private:
    std::string name_;
    Log* log_;
};

Recorder* Place(qorPlane* plane, std::string name, Log* log, host::Rect r, int32_t priority = 0) {
    auto* f = new Recorder(std::move(name), log, r);
    f->SetPlane(plane);
    f->Init();
    f->SetPriority(priority);
    f->Show();
    return f;
}

class LoggingRoom : public TestRoom {
public:
    explicit LoggingRoom(Log* log) : log_(log) {}
    bool HandleEvent(qorEvent& event) override {
        log_->push_back("room");
        return qorRoom::HandleEvent(event);
    }

private:
    Log* log_;
};

std::vector<int32_t> Priorities(Window& window) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < window.planes.Count(); ++i)
        out.push_back(window.planes.At(i)->PlanePriority());
    return out;
}

TEST_F(EngineScenePlane, AnEqualPriorityGoesInFrontOfThePlanesAlreadyThere) {
    TestRoom& room = StartRoom();
    auto* five = new qorPlane(window.get(), false, 5);
    auto* ten = new qorPlane(window.get(), false, 10);
    ten->SetRect(600, 0, 640, 40);
    auto* newFive = new qorPlane(window.get(), false, 5);
    room.AddPlane(five);
    room.AddPlane(ten);
    room.AddPlane(newFive);
    EXPECT_EQ(Priorities(*window), (std::vector<int32_t>{0, 5, 5, 10}));
    EXPECT_EQ(window->planes.At(2), newFive);  // drawn after the old 5
    // ... and asked before it: the new 5 covers the same area and ends the routing.
    Log log;
    Place(five, "five", &log, {0, 0, 640, 480});
    Place(newFive, "new five", &log, {0, 0, 640, 480});
    Route(qorEvent::kButtonDown, 10, 10, qorEvent::kLeftButton);
    EXPECT_EQ(log, (Log{"new five@10,10"}));
    newFive->SetPriority(20);
    EXPECT_EQ(window->planes.At(3), newFive);
    // Set to the priority it shares with another, a plane comes in front of it.
    newFive->SetPriority(5);
    EXPECT_EQ(window->planes.At(2), newFive);
}

TEST_F(EngineScenePlane, AModalPlaneStopsEverythingBelowIt) {
    Log log;
    game->makeRoom = [&log](int32_t) { return new LoggingRoom(&log); };
    Pass();
    qorRoom* room = game->Room();
    Place(room->RoomPlane(), "door", &log, {0, 0, 640, 480});
    auto* dialog = new qorPlane(window.get(), true, 100);
    dialog->SetRect(220, 190, 420, 290);
    room->AddPlane(dialog);
    EXPECT_EQ(room->FocusPlane(), dialog);
    Place(dialog, "ok", &log, {10, 10, 60, 30});

    // Outside the dialog: the room object is asked first, the door never.
    EXPECT_FALSE(Route(qorEvent::kButtonDown, 50, 50, qorEvent::kLeftButton));
    EXPECT_EQ(log, (Log{"room"}));
    log.clear();
    // Inside, on its button: localised to the dialog.
    EXPECT_TRUE(Route(qorEvent::kButtonDown, 240, 210, qorEvent::kLeftButton));
    EXPECT_EQ(log, (Log{"room", "ok@20,20"}));
    log.clear();
    // Disabled, it is passed over and the door takes clicks again.
    dialog->Disable();
    EXPECT_EQ(room->FocusPlane(), nullptr);
    EXPECT_TRUE(Route(qorEvent::kButtonDown, 240, 210, qorEvent::kLeftButton));
    EXPECT_EQ(log, (Log{"room", "door@240,210"}));
}

TEST_F(EngineScenePlane, InsideMeansFromZeroToBelowTheSize) {
    StartRoom();
    qorPlane plane(window.get(), false, 3);
    plane.SetRect(100, 100, 200, 150);
    struct Case {
        int32_t x, y;
        bool inside;
    } cases[] = {{0, 0, true}, {99, 49, true}, {100, 10, false}, {10, 50, false}, {-1, 0, false}};
    for (const Case& c : cases) {
        qorEvent e;
        e.type = qorEvent::kMouseMove;
        e.x = c.x;
        e.y = c.y;
        EXPECT_EQ(plane.HandleEvent(e), c.inside) << c.x << "," << c.y;
        EXPECT_FALSE(e.IsClaimed());
    }
    plane.Disable();
    qorEvent e;
    EXPECT_FALSE(plane.HandleEvent(e));
}

TEST_F(EngineScenePlane, EventsMoveBetweenPlanesCoordinates) {
    StartRoom();
    qorPlane a(window.get(), false, 1), b(window.get(), false, 2);
    a.SetRect(100, 50, 300, 250);
    b.SetRect(10, 20, 110, 120);
    qorEvent e;
    e.x = 150;
    e.y = 80;
    e.Localize(&a);
    EXPECT_EQ(std::make_pair(e.x, e.y), std::make_pair(50, 30));
    e.Localize(&a);  // already there: unchanged
    EXPECT_EQ(std::make_pair(e.x, e.y), std::make_pair(50, 30));
    e.Localize(&b);
    EXPECT_EQ(std::make_pair(e.x, e.y), std::make_pair(140, 60));
    EXPECT_EQ(e.plane, &b);
    e.Unlocalize();
    EXPECT_EQ(std::make_pair(e.x, e.y), std::make_pair(150, 80));
    EXPECT_EQ(e.plane, nullptr);
}

class CountingScript : public qorScript {
public:
    explicit CountingScript(int* doits) : doits_(doits) {}
    void Doit() override {
        ++*doits_;
        qorScript::Doit();
    }

private:
    int* doits_;
};

class CountingProp : public qorProp {
public:
    explicit CountingProp(int* doits) : doits_(doits) {}
    void Doit() override {
        ++*doits_;
        qorProp::Doit();
    }

private:
    int* doits_;
};

TEST_F(EngineScenePlane, AnEnabledModalPlaneAloneRuns) {
    int roomScript = 0, roomProp = 0, dialogProp = 0;
    TestRoom& room = StartRoom();
    room.SetScript(new CountingScript(&roomScript));
    auto* prop = new CountingProp(&roomProp);
    prop->Init();
    auto* dialog = new qorPlane(window.get(), true, 100);
    dialog->Disable();
    room.AddPlane(dialog);
    auto* inDialog = new CountingProp(&dialogProp);
    inDialog->SetPlane(dialog);
    inDialog->Init();
    Pass(3);
    EXPECT_EQ(std::vector<int>({roomScript, roomProp, dialogProp}), std::vector<int>({3, 3, 0}));
    dialog->Enable();
    Pass(3);
    EXPECT_EQ(std::vector<int>({roomScript, roomProp, dialogProp}), std::vector<int>({3, 3, 3}));
    delete dialog;  // its cast goes with it
    EXPECT_EQ(room.FocusPlane(), nullptr);
    Pass(2);
    EXPECT_EQ(std::vector<int>({roomScript, roomProp, dialogProp}), std::vector<int>({5, 5, 3}));
}

TEST_F(EngineScenePlane, APictureSizesItsPlane) {
    StartRoom();
    auto* panel = new qorPlane(window.get(), false, 50);
    panel->MoveTo(220, 190);
    panel->SetPic(kPanel);
    EXPECT_EQ(panel->PlaneRect(), (host::Rect{220, 190, 420, 290}));
    panel->SetRect(600, 400, 800, 500);  // partly off the window: clipped for drawing
    EXPECT_EQ(panel->ClipRect(), (host::Rect{600, 400, 640, 480}));
    panel->SetPic(424242);  // no such view: nothing shown, the rectangle stays
    EXPECT_EQ(panel->PlaneRect(), (host::Rect{600, 400, 800, 500}));
    delete panel;
}

TEST_F(EngineScenePlane, OnlyWhatWasInvalidatedIsDrawn) {
    qorProp* lamp = nullptr;
    StartRoom([&lamp](TestRoom&) {
        lamp = new qorProp();
        lamp->SetView(kLamp);
        lamp->Init();
        lamp->MoveTo(100, 100);
        lamp->Show();
    });
    Paint();
    EXPECT_EQ(PixelAt(100, 100), Rgb565(255, 64, 0));
    EXPECT_EQ(PixelAt(300, 300), Rgb565(160, 144, 128));
    // Paint over two places; only the lamp's changes.
    *frame->Pixel16(300, 300) = 0x1234;
    *frame->Pixel16(105, 105) = 0x1234;
    lamp->SetCel(1);
    EXPECT_TRUE(window->redrawPending);
    EXPECT_EQ(window->Dirty(), (host::Rect{100, 100, 120, 120}));
    Paint();
    EXPECT_EQ(PixelAt(300, 300), 0x1234);
    EXPECT_EQ(PixelAt(105, 105), Rgb565(255, 160, 0));
    EXPECT_EQ(PixelAt(110, 110), Rgb565(96, 160, 224));  // the lamp's hole shows the sky
    // Moving invalidates where it was and where it goes.
    lamp->MoveTo(130, 100);
    Paint();
    EXPECT_EQ(PixelAt(105, 105), Rgb565(96, 160, 224));
    EXPECT_EQ(PixelAt(135, 105), Rgb565(255, 160, 0));
    // Two changes far apart are drawn apart: what lies between them is not drawn.
    qorProp* far = ShownProp(kLamp, 500, 100);
    Paint();
    *frame->Pixel16(300, 105) = 0x1234;
    lamp->SetCel(2);
    far->SetCel(2);
    EXPECT_EQ(window->dirtyRects.size(), 2u);
    Paint();
    EXPECT_EQ(PixelAt(300, 105), 0x1234);
    EXPECT_EQ(PixelAt(505, 105), Rgb565(255, 224, 64));
    // Nothing changed: nothing to draw.
    Paint();
    EXPECT_FALSE(window->redrawPending);
}

TEST(EngineSceneDirtyRects, TouchingOnesMergeAndTooManyMergeWhereItCostsLeast) {
    std::vector<host::Rect> rects;
    AddDirtyRect(rects, {0, 0, 10, 10}, 3);
    AddDirtyRect(rects, {10, 0, 20, 10}, 3);  // touches: one
    EXPECT_EQ(rects, (std::vector<host::Rect>{{0, 0, 20, 10}}));
    AddDirtyRect(rects, {100, 0, 110, 10}, 3);
    AddDirtyRect(rects, {300, 300, 310, 310}, 3);
    AddDirtyRect(rects, {125, 0, 135, 10}, 3);  // a fourth: it joins its near neighbour
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_NE(std::find(rects.begin(), rects.end(), host::Rect{100, 0, 135, 10}), rects.end());
    AddDirtyRect(rects, {5, 5, 5, 50}, 3);  // empty: nothing
    EXPECT_EQ(rects.size(), 3u);
}

// A button whose click closes its dialog plane, as an OK button does.
class ClosingButton : public qorFeature {
public:
    ClosingButton(qorPlane* dialog, bool* after)
        : qorFeature(0, 0, 50, 20), dialog_(dialog), after_(after) {}
    bool HandleEvent(qorEvent& event) override {
        if (event.type != qorEvent::kButtonDown || !OnMeEvent(event)) return false;
        delete dialog_;
        *after_ = Plane() == nullptr && !IsAlive(this);  // still here, out of the cast
        event.Claim();
        return true;
    }

private:
    qorPlane* dialog_;
    bool* after_;
};

TEST_F(EngineScenePlane, APlaneDeletedByItsOwnMemberGoesSafely) {
    TestRoom& room = StartRoom();
    auto* dialog = new qorPlane(window.get(), true, 100);
    dialog->SetRect(100, 100, 300, 200);
    room.AddPlane(dialog);
    bool afterDelete = false;
    auto* ok = new ClosingButton(dialog, &afterDelete);
    ok->SetPlane(dialog);
    ok->Init();
    ok->Show();
    auto* other = new qorFeature(0, 0, 10, 10);  // a second member, deleted at once
    other->SetPlane(dialog);
    other->Init();
    EXPECT_TRUE(Route(qorEvent::kButtonDown, 110, 110, qorEvent::kLeftButton));
    EXPECT_TRUE(afterDelete);
    EXPECT_EQ(room.Planes().Count(), 0);
    EXPECT_EQ(room.FocusPlane(), nullptr);
    EXPECT_EQ(DisposedObjectCount(), 1);  // the button, until the end of the pass
    Pass();
    EXPECT_EQ(DisposedObjectCount(), 0);
}

TEST_F(EngineScenePlane, TitlesComeFromTheRoomsNoun) {
    std::vector<int> nouns;
    ResourceManager::SetMessageSource([&nouns](int module, int noun, int verb, int cond, int seq) {
        nouns.push_back(noun);
        EXPECT_EQ(std::vector<int>({module, verb, cond, seq}), std::vector<int>({310, 2, 1, 1}));
        return noun == 1 ? std::string() : "Title " + std::to_string(noun);
    });
    const int32_t table[][2] = {{350, 39}, {351, 40}, {352, 38}, {360, 35}, {361, 36},
                                {362, 37}, {370, 46}, {380, 47}, {390, 41}, {800, 42},
                                {810, 43}, {820, 44}, {830, 72}, {832, 45}};
    for (const auto& entry : table) {
        std::string title;
        qorRoom::GetTitle(title, entry[0]);
        EXPECT_EQ(title, "Title " + std::to_string(entry[1]));
    }
    std::string title;
    qorRoom::GetTitle(title, 999);  // noun 1, whose text is empty here
    EXPECT_EQ(title, " Room ");
    EXPECT_EQ(nouns.back(), 1);
    ResourceManager::SetMessageSource(nullptr);
}

}  // namespace
}  // namespace scenetest
