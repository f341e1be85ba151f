/*
 * Loads the client library at run time and passes the game's session calls on to it. Open finds
 * the library, resolves the entry points into entries_, starts the library and registers the
 * callbacks; Shutdown ends it and clears the entry points. The bound_ flag is the gate between the
 * two: the forwarding calls check it first and answer with a fixed value while it is false. The
 * module itself outlives a Shutdown, so a second Open reuses it.
 */
#include "online/zolklink.h"

#include <cstring>
#include <vector>

#include "engine/platform/application.h"
#include "engine/platform/window.h"
#include "engine/scene/game.h"
#include "host/folders.h"
#include "host/module.h"
#include "host/msgbox.h"
#include "online/sessionevents.h"

// Names, members and the assignments in ResolveEntryPoints expand the same macro list, so index i
// means the same entry point in each of them.
const char* const ZolkEntryPoints::kNames[] = {
#define ZOLK_ENTRY_NAME(name) #name,
    ZOLK_ENTRY_POINTS(ZOLK_ENTRY_NAME)
#undef ZOLK_ENTRY_NAME
};
const int ZolkEntryPoints::kCount = sizeof kNames / sizeof kNames[0];
// The count also sizes the found array in ResolveEntryPoints; a changed list stops the build here
// until both numbers follow.
static_assert(sizeof ZolkEntryPoints::kNames / sizeof(const char*) == 55,
              "the binding resolves 55 entry points");

namespace {

constexpr const char* kOptionalLobbyCommand = "MoxLobbyWindowCommand";

// The member's game's players are compared on their low 16 bits by the library; the
// lengths it takes are 16-bit.
constexpr int32_t kLargestLength = 0xFFFF;

void ErrorBox(const char* caption, const char* text) {
    host::MessageBox(caption, text, host::Buttons::Ok, host::Icon::Error);
}

}  // namespace

ZolkLink::ZolkLink() : places_(LibraryPlaces(host::ProgramFolder())) {
    if (VApplication* app = VApplication::Instance()) {
        if (app->settingsFile) {
            char text[256] = {};
            app->settingsFile->GetString(kHostSetting, kDefaultHost, text, sizeof text);
            host_ = text;
            port_ = app->settingsFile->GetInt(kPortSetting, 0);
            // A port outside 0 to 65535 counts as not set.
            if (port_ < 0 || port_ > 65535) port_ = 0;
        }
    }
}

ZolkLink::~ZolkLink() {
    // The session is closed while this is still a ZolkLink; in the base class's destructor a
    // virtual call would no longer reach the overrides here.
    if (IsOpen()) Close();
    ClearEntryPoints();
    module_.reset();
}

std::vector<std::string> ZolkLink::LibraryPlaces(const std::string& programFolder) {
    std::vector<std::string> places;
    // A relative or empty folder gives no places. "/opt/game/bin" gives
    // "/opt/game/bin/libMoxlink.so", then "/opt/game/lib/tromble/libMoxlink.so"; "/bin" alone is
    // not longer than the suffix and gives only the first place.
    if (programFolder.empty() || programFolder[0] != '/') return places;
    places.push_back(programFolder + "/" + kLibraryName);
    const std::string bin = "/bin";
    if (programFolder.size() > bin.size() &&
        programFolder.compare(programFolder.size() - bin.size(), bin.size(), bin) == 0) {
        const std::string prefix = programFolder.substr(0, programFolder.size() - bin.size());
        places.push_back(prefix + "/lib/tromble/" + kLibraryName);
    }
    return places;
}

const std::string& ZolkLink::LibraryPath() const {
    static const std::string none;
    return module_ ? module_->Path() : none;
}

bool ZolkLink::LoadLibrary() {
    if (module_) return true;
    for (const std::string& path : places_) {
        // The first place that opens wins; the reason a place failed is dropped, and Open shows
        // its own text.
        std::string error;
        module_.reset(host::Module::Open(path, error));
        if (module_) return true;
    }
    return false;
}

void ZolkLink::ClearEntryPoints() {
    entries_ = ZolkEntryPoints();
    bound_ = false;
}

bool ZolkLink::ResolveEntryPoints() {
    // All required names are found before entries_ is touched, so a failure leaves it cleared.
    void* found[55] = {};
    for (int i = 0; i < ZolkEntryPoints::kCount; ++i) {
        found[i] = module_->Symbol(ZolkEntryPoints::kNames[i]);
        if (!found[i]) {
            // CloseDLL (the fourth name) is called when it was found already.
            if (i > 3) reinterpret_cast<decltype(&::CloseDLL)>(found[3])();
            return false;
        }
    }
    int i = 0;
#define ZOLK_ENTRY_TAKE(name) entries_.name = reinterpret_cast<decltype(&::name)>(found[i++]);
    ZOLK_ENTRY_POINTS(ZOLK_ENTRY_TAKE)
#undef ZOLK_ENTRY_TAKE
    entries_.MoxLobbyWindowCommand = reinterpret_cast<decltype(&::MoxLobbyWindowCommand)>(
        module_->Symbol(kOptionalLobbyCommand));
    bound_ = true;
    return true;
}

bool ZolkLink::RegisterNotices() {
    // The chain stops at the first registration that does not answer 0, and Open then closes the
    // library. Leaving the game and losing the connection share one callback.
    const ZolkEntryPoints& e = entries_;
    return e.TellMeGameMessReceived(1, &sessionevents::OnGameMessage, nullptr, 0) == 0 &&
           e.TellMeGameConnected(1, &sessionevents::OnGameConnected, nullptr, 0) == 0 &&
           e.TellMeUserDisconnected(1, &sessionevents::OnPlayerLeft, nullptr, 0) == 0 &&
           e.TellMePlayerLeftGame(1, &sessionevents::OnPlayerLeft, nullptr, 0) == 0 &&
           e.TellMePlayerJoined(1, &sessionevents::OnPlayerJoined, nullptr, 0) == 0;
}

// Answers 0 when the session runs and 1 on failure. Each failing path leaves the entry points
// cleared; a library lacking a required name is let go, while after the later failures it stays
// loaded for another try.
int32_t ZolkLink::Open(Window* owner) {
    // Entry points left from an earlier start are not trusted: they are found again.
    ClearEntryPoints();
    if (!LoadLibrary()) {
        ErrorBox(kNotFoundCaption, kNotFoundText);
        return 1;
    }
    if (!ResolveEntryPoints()) {
        ClearEntryPoints();
        module_.reset();
        ErrorBox(kInitCaption, kInitText);
        return 1;
    }
    void* window = owner ? static_cast<void*>(owner->Handle()) : nullptr;
    if (entries_.InitializeZOLK(host_.c_str(), port_, window, 0) == 0) {
        // The library has shown why.
        ClearEntryPoints();
        return 1;
    }
    if (!RegisterNotices()) {
        // CloseDLL has to run before its pointer is cleared, and it also ends the callbacks
        // already registered.
        entries_.CloseDLL();
        ClearEntryPoints();
        ErrorBox(kInitCaption, kInitText);
        return 1;
    }
    return 0;
}

void ZolkLink::Shutdown() {
    // Clearing drops bound_, so a second Shutdown does not call the library again.
    if (bound_ && entries_.CloseDLL) entries_.CloseDLL();
    ClearEntryPoints();
}

// ---- the library's calls ---------------------------------------------------------------

int32_t ZolkLink::CheckGameConnectStatus() {
    // Without a bound library these calls answer -1, but WasGameRunning answers 0.
    return bound_ ? entries_.CheckGameConnectStatus() : -1;
}
int32_t ZolkLink::GameClose() { return bound_ ? entries_.GameClose() : -1; }
int32_t ZolkLink::WasGameRunning() { return bound_ ? entries_.WasGameRunning() : 0; }
int32_t ZolkLink::GetMyPlayerNumber() { return bound_ ? entries_.GetMyPlayerNumber() : -1; }
int32_t ZolkLink::GetNumberOfPlayers() {
    return bound_ ? entries_.GetNumberOfPlayers(nullptr) : -1;
}

int32_t ZolkLink::GetPlayerXName(char* name, int32_t player) {
    if (!bound_) return -1;
    // The caller's buffer is sized by kTextSize, so the build stops if the library's longest name
    // would not fit.
    static_assert(OnlineSession::kTextSize >= MOX_MAX_NAME);
    return entries_.GetPlayerXName(name, player);
}

int32_t ZolkLink::GetNewPlayersIndex() { return bound_ ? entries_.GetNewPlayersIndex() : -1; }
int32_t ZolkLink::ActivateNewPlayerX(int32_t player) {
    return bound_ ? entries_.ActivateNewPlayerX(player) : -1;
}

int32_t ZolkLink::GetGameOption(const char* key, char* value) {
    if (!bound_) return -1;
    static_assert(OnlineSession::kTextSize >= MOX_MAX_OPTION);
    return entries_.GetGameOption(key, value);
}

int32_t ZolkLink::SendTCPMessage(const void* data, int32_t length) {
    if (!bound_) return -1;
    // A length that does not fit 16 bits is refused with 0 before the library sees it: 65535 goes
    // through, 65536 does not.
    if (length < 0 || length > kLargestLength) return 0;
    return entries_.SendTCPMessage(data, length);
}

int32_t ZolkLink::SendTCPPointMessage(int32_t player, const void* data, int32_t length) {
    if (!bound_) return -1;
    if (length < 0 || length > kLargestLength) return 0;
    return entries_.SendTCPPointMessage(player, data, length);
}

int32_t ZolkLink::SetGameServerBufferData(const void* data, int32_t length, int32_t number) {
    return bound_ ? entries_.SetGameServerBufferData(data, length, number) : -1;
}

int32_t ZolkLink::GetGameServerBufferData(void* buffer, int32_t size, int32_t number) {
    return bound_ ? entries_.GetGameServerBufferData(buffer, size, number) : -1;
}

int32_t ZolkLink::SaveUserGameData(const void* data, int32_t length, const char* key,
                                   int32_t record) {
    return bound_ ? entries_.SaveUserGameData(data, length, key, record) : -1;
}

int32_t ZolkLink::GetUserGameData(void* buffer, int32_t size, const char* key, int32_t record) {
    if (!bound_) return -1;
    const int32_t result = entries_.GetUserGameData(buffer, size, key, record);
    // The library's own answer for a missing record, told apart from every failure.
    if (result == MOX_NO_SUCH_RECORD) return session_result::kNoSuchRecord;
    return result;
}

int32_t ZolkLink::FreeGameMessageBuffer() { return bound_ ? entries_.FreeGameMessageBuffer() : -1; }

bool ZolkLink::HasLobbyWindow() { return bound_ && entries_.GetGatheringPlaceHwnd() != nullptr; }

int32_t ZolkLink::LobbyWindowCommand(int32_t command) {
    if (!bound_) return -1;
    if (!entries_.MoxLobbyWindowCommand) return 0;
    return entries_.MoxLobbyWindowCommand(command);
}

namespace {

OnlineSession* MakeZolkLink() { return new ZolkLink; }

}  // namespace

// Only the function is stored; no ZolkLink is made here.
void RegisterOnlineSession() { qorGame::SetSessionMaker(&MakeZolkLink); }
