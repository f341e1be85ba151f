/*
 * Keeps a tree of keys with typed values in memory as a cache of one text file, and writes the
 * whole tree back after a change. A public call checks its names, then hands a small function to
 * Impl::Read or Impl::Modify, which runs it on the tree while the store's mutex is held. Both
 * first call Refresh, which parses the file again when its identity differs from the one
 * remembered. Modify also takes the lock file before that refresh and holds it until the new text
 * is written, so a change builds on what other processes wrote last. Serialize and Parse are
 * inverses and must be changed together.
 */
#include "host/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>

#include "host/atomicfile.h"
#include "host/folders.h"
#include "host/text.h"

namespace host {

namespace {

// A file larger than this is not a registry of ours: it is left alone.
constexpr off_t kMaxFileSize = 64 * 1024 * 1024;
// The leading ';' makes Parse skip this line like any comment, so the number in it is written but
// not checked on reading.
constexpr const char* kHeader = "; registry 1";

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

// For a dword, data holds the four bytes DwordBytes makes; for the other types it holds the
// value's bytes as given, NULs included.
struct Value {
    std::string name;
    RegistryType type = RegistryType::None;
    std::string data;
};

// Children are held by pointer, so a Key* stays good while its siblings' vector grows. Values lie
// in the vector itself: a pointer from FindValue is good only until the next Put or erase. The
// root has no name of its own.
struct Key {
    std::string name;
    std::vector<Value> values;
    std::vector<std::unique_ptr<Key>> children;

    Key* Child(std::string_view n) const {
        for (const auto& c : children)
            if (SameName(c->name, n)) return c.get();
        return nullptr;
    }
    // Does not look for an existing child of that name; call Child first, as Walk does, or the
    // second of two equal names could not be reached.
    Key* AddChild(std::string_view n) {
        children.push_back(std::make_unique<Key>());
        children.back()->name = std::string(n);
        return children.back().get();
    }
    const Value* FindValue(std::string_view n) const {
        for (const auto& v : values)
            if (SameName(v.name, n)) return &v;
        return nullptr;
    }
    // Replacing keeps the value's place and first spelling: after "Sound", a Put of "SOUND"
    // changes the type and data but the name stays "Sound".
    void Put(std::string_view n, RegistryType type, std::string_view data) {
        for (auto& v : values) {
            if (SameName(v.name, n)) {
                v.type = type;
                v.data = std::string(data);
                return;
            }
        }
        values.push_back(Value{std::string(n), type, std::string(data)});
    }
};

// The empty path passes and means the root. Functions that change the store refuse it themselves.
bool ValidPath(const RegistryPath& path) {
    if (path.size() > kRegistryMaxDepth) return false;
    for (const auto& c : path)
        if (!Registry::ValidName(c)) return false;
    return true;
}

// The key at path; a missing key on the way is made when create is set, else the walk
// gives null.
Key* Walk(Key& root, const RegistryPath& path, bool create = false) {
    // An empty path skips the loop and gives the root. With create set the result is never null.
    Key* k = &root;
    for (const auto& c : path) {
        Key* next = k->Child(c);
        if (!next && !create) return nullptr;
        k = next ? next : k->AddChild(c);
    }
    return k;
}

// A dword's data: its four bytes, low byte first.
std::string DwordBytes(uint32_t d) {
    // Shifts rather than a memory copy keep the order the same on every processor: 42 gives 2A 00
    // 00 00.
    const char bytes[4] = {static_cast<char>(d), static_cast<char>(d >> 8),
                           static_cast<char>(d >> 16), static_cast<char>(d >> 24)};
    return std::string(bytes, 4);
}

uint32_t DwordOf(std::string_view data) {
    uint32_t d = 0;
    // Missing bytes count as zero. The cast through unsigned char matters: a byte of 0x80 or more
    // would otherwise be sign-extended and set all the higher bits.
    for (size_t i = 0; i < 4 && i < data.size(); ++i)
        d |= static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    return d;
}

// ---- the file's text --------------------------------------------------------------
//
// One "[component\component...]" line per key, then one line per value:
//   "name"="text"   "name"=dword:0000002a   "name"=hex:0a0b
// Bytes that could be read as structure (%, \, /, ", [, ], =), control and non-ASCII
// bytes, and the dots of a component made only of dots, are written as %XX.

bool NeedsEscape(unsigned char c) {
    // '%' is escaped so that Unescape can tell a real one from an escape, and line breaks so that
    // an entry stays on one line. ';' needs no escape because a written name always follows '[',
    // '"' or a backslash and never starts a line.
    return c < 0x20 || c >= 0x7F || c == '%' || c == '\\' || c == '/' || c == '"' || c == '[' ||
           c == ']' || c == '=';
}

void AppendEscaped(std::string& out, std::string_view s, bool component) {
    // ".." as a component becomes "%2E%2E", while "a..b" stays as it is. Value names and text pass
    // component as false and keep their dots.
    const bool allDots = component && s.find_first_not_of('.') == std::string_view::npos;
    static const char* kHex = "0123456789ABCDEF";
    for (unsigned char c : s) {
        if (NeedsEscape(c) || (allDots && c == '.')) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts %XX for any byte, in either case of digits. On failure out may hold the part decoded so
// far, so callers must drop it.
bool Unescape(std::string_view s, std::string* out) {
    out->clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            *out += s[i];
            continue;
        }
        // Both digits must lie inside the text: "%41" passes with i = 0 and size 3, "%4" fails.
        if (i + 2 >= s.size()) return false;
        const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        *out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Writes everything below key, depth first. prefix is one buffer shared by the whole recursion: it
// holds the escaped path of key on entry and must hold the same on return.
void WriteKey(std::string& out, const Key& key, std::string& prefix) {
    for (const auto& child : key.children) {
        const size_t mark = prefix.size();
        if (!prefix.empty()) prefix += '\\';
        // The name's own backslashes become %5C, so the raw ones in prefix are separators: below
        // "Software", the child "A\B" gives "Software\A%5CB".
        AppendEscaped(prefix, child->name, true);
        out += '[';
        out += prefix;
        // The line is written even for a key without values; otherwise empty keys would be lost on
        // the next load.
        out += "]\n";
        for (const auto& v : child->values) {
            out += '"';
            AppendEscaped(out, v.name, false);
            out += "\"=";
            if (v.type == RegistryType::Dword) {
                char buf[16];
                // Eight digits after "dword:" and the ending NUL take 15 of the 16 bytes.
                std::snprintf(buf, sizeof buf, "dword:%08x", DwordOf(v.data));
                out += buf;
            } else if (v.type == RegistryType::Binary) {
                out += "hex:";
                static const char* kHex = "0123456789abcdef";
                for (unsigned char c : v.data) {
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                }
            } else {
                out += '"';
                AppendEscaped(out, v.data, false);
                out += '"';
            }
            out += '\n';
        }
        // The subkeys come after all of the key's own values, because Parse gives a value line to
        // the nearest key line above it.
        WriteKey(out, *child, prefix);
        prefix.resize(mark);
    }
}

// The root gets no line, so a value put on it would not be saved. Comments and lines that Parse
// skipped are not in the tree and are therefore absent from the new text.
std::string Serialize(const Key& root) {
    std::string out = kHeader;
    out += '\n';
    std::string prefix;
    WriteKey(out, root, prefix);
    return out;
}

// Puts the value into key only when the whole line is good; a false return leaves key as it was.
bool ParseValueLine(std::string_view line, Key* key) {
    // "name"=...
    if (line.size() < 4 || line[0] != '"') return false;
    // The next quote ends the name, since a quote inside a name is written as %22.
    const size_t close = line.find('"', 1);
    if (close == std::string_view::npos || close + 1 >= line.size() || line[close + 1] != '=')
        return false;
    std::string name;
    // The check follows the decoding, so a name holding %00 is refused and the length limit counts
    // real bytes, not escapes.
    if (!Unescape(line.substr(1, close - 1), &name) || !Registry::ValidName(name)) return false;
    std::string_view rest = line.substr(close + 2);
    // The size test keeps a lone quote from serving as both the opening and the closing one.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
        std::string text;
        if (!Unescape(rest.substr(1, rest.size() - 2), &text) || text.size() > kRegistryMaxValue)
            return false;
        key->Put(name, RegistryType::String, text);
        return true;
    }
    if (rest.substr(0, 6) == "dword:") {
        std::string_view digits = rest.substr(6);
        // Exactly eight digits fill 32 bits, so the sum below cannot overflow.
        if (digits.size() != 8) return false;
        uint32_t d = 0;
        for (char c : digits) {
            const int h = HexDigit(c);
            if (h < 0) return false;
            d = d * 16 + static_cast<uint32_t>(h);
        }
        key->Put(name, RegistryType::Dword, DwordBytes(d));
        return true;
    }
    if (rest.substr(0, 4) == "hex:") {
        std::string_view digits = rest.substr(4);
        // Each byte takes two digits, and the limit is checked before anything is decoded. No
        // digits at all is a valid empty value.
        if (digits.size() % 2 != 0 || digits.size() / 2 > kRegistryMaxValue) return false;
        std::string data;
        for (size_t i = 0; i < digits.size(); i += 2) {
            const int hi = HexDigit(digits[i]), lo = HexDigit(digits[i + 1]);
            if (hi < 0 || lo < 0) return false;
            data += static_cast<char>(hi * 16 + lo);
        }
        key->Put(name, RegistryType::Binary, data);
        return true;
    }
    return false;
}

// Lines that do not parse are skipped: the rest of the store stays usable.
void Parse(std::string_view text, Key* root) {
    // Null means there is no key to take values: before the first key line and after a bad one.
    Key* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            // Cleared before the line is checked, so that values under a bad key line are dropped
            // and do not land in the key above.
            current = nullptr;
            if (line.back() != ']' || line.size() < 3) continue;
            std::string_view inner = line.substr(1, line.size() - 2);
            RegistryPath path;
            bool ok = true;
            size_t start = 0;
            // Splits at raw backslashes and decodes each part afterwards, so %5C stays inside its
            // component. An empty part fails ValidName and spoils the whole line.
            while (ok) {
                size_t slash = inner.find('\\', start);
                std::string_view part =
                    inner.substr(start, slash == std::string_view::npos ? std::string_view::npos
                                                                        : slash - start);
                std::string name;
                ok = Unescape(part, &name) && Registry::ValidName(name);
                if (ok) path.push_back(name);
                if (slash == std::string_view::npos) break;
                start = slash + 1;
            }
            if (!ok || !ValidPath(path)) continue;
            // A key listed twice is found again, not doubled; its values are merged and the later
            // of two equal names wins.
            current = Walk(*root, path, true);
            continue;
        }
        if (current) ParseValueLine(line, current);
    }
}

// Tells whether the file is still the one that was parsed: device and inode show a replaced file,
// size and time one edited in place. Two missing files compare equal, so an absent store is not
// loaded again on each call.
struct FileIdentity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const FileIdentity& o) const {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
               mtimeNs == o.mtimeNs;
    }
};

}  // namespace

// The mutex guards all fields below it; the two paths are set by the constructor and then only
// read. When loaded is set, id belongs to the file that root was read from or written to. When
// readable is false, root is empty and Modify must not write it.
struct Registry::Impl {
    std::string path;
    std::string lockPath;
    std::mutex mutex;
    Key root;
    FileIdentity id;
    bool loaded = false;
    bool readable = true;
    bool tempsCleaned = false;

    // The file's identity now; false when it cannot be looked at (other than missing).
    bool Identify(FileIdentity* now, struct stat* st) const {
        *now = FileIdentity{};
        // lstat does not follow a symbolic link, so a link in the store's place is later refused
        // by Refresh as not being a regular file. A missing file gives true with exists false, and
        // st is then not filled in.
        if (::lstat(path.c_str(), st) != 0) return errno == ENOENT;
        now->exists = true;
        now->dev = st->st_dev;
        now->ino = st->st_ino;
        now->size = st->st_size;
        now->mtimeNs = static_cast<int64_t>(st->st_mtim.tv_sec) * 1000000000 + st->st_mtim.tv_nsec;
        return true;
    }

    // Brings the cache up to the file. False when the file exists but cannot be read.
    bool Refresh() {
        struct stat st;
        FileIdentity now;
        if (!Identify(&now, &st)) {
            loaded = false;
            readable = false;
            root = Key{};
            return false;
        }
        // A failed read is remembered too: while the file stays the same, readers get an empty
        // store without another attempt.
        if (loaded && now == id) return readable;
        root = Key{};
        // The identity was taken before the read. If the file is replaced in between, the next
        // call sees a difference and loads again; taken afterwards, it could hide old contents
        // behind the new identity.
        id = now;
        loaded = true;
        readable = true;
        // A missing file is an empty store that may be written, unlike one that cannot be read.
        if (!now.exists) return true;
        std::string text;
        // Type and size are tested before the file is opened, since opening a pipe, for example,
        // could block.
        if (!S_ISREG(st.st_mode) || st.st_size > kMaxFileSize || !ReadFile(path, text)) {
            readable = false;
            return false;
        }
        Parse(text, &root);
        return true;
    }

    // Temporary files left by a writer that was killed mid-write.
    void RemoveStaleTemps() {
        // Call this with the lock file held, so that the temporary of another process in the
        // middle of a write is not removed. It runs once for each Registry object.
        if (tempsCleaned) return;
        tempsCleaned = true;
        RemoveLeftoverTemporaries(path);
    }

    // Applies a change under the lock file and writes the store. The change returns
    // false, having changed nothing, when there is nothing to write.
    bool Modify(const std::function<bool(Key&)>& change) {
        std::lock_guard<std::mutex> g(mutex);
        if (!MakeFolders(FolderOf(path), 0700)) return false;
        // The lock is a file of its own because each write replaces the store, and a lock on the
        // replaced file would not hold off a process opening the new one. O_CLOEXEC keeps programs
        // started meanwhile from inheriting the descriptor and with it the lock. The folder must
        // exist by now.
        const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lock < 0) return false;
        while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
        }
        RemoveStaleTemps();
        if (!readable) loaded = false;  // a store that could not be read is looked at again
        // Must come after the lock is taken: a tree read earlier could miss another process's
        // change, and writing it would undo that change.
        const bool fresh = Refresh();
        const bool changed = fresh && change(root);
        // False both when nothing needed changing and when the write failed; callers that must
        // tell these apart look at the store again.
        bool ok = changed && WriteFileAtomic(path, Serialize(root), 0600);
        struct stat st;
        // Done while the lock is still held, so the identity is that of our own file and not of a
        // later writer's.
        if (ok && Identify(&id, &st)) {
            loaded = true;  // the cache is what was just written
        } else if (!fresh || changed) {
            // After a failed write the tree holds a change the file lacks, so the next Refresh
            // must replace it.
            loaded = false;  // what is on disk counts
        }
        // (Nothing to change: the cache is still the file just read.)
        ::close(lock);
        return ok;
    }

    // Takes no lock file, relying on writers to replace the store whole. f runs under the mutex,
    // which is not recursive: it must return copies, not pointers into the tree, and must not call
    // this Registry again. For an unreadable store it sees an empty root.
    template <typename F>
    auto Read(F&& f) {
        std::lock_guard<std::mutex> g(mutex);
        Refresh();
        return f(root);
    }
};

RegistryPath RegistryKeyPath(std::string_view constantPath) {
    RegistryPath path;
    size_t start = 0;
    // Empty parts are dropped, so "\A\\B\" gives A and B. After a trailing backslash start equals
    // the size; one more round finds nothing and moves it past the end.
    while (start <= constantPath.size()) {
        size_t slash = constantPath.find('\\', start);
        if (slash == std::string_view::npos) slash = constantPath.size();
        if (slash > start) path.emplace_back(constantPath.substr(start, slash - start));
        start = slash + 1;
    }
    return path;
}

// Touches no file; the first read or change does.
Registry::Registry(std::string filePath) : impl_(std::make_unique<Impl>()) {
    impl_->path = std::move(filePath);
    impl_->lockPath = impl_->path + ".lock";
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
Registry::~Registry() = default;

Registry& Registry::CurrentUser() {
    static Registry r(ConfigFolder("valdor") + "/registry");
    return r;
}

Registry& Registry::LocalMachine() {
    static Registry r(StateFolder("valdor") + "/machine");
    return r;
}

const std::string& Registry::FilePath() const { return impl_->path; }

bool Registry::ValidName(std::string_view name) {
    return !name.empty() && name.size() <= kRegistryMaxName &&
           name.find('\0') == std::string_view::npos;
}

// The empty path gives true, as the root is there even without a file.
bool Registry::KeyExists(const RegistryPath& key) const {
    if (!ValidPath(key)) return false;
    return impl_->Read([&](Key& root) { return Walk(root, key) != nullptr; });
}

bool Registry::CreateKey(const RegistryPath& key) {
    if (!ValidPath(key) || key.empty()) return false;
    return impl_->Modify([&](Key& root) {
        // Looking first avoids rewriting the file for a key that is already there. Modify then
        // returns false, and KeyExists turns that into success.
        if (Walk(root, key)) return false;  // nothing to write
        Walk(root, key, true);
        return true;
    }) || KeyExists(key);
}

bool Registry::DeleteKey(const RegistryPath& key) {
    if (!ValidPath(key) || key.empty()) return false;
    // The parent owns the key, so the walk stops one component early; for a path of one component
    // that is the root.
    RegistryPath parentPath(key.begin(), key.end() - 1);
    return impl_->Modify([&](Key& root) {
        Key* parent = Walk(root, parentPath);
        if (!parent) return false;
        for (auto it = parent->children.begin(); it != parent->children.end(); ++it) {
            if (SameName((*it)->name, key.back())) {
                // Erasing the owning pointer frees the whole subtree. The iterator is invalid
                // afterwards, hence the immediate return.
                parent->children.erase(it);
                return true;
            }
        }
        return false;
    }) || !KeyExists(key);
}

// A missing key and a key without subkeys both give an empty list; KeyExists tells them apart.
std::vector<std::string> Registry::SubKeys(const RegistryPath& key) const {
    if (!ValidPath(key)) return {};
    return impl_->Read([&](Key& root) {
        std::vector<std::string> names;
        if (Key* k = Walk(root, key))
            for (const auto& c : k->children) names.push_back(c->name);
        return names;
    });
}

std::vector<std::string> Registry::ValueNames(const RegistryPath& key) const {
    if (!ValidPath(key)) return {};
    return impl_->Read([&](Key& root) {
        std::vector<std::string> names;
        if (Key* k = Walk(root, key))
            for (const auto& v : k->values) names.push_back(v.name);
        return names;
    });
}

namespace {
// Shared by the typed getters. No conversion takes place: a dword asked for as a string is
// refused, and *data keeps its old contents whenever the result is false.
bool ReadValue(Registry::Impl& impl, const RegistryPath& key, std::string_view name,
               RegistryType type, std::string* data) {
    if (!ValidPath(key) || !Registry::ValidName(name)) return false;
    return impl.Read([&](Key& root) {
        Key* k = Walk(root, key);
        const Value* v = k ? k->FindValue(name) : nullptr;
        if (!v || v->type != type) return false;
        *data = v->data;
        return true;
    });
}

// Shared by the typed setters. The empty path is refused because values on the root are not
// written to the file. An equal value is still written again, so each successful call rewrites the
// store.
bool WriteValue(Registry::Impl& impl, const RegistryPath& key, std::string_view name,
                RegistryType type, std::string_view data, bool createKey) {
    if (!ValidPath(key) || key.empty() || !Registry::ValidName(name) ||
        data.size() > kRegistryMaxValue)
        return false;
    return impl.Modify([&](Key& root) {
        Key* k = Walk(root, key, createKey);
        // Reached only with createKey false; Modify then leaves the file alone and the call fails.
        if (!k) return false;
        k->Put(name, type, data);
        return true;
    });
}
}  // namespace

// None stands for a missing key, a missing value and an invalid name alike.
RegistryType Registry::GetType(const RegistryPath& key, std::string_view name) const {
    if (!ValidPath(key) || !ValidName(name)) return RegistryType::None;
    return impl_->Read([&](Key& root) {
        Key* k = Walk(root, key);
        const Value* v = k ? k->FindValue(name) : nullptr;
        return v ? v->type : RegistryType::None;
    });
}

bool Registry::GetString(const RegistryPath& key, std::string_view name, std::string* value) const {
    return ReadValue(*impl_, key, name, RegistryType::String, value);
}

bool Registry::GetDword(const RegistryPath& key, std::string_view name, uint32_t* value) const {
    std::string data;
    if (!ReadValue(*impl_, key, name, RegistryType::Dword, &data) || data.size() != 4) return false;
    *value = DwordOf(data);
    return true;
}

bool Registry::GetBinary(const RegistryPath& key, std::string_view name, std::string* value) const {
    return ReadValue(*impl_, key, name, RegistryType::Binary, value);
}

bool Registry::SetString(const RegistryPath& key, std::string_view name, std::string_view value,
                         bool createKey) {
    return WriteValue(*impl_, key, name, RegistryType::String, value, createKey);
}

bool Registry::SetDword(const RegistryPath& key, std::string_view name, uint32_t value,
                        bool createKey) {
    return WriteValue(*impl_, key, name, RegistryType::Dword, DwordBytes(value), createKey);
}

bool Registry::SetBinary(const RegistryPath& key, std::string_view name, std::string_view value,
                         bool createKey) {
    return WriteValue(*impl_, key, name, RegistryType::Binary, value, createKey);
}

// Unlike DeleteKey, this gives false when the value was not there to begin with. The key stays,
// even when its last value goes.
bool Registry::DeleteValue(const RegistryPath& key, std::string_view name) {
    if (!ValidPath(key) || key.empty() || !ValidName(name)) return false;
    return impl_->Modify([&](Key& root) {
        Key* k = Walk(root, key);
        if (!k) return false;
        for (auto it = k->values.begin(); it != k->values.end(); ++it) {
            if (SameName(it->name, name)) {
                k->values.erase(it);
                return true;
            }
        }
        return false;
    });
}

}  // namespace host
