/*
 * Checks the conversion between Windows-1252 and UTF-8, the caseless compare, and message boxes
 * answered from a list instead of by a user. The answer list and the chosen back end outlive a
 * single call, so each box test starts or selects its back end before it shows a box. Those tests
 * also capture stderr, because a box leaves one line there, and compare both the answers and the
 * lines.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "host/msgbox.h"
#include "host/nullbackend.h"
#include "host/text.h"
#include "host/thread.h"

TEST(HostText, EveryCp1252ByteRoundTrips) {
    std::string all;
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end. Byte 0 is not part of the text, which leaves 255 bytes.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    std::string utf8 = host::Cp1252ToUtf8(all);
    EXPECT_EQ(host::Utf8ToCp1252(utf8), all);
}

// Fixed pairs catch what a round trip cannot: two conversions that are wrong in matching ways. For
// example byte 0x80 is U+20AC, three bytes in UTF-8, and has to come back as one byte.
TEST(HostText, KnownCharacters) {
    struct Case {
        std::string cp1252, utf8;
    } cases[] = {
        {"abc", "abc"},
        {"\x80", "\xE2\x82\xAC"},  // euro sign
        {"\x85", "\xE2\x80\xA6"},  // ellipsis
        {"\x92", "\xE2\x80\x99"},  // right single quote
        {"\x9F", "\xC5\xB8"},      // Y with diaeresis
        {"\x81", "\xC2\x81"},      // undefined byte: kept as the control character
        {"\xA0\xE9\xFF", "\xC2\xA0\xC3\xA9\xC3\xBF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::Cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(host::Utf8ToCp1252(c.utf8), c.cp1252);
    }
}

// A well-formed character without a Windows-1252 byte costs one question mark, however many bytes
// it has. Malformed input costs one for each byte that cannot be used: the overlong pair gives
// two, the three surrogate bytes give three, and reading goes on with the next byte, so the z
// after 0xFF survives.
TEST(HostText, UnmappableAndMalformedUtf8BecomeQuestionMarks) {
    struct Case {
        std::string utf8, cp1252;
    } cases[] = {
        {"\xE4\xB8\xAD", "?"},        // a CJK character
        {"\xF0\x9F\x98\x80!", "?!"},  // an emoji
        {"\xC2\x80", "?"},            // U+0080 has no byte (0x80 is the euro)
        {"\xC3", "?"},                // cut short
        {"\xC0\xAF", "??"},           // overlong
        {"\xED\xA0\x80", "???"},      // a surrogate
        {"a\xFFz", "a?z"},
    };
    for (const auto& c : cases) EXPECT_EQ(host::Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
}

TEST(HostText, CompareNoCase) {
    EXPECT_EQ(host::CompareNoCase("Settings", "SETTINGS"), 0);
    // The third letter decides here: c sorts before d once case is folded. In the next line the
    // first three letters are equal and the longer text sorts later.
    EXPECT_LT(host::CompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(host::CompareNoCase("abcd", "ABC"), 0);
    EXPECT_NE(host::CompareNoCase("\xE9", "\xC9"), 0);  // only ASCII letters fold
}

TEST(HostMessageBox, ScriptedAnswersInOrderThenTheUnansweredButton) {
    ASSERT_TRUE(host::null::Start());
    // Words match whatever their case and the spaces around them. A box uses up one word even when
    // that word names none of its buttons: "cancel" is spent on box three, so box four gets
    // "retry".
    host::null::SetAnswers("yes, NO ,cancel,retry,maybe");
    testing::internal::CaptureStderr();
    using host::Answer;
    using host::Buttons;
    EXPECT_EQ(host::MessageBox("Cap", "one", Buttons::YesNo), Answer::Yes);
    EXPECT_EQ(host::MessageBox("Cap", "two", Buttons::YesNoCancel), Answer::No);
    // "cancel" names no button of a Yes/No box: the default button (the second here).
    EXPECT_EQ(host::MessageBox("Cap", "three", Buttons::YesNo, host::Icon::Question, 1),
              Answer::No);
    EXPECT_EQ(host::MessageBox("Cap", "four", Buttons::RetryCancel), Answer::Retry);
    EXPECT_EQ(host::MessageBox("Cap", "five", Buttons::OkCancel, host::Icon::None, 1),
              Answer::Cancel);  // an unknown word: the default
    // The list used up: Cancel or No where the box has one, else its default button (so
    // that a prompt that retries on OK cannot loop for ever).
    EXPECT_EQ(host::MessageBox("Cap", "six", Buttons::OkCancel), Answer::Cancel);
    // Default 7 is outside a two-button box, but it plays no part, since this box has a No to fall
    // back on.
    EXPECT_EQ(host::MessageBox("Cap", "seven", Buttons::YesNo, host::Icon::None, 7), Answer::No);
    EXPECT_EQ(host::MessageBox("Cap", "eight", Buttons::RetryCancel), Answer::Cancel);
    // With both No and Cancel present, Cancel wins.
    EXPECT_EQ(host::MessageBox("Cap", "nine", Buttons::YesNoCancel), Answer::Cancel);
    EXPECT_EQ(host::MessageBox("Cap", "ten", Buttons::Ok), Answer::Ok);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "box: Cap: one\nbox: Cap: two\nbox: Cap: three\nbox: Cap: four\n"
              "box: Cap: five\nbox: Cap: six\nbox: Cap: seven\nbox: Cap: eight\n"
              "box: Cap: nine\nbox: Cap: ten\n");
}

TEST(HostMessageBox, LineIsUtf8AndStaysOneLine) {
    ASSERT_TRUE(host::null::Start());
    testing::internal::CaptureStderr();
    // Both "\r\n" and "\n" come out as a backslash and an n. The space after \x80 ends the hex
    // escape, which would otherwise take in the 5 as well.
    EXPECT_EQ(host::MessageBox("Velko Casino \x96 WARNING", "Line one.\r\nLine two\n\x80 5",
                               host::Buttons::Ok, host::Icon::Warning),
              host::Answer::Ok);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "box: Velko Casino \xE2\x80\x93 WARNING: Line one.\\nLine two\\n\xE2\x82\xAC 5\n");
}

TEST(HostMessageBox, TheSdlBackEndTakesTheEnvironmentsList) {
    setenv("HOST_DIALOG_ANSWERS", "ok", 1);  // as the test environment has it
    ASSERT_TRUE(host::null::Start());
    host::null::SetAnswers("cancel");
    ASSERT_TRUE(host::SelectBackend("sdl"));  // reads the list of the environment again
    testing::internal::CaptureStderr();
    // The default is the second button, Cancel, so Ok can come only from the environment's list.
    // That list holds one word, which leaves the next box unanswered.
    EXPECT_EQ(host::MessageBox("C", "T", host::Buttons::OkCancel, host::Icon::None, 1),
              host::Answer::Ok);
    EXPECT_EQ(host::MessageBox("C", "U", host::Buttons::OkCancel), host::Answer::Cancel);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "box: C: T\nbox: C: U\n");
}

TEST(HostMessageBox, WithoutDisplayTheUnansweredButtonAnswers) {
    // Real boxes with the dummy video driver cannot be shown.
    if (std::string(getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "") != "dummy" ||
        getenv("DISPLAY") || getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "a display is available";
    // Copied into a string, because the pointer from getenv need not stay valid once the
    // environment changes.
    const std::string saved = getenv("HOST_DIALOG_ANSWERS") ? getenv("HOST_DIALOG_ANSWERS") : "";
    unsetenv("HOST_DIALOG_ANSWERS");
    ASSERT_TRUE(host::SelectBackend("sdl"));
    testing::internal::CaptureStderr();
    // The default button is Yes, yet No answers: the fallback goes before the default.
    EXPECT_EQ(host::MessageBox("C", "T", host::Buttons::YesNo, host::Icon::Error, 0),
              host::Answer::No);
    // OK would retry the audio archive prompt for ever: Cancel answers.
    EXPECT_EQ(host::MessageBox("C", "U", host::Buttons::OkCancel), host::Answer::Cancel);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "box: C: T\nbox: C: U\n");
    setenv("HOST_DIALOG_ANSWERS", saved.c_str(), 1);
    // Selecting the back end again makes it read the list just put back.
    host::SelectBackend("sdl");
}

TEST(HostMessageBox, BoxesFromManyThreadsAreAnsweredOneByOne) {
    std::string list;
    // Forty words, twenty of each, for four threads with ten boxes each. Which thread gets which
    // word is open, so only the totals are checked.
    for (int i = 0; i < 40; ++i) list += i % 2 ? "no," : "yes,";
    ASSERT_TRUE(host::null::Start());
    host::null::SetAnswers(list);
    testing::internal::CaptureStderr();
    std::atomic<int> yes{0}, no{0};
    std::vector<std::unique_ptr<host::Thread>> threads;
    for (int t = 0; t < 4; ++t) {
        threads.push_back(std::make_unique<host::Thread>());
        threads.back()->Start([&] {
            for (int i = 0; i < 10; ++i)
                (host::MessageBox("C", "T", host::Buttons::YesNo) == host::Answer::Yes ? yes
                                                                                       : no)++;
        });
    }
    // The threads use the counters and the list of this function by reference and write to the
    // captured stderr, so they must end before either is read.
    for (auto& t : threads) EXPECT_TRUE(t->Join(10000));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(yes.load(), 20);
    EXPECT_EQ(no.load(), 20);
    // The lines are all alike, so their order does not matter, but two boxes writing into each
    // other's line would show.
    std::string expected;
    for (int i = 0; i < 40; ++i) expected += "box: C: T\n";
    EXPECT_EQ(err, expected);
}
