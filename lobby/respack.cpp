/*
 * Parses a pack from memory into two maps by id, one for texts and one for bitmaps. FromFile reads
 * the bytes and hands them to FromBytes, which checks and copies each entry, so the source buffer
 * may go afterwards. OwnResources serves the built-in pack, while LoadResourceLibrary tries two
 * places on disk.
 */
#include "lobby/respack.h"

#include <cstring>

#include "host/file.h"
#include "host/folders.h"

namespace lobby {

extern const unsigned char kOwnPack[];
extern const size_t kOwnPackSize;

namespace {

constexpr size_t kHeader = 8, kEntry = 13;
constexpr size_t kMaxPackBytes = 64u << 20;
constexpr size_t kMaxString = 511;

// The top byte is widened first because shifting an int of 128 or more left by 24 would reach the
// sign bit.
uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

std::unique_ptr<ResourcePack> ResourcePack::FromBytes(const uint8_t* data, size_t size) {
    if (!data || size < kHeader || std::memcmp(data, "LPAK", 4) != 0) return nullptr;
    const unsigned version = data[4] | (data[5] << 8);
    const size_t count = data[6] | (data[7] << 8);
    // With two entries the directory ends at 8 + 2 * 13 = 34, so a shorter pack is refused before
    // an entry is read.
    if (version != 1 || size < kHeader + count * kEntry) return nullptr;
    auto pack = std::unique_ptr<ResourcePack>(new ResourcePack());
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = data + kHeader + i * kEntry;
        const uint8_t kind = e[0];
        const uint32_t id = Le32(e + 1), offset = Le32(e + 5), length = Le32(e + 9);
        // Subtracting after the offset check cannot wrap, whereas offset + length could in 32
        // bits. The id limit keeps the cast to int non-negative.
        if (offset > size || length > size - offset || id > 0x7FFFFFFF) return nullptr;
        const uint8_t* bytes = data + offset;
        if (kind == 1) {
            std::string text(reinterpret_cast<const char*>(bytes), length);
            const size_t nul = text.find('\0');
            if (nul != std::string::npos) text.resize(nul);
            if (text.size() > kMaxString) text.resize(kMaxString);
            // A repeated id of the same kind replaces the earlier entry; a text and a bitmap may
            // share an id.
            pack->strings_[static_cast<int>(id)] = std::move(text);
        } else if (kind == 2) {
            pack->bitmaps_[static_cast<int>(id)].assign(bytes, bytes + length);
        } else {
            return nullptr;
        }
    }
    return pack;
}

std::unique_ptr<ResourcePack> ResourcePack::FromFile(const std::string& path) {
    std::string bytes;
    if (!host::ReadWholeFile(path, bytes, kMaxPackBytes)) return nullptr;
    return FromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool ResourcePack::String(int id, std::string* text) const {
    auto it = strings_.find(id);
    if (it == strings_.end()) return false;
    *text = it->second;
    return true;
}

std::vector<uint8_t> ResourcePack::Bitmap(int id) const {
    auto it = bitmaps_.find(id);
    return it == bitmaps_.end() ? std::vector<uint8_t>() : it->second;
}

const ResourcePack& OwnResources() {
    // Made once and kept for the library's life.
    static const ResourcePack* own = [] {
        auto p = ResourcePack::FromBytes(kOwnPack, kOwnPackSize);
        // If the built-in pack is refused, an empty one stands in, so callers get a valid
        // reference.
        return p ? p.release() : new ResourcePack();
    }();
    return *own;
}

std::unique_ptr<ResourcePack> LoadResourceLibrary() {
    if (auto p = ResourcePack::FromFile("ZolkRes.pak")) return p;
    return ResourcePack::FromFile(host::CacheFolder("valdor") + "/volcache/ZolkRes.pak");
}

}  // namespace lobby
