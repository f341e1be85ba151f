// Views, props and actors: features drawn from view resources ("TEX", loops of cels).
//
// qorView: a cel of a view at a position (the cel's origin point goes there); its
// rectangle is the cel's, and a hit must land on a pixel that is not transparent unless
// the view is rectangle-only. Every change that alters what it shows invalidates the
// area it covered and the area it covers now.
// qorProp: a view that runs a script and a cel cycler once per pass (the plane's doit).
// qorActor: a prop that also moves (a motion).
#pragma once
#include <cstdint>

#include "engine/scene/feature.h"

class ResourceManager;
class ViewBitmap;
class qorScript;
class qorCycle;
class qorMotion;

class qorView : public qorFeature {
public:
    qorView();
    ~qorView() override;  // hides itself and releases its view resource

    // Places the feature, loads the view, clamps loop and cel, updates the rectangle.
    void Init() override;
    // Placed, shown and loaded; then the rectangle, and the cel's pixel unless the view
    // is rectangle-only.
    bool OnMe(int32_t x, int32_t y) override;
    void Hide() override;
    void Show() override;
    void Draw(const host::Rect& area) override;
    // Moves the cel's origin point to (x, y).
    void MoveTo(int32_t x, int32_t y) override;
    // The cel gives the size: nothing.
    void SetSize(int32_t width, int32_t height) override;
    int32_t GetX() override { return x_; }
    int32_t GetY() override { return y_; }
    // 0 without a view resource; else the cels of the loop less one (-1 with no loops).
    virtual int32_t LastCel();
    // 0 without a view resource; else the loops less one.
    virtual int32_t LastLoop();

    void SetView(int32_t number);
    void SetLoop(int32_t loop);
    void SetCel(int32_t cel);
    void SetOpacity(int32_t opacity);
    // Takes the cel's rectangle at the position (clamping loop and cel) and invalidates.
    void UpdateRect();
    // Hides the view (its area is drawn again) before it leaves the cast.
    void Retire() override;

    int32_t ViewNumber() const { return view_; }
    int32_t Loop() const { return loop_; }
    int32_t Cel() const { return cel_; }
    int32_t Opacity() const { return opacity_; }
    ViewBitmap* ViewResource() const { return resource_; }
    // The area last drawn (plane coordinates).
    host::Rect DrawnRect() const { return drawn_; }

    bool rectOnly = false;  // hit tests take the rectangle alone

protected:
    // Invalidates the drawn rectangle when the view is placed (and, with shownOnly, shown).
    void InvalidateDrawn(bool shownOnly);
    void LoadView();

    ResourceManager* manager_;
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t view_ = 0;
    int32_t loop_ = 0;
    int32_t cel_ = 0;
    int32_t opacity_ = 255;
    ViewBitmap* resource_ = nullptr;
    host::Rect drawn_;
};

class qorProp : public qorView {
public:
    qorProp();
    ~qorProp() override;  // leaves the animated props; its script and cycler go

    // The view's Init, then the plane's animated props.
    void Init() override;
    // The script's doit, then the cycler's.
    virtual void Doit();
    // Also leaves the animated props.
    void Retire() override;

    // Replace the owned script or cycler (the old one is deleted, or disposed of after
    // the pass while it runs) and initialise the new one with the prop as its client.
    void SetScript(qorScript* script);
    void SetCycle(qorCycle* cycle);
    qorScript* Script() const { return script_; }
    qorCycle* Cycle() const { return cycle_; }

    int32_t cycleSpeed = 5;  // ticks per cel

protected:
    qorScript* script_ = nullptr;
    qorCycle* cycle_ = nullptr;
};

class qorActor : public qorProp {
public:
    qorActor() = default;
    ~qorActor() override;

    // The prop's doit, then the motion's.
    void Doit() override;
    void SetMotion(qorMotion* motion);
    qorMotion* Motion() const { return motion_; }

    int32_t moveSpeed = 4;  // ticks per step

private:
    qorMotion* motion_ = nullptr;
};
