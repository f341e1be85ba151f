#include "lobby/settings.h"

#include "host/folders.h"
#include "host/ini.h"

namespace lobby {

namespace {

std::string Setting(const char* key, const char* fallback) {
    return host::GetPrivateProfileString("Service", key, fallback,
                                         WindowsFolder() + "/moxlink.ini");
}

}  // namespace

std::string WindowsFolder() { return host::ConfigFolder("valdor"); }

std::string HelpPage() { return Setting("HelpPage", "http://www.moxnet.example/help/"); }

std::string SupportAddress() { return Setting("SupportAddress", "support@moxnet.example"); }

}  // namespace lobby
