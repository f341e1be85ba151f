#include "engine/scene/room.h"

#include "engine/platform/memory.h"
#include "engine/scene/event.h"

qorRoom::qorRoom() { ResetPeakAllocatedBytes(); }

qorRoom::~qorRoom() = default;

bool qorRoom::HandleEvent(qorEvent& event) { return event.IsClaimed(); }

void qorRoom::Init() {}

void qorRoom::Doit() {}
