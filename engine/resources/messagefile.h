// Message files ("ME", resource type 6): the texts of one module (usually a room), one
// line per message, read into a list that the message keys look their texts up in.
//
// The format is 8-bit text; lines end at CR or LF (or any run of them):
//   ME File Identifier
//   <module number>
//   <noun> <verb> <cond> <seq> <talker> <text>     one line per message, in key order
// Inside a text, backslash and "n" stand for a line break, and parts in brackets ( )
// are the writers' notes, not part of the text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/messagekey.h"
#include "engine/resources/resource.h"

constexpr const char* kMessageFileIdentifier = "ME File Identifier";
// Lines are read into a buffer of this size: a line holds at most one character less.
constexpr size_t kMessageLineBuffer = 5000;

struct MessageEntry {
    MessageKey key;
    uint16_t talker = 0;
    std::string text;
};

// One module's messages, in the file's order.
class MessageList {
public:
    // The result of reading a message file.
    enum class ParseResult {
        kOk,
        kNoIdentifier,  // the first line is not the identifier: the list stays empty
        kCutShort,      // the data ends before the module line
        kBadModule,     // the module line is not a number from 0 to 65535
    };

    // Reads a message file's text. Only the bytes given are read. On any result other
    // than kOk the list is left empty. Every message line that parses is kept, the last
    // one too when the data ends without its line end; lines with fewer than five
    // numbers and a text, or with a number too large for its field, are passed over and
    // their line numbers (the identifier's line is 1) kept in droppedLines.
    ParseResult Parse(const char* text, size_t length);

    int32_t module = -1;  // -1 until set
    std::vector<MessageEntry> entries;
    std::vector<size_t> droppedLines;
};

// A message text as the list keeps it: every backslash followed by "n" becomes a blank
// and a line feed (when expandBreaks is set), the parts from each "(" to the next ")"
// are removed, then the white space at both ends.
std::string CleanMessageText(std::string_view text, bool expandBreaks);

// Reads a decimal number (an optional sign, then digits) at the front of text, within
// 0..limit, and moves text past it. False, with text unchanged, when there is none or
// it is out of range.
bool TakeMessageNumber(std::string_view& text, uint32_t limit, uint32_t& out);

// The file's bytes for a list in the format above, messages in the list's order.
std::string FormatMessageFile(const MessageList& list);

// The resource side: a message file's data is its parsed list.
class MessageFileData : public Resource {
public:
    explicit MessageFileData(ResourceManager* owner = nullptr) : Resource(kResMessage, owner) {}
    ~MessageFileData() override = default;

    const MessageList& List() const { return list_; }

protected:
    MessageList list_;
};

class MessageFile : public MessageFileData {
public:
    explicit MessageFile(ResourceManager* owner = nullptr) : MessageFileData(owner) {}
    ~MessageFile() override = default;

    // Loads the named file and parses it; the raw text is freed and the resource's data
    // becomes the list (length 1). A file that is cut short before its module line or is
    // malformed there loads as missing: the failure, naming the file, is written to
    // standard error and kept in LastError. Message lines passed over are said there too.
    bool Load(const char* name) override;
    // The same with bytes from memory (the name is used in the error text).
    bool LoadFromBytes(const char* name, const char* data, size_t length);

    const std::string& LastError() const { return error_; }

private:
    bool TakeParsed(const char* name, MessageList::ParseResult result);
    std::string error_;
};

// Makes the resource manager build MessageFile objects for type 6 and gives the
// manager's prompts their texts from the message files (the program does it when it
// makes its main resource manager). Calling it again does no harm.
void RegisterMessageResources();
