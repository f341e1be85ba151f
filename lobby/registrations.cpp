/*
 * Holds the process's one set of notification registrations, creates and frees its two chat
 * records, and detaches the kinds tied to a session, each under the same lock.
 */
#include "lobby/registrations.h"

namespace lobby {

Registrations& TheRegistrations() {
    static Registrations* r = new Registrations();  // lives as long as the loaded library
    return *r;
}

void Registrations::CreateChatRecords() {
    std::lock_guard<std::mutex> g(lock);
    // An existing record is kept with its callback and buffer, so a repeated start loses nothing.
    if (!chat) chat = std::make_unique<ChatRegistration>();
    if (!specialChat) specialChat = std::make_unique<ChatRegistration>();
}

void Registrations::FreeChatRecords() {
    std::lock_guard<std::mutex> g(lock);
    chat.reset();
    specialChat.reset();
}

void Registrations::ClearSessionKinds() {
    std::lock_guard<std::mutex> g(lock);
    // Only callback and window are cleared; mode and message stay.
    for (Notice n : {Notice::kGameMessage, Notice::kConnected, Notice::kPlayerLeft,
                     Notice::kUserDisconnected, Notice::kPlayerJoined, Notice::kPublicInfo}) {
        (*this)[n].callback = nullptr;
        (*this)[n].window = nullptr;
    }
}

}  // namespace lobby
