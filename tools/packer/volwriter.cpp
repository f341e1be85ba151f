/*
 * Builds an archive in memory: the version and the item count, then a directory entry for each
 * item, then the items' data back to back. BuildVolume sorts and checks the list before it writes,
 * and both writing passes walk that same sorted list, so directory and data agree in order.
 * Numbers go through PutU32, low byte first.
 */
#include "tools/packer/volwriter.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/resources/volume.h"

namespace packer {

namespace {

void PutU32(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
    out.push_back(static_cast<char>((v >> 16) & 0xFF));
    out.push_back(static_cast<char>((v >> 24) & 0xFF));
}

}  // namespace

bool BuildVolume(std::vector<Item> items, std::string& out, std::string& error) {
    out.clear();
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return CompareResourceNames(a.name, b.name) < 0;
    });
    constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
    constexpr uint64_t kMaxSize = std::numeric_limits<int32_t>::max();
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string& n = items[i].name;
        if (n.empty() || n.find('\0') != std::string::npos) {
            error = "bad resource name";
            return false;
        }
        // Sorting has put equal names side by side, so comparing neighbours finds a clash such as
        // "Door" and "DOOR".
        if (i > 0 && CompareResourceNames(items[i - 1].name, n) == 0) {
            error = "two resources named " + items[i - 1].name + " and " + n;
            return false;
        }
        if (items[i].bytes.size() > kMaxSize) {
            error = n + ": too large";
            return false;
        }
    }
    if (items.size() > kMax) {
        error = "too many resources";
        return false;
    }
    PutU32(out, Volume::kVersion);
    PutU32(out, static_cast<uint32_t>(items.size()));
    uint64_t offset = 0;
    for (const Item& it : items) {
        if (offset > kMax) {
            error = "archive too large";
            return false;
        }
        // The length counts the closing zero: "abc" is stored as 4.
        PutU32(out, static_cast<uint32_t>(it.name.size() + 1));
        out.append(it.name);
        out.push_back('\0');
        PutU32(out, static_cast<uint32_t>(it.bytes.size()));
        // Offsets count from the start of the data, not of the archive: items of 10 and 20 bytes
        // get 0 and 10.
        PutU32(out, static_cast<uint32_t>(offset));
        offset += it.bytes.size();
    }
    for (const Item& it : items) out.append(it.bytes);
    return true;
}

}  // namespace packer
