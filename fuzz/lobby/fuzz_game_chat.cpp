// Fuzz target: the game chat's entry and lines, its layout and its placement, from
// bytes as a member's typing, the server's texts and the stored settings give them.
//
// Input: 36 bytes of numbers (the "ChatEnter" value, the last kind, the client area,
// the stored rectangle, the desktop, whether a lobby window exists), then the entry's
// text, a NUL, and a line's label.
//
// Checks: Enter gives one of the two commands or none, as the setting says; the entry
// keeps at most 300 bytes of what was typed, from its start; a line is its label (when
// it has one) and its text ended by CR LF; no control gets a negative size; the window
// opens at least at its smallest size, on the stored rectangle when that lies on the
// desktop and is large enough.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "lobby/gamechatrules.h"
#include "lobby/obscenity.h"

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    int32_t Int32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | (pos < size ? data[pos++] : 0);
        return static_cast<int32_t>(v);
    }
    int16_t Int16() {
        uint16_t v = 0;
        for (int i = 0; i < 2; ++i)
            v = static_cast<uint16_t>((v << 8) | (pos < size ? data[pos++] : 0));
        return static_cast<int16_t>(v);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int kPublic = 1135, kPrivate = 1134;
    Reader r{data, size};
    const int chatEnter = r.Int16();
    const int lastKind = r.Int16() & 1;
    const int width = r.Int16(), height = r.Int16();
    lobby::StoredRect stored;
    stored.left = r.Int32();
    stored.top = r.Int32();
    stored.right = r.Int32();
    stored.bottom = r.Int32();
    const host::ui::Area desktop{r.Int16(), r.Int16(), r.Int16() & 0x7FFF, r.Int16() & 0x7FFF};
    const bool hasLobby = r.Int16() & 1;
    const std::string rest =
        r.pos < size ? std::string(reinterpret_cast<const char*>(data) + r.pos, size - r.pos)
                     : std::string();
    const size_t nul = rest.find('\0');
    const std::string typed = rest.substr(0, nul);
    const std::string label = nul == std::string::npos ? std::string() : rest.substr(nul + 1);

    // Enter.
    lobby::ChatEntry entry(kPublic, kPrivate);
    entry.SetLastKind(lastKind);
    const int command = entry.EnterCommand(chatEnter);
    if (command != 0 && command != kPublic && command != kPrivate) std::abort();
    if ((chatEnter == 0 && command != kPublic) || (chatEnter == 1 && command != kPrivate) ||
        (chatEnter > 2 && command != 0) || (chatEnter < 0 && command != 0))
        std::abort();

    // The entry's limit, in bytes.
    const std::string kept = lobby::ChatEntry::Limited(typed);
    if (kept.size() > lobby::ChatEntry::kLimit || typed.compare(0, kept.size(), kept) != 0)
        std::abort();
    if (typed.size() <= lobby::ChatEntry::kLimit && kept != typed) std::abort();

    // A line as shown, unmasked and masked.
    for (bool mask : {false, true}) {
        if (mask) lobby::ObscenityFilter::LoadWords({{"darn", "gosh"}, {"heck", "h e c k"}});
        const auto runs = lobby::ChatLineRuns(kept, 1, label, 2, mask);
        if (runs.size() != (label.empty() ? 1u : 2u)) std::abort();
        if (!label.empty() && runs[0].text != " <" + label + "> ") std::abort();
        const std::string& line = runs.back().text;
        if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) std::abort();
        if (!mask && line != kept + "\r\n") std::abort();
        if (mask) lobby::ObscenityFilter::Release();
    }

    // The layout: never a negative size.
    const lobby::GameChatLayout l =
        lobby::LayOutGameChat(width, height, {0, 24, 104, 18}, 4, 72, 24);
    for (const host::ui::Area& a : {l.label, l.check, l.privateButton, l.publicButton, l.entry,
                                    l.players, l.display, l.frame})
        if (a.width < 0 || a.height < 0) std::abort();

    // The placement.
    const std::optional<host::ui::Area> lobbyFrame =
        hasLobby ? std::optional<host::ui::Area>(host::ui::Area{10, 10, 600, 400}) : std::nullopt;
    const host::ui::Area at = lobby::PlaceGameChat(stored, desktop, lobbyFrame);
    if (at.width < lobby::kGameChatMinWidth || at.height < lobby::kGameChatMinHeight) std::abort();
    const int64_t w = int64_t{stored.right} - stored.left, h = int64_t{stored.bottom} - stored.top;
    const bool inside = stored.left >= desktop.x && stored.top >= desktop.y &&
                        int64_t{stored.right} <= int64_t{desktop.x} + desktop.width &&
                        int64_t{stored.bottom} <= int64_t{desktop.y} + desktop.height;
    const bool allStored =
        stored.left != -1 && stored.top != -1 && stored.right != -1 && stored.bottom != -1;
    if (allStored && inside && w >= lobby::kGameChatMinWidth && h >= lobby::kGameChatMinHeight &&
        (at.x != stored.left || at.y != stored.top || at.width != w || at.height != h))
        std::abort();
    return 0;
}
