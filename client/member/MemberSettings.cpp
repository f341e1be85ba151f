/*
 * Keeps the members' settings in the user's registry store and the machine identifier in the
 * machine's store, and reads a few values from ini files. The path of a member's key comes from
 * MemberKey, and a missing setting turns into a default or an empty result. Some data takes a
 * longer way: WriteNewsStamp caps the number of news subkeys, WriteList replaces a list as a
 * whole, and passwords are sealed under a context made from the member's name. Nothing is cached
 * in the object, so each call goes to the store.
 */
#include "client/member/MemberSettings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/folders.h"
#include "host/ini.h"
#include "host/seal.h"

namespace {

// The two paths spell the maker's folder differently, "On-Line" here and "OnLine" below. Making
// them alike would lose sight of values already stored.
const char* const kPlayersKey = "Software\\Valdor On-Line\\Moxlink.dll\\Players";
const char* const kMachineKey = "Software\\Valdor OnLine";
const char* const kMachineIdValue = "MachineID";
const char* const kPasswordValue = "Password";

const char* ListKey(MemberList list) {
    return list == MemberList::Mute ? "MuteList" : "PreferredList";
}
const char* ListValue(MemberList list) {
    return list == MemberList::Mute ? "MutePlayer" : "PreferredPlayer";
}

// What a sealed password is bound to: its member's key, whose name compares without
// regard to case.
std::string PasswordContext(const std::string& member) {
    std::string c = "Moxlink.dll Password ";
    // Only A to Z are folded, so "Anna" and "ANNA" give the same context. A change to this folding
    // or to the prefix would leave passwords sealed earlier impossible to open.
    for (char ch : member) c += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    return c;
}

}  // namespace

MemberSettings::MemberSettings()
    : MemberSettings(host::Registry::CurrentUser(), host::Registry::LocalMachine()) {}

// Both stores are held by reference and must outlive this object.
MemberSettings::MemberSettings(host::Registry& user, host::Registry& machine)
    : user_(user), machine_(machine) {}

host::RegistryPath MemberSettings::MemberKey(const std::string& member) const {
    host::RegistryPath p = host::RegistryKeyPath(kPlayersKey);
    // The name is appended as it stands and not split at backslashes: a member called "a\b" gets
    // one last component, not two levels.
    p.push_back(member);
    return p;
}

int32_t MemberSettings::GetInt(const std::string& member, const MemberIntSetting& setting) const {
    uint32_t v = 0;
    if (!user_.GetDword(MemberKey(member), setting.name, &v)) return setting.defaultValue;
    // Negative values survive the unsigned storage: -1, the default of the chat window's edges, is
    // written as 0xFFFFFFFF and read back as -1.
    return static_cast<int32_t>(v);
}

bool MemberSettings::WriteInt(const std::string& member, const MemberIntSetting& setting,
                              int32_t value) {
    return user_.SetDword(MemberKey(member), setting.name, static_cast<uint32_t>(value));
}

// A missing value and a stored empty one look the same to the caller.
std::string MemberSettings::GetString(const std::string& member, const char* name) const {
    std::string v;
    if (!user_.GetString(MemberKey(member), name, &v)) return std::string();
    return v;
}

bool MemberSettings::WriteString(const std::string& member, const char* name,
                                 const std::string& value) {
    return user_.SetString(MemberKey(member), name, value);
}

int32_t MemberSettings::GetSubInt(const std::string& member, const std::string& sub,
                                  const MemberIntSetting& setting) const {
    host::RegistryPath key = MemberKey(member);
    key.push_back(sub);
    uint32_t v = 0;
    if (!user_.GetDword(key, setting.name, &v)) return setting.defaultValue;
    return static_cast<int32_t>(v);
}

// Neither checks the subkey's name against the lists nor limits how many subkeys there are; news
// stamps must go through WriteNewsStamp for that.
bool MemberSettings::WriteSubInt(const std::string& member, const std::string& sub,
                                 const MemberIntSetting& setting, int32_t value) {
    host::RegistryPath key = MemberKey(member);
    key.push_back(sub);
    return user_.SetDword(key, setting.name, static_cast<uint32_t>(value));
}

namespace {
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}
}  // namespace

// A news key called "mutelist" would share the mute list's subkey: its stamp would be counted
// among the list's values, and dropping it as the oldest would delete the list. The comparison
// therefore ignores case.
bool MemberSettings::ValidNewsKey(const std::string& key) {
    return host::Registry::ValidName(key) && !SameName(key, ListKey(MemberList::Mute)) &&
           !SameName(key, ListKey(MemberList::Preferred));
}

std::vector<std::string> MemberSettings::NewsKeys(const std::string& member) const {
    std::vector<std::string> keys;
    // The member's subkeys include the two lists, which must not be offered to WriteNewsStamp as
    // candidates for deletion.
    for (std::string& k : user_.SubKeys(MemberKey(member)))
        if (ValidNewsKey(k)) keys.push_back(std::move(k));
    return keys;
}

bool MemberSettings::WriteNewsStamp(const std::string& member, const std::string& key,
                                    int32_t stamp) {
    if (!ValidNewsKey(key)) return false;
    std::vector<std::string> keys = NewsKeys(member);
    bool known = false;
    for (const std::string& k : keys) known = known || SameName(k, key);
    // Room is made before the new key is written: with 32 keys one is dropped, and the new one
    // brings the count back to 32. A store that already holds 35 loses four. A known key is simply
    // overwritten and drops nothing.
    while (!known && keys.size() >= kMaxNewsKeys) {
        size_t oldest = 0;
        int32_t oldestStamp = 0;
        for (size_t i = 0; i < keys.size(); ++i) {
            const int32_t t = GetSubInt(member, keys[i], member_setting::kMessageTimeStamp);
            // The first key seeds the search. On equal stamps the earlier one in the list goes,
            // and a key without a stamp counts as 0.
            if (i == 0 || t < oldestStamp) {
                oldest = i;
                oldestStamp = t;
            }
        }
        host::RegistryPath sub = MemberKey(member);
        sub.push_back(keys[oldest]);
        // Without this stop a failed deletion would let the new key exceed the limit.
        if (!user_.DeleteKey(sub)) return false;
        keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(oldest));
    }
    return WriteSubInt(member, key, member_setting::kMessageTimeStamp, stamp);
}

std::vector<std::string> MemberSettings::ReadList(const std::string& member,
                                                  MemberList list) const {
    host::RegistryPath key = MemberKey(member);
    key.push_back(ListKey(list));
    // The count of values serves as the highest number, so the numbering must have no gaps: with
    // values 1, 2 and 4 the loop would read 3, 2 and 1 and miss the fourth.
    const size_t count = user_.ValueNames(key).size();
    std::vector<std::string> names;
    // Reading reverses the written order: a list stored as A, B, C comes back as C, B, A, and
    // storing that result again turns the order round.
    for (size_t i = count; i >= 1; --i) {
        std::string name;
        if (user_.GetString(key, ListValue(list) + std::to_string(i), &name) && !name.empty())
            names.push_back(name);
    }
    return names;
}

bool MemberSettings::WriteList(const std::string& member, MemberList list,
                               const std::vector<std::string>& names) {
    host::RegistryPath key = MemberKey(member);
    key.push_back(ListKey(list));
    // The old key goes first, or a shorter list would leave the higher numbers of the longer one
    // behind.
    bool ok = user_.DeleteKey(key) && user_.CreateKey(key);
    for (size_t i = 0; i < names.size(); ++i)
        ok = user_.SetString(key, ListValue(list) + std::to_string(i + 1), names[i]) && ok;
    return ok;
}

bool MemberSettings::ReadPassword(const std::string& member, std::string* password) const {
    // Wiped before the first possible return, so no earlier password stays in the caller's string.
    host::WipeString(*password);
    std::string sealed;
    if (!user_.GetString(MemberKey(member), kPasswordValue, &sealed) || sealed.empty())
        return false;
    return host::OpenForUser(sealed, PasswordContext(member), password);
}

// Does not try to open the value, so it can be true where ReadPassword fails.
bool MemberSettings::HasPassword(const std::string& member) const {
    std::string sealed;
    return user_.GetString(MemberKey(member), kPasswordValue, &sealed) && !sealed.empty();
}

bool MemberSettings::WritePassword(const std::string& member, std::string_view password) {
    std::string sealed;
    // An empty password skips the sealing and overwrites the old value with an empty one. If
    // sealing fails, the value stored before stays.
    if (!password.empty() && !host::SealForUser(password, PasswordContext(member), &sealed))
        return false;  // never stored in the clear
    return user_.SetString(MemberKey(member), kPasswordValue, sealed);
}

std::vector<std::string> MemberSettings::Members() const {
    return user_.SubKeys(host::RegistryKeyPath(kPlayersKey));
}

bool MemberSettings::DeleteMember(const std::string& member) {
    return user_.DeleteKey(MemberKey(member));
}

bool MemberSettings::ReadMachineID(uint8_t guid[16]) const {
    std::memset(guid, 0, 16);
    std::string text;
    if (!machine_.GetString(host::RegistryKeyPath(kMachineKey), kMachineIdValue, &text))
        return false;
    return TextToGuid(text, guid);
}

bool MemberSettings::WriteMachineID(const uint8_t guid[16]) {
    return machine_.SetString(host::RegistryKeyPath(kMachineKey), kMachineIdValue,
                              GuidToString(guid), false);
}

bool MemberSettings::CreateMachineKey() {
    return machine_.CreateKey(host::RegistryKeyPath(kMachineKey));
}

std::string GuidToString(const uint8_t g[16]) {
    // The text takes 38 characters and a terminating NUL. The first three fields are printed from
    // their highest byte down: bytes 78 56 34 12 begin the text as "{12345678-".
    char text[40];
    std::snprintf(text, sizeof text,
                  "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g[3],
                  g[2], g[1], g[0], g[5], g[4], g[7], g[6], g[8], g[9], g[10], g[11], g[12], g[13],
                  g[14], g[15]);
    return text;
}

bool TextToGuid(std::string_view text, uint8_t guid[16]) {
    std::memset(guid, 0, 16);
    // The exact length is tested first, which keeps front, back and the fixed positions below
    // within the text.
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
    // Positions of the 32 digits' pairs in the text, and where each byte goes.
    static const int kPair[16] = {1, 3, 5, 7, 10, 12, 15, 17, 20, 22, 25, 27, 29, 31, 33, 35};
    // Undoes the byte order of GuidToString: the first pair, at position 1, goes to byte 3, so
    // "12345678" becomes 78 56 34 12.
    static const int kByte[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int dash : {9, 14, 19, 24})
        if (text[static_cast<size_t>(dash)] != '-') return false;
    // Decoded aside, so that a bad digit late in the text leaves guid all zero and not half
    // filled.
    uint8_t out[16];
    for (int i = 0; i < 16; ++i) {
        int v = 0;
        for (int k = 0; k < 2; ++k) {
            const char c = text[static_cast<size_t>(kPair[i] + k)];
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return false;
            v = v * 16 + d;
        }
        out[kByte[i]] = static_cast<uint8_t>(v);
    }
    std::memcpy(guid, out, 16);
    return true;
}

// ---- the maker's ini files ------------------------------------------------------------

std::string ValdorIniPath() { return host::ConfigFolder("valdor") + "/VALDOR.INI"; }

ValdorUserInfo ReadValdorUserInfo() {
    const host::IniSnapshot ini = host::IniSnapshot::Read(ValdorIniPath());  // one read
    auto get = [&](const char* key) { return ini.Get("UserInfo", key, ""); };
    ValdorUserInfo u;
    u.firstName = get("FirstName");
    u.lastName = get("LastName");
    u.address = get("Address");
    u.address2 = get("Address2");
    u.city = get("City");
    u.country = get("Country");
    u.zipCode = get("ZipCode");
    u.emailName = get("EmailName");
    u.provider = get("Provider");
    return u;
}

std::string ReadValdorCdRomDetected() {
    return host::GetPrivateProfileString("Last Test", "CDRomDetected", "FALSE", ValdorIniPath());
}

int32_t ReadValdorMemoryKb() {
    const std::string v = host::GetPrivateProfileString("Config", "MemKB", "", ValdorIniPath());
    // As the system's integer reader: leading digits (with a sign), else the default 0.
    const long n = std::strtol(v.c_str(), nullptr, 10);
    // Clamped on both sides before the narrowing: "3000000000" gives 2147483647, and the lowest
    // result is -2147483647.
    return n > 0x7FFFFFFF ? 0x7FFFFFFF : (n < -0x7FFFFFFF ? -0x7FFFFFFF : static_cast<int32_t>(n));
}

std::string ReadValdorProductId() {
    char id[15];
    host::GetPrivateProfileString("Ident", "ProductID", "", id, sizeof id,
                                  host::DataFolder() + "/valdor.inf");
    return id;
}
