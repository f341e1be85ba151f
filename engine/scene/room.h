// The room base: a location of the game, made by number by the game object's room
// factory, initialised once, run once per pass and deleted at the next room change.
// The planes, picture, cast and room script join it with the planes-and-rooms work;
// what is here is what the game object's loop drives.
#pragma once
#include "engine/scene/object.h"

class qorRoom : public qorObject {
public:
    // Starts the peak of allocated bytes again from 0.
    qorRoom();
    ~qorRoom() override;

    // The base only returns the event's claimed flag.
    bool HandleEvent(qorEvent& event) override;
    virtual void Init();
    virtual void Doit();
};
