/*
 * Probes whether UDP datagrams get an answer from a test server and records the outcome in the
 * member's profile. After Connect, StartClock must come before StartProbeThread, because the loop
 * measures its give-up time from startMs_. The loop runs on its own thread and alternates between
 * sending a probe and waiting for a datagram. A decoded answer goes through the handler to
 * Succeeded, which sets works_ and so ends the loop; Stop ends it from outside through stopped_.
 */
#include "client/connections/UdpTest.h"

#include "client/connections/LobbyServerConnection.h"
#include "client/connections/Session.h"
#include "client/connections/Texts.h"
#include "host/clock.h"

UdpTestHandler::UdpTestHandler(ClientSession& session, UdpTest& test)
    : ServerHandler(session, "udp test"), test_(test) {}

int32_t UdpTestHandler::On102(const uint8_t*) {
    // Further answers are only counted, so the profile and the host's window are updated once.
    if (++replies_ == 1) test_.Succeeded();
    return 0;
}

UdpTest::UdpTest(ClientSession& session) : ServerConnection(session) {}

UdpTest::~UdpTest() {
    stopped_ = true;
    RequestStop();
    CloseSocket();
}

int32_t UdpTest::Connect(const std::string& host, int32_t port) {
    return OpenUdpPeer(text::kConnectUdpTest, host, port);
}

void UdpTest::StartClock() { startMs_ = host::NowMs(); }

bool UdpTest::StartProbeThread() {
    return StartThread([this] { ProbeLoop(); });
}

void UdpTest::Stop() {
    GiveUp();
    // Set before the socket is closed, so that a wait or receive broken off by the closing finds
    // the test stopped and shows no firewall message.
    stopped_ = true;
    RequestStop();
    CloseSocket();
    StopThread();
}

int32_t UdpTest::SendProbe() {
    const std::string name = session_.Profile().MemberName();
    std::string local;
    if (std::shared_ptr<LobbyServerConnection> lobby = session_.Lobby())
        if (PQSocketRef s = lobby->GetSocket()) local = s->GetLocalText();
    const int32_t port = session_.Profile().Read([](const LobbyState& s) { return s.udpPort; });
    SendOptions once;
    // ProbeLoop sends a fresh probe in its next round anyway.
    once.retry = false;
    const int32_t sent = SendMessage(
        102,
        [&](PQMessage& m) {
            return m.SetString(0, name.c_str()) && m.SetString(1, local.c_str()) &&
                   m.SetInt(0, port);
        },
        once);
    if (sent)
        ++probes_;
    else
        CloseSocket();
    return sent;
}

void UdpTest::Succeeded() {
    works_ = true;
    session_.Profile().Update([](LobbyState& s) {
        s.udpWorks = 1;
        s.busy = 0;
    });
    ClientHost& host = session_.Host();
    host.UpdateCommandButtons();  // the lobby window learns that UDP works
    host.RestoreStatusBar();
    host.EndWaitCursor();
}

void UdpTest::ReportFailure() {
    session_.Profile().Update([](LobbyState& s) { s.busy = 0; });
    ClientHost& host = session_.Host();
    host.EndWaitCursor();
    host.RestoreStatusBar();
    host.ShowMessageBox(text::kUdpFirewall, "", BoxStyle{BoxButtons::Ok, BoxIcon::Exclamation});
}

void UdpTest::ProbeLoop() {
    UdpTestHandler handler(session_, *this);
    const ConnectionTiming& timing = session_.Timing();
    PQSocketRef s = GetSocket();
    auto stopped = [&] { return stopped_ || StopRequested() || session_.closing.load() != 0; };
    while (s && !stopped() && !works_) {
        if (!SendProbe()) break;
        const int32_t w = s->WaitMs(false, static_cast<int32_t>(timing.udpProbeMs));
        // Checked before the wait's result, so a datagram that arrives after the give-up time is
        // left unread.
        if (host::NowMs() - startMs_ > timing.udpGiveUpMs) break;
        if (w == -2) continue;
        if (w < 0) break;
        const int32_t frame = s->Receive();
        if (frame < 0) break;
        if (frame == 0) continue;
        PQMessageHeader header;
        PQMessage msg(session_.Formats());
        uint8_t* buffer = nullptr;
        int32_t status = 0;
        if (!ReadFrame(*s, frame, msg, header, &buffer, &status)) continue;
        if (msg.DecodeFields()) handler.Dispatch(&msg, header, buffer);
    }
    // A failed send or receive also leads here and is reported just like a timeout.
    if (!works_ && !stopped()) ReportFailure();
    if (s) s->SetOption(kPQOptReuseAddress, 1);
    CloseSocket();
}
