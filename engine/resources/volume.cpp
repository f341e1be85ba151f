#include "engine/resources/volume.h"

#include <algorithm>
#include <cerrno>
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
    problem_.clear();
    missing_ = false;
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
                            bool* needMore, std::string* problem) {
    entries.clear();
    directorySize = 0;
    if (needMore) *needMore = false;
    auto refuse = [&](const char* why) {
        entries.clear();
        directorySize = 0;
        if (problem) *problem = why;
        return false;
    };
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
    constexpr const char* kCutShort = "the directory runs past the end of the file";
    const uint8_t* p = nullptr;
    if (!take(8, p)) return refuse("too short to hold a directory");
    if (GetU32(p) != kVersion) return refuse("not an archive of version 1");
    const uint32_t count = GetU32(p + 4);
    if (count == 0) return refuse("the directory lists no resources");
    // Every entry takes at least kMinEntryBytes: a count the file cannot hold is a lie.
    if (count > (fileSize - 8) / kMinEntryBytes) return refuse(kCutShort);
    // Room for the entries the bytes in hand can hold, not for what the count claims:
    // a count that a large file could hold is still only a claim until it is parsed.
    const uint64_t room =
        std::min<uint64_t>(count, (available > 8 ? available - 8 : 0) / kMinEntryBytes);
    entries.reserve(static_cast<size_t>((room + kGrowBlock - 1) / kGrowBlock * kGrowBlock));
    for (uint32_t i = 0; i < count; ++i) {
        if (!take(4, p)) return refuse(kCutShort);
        const uint32_t length = GetU32(p);
        // A name has at least one character and its zero, and no zero inside.
        if (length < 2) return refuse("a resource without a name");
        if (!take(length, p)) return refuse(kCutShort);
        if (p[length - 1] != 0 || std::memchr(p, 0, length - 1) != nullptr)
            return refuse("a name without its end");
        VolumeEntry e;
        e.name.assign(reinterpret_cast<const char*>(p), length - 1);
        if (!take(8, p)) return refuse(kCutShort);
        e.size = GetU32(p);
        e.offset = GetU32(p + 4);
        if (e.size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
            return refuse("a resource larger than a resource can be");
        entries.push_back(std::move(e));
    }
    directorySize = pos;
    // The resources' bytes must lie inside the file and account for all of it after the
    // directory: a gap or bytes left over at the end mean that the directory does not
    // describe this file (a count one short reads every resource at the wrong place).
    std::vector<std::pair<uint64_t, uint64_t>> spans;  // [begin, end) after the directory
    spans.reserve(entries.size());
    for (const VolumeEntry& e : entries) {
        const uint64_t end = directorySize + e.offset + e.size;  // cannot overflow 64 bits
        if (end > fileSize) return refuse("a resource runs past the end of the file");
        if (e.size > 0) spans.push_back({e.offset, uint64_t{e.offset} + e.size});
    }
    // Archives store their resources in order: sorted already, as a rule.
    if (!std::is_sorted(spans.begin(), spans.end())) std::sort(spans.begin(), spans.end());
    uint64_t covered = 0;
    for (const auto& [begin, end] : spans) {
        if (begin > covered) return refuse("bytes between the resources belong to none");
        covered = std::max(covered, end);
    }
    if (directorySize + covered != fileSize)
        return refuse("bytes at its end belong to no resource");
    return true;
}

bool Volume::Open(const std::string& fileName) {
    Close();
    // host::File opens only a regular file, without blocking, never through a link.
    if (!file_.Open(fileName)) {
        const int error = file_.Error();
        missing_ = error == ENOENT;
        problem_ = missing_                           ? "it is missing"
                   : error == host::File::kNotRegular ? "it is not a regular file"
                                                      : std::strerror(error);
        return false;
    }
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
        std::string problem;
        if (ParseDirectory(head.data(), want, fileSize_, entries_, directorySize_, &needMore,
                           &problem)) {
            open_ = true;
            fileName_ = fileName;
            return true;
        }
        if (!needMore || want >= fileSize_) {
            Close();
            problem_ = problem;
            return false;
        }
        want = static_cast<size_t>(std::min<uint64_t>(fileSize_, static_cast<uint64_t>(want) * 2));
    }
    Close();
    problem_ = "it cannot be read";
    return false;
}

bool Volume::OpenBytes(std::string bytes) {
    Close();
    std::vector<VolumeEntry> entries;
    uint64_t dirSize = 0;
    if (!ParseDirectory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), bytes.size(),
                        entries, dirSize, nullptr, &problem_))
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
