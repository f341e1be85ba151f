/*
 * Unpacks a bundle message into the messages inside it. Load decodes the outer message and keeps a
 * copy of its blob; each Next then decodes the message at offset_ and moves past it. A failure in
 * either sets malformed_, which ends the walk until another Load.
 */
#include "client/commlib/Bundle.h"

#include <cstring>

BundleReader::BundleReader(const MessageFormatList* formats) : own_(formats) {}

int32_t BundleReader::Load(const PQMessage& bundle) {
    return Load(bundle.GetBuffer(), bundle.GetBufferLength());
}

int32_t BundleReader::Load(const uint8_t* raw, uint32_t size) {
    // Earlier state is dropped first, so a failed Load leaves nothing of the previous bundle to
    // walk.
    blob_.clear();
    offset_ = 0;
    loaded_ = false;
    malformed_ = false;
    if (!raw || !own_.Decode(raw, size) || own_.GetId() != kBundleMessageId) {
        own_.Clear();
        malformed_ = true;
        return -1;
    }
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    if (!own_.GetBlobView(0, &data, &length)) {
        own_.Clear();
        malformed_ = true;
        return -1;
    }
    blob_.assign(data, data + length);
    own_.Clear();
    loaded_ = true;
    return static_cast<int32_t>(length);
}

int BundleReader::Next(PQMessage* msg, PQMessageHeader* header) {
    const uint32_t length = static_cast<uint32_t>(blob_.size());
    // A blob shorter than 13 bytes holds no message with fields: nothing is handled.
    if (!loaded_ || malformed_ || length < 13 || offset_ >= length) return 0;
    PQMessageHeader h;
    const uint32_t left = length - offset_;
    // Bounding totalLength by the bytes left keeps the memcpy below inside the blob.
    if (!msg || !h.Read(blob_.data() + offset_, left) || h.totalLength < kPQHeaderSize ||
        h.totalLength > left) {
        malformed_ = true;
        return -1;
    }
    uint8_t* buffer = nullptr;
    if (!msg->DecodeHeader(h, &buffer, left)) {
        malformed_ = true;
        return -1;
    }
    std::memcpy(buffer, blob_.data() + offset_, h.totalLength);
    if (!msg->DecodeFields()) {
        malformed_ = true;
        return -1;
    }
    // In a 30-byte blob, messages of 18 and 12 bytes move offset_ to 18, then 30, and the next
    // call answers 0.
    offset_ += h.totalLength;  // at least 12, so the walk always advances
    if (header) *header = h;
    return 1;
}
