/*
 * Keeps one owned MessageFormat per id, with an array beside the list so that ids 0 to 1023 are
 * found without a walk.
 */
#include "client/commlib/FrmtCtrl.h"

MessageFormatList::~MessageFormatList() {
    while (!list_.IsEmpty()) delete list_.RemoveHead();
}

const MessageFormat* MessageFormatList::Find(int32_t id) const {
    // Null is final here, since Define enters in-range ids in index_.
    if (id >= 0 && id < kIndexSize) return index_[id];
    for (BlockList::Position p = list_.GetHeadPosition(); p;) {
        const MessageFormat* f = BlockListOf<MessageFormat>::GetNext(p);
        if (f->GetId() == id) return f;
    }
    return nullptr;
}

void MessageFormatList::Define(int32_t id, const char* format) {
    MessageFormat* existing = const_cast<MessageFormat*>(Find(id));
    if (existing) {
        // Re-parsing in place keeps pointers from Find valid.
        existing->Parse(format);
        return;
    }
    auto* f = new MessageFormat(id);
    f->Parse(format);
    list_.AddTail(f);
    if (id >= 0 && id < kIndexSize) index_[id] = f;
}
