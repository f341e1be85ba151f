// The ball of the wheel's close-up as plain numbers: it rolls round the rim while its
// orbit shrinks, falls among the pockets, bounces a few times at random radii, comes to
// rest in the pocket under it on the turning wheel and rides with the wheel. The
// close-up script (wheelscript.h) shows it; a step here is one frame of the wheel.
#pragma once
#include <cstdint>
#include <functional>

namespace roulette {

class WheelModel {
public:
    // A draw of 0 .. n - 1.
    using Draw = std::function<uint32_t(uint32_t)>;

    static constexpr int32_t kFirstFrame = 5546;  // the wheel's views, one per frame
    static constexpr int32_t kLastFrame = 5626;
    static constexpr int32_t kCentreX = 328;  // the wheel's view position
    static constexpr int32_t kCentreY = 348;
    static constexpr float kOrbit = 149.4f;
    static constexpr float kPocketRing = 123.9f;
    static constexpr double kRestRadius = 102.0;
    static constexpr double kLookupStep = 0.0766;  // the frame's angle for the lookup
    static constexpr double kPlaceStep = 0.07773;  // for placing the ball in its pocket
    static constexpr double kRideStep = 0.07772;   // for a resting ball riding along
    static constexpr double kMinSpeed = 0.0825;
    static constexpr int32_t kRideSteps = 60;

    // The start of a spin: speed, offset from the game speed (1 .. 10), the strength
    // and the starting angle drawn.
    void Start(int32_t gameSpeed, const Draw& draw);
    // One step (the wheel turns a frame); true when the ball has ridden its 60 steps
    // and the close-up ends.
    bool Step(const Draw& draw);

    bool Rolling() const { return radius >= kPocketRing; }
    bool Resting() const { return bounceCount > strength; }
    int32_t Bounces() const { return strength - 1; }

    int32_t frame = kFirstFrame;
    int32_t settleCount = 0;
    int32_t strength = 0;  // the step of the bounces at which the ball comes to rest
    int32_t bounceCount = 1;
    int32_t ballX = 0;
    int32_t ballY = 0;
    double speed = 0.3;
    double radius = 0;
    double eccentricity = 0;
    double angle = 0;
    double radiusOffset = 0;
    double angleOnWheel = 0;
    int32_t result = -1;
    int32_t steps = 0;  // steps taken

    // What a step asks of the sounds: the first bounce, the ball coming to rest.
    bool firstBounce = false;
    bool cameToRest = false;
};

}  // namespace roulette
