// Every message box of the client library goes through ShowMessageBox or
// ShowMessageOnActiveWindow: one caption, one choice of owner window, and one rule for
// the time while the game has hidden the lobby (every box then answers OK unseen).
// ShowConnectionError picks the text of a socket error code; ShowSystemError shows the
// system's text for an error code.
#pragma once
#include <atomic>
#include <functional>
#include <string>

#include "host/ui_form.h"

namespace lobby {

// Box flags and results as the library's callers pass and read them.
namespace mb {
constexpr unsigned kOk = 0x0, kOkCancel = 0x1, kAbortRetryIgnore = 0x2, kYesNoCancel = 0x3,
                   kYesNo = 0x4, kRetryCancel = 0x5;
constexpr unsigned kIconStop = 0x10, kIconQuestion = 0x20, kIconExclamation = 0x30,
                   kIconInformation = 0x40;
constexpr unsigned kDefButton2 = 0x100, kDefButton3 = 0x200;
constexpr unsigned kSystemModal = 0x1000, kTaskModal = 0x2000;
constexpr unsigned kSetForeground = 0x10000, kTopmost = 0x40000;
}  // namespace mb
constexpr int kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6,
              kIdNo = 7;

// 1 while the game has hidden the lobby window (HideGatheringPlace).
extern std::atomic<int> lobbyHidden;
// The lobby window while it exists (0: none).
void SetLobbyWindow(host::ui::WindowId window);
host::ui::WindowId LobbyWindowId();
// Where the boxes learn whether the member's game is starting or running (the member's
// profile); neither while no source is set.
void SetGameStateSource(std::function<void(bool& starting, bool& running)> source);

// What a box will be: the rules of owner, caption and flags applied.
struct BoxPlan {
    bool show = true;              // false while the lobby is hidden: answered OK
    host::ui::WindowId owner = 0;  // the owning window, or 0
    bool topmost = false;          // over the game's window (no owner can be given)
    std::string caption;
    unsigned flags = 0;
};
BoxPlan PlanMessageBox(host::ui::WindowId owner, const char* caption, unsigned flags);
BoxPlan PlanBoxOnActiveWindow(unsigned flags);

// Both return the button pressed (kIdOk, kIdYes, ...).
int ShowMessageBox(host::ui::WindowId owner, const std::string& text, const char* caption,
                   unsigned flags);
int ShowMessageOnActiveWindow(const std::string& text, unsigned flags);

// The text for a socket error code (with the service's support page and address).
std::string ConnectionErrorText(int code);
void ShowConnectionError(const std::string& caption, unsigned flags, int code);
// The system's text for an error code, captioned caption or "System Error".
void ShowSystemError(int code, const char* caption);

}  // namespace lobby
