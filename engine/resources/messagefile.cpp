/*
 * Turns a message file's bytes into a MessageList and keeps that list as the resource's content.
 * Load and LoadFromBytes both drop the old state, pass the bytes to MessageList::Parse, which
 * draws lines from a LineReader and cleans each text, and then let TakeParsed either keep the list
 * or leave the resource empty with an error. Entries own copies of their texts, so the raw bytes
 * can go once the parse is over. RegisterMessageResources ties all this to the resource manager.
 */
#include "engine/resources/messagefile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/resources/messagekey.h"
#include "engine/resources/resourcemanager.h"

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads the file's lines one at a time, never past its bytes.
class LineReader {
public:
    LineReader(const char* data, size_t length) : p_(data), end_(data + length) {}

    // The next line without its line end (the last line of the data may lack it), cut to
    // the line buffer; empty lines are passed over. False at the end of the data.
    bool Next(std::string_view& line) {
        if (p_ >= end_) return false;
        number = next_;
        const char* start = p_;
        while (p_ < end_ && !IsLineEnd(*p_)) ++p_;
        size_t n = static_cast<size_t>(p_ - start);
        // p_ already stands at the line end, so the rest of an overlong line is dropped instead of
        // coming back as a line of its own: of 6000 characters the first 4999 are kept.
        if (n > kMessageLineBuffer - 1) n = kMessageLineBuffer - 1;
        line = std::string_view(start, n);
        // A line feed, or a carriage return without one, ends a line.
        for (; p_ < end_ && IsLineEnd(*p_); ++p_)
            if (*p_ == '\n' || p_ + 1 == end_ || p_[1] != '\n') ++next_;
        return true;
    }

    size_t number = 0;  // of the line Next gave last, counted from 1

private:
    const char* p_;
    const char* end_;
    size_t next_ = 1;
};

}  // namespace

bool TakeMessageNumber(std::string_view& text, uint32_t limit, uint32_t& out) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t digits = i;
    uint64_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        // With a limit of 255, "999" runs 9, 99 and then 999 held at 256, which the test below
        // refuses.
        if (value > limit + 1ull) value = limit + 1ull;  // stays out of range, never wraps
        ++i;
    }
    // A sign alone and "-5" are refused, while "-0" counts as 0. No blank is needed after the
    // digits: "5Hello" gives 5 and leaves "Hello".
    if (i == digits || (negative && value != 0) || value > limit) return false;
    out = static_cast<uint32_t>(value);
    text.remove_prefix(i);
    return true;
}

namespace {

void SkipBlanks(std::string_view& text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
}

// One message line: five numbers and a text, or false.
bool ParseMessageLine(std::string_view line, uint16_t module, MessageEntry& entry) {
    // The limits match the widths of the fields, one byte for seq and two for the others, so the
    // casts below lose nothing.
    static constexpr uint32_t kLimits[5] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFF, 0xFFFF};
    uint32_t v[5];
    for (int i = 0; i < 5; ++i) {
        SkipBlanks(line);
        if (!TakeMessageNumber(line, kLimits[i], v[i])) return false;
    }
    SkipBlanks(line);
    // A zero byte ends a text, as it ends any string of the game.
    line = line.substr(0, line.find('\0'));
    // Tested before the cleaning, so a line whose text is just "(laughs)" is kept with an empty
    // text and still counts as a variant of its line.
    if (line.empty()) return false;
    entry.key = MessageKey(module, static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]),
                           static_cast<uint16_t>(v[2]), static_cast<uint8_t>(v[3]));
    entry.talker = static_cast<uint16_t>(v[4]);
    entry.text = CleanMessageText(line, true);
    return true;
}

const char* Describe(MessageList::ParseResult result) {
    switch (result) {
    case MessageList::ParseResult::kNoIdentifier: return "it does not begin with the identifier";
    case MessageList::ParseResult::kCutShort: return "it is cut short";
    case MessageList::ParseResult::kBadModule: return "its module line is not a module number";
    case MessageList::ParseResult::kOk: break;
    }
    return "";
}

Resource* MakeMessageFile(int32_t, ResourceManager* owner) { return new MessageFile(owner); }

}  // namespace

// The order matters: breaks are expanded first and the ends trimmed last, so a break or blank left
// at either end by a removed note goes too. "(softly) Hello\n" ends up as "Hello".
std::string CleanMessageText(std::string_view text, bool expandBreaks) {
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        if (expandBreaks && text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += " \n";
            ++i;
        } else {
            out += text[i];
        }
    }
    // Notes in brackets go; brackets do not nest, and a "(" without a ")" stays.
    for (size_t open = out.find('('); open != std::string::npos; open = out.find('(', open)) {
        // The first ")" closes the note, so "(a(b)c)" leaves "c)". The search then resumes at
        // open, where the remaining text has closed up.
        const size_t close = out.find(')', open);
        if (close == std::string::npos) break;
        out.erase(open, close - open + 1);
    }
    size_t first = 0, last = out.size();
    while (first < last && IsSpace(out[first])) ++first;
    while (last > first && IsSpace(out[last - 1])) --last;
    return out.substr(first, last - first);
}

MessageList::ParseResult MessageList::Parse(const char* text, size_t length) {
    entries.clear();
    LineReader reader(text, length);
    std::string_view line;
    droppedLines.clear();
    // The whole line has to match; even a blank after the identifier makes the file unusable.
    if (!reader.Next(line) || line != kMessageFileIdentifier) return ParseResult::kNoIdentifier;
    if (!reader.Next(line)) return ParseResult::kCutShort;
    uint32_t number = 0;
    std::string_view rest = line;
    SkipBlanks(rest);
    if (!TakeMessageNumber(rest, 0xFFFF, number)) return ParseResult::kBadModule;
    // White space of any kind may follow the number.
    while (!rest.empty() && IsSpace(rest.front())) rest.remove_prefix(1);
    if (!rest.empty()) return ParseResult::kBadModule;
    module = static_cast<int32_t>(number);
    while (reader.Next(line)) {
        MessageEntry entry;
        if (ParseMessageLine(line, static_cast<uint16_t>(number), entry))
            entries.push_back(std::move(entry));
        else
            droppedLines.push_back(reader.number);
    }
    return ParseResult::kOk;
}

std::string FormatMessageFile(const MessageList& list) {
    std::string out;
    char line[64];
    std::snprintf(line, sizeof line, "%s\n%d\n", kMessageFileIdentifier, list.module);
    out += line;
    for (const MessageEntry& e : list.entries) {
        // Each number has at most five digits, so the five fields with their blanks take 30
        // characters and fit the buffer; the text has no such bound and is appended separately.
        std::snprintf(line, sizeof line, "%5d %5d %5d %5d %5d ", e.key.noun, e.key.verb, e.key.cond,
                      e.key.seq, e.talker);
        out += line;
        out += e.text;
        out += '\n';
    }
    return out;
}

bool MessageFile::Load(const char* name) {
    error_.clear();
    list_ = MessageList();
    // A file that is not found ends here with an empty list and an empty LastError; the error text
    // is kept for files that were read but do not parse.
    if (!Resource::Load(name)) return false;
    const MessageList::ParseResult result =
        list_.Parse(reinterpret_cast<const char*>(data_.get()), static_cast<size_t>(length_));
    return TakeParsed(name, result);
}

bool MessageFile::LoadFromBytes(const char* name, const char* data, size_t length) {
    error_.clear();
    list_ = MessageList();
    ClearData();
    return TakeParsed(name, list_.Parse(data, length));
}

bool MessageFile::TakeParsed(const char* name, MessageList::ParseResult result) {
    ClearData();
    if (result != MessageList::ParseResult::kOk) {
        list_ = MessageList();
        // Resource::Load has already set the name by this point, so it is taken back along with
        // the data and the list.
        name_.clear();
        error_ = std::string("message file ") + (name ? name : "") +
                 " is unusable: " + Describe(result) + "; its texts are missing";
        std::fprintf(stderr, "tromble: %s\n", error_.c_str());
        return false;
    }
    if (!list_.droppedLines.empty()) {
        std::string lines;
        // At most ten line numbers are written out: twelve dropped lines give ten numbers and "
        // ...", with the full count in the message.
        for (size_t i = 0; i < list_.droppedLines.size() && i < 10; ++i)
            lines += (i ? ", " : "") + std::to_string(list_.droppedLines[i]);
        if (list_.droppedLines.size() > 10) lines += " ...";
        std::fprintf(stderr,
                     "tromble: message file %s: %zu line(s) that are no message passed over (%s)\n",
                     name ? name : "", list_.droppedLines.size(), lines.c_str());
    }
    // The parsed list stands for the data from now on.
    data_.reset(new uint8_t[1]{1});
    // The single byte keeps the data pointer from being null, as it is after a failed load, though
    // the text itself is freed.
    length_ = 1;
    if (name) name_ = name;
    return true;
}

namespace {

// A loose message file stands for "<module>.ME" when it parses and is that module's.
bool UsableMessageFile(const char* name, const uint8_t* data, size_t size) {
    MessageList list;
    if (list.Parse(reinterpret_cast<const char*>(data), size) != MessageList::ParseResult::kOk)
        return false;
    char* end = nullptr;
    const long module = std::strtol(name, &end, 10);
    // For "100.ME" the number stops at ".ME" and has to equal the module inside the file. A name
    // of another shape, such as "intro.ME", passes on the parse alone. On false, Resource::Load
    // drops the loose copy and turns to the volumes.
    return end == name || std::strcmp(end, ".ME") != 0 || module == list.module;
}

}  // namespace

void RegisterMessageResources() {
    ResourceManager::RegisterType(kResMessage, &MakeMessageFile);
    ResourceManager::RegisterLooseCheck(kResMessage, &UsableMessageFile);
    ResourceManager::SetMessageSource([](int module, int noun, int verb, int cond, int seq) {
        const MessageKey key(static_cast<uint16_t>(module), static_cast<uint16_t>(noun),
                             static_cast<uint16_t>(verb), static_cast<uint16_t>(cond),
                             static_cast<uint8_t>(seq));
        // Copied into a string at once, since the next GetText call overwrites the shared buffer.
        return std::string(key.GetText());
    });
}
