// The private chat list of the lobby window: the members of the current room, sorted
// by name with case ignored, each with its picture (215 the member himself, 218
// another member, 395 a moderator); the names selected in it receive the Private
// button's lines. Changed on the UI thread; a copy of the names and their pictures can
// be read from any thread.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/ui_form.h"
#include "host/ui_picture.h"
#include "host/ui_sequence.h"

namespace lobby {

class PrivateList {
public:
    explicit PrivateList(int control) : control_(control) {}

    // UI thread. Each returns what it did.
    bool Add(host::ui::Form& f, const std::string& name, int32_t picture);
    // Removed: whether the entry was selected (the caller may say so).
    struct Removal {
        bool removed = false;
        bool selected = false;
    };
    Removal Remove(host::ui::Form& f, const std::string& name);
    void Clear(host::ui::Form& f);
    bool SetPicture(host::ui::Form& f, const std::string& name, int32_t picture);
    std::vector<std::string> SelectedNames(host::ui::Form& f) const;
    std::vector<std::string> Names() const;

    // Any thread: the picture id of a listed name, -1 when it is not listed.
    int32_t Picture(const std::string& name) const;

    // The 16 x 16 pictures by id (white transparent).
    static std::shared_ptr<const host::ui::Picture> PictureFor(int32_t id);

private:
    struct Entry {
        std::string name;
        int32_t picture;
    };
    int Find(const std::string& name) const;  // ignoring case; -1 when absent
    static Entry* Of(uint64_t key) { return reinterpret_cast<Entry*>(static_cast<uintptr_t>(key)); }
    const Entry& At(size_t row) const { return *Of(order_.at(row)); }

    int control_;
    mutable std::mutex lock_;
    host::ui::IdSequence order_;  // the entries' addresses, in the list's order
    // By the name in lower case (names that differ only in case are one entry).
    std::unordered_map<std::string, std::unique_ptr<Entry>> entries_;
};

}  // namespace lobby
