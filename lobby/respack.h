// Resource packs: the library's own bitmaps (built in, made by data/lobby/lobbyart.py)
// and the lobby resource pack "ZolkRes.pak" that gives the lobby window its look. A
// pack is data only: texts and bitmaps by id, never code.
//
// Format (little-endian): "LPAK", version 1 (16 bits), entry count (16 bits), then per
// entry kind (8 bits: 1 text, 2 bitmap), id, offset and size (32 bits each), then the
// data. Every entry must lie inside the file; a pack that breaks a rule is refused
// whole, and the lobby then takes its built-in values.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lobby {

class ResourcePack {
public:
    // Null when the bytes are not a whole pack.
    static std::unique_ptr<ResourcePack> FromBytes(const uint8_t* data, size_t size);
    // Null when the file is missing, not a regular file or not a pack.
    static std::unique_ptr<ResourcePack> FromFile(const std::string& path);

    // A text (at most 511 characters); false when the pack has none of that id.
    bool String(int id, std::string* text) const;
    // A bitmap (info header, colour table and rows); empty when missing.
    std::vector<uint8_t> Bitmap(int id) const;
    size_t Count() const { return strings_.size() + bitmaps_.size(); }

private:
    std::map<int, std::string> strings_;
    std::map<int, std::vector<uint8_t>> bitmaps_;
};

// The library's own resources.
const ResourcePack& OwnResources();

// The lobby resource pack: the working folder's "ZolkRes.pak", else the one in the
// maker's cache folder ("volcache/ZolkRes.pak"); null when neither loads.
std::unique_ptr<ResourcePack> LoadResourceLibrary();

}  // namespace lobby
