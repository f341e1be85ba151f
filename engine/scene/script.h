// The script base: a state machine driven once per pass by its owner's doit. The
// states, cues and the registry of live scripts join it with the scripts work; what
// is here is what an owner (the game object, a room) needs to run one, and what the
// sounds need to cue one.
#pragma once
#include <cstdint>
#include <unordered_set>

#include "engine/scene/object.h"

class qorScript : public qorObject {
public:
    qorScript() { Live().insert(this); }
    ~qorScript() override { Live().erase(this); }

    // Stores the client the script works on.
    virtual void Init(Object* client) { client_ = client; }
    virtual void Doit() {}
    // Asks for a cue once ticks have passed (0: at the script's next doit). Sounds cue
    // their scripts through here when they end or cannot play. (later: scripts' states,
    // cues and waits)
    virtual void SetTicks(int32_t) {}

    Object* Client() const { return client_; }

    // Whether the script is still alive: a script made at the address of a deleted one
    // has another serial number. Main thread only.
    static bool IsAlive(const qorScript* script, int32_t serial) {
        return script && Live().count(script) != 0 && script->Serial() == serial;
    }

private:
    static std::unordered_set<const qorScript*>& Live() {
        // Never destroyed: scripts may be deleted during the program's static teardown.
        static auto* live = new std::unordered_set<const qorScript*>;
        return *live;
    }

    Object* client_ = nullptr;
};
