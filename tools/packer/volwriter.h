// Writing ".vol" archives: the directory sorted the way the game's reader searches it.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace packer {

struct Item {
    std::string name;
    std::string bytes;
};

// The archive bytes for the items, stored in ascending order of their names compared
// without regard to case, their data in the same order. False (with a reason in error)
// for an empty name, a name holding a zero byte, two names equal without case, or sizes
// that do not fit the format.
bool BuildVolume(std::vector<Item> items, std::string& out, std::string& error);

}  // namespace packer
