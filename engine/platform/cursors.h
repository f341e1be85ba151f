// The game's eight mouse cursors and the rule that picks the one shown.
//
//   type 0  no pointer (empty picture)      type 4  pointing down, hot spot (16, 31)
//   type 1  the normal pointer, top left    type 5  pointing left, hot spot (0, 13)
//   type 2  busy (hourglass), (15, 15)      type 6  pointing right, hot spot (31, 14)
//   type 3  pointing up, hot spot (16, 0)   type 7  pointing hand over something clickable
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "engine/base/object.h"

namespace host {
class Cursor;
}

// A 32 x 32 monochrome cursor picture: one bit per pixel, rows top first, most
// significant bit left. mask 1: drawn (data 1 black, data 0 white); mask 0: see-through.
struct CursorPicture {
    std::array<uint8_t, 128> data{};
    std::array<uint8_t, 128> mask{};
    int32_t hotX = 0;
    int32_t hotY = 0;
    int32_t resource = 0;  // the program resource number the cursor stands for

    bool Drawn(int x, int y) const { return (mask[y * 4 + x / 8] >> (7 - x % 8)) & 1; }
    bool Black(int x, int y) const {
        return Drawn(x, y) && ((data[y * 4 + x / 8] >> (7 - x % 8)) & 1);
    }
};

class CursorSet : public Object {
public:
    static constexpr int32_t kCount = 8;
    static constexpr int32_t kBusy = 2;

    // Makes the eight cursors (none when the system has no pointer; when the window
    // system is not up yet, at the first Refresh that finds it up); type 1.
    CursorSet();
    ~CursorSet() override;

    // Stores a type; -1 leaves it unchanged. The screen changes at the next Refresh.
    void SetType(int32_t type);
    int32_t Type() const { return type_; }
    // Shows the cursor the rule picks (the system cursor changes only when it differs).
    void Refresh();
    // The type shown last (-1 before the first Refresh that showed one).
    int32_t ShownType() const { return shown_; }

    // The rule: -1 (change nothing) without a game object or while the game's dialog is
    // open; the busy cursor while busy; else the type, 1 for a type outside 0..7.
    static int32_t Pick(bool haveGame, bool dialogOpen, bool busy, int32_t type);
    static const CursorPicture& Picture(int32_t type);

private:
    // The cursors are made once the window system is up (the set may come first).
    void MakeCursors();
    bool made_ = false;
    int32_t type_ = 1;
    int32_t shown_ = -1;
    std::array<std::unique_ptr<host::Cursor>, kCount> cursors_;
};
