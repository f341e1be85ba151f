// UdpTest: before the member may join games that need UDP, the library tests whether
// datagrams get through his connection. The room server names a test port (110); the
// test sends a probe (102: the member's name, the lobby connection's local address and
// his UDP port) once per probe interval until one is answered or the give-up time has
// passed. The first answer marks UDP as working; no answer in time tells the member
// that he may be behind a firewall. A test that is stopped (the library closing, a new
// test, the lobby connection going) ends without a word.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "client/connections/ServerConnection.h"

class UdpTest;

class UdpTestHandler : public ServerHandler {
public:
    UdpTestHandler(ClientSession& session, UdpTest& test);
    int32_t On102(const uint8_t*) override;
    int32_t Replies() const { return replies_; }

private:
    UdpTest& test_;
    int32_t replies_ = 0;
};

class UdpTest : public ServerConnection {
public:
    explicit UdpTest(ClientSession& session);
    ~UdpTest() override;

    // A UDP socket on the member's UDP port with (host, port) as its peer; 1, or 0 after
    // the connection error box.
    int32_t Connect(const std::string& host, int32_t port);
    void StartClock();
    bool StartProbeThread();
    // Closes the socket, sets the stop flag and stops the probe thread.
    void Stop();
    // Sends one probe; 1 sent, 0 not (the socket is then closed).
    int32_t SendProbe();

    bool Works() const { return works_.load(); }
    int32_t ProbesSent() const { return probes_.load(); }

private:
    friend class UdpTestHandler;
    void Succeeded();
    void ReportFailure();
    void ProbeLoop();

    uint32_t startMs_ = 0;
    std::atomic<bool> stopped_{false};
    std::atomic<bool> works_{false};
    std::atomic<int32_t> probes_{0};
};
