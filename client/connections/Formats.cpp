#include "client/connections/Formats.h"

#include <atomic>
#include <mutex>

#include "client/commlib/FrmtCtrl.h"
#include "client/commlib/MsgDef.h"

namespace {
std::once_flag g_once;
std::atomic<const MessageFormatList*> g_table{nullptr};
}  // namespace

const MessageFormatList* CreateMessageFormatList() {
    std::call_once(g_once, [] {
        // Never freed: a receive thread still ending after the library has closed may
        // read it.
        auto* list = new MessageFormatList;
        RegisterMessageFormats(list);
        g_table.store(list);
    });
    return g_table.load();
}

const MessageFormatList* GetMessageFormatList() { return g_table.load(); }
