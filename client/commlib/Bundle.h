// Bundles: message id 1, one blob holding whole messages back to back, each with its
// own 12-byte header.
//
// The reader copies the bundle's blob and hands out its inner messages one by one,
// decoding each into a message object the caller gives (the dispatcher reuses its
// current message):
//
//   BundleReader reader(formats);
//   if (reader.Load(bundleMessage) < 13) return -1;     // nothing to handle
//   int32_t result = -1;
//   PQMessageHeader h;
//   while (reader.Next(&current, &h) == 1) result = Dispatch(&current, h, current.GetBuffer());
//
// A blob shorter than 13 bytes holds nothing. The walk stops, dropping the rest of
// the bundle, at the first inner message whose header does not fit, whose total
// length is below 12 or runs past the blob, or which is refused (unknown id, bad
// flags, a field past its end); it never reads outside the blob and always ends.
// A bundle may hold bundles; a dispatcher must not follow them deeper than
// kMaxBundleDepth (an inner bundle below that depth is dropped).
#pragma once

#include <cstdint>
#include <vector>

#include "client/commlib/MsgHdr.h"

class MessageFormatList;

constexpr int32_t kBundleMessageId = 1;
constexpr int kMaxBundleDepth = 4;

class BundleReader {
public:
    explicit BundleReader(const MessageFormatList* formats);

    // Decodes the bundle a second time from its raw bytes into the reader's own
    // message and copies its blob. Returns the blob's length L (a walk happens only
    // when L >= 13), or -1 when the message is not a well-formed bundle.
    int32_t Load(const PQMessage& bundle);
    // The same from the raw bytes of a bundle message.
    int32_t Load(const uint8_t* raw, uint32_t size);

    // Decodes the next inner message into msg (its header also into *header):
    // 1 done, 0 no more, -1 malformed (the walk has stopped).
    int Next(PQMessage* msg, PQMessageHeader* header);

    uint32_t GetLength() const { return static_cast<uint32_t>(blob_.size()); }
    bool WasMalformed() const { return malformed_; }

private:
    PQMessage own_;
    std::vector<uint8_t> blob_;
    uint32_t offset_ = 0;
    bool loaded_ = false;
    bool malformed_ = false;
};
