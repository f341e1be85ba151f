// A client session for one test: the recording host, member settings in the test's
// own registry files, the test timing (waits scaled down), the communications manager
// started, and a member with a name and a password.
#pragma once

#include <gtest/gtest.h>

#include <memory>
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
