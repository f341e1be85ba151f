// The dispatcher: every id reaches its own handler, bundles are walked through the
// same handler, malformed and deep bundles end safely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "client/commlib/FrmtCtrl.h"
#include "client/commlib/MsgDef.h"
#include "client/commlib/MsgHdr.h"
#include "client/commlib/ProcessMsg.h"

namespace {

// Checks how a message id leads to a handler method, using two handlers derived from
// PQMessageHandler. RecordingHandler replaces the bundle walk and every slot to show which one
// ran, while GameHandler keeps the base walk to show what happens to inner messages. Test bytes
// are made by Encode, joined by Concat into a bundle's blob, then decoded and dispatched by
// Deliver. They all share this one format table, which is built on first use and kept until the
// process ends.
MessageFormatList& Formats() {
    static MessageFormatList* list = [] {
        auto* l = new MessageFormatList;
        RegisterMessageFormats(l);
        return l;
    }();
    return *list;
}

// The handler slots in their order, first to last, as the protocol's handler table lists
// them (written out here, not taken from the code's own list): ascending ids but for 315
// before 314, 415 before 406 to 414, 506 before 503 to 505, and 627 before 620 to 626.
// Slot 1 is the bundle's (OnBundle).
#define SLOTS_AS_DOCUMENTED(X)                                                                     \
    X(2)                                                                                           \
    X(101) X(102) X(103) X(104) X(105) X(106) X(107) X(108) X(109) X(110) X(111) X(201) X(202)     \
        X(203) X(204) X(205) X(206) X(207) X(208) X(209) X(301) X(302) X(303) X(304) X(305) X(306) \
            X(307) X(308) X(309) X(310) X(311) X(312) X(313) X(315) X(314) X(316) X(317) X(318)    \
                X(319) X(401) X(402) X(403) X(404) X(405) X(415) X(406) X(407) X(408) X(409)       \
                    X(410) X(411) X(412) X(413) X(414) X(416) X(417) X(418) X(419) X(420) X(421)   \
                        X(422) X(423) X(424) X(501) X(502) X(506) X(503) X(504) X(505) X(507)      \
                            X(508) X(601) X(602) X(603) X(604) X(605) X(606) X(607) X(608) X(609)  \
                                X(610) X(611) X(612) X(613) X(614) X(615) X(616) X(617) X(618)     \
                                    X(619) X(627) X(620) X(621) X(622) X(623) X(624) X(625) X(626) \
                                        X(628) X(629) X(630) X(631) X(632) X(633) X(634) X(635)    \
                                            X(636) X(637) X(638) X(701) X(702) X(703) X(704)       \
                                                X(705) X(801) X(802) X(803) X(804) X(805) X(901)   \
                                                    X(902) X(903) X(904) X(905) X(906) X(907)      \
                                                        X(951) X(952) X(953) X(954) X(955)

// Records which slot ran for every id. It overrides the documented slots: a slot the code
// lacks does not compile, one the documentation lacks is never overridden.
class RecordingHandler : public PQMessageHandler {
public:
    using PQMessageHandler::PQMessageHandler;
    std::vector<int32_t> calls;
    // Replaces the base walk, so a bundle sent to this handler would be recorded as 1 and its blob
    // left unread.
    int32_t OnBundle(const uint8_t*) override {
        calls.push_back(1);
        return 1;
    }
// Returning the id lets a test compare Dispatch's result with the slot that ran, besides checking
// the recorded call.
#define PQ_RECORD(id)                         \
    int32_t On##id(const uint8_t*) override { \
        calls.push_back(id);                  \
        return id;                            \
    }
    SLOTS_AS_DOCUMENTED(PQ_RECORD)
#undef PQ_RECORD
};

// A slot's place in the virtual table (the Itanium ABI keeps 1 + its offset in a
// pointer to a virtual member function).
template <typename F>
uintptr_t SlotOffset(F slot) {
    uintptr_t words[2];
    // The copy below is only valid if a member pointer is exactly two words, so another layout
    // stops the build instead of giving wrong offsets.
    static_assert(sizeof(F) == sizeof(words));
    std::memcpy(words, &slot, sizeof words);
    // For a virtual member the first word is the byte offset plus 1. A stored 17, for example,
    // means offset 16, the third entry when pointers take 8 bytes.
    return words[0] - 1;
}

struct DocumentedSlot {
    int32_t id;
    uintptr_t offset;
};

const std::vector<DocumentedSlot>& DocumentedSlots() {
    // The bundle's entry is written by hand because its method is not named after its id. The
    // macro list supplies the rest in documented order, which the order test relies on, so the
    // vector must not be sorted in place.
    static const std::vector<DocumentedSlot> slots = {{1, SlotOffset(&PQMessageHandler::OnBundle)},
#define PQ_DOCUMENTED(id) {id, SlotOffset(&PQMessageHandler::On##id)},
                                                      SLOTS_AS_DOCUMENTED(PQ_DOCUMENTED)
#undef PQ_DOCUMENTED
    };
    return slots;
}

// Handles keep-alives and game messages, as a game-message connection's handler does;
// bundles use the base walk.
class GameHandler : public PQMessageHandler {
public:
    using PQMessageHandler::PQMessageHandler;
    // Ids in the order their handlers ran; only 704 also adds its blob to data, so the two vectors
    // can differ in length.
    std::vector<int32_t> order;
    std::vector<std::vector<uint8_t>> data;
    int32_t On207(const uint8_t*) override {
        order.push_back(207);
        // Differs from the 0 of an unknown id and the -1 of an ignored one, so a test can tell
        // that this handler supplied the result.
        return 2070;
    }
    int32_t On704(const uint8_t* raw) override {
        int32_t sender = -1;
        EXPECT_EQ(GetCurrentMessage()->GetInt(0, &sender), 1);
        // Also holds for a message inside a bundle: while its handler runs, the current message
        // must be the inner one, not the bundle around it.
        EXPECT_EQ(raw, GetCurrentMessage()->GetBuffer());
        std::vector<uint8_t> blob(static_cast<size_t>(GetCurrentMessage()->GetBlobLength(0)));
        GetCurrentMessage()->GetBlob(0, blob.data(), static_cast<uint32_t>(blob.size()));
        order.push_back(704);
        data.push_back(blob);
        // Adding the sender shows which of several 704 messages gave the final result: sender 5
        // gives 7045.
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
    // Of the ids listed here only 704 also gets its two integers. Any other id, such as 207, is
    // encoded with no field set, and a blob passed for it is ignored.
    if (id == 1 || id == 704 || id == 703)
        m.SetBlob(0, blob.data(), static_cast<uint32_t>(blob.size()));
    const uint8_t* bytes = nullptr;
    uint32_t len = 0;
    EXPECT_EQ(m.Encode(&bytes, &len), 1);
    // Returns a copy, so the bytes stay usable after the local message is gone.
    return std::vector<uint8_t>(bytes, bytes + len);
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    // Messages are joined without separators or padding. A walk over the result can find the next
    // message only through the total length in each header.
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Decodes a received message and dispatches it, as a receive loop does.
int32_t Deliver(PQMessageHandler& h, const std::vector<uint8_t>& bytes) {
    PQMessage m(&Formats());
    EXPECT_EQ(m.Decode(bytes.data(), bytes.size()), 1);
    // Decoding must come first, because the header and the buffer passed on are read from the
    // decoded message.
    return h.Dispatch(&m, m.GetHeader(), m.GetBuffer());
}

}  // namespace

TEST(Dispatcher, TheSlotsAreTheDocumentedOnesInTheirOrder) {
    const std::vector<DocumentedSlot>& slots = DocumentedSlots();
    ASSERT_EQ(slots.size(), 133u);
    // Strictly rising offsets prove the order of declaration in the handler class. Moving a
    // virtual method there fails here even though dispatch by id would still work.
    for (size_t i = 1; i < slots.size(); ++i)
        EXPECT_LT(slots[i - 1].offset, slots[i].offset)
            << slots[i - 1].id << " must come before " << slots[i].id;
    // The ids with a handler are the documented ones, no more.
    std::vector<int32_t> documented, withHandler;
    for (const DocumentedSlot& s : slots) documented.push_back(s.id);
    // The scan yields ids in ascending order, while the documented list has exceptions such as 315
    // before 314. That is why the documented ids are sorted before the comparison.
    for (int32_t id = 0; id < 1000; ++id)
        if (PQMessageHandler::HasHandler(id)) withHandler.push_back(id);
    std::sort(documented.begin(), documented.end());
    EXPECT_EQ(withHandler, documented);
}

TEST(Dispatcher, EveryIdReachesItsOwnSlot) {
    RecordingHandler h(&Formats());
    PQMessage m(&Formats());
    for (const DocumentedSlot& slot : DocumentedSlots()) {
        PQMessageHeader header;
        header.totalLength = 12;
        header.id = slot.id;
        h.calls.clear();
        if (slot.id == 1) continue;  // a bundle without its blob: its own test below
        // A null raw pointer is fine here because the recording methods never read it.
        EXPECT_EQ(h.Dispatch(&m, header, nullptr), slot.id) << slot.id;
        EXPECT_EQ(h.calls, std::vector<int32_t>{slot.id});
    }
    // Every message id of the table has its slot.
    for (int i = 0; i < kMessageIdCount; ++i)
        EXPECT_TRUE(PQMessageHandler::HasHandler(kMessageIds[i]));
}

TEST(Dispatcher, UnknownIdsCallNothingAndDefaultsIgnore) {
    RecordingHandler rec(&Formats());
    PQMessageHandler base(&Formats());
    PQMessage m(&Formats());
    // Most of these sit right beside a valid id: 3 follows 2, 100 precedes 101, 500 precedes 501
    // and 956 follows 955. The others are zero, negative or far too large.
    for (int32_t id : {0, 3, 100, 500, 956, -1, 1000000}) {
        PQMessageHeader header;
        header.id = id;
        EXPECT_EQ(rec.Dispatch(&m, header, nullptr), 0);
        EXPECT_FALSE(PQMessageHandler::HasHandler(id));
    }
    EXPECT_TRUE(rec.calls.empty());
    PQMessageHeader header;
    header.id = 704;
    // An id with a slot that nobody overrides gives -1, unlike the 0 of an id without a slot. The
    // current message is set even then.
    EXPECT_EQ(base.Dispatch(&m, header, nullptr), -1);
    EXPECT_EQ(base.GetCurrentMessage(), &m);
}

TEST(Dispatcher, BundleDispatchesItsMessagesInOrderThroughTheSameHandler) {
    GameHandler h(&Formats());
    const auto bundle =
        Encode(1, Concat({Encode(704, {1, 2, 3}, 4), Encode(207), Encode(704, {9}, 5)}));
    // The second 704 has sender 5, so the bundle returns 7040 + 5.
    EXPECT_EQ(Deliver(h, bundle), 7045);  // the last inner result
    EXPECT_EQ(h.order, (std::vector<int32_t>{704, 207, 704}));
    ASSERT_EQ(h.data.size(), 2u);
    EXPECT_EQ(h.data[0], (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(h.data[1], (std::vector<uint8_t>{9}));
}

// Inner headers are 12 bytes and start with the total length and the id, high byte first, so 0xCF
// is 207 and 1, 0xF4 is 500. A bad length ends the walk but keeps the result of the messages
// already handled. A blob of just 12 bytes is not walked at all, though the same message is
// handled when more bytes follow it.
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
        // Two messages are needed, since a blob holding a single 12-byte message would give -1 at
        // any depth.
        std::vector<uint8_t> m = Concat({Encode(207), Encode(207)});
        for (int i = 0; i < depth; ++i) m = Encode(1, m);
        GameHandler h(&Formats());
        const int32_t r = Deliver(h, m);
        if (depth <= kMaxBundleDepth) {
            EXPECT_EQ(r, 2070);
            EXPECT_EQ(h.order.size(), 2u);
        } else {
            // Past the limit the innermost messages are not reached, so the outermost call reports
            // -1 rather than a partial result.
            EXPECT_EQ(r, -1);
            EXPECT_TRUE(h.order.empty());
        }
    }
}
