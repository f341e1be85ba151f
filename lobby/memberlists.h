// The member's mute and preferred-opponent lists. They live in the registry under his
// key ("MutePlayer%i", "PreferredPlayer%i" from 1); they are read once when the lobby
// window is made (which gives them back in the reverse order) and written when it
// closes. Any thread may ask whether a name is listed (names compare exactly).
#pragma once
#include <mutex>
#include <string>
#include <vector>

class MemberSettings;

namespace lobby {

class MemberLists {
public:
    void Load(const MemberSettings& settings, const std::string& member);
    void Save(MemberSettings& settings, const std::string& member) const;

    bool IsMuted(const std::string& name) const;
    bool IsPreferred(const std::string& name) const;
    std::vector<std::string> Muted() const;
    std::vector<std::string> Preferred() const;
    void SetMuted(std::vector<std::string> names);
    void SetPreferred(std::vector<std::string> names);
    // Adds the name when absent, else removes it; true when it is listed afterwards.
    bool ToggleMuted(const std::string& name);
    bool TogglePreferred(const std::string& name);

private:
    mutable std::mutex lock_;
    std::vector<std::string> muted_, preferred_;
};

}  // namespace lobby
