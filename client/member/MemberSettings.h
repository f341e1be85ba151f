// The member settings: every member who has logged in on this machine has a key of
// his own in the current user's registry, Software\Valdor On-Line\Moxlink.dll\Players
// \<member>, with his settings, his mute and preferred lists (subkeys "MuteList" and
// "PreferredList") and one subkey per login key text for the news time stamps. The
// machine's identifier is kept in the machine's registry under Software\Valdor OnLine.
// The library also reads two ini files written by the maker's other programs.
//
// A member name and a login key text from a server are each one key component, never
// a path: whatever they hold, they address that member's key and nothing else; a name
// the registry cannot hold (empty, longer than 255 bytes, with a NUL) reads as the
// defaults and is never written. A missing value reads as its default; a failed write
// is reported by the result and otherwise ignored.
//
// The remembered password is stored only sealed for the current user (host/seal.h),
// bound to the member's key; a value that cannot be opened counts as none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/registry.h"

// Integer values under the member's key with their defaults.
struct MemberIntSetting {
    const char* name;
    int32_t defaultValue;
};
namespace member_setting {
constexpr MemberIntSetting kTimeStamp{"TimeStamp", 0};
constexpr MemberIntSetting kFirstTimeUser{"FirstTimeUser", 1};
constexpr MemberIntSetting kJustNewMessages{"JustNewMessages", 1};
constexpr MemberIntSetting kShowToolTips{"ShowToolTips", 1};
constexpr MemberIntSetting kSortTree{"SortTree", 1};
constexpr MemberIntSetting kExpandGames{"ExpandGames", 1};
constexpr MemberIntSetting kNoJoinDuringGame{"NoJoinDuringGame", 0};
constexpr MemberIntSetting kRefuseInvites{"RefuseInvites", 0};  // 0 all, 1 no one, 2 preferred
constexpr MemberIntSetting kRefuseJoins{"RefuseJoins", 0};      // the same codes
constexpr MemberIntSetting kMuteAll{"MuteAll", 0};  // 0 off, 1 everyone, 2 the mute list
constexpr MemberIntSetting kChatEnter{"ChatEnter", 0};
constexpr MemberIntSetting kMaskObscenities{"MaskObscenities", 1};
constexpr MemberIntSetting kChatLeft{"ChatLeft", -1};
constexpr MemberIntSetting kChatTop{"ChatTop", -1};
constexpr MemberIntSetting kChatRight{"ChatRight", -1};
constexpr MemberIntSetting kChatBottom{"ChatBottom", -1};
constexpr MemberIntSetting kChatOnTop{"ChatOnTop", 0};
// In the login key's subkey.
constexpr MemberIntSetting kMessageTimeStamp{"MessageTimeStamp", 0};
}  // namespace member_setting

// String values (default empty).
namespace member_setting {
constexpr const char* kLastGameCreated = "LastGameCreated";
constexpr const char* kLastRoomCreated = "LastRoomCreated";
}  // namespace member_setting

enum class MemberList { Mute, Preferred };

class MemberSettings {
public:
    // The stores default to the current user's and the machine's registry.
    MemberSettings();
    MemberSettings(host::Registry& user, host::Registry& machine);

    int32_t GetInt(const std::string& member, const MemberIntSetting& setting) const;
    bool WriteInt(const std::string& member, const MemberIntSetting& setting, int32_t value);
    std::string GetString(const std::string& member, const char* name) const;
    bool WriteString(const std::string& member, const char* name, const std::string& value);
    // In the subkey <member>\<sub> (a login key text, a server's text: one component).
    int32_t GetSubInt(const std::string& member, const std::string& sub,
                      const MemberIntSetting& setting) const;
    bool WriteSubInt(const std::string& member, const std::string& sub,
                     const MemberIntSetting& setting, int32_t value);

    // The news time stamps, one subkey per login key text (a server's text). A key text
    // fit for that is a valid registry name that is not one of the lists' subkeys. At
    // most kMaxNewsKeys are kept for a member: a stamp under a new key, when that many
    // exist, first drops the key with the oldest stamp, so a server cannot make the
    // store grow without bound.
    static constexpr size_t kMaxNewsKeys = 32;
    static bool ValidNewsKey(const std::string& key);
    std::vector<std::string> NewsKeys(const std::string& member) const;
    bool WriteNewsStamp(const std::string& member, const std::string& key, int32_t stamp);

    // The list read from its highest number down to 1, empty names left out.
    std::vector<std::string> ReadList(const std::string& member, MemberList list) const;
    // The list's subkey is made anew with the values numbered from 1 in list order.
    bool WriteList(const std::string& member, MemberList list,
                   const std::vector<std::string>& names);

    // The remembered password: false when none is stored or it cannot be opened (the
    // output is then empty). The caller wipes it after use.
    bool ReadPassword(const std::string& member, std::string* password) const;
    // True when a password is stored (the value is not empty).
    bool HasPassword(const std::string& member) const;
    // Stores the password sealed; an empty password stores an empty value (none).
    bool WritePassword(const std::string& member, std::string_view password);

    // The members who have a key, in the order their keys were made; and dropping one
    // with everything below it.
    std::vector<std::string> Members() const;
    bool DeleteMember(const std::string& member);

    // The machine identifier: the 16 bytes of the GUID, or all zero and false when the
    // value is missing or not a GUID. The writer needs the machine key to exist.
    bool ReadMachineID(uint8_t guid[16]) const;
    bool WriteMachineID(const uint8_t guid[16]);
    // Makes the machine key (the machine store's first start).
    bool CreateMachineKey();

    host::Registry& UserStore() { return user_; }

private:
    host::RegistryPath MemberKey(const std::string& member) const;

    host::Registry& user_;
    host::Registry& machine_;
};

// A GUID's 16 bytes (their layout in memory: the first field of 4 bytes, two of 2, all
// little-endian, then 8 bytes) as the 38-character brace text with upper-case digits,
// and back (the bytes are cleared first; false for any other text).
std::string GuidToString(const uint8_t guid[16]);
bool TextToGuid(std::string_view text, uint8_t guid[16]);

// The ini files of the maker's other programs, read only.
struct ValdorUserInfo {
    std::string firstName, lastName, address, address2, city, country, zipCode, emailName, provider;
};
// "VALDOR.INI" in the library's system folder ($XDG_CONFIG_HOME/valdor/).
std::string ValdorIniPath();
ValdorUserInfo ReadValdorUserInfo();
// [Last Test] CDRomDetected ("TRUE" or "FALSE", default "FALSE").
std::string ReadValdorCdRomDetected();
// [Config] MemKB (default 0).
int32_t ReadValdorMemoryKb();
// "valdor.inf" in the data folder of the program that loaded the library: [Ident]
// ProductID, at most 14 characters (default empty).
std::string ReadValdorProductId();
