// The mirror, room 211: the chosen persona's face in the hotel room's mirror, with
// eight buttons along the top that make it pull faces. It looks like the hotel room of
// the player's grade and runs its noises. The hotel room leads here only once a persona
// is chosen.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/room.h"
#include "engine/scene/script.h"
#include "engine/widgets/button.h"

class RoomMirror : public qorRoom {
public:
    // The level's picture and music, the window title.
    RoomMirror();
    ~RoomMirror() override;
    void Init() override;
    void Doit() override;

    qorProp* Reflection() const { return reflection_; }

private:
    qorProp* reflection_ = nullptr;
};

// The faces to pull, in order: each a loop of the persona's head, played up and down.
class MakeFacesAtMirrorScript : public qorScript {
public:
    static constexpr size_t kMaxQueued = 50;
    void ChangeState(int32_t newState) override;
    // Face 1 empties the queue; faces 2 to 8 are queued while fewer than 50 wait.
    void Queue(int32_t face);
    const std::vector<int32_t>& Queued() const { return queue_; }

private:
    std::vector<int32_t> queue_;
};

// A face button (views 1051 to 1058: faces 1 to 8).
class EmotionTester : public qorButton {
public:
    explicit EmotionTester(MakeFacesAtMirrorScript* faces) : faces_(faces) {}
    void ClickLeft() override;

private:
    ScriptRef faces_;
};

// Where the reflection stands for a persona (0 to 9) and a level (0 to 4).
void ReflectionPlace(int32_t persona, int32_t level, int32_t& x, int32_t& y);
