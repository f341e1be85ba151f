/*
 * Turns the text of the list into name tables and message lists in memory, then into files.
 * ConvertAllLines runs the steps: ReadLines cuts the text into lines and fields, AddLine checks a
 * line and files it under its module, SortModules orders each module's entries, and WriteFiles
 * writes the headers and message files. The steps share the members AddLine fills; nothing here
 * clears them, so a second text read into the same object adds to the first.
 */
#include "tools/msgconv/messagedatabase.h"

#include <algorithm>
#include <cstdio>

#include "host/atomicfile.h"
#include "host/text.h"
#include "tools/msgconv/outputfile.h"

namespace {

constexpr size_t kFieldCount = 12;
constexpr const char* kBanner = "/*\n** Automatically generated file\n** DO NOT MODIFY\n*/\n\n";

// The range from tab to carriage return also takes in line feed, vertical tab and form feed,
// whatever the locale.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsSymbolChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The fields of a line, split at tabs and line ends; empty fields are skipped.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    // Runs one past the last character, so that the end of the line closes the last field as a
    // separator would.
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] != '\t' && line[i] != '\n' && line[i] != '\r') continue;
        // An empty field leaves no place behind: "5", two tabs and "Hall" give two fields, not
        // three. A line of twelve with one empty thus has eleven, and ReadLines passes it over.
        if (i > start) fields.push_back(line.substr(start, i - start));
        // Whatever follows a tab after the twelfth field is dropped.
        if (fields.size() == kFieldCount) break;
        start = i + 1;
    }
    return fields;
}

// A whole field as a number within 0..limit.
bool FieldNumber(std::string_view field, uint32_t limit, uint32_t& out) {
    // The number is taken off the front of field first; anything left over, as in "12a", refuses
    // the field.
    return TakeMessageNumber(field, limit, out) && field.empty();
}

// Appends (number, name) unless the name is listed already (compared without case).
void AddName(std::vector<MessageDatabase::Name>& list, uint32_t number, std::string_view name) {
    // Only names are compared: the first number given with a name stays, and one number may be
    // listed under several names.
    for (const auto& n : list)
        if (host::CompareNoCase(n.name, name) == 0) return;
    list.push_back({static_cast<int32_t>(number), std::string(name)});
}

}  // namespace

std::string MessageDatabase::Symbol(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (IsSymbolChar(c)) {
            out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            continue;
        }
        // Together with the next test, "Front  Desk!" becomes "FRONT_DESK": the first of the two
        // spaces is dropped, the second gives "_", and the "!" at the end is left out.
        if (i + 1 == name.size()) break;
        if (IsSpace(c) && IsSpace(name[i + 1])) continue;
        out += '_';
    }
    return out;
}

std::string MessageDatabase::FormatHeader(const std::vector<Name>& names, const char* prefix) {
    std::string out = kBanner;
    for (const Name& n : names) {
        const std::string symbol = Symbol(n.name);
        // The first call only measures the line, so a symbol longer than the 32 padded columns is
        // not cut. The extra byte is for the terminating null, which pop_back takes off again.
        const int size =
            std::snprintf(nullptr, 0, "#define %s%-32s %d\n", prefix, symbol.c_str(), n.number);
        std::string line(static_cast<size_t>(size) + 1, '\0');
        std::snprintf(line.data(), line.size(), "#define %s%-32s %d\n", prefix, symbol.c_str(),
                      n.number);
        line.pop_back();
        out += line;
    }
    return out;
}

// Reads f[0] to f[11] without a check of its own, so the caller must pass twelve fields. Nothing
// is stored until all the numbers have passed: a refused line leaves neither a name nor an empty
// list behind.
void MessageDatabase::AddLine(const std::vector<std::string_view>& f) {
    uint32_t module, noun, verb, cond, seq, talker;
    if (!FieldNumber(f[0], 46655, module) || !FieldNumber(f[2], 1295, noun) ||
        !FieldNumber(f[4], 1295, verb) || !FieldNumber(f[6], 1295, cond) ||
        !FieldNumber(f[8], 1295, seq) || !FieldNumber(f[9], 65534, talker))
        return;
    // A message key holds its sequence number in one byte: a larger one would land on
    // another line's key (300 on 44), so such a line is passed over as well.
    if (seq > UINT8_MAX) return;
    AddName(modules_, module, f[1]);
    AddName(nouns_, noun, f[3]);
    AddName(verbs_, verb, f[5]);
    AddName(conds_, cond, f[7]);
    AddName(talkers_, talker, f[10]);
    auto list = std::find_if(lists_.begin(), lists_.end(), [&](const MessageList& l) {
        return l.module == static_cast<int32_t>(module);
    });
    if (list == lists_.end()) {
        lists_.emplace_back();
        // emplace_back may move the lists in memory, which makes the old iterator invalid, so it
        // is taken anew.
        list = lists_.end() - 1;
        list->module = static_cast<int32_t>(module);
    }
    MessageEntry entry;
    // The casts lose nothing: the checks above keep module, noun, verb and cond below 65536 and
    // seq within 255.
    entry.key = MessageKey(static_cast<uint16_t>(module), static_cast<uint16_t>(noun),
                           static_cast<uint16_t>(verb), static_cast<uint16_t>(cond),
                           static_cast<uint8_t>(seq));
    entry.talker = static_cast<uint16_t>(talker);
    entry.text = CleanMessageText(f[11], false);
    list->entries.push_back(std::move(entry));
    // Counts accepted lines only; ConvertAllLines takes zero as the sign to write nothing.
    ++lineCount_;
}

void MessageDatabase::ReadLines(std::string_view text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may end without a line feed.
        if (end == std::string_view::npos) end = text.size();
        // Lines are read into a buffer of 5000 bytes: a longer line is cut.
        const std::string_view line =
            text.substr(start, std::min(end - start, kMessageLineBuffer - 1));
        const std::vector<std::string_view> fields = SplitFields(line);
        if (fields.size() == kFieldCount) AddLine(fields);
        // Steps over the whole line, also when it was cut, so the rest of a long line is not read
        // as a line of its own.
        start = end + 1;
    }
}

void MessageDatabase::SortModules() {
    for (MessageList& list : lists_)
        std::stable_sort(
            list.entries.begin(), list.entries.end(),
            [](const MessageEntry& a, const MessageEntry& b) { return a.key.IsLess(b.key); });
}

bool MessageDatabase::WriteOne(const std::string& name, const std::string& bytes) const {
    std::string error;
    if (tools::WriteOutput(folder_ + "/" + name, bytes, error)) return true;
    std::string second;
    // Tried after any failure of the first path: for the folder "out", "../out/rooms.h" follows
    // "out/rooms.h". If both fail, the reason printed is the first path's.
    if (tools::WriteOutput("../" + folder_ + "/" + name, bytes, second)) return true;
    std::fprintf(stderr, "trompack: %s\n", error.c_str());
    return false;
}

std::vector<std::string> MessageDatabase::WriteFiles() const {
    // Holds pointers to the member lists, not copies, each with the prefix its symbols get.
    const std::pair<const char*, std::pair<const std::vector<Name>*, const char*>> headers[] = {
        {"rooms.h", {&modules_, "ROOM_"}},
        {"nouns.h", {&nouns_, "N_"}},
        {"verbs.h", {&verbs_, "V_"}},
        {"conds.h", {&conds_, "C_"}},
        {"talkers.h", {&talkers_, "TALKER_"}}};
    std::vector<std::string> failed;
    // A file that fails is noted and the rest are still written, so a partial result is possible.
    for (const auto& [file, what] : headers)
        if (!WriteOne(file, FormatHeader(*what.first, what.second))) failed.push_back(file);
    for (const MessageList& list : lists_) {
        // The file is named by the module's number in decimal: module 110 goes to "110.me".
        const std::string file = std::to_string(list.module) + ".me";
        if (!WriteOne(file, FormatMessageFile(list))) failed.push_back(file);
    }
    return failed;
}

std::vector<std::string> MessageDatabase::ConvertAllLines(std::string_view text) {
    ReadLines(text);
    // A list without one line of messages is no list: the files stay as they are.
    if (lineCount_ == 0) return {};
    SortModules();
    return WriteFiles();
}
