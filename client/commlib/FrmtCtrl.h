// MessageFormatList: the parsed formats of the message ids, in registration order.
//
// One list exists per session, created before any connection is made (see
// RegisterMessageFormats in MsgDef.h). It owns its MessageFormats and deletes them
// with itself. After registration it is only read, so receive and send threads may
// look formats up at once without a lock.
#pragma once

#include <cstdint>

#include "client/commlib/Format.h"
#include "client/commlib/LstBlck.h"

class MessageFormatList {
public:
    MessageFormatList() = default;
    ~MessageFormatList();
    MessageFormatList(const MessageFormatList&) = delete;
    MessageFormatList& operator=(const MessageFormatList&) = delete;

    // The first format registered for the id, or null.
    const MessageFormat* Find(int32_t id) const;
    // Re-parses the id's format when it is present, else appends a new one. The
    // parse result is not checked (a trailing blank, as in 318, still keeps every
    // field).
    void Define(int32_t id, const char* format);

    int32_t GetCount() const { return list_.GetCount(); }
    // Registration order: for (auto p = list.GetHeadPosition(); p;) { auto* f = list.GetNext(p); }
    BlockList::Position GetHeadPosition() const { return list_.GetHeadPosition(); }
    static const MessageFormat* GetNext(BlockList::Position& pos) {
        return BlockListOf<MessageFormat>::GetNext(pos);
    }

private:
    // Direct index for the ids the service uses (all below 1024); other ids are
    // found by walking the list.
    static constexpr int32_t kIndexSize = 1024;
    BlockListOf<MessageFormat> list_;
    MessageFormat* index_[kIndexSize] = {};
};
