/*
 * Turns a request for a message box into a plan (shown or not, owner, topmost, caption, flags),
 * shows it through the host's UI, and translates the answer back into the numeric ids that callers
 * compare. Planning is kept apart from showing, so the rules can be evaluated without opening a
 * window. The choice depends on shared state set from elsewhere: the hidden flag and lobby window
 * id are atomics, while the game state source is guarded by a mutex. The error functions only
 * build a text and take the same path.
 */
#include "lobby/boxes.h"

#include <cstring>
#include <mutex>

#include "host/ui_box.h"
#include "lobby/settings.h"

namespace lobby {

std::atomic<int> lobbyHidden{0};

namespace {

// Guards g_gameState alone, since a std::function cannot be copied while another thread assigns
// it.
std::mutex g_mutex;
std::atomic<host::ui::WindowId> g_lobbyWindow{0};
std::function<void(bool&, bool&)> g_gameState;

bool GameStartingOrRunning() {
    std::function<void(bool&, bool&)> source;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        // The source is copied under the lock but called after its release, so a source that takes
        // locks of its own never does so while g_mutex is held.
        source = g_gameState;
    }
    bool starting = false, running = false;
    if (source) source(starting, running);
    return starting || running;
}

bool LobbyExists() {
    // One read into w, so both tests look at the same id even if another thread changes it between
    // them.
    host::ui::WindowId w = g_lobbyWindow;
    return w != 0 && host::ui::WindowExists(w);
}

// Without an owner: the lobby window while no game is starting or running, else the
// topmost window (the game's, which cannot own a box: the box stays on top instead).
void ChooseDefaultOwner(BoxPlan& plan) {
    if (!GameStartingOrRunning() && LobbyExists())
        plan.owner = g_lobbyWindow;
    else
        plan.topmost = true;
}

// The flags lose the modal bits that would block other windows and gain set-foreground.
unsigned BoxFlags(unsigned flags) {
    // For example 0x2031 loses the task-modal bit and becomes 0x10031; the button, icon and
    // default-button bits pass through.
    return (flags & ~(mb::kSystemModal | mb::kTaskModal)) | mb::kSetForeground;
}

host::Buttons ButtonsOf(unsigned flags) {
    // The low four bits hold one number, not separate bits: kYesNoCancel (0x3) is not kOkCancel
    // plus kAbortRetryIgnore. Abort-retry-ignore is shown as Retry and Cancel, so kIdAbort and
    // kIdIgnore are never returned.
    switch (flags & 0xF) {
    case mb::kOkCancel: return host::Buttons::OkCancel;
    case mb::kYesNoCancel: return host::Buttons::YesNoCancel;
    case mb::kYesNo: return host::Buttons::YesNo;
    case mb::kRetryCancel:
    case mb::kAbortRetryIgnore: return host::Buttons::RetryCancel;
    default: return host::Buttons::Ok;
    }
}

host::Icon IconOf(unsigned flags) {
    // Compared as a whole digit too: kIconExclamation (0x30) contains the bits of both kIconStop
    // and kIconQuestion, so testing single bits would pick the wrong icon.
    switch (flags & 0xF0) {
    case mb::kIconStop: return host::Icon::Error;
    case mb::kIconQuestion: return host::Icon::Question;
    case mb::kIconExclamation: return host::Icon::Warning;
    case mb::kIconInformation: return host::Icon::Information;
    default: return host::Icon::None;
    }
}

int IdOf(host::Answer a) {
    switch (a) {
    case host::Answer::Ok: return kIdOk;
    case host::Answer::Cancel: return kIdCancel;
    case host::Answer::Yes: return kIdYes;
    case host::Answer::No: return kIdNo;
    case host::Answer::Retry: return kIdRetry;
    }
    return kIdOk;
}

int Present(const BoxPlan& plan, const std::string& text) {
    // Even a yes/no box gives kIdOk here, which equals neither kIdYes nor kIdNo; callers must
    // allow for that third answer.
    if (!plan.show) return kIdOk;
    host::ui::BoxRequest r;
    r.owner = plan.owner;
    r.stayOnTop = plan.topmost || (plan.flags & mb::kTopmost) != 0;
    r.foreground = (plan.flags & mb::kSetForeground) != 0;
    r.caption = plan.caption;
    r.text = text;
    r.buttons = ButtonsOf(plan.flags);
    r.icon = IconOf(plan.flags);
    // The index counts from 0, and the third button wins if both bits are set.
    r.defaultIndex = (plan.flags & mb::kDefButton3) ? 2 : (plan.flags & mb::kDefButton2) ? 1 : 0;
    return IdOf(host::ui::ShowBox(r));
}

// The quoted support page and the closing words of the texts that name an error number.
std::string SupportTail(int code) {
    return "\"" + HelpPage() + "\"\nfor further details on error number " + std::to_string(code) +
           ".";
}

// Ends just before the address, because SupportTail, which is appended to it, opens with the
// quoted page.
const char kVisitSupport[] =
    "\n\nShould you continue to experience difficulties,\nplease visit MOX's support web page "
    "at\n";

}  // namespace

void SetLobbyWindow(host::ui::WindowId window) { g_lobbyWindow = window; }
host::ui::WindowId LobbyWindowId() { return g_lobbyWindow; }

void SetGameStateSource(std::function<void(bool&, bool&)> source) {
    std::lock_guard<std::mutex> g(g_mutex);
    g_gameState = std::move(source);
}

BoxPlan PlanMessageBox(host::ui::WindowId owner, const char* caption, unsigned flags) {
    BoxPlan plan;
    // Returns before the owner is worked out, so the game state source is not called; the other
    // fields keep their defaults and mean nothing.
    if (lobbyHidden == 1) {
        plan.show = false;
        return plan;
    }
    plan.owner = owner;
    // An owner given by the caller is taken as it is; the lobby and game rules apply only to 0.
    if (owner == 0) ChooseDefaultOwner(plan);
    plan.caption = caption ? caption : "MOX";
    plan.flags = BoxFlags(flags);
    return plan;
}

BoxPlan PlanBoxOnActiveWindow(unsigned flags) {
    // A hidden lobby shows no box: no window needs asking for.
    return PlanMessageBox(lobbyHidden == 1 ? 0 : host::ui::ActiveWindow(), nullptr, flags);
}

int ShowMessageBox(host::ui::WindowId owner, const std::string& text, const char* caption,
                   unsigned flags) {
    return Present(PlanMessageBox(owner, caption, flags), text);
}

int ShowMessageOnActiveWindow(const std::string& text, unsigned flags) {
    return Present(PlanBoxOnActiveWindow(flags), text);
}

// The cases are Winsock error numbers. The two "unreachable" texts send the member to their
// provider and so leave out the support page.
std::string ConnectionErrorText(int code) {
    switch (code) {
    case 10051:
        return "Your computer is unable to reach the MOX servers.\nYou may want to contact your "
               "Internet Service Provider.\nAsk for help with a WSAENETUNREACH error (10051).\n";
    case 10054:
        return "You have been disconnected from the server.\nThis may be caused by a bad "
               "connection.\nPlease reestablish your connection to the Internet." +
               std::string(kVisitSupport) + SupportTail(code);
    case 10055:
        return "Your system was unable to perform a network operation due\nto lack of buffer "
               "space.  You may be running too many\napplications or have insufficient memory on "
               "your system." +
               std::string(kVisitSupport) + SupportTail(code);
    case 10060:
        return "Your connection to the MOX server has failed.\nThis may be caused by a bad "
               "Internet connection on\neither end.  Please reestablish your connection." +
               std::string(kVisitSupport) + SupportTail(code);
    case 10061:
        return "The MOX server is currently off-line\nand should restart within 15 "
               "minutes.\nPlease try again later." +
               std::string(kVisitSupport) + SupportTail(code);
    case 10065:
        return "Your computer is unable to reach the MOX servers.\nYou may wish to contact your "
               "Internet Service Provider.\nAsk for help with a WSAEHOSTUNREACH error (10065).\n";
    default:
        // Built whole, however long the support address is (no fixed-size buffer).
        return "There has been an error in the connection between your computer and the MOX "
               "servers.\nYou may wish to terminate your Internet connection and reconnect.\n\nIf "
               "you continue to have difficulties, please report error code " +
               std::to_string(code) + " to " + SupportAddress() + ".";
    }
}

void ShowConnectionError(const std::string& caption, unsigned flags, int code) {
    ShowMessageBox(0, ConnectionErrorText(code), caption.c_str(), flags);
}

void ShowSystemError(int code, const char* caption) {
    // Here code is an errno value as strerror expects, not one of the Winsock numbers that
    // ConnectionErrorText takes.
    ShowMessageBox(0, std::strerror(code), caption ? caption : "System Error",
                   mb::kIconExclamation);
}

}  // namespace lobby
