// A client session for one test: the recording host, member settings in the test's
// own registry files, the test timing (waits scaled down), the communications manager
// started, and a member with a name and a password.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "RecordingHost.h"
#include "client/connections/GameServerConnection.h"
#include "client/connections/LobbyServerConnection.h"
#include "client/connections/RoomServerConnection.h"
#include "client/connections/Session.h"
#include "host/folders.h"

// The test timing: a tenth of the service's waits.
inline ConnectionTiming TestTiming() { return ScaledTiming(0.1); }

class ClientFixture {
public:
    explicit ClientFixture(const std::string& member = "bob", const std::string& password = "pw",
                           const ConnectionTiming& timing = TestTiming())
        : user_(host::ConfigFolder("valdor") + "/registry"),
          machine_(host::StateFolder("valdor") + "/machine"),
          settings_(user_, machine_),
          session_(std::make_unique<ClientSession>(host_, host_, host_, settings_, timing)) {
        EXPECT_TRUE(session_->StartComms());
        session_->Profile().SetMemberName(member);
        session_->Profile().SetPassword(password);
        session_->SetSupportAddress("support@moxnet.test");
    }

    RecordingHost& Host() { return host_; }
    ClientSession& Session() { return *session_; }
    MemberSettings& Settings() { return settings_; }
    host::Registry& UserRegistry() { return user_; }
    host::Registry& MachineRegistry() { return machine_; }
    // Ends the session (every connection closed, every thread waited for).
    void EndSession() { session_.reset(); }
    // Ends it as the library's close does: kept while a thread that was let go still
    // runs (the fixture must then outlive it: see KeptSessionCount).
    void ReleaseSession() { ::ReleaseSession(std::move(session_)); }

private:
    RecordingHost host_;
    host::Registry user_;
    host::Registry machine_;
    MemberSettings settings_;
    std::unique_ptr<ClientSession> session_;
};

// The member's game request dialog held open: Hold() makes the host's dialog wait (at
// most a minute) until Release().
class HeldGameRequest {
public:
    void Hold(RecordingHost& host) {
        host.onGameRequest = [this] {
            std::unique_lock<std::mutex> g(lock_);
            cv_.wait_for(g, std::chrono::seconds(60), [this] { return released_; });
        };
    }
    void Release() {
        {
            std::lock_guard<std::mutex> g(lock_);
            released_ = true;
        }
        cv_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable cv_;
    bool released_ = false;
};

// The session's room connection to a room server on loopback, its receive thread
// running; null when it did not connect or its thread did not start.
inline std::shared_ptr<RoomServerConnection> StartRoom(ClientSession& session, uint16_t port) {
    auto room = std::make_shared<RoomServerConnection>(session);
    room->SetServerAddress("127.0.0.1", port);
    if (room->Connect() != 1) return nullptr;
    session.roomConnected = 1;
    session.ReplaceRoom(room);
    return room->StartReceiveThread() ? room : nullptr;
}
