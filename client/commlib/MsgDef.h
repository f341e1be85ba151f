// The service's message table: the 133 message ids and their format strings
// (listed in MsgDef.inc), and their registration into the session's format list.
#pragma once

#include <cstdint>

class MessageFormatList;

constexpr int kMessageIdCount = 133;

// The ids in table (registration) order.
extern const int32_t kMessageIds[kMessageIdCount];
// The table's format text of each id, in the same order.
extern const char* const kMessageFormats[kMessageIdCount];

// Defines the 133 ids, in table order.
void RegisterMessageFormats(MessageFormatList* list);

// One process-wide list with the whole table registered, made on first use (for code
// that needs the standard table and owns no session, such as tools and tests).
const MessageFormatList& StandardMessageFormats();

// The table's format text of an id, or null when the id is not in the table.
const char* MessageFormatText(int32_t id);
