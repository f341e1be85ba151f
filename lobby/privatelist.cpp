/*
 * Keeps the names in two structures, a map that owns the entries by lower-case name and a sequence
 * of their addresses in display order, and repeats each change in a list control. A change first
 * updates the structures under the lock and works out a row number, then lets go of the lock and
 * gives that row to the control. Rows in the sequence and in the control must therefore stay the
 * same, which is why changes belong to the UI thread. Other threads only read, under the same
 * lock.
 */
#include "lobby/privatelist.h"

#include <algorithm>
#include <map>

#include "host/text.h"
#include "lobby/utilities.h"

namespace lobby {

std::shared_ptr<const host::ui::Picture> PrivateList::PictureFor(int32_t id) {
    static std::mutex lock;
    static std::map<int32_t, std::shared_ptr<const host::ui::Picture>> made;
    std::lock_guard<std::mutex> g(lock);
    auto it = made.find(id);
    // An id whose bitmap could not be made is stored as null and found here too, so it is not
    // tried again.
    if (it != made.end()) return it->second;
    auto p = PictureFromDib(OwnBitmap(id));
    std::shared_ptr<const host::ui::Picture> shown = p ? p->WithTransparent(0xFFFFFF) : nullptr;
    made[id] = shown;
    return shown;
}

namespace {

// Folds only A to Z; other bytes, such as accented letters, stay as they are.
std::string Lowered(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

}  // namespace

// The caller must hold lock_: it is not recursive, so taking it here again would hang.
int PrivateList::Find(const std::string& name) const {
    auto it = entries_.find(Lowered(name));
    if (it == entries_.end()) return -1;
    return static_cast<int>(order_.IndexOf(reinterpret_cast<uintptr_t>(it->second.get())));
}

bool PrivateList::Add(host::ui::Form& f, const std::string& name, int32_t picture) {
    size_t row;
    {
        std::lock_guard<std::mutex> g(lock_);
        // The new map entry is null until it is filled below. The search for the row reads only
        // order_, which does not hold it yet.
        auto [it, added] = entries_.try_emplace(Lowered(name));
        if (!added) return false;
        // The row is that of the first name sorting after the new one: with "Al" and "Carl"
        // listed, "bob" gets row 1.
        row = order_.UpperBound(
            [&](uint64_t key) { return host::CompareNoCase(name, Of(key)->name) < 0; });
        it->second = std::make_unique<Entry>(Entry{name, picture});
        order_.Insert(row, reinterpret_cast<uintptr_t>(it->second.get()));
    }
    f.ListInsert(control_, static_cast<int>(row), name, PictureFor(picture));
    return true;
}

PrivateList::Removal PrivateList::Remove(host::ui::Form& f, const std::string& name) {
    Removal r;
    int row;
    {
        std::lock_guard<std::mutex> g(lock_);
        row = Find(name);
        if (row < 0) return r;
        const uint64_t key = order_.at(static_cast<size_t>(row));
        // The map key is copied before the erasures, because erasing from entries_ frees the entry
        // that key points to.
        const std::string listed = Lowered(Of(key)->name);
        order_.Erase(key);
        entries_.erase(listed);
    }
    // The selection is read before the row goes, since afterwards the same number means the next
    // entry. The binary search needs the rows in ascending order.
    const std::vector<int> selected = f.ListSelection(control_);
    r.selected = std::binary_search(selected.begin(), selected.end(), row);
    f.ListRemove(control_, row);  // the list keeps where it is scrolled to
    r.removed = true;
    return r;
}

void PrivateList::Clear(host::ui::Form& f) {
    {
        std::lock_guard<std::mutex> g(lock_);
        order_.Clear();
        entries_.clear();
    }
    f.ListClear(control_);
}

bool PrivateList::SetPicture(host::ui::Form& f, const std::string& name, int32_t picture) {
    int row;
    {
        std::lock_guard<std::mutex> g(lock_);
        row = Find(name);
        if (row < 0) return false;
        Of(order_.at(static_cast<size_t>(row)))->picture = picture;
    }
    f.ListSetPicture(control_, row, PictureFor(picture));
    return true;
}

std::vector<std::string> PrivateList::SelectedNames(host::ui::Form& f) const {
    std::vector<std::string> out;
    std::lock_guard<std::mutex> g(lock_);
    for (int row : f.ListSelection(control_))
        if (row >= 0 && static_cast<size_t>(row) < order_.size())
            out.push_back(At(static_cast<size_t>(row)).name);
    return out;
}

std::vector<std::string> PrivateList::Names() const {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<std::string> out;
    for (uint64_t key : order_.All()) out.push_back(Of(key)->name);
    return out;
}

int32_t PrivateList::Picture(const std::string& name) const {
    std::lock_guard<std::mutex> g(lock_);
    const int row = Find(name);
    return row < 0 ? -1 : At(static_cast<size_t>(row)).picture;
}

}  // namespace lobby
