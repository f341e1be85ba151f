// The edit line: typing up to the maximum, pasting up to one less, deleting back to the
// protected prefix, and the control characters.
#include <gtest/gtest.h>

#include "engine/widgets/editline.h"

namespace {

void TypeText(EditLine& line, const std::string& text) {
    for (char c : text) line.Type(static_cast<uint8_t>(c));
}

TEST(EditLine, TypingStopsAtTheMaximumAndPastingOneShort) {
    EditLine line;
    line.maxLength = 10;
    TypeText(line, "abcdefghijklmn");
    EXPECT_EQ(line.text, "abcdefghij");
    EXPECT_FALSE(line.AppendChar('x'));

    EditLine pasted;
    pasted.maxLength = 10;
    pasted.Paste("abcdefghijklmn");
    EXPECT_EQ(pasted.text, "abcdefghi");
    // Pasting onto a full line cuts it to one short of the maximum too.
    line.Paste("zz");
    EXPECT_EQ(line.text, "abcdefghi");
    // Whatever is pasted, the line never holds more than its maximum.
    for (int max : {0, 1, 2, 5}) {
        EditLine l;
        l.maxLength = max;
        l.Paste(std::string(100, 'q'));
        EXPECT_LE(static_cast<int>(l.text.size()), max) << max;
        TypeText(l, std::string(100, 'w'));
        EXPECT_LE(static_cast<int>(l.text.size()), max) << max;
    }
}

TEST(EditLine, PasteDropsCarriageReturnsAndStopsAtAZeroByte) {
    EditLine line;
    line.text = "> ";
    line.Paste(std::string("one\r\ntwo\0three", 14));
    EXPECT_EQ(line.text, "> one\ntwo");
    line.Paste("");  // a clipboard without text changes nothing
    EXPECT_EQ(line.text, "> one\ntwo");
    // A short paste under the maximum is taken whole.
    EditLine limited;
    limited.maxLength = 10;
    limited.Paste("abc\r");
    EXPECT_EQ(limited.text, "abc");
}

TEST(EditLine, BackspaceNeverRemovesTheProtectedPrefix) {
    EditLine line;
    line.text = "Name:";
    line.protectedPrefix = 5;
    TypeText(line, "Bo");
    EXPECT_EQ(line.text, "Name:Bo");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(line.Type(8), EditLine::Action::kDeleted);
    EXPECT_EQ(line.text, "Name:");
}

TEST(EditLine, ControlCharactersAndWhatTheyAskFor) {
    struct Case {
        uint8_t code;
        EditLine::Action action;
        const char* after;
    };
    const Case cases[] = {
        {8, EditLine::Action::kDeleted, "ab"},      {3, EditLine::Action::kDeleted, "ab"},
        {21, EditLine::Action::kDeleted, "ab"},     {13, EditLine::Action::kEnter, "abc"},
        {10, EditLine::Action::kEnter, "abc"},      {22, EditLine::Action::kPaste, "abc"},
        {'d', EditLine::Action::kAppended, "abcd"}, {0xE9, EditLine::Action::kAppended, "abc\xE9"},
        {9, EditLine::Action::kAppended, "abc\t"},  {0, EditLine::Action::kAppended, "abc"},
    };
    for (const Case& c : cases) {
        EditLine line;
        line.text = "abc";
        EXPECT_EQ(line.Type(c.code), c.action) << int(c.code);
        EXPECT_EQ(line.text, c.after) << int(c.code);
    }
}

}  // namespace
