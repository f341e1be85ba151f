/*
 * Expands one message list twice, once for ids and once for format texts, so that the same index
 * in both arrays belongs to the same message.
 */
#include "client/commlib/MsgDef.h"

#include "client/commlib/FrmtCtrl.h"

const int32_t kMessageIds[kMessageIdCount] = {
#define PQ_MESSAGE(id, format) id,
#include "client/commlib/MsgDef.inc"
};

const char* const kMessageFormats[kMessageIdCount] = {
#define PQ_MESSAGE(id, format) format,
#include "client/commlib/MsgDef.inc"
};

void RegisterMessageFormats(MessageFormatList* list) {
    if (!list) return;
    for (int i = 0; i < kMessageIdCount; ++i) list->Define(kMessageIds[i], kMessageFormats[i]);
}

const MessageFormatList& StandardMessageFormats() {
    struct Registered {
        MessageFormatList list;
        Registered() { RegisterMessageFormats(&list); }
    };
    // A function-local static is constructed once, even when several threads make the first call
    // together; later calls return the same list.
    static const Registered table;
    return table.list;
}

const char* MessageFormatText(int32_t id) {
    for (int i = 0; i < kMessageIdCount; ++i) {
        if (kMessageIds[i] == id) return kMessageFormats[i];
    }
    return nullptr;
}
