// The room base: a location of the game, made by number by the game object's room
// factory, initialised once, run once per pass and deleted at the next room change. It
// owns the room plane (the room's picture and cast), any further planes (dialogs, menus,
// chat), the room script and the room's message resource. While a modal plane of the
// room is enabled it is the focus plane, and the room's pass runs that plane alone.
#pragma once
#include <cstdint>
#include <string>

#include "engine/base/list.h"
#include "engine/base/object.h"
#include "engine/scene/lifetime.h"

class qorPlane;
class qorScript;
class Resource;

class qorRoom : public qorObject, public Guarded {
public:
    // Starts the peak of allocated bytes again from 0.
    qorRoom();
    // Deletes the room plane, the room's planes, the room script; releases the messages.
    ~qorRoom() override;

    // The base only returns the event's claimed flag.
    bool HandleEvent(qorEvent& event) override;
    // Makes the room plane on the main window (priority 0), shows the room's picture and
    // takes the message resource of the game's current room number.
    virtual void Init();
    // The focus plane's doit alone; else the room script, the room plane and the planes.
    virtual void Doit();

    void SetPic(int32_t number);
    int32_t PicNumber() const { return picture_; }
    // Replaces the room script (the old one is deleted, or disposed of after the pass
    // while it runs) and initialises the new one with the room as its client.
    void SetScript(qorScript* script);
    qorScript* Script() const { return script_; }

    // The further planes: a modal plane added while enabled becomes the focus plane.
    void AddPlane(qorPlane* plane);
    void RemovePlane(qorPlane* plane);
    qorList& Planes() { return planes_; }

    qorPlane* RoomPlane() const { return roomPlane_; }
    qorPlane* FocusPlane() const { return focusPlane_; }
    void SetFocusPlane(qorPlane* plane) { focusPlane_ = plane; }
    Resource* Messages() const { return messages_; }

    // The room's title: the message (310, noun, 2, 1, 1) of the room's title noun, or
    // " Room " when that text is empty.
    static void GetTitle(std::string& text, int32_t roomNumber);
    static int32_t TitleNoun(int32_t roomNumber);

private:
    qorPlane* roomPlane_ = nullptr;
    qorScript* script_ = nullptr;
    qorList planes_;
    int32_t picture_ = -1;
    qorPlane* focusPlane_ = nullptr;
    Resource* messages_ = nullptr;
};

// A room with five more numbers, for the player's hotel room.
class qorRoomMBG : public qorRoom {
public:
    int32_t values[5] = {0, 0, 0, 0, 0};
};
