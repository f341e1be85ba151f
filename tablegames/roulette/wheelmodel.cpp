/*
 * Moves the ball one wheel frame at a time. Start draws the spin, then Step is called until it
 * returns true; result stays -1 until the ball rests, and the 60 riding steps follow from there.
 */
#include "tablegames/roulette/wheelmodel.h"

#include <cmath>

#include "tablegames/roulette/roulettelayout.h"

namespace roulette {

void WheelModel::Start(int32_t gameSpeed, const Draw& draw) {
    speed = 0.3;
    ballX = 0;
    ballY = 0;
    radiusOffset = 11 - gameSpeed;
    bounceCount = 1;
    settleCount = 0;
    strength = static_cast<int32_t>(draw(15));
    // A draw of 0 to 3 gains 2 to 5, so strength is at least 2 and the count, starting at 1,
    // leaves room for one bounce or more.
    if (strength < 4) strength += static_cast<int32_t>(draw(4)) + 2;
    eccentricity = 0;
    angle = static_cast<double>(draw(360)) * 3.1415926535 * 0.005555555555555556;
    result = -1;
    steps = 0;
}

bool WheelModel::Step(const Draw& draw) {
    ++steps;
    firstBounce = false;
    cameToRest = false;
    frame = frame + 1 > kLastFrame ? kFirstFrame : frame + 1;
    const int32_t turned = frame - kFirstFrame;
    // With eccentricity 0 this is 149.4 less the offset, so the ball leaves the rim once the
    // offset passes 25.5. The offset keeps growing, so later steps stay in the branch below.
    radius = kOrbit / (1 - std::cos(angle) * eccentricity) - radiusOffset;
    if (radius < kPocketRing) {
        radius = kRestRadius;
        if (bounceCount < strength) {
            radius = 92 + draw(20);
            const uint32_t d = draw(4);
            angle = d < 3 ? angle + speed : angle - speed;
            firstBounce = bounceCount == 1;
            ++bounceCount;
        } else {
            ++settleCount;
            if (bounceCount == strength) {
                // After the rim the angle lies whole turns below 0: bring it round.
                angle = NormaliseAngle(angle);
                angleOnWheel = NormaliseAngle(angle - turned * kLookupStep);
                result = PocketAt(angleOnWheel);
                // 0.08265 is about half of a 38th of the circle, which sets the ball near the
                // middle of an even pocket.
                angle = PocketOf(result).start + 0.08265 + turned * kPlaceStep;
                radius = kRestRadius;
                ++bounceCount;
                cameToRest = true;
            }
        }
    }
    ballX = static_cast<int32_t>(std::cos(angle) * radius + kCentreX);
    ballY = static_cast<int32_t>(std::sin(angle) * radius + kCentreY);
    speed = speed - speed * 0.006;
    if (speed < kMinSpeed) speed = kMinSpeed;
    radiusOffset *= 1.025;
    if (radius >= kPocketRing)
        angle -= speed;
    else
        angle += Resting() ? kRideStep : speed;
    if (settleCount >= kRideSteps) {
        settleCount = 0;
        return true;
    }
    return false;
}

}  // namespace roulette
