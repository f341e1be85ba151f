// The root of the game's class tree. Every object carries a serial number (the
// number of objects created before it plus one); two program-wide counters keep
// the objects created so far and the objects alive now.
#pragma once
#include <cstdint>

struct qorEvent;

class Object {
public:
    Object();
    virtual ~Object();
    // A copy is a new object: it gets a serial number of its own and counts as live.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }

    // Offered an input event; returns whether the event was claimed. The root
    // claims nothing.
    virtual bool HandleEvent(qorEvent& event);

    int32_t Serial() const { return serial_; }

    // Objects created since the program started (never decreases).
    static int64_t CreatedCount();
    // Objects alive now.
    static int64_t LiveCount();

private:
    int32_t serial_;
};

// The base of the scene library's classes; adds nothing.
class qorObject : public Object {
public:
    qorObject() = default;
    ~qorObject() override = default;
};
