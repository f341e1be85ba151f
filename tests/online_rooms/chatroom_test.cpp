// Chat rooms and persona icons: the players present and their balloons, the greetings,
// the icons placed and moved by messages 7000 to 7002, dragging the own icon, emotes and
// cash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "engine/scene/game.h"
#include "engine/scene/motion.h"
#include "engine/widgets/balloon.h"
#include "engine/widgets/talker.h"
#include "online/chatlog.h"
#include "online/chatroom.h"
#include "online/netrecords.h"
#include "online/sessionevents.h"
#include "tests/online_session/session_fixture.h"
#include "tests/support/golden.h"

namespace onlinetest {
namespace {

// The smallest persona room a test can enter: a background picture and a count of StartScene
// calls. The count lets a test tell that the scene was built exactly once, on line or off line,
// without looking at the drawing.
class PersonaRoom : public IconicPersonaChatRoom {
public:
    PersonaRoom() { SetPic(scenetest::kPicture); }
    void StartScene() override { ++scenes; }
    int scenes = 0;
};

// Players are known by number throughout: 3 is the local member, so an icon, a hello or a move
// naming 3 concerns the own icon. Icons move over many passes, so positions are compared after
// Walk and not right after a message.
class ChatRoomTest : public SessionTest {
protected:
    // In a game (Ann is 3; Bob 5 and Cy 7 are in it), in a persona room that has started.
    PersonaRoom& Join() {
        // The order matters: the session must exist before its game can start, and the start is
        // dispatched before the room is entered, so that the room finds itself in a running game.
        // The game is started for 361, the number of the room entered next.
        FakeSession& s = GoOnline();
        s.StartGame(361, "");
        Dispatch();
        PersonaRoom& r = Enter<PersonaRoom>(361);
        Pass(2);  // the start-up script's first cue, then the messages it sent
        // The log out of the way of the icons (it takes the events inside it).
        if (r.Chat()) r.Chat()->MoveTo(0, 0);
        return r;
    }
    // Lets icons walk where they were sent.
    void Walk() { Pass(200); }
};

// Checks the start-up traffic as well as the room's state. It depends on Join having run the
// start-up script and the messages which that script sent.
TEST_F(ChatRoomTest, OnLineTheRoomStartsWithTheChatLogAndGreetsEveryone) {
    PersonaRoom& r = Join();
    EXPECT_EQ(r.scenes, 1);  // its scene is built on line too
    ASSERT_NE(r.Chat(), nullptr);
    EXPECT_EQ(ChatLog::Current(), r.Chat());
    EXPECT_EQ(r.Chat()->VisibleLines(), 10);
    EXPECT_NE(r.Chat()->Emoticon(1), nullptr);
    EXPECT_EQ(r.PlayerCount(), 3);  // the local player is listed in a persona room
    // Hello to all and to each newly listed player; the own persona to all.
    std::vector<int32_t> hellos;
    for (const FakeSession::Sent& m : fake->SentOfType(netrec::kHello)) hellos.push_back(m.to);
    // The vectors are compared in order, so this also fixes the sequence: one hello each to 5 and
    // 7, then one to -1, which addresses everyone. The local player 3 is listed too but gets no
    // hello of his own.
    EXPECT_EQ(hellos, (std::vector<int32_t>{5, 7, -1}));
    const std::vector<FakeSession::Sent> personas = fake->SentOfType(netrec::kPersona);
    ASSERT_EQ(personas.size(), 1u);
    EXPECT_EQ(personas[0].to, -1);
    // Whole records are compared, so every field counts: persona 0, the start point (320, 240) and
    // a cash of 0.0.
    EXPECT_EQ(personas[0].bytes, netrec::MakePersona(0, 320, 240, 0.0));
    // My own 7001 came back: my icon stands at the start point.
    IconicPersona* mine = r.IconOf(3);
    ASSERT_NE(mine, nullptr);
    Walk();
    // The start point is checked to within 5 pixels, while later tests compare the place an icon
    // was sent to exactly.
    EXPECT_NEAR(mine->GetX(), 320, 5);
    EXPECT_NEAR(mine->GetY(), 240, 5);
    // The own icon gets a boost on top of the room's base priority, which sets it apart from the
    // icons of other players when the depth ordering is off.
    EXPECT_EQ(mine->Priority(), r.personaPriority + IconicPersona::kLocalPriorityBoost);
}

// The flag is cleared before the room is entered so that no offer dialog comes up over it. The
// flags are static and outlive the test, hence the reset at the end.
TEST_F(ChatRoomTest, OffLineTheRoomOnlyBuildsItsScene) {
    OnlineReminderFlags::onlineOnly = false;
    PersonaRoom& r = Enter<PersonaRoom>(361);
    Pass(2);
    EXPECT_EQ(r.scenes, 1);
    EXPECT_EQ(r.Chat(), nullptr);
    OnlineReminderFlags::Reset();
}

// The start-up messages are cleared first, so the single persona found is the answer. It goes to 5
// alone and not to everyone, and a hello from a player already listed adds no second entry: the
// count stays at 3.
TEST_F(ChatRoomTest, AHelloIsAnsweredWithTheOwnPersona) {
    PersonaRoom& r = Join();
    fake->ClearSent();
    fake->Deliver(5, netrec::MakeHello());
    Pass();
    const std::vector<FakeSession::Sent> answers = fake->SentOfType(netrec::kPersona);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].to, 5);
    EXPECT_EQ(r.PlayerCount(), 3);
}

// The first persona message from a player creates his icon, and a later one reuses it. The
// pointers to the icon and its balloon are kept across the second message to prove that neither is
// replaced.
TEST_F(ChatRoomTest, APersonaMessagePlacesTheIconAndASecondMovesIt) {
    PersonaRoom& r = Join();
    fake->Deliver(5, netrec::MakePersona(4, 100, 300, 777.0));
    Pass();
    IconicPersona* bob = r.IconOf(5);
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->ViewNumber(), 6060);
    EXPECT_EQ(bob->Loop(), 1);
    ChatBalloon* balloon = bob->Balloon();
    ASSERT_NE(balloon, nullptr);
    // The icon and the room's player list share one balloon; the icon has no copy of its own.
    EXPECT_EQ(balloon, r.BalloonOf(5));
    Walk();
    EXPECT_EQ(bob->GetX(), 100);
    EXPECT_EQ(bob->GetY(), 300);
    ASSERT_NE(bob->Tooltip(), nullptr);
    // The tooltip has two lines: the name known to the session, then the cash carried by the
    // message, formatted as currency.
    EXPECT_EQ(*bob->Tooltip(), "Bob\n" + FormatCurrency(777.0));

    // Persona 12 is not refused: the record is read with persona 0 in its place, which shows view
    // 6010. The position is still used, so the icon walks on to x 500.
    fake->Deliver(5, netrec::MakePersona(12, 500, 100, 778.0));  // persona out of range
    Pass();
    EXPECT_EQ(r.IconOf(5), bob);
    // Two icons are the own one and Bob's. A third would mean that the second message had made a
    // new icon.
    EXPECT_EQ(r.IconCount(), 2);
    EXPECT_EQ(bob->Balloon(), balloon);
    EXPECT_EQ(bob->ViewNumber(), 6010);
    Walk();
    EXPECT_EQ(bob->GetX(), 500);
}

// Player 9 is known to the session but not listed in the room. His persona and his move place
// nothing; the two messages lead to two hellos and two personas, all addressed to him and none to
// everyone, so that he can introduce himself.
TEST_F(ChatRoomTest, MessagesOfAnUnknownSenderGreetHimInstead) {
    PersonaRoom& r = Join();
    fake->ClearSent();
    fake->AddPlayer(9, "Dee");
    fake->Deliver(9, netrec::MakePersona(1, 100, 100, 1.0));
    fake->Deliver(9, netrec::MakeMove(200, 200, 9));
    Pass();
    EXPECT_EQ(r.IconOf(9), nullptr);
    EXPECT_EQ(fake->SentOfType(netrec::kHello).size(), 2u);
    EXPECT_EQ(fake->SentOfType(netrec::kPersona).size(), 2u);
    for (const FakeSession::Sent& m : fake->SentMessages()) EXPECT_EQ(m.to, 9);
}

// The room hands out 20 balloons at most. A player beyond that waits without one until the number
// of players has dropped below 20, not merely to 20.
TEST_F(ChatRoomTest, TheTwentyFirstPlayerGetsABalloonWhenTwoWithBalloonsHaveLeft) {
    PersonaRoom& r = Join();  // 3, 5 and 7
    // A hello from a number not yet listed adds it. The 18 numbers 100 to 117 join the 3 already
    // there, which makes 21; 116 is the twentieth and 117 the one left without a balloon.
    for (int32_t n = 100; n < 118; ++n) fake->Deliver(n, netrec::MakeHello());
    Pass();
    ASSERT_EQ(r.PlayerCount(), 21);
    EXPECT_NE(r.BalloonOf(116), nullptr);
    EXPECT_EQ(r.BalloonOf(117), nullptr);  // the 21st
    // Players numbered 20 and up have no chat-log slot; 5 has.
    EXPECT_EQ(r.Chat()->SlotBalloon(5), r.BalloonOf(5));
    EXPECT_EQ(r.Chat()->SlotName(5), "Bob");
    fake->Leave(5);
    Pass();
    // 21 less one is 20 players, and 117 still has no balloon although Bob's departure released
    // one.
    EXPECT_EQ(r.BalloonOf(117), nullptr);  // 20 left
    EXPECT_EQ(r.Chat()->SlotBalloon(5), nullptr);
    fake->Leave(7);
    // The same departure is reported twice. The count of 19 below (21 less 5 and 7) would be 18 if
    // the second report removed somebody else.
    sessionevents::OnPlayerLeft(7);  // again: harmless
    Pass();
    EXPECT_EQ(r.PlayerCount(), 19);
    EXPECT_NE(r.BalloonOf(117), nullptr);
}

// Follows one chat line through its three effects: the log entry, the emote started by the smiley
// in the text, and the icon on which it plays. The icon must be placed first, as the emote needs
// something to act on.
TEST_F(ChatRoomTest, AChatLineIsLoggedShownAndActedOnTheIcon) {
    PersonaRoom& r = Join();
    fake->Deliver(5, netrec::MakePersona(2, 150, 300, 10.0));
    Pass();
    fake->Deliver(5, netrec::MakeChat("Bob: that was lucky :-)", false));
    fake->Deliver(7, netrec::MakeChat("Bob: I am Bob", false));  // Cy speaking as Bob
    fake->Deliver(5, netrec::MakeBankroll(55.0));
    Pass();
    // The log's lines are indexed over kLineCount, and the visible ones are the last of them. With
    // 10 visible, the first chat line lands at kLineCount - 10 and the next one just after it.
    const int32_t first = ChatLog::kLineCount - r.Chat()->VisibleLines();
    EXPECT_EQ(r.Chat()->Line(first)->LineText(), "Bob: that was lucky :-)");
    // The name in front of the text is compared with the real sender. Player 7 is Cy, so his line
    // gets "Cy: " put before it and the false "Bob: " stays visible as part of the text.
    EXPECT_EQ(r.Chat()->Line(first + 1)->LineText(), "Cy: Bob: I am Bob");
    IconicPersona* bob = r.IconOf(5);
    ASSERT_NE(bob, nullptr);
    // The type of the running script shows that the smile comes from an emote and not from a loop
    // set once. The bankroll message changes the icon's cash from 10.0 to 55.0 without disturbing
    // it.
    EXPECT_NE(dynamic_cast<Big::EmotScript*>(bob->Script()), nullptr);
    EXPECT_EQ(bob->Loop(), kEmotionSmile);
    EXPECT_EQ(bob->cash, 55.0);
    Pass(300);
    EXPECT_EQ(bob->Loop(), 1);  // the emote is over
}

// During the drag a ghost follows the pointer while the icon itself waits. Only the release sends
// the icon walking, and the others hear of it in one move record, not one for each mouse step.
TEST_F(ChatRoomTest, TheOwnIconIsDraggedAndEveryoneSeesItWalk) {
    PersonaRoom& r = Join();
    Walk();
    IconicPersona* mine = r.IconOf(3);
    ASSERT_NE(mine, nullptr);
    fake->ClearSent();
    const int32_t x = mine->GetX();
    const int32_t y = mine->GetY();
    Press(x, y);
    Move(x + 20, y, qorEvent::kLeftButton);
    Move(x + 80, y + 40, qorEvent::kLeftButton);
    ASSERT_NE(mine->Ghost(), nullptr);
    // The press was on the icon's own position, so there is no offset between pointer and ghost,
    // and the ghost's x equals the pointer's.
    EXPECT_EQ(mine->Ghost()->GetX(), x + 80);
    Release(x + 80, y + 40);
    EXPECT_EQ(mine->Ghost(), nullptr);
    Walk();
    EXPECT_EQ(mine->GetX(), x + 80);
    EXPECT_EQ(mine->GetY(), y + 40);
    const std::vector<FakeSession::Sent> moves = fake->SentOfType(netrec::kMove);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].bytes, netrec::MakeMove(x + 80, y + 40, 3));
    // A local copy would arrive by dispatch, so the queue is run before the recorder is found
    // empty. Without this step the check would pass even if a copy were waiting.
    Dispatch();
    EXPECT_TRUE(recorder.OfType(netrec::kMove).empty());  // no local copy
}

// The same press, move and release that drags the own icon gives no ghost on Bob's. His icon obeys
// a move record naming 5, and the room doesn't pass that move on, as the others would then hear it
// twice.
TEST_F(ChatRoomTest, AnotherPlayersIconMovesOnlyByHisMessages) {
    PersonaRoom& r = Join();
    fake->Deliver(5, netrec::MakePersona(2, 150, 300, 10.0));
    Walk();
    IconicPersona* bob = r.IconOf(5);
    ASSERT_NE(bob, nullptr);
    fake->ClearSent();
    Press(150, 300);
    Move(250, 300, qorEvent::kLeftButton);
    Release(250, 300);
    EXPECT_EQ(bob->Ghost(), nullptr);
    fake->Deliver(5, netrec::MakeMove(400, 350, 5));
    Walk();
    EXPECT_EQ(bob->GetX(), 400);
    EXPECT_EQ(bob->GetY(), 350);
    EXPECT_TRUE(fake->SentOfType(netrec::kMove).empty());  // his own move: not told again
}

// Player 5 sends a move that names icon 3, the local one. Unlike a move of Bob's own icon, this is
// answered with one move record carrying the new place. The walk takes many passes, so a count of
// one also shows that the steps on the way send nothing.
TEST_F(ChatRoomTest, TheOwnIconMovedBySomeoneElseTellsItsNewPlaceOnce) {
    PersonaRoom& r = Join();
    Walk();
    fake->ClearSent();
    fake->Deliver(5, netrec::MakeMove(100, 120, 3));
    Walk();
    EXPECT_EQ(r.IconOf(3)->GetX(), 100);
    ASSERT_EQ(fake->SentOfType(netrec::kMove).size(), 1u);
    EXPECT_EQ(fake->SentOfType(netrec::kMove)[0].bytes, netrec::MakeMove(100, 120, 3));
}

// The wall begins 10 pixels right of the icon. A step of 40 to the right would put the icon's edge
// 30 pixels inside it, so the x part of the step is dropped whole, without using up the 10 free
// pixels, while the y part of 30 is kept.
TEST_F(ChatRoomTest, ADraggedIconSlidesAlongABlockedArea) {
    PersonaRoom& r = Join();
    Walk();
    IconicPersona* mine = r.IconOf(3);
    const int32_t x = mine->GetX();
    const int32_t y = mine->GetY();
    const host::Rect icon = mine->Rect();
    // A counter just right of the icon, as tall as the screen.
    r.AddBlockedArea(icon.right + 10, 0, icon.right + 200, 479);
    Press(x, y);
    // The drag is begun straight down, so that x is still the starting x when the wall is met.
    Move(x, y + 5, qorEvent::kLeftButton);
    Move(x + 40, y + 30, qorEvent::kLeftButton);  // into the wall: slides down its side
    ASSERT_NE(mine->Ghost(), nullptr);
    EXPECT_EQ(mine->Ghost()->GetX(), x);
    EXPECT_EQ(mine->Ghost()->GetY(), y + 30);
    Release(x + 40, y + 30);
    Walk();
    EXPECT_EQ(mine->GetX(), x);
    EXPECT_EQ(mine->GetY(), y + 30);
    // The same rule holds without a mouse: a checked move whose target overlaps the blocked area
    // reports false.
    EXPECT_FALSE(mine->MoveToChecked(x + 40, y, true));  // a move into it is ignored
}

// The limits take in the icon and its balloon together, so that neither leaves the 640 by 480
// screen while the pointer goes far outside it.
TEST_F(ChatRoomTest, TheOwnIconStaysOnTheScreenWhenDragged) {
    PersonaRoom& r = Join();
    Walk();
    IconicPersona* mine = r.IconOf(3);
    Press(mine->GetX(), mine->GetY());
    Move(mine->GetX() + 10, mine->GetY(), qorEvent::kLeftButton);
    Move(700, -50, qorEvent::kLeftButton);
    const host::Rect ghost = mine->Ghost()->Rect();
    const host::Rect balloon = mine->Balloon()->Rect();
    const int32_t h = std::max(ghost.Width() / 2, balloon.Width() / 2);
    // The wider of the two sets the margin. With a half width of 50, for example, the ghost stops
    // at 639 - 51 = 588.
    EXPECT_EQ(mine->Ghost()->GetX(), 639 - (h + 1));
    // At the top the balloon counts with its full height, but the icon with only half of its own,
    // as its position is its middle.
    EXPECT_EQ(mine->Ghost()->GetY(), std::max(ghost.Height() / 2, balloon.Height()) + 1);
    Release(700, -50);
}

// With MoveAnyPersona set, a click on another player's icon moves it without a drag. A plain click
// brings it beside the own icon, and a click with Control held sends it to the lower right corner.
// The switch is global and is cleared at the end for the tests that follow.
TEST_F(ChatRoomTest, WithTheDevelopersSwitchAClickSendsAnIconBesideMine) {
    PersonaRoom& r = Join();
    fake->Deliver(5, netrec::MakePersona(2, 500, 400, 10.0));
    Walk();
    IconicPersona* mine = r.IconOf(3);
    IconicPersona* bob = r.IconOf(5);
    MoveAnyPersona = true;
    Click(bob->GetX(), bob->GetY());
    Walk();
    const int32_t halfW = bob->Rect().Width() / 2;
    const int32_t halfH = bob->Rect().Height() / 2;
    // The offset is half of Bob's own size plus 2 pixels. With a half width of 30, he would stand
    // 32 to the right of the own icon's middle.
    EXPECT_EQ(bob->GetX(), mine->GetX() + halfW + 2);
    EXPECT_EQ(bob->GetY(), mine->GetY() + halfH + 2);
    Click(bob->GetX(), bob->GetY(), qorEvent::kLeftButton);
    qorEvent control;
    control.type = qorEvent::kButtonDown;
    control.x = bob->GetX();
    control.y = bob->GetY();
    control.modifiers = qorEvent::kLeftButton | qorEvent::kControl;
    window->HandleEvent(control);
    control.type = qorEvent::kButtonUp;
    // The same event object serves for the release, so a claim left on it by the press is wiped
    // before it is sent again.
    control.claimed = 0;
    window->HandleEvent(control);
    Walk();
    // The corner is measured to Bob's middle: a half width of 30 would give 638 - 30 = 608.
    EXPECT_EQ(bob->GetX(), 638 - halfW);
    EXPECT_EQ(bob->GetY(), 477 - halfH);
    MoveAnyPersona = false;
}

// The flag is set before Join because the own icon gets its place and priority in there.
TEST_F(ChatRoomTest, InABigBarIconsLowerOnTheScreenAreDrawnInFront) {
    IconDepthFlag = true;
    PersonaRoom& r = Join();
    Walk();
    IconicPersona* mine = r.IconOf(3);
    // The y position is part of the priority, so an icon further down is drawn over one further
    // up. At y 240 the sum is the base plus 880. The balloon lies one above its own icon.
    EXPECT_EQ(mine->Priority(), r.personaPriority + 640 + mine->GetY());
    EXPECT_EQ(mine->Balloon()->Priority(), mine->Priority() + 1);
    IconDepthFlag = false;
}

// The setting must be written before Join, because the message goes out while the room starts. The
// %s becomes the member's name and the doubled percent sign a single one. The line is public and
// has no "Ann: " in front.
TEST_F(ChatRoomTest, TheRoomEnterMessageIsSentWhenSet) {
    VApplication app;
    app.settingsFile->EndRead();
    app.settingsFile->WriteString("RoomEnterMessage", "%s walks in (100%%)");
    Join();
    const std::vector<FakeSession::Sent> lines = fake->SentOfType(netrec::kChat);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].bytes, netrec::MakeChat("Ann walks in (100%)", false));
}

// The log is moved back from the corner where Join put it, to be part of the picture. The icons
// finish walking before Bob speaks, and only two passes follow, so his balloon is still up when
// the frame is compared.
TEST_F(ChatRoomTest, TheRoomIsDrawnWithItsIconsBalloonsAndLog) {
    PersonaRoom& r = Join();
    r.Chat()->MoveTo(330, 262);
    fake->Deliver(5, netrec::MakePersona(4, 150, 330, 900.0));
    fake->Deliver(7, netrec::MakePersona(8, 470, 150, 12.0));
    Walk();
    fake->Deliver(5, netrec::MakeChat("Bob: Hello, Ann!", false));
    Pass(2);
    Settle();
    SaveArtefact("chatroom");
    EXPECT_TRUE(testsupport::MatchesGolden(*frame, "online/chatroom_icons"));
}

// The icon is looked up anew after the departure instead of through a kept pointer, which the
// removal would leave dangling. The player's entry goes with it: his index becomes -1.
TEST_F(ChatRoomTest, LeavingThePlayerTakesHisIconAway) {
    PersonaRoom& r = Join();
    fake->Deliver(5, netrec::MakePersona(2, 500, 400, 10.0));
    Pass();
    ASSERT_NE(r.IconOf(5), nullptr);
    fake->Leave(5);
    Pass();
    EXPECT_EQ(r.IconOf(5), nullptr);
    EXPECT_EQ(r.IndexOfPlayer(5), -1);
}

}  // namespace
}  // namespace onlinetest
