/*
 * Keeps two name lists in memory behind one mutex, with Load and Save moving them from and to the
 * settings. The public methods take the lock themselves, and since it is not recursive, none may
 * be called by code that already holds it.
 */
#include "lobby/memberlists.h"

#include <algorithm>

#include "client/member/MemberSettings.h"

namespace lobby {

namespace {

// Works on the bare list, so the caller must hold the lock. New names go to the end.
bool Toggle(std::vector<std::string>& list, const std::string& name) {
    auto it = std::find(list.begin(), list.end(), name);
    if (it != list.end()) {
        list.erase(it);
        return false;
    }
    list.push_back(name);
    return true;
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

// Both lists are read before the lock is taken, so other threads do not wait for the settings.
// They are then replaced together under one lock.
void MemberLists::Load(const MemberSettings& settings, const std::string& member) {
    std::vector<std::string> muted = settings.ReadList(member, MemberList::Mute);
    std::vector<std::string> preferred = settings.ReadList(member, MemberList::Preferred);
    std::lock_guard<std::mutex> g(lock_);
    muted_ = std::move(muted);
    preferred_ = std::move(preferred);
}

// Copies both lists under the lock and writes after releasing it, so what is saved belongs to one
// moment.
void MemberLists::Save(MemberSettings& settings, const std::string& member) const {
    std::vector<std::string> muted, preferred;
    {
        std::lock_guard<std::mutex> g(lock_);
        muted = muted_;
        preferred = preferred_;
    }
    settings.WriteList(member, MemberList::Mute, muted);
    settings.WriteList(member, MemberList::Preferred, preferred);
}

bool MemberLists::IsMuted(const std::string& name) const {
    std::lock_guard<std::mutex> g(lock_);
    return Contains(muted_, name);
}

bool MemberLists::IsPreferred(const std::string& name) const {
    std::lock_guard<std::mutex> g(lock_);
    return Contains(preferred_, name);
}

// Returns a copy, made while the lock is held; a reference would let the caller read the list
// unguarded.
std::vector<std::string> MemberLists::Muted() const {
    std::lock_guard<std::mutex> g(lock_);
    return muted_;
}

std::vector<std::string> MemberLists::Preferred() const {
    std::lock_guard<std::mutex> g(lock_);
    return preferred_;
}

void MemberLists::SetMuted(std::vector<std::string> names) {
    std::lock_guard<std::mutex> g(lock_);
    muted_ = std::move(names);
}

void MemberLists::SetPreferred(std::vector<std::string> names) {
    std::lock_guard<std::mutex> g(lock_);
    preferred_ = std::move(names);
}

// Search and change happen under one lock, so two threads toggling at once cannot both act on the
// same old state.
bool MemberLists::ToggleMuted(const std::string& name) {
    std::lock_guard<std::mutex> g(lock_);
    return Toggle(muted_, name);
}

bool MemberLists::TogglePreferred(const std::string& name) {
    std::lock_guard<std::mutex> g(lock_);
    return Toggle(preferred_, name);
}

}  // namespace lobby
