// The dispatcher: every id reaches its own handler, bundles are walked through the
// same handler, malformed and deep bundles end safely.
#include <gtest/gtest.h>

#include <vector>

#include "client/commlib/FrmtCtrl.h"
#include "client/commlib/MsgDef.h"
#include "client/commlib/MsgHdr.h"
#include "client/commlib/ProcessMsg.h"

namespace {

MessageFormatList& Formats() {
    static MessageFormatList* list = [] {
        auto* l = new MessageFormatList;
        RegisterMessageFormats(l);
        return l;
    }();
    return *list;
}

// Records which slot ran for every id.
class RecordingHandler : public PQMessageHandler {
public:
    using PQMessageHandler::PQMessageHandler;
    std::vector<int32_t> calls;
    int32_t OnBundle(const uint8_t*) override {
        calls.push_back(1);
        return 1;
    }
#define PQ_RECORD(id)                         \
    int32_t On##id(const uint8_t*) override { \
        calls.push_back(id);                  \
        return id;                            \
    }
    PQ_HANDLER_SLOTS(PQ_RECORD)
#undef PQ_RECORD
};

// Handles keep-alives and game messages, as a game-message connection's handler does;
// bundles use the base walk.
class GameHandler : public PQMessageHandler {
public:
    using PQMessageHandler::PQMessageHandler;
    std::vector<int32_t> order;
    std::vector<std::vector<uint8_t>> data;
    int32_t On207(const uint8_t*) override {
        order.push_back(207);
        return 2070;
    }
    int32_t On704(const uint8_t* raw) override {
        int32_t sender = -1;
        EXPECT_EQ(GetCurrentMessage()->GetInt(0, &sender), 1);
        EXPECT_EQ(raw, GetCurrentMessage()->GetBuffer());
        std::vector<uint8_t> blob(static_cast<size_t>(GetCurrentMessage()->GetBlobLength(0)));
        GetCurrentMessage()->GetBlob(0, blob.data(), static_cast<uint32_t>(blob.size()));
        order.push_back(704);
        data.push_back(blob);
        return 7040 + sender;
    }
};

std::vector<uint8_t> Encode(int32_t id, const std::vector<uint8_t>& blob = {}, int32_t sender = 0) {
    PQMessage m(&Formats());
    EXPECT_EQ(m.BeginEncode(id), 1);
    if (id == 704) {
        m.SetInt(0, sender);
        m.SetInt(1, 0);
    }
    if (id == 1 || id == 704 || id == 703)
        m.SetBlob(0, blob.data(), static_cast<uint32_t>(blob.size()));
    const uint8_t* bytes = nullptr;
    uint32_t len = 0;
    EXPECT_EQ(m.Encode(&bytes, &len), 1);
    return std::vector<uint8_t>(bytes, bytes + len);
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Decodes a received message and dispatches it, as a receive loop does.
int32_t Deliver(PQMessageHandler& h, const std::vector<uint8_t>& bytes) {
    PQMessage m(&Formats());
    EXPECT_EQ(m.Decode(bytes.data(), bytes.size()), 1);
    return h.Dispatch(&m, m.GetHeader(), m.GetBuffer());
}

}  // namespace

TEST(Dispatcher, EveryIdReachesItsOwnSlot) {
    RecordingHandler h(&Formats());
    PQMessage m(&Formats());
    for (int i = 0; i < kMessageIdCount; ++i) {
        const int32_t id = kMessageIds[i];
        PQMessageHeader header;
        header.totalLength = 12;
        header.id = id;
        h.calls.clear();
        EXPECT_EQ(h.Dispatch(&m, header, nullptr), id) << id;
        EXPECT_EQ(h.calls, std::vector<int32_t>{id});
        EXPECT_TRUE(PQMessageHandler::HasHandler(id));
    }
    // The swapped slots, by name.
    for (int32_t id : {314, 315, 415, 406, 506, 503, 627, 620, 501}) {
        PQMessageHeader header;
        header.id = id;
        h.calls.clear();
        h.Dispatch(&m, header, nullptr);
        EXPECT_EQ(h.calls, std::vector<int32_t>{id});
    }
}

TEST(Dispatcher, UnknownIdsCallNothingAndDefaultsIgnore) {
    RecordingHandler rec(&Formats());
    PQMessageHandler base(&Formats());
    PQMessage m(&Formats());
    for (int32_t id : {0, 3, 100, 500, 956, -1, 1000000}) {
        PQMessageHeader header;
        header.id = id;
        EXPECT_EQ(rec.Dispatch(&m, header, nullptr), 0);
        EXPECT_FALSE(PQMessageHandler::HasHandler(id));
    }
    EXPECT_TRUE(rec.calls.empty());
    PQMessageHeader header;
    header.id = 704;
    EXPECT_EQ(base.Dispatch(&m, header, nullptr), -1);
    EXPECT_EQ(base.GetCurrentMessage(), &m);
}

TEST(Dispatcher, BundleDispatchesItsMessagesInOrderThroughTheSameHandler) {
    GameHandler h(&Formats());
    const auto bundle =
        Encode(1, Concat({Encode(704, {1, 2, 3}, 4), Encode(207), Encode(704, {9}, 5)}));
    EXPECT_EQ(Deliver(h, bundle), 7045);  // the last inner result
    EXPECT_EQ(h.order, (std::vector<int32_t>{704, 207, 704}));
    ASSERT_EQ(h.data.size(), 2u);
    EXPECT_EQ(h.data[0], (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(h.data[1], (std::vector<uint8_t>{9}));
}

TEST(Dispatcher, BundlesThatHoldNothingOrBreakTheRulesEndSafely) {
    const std::vector<uint8_t> k207 = Encode(207);
    const struct {
        const char* name;
        std::vector<uint8_t> blob;
        int32_t result;
        size_t handled;
    } cases[] = {
        {"empty", {}, -1, 0},
        {"one message without fields (12 bytes)", k207, -1, 0},
        {"inner total length 0", Concat({k207, std::vector<uint8_t>(12, 0)}), 2070, 1},
        {"inner total length 11", Concat({k207, {0, 0, 0, 11, 0, 0, 0, 0xCF, 1, 0, 0, 0}}), 2070,
         1},
        {"inner message running past the blob",
         Concat({k207, {0, 0, 0, 40, 0, 0, 0, 0xCF, 1, 0, 0, 0}}), 2070, 1},
        {"stray bytes after a message", Concat({k207, k207, {0, 0}}), 2070, 2},
        {"unknown inner id", Concat({k207, {0, 0, 0, 12, 0, 0, 1, 0xF4, 1, 0, 0, 0}}), 2070, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameHandler h(&Formats());
        EXPECT_EQ(Deliver(h, Encode(1, c.blob)), c.result);
        EXPECT_EQ(h.order.size(), c.handled);
    }
}

TEST(Dispatcher, NestedBundlesAreFollowedToALimitedDepth) {
    for (int depth = 1; depth <= 6; ++depth) {
        SCOPED_TRACE(depth);
        std::vector<uint8_t> m = Concat({Encode(207), Encode(207)});
        for (int i = 0; i < depth; ++i) m = Encode(1, m);
        GameHandler h(&Formats());
        const int32_t r = Deliver(h, m);
        if (depth <= kMaxBundleDepth) {
            EXPECT_EQ(r, 2070);
            EXPECT_EQ(h.order.size(), 2u);
        } else {
            EXPECT_EQ(r, -1);
            EXPECT_TRUE(h.order.empty());
        }
    }
}
