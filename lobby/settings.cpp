/*
 * Looks up the service's addresses in the ini file, each with a built-in default. Every lookup
 * goes through Setting, and no value is kept here between calls. WebPageAddress builds some pages
 * from the site address and reads the others from their own keys.
 */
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

std::string WebPageAddress(WebPage page) {
    const std::string site = Setting("HomePage", "http://www.moxnet.example/");
    // Adds a slash only where one is missing. An empty site is tested first because back() needs a
    // character; the lounge page is then just "lounge/".
    const std::string root = site.empty() || site.back() == '/' ? site : site + "/";
    switch (page) {
    case WebPage::kHelp: return HelpPage();
    case WebPage::kHome: return site;
    case WebPage::kLounge: return root + "lounge/";
    case WebPage::kSearch: return root + "search/";
    case WebPage::kReviews: return root + "reviews/";
    case WebPage::kTournaments: return root + "tournaments/";
    case WebPage::kGameNews: return Setting("GameNews", "http://www.moxgames.example/news/");
    case WebPage::kMakerHome: return Setting("MakerHome", "http://www.valdor.example/");
    }
    // Reached only by a value outside the enum.
    return site;
}

}  // namespace lobby
