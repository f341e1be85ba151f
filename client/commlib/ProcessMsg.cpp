/*
 * Routes a message to the handler for its id and unpacks bundles by routing each inner message the
 * same way. Dispatch records the message in current_, because handlers receive only raw bytes and
 * OnBundle needs the object. An id without a slot gives 0, while the default handlers give -1.
 */
#include "client/commlib/ProcessMsg.h"

PQMessageHandler::PQMessageHandler(const MessageFormatList* formats) : formats_(formats) {}

PQMessageHandler::~PQMessageHandler() = default;

int32_t PQMessageHandler::Dispatch(PQMessage* msg, const PQMessageHeader& header,
                                   const uint8_t* raw) {
    current_ = msg;
    switch (header.id) {
    case kBundleMessageId: return OnBundle(raw);
#define PQ_DISPATCH_CASE(id) \
    case id: return On##id(raw);
        PQ_HANDLER_SLOTS(PQ_DISPATCH_CASE)
#undef PQ_DISPATCH_CASE
    default: return 0;
    }
}

bool PQMessageHandler::HasHandler(int32_t id) {
    switch (id) {
    case kBundleMessageId:
#define PQ_HAS_CASE(id) case id:
        PQ_HANDLER_SLOTS(PQ_HAS_CASE)
#undef PQ_HAS_CASE
        return true;
    default: return false;
    }
}

int32_t PQMessageHandler::OnBundle(const uint8_t*) {
    PQMessage* msg = current_;
    // The depth limit stops bundles nested in bundles from recursing without end.
    if (!msg || bundleDepth_ >= kMaxBundleDepth) return -1;
    BundleReader reader(formats_);
    if (reader.Load(*msg) < 13) return -1;
    ++bundleDepth_;
    // Stays -1 if no inner message is read; otherwise the last one's result is returned.
    int32_t result = -1;
    PQMessageHeader h;
    while (reader.Next(msg, &h) == 1) result = Dispatch(msg, h, msg->GetBuffer());
    --bundleDepth_;
    current_ = msg;
    return result;
}

#define PQ_DEFAULT_HANDLER(id) \
    int32_t PQMessageHandler::On##id(const uint8_t*) { return -1; }
PQ_HANDLER_SLOTS(PQ_DEFAULT_HANDLER)
#undef PQ_DEFAULT_HANDLER
