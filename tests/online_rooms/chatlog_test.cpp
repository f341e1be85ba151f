// The chat log: where lines go and how the log scrolls, the window's size and place,
// the sound cues, private lines, sending (to all or to the private recipients), the
// edit line's keys, the function-key macros and the players' slots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "engine/scene/game.h"
#include "engine/widgets/balloon.h"
#include "host/window.h"
#include "online/chatlog.h"
#include "online/netrecords.h"
#include "online/netroom.h"
#include "tests/online_session/session_fixture.h"
#include "tests/support/golden.h"

namespace onlinetest {
namespace {

// Drives a ChatLog with typed characters, key and mouse events and passing time, then checks its
// lines, its layout, what it sent and, at the end, its picture. Open() sets the scene in a fixed
// order: on line, in a game, in this stub room, and only then the log, because the static lists
// for ignored players and private recipients work only while a log exists. What goes out is read
// from the fake session; the player's own copy of a private line shows up in the recorder after a
// Dispatch. With onlineOnly off, the same room also serves the off-line test.
class ChatRoomStub : public netRoom {
public:
    ChatRoomStub() {
        onlineOnly = false;
        SetPic(scenetest::kPicture);
    }
};

class ChatLogTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // A static outlives the test that changed it, so it is put back for each one.
        OnlineReminderFlags::onlineAlso = false;
    }
    // On line in a game (Ann is 3), in a room, with a laid-out chat log at (200, 200).
    ChatLog& Open(bool emoticons = true) {
        FakeSession& s = GoOnline();
        s.StartGame(400, "");
        Dispatch();
        Enter<ChatRoomStub>(400);
        log = new ChatLog;
        // Chosen before Layout, so that the parts are placed with or without the row. The
        // coordinates in the drag test count from the (200, 200) set below.
        log->emoticonRow = emoticons;
        log->Layout();
        log->MoveTo(200, 200);
        return *log;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < ChatLog::kLineCount; ++i) texts.push_back(log->Line(i)->LineText());
        return texts;
    }
    // Builds the event itself, so that a test can add modifiers or the repeat flag; the result
    // says whether the window claimed the key.
    bool KeyDown(int32_t key, uint32_t modifiers = 0) {
        qorEvent event;
        event.type = qorEvent::kKeyDown;
        event.key = key;
        event.modifiers = modifiers;
        return window->HandleEvent(event);
    }
    void TypeText(const std::string& text) {
        // Through unsigned char, so that a character above 127 does not become a negative code.
        for (char c : text) Type(static_cast<unsigned char>(c));
    }

    ChatLog* log = nullptr;
};

TEST_F(ChatLogTest, LinesFillTheVisibleLinesFromTheTopThenScroll) {
    ChatLog& c = Open();
    ASSERT_EQ(c.VisibleLines(), 10);
    c.AddLine(5, "first", false);
    // The window shows the last 10 of the 25 lines, 15 to 24, so the first text lands at 25 - 10 =
    // 15.
    EXPECT_EQ(c.Line(15)->LineText(), "first");
    for (int i = 2; i <= 10; ++i) c.AddLine(5, ("line " + std::to_string(i)).c_str(), false);
    EXPECT_EQ(c.Line(24)->LineText(), "line 10");
    EXPECT_EQ(c.Line(15)->LineText(), "first");
    c.AddLine(5, "eleventh", false);
    EXPECT_EQ(c.Line(24)->LineText(), "eleventh");
    EXPECT_EQ(c.Line(14)->LineText(), "first");  // scrolled above the window
    c.AddLine(5, "", false);                     // an empty text is not logged
    EXPECT_EQ(c.Line(24)->LineText(), "eleventh");
}

TEST_F(ChatLogTest, ThePrivateLineIsDrawnInItsOwnFontInTheLogAndTheBalloon) {
    ChatLog& c = Open();
    auto* balloon = new ChatBalloon;
    balloon->Init();
    // Ties player 5 to the balloon; from here on a line of his goes to the log and the balloon
    // alike.
    c.SetSlot(5, balloon, "Bob");
    c.AddLine(5, "Bob: psst", true);
    EXPECT_EQ(c.Line(15)->LineFont(), ChatLog::kPrivateFont);
    ASSERT_NE(balloon->Text(), nullptr);
    EXPECT_EQ(balloon->Text()->Text(), "Bob: psst");
    EXPECT_EQ(balloon->Text()->FontNumber(), ChatLog::kPrivateFont);
    c.AddLine(5, "Bob: hi", false);
    // The font belongs to each log line, while the balloon has one text and takes the font of the
    // latest.
    EXPECT_EQ(c.Line(16)->LineFont(), ChatLog::kPublicFont);
    EXPECT_EQ(balloon->Text()->FontNumber(), ChatLog::kPublicFont);
    delete balloon;
}

TEST_F(ChatLogTest, AnIgnoredPlayerIsNotLogged) {
    ChatLog& c = Open();
    ChatLog::IgnorePlayer(5);
    c.AddLine(5, "Bob: spam", false);
    c.AddLine(7, "Cy: hi", false);
    // The ignored text uses up no line: the next player's text stands in the first visible one,
    // and the line below is still empty.
    EXPECT_EQ(c.Line(15)->LineText(), "Cy: hi");
    EXPECT_EQ(c.Line(16)->LineText(), "");
}

TEST_F(ChatLogTest, TheVisibleLinesAreOneToTwentyFiveAndTheWindowStaysOnTheScreen) {
    ChatLog& c = Open();
    // The part of the height that does not depend on the lines, found by taking away the ten shown
    // at the start. Each size below must be this plus its own lines.
    const int32_t fixed = c.WindowHeight() - 10 * c.Line(0)->Rect().Height();
    for (auto [asked, shown] :
         std::vector<std::pair<int, int>>{{0, 1}, {30, 25}, {-4, 1}, {7, 7}}) {
        c.SetVisibleLines(asked);
        EXPECT_EQ(c.VisibleLines(), shown);
        EXPECT_EQ(c.Height(), fixed + shown * c.Line(0)->Rect().Height());
        EXPECT_FALSE(c.Line(ChatLog::kLineCount - shown)->IsHidden());
        // With all 25 shown there is no line above, and the index would be -1.
        if (shown < 25) {
            EXPECT_TRUE(c.Line(ChatLog::kLineCount - shown - 1)->IsHidden());
        }
    }
    c.SetVisibleLines(25);
    c.MoveTo(600, 470);
    EXPECT_EQ(c.Left(), 640 - c.Width());
    // The 0 covers a log taller than the screen, whose top edge must stay reachable.
    EXPECT_EQ(c.Top(), std::max(0, 480 - c.Height()));
    c.MoveTo(-50, -50);
    EXPECT_EQ(c.Left(), 0);
    EXPECT_EQ(c.Top(), 0);
}

TEST_F(ChatLogTest, TheEmoticonsAreSpreadOverTheDragBarsWidth) {
    ChatLog& c = Open();
    const int32_t width = c.WindowWidth();
    const int32_t icon = c.Emoticon(1)->Rect().Width();
    // Nine icons have eight gaps. Each gap gets spare / 8, and half the remainder goes to the
    // left: a spare of 45 gives gaps of 5 and a left margin of 5 / 2 = 2.
    const int32_t spare = width - 9 * icon;
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(c.Emoticon(n)->Rect().left, (spare % 8) / 2 + (n - 1) * (icon + spare / 8));
    EXPECT_LE(c.Emoticon(9)->Rect().right, width);
}

TEST(ChatCues, TheLastTagNamesTheSound) {
    // The name runs from the last "<" to its ">", so "<a<b>" gives b. A name without a dot gets
    // ".wav", and one that has it keeps its own case. Another extension, a path, a space, or more
    // than 24 characters gives no sound, so a chat line cannot name a file elsewhere.
    const std::pair<const char*, const char*> cases[] = {
        {"Bob: that is funny <laugh>", "laugh.wav"},
        {"<a> and <b>", "b.wav"},
        {"<>", ""},
        {"<a", ""},
        {"<a<b>", "b.wav"},
        {"<snd.wav>", "snd.wav"},
        {"<SND.WAV>", "SND.WAV"},
        {"<x.mp3>", ""},
        {"<../../etc/passwd>", ""},
        {"<a/b>", ""},
        {"<with space>", ""},
        {"<abcdefghijklmnopqrstuvwxy>", ""},  // 25 characters
        {"<abcdefghijklmnopqrstuvwx>", "abcdefghijklmnopqrstuvwx.wav"},
        {"no tag", ""},
    };
    for (auto [text, cue] : cases) EXPECT_EQ(ChatLog::CueName(text), cue) << text;
}

TEST(ChatMacros, TheKeyNameCarriesTheModifiersInOrder) {
    EXPECT_EQ(ChatLog::MacroKey(5, qorEvent::kShift | qorEvent::kControl), "SHIFT-CTRL-KeyF5");
    // The flags are one bit mask and carry no order of their own; the name puts SHIFT first
    // however they are written. It has to be spelled just like the key in the settings file.
    EXPECT_EQ(ChatLog::MacroKey(12, qorEvent::kAlt | qorEvent::kShift), "SHIFT-ALT-KeyF12");
    EXPECT_EQ(ChatLog::MacroKey(2, 0), "KeyF2");
}

TEST_F(ChatLogTest, ALineToPrivateRecipientsGoesToMeThenToEachInOrder) {
    ChatLog& c = Open();
    ChatLog::AddPrivateRecipient(7);
    ChatLog::AddPrivateRecipient(5);
    ChatLog::AddPrivateRecipient(7);
    // 7 was added twice and counts once. The list is sorted, which is why 5 is served before 7
    // below.
    EXPECT_EQ(c.PrivateRecipients().Count(), 2);
    c.SendChat("Ann: psst");
    const netrec::Bytes record = netrec::MakeChat("Ann: psst", true);
    const std::vector<FakeSession::Sent> sent = fake->SentMessages();
    // Two and not three: the player's own copy does not go through the session but arrives with
    // the next Dispatch.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].to, 5);
    EXPECT_EQ(sent[1].to, 7);
    EXPECT_EQ(sent[0].bytes, record);
    Dispatch();
    ASSERT_EQ(recorder.OfType(netrec::kChat).size(), 1u);  // my own copy
    EXPECT_EQ(recorder.OfType(netrec::kChat)[0].sender, 3);
    EXPECT_EQ(recorder.OfType(netrec::kChat)[0].bytes, record);

    ChatLog::RemovePrivateRecipient(5);
    ChatLog::RemovePrivateRecipient(7);
    fake->ClearSent();
    // With the list empty again, the same call makes one message to all, and its record is no
    // longer marked private.
    c.SendChat("Ann: hi all");
    ASSERT_EQ(fake->SentMessages().size(), 1u);
    EXPECT_EQ(fake->SentMessages()[0].to, -1);
    EXPECT_EQ(fake->SentMessages()[0].bytes, netrec::MakeChat("Ann: hi all", false));
}

TEST_F(ChatLogTest, NothingIsSentOffLine) {
    game->EndOnline();
    Enter<ChatRoomStub>(700);
    ChatLog* c = new ChatLog;
    c->Layout();
    // Off line not even the player's own copy may appear, which is why the recorder is asked here.
    c->SendChat("hello");
    Dispatch();
    EXPECT_TRUE(recorder.OfType(netrec::kChat).empty());
}

TEST_F(ChatLogTest, TheEditLineOpensOnEnterAndSendsWhatWasTyped) {
    ChatLog& c = Open();
    EXPECT_TRUE(Type(13));
    ASSERT_TRUE(c.IsEditOpen());
    EXPECT_EQ(c.Edit(), "Ann: ");
    TypeText("hex");
    // Character 8 is Backspace: "hex" becomes "he", and the next letters make it "hello".
    Type(8);
    TypeText("llo");
    EXPECT_EQ(c.Edit(), "Ann: hello");
    // Twelve against five typed letters: the seven left over must stop at the prompt.
    for (int i = 0; i < 12; ++i) Type(8);  // never into the prompt
    EXPECT_EQ(c.Edit(), "Ann: ");
    TypeText("hello");
    Type(13);
    EXPECT_FALSE(c.IsEditOpen());
    ASSERT_EQ(fake->SentOfType(netrec::kChat).size(), 1u);
    EXPECT_EQ(fake->SentOfType(netrec::kChat)[0].bytes, netrec::MakeChat("Ann: hello", false));

    // Only the prompt, or Escape: closed, nothing sent; Ctrl+U starts again.
    Type(13);
    // Of the three Enters the first opens the line, the second closes it with only the prompt in
    // it, and the third opens it again for the text that Escape drops.
    Type(13);
    Type(13);
    TypeText("oops");
    Type(27);
    EXPECT_FALSE(c.IsEditOpen());
    Type(13);
    TypeText("abc");
    // Character 21 is Ctrl+U, U being the 21st letter. The typed text goes, the prompt stays and
    // the line remains open.
    Type(21);
    EXPECT_EQ(c.Edit(), "Ann: ");
    Type(13);
    // Still the one message from the first half of the test.
    EXPECT_EQ(fake->SentOfType(netrec::kChat).size(), 1u);
}

TEST_F(ChatLogTest, TheEditTextTakesAtMost118Characters) {
    VApplication app;
    ChatLog& c = Open();
    // Typing into the own balloon with the log hidden: the balloon holds more than the
    // length allows.
    auto* balloon = new ChatBalloon;
    balloon->Init();
    c.SetSlot(3, balloon, "Ann");
    // Makes slot 3, the player's own number, the balloon that shows the text while it is typed.
    c.ownBalloonSlot = 3;
    app.settings.chat.live.showLog = false;
    Type(13);
    ASSERT_TRUE(c.IsEditOpen());
    // Narrow letters, so that the length stops the typing before the width can.
    for (int i = 0; i < 200; ++i) Type('i');
    EXPECT_EQ(c.Edit().size(), 118u);
    EXPECT_EQ(balloon->Text()->Text(), c.Edit());
    Type(27);  // hidden-log typing: Escape empties the text, nothing is sent
    EXPECT_TRUE(fake->SentOfType(netrec::kChat).empty());
    app.settings.chat.live.showLog = true;
    Type(13);
    for (int i = 0; i < 200; ++i) Type('W');  // wide letters: the width stops them first
    EXPECT_LT(c.Edit().size(), 118u);
    // The limit here is the measured width of the text, which must stay under the window's width
    // less 20.
    EXPECT_LT(
        c.EditText()->Measure(c.Edit().c_str(), 0, static_cast<int32_t>(c.Edit().size())).width,
        c.WindowWidth() - 20);
}

TEST_F(ChatLogTest, EnterShowsAHiddenLogBeforeItOpens) {
    ChatLog& c = Open();
    c.Disable();
    // The first Enter is claimed but spent on showing the log; the edit line stays shut until
    // another one.
    EXPECT_TRUE(KeyDown(host::vk::kReturn));
    EXPECT_TRUE(c.IsEnabled());
    EXPECT_FALSE(c.IsEditOpen());
}

TEST_F(ChatLogTest, AFunctionKeySendsItsMacroOnce) {
    VApplication app;
    app.settingsFile->EndRead();  // the test writes the file
    app.settingsFile->WriteString("SHIFT-CTRL-KeyF5", "good luck!");
    ChatLog& c = Open();
    const uint32_t shiftCtrl = qorEvent::kShift | qorEvent::kControl;
    // Keys count up from F1, so kF1 + 4 is F5.
    EXPECT_TRUE(KeyDown(host::vk::kF1 + 4, shiftCtrl));
    EXPECT_TRUE(KeyDown(host::vk::kF1 + 4, shiftCtrl | qorEvent::kRepeat));  // claimed, not sent
    EXPECT_TRUE(KeyDown(host::vk::kF1 + 4));  // KeyF5: not in the file
    EXPECT_FALSE(KeyDown(host::vk::kF1));     // F1 is not the log's
    // Four key presses, one message: the repeat is swallowed, plain F5 has no macro, and F1 is
    // passed on.
    ASSERT_EQ(fake->SentOfType(netrec::kChat).size(), 1u);
    EXPECT_EQ(fake->SentOfType(netrec::kChat)[0].bytes, netrec::MakeChat("Ann: good luck!", false));
    // A macro is sent at once with the player's name in front, without going through the edit
    // line.
    EXPECT_FALSE(c.IsEditOpen());
}

TEST_F(ChatLogTest, ABalloonThatGoesEmptiesItsSlot) {
    ChatLog& c = Open();
    auto* balloon = new ChatBalloon;
    balloon->Init();
    c.SetSlot(4, balloon, "Dee");
    // Slots run from 0 to 19, so 20 is the first number outside.
    c.SetSlot(20, balloon, "Far");  // outside the 20 slots: nothing
    ChatLog::IgnorePlayer(4);
    ChatLog::AddPrivateRecipient(4);
    ChatLog::IgnorePlayer(9);
    EXPECT_EQ(c.SlotName(4), "Dee");
    // Deleting the balloon clears everything kept for number 4: slot, name, ignore and private
    // entry. Otherwise they would apply to whoever has that number next. Player 9 was ignored
    // separately and stays so.
    delete balloon;
    EXPECT_EQ(c.SlotBalloon(4), nullptr);
    EXPECT_EQ(c.SlotName(4), "");
    EXPECT_FALSE(ChatLog::FindIgnored(4));
    EXPECT_FALSE(ChatLog::FindPrivateRecipient(4));
    EXPECT_TRUE(ChatLog::FindIgnored(9));
}

TEST_F(ChatLogTest, TheListsAreKeptSortedAndWorkOnlyWithAChatLog) {
    ChatLog::IgnorePlayer(3);  // no chat log yet
    EXPECT_FALSE(ChatLog::FindIgnored(3));
    ChatLog& c = Open();
    // Added out of order and with 2 twice: the list holds 2 once and comes out sorted.
    for (int32_t n : {9, 2, 5, 2, 11}) ChatLog::IgnorePlayer(n);
    const GrowableArray<int32_t>& list = c.Ignored();
    EXPECT_EQ(std::vector<int32_t>(list.Items(), list.Items() + list.Count()),
              (std::vector<int32_t>{2, 5, 9, 11}));
    EXPECT_TRUE(ChatLog::FindIgnored(11));
    ChatLog::UnignorePlayer(5);
    EXPECT_FALSE(ChatLog::FindIgnored(5));
    // Taking 5 out of the middle must leave its neighbours in order and still to be found.
    EXPECT_TRUE(ChatLog::FindIgnored(9));
}

TEST_F(ChatLogTest, AQuietLogLosesALineEveryScrollTime) {
    ChatLog& c = Open();
    c.AddLine(5, "one", false);
    c.AddLine(5, "two", false);
    // The scroll time is 7 * 60 = 420 ticks: after 415 nothing has moved, and the 10 below take it
    // past the mark.
    Pass(7 * 60 - 5);
    EXPECT_EQ(c.Line(15)->LineText(), "one");
    Pass(10);
    EXPECT_EQ(c.Line(14)->LineText(), "one");  // scrolled once
    EXPECT_EQ(c.Line(15)->LineText(), "two");
    c.AddLine(5, "three", false);  // a new line starts the wait again
    // The scroll was about 5 ticks ago, so another 415 would reach 420 and scroll again. Because
    // the new line restarted the wait, the third text is still at 16.
    Pass(7 * 60 - 5);
    EXPECT_EQ(c.Line(16)->LineText(), "three");
}

TEST_F(ChatLogTest, ADraggedBarMovesTheLogAndTheSizeLineItsLines) {
    ChatLog& c = Open();
    const host::Rect bar = c.DragBar()->Rect();
    // The bar's rectangle counts from the log's corner and the mouse from the screen's, so the
    // log's position is added; 5 more lands inside the bar.
    const int32_t x = c.Left() + bar.left + 5;
    const int32_t y = c.Top() + bar.top + 5;
    Press(x, y);
    Move(x - 150, y - 100, qorEvent::kLeftButton);
    Release(x - 150, y - 100);
    // The log moves by as much as the pointer: 200 - 150 = 50 across and 200 - 100 = 100 down.
    EXPECT_EQ(c.Left(), 50);
    EXPECT_EQ(c.Top(), 100);
    // The lines follow the pointer: (y - drag bar - emoticons - size line) / line height.
    const host::Rect size = c.SizeLine()->Rect();
    const int32_t lineHeight = c.Line(0)->Rect().Height();
    // From the lower edge the start comes out at the present 10 lines, so three line heights
    // further down make 13. Grabbed higher up, the whole division could come out one short.
    const int32_t sy = c.Top() + size.bottom;  // the strip's lower edge
    Press(c.Left() + 20, sy);
    Move(c.Left() + 20, sy + 3 * lineHeight, qorEvent::kLeftButton);
    Release(c.Left() + 20, sy + 3 * lineHeight);
    EXPECT_EQ(c.VisibleLines(), 13);
}

TEST_F(ChatLogTest, TheLogIsDrawnWithItsLines) {
    ChatLog& c = Open();
    c.AddLine(5, "Bob: Good evening, everyone!", false);
    c.AddLine(7, "Cy: Evening, Bob. Feeling lucky? :-)", false);
    // A private line among public ones brings the other font into the picture.
    c.AddLine(5, "Bob: (only to you) The dealer is hot tonight.", true);
    c.AddLine(3, "Ann: Count me in.", false);
    // Opens the edit line, so that the picture also covers a text being typed.
    Type(13);
    TypeText("Shall we");
    Settle();
    // Saved before the comparison, so that a mismatch still leaves a picture to look at.
    SaveArtefact("chatlog");
    EXPECT_TRUE(testsupport::MatchesGolden(*frame, "online/chatlog_lines"));
}

}  // namespace
}  // namespace onlinetest
