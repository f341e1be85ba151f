// The look of the lobby's windows: the colour scheme, the lobby font and its metrics,
// the pictures (from the lobby resource pack, else the library's own) and the tool-tip
// texts in the member's language. The resource pack may change every value; a missing
// one, or the text "Default", keeps the built-in value.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "host/ui_picture.h"
#include "lobby/respack.h"
#include "lobby/utilities.h"

namespace lobby {

// The colour scheme's entries, by their string ids.
namespace colour {
constexpr int kSenderOthers = 2051, kSenderOwn = 2052, kPrivateReceived = 2053, kPrivateSent = 2054,
              kPublicText = 2055, kPrivateText = 2056, kModerator = 2057, kNotice = 2058,
              kUnused = 2059, kCaptionBack = 2003, kCaptionText = 2004, kListBack = 2005,
              kListText = 2006, kChatCheckText = 2007;
}

class ColourScheme {
public:
    // The built-in values; the caption's two from the system (0xRRGGBB).
    ColourScheme(uint32_t captionBack, uint32_t captionText);
    // Strings 2051-2059 and 2003-2007 of the pack, parsed as "(r,g,b)".
    void Apply(const ResourcePack& pack);
    // The value as the scheme keeps it (0x00BBGGRR, 0x02BBGGRR from the pack).
    uint32_t Value(int id) const;
    // As 0xRRGGBB for the windows.
    uint32_t Rgb(int id) const;

private:
    std::map<int, uint32_t> values_;
};

// 0x00BBGGRR or 0x02BBGGRR as 0xRRGGBB.
uint32_t ColorRefToRgb(uint32_t value);

struct LobbyFont {
    std::string face = "MS Sans Serif";
    int tenths = 80;  // at most 120
};
// The pack's strings 2001 (face) and 2002 (size in tenths of a point, capped at 120).
LobbyFont FontOf(const ResourcePack* pack);
// F = dpi * tenths / 720 (integer division), W = the width of "Private".
LobbyFontMetrics MetricsOf(int dpiY, int tenths, int privateWidth);

// A bitmap of the pack, else (or when the pack has none) of the library's own.
std::shared_ptr<host::ui::Picture> PackOrOwnPicture(const ResourcePack* pack, int packId,
                                                    int ownId);

// The tool-tip texts: 501-515 English, 601-615 German, 701-715 French; language 7
// chooses German, 12 French, any other English. The id is the English one.
std::string ToolTip(int englishId, int language);

// The lobby window's tools and their English tip ids.
struct ToolTipOf {
    int control;
    int tip;
};
const std::array<ToolTipOf, 15>& ToolTips();

}  // namespace lobby
