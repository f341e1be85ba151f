// The game's registrations for the library's notifications: one record per kind with
// its mode, callback, window and window message, plus the UDP kind's event and the
// window of the custom server's replies. The chat and special-chat records exist only
// from the library's start (or their first registration) and keep a text buffer while
// active. The records live as long as the loaded library: a game may register before
// it starts the library.
//
// Deliveries: every notification reads its record through Use, which hands a copy to
// the delivery outside the lock. CloseDeliveries (the library's close) stops new
// deliveries and waits for those under way, so that no notification reaches the game
// once the close has returned; OpenDeliveries (the start) lets them through again.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

enum class Notice {
    kGameMessage,
    kUdp,
    kConnected,
    kPlayerLeft,
    kUserDisconnected,
    kPlayerJoined,
    kGameAttempted,
    kPublicInfo,
    kCount
};

struct Registration {
    int mode = 0;  // 0 off, 1 callback, 2 posted window message, others as given (3: event)
    void* callback = nullptr;
    void* window = nullptr;
    uint32_t message = 0;
};

struct ChatRegistration : Registration {
    bool active = false;
    std::unique_ptr<char[]> buffer;  // 256 bytes while active
};

constexpr size_t kChatBufferSize = 256;

struct Registrations {
    std::mutex lock;
    Registration records[static_cast<int>(Notice::kCount)];
    void* udpEvent = nullptr;  // the UDP kind's event (its mode 3)
    std::unique_ptr<ChatRegistration> chat;
    std::unique_ptr<ChatRegistration> specialChat;
    // InitializeCustomServer's window and message.
    void* customWindow = nullptr;
    uint32_t customMessage = 0;
    std::mutex chatBufferLock;

    Registration& operator[](Notice n) { return records[static_cast<int>(n)]; }
    // The library's start: the two chat records, cleared, when absent.
    void CreateChatRecords();
    // The library's close: both chat records with their buffers.
    void FreeChatRecords();
    // The close of a session clears the callbacks and windows of these kinds.
    void ClearSessionKinds();

    // The registration rules of the TellMe... exports: mode 0 needs neither a callback
    // nor a window, mode 1 a callback and no window, mode 2 a window and no callback
    // (other modes are taken as given); a registration that breaks them changes nothing
    // and gives false. The message is kept in mode 2 only. Mode 0 of the UDP kind keeps
    // its event; another mode stores the event given.
    bool Register(Notice kind, int mode, void* callback, void* window, uint32_t message,
                  void* event = nullptr);
    // The chat (special false) or special chat record: made when missing; a mode other
    // than 0 gives it its buffer and activates it, mode 0 deactivates it (the buffer, which
    // a posted notification may still point to, is kept until the library closes); the
    // message is kept in every mode.
    bool RegisterChat(bool special, int mode, void* callback, void* window, uint32_t message);

    // The kind's mode now.
    int Mode(Notice kind);

    // A copy of the kind's record (mode 0 when none), with the UDP kind's event.
    struct Target : Registration {
        void* event = nullptr;
    };
    // Calls deliver(target) with the kind's record, outside the lock; false (and deliver
    // not called) once deliveries are closed.
    template <typename F>
    bool Use(Notice kind, F&& deliver) {
        Target t;
        if (!EnterDelivery(kind, &t)) return false;
        deliver(static_cast<const Target&>(t));
        LeaveDelivery();
        return true;
    }
    // The chat or special chat record (mode 0 while it is not active), the same way,
    // with the record's text buffer (kChatBufferSize bytes; null when it has none), which
    // a delivery fills under chatBufferLock.
    template <typename F>
    bool UseChat(bool special, F&& deliver) {
        Target t;
        char* buffer = nullptr;
        if (!EnterChatDelivery(special, &t, &buffer)) return false;
        deliver(static_cast<const Target&>(t), buffer);
        LeaveDelivery();
        return true;
    }
    // The custom server's window and message, the same way.
    template <typename F>
    bool UseCustomServer(F&& deliver) {
        Target t;
        if (!EnterCustomDelivery(&t)) return false;
        deliver(static_cast<const Target&>(t));
        LeaveDelivery();
        return true;
    }

    void OpenDeliveries();
    // Stops new deliveries and waits for those under way on other threads.
    void CloseDeliveries();
    bool DeliveriesOpen();

private:
    bool EnterDelivery(Notice kind, Target* t);
    bool EnterChatDelivery(bool special, Target* t, char** buffer);
    bool EnterCustomDelivery(Target* t);
    void LeaveDelivery();

    std::condition_variable deliveriesDone_;
    bool open_ = false;
    int inFlight_ = 0;
};

Registrations& TheRegistrations();

// Posts the registration's window message (a MoxWindowSink); true when it was posted.
bool PostToWindow(const Registrations::Target& r, uintptr_t wParam, intptr_t lParam);
// Hands a received game message (TCP or UDP) to a registration that is not off: a
// callback gets a copy of its own, freed when it returns; a window gets the message
// posted, its first parameter pair ({sender, length}, filled here) and its second
// posted, both of which must stay valid until the next message. True when the callback
// ran or the message was posted.
bool DeliverGameData(const Registrations::Target& r, const uint8_t* data, uint32_t length,
                     int32_t sender, int32_t pair[2], const void* posted);
