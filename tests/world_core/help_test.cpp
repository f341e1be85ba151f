// Help: the page of a context in the data folder's help folder (the index for a missing
// one, never a file outside it), opened by xdg-open with the page as its one argument, and
// reached from a dialog's Help button, the F1 key and the right-click menu.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/window.h"
#include "engine/widgets/dialog.h"
#include "host/help.h"
#include "tests/world_core/world_fixture.h"

namespace worldtest {
namespace {

namespace fs = std::filesystem;

// A data folder of the test's own, named by TROMBLE_DATA for the test's length.
class HelpFolder {
public:
    HelpFolder() {
        root_ = fs::temp_directory_path() / ("world-help-" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "help");
        for (const char* page : {"241.html", "index.html"}) Write(root_ / "help" / page, page);
        const char* old = std::getenv("TROMBLE_DATA");
        old_ = old ? old : "";
        hadOld_ = old != nullptr;
        setenv("TROMBLE_DATA", root_.c_str(), 1);
    }
    ~HelpFolder() {
        if (hadOld_)
            setenv("TROMBLE_DATA", old_.c_str(), 1);
        else
            unsetenv("TROMBLE_DATA");
        fs::remove_all(root_);
    }
    static void Write(const fs::path& path, const std::string& text) {
        std::ofstream(path) << text;
    }
    fs::path Help() const { return fs::canonical(root_ / "help"); }
    const fs::path& Root() const { return root_; }

private:
    fs::path root_;
    std::string old_;
    bool hadOld_ = false;
};

TEST(WorldHelpPages, APageOrTheIndexButNothingOutsideTheHelpFolder) {
    HelpFolder data;
    const fs::path help = data.Help();
    fs::create_directory(help / "300.html");                   // a folder, not a page
    HelpFolder::Write(data.Root() / "secret.html", "secret");  // outside the help folder
    fs::create_symlink(data.Root() / "secret.html", help / "301.html");
    fs::create_symlink(help / "241.html", help / "302.html");  // a link that stays inside
    const struct {
        uint32_t context;
        std::string page;
    } cases[] = {
        {241, (help / "241.html").string()},   {999, (help / "index.html").string()},
        {300, (help / "index.html").string()}, {301, (help / "index.html").string()},
        {302, (help / "241.html").string()},
    };
    for (const auto& c : cases) EXPECT_EQ(host::HelpPagePath(c.context), c.page) << c.context;
    fs::remove(help / "index.html");
    EXPECT_EQ(host::HelpPagePath(999), "");
    EXPECT_FALSE(host::OpenHelpPage(999));
    fs::remove_all(help);
    EXPECT_EQ(host::HelpPagePath(241), "");
}

TEST(WorldHelpPages, TheBrowserIsStartedWithThePageAsItsOneArgument) {
    HelpFolder data;
    // An xdg-open of the test's own, first on the path, that writes down its arguments.
    const fs::path bin = data.Root() / "bin";
    fs::create_directories(bin);
    const fs::path said = data.Root() / "said";
    HelpFolder::Write(bin / "xdg-open",
                      "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > '" +
                          said.string() + ".tmp'\nmv '" + said.string() + ".tmp' '" +
                          said.string() + "'\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    EXPECT_TRUE(host::OpenHelpPage(241));
    std::string args;
    for (int i = 0; i < 600 && !fs::exists(said); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(said);
    std::getline(in, args);
    EXPECT_EQ(args, "[" + (data.Help() / "241.html").string() + "]");
    // Without a browser to start the page is not opened.
    setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(host::OpenHelpPage(241));
    setenv("PATH", oldPath.c_str(), 1);
}

class WorldHelp : public WorldTest {
protected:
    void TearDown() override {
        host::SetHelpOpenHook(nullptr);
        WorldTest::TearDown();
    }
    void RecordPages() {
        host::SetHelpOpenHook([this](const std::string& page) {
            pages.push_back(fs::path(page).filename().string());
            return true;
        });
    }
    std::vector<std::string> pages;
};

TEST_F(WorldHelp, ADialogsHelpButtonAndF1OpenTheirPages) {
    RecordPages();
    StartIn(kRoomMap);
    auto* box = new ViewGroup(true, 0);
    box->helpContext = 157;  // its Help button takes it when it is made
    box->Layout(5);          // OK and Help
    GroupViewButton* help = box->Button(DialogButton::kHelp);
    ASSERT_NE(help, nullptr);
    help->Choose();
    EXPECT_EQ(pages, std::vector<std::string>{"157.html"});
    EXPECT_EQ(box->result, ResultCode(DialogButton::kHelp));
    delete box;
    // F1 asks for the help of the room: the map's.
    host::Message f1;
    f1.kind = host::Message::kKeyDown;
    f1.key = host::vk::kF1;
    window->Procedure(f1);
    EXPECT_EQ(pages, (std::vector<std::string>{"157.html", "241.html"}));
    // A context without a page of its own opens the index.
    Window::OpenHelp(4242);
    EXPECT_EQ(pages.back(), "index.html");
}

}  // namespace
}  // namespace worldtest
