// Help pages: the game's help is one HTML page per context number in the help folder of
// the data folder ("help/<context>.html"; "help/index.html" stands in for a page that is
// missing). A page opens in the user's browser: xdg-open is run directly (never through
// a shell) with the page's absolute path as its one argument, and is not waited for.
// Only regular files that lie inside the data folder's help folder (after every link is
// followed) are ever opened.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "host/api.h"

namespace host {

// The page a context opens: the absolute path of its page, or of the index when the page
// is missing; "" when neither is there.
HOST_API std::string HelpPagePath(uint32_t context);

// Opens the context's page; false when there is no page to open or the browser could
// not be started.
HOST_API bool OpenHelpPage(uint32_t context);

// Test hook: when set, OpenHelpPage hands the page's path to it instead of starting the
// browser, and returns its answer. An empty function removes the hook.
HOST_API void SetHelpOpenHook(std::function<bool(const std::string& path)> hook);

}  // namespace host
