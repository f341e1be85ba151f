// Keeping scene objects safe from their own deletion.
//
// A script's state change may replace the script itself (its client's SetScript), a
// cycler removes itself from its view when it is done, and a dialog's button may delete
// the plane whose walk offered it the click. Two pieces make that safe:
//
// RunGuard: a mark on the stack while an object's Doit, Cue or HandleEvent runs. The
// object's destructor tells every guard of it, so the code that called out (a script,
// a cycler, a plane's walk over its cast) asks Alive() before it touches its own members
// again.
//
// DisposeLater: the way owners let go of what they own. An object that is not running
// is deleted at once; one whose Doit or a cue to it is on the stack is deleted after the
// pass (DeleteDisposedObjects, called at the end of the game's pass), so the code still
// running in it finds its members intact.
#pragma once
#include <cstdint>

#include "engine/base/object.h"

class RunGuard;

// The part of a scene object its guards hang on.
class Guarded {
public:
    Guarded() = default;
    virtual ~Guarded();
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    // Whether some Doit, Cue or event walk of the object is on the stack.
    bool IsRunning() const { return guards_ != nullptr; }

    // Called once when the owner lets go of the object (before a deletion that waits
    // for the end of the pass): the object stops taking part (a script leaves the
    // registry and cues its caller, a cycler forgets its view). Destructors call it too.
    virtual void Retire() {}

private:
    friend class RunGuard;
    RunGuard* guards_ = nullptr;  // the innermost guard; each links to the one it hides
};

class RunGuard {
public:
    explicit RunGuard(Guarded& object);
    ~RunGuard();
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

    // False once the object was deleted.
    bool Alive() const { return object_ != nullptr; }

private:
    friend class Guarded;
    Guarded* object_;
    RunGuard* outer_;
};

// Deletes the object now, or retires it and deletes it after the pass when it is
// running. Null does nothing.
void DisposeLater(Guarded* object);
// Lets go of an owned object: the slot is cleared first, then the object disposed of.
template <class T>
void DisposeOwned(T*& slot) {
    T* old = slot;
    slot = nullptr;
    DisposeLater(old);
}

// The owners' setters (a prop's script and cycler, an actor's motion, a room's or the
// game's script): the old object is disposed of, the new one stored and initialised
// with the owner as its client.
template <class T, class Owner>
void ReplaceOwned(T*& slot, T* replacement, Owner* owner) {
    if (replacement == slot) return;
    DisposeOwned(slot);
    slot = replacement;
    if (replacement) replacement->Init(owner);
}

// Deletes what waits for the end of the pass (objects still running wait on).
void DeleteDisposedObjects();
// Objects waiting (for tests).
int32_t DisposedObjectCount();
