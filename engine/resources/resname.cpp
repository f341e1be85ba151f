// Resource names: by number, and which names from outside may be looked up.
#include <cstdio>

#include "engine/resources/resource.h"

const char* ResourceExtension(int32_t type) {
    switch (type) {
    case kResWave: return "WAV";
    case kResPalette: return "PAL";
    case kResFont: return "FNT";
    case kResView: return "TEX";
    case kResMessage: return "ME";
    default: return "";
    }
}

// Message file 100 becomes "100.ME"; a type without an extension gives the bare "100".
std::string ResourceNameFor(int32_t type, int32_t number) {
    char buf[32];
    const char* ext = ResourceExtension(type);
    if (*ext)
        std::snprintf(buf, sizeof buf, "%d.%s", number, ext);
    else
        std::snprintf(buf, sizeof buf, "%d", number);
    return buf;
}

// Resource::LoadLoose appends the name to a folder path, so separators and ".." are refused, even
// inside "a..b".
bool IsSafeResourceName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the control
        // character test.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
}
