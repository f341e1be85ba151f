// Message files from outside (archives, the patch folder): the reader reads only the
// bytes it is given, refuses files cut short or malformed with an empty list, and keeps
// only entries whose texts are trimmed. A list of plain texts written out reads back
// the same, and the lookups over any list end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/resources/messagefile.h"
#include "engine/resources/messagekey.h"

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool Plain(const std::string& text) { return text.find_first_of("\\()\r\n") == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The exact bytes on the heap, so that a read past them is caught.
    std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
    std::copy(data, data + size, bytes.get());
    MessageList list;
    const MessageList::ParseResult result = list.Parse(bytes.get(), size);
    if (result != MessageList::ParseResult::kOk) {
        if (!list.entries.empty()) std::abort();
        return 0;
    }
    if (list.module < 0 || list.module > 0xFFFF) std::abort();
    MessageList plain;
    plain.module = list.module;
    for (const MessageEntry& e : list.entries) {
        // A text may be empty (a line of notes only), never padded.
        if (!e.text.empty() && (IsSpace(e.text.front()) || IsSpace(e.text.back()))) std::abort();
        if (e.text.size() >= kMessageLineBuffer) std::abort();
        if (e.key.module != list.module) std::abort();
        if (CountSequence(list, e.key) < 0 || !FindMessageText(list, e.key)) std::abort();
        if (!e.text.empty() && Plain(e.text) && e.text.find('\0') == std::string::npos)
            plain.entries.push_back(e);
    }
    const std::string written = FormatMessageFile(plain);
    MessageList back;
    if (back.Parse(written.data(), written.size()) != MessageList::ParseResult::kOk) std::abort();
    if (back.module != plain.module || back.entries.size() != plain.entries.size()) std::abort();
    for (size_t i = 0; i < plain.entries.size(); ++i)
        if (!(back.entries[i].key == plain.entries[i].key) ||
            back.entries[i].talker != plain.entries[i].talker ||
            back.entries[i].text != plain.entries[i].text)
            std::abort();
    return 0;
}
