// Fuzz target: bytes received from a server, in arbitrary pieces, through the TCP
// frame reader, the message decoder and the dispatcher (bundles included).
//
// Input: the first byte sets how the stream is cut (1 + byte % 64 bytes at most per
// piece, varied), the rest is the stream. The peer closes after the last piece. Each
// turn of the receive loop must take at least one byte or end it, so the loop is
// bounded by the input's size: anything else is an endless loop and aborts.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "client/commlib/FrmtCtrl.h"
#include "client/commlib/MsgDef.h"
#include "client/commlib/MsgHdr.h"
#include "client/commlib/PQComMgr.h"
#include "client/commlib/ProcessMsg.h"
#include "tests/client_net/scripted_stream.h"

namespace {

class ReadingHandler : public PQMessageHandler {
public:
    using PQMessageHandler::PQMessageHandler;
    int32_t On704(const uint8_t*) override {
        int32_t a = 0, b = 0;
        uint8_t data[512];
        GetCurrentMessage()->GetInt(0, &a);
        GetCurrentMessage()->GetInt(1, &b);
        GetCurrentMessage()->GetBlob(0, data, sizeof data);
        return static_cast<int32_t>(static_cast<uint32_t>(a) ^ static_cast<uint32_t>(b));
    }
    int32_t On302(const uint8_t*) override {
        char text[50];
        int32_t status = 0;
        GetCurrentMessage()->GetInt(0, &status);
        GetCurrentMessage()->GetString(0, text, sizeof text - 1);
        return status;
    }
};

struct Setup {
    host::ws::TestSocketProvider provider;
    MessageFormatList formats;
    PQComMgr* mgr = nullptr;
    Setup() {
        scripted::Install(provider);
        host::ws::SetSocketProvider(&provider);
        RegisterMessageFormats(&formats);
        mgr = new PQComMgr;
        if (mgr->Startup() != 0) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    if (size < 1) return 0;
    scripted::g_stream.Reset();
    const size_t maxPiece = 1 + data[0] % 64;
    uint32_t cut = data[0];
    for (size_t i = 1; i < size;) {
        cut = cut * 1103515245u + 12345u;
        size_t n = 1 + (cut >> 16) % maxPiece;
        if (n > size - i) n = size - i;
        scripted::g_stream.chunks.emplace_back(data + i, data + i + n);
        i += n;
    }

    PQSocketRef s = setup.mgr->CreateSocket(kPQSocketTcp);
    if (!s) std::abort();
    s->Open(0xFFFFFFFFu, 0);
    ReadingHandler handler(&setup.formats);
    const size_t limit = size + 16;
    for (size_t turn = 0;; ++turn) {
        if (turn > limit) std::abort();  // a turn that took nothing: endless loop
        const int32_t r = s->Receive();
        if (r < 0) break;
        if (r == 0) continue;
        uint8_t head[kPQHeaderSize];
        const int32_t got = s->Read(head, sizeof head, true);
        PQMessageHeader header;
        if (!header.Read(head, static_cast<size_t>(got))) {
            s->Read(nullptr, r, false);
            continue;
        }
        PQMessage msg(&setup.formats);
        uint8_t* buffer = nullptr;
        if (!msg.DecodeHeader(header, &buffer, static_cast<uint32_t>(r))) break;  // the loop ends
        if (s->Read(buffer, static_cast<int32_t>(header.totalLength), false) !=
            static_cast<int32_t>(header.totalLength))
            std::abort();
        s->Read(nullptr, r, false);  // bytes after the message in the frame
        if (msg.DecodeFields()) handler.Dispatch(&msg, header, buffer);
    }
    setup.mgr->CloseSocket(s);
    return 0;
}
