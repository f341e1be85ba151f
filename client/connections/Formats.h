// The message format table shared by every connection and handler of the library:
// made once, before any connection exists, and only read afterwards.
#pragma once

class MessageFormatList;

// Makes the table with the 133 formats when it does not exist yet; otherwise leaves
// the first table in place. Returns it.
const MessageFormatList* CreateMessageFormatList();
// The table, or null before CreateMessageFormatList.
const MessageFormatList* GetMessageFormatList();
