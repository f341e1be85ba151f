// The game's registrations for the library's notifications: one record per kind with
// its mode, callback, window and window message. The chat and special-chat records
// exist only from the library's start (or their first registration) and keep a text
// buffer while active.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>

namespace lobby {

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
    int mode = 0;  // 0 off, 1 callback, 2 posted window message
    void* callback = nullptr;
    void* window = nullptr;
    uint32_t message = 0;
};

struct ChatRegistration : Registration {
    bool active = false;
    std::unique_ptr<char[]> buffer;  // 256 bytes while active
};

struct Registrations {
    std::mutex lock;
    Registration records[static_cast<int>(Notice::kCount)];
    void* udpEvent = nullptr;  // the UDP kind's event (its mode 3)
    std::unique_ptr<ChatRegistration> chat;
    std::unique_ptr<ChatRegistration> specialChat;

    Registration& operator[](Notice n) { return records[static_cast<int>(n)]; }
    // The library's start: the two chat records, cleared, when absent.
    void CreateChatRecords();
    // The library's close: both chat records with their buffers.
    void FreeChatRecords();
    // The close of a session clears the callbacks and windows of these kinds.
    void ClearSessionKinds();
};

Registrations& TheRegistrations();

}  // namespace lobby
