// Loose files of the patch folder that cannot stand for their resource: each is said once
// on standard error and the archive's copy is used, so no text, button or picture goes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/bitmap.h"
#include "engine/resources/messagekey.h"
#include "engine/resources/resourcemanager.h"
#include "engine/widgets/text.h"
#include "tests/engine_widgets/widget_fixture.h"

namespace widgettest {
namespace {

class LooseFiles : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        folder_ = std::filesystem::temp_directory_path() /
                  ("tromble_patch_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        ResourceManager::SetPatchFolder(folder_.string());
    }
    void TearDown() override {
        ResourceManager::SetPatchFolder("");
        std::filesystem::remove_all(folder_);
        WidgetTest::TearDown();
    }
    void Put(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_ / name, std::ios::binary | std::ios::trunc) << bytes;
    }
    // The archive's bytes of a resource (a message file of another module).
    static std::string ArchiveBytes(int32_t type, int32_t number) {
        Resource* r = ResourceManager::Main()->GetByNumber(type, number);
        std::string bytes = r && r->Data() ? std::string(reinterpret_cast<const char*>(r->Data()),
                                                         static_cast<size_t>(r->Length()))
                                           : std::string();
        ResourceManager::Main()->Release(r);
        return bytes;
    }
    std::filesystem::path folder_;
};

std::string Said(const std::string& name) {
    return "tromble: the patch folder's " + name +
           " cannot be read as its type; the archive's copy is used\n";
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

TEST_F(LooseFiles, BrokenMessageFilesGiveWayToTheArchivesCopy) {
    const std::string title = MessageKey(9500, 2, 2, 1, 1).GetText();
    ASSERT_EQ(title, "Engine Test Room");
    const std::string otherModule = ArchiveBytes(kResMessage, 0);
    ASSERT_FALSE(otherModule.empty());
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"empty", ""}, {"another module's", otherModule}, {"garbage", "\x01\x02 no"}};
    ::testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        manager->Purge(0);  // every unreferenced entry: the next lookup loads again
        Put("9500.ME", c.bytes);
        EXPECT_EQ(std::string(MessageKey(9500, 2, 2, 1, 1).GetText()), title) << c.what;
        manager->Purge(0);
        EXPECT_EQ(std::string(MessageKey(9500, 2, 2, 2, 1).GetText()), "Speak") << c.what;
    }
    // Said once for the file, however often it is passed over.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountOf(err, Said("9500.ME")), 1u) << err;
    // A good loose file still comes first.
    manager->Purge(0);
    Put("9500.ME", ArchiveBytes(kResMessage, 9500));
    EXPECT_EQ(std::string(MessageKey(9500, 2, 2, 1, 1).GetText()), title);
}

TEST_F(LooseFiles, BrokenViewsAndFontsGiveWayToTheArchivesCopy) {
    Put("40040.TEX", "not a view at all");
    Put("68.FNT", std::string(40, '\xFF'));
    ::testing::internal::CaptureStderr();
    auto* view = manager->GetByNumberAs<ViewBitmap>(kResView, 40040);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsLoaded());
    EXPECT_GT(view->CelCount(0), 0);
    manager->Release(view);
    qorText text;
    text.SetFont(68);
    EXPECT_EQ(text.FontNumber(), 68);  // the archive's font, not the fallback
    EXPECT_GT(text.MaxCharHeight(), 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountOf(err, Said("40040.TEX")), 1u) << err;
    EXPECT_EQ(CountOf(err, Said("68.FNT")), 1u) << err;
}

}  // namespace
}  // namespace widgettest
