#include "engine/resources/volume.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "host/text.h"

int CompareResourceNames(std::string_view a, std::string_view b) {
    return host::CompareNoCase(a, b);
}

namespace {

uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The smallest directory entry: a 4-byte length, a name of one character and its zero,
// a size and an offset.
constexpr uint64_t kMinEntryBytes = 4 + 2 + 4 + 4;

}  // namespace

Volume::~Volume() { Close(); }

void Volume::Close() {
    file_.Close();
    memory_.clear();
    inMemory_ = false;
    open_ = false;
    fileSize_ = 0;
    directorySize_ = 0;
    entries_.clear();
    fileName_.clear();
}

bool Volume::ParseDirectory(const uint8_t* head, size_t available, uint64_t fileSize,
                            std::vector<VolumeEntry>& entries, uint64_t& directorySize,
                            bool* needMore) {
    entries.clear();
    directorySize = 0;
    if (needMore) *needMore = false;
    if (available > fileSize) available = static_cast<size_t>(fileSize);
    uint64_t pos = 0;
    // Takes n bytes at pos; false when they are not all there.
    auto take = [&](uint64_t n, const uint8_t*& p) -> bool {
        if (n > fileSize || pos > fileSize - n) return false;  // past the end of the file
        if (pos + n > available) {
            if (needMore) *needMore = true;
            return false;
        }
        p = head + pos;
        pos += n;
        return true;
    };
    const uint8_t* p = nullptr;
    if (!take(8, p)) return false;
    if (GetU32(p) != kVersion) return false;
    const uint32_t count = GetU32(p + 4);
    // Every entry takes at least kMinEntryBytes: a count the file cannot hold is a lie.
    if (count > (fileSize - 8) / kMinEntryBytes) return false;
    // Room for the entries the bytes in hand can hold, not for what the count claims:
    // a count that a large file could hold is still only a claim until it is parsed.
    const uint64_t room =
        std::min<uint64_t>(count, (available > 8 ? available - 8 : 0) / kMinEntryBytes);
    entries.reserve(static_cast<size_t>((room + kGrowBlock - 1) / kGrowBlock * kGrowBlock));
    for (uint32_t i = 0; i < count; ++i) {
        if (!take(4, p)) return false;
        const uint32_t length = GetU32(p);
        if (length < 2) return false;  // a name has at least one character and its zero
        if (!take(length, p)) return false;
        if (p[length - 1] != 0) return false;
        if (std::memchr(p, 0, length - 1) != nullptr) return false;  // a zero inside the name
        VolumeEntry e;
        e.name.assign(reinterpret_cast<const char*>(p), length - 1);
        if (!take(8, p)) return false;
        e.size = GetU32(p);
        e.offset = GetU32(p + 4);
        if (e.size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return false;
        entries.push_back(std::move(e));
    }
    directorySize = pos;
    // Every resource's bytes must lie inside the file.
    for (const VolumeEntry& e : entries) {
        const uint64_t end = directorySize + e.offset + e.size;  // cannot overflow 64 bits
        if (end > fileSize) {
            entries.clear();
            directorySize = 0;
            return false;
        }
    }
    return true;
}

bool Volume::Open(const std::string& fileName) {
    Close();
    // host::File opens only a regular file, without blocking, never through a link.
    if (!file_.Open(fileName)) return false;
    fileSize_ = file_.Size();
    // Read as much of the start of the file as the directory needs; a longer directory
    // reads only the bytes it lacks.
    std::vector<uint8_t> head;
    size_t have = 0;
    size_t want = static_cast<size_t>(std::min<uint64_t>(fileSize_, 64 * 1024));
    for (;;) {
        head.resize(want);
        if (!ReadAt(have, head.data() + have, want - have)) break;
        have = want;
        bool needMore = false;
        if (ParseDirectory(head.data(), want, fileSize_, entries_, directorySize_, &needMore)) {
            open_ = true;
            fileName_ = fileName;
            return true;
        }
        if (!needMore || want >= fileSize_) break;
        want = static_cast<size_t>(std::min<uint64_t>(fileSize_, static_cast<uint64_t>(want) * 2));
    }
    Close();
    return false;
}

bool Volume::OpenBytes(std::string bytes) {
    Close();
    std::vector<VolumeEntry> entries;
    uint64_t dirSize = 0;
    if (!ParseDirectory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), bytes.size(),
                        entries, dirSize))
        return false;
    memory_ = std::move(bytes);
    inMemory_ = true;
    fileSize_ = memory_.size();
    entries_ = std::move(entries);
    directorySize_ = dirSize;
    open_ = true;
    return true;
}

bool Volume::ReadAt(uint64_t offset, void* out, size_t n) const {
    if (offset > fileSize_ || n > fileSize_ - offset) return false;
    if (inMemory_) {
        if (n) std::memcpy(out, memory_.data() + offset, n);
        return true;
    }
    return file_.ReadAt(offset, out, n);
}

const VolumeEntry* Volume::Find(std::string_view name) const {
    if (!open_ || entries_.empty()) return nullptr;
    auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                               [](const VolumeEntry& e, std::string_view n) {
                                   return CompareResourceNames(e.name, n) < 0;
                               });
    if (it == entries_.end() || CompareResourceNames(it->name, name) > 0) return nullptr;
    return &*it;
}

bool Volume::Read(std::string_view name, std::unique_ptr<uint8_t[]>& data, int32_t& size) const {
    data.reset();
    size = 0;
    const VolumeEntry* e = Find(name);
    if (!e) return false;
    // A block too large for the memory left is a resource that cannot be read.
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[e->size ? e->size : 1]);
    if (!block) return false;
    if (!ReadAt(directorySize_ + e->offset, block.get(), e->size)) return false;
    data = std::move(block);
    size = static_cast<int32_t>(e->size);
    return true;
}
