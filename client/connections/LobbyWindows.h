// LobbyWindows: the lobby's windows as the exports reach them: the lobby window (shown,
// hidden, raised, restored and minimised for the game) and the game chat window. The
// lobby sets it once its windows exist and clears it before they go; until then the
// exports find no window. The operations are called on the UI thread only (the exports
// post them there); the handles may be asked for from any thread.
#pragma once

class LobbyWindows {
public:
    virtual ~LobbyWindows() = default;
    // The host window handles; null when the window does not exist.
    virtual void* LobbyHandle() = 0;
    virtual void* GameChatHandle() = 0;
    // Shown, and the flag that the game hid the lobby cleared; hidden (when it is a
    // window) and the flag set: while it is set the library shows no boxes over the game.
    virtual void ShowLobby() = 0;
    virtual void HideLobby() = 0;
    // Restored when minimised and brought to the front.
    virtual void RaiseLobby() = 0;
    virtual void RestoreLobby() = 0;
    virtual void MinimiseLobby() = 0;
    virtual void ShowGameChat() = 0;
    virtual void HideGameChat() = 0;
};

// Any thread. The lobby's windows, or null.
void SetLobbyWindows(LobbyWindows* windows);
LobbyWindows* GetLobbyWindows();
