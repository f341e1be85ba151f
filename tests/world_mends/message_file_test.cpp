// A message file keeps every line that parses: the last one too when the file ends
// without its line end, and a module line with white space after the number reads as that
// number. Lines that are no message are passed over and said on standard error.
#include <gtest/gtest.h>

#include <string>

#include "engine/resources/messagefile.h"

namespace worldmends {
namespace {

TEST(WorldMendMessageFile, TheLastLineAndAModuleLineWithBlanksAfterItsNumberAreRead) {
    const struct {
        const char* what;
        std::string text;
        size_t entries;
        const char* last;
    } cases[] = {
        {"the last line without its line end",
         "ME File Identifier\n5\n1 2 3 1 0 one\n1 2 3 2 0 two", 2, "two"},
        {"blanks after the module", "ME File Identifier\n5 \t\n1 2 3 1 0 one\n", 1, "one"},
        {"a vertical tab and a form feed after the module",
         "ME File Identifier\n5\v\f\r\n1 2 3 1 0 one\r\n", 1, "one"},
        {"the module line without its line end", "ME File Identifier\n5", 0, ""},
    };
    for (const auto& c : cases) {
        MessageList list;
        EXPECT_EQ(list.Parse(c.text.data(), c.text.size()), MessageList::ParseResult::kOk)
            << c.what;
        EXPECT_EQ(list.module, 5) << c.what;
        ASSERT_EQ(list.entries.size(), c.entries) << c.what;
        if (c.entries) {
            EXPECT_EQ(list.entries.back().text, c.last) << c.what;
        }
    }
}

TEST(WorldMendMessageFile, LinesThatAreNoMessagePassOverAndAreSaid) {
    const std::string text =
        "ME File Identifier\n7\n1 2 3 1 0 one\nnot a message\n\n1 2 3\n1 2 3 2 0 two\n1 2";
    MessageFile file;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(file.LoadFromBytes("7.ME", text.data(), text.size()));
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(file.List().entries.size(), 2u);
    EXPECT_EQ(file.List().entries[1].text, "two");
    EXPECT_EQ(file.List().droppedLines, (std::vector<size_t>{4, 6, 8}));
    EXPECT_NE(said.find("message file 7.ME: 3 line(s) that are no message passed over (4, 6, 8)"),
              std::string::npos)
        << said;
}

}  // namespace
}  // namespace worldmends
