// The game's binding of the client library Moxlink: the real on-line session.
//
// The library is loaded by absolute path, from the program's folder ("libMoxlink.so"),
// else from <prefix>/lib/tromble when the program lives in <prefix>/bin; it stays loaded
// for the rest of the process. Its 55 entry points are found by name (every one is
// required), plus the optional lobby window command. Starting calls InitializeZOLK with
// the lobby server's host and port from the settings ("LobbyHost", "LobbyPort"), which
// runs the library's login and returns once the member is in his first room, then
// registers the notices of online/sessionevents.h (each with a callback, mode 1).
//
// Closing calls CloseDLL, which ends the library's session and its threads: no notice
// runs once it has returned. The binding is made by the game object's StartOnline
// through the maker RegisterOnlineSession installs.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/api/moxlink.h"
#include "engine/scene/onlinesession.h"

namespace host {
class Module;
}

// The entry points in the order they are resolved.
#define ZOLK_ENTRY_POINTS(X)     \
    X(InitializeDLL)             \
    X(InitializeZOLK)            \
    X(WasGameRunning)            \
    X(CloseDLL)                  \
    X(GameClose)                 \
    X(SuppressMsgBox)            \
    X(CheckGameConnectStatus)    \
    X(SetGameState)              \
    X(GetMyPlayerNumber)         \
    X(GetNumberOfPlayers)        \
    X(GetPlayerXName)            \
    X(GetNewPlayersIndex)        \
    X(ActivateNewPlayerX)        \
    X(CheckPlayerConnectStatus)  \
    X(SendTCPMessage)            \
    X(WaitForTCPMessage)         \
    X(PeekForTCPMessage)         \
    X(RecvTCPMessage)            \
    X(SendTCPPointMessage)       \
    X(CheckForAnyTCPMessage)     \
    X(SendUDPMessage)            \
    X(RecvUDPMessage)            \
    X(SendUDPPointMessage)       \
    X(CheckForAnyUDPMessage)     \
    X(GetUDPPlayerData)          \
    X(GetGameOption)             \
    X(InitializeCustomServer)    \
    X(SendCustomServerMessage)   \
    X(FreeCustomServerMessage)   \
    X(TellMeGameMessReceived)    \
    X(FreeGameMessageBuffer)     \
    X(TellMeUDPReceived)         \
    X(TellMeChatMessReceived)    \
    X(SendChatMessage)           \
    X(TellMeGameConnected)       \
    X(TellMePlayerLeftGame)      \
    X(TellMeUserDisconnected)    \
    X(TellMePlayerJoined)        \
    X(TellMeUserPublicInfo)      \
    X(SendUserComplaint)         \
    X(TellMeSpecialChatReceived) \
    X(ShowGatheringPlace)        \
    X(HideGatheringPlace)        \
    X(ShowGameChat)              \
    X(HideGameChat)              \
    X(PingTime)                  \
    X(GetGatheringPlaceHwnd)     \
    X(GetGameChatHwnd)           \
    X(GetServerPopulation)       \
    X(SetGameServerBufferData)   \
    X(GetGameServerBufferData)   \
    X(SaveUserGameData)          \
    X(GetUserGameData)           \
    X(GetGlobalGameData)         \
    X(SaveGameResultData)

struct ZolkEntryPoints {
#define ZOLK_ENTRY_MEMBER(name) decltype(&::name) name = nullptr;
    ZOLK_ENTRY_POINTS(ZOLK_ENTRY_MEMBER)
#undef ZOLK_ENTRY_MEMBER
    // Optional: a library without it leaves the lobby window as it is.
    decltype(&::MoxLobbyWindowCommand) MoxLobbyWindowCommand = nullptr;

    // The names in resolution order.
    static const char* const kNames[];
    static const int kCount;
};

class ZolkLink : public OnlineSession {
public:
    static constexpr const char* kLibraryName = "libMoxlink.so";
    static constexpr const char* kDefaultHost = "XXX.XXX.XXX.XXX";
    static constexpr const char* kHostSetting = "LobbyHost";
    static constexpr const char* kPortSetting = "LobbyPort";
    static constexpr const char* kNotFoundCaption = "File load error";
    static constexpr const char* kNotFoundText =
        "Moxlink.dll not found in Window system folder.\nPlease check your installation "
        "before continuing.";
    static constexpr const char* kInitCaption = "Initialization Error";
    static constexpr const char* kInitText =
        "There was a problem Initializing Moxlink.dll.\nPlease check your installation "
        "before continuing.";

    // Flags clear, no library, the lobby's host and port from the settings (the
    // placeholder host and port 0 without them).
    ZolkLink();
    // Closes the session when it is open; forgets the library.
    ~ZolkLink() override;

    // Where the library is looked for, in order: the program's folder, then
    // <prefix>/lib/tromble for a program in <prefix>/bin.
    static std::vector<std::string> LibraryPlaces(const std::string& programFolder);
    // The places this binding tries (LibraryPlaces of the program's folder unless set).
    const std::vector<std::string>& Places() const { return places_; }
    void SetPlaces(std::vector<std::string> places) { places_ = std::move(places); }

    const std::string& LobbyHost() const { return host_; }
    int32_t LobbyPort() const { return port_; }
    void SetLobby(const std::string& host, int32_t port) {
        host_ = host;
        port_ = port;
    }
    // The library's entry points (all null when it is not bound).
    const ZolkEntryPoints& Entries() const { return entries_; }
    bool IsBound() const { return bound_; }
    const std::string& LibraryPath() const;

    int32_t CheckGameConnectStatus() override;
    int32_t GameClose() override;
    int32_t WasGameRunning() override;
    int32_t GetMyPlayerNumber() override;
    int32_t GetNumberOfPlayers() override;
    int32_t GetPlayerXName(char* name, int32_t player) override;
    int32_t GetNewPlayersIndex() override;
    int32_t ActivateNewPlayerX(int32_t player) override;
    int32_t GetGameOption(const char* key, char* value) override;
    int32_t SendTCPMessage(const void* data, int32_t length) override;
    int32_t SendTCPPointMessage(int32_t player, const void* data, int32_t length) override;
    int32_t SetGameServerBufferData(const void* data, int32_t length, int32_t number) override;
    int32_t GetGameServerBufferData(void* buffer, int32_t size, int32_t number) override;
    int32_t SaveUserGameData(const void* data, int32_t length, const char* key,
                             int32_t record) override;
    int32_t GetUserGameData(void* buffer, int32_t size, const char* key, int32_t record) override;
    int32_t FreeGameMessageBuffer() override;
    bool HasLobbyWindow() override;
    int32_t LobbyWindowCommand(int32_t command) override;

protected:
    int32_t Open(Window* owner) override;
    void Shutdown() override;

private:
    bool LoadLibrary();
    bool ResolveEntryPoints();
    void ClearEntryPoints();
    bool RegisterNotices();

    std::unique_ptr<host::Module> module_;
    ZolkEntryPoints entries_;
    bool bound_ = false;
    std::string host_ = kDefaultHost;
    int32_t port_ = 0;
    std::vector<std::string> places_;
};

// Installs the binding's maker as the game object's session maker (the program's start
// calls it).
void RegisterOnlineSession();
