// The script base: a state machine driven once per pass by its owner's doit. The
// states, cues and the registry of live scripts join it with the scripts work; what
// is here is what an owner (the game object, a room) needs to run one.
#pragma once
#include "engine/scene/object.h"

class qorScript : public qorObject {
public:
    qorScript() = default;
    ~qorScript() override = default;

    // Stores the client the script works on.
    virtual void Init(Object* client) { client_ = client; }
    virtual void Doit() {}

    Object* Client() const { return client_; }

private:
    Object* client_ = nullptr;
};
