// The input event record: a mouse or key message of the main window turned into
// what the game's handlers are offered.
#pragma once
#include <cstdint>

#include "engine/base/object.h"

class qorPlane;

struct qorEvent : public qorObject {
    // Event types.
    enum Type : int32_t {
        kButtonDown = 0,
        kButtonUp = 1,
        kMouseMove = 2,
        kKeyDown = 3,
        kChar = 4,
    };
    // Modifier flags.
    enum Modifier : uint32_t {
        kShift = 1,
        kControl = 2,
        kAlt = 4,
        kLeftButton = 8,
        kRightButton = 16,
        kRepeat = 32,
    };

    int32_t claimed = 0;  // 0 until a receiver claims the event
    int32_t x = 0;        // pointer position (drawing area, or the plane below); 0 for keys
    int32_t y = 0;
    int32_t key = 0;  // virtual-key code (key down) or character code (character)
    int32_t type = kMouseMove;
    uint32_t modifiers = 0;
    qorPlane* plane = nullptr;  // the plane x and y are relative to; null for the window

    bool IsClaimed() const { return claimed != 0; }
    void Claim() { claimed = 1; }

    // Makes x and y relative to the plane (first undoing another plane's offset),
    // and undoes it again. Defined with the planes.
    void Localize(qorPlane* toPlane);
    void Unlocalize();
};
