#include "host/ini.h"

#include <sys/stat.h>

#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include "host/atomicfile.h"
#include "host/text.h"

namespace host {

namespace {

// Writes read the file, change one line and write it back: one lock for every ini
// file of the process keeps two writers from losing each other's change.
std::mutex g_writeMutex;

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view s) {
    size_t b = s.find_first_not_of(kBlanks);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

// One line of the file without its line end; `end` is where the next line starts.
struct Line {
    size_t begin;  // offset of the line's first byte
    size_t end;    // offset just past the line's end (after "\n")
    std::string_view text;
};

std::vector<Line> SplitLines(std::string_view file) {
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < file.size()) {
        size_t nl = file.find('\n', pos);
        size_t next = nl == std::string_view::npos ? file.size() : nl + 1;
        size_t stop = nl == std::string_view::npos ? file.size() : nl;
        if (stop > pos && file[stop - 1] == '\r') --stop;
        std::string_view text = file.substr(pos, stop - pos);
        if (pos == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        lines.push_back({pos, next, text});
        pos = next;
    }
    return lines;
}

// The section named by a "[name]" line, or false when the line is not one.
bool SectionOf(std::string_view line, std::string_view& name) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return false;
    size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    name = Trim(line.substr(1, close - 1));
    return true;
}

// The key and value of a "key=value" line, or false when the line is not one.
bool KeyOf(std::string_view line, std::string_view& key, std::string_view& value) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(line.substr(0, eq));
    if (key.empty()) return false;
    value = Trim(line.substr(eq + 1));
    return true;
}

struct Found {
    bool section = false;
    size_t sectionLine = 0;  // index of the section's header line
    size_t lastContent = 0;  // index of the section's last non-blank line
    bool key = false;
    size_t keyLine = 0;
    std::string_view value;
};

Found Find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Found f;
    bool inside = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (SectionOf(lines[i].text, name)) {
            if (f.section) break;  // the first section of that name is the one used
            inside = CompareNoCase(name, section) == 0;
            if (inside) {
                f.section = true;
                f.sectionLine = f.lastContent = i;
            }
            continue;
        }
        if (!inside) continue;
        if (!Trim(lines[i].text).empty()) f.lastContent = i;
        std::string_view k, v;
        if (!f.key && KeyOf(lines[i].text, k, v) && CompareNoCase(k, key) == 0) {
            f.key = true;
            f.keyLine = i;
            f.value = v;
        }
    }
    return f;
}

// A value in matching quotes is read without them.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& path) {
    std::string file;
    if (!ReadFile(path, file)) return defaultValue;
    std::vector<Line> lines = SplitLines(file);
    Found f = Find(lines, Trim(section), Trim(key));
    if (!f.key) return defaultValue;
    return std::string(Unquote(f.value));
}

size_t GetPrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& defaultValue, char* out, size_t size,
                               const std::string& path) {
    if (!out || size == 0) return 0;
    std::string value = GetPrivateProfileString(section, key, defaultValue, path);
    size_t n = value.size() < size - 1 ? value.size() : size - 1;
    std::memcpy(out, value.data(), n);
    out[n] = '\0';
    return n;
}

namespace {

bool ValidEntry(std::string_view sec, const std::string& key, const std::string& value) {
    std::string_view k = Trim(key);
    // Names and values that would break the line structure (and so could plant other
    // keys in the file) are refused.
    return !k.empty() && k.find('=') == std::string_view::npos && !HasLineBreak(key) &&
           sec.find(']') == std::string_view::npos && !HasLineBreak(value);
}

// Sets one key in the file's text (in memory).
void ApplyEntry(std::string& file, std::string_view sec, std::string_view k,
                const std::string& value) {
    const std::string eol = file.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::vector<Line> lines = SplitLines(file);
    Found f = Find(lines, sec, k);

    std::string out;
    if (f.key) {
        // Replace the value, keeping the key as the file spells it and the line's end.
        const Line& l = lines[f.keyLine];
        std::string_view keyText = Trim(l.text.substr(0, l.text.find('=')));
        size_t keyEnd = static_cast<size_t>(keyText.data() - file.data()) + keyText.size();
        size_t textEnd = static_cast<size_t>(l.text.data() - file.data()) + l.text.size();
        out.assign(file, 0, keyEnd);
        out.append("=").append(value);
        out.append(file, textEnd, std::string::npos);
    } else if (f.section) {
        // Add the key after the section's last line that is not blank.
        const Line& l = lines[f.lastContent];
        size_t at = l.end;
        out.assign(file, 0, at);
        if (at == file.size() && !file.empty() && file.back() != '\n') out += eol;
        out.append(k).append("=").append(value).append(eol);
        out.append(file, at, std::string::npos);
    } else {
        out = file;
        if (!out.empty() && out.back() != '\n') out += eol;
        if (!out.empty() && !Trim(lines.back().text).empty()) out += eol;
        out.append("[").append(sec).append("]").append(eol);
        out.append(k).append("=").append(value).append(eol);
    }
    file.swap(out);
}

}  // namespace

bool WritePrivateProfileStrings(const std::string& section, const std::vector<IniEntry>& entries,
                                const std::string& path) {
    std::string_view sec = Trim(section);
    if (HasLineBreak(section)) return false;
    for (const IniEntry& e : entries)
        if (!ValidEntry(sec, e.first, e.second)) return false;

    std::lock_guard<std::mutex> g(g_writeMutex);
    std::string file;
    if (!ReadFile(path, file)) {
        // A file that is there but cannot be read must not be replaced by a new one.
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0) return false;
        file.clear();
    }
    for (const IniEntry& e : entries) ApplyEntry(file, sec, Trim(e.first), e.second);
    return WriteFileAtomic(path, file);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& path) {
    return WritePrivateProfileStrings(section, {{key, value}}, path);
}

}  // namespace host
