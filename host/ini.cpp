#include "host/ini.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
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

// The line that starts at begin.
Line LineAt(std::string_view file, size_t begin) {
    const size_t nl = file.find('\n', begin);
    const size_t next = nl == std::string_view::npos ? file.size() : nl + 1;
    size_t stop = nl == std::string_view::npos ? file.size() : nl;
    if (stop > begin && file[stop - 1] == '\r') --stop;
    std::string_view text = file.substr(begin, stop - begin);
    if (begin == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return {begin, next, text};
}

// Calls visit(line) for each line of the file until visit returns false.
template <typename Visit>
void ForEachLine(std::string_view file, Visit&& visit) {
    for (size_t pos = 0; pos < file.size();) {
        const Line line = LineAt(file, pos);
        if (!visit(line)) return;
        pos = line.end;
    }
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

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Names compare without regard to ASCII case; the index keeps them lower-cased.
std::string Folded(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = Lower(c);
    return out;
}

// A hash of a key that is the same for every spelling of it (64-bit FNV-1a).
uint64_t KeyHash(std::string_view key) {
    uint64_t h = 14695981039346656037ull;
    for (char c : key) {
        h ^= static_cast<unsigned char>(Lower(c));
        h *= 1099511628211ull;
    }
    return h;
}

// A value in matching quotes is read without them.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

IniSnapshot::IniSnapshot() = default;

IniSnapshot::IniSnapshot(std::string text) : text_(std::move(text)) {
    // One pass indexes the keys of the first section of each name (a later section of
    // the same name is never read), in the order of the file.
    uint32_t section = 0;
    bool inside = false;
    ForEachLine(text_, [&](const Line& line) {
        std::string_view name;
        if (SectionOf(line.text, name)) {
            const auto [it, added] =
                sections_.try_emplace(Folded(name), static_cast<uint32_t>(sections_.size()));
            section = it->second;
            inside = added;
            return true;
        }
        std::string_view k, v;
        if (inside && KeyOf(line.text, k, v)) keys_.push_back({section, KeyHash(k), line.begin});
        return true;
    });
    // Sorted by section and hash; the lines of one hash keep the order of the file.
    std::stable_sort(keys_.begin(), keys_.end(), Before);
}

bool IniSnapshot::Before(const KeyLine& a, const KeyLine& b) {
    return a.section != b.section ? a.section < b.section : a.hash < b.hash;
}

IniSnapshot::~IniSnapshot() = default;
IniSnapshot::IniSnapshot(IniSnapshot&&) noexcept = default;
IniSnapshot& IniSnapshot::operator=(IniSnapshot&&) noexcept = default;

IniSnapshot IniSnapshot::Read(const std::string& path) {
    std::string text;
    if (!ReadFile(path, text, kMaxIniFileBytes)) return IniSnapshot();
    return IniSnapshot(std::move(text));
}

std::string IniSnapshot::Get(const std::string& section, const std::string& key,
                             const std::string& defaultValue) const {
    const auto it = sections_.find(Folded(Trim(section)));
    if (it == sections_.end()) return defaultValue;
    const std::string_view wanted = Trim(key);
    const KeyLine probe{it->second, KeyHash(wanted), 0};
    const auto [first, last] = std::equal_range(keys_.begin(), keys_.end(), probe, Before);
    for (auto k = first; k != last; ++k) {
        std::string_view name, value;
        if (KeyOf(LineAt(text_, k->line).text, name, value) && CompareNoCase(name, wanted) == 0)
            return std::string(Unquote(value));
    }
    return defaultValue;
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& path) {
    return IniSnapshot::Read(path).Get(section, key, defaultValue);
}

bool IniFileTooLarge(const std::string& path, uint64_t* size) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (size) *size = static_cast<uint64_t>(st.st_size);
    return static_cast<uint64_t>(st.st_size) > kMaxIniFileBytes;
}

size_t CopyProfileString(const std::string& value, char* out, size_t size) {
    if (!out || size == 0) return 0;
    size_t n = value.size() < size - 1 ? value.size() : size - 1;
    std::memcpy(out, value.data(), n);
    out[n] = '\0';
    return n;
}

size_t GetPrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& defaultValue, char* out, size_t size,
                               const std::string& path) {
    if (!out || size == 0) return 0;
    return CopyProfileString(GetPrivateProfileString(section, key, defaultValue, path), out, size);
}

namespace {

bool ValidEntry(std::string_view sec, const std::string& key, const std::string& value) {
    std::string_view k = Trim(key);
    // Names and values that would break the line structure (and so could plant other
    // keys in the file) are refused.
    return !k.empty() && k.find('=') == std::string_view::npos && !HasLineBreak(key) &&
           sec.find(']') == std::string_view::npos && !HasLineBreak(value);
}

// Sets the keys of one section in the file's text, in one pass over it: a key that is
// there gets its value in place (keeping the key as the file spells it and the line's
// end); the others go after the section's last line that is not blank, or into a new
// section at the end. A key given twice takes its last value.
std::string Applied(std::string_view file, std::string_view sec,
                    const std::vector<IniEntry>& entries) {
    struct Key {
        std::string_view name;
        const std::string* value;
        size_t keyEnd = 0;   // where the file's spelling of the key ends on its line
        size_t textEnd = 0;  // where that line's text ends
        bool found = false;
    };
    std::vector<Key> keys;
    for (const IniEntry& e : entries) {
        const std::string_view name = Trim(e.first);
        auto same = [&](const Key& k) { return CompareNoCase(k.name, name) == 0; };
        auto it = std::find_if(keys.begin(), keys.end(), same);
        if (it == keys.end())
            keys.push_back({name, &e.second});
        else
            it->value = &e.second;
    }

    // The section's header and its last line that is not blank, and the lines of its keys.
    bool inside = false, section = false;
    Line lastContent{}, lastLine{};
    ForEachLine(file, [&](const Line& line) {
        lastLine = line;
        std::string_view name;
        if (SectionOf(line.text, name)) {
            if (section) return false;  // the first section of that name is the one used
            inside = section = CompareNoCase(name, sec) == 0;
            if (inside) lastContent = line;
            return true;
        }
        if (!inside) return true;
        if (!Trim(line.text).empty()) lastContent = line;
        std::string_view k, v;
        if (!KeyOf(line.text, k, v)) return true;
        for (Key& key : keys) {
            if (key.found || CompareNoCase(k, key.name) != 0) continue;
            key.found = true;
            key.keyEnd = static_cast<size_t>(k.data() - file.data()) + k.size();
            key.textEnd = static_cast<size_t>(line.text.data() - file.data()) + line.text.size();
        }
        return true;
    });

    const std::string eol = file.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    auto appendNew = [&](std::string& out) {
        for (const Key& key : keys)
            if (!key.found) out.append(key.name).append("=").append(*key.value).append(eol);
    };
    std::vector<const Key*> inPlace;
    for (const Key& key : keys)
        if (key.found) inPlace.push_back(&key);
    std::sort(inPlace.begin(), inPlace.end(),
              [](const Key* a, const Key* b) { return a->keyEnd < b->keyEnd; });

    std::string out;
    out.reserve(file.size() + 64 * keys.size());
    size_t copied = 0;
    for (const Key* key : inPlace) {
        out.append(file, copied, key->keyEnd - copied).append("=").append(*key->value);
        copied = key->textEnd;
    }
    if (section) {
        const size_t at = lastContent.end;
        out.append(file, copied, at - copied);
        copied = at;
        if (at == file.size() && !file.empty() && file.back() != '\n') out += eol;
        appendNew(out);
        out.append(file, copied, std::string_view::npos);
    } else {
        out.append(file, copied, std::string_view::npos);
        if (!out.empty() && out.back() != '\n') out += eol;
        if (!out.empty() && !Trim(lastLine.text).empty()) out += eol;
        out.append("[").append(sec).append("]").append(eol);
        appendNew(out);
    }
    return out;
}

}  // namespace

bool WritePrivateProfileStrings(const std::string& section, const std::vector<IniEntry>& entries,
                                const std::string& path) {
    std::string_view sec = Trim(section);
    bool valid = !HasLineBreak(section);
    for (const IniEntry& e : entries) valid = valid && ValidEntry(sec, e.first, e.second);
    if (!valid) {
        errno = EINVAL;
        return false;
    }

    std::lock_guard<std::mutex> g(g_writeMutex);
    std::string file;
    if (!ReadFile(path, file, kMaxIniFileBytes)) {
        // A file that is there but cannot be read must not be replaced by a new one.
        const int error = errno;
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0) {
            errno = error;
            return false;
        }
        file.clear();
    }
    return WriteFileAtomic(path, Applied(file, sec, entries));
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& path) {
    return WritePrivateProfileStrings(section, {{key, value}}, path);
}

}  // namespace host
