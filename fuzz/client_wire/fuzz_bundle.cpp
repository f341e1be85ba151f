// Fuzz target: bundles (message id 1) and their inner messages, nested bundles
// included.
//
// Input: the blob of a bundle. It is wrapped into a bundle message, which is built,
// received, walked with the bundle reader (following inner bundles to the depth
// limit) and dispatched through a message handler; the input is also offered as a
// whole raw bundle message.
//
// Checks: no read outside the blob, every walk ends, and no walk hands out more inner
// messages than 12-byte steps fit into the blob.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/commlib/Bundle.h"
#include "client/commlib/FrmtCtrl.h"
#include "client/commlib/MsgDef.h"
#include "client/commlib/MsgHdr.h"
#include "client/commlib/ProcessMsg.h"

namespace {

const MessageFormatList& Formats() { return StandardMessageFormats(); }

// Walks one bundle message; returns the inner messages handed out, nested included.
long Walk(const PQMessage& bundle, int depth) {
    BundleReader reader(&Formats());
    const int32_t length = reader.Load(bundle);
    if (length < 13) return 0;
    PQMessage current(&Formats());
    PQMessageHeader h;
    long count = 0, steps = 0;
    int r;
    while ((r = reader.Next(&current, &h)) == 1) {
        ++steps;
        if (steps > length / 12) std::abort();  // each inner message is at least 12 bytes
        if (h.totalLength < kPQHeaderSize || current.GetBufferLength() != h.totalLength)
            std::abort();
        ++count;
        if (h.id == kBundleMessageId && depth + 1 < kMaxBundleDepth)
            count += Walk(current, depth + 1);
    }
    if (r != 0 && r != -1) std::abort();
    if (reader.Next(&current, &h) != 0) std::abort();
    return count;
}

// A handler that counts what reaches it.
class CountingHandler : public PQMessageHandler {
public:
    using PQMessageHandler::PQMessageHandler;
    long seen = 0;
    int32_t On207(const uint8_t*) override { return Seen(); }
    int32_t On704(const uint8_t*) override {
        const uint8_t* data;
        uint32_t n;
        if (GetCurrentMessage()->GetBlobView(0, &data, &n) != 1) std::abort();
        volatile uint8_t sum = 0;
        for (uint32_t k = 0; k < n; ++k) sum = static_cast<uint8_t>(sum + data[k]);
        return Seen();
    }

private:
    int32_t Seen() {
        if (++seen > kPQMaxMessageLength) std::abort();
        return static_cast<int32_t>(seen);
    }
};

void DispatchBundle(PQMessage* bundle) {
    CountingHandler handler(&Formats());
    handler.Dispatch(bundle, bundle->GetHeader(), bundle->GetBuffer());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kPQMaxMessageLength) return 0;
    uint8_t* held = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(held, data, size);

    PQMessage built(&Formats());
    if (built.BeginEncode(kBundleMessageId) != 1) std::abort();
    built.SetBlob(0, held, static_cast<uint32_t>(size));
    const uint8_t* out;
    uint32_t n;
    if (built.Encode(&out, &n) == 1) {
        PQMessage received(&Formats());
        if (received.Decode(out, n) != 1) std::abort();
        Walk(received, 0);
        DispatchBundle(&received);
    } else if (size + 16 <= kPQMaxMessageLength) {
        std::abort();  // any blob that fits must build
    }

    // The same bytes as a raw bundle message of their own.
    PQMessage raw(&Formats());
    if (raw.Decode(held, size) == 1 && raw.GetId() == kBundleMessageId) Walk(raw, 0);
    std::free(held);
    return 0;
}
