/*
 * Keeps the game's registered callbacks and windows and gates the delivery of notifications to
 * them. A delivery starts in one of the Enter methods, which copy the record and raise a shared
 * count, then runs without the lock and lowers the count in LeaveDelivery. CloseDeliveries shuts
 * the gate and waits on that count, so each successful enter needs its matching leave.
 */
#include "client/connections/Registrations.h"

#include <vector>

#include "client/api/moxlink.h"

namespace {
// Deliveries under way on this thread (a close asked from inside a callback does not
// wait for itself).
thread_local int t_deliveries = 0;

bool ModeAllowed(int mode, void* callback, void* window) {
    switch (mode) {
    case 0: return !callback && !window;
    case 1: return callback && !window;
    case 2: return !callback && window;
    default: return true;
    }
}
}  // namespace

Registrations& TheRegistrations() {
    static Registrations* r = new Registrations();  // lives as long as the loaded library
    return *r;
}

void Registrations::CreateChatRecords() {
    std::lock_guard<std::mutex> g(lock);
    if (!chat) chat = std::make_unique<ChatRegistration>();
    if (!specialChat) specialChat = std::make_unique<ChatRegistration>();
}

void Registrations::FreeChatRecords() {
    // Taken before chatBufferLock, as in RegisterChat; the opposite order in one of them could
    // deadlock.
    std::lock_guard<std::mutex> g(lock);
    std::lock_guard<std::mutex> b(chatBufferLock);
    chat.reset();
    specialChat.reset();
}

// Mode and message stay, so Mode still reports the old value, while DeliverGameData finds neither
// pointer and returns false.
void Registrations::ClearSessionKinds() {
    std::lock_guard<std::mutex> g(lock);
    for (Notice n : {Notice::kGameMessage, Notice::kConnected, Notice::kPlayerLeft,
                     Notice::kUserDisconnected, Notice::kPlayerJoined, Notice::kPublicInfo}) {
        (*this)[n].callback = nullptr;
        (*this)[n].window = nullptr;
    }
}

bool Registrations::Register(Notice kind, int mode, void* callback, void* window, uint32_t message,
                             void* event) {
    if (!ModeAllowed(mode, callback, window)) return false;
    std::lock_guard<std::mutex> g(lock);
    Registration& r = (*this)[kind];
    r.mode = mode;
    r.callback = callback;
    r.window = window;
    r.message = mode == 2 ? message : 0;
    if (kind == Notice::kUdp && mode != 0) udpEvent = event;
    return true;
}

bool Registrations::RegisterChat(bool special, int mode, void* callback, void* window,
                                 uint32_t message) {
    if (!ModeAllowed(mode, callback, window)) return false;
    std::lock_guard<std::mutex> g(lock);
    std::unique_ptr<ChatRegistration>& slot = special ? specialChat : chat;
    if (!slot) slot = std::make_unique<ChatRegistration>();
    slot->mode = mode;
    slot->callback = callback;
    slot->window = window;
    slot->message = message;
    if (mode != 0) {
        std::lock_guard<std::mutex> b(chatBufferLock);
        // Made once and reused, so registering again does not move text that a posted message
        // points to.
        if (!slot->buffer) slot->buffer = std::make_unique<char[]>(kChatBufferSize);
        slot->active = true;
    } else {
        slot->active = false;
    }
    return true;
}

int Registrations::Mode(Notice kind) {
    std::lock_guard<std::mutex> g(lock);
    return (*this)[kind].mode;
}

bool Registrations::EnterDelivery(Notice kind, Target* t) {
    std::lock_guard<std::mutex> g(lock);
    if (!open_) return false;
    static_cast<Registration&>(*t) = (*this)[kind];
    if (kind == Notice::kUdp) t->event = udpEvent;
    // Counted under the same lock hold that checked open_, so CloseDeliveries cannot slip in
    // between and miss this delivery.
    ++inFlight_;
    ++t_deliveries;
    return true;
}

bool Registrations::EnterChatDelivery(bool special, Target* t, char** buffer) {
    std::lock_guard<std::mutex> g(lock);
    if (!open_) return false;
    const ChatRegistration* r = special ? specialChat.get() : chat.get();
    // A missing or inactive record leaves the target at mode 0 and the buffer null, yet the
    // delivery is still counted because UseChat will call LeaveDelivery.
    if (r && r->active) {
        static_cast<Registration&>(*t) = *r;
        *buffer = r->buffer.get();
    }
    ++inFlight_;
    ++t_deliveries;
    return true;
}

bool Registrations::EnterCustomDelivery(Target* t) {
    std::lock_guard<std::mutex> g(lock);
    if (!open_) return false;
    t->mode = customWindow ? 2 : 0;
    t->window = customWindow;
    t->message = customMessage;
    ++inFlight_;
    ++t_deliveries;
    return true;
}

void Registrations::LeaveDelivery() {
    std::lock_guard<std::mutex> g(lock);
    --inFlight_;
    --t_deliveries;
    // Notified on each leave, not just at zero, because a close made inside a callback waits for a
    // count above zero.
    deliveriesDone_.notify_all();
}

void Registrations::OpenDeliveries() {
    std::lock_guard<std::mutex> g(lock);
    open_ = true;
}

void Registrations::CloseDeliveries() {
    std::unique_lock<std::mutex> g(lock);
    open_ = false;
    // This thread's own deliveries cannot finish while it waits here. With three under way, one of
    // them its own, the wait ends when the count falls to 1.
    deliveriesDone_.wait(g, [this] { return inFlight_ <= t_deliveries; });
}

bool Registrations::DeliveriesOpen() {
    std::lock_guard<std::mutex> g(lock);
    return open_;
}

bool PostToWindow(const Registrations::Target& r, uintptr_t wParam, intptr_t lParam) {
    auto* sink = static_cast<MoxWindowSink*>(r.window);
    return sink && sink->post && sink->post(sink->context, r.message, wParam, lParam) != 0;
}

bool DeliverGameData(const Registrations::Target& r, const uint8_t* data, uint32_t length,
                     int32_t sender, int32_t pair[2], const void* posted) {
    pair[0] = sender;
    pair[1] = static_cast<int32_t>(length);
    // The callback is tested first: a mode such as 3 may be registered with both pointers, and
    // then nothing is posted to the window.
    if (r.callback) {
        // With length 0 the copy is empty and the callback may receive a null pointer.
        std::vector<uint8_t> copy(data, data + length);
        reinterpret_cast<MoxDataCallback>(r.callback)(copy.data(), sender,
                                                      static_cast<int>(length));
        return true;
    }
    return r.window &&
           PostToWindow(r, reinterpret_cast<uintptr_t>(pair), reinterpret_cast<intptr_t>(posted));
}
