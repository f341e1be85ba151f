// Talking heads: emoticons and emotion sounds, blinking and fidgeting on the fake clock,
// the modes, emotions, speech with and without a lip-sync list or a recording, clicks
// on the head, and the balloon's fade.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/lipsync.h"
#include "engine/scene/qorsound.h"
#include "engine/sound/wave.h"
#include "engine/widgets/balloon.h"
#include "engine/widgets/text.h"
#include "tests/engine_talkers/talker_fixture.h"

namespace talkertest {
namespace {

// Checks the emoticon and sound tables by direct calls, then puts a Talker in a started room and
// drives it through modes, emotions, lines and clicks. Results are read back from the talker's
// mode, loop and cel, from its mouth and balloon, and from the cues a Caller script counts. Tests
// that need a recording to run out step with PassWithSound, since plain passes render no audio.
// Loops that wait for an ending have a tick limit, so a talker that never stops fails an
// expectation instead of hanging the run.
TEST(Emoticons, FirstMatchInTableOrderOnTheUpperCaseText) {
    const struct {
        const char* text;
        int32_t emotion;
    } cases[] = {
        {"great :-) LOL", kEmotionSmile},
        {"LOLA", kEmotionNone},
        {"ha lol", kEmotionLaugh},
        {"nice :)", kEmotionSmile},
        {"hmm 3:|", kEmotionThink},
        {"3:-| well", kEmotionThink},
        {"oh :(", kEmotionFrown},
        {":-( no", kEmotionFrown},
        {"what :o", kEmotionShock},
        {":-O", kEmotionShock},
        {"8) wow", kEmotionSurprise},
        {"8-)", kEmotionSurprise},
        {";)", kEmotionWink},
        {"ok ;-)", kEmotionWink},
        {":p", kEmotionRude},
        {":-P", kEmotionRude},
        {"<g>", kEmotionLaugh},
        {"rofl", kEmotionLaugh},
        {"trolol lol", kEmotionNone},  // only the first occurrence is examined
        {"lol.", kEmotionNone},
        {"", kEmotionNone},
        {"plain words", kEmotionNone},
        {":( :)", kEmotionSmile},  // the smile is tested first
    };
    for (const auto& c : cases) EXPECT_EQ(EmotionFromChatText(c.text), c.emotion) << c.text;
    EXPECT_EQ(EmotionFromChatText(nullptr), kEmotionNone);
}

TEST(Emoticons, EmotionSoundNamesAreTheSettingsDefaults) {
    const char* expected[] = {"92207.wav", "36103.wav", "92206.wav", "92202.wav",
                              "92204.wav", "92205.wav", "92201.wav", "92203.wav"};
    char buffer[32];
    // The table starts at emotion 2, so e - 2 turns an emotion into its index: the smile is entry
    // 0 and the laugh entry 1.
    for (int32_t e = kEmotionSmile; e <= kEmotionRude; ++e)
        EXPECT_STREQ(EmotionSoundName(e, buffer, sizeof buffer), expected[e - 2]) << e;
    // Values on both sides of the range give an empty string, not a null pointer.
    for (int32_t e : {-1, 0, 1, 10, 12})
        EXPECT_STREQ(EmotionSoundName(e, buffer, sizeof buffer), "") << e;
    // Room for three characters and the terminator, so "92207.wav" is cut to "922" and still ends
    // properly.
    char tiny[4];
    EXPECT_STREQ(EmotionSoundName(kEmotionSmile, tiny, sizeof tiny), "922");
}

TEST(Emoticons, EmotionRunsToTheMiddleCel) {
    EXPECT_EQ(EmotScript::MiddleCel(1), 1);  // 1 / 2 is 0: the last cel
    EXPECT_EQ(EmotScript::MiddleCel(7), 3);
    // Half the argument, rounded down, so 7 gives 3. A half of 0 falls back to the argument
    // itself, which leaves 0 as 0.
    EXPECT_EQ(EmotScript::MiddleCel(4), 2);
    EXPECT_EQ(EmotScript::MiddleCel(0), 0);
}

class TalkerModes : public TalkerTest {};

TEST_F(TalkerModes, BlinksAndFidgetsAtTheirIntervalsOnTheClock) {
    StartRoom();
    // Taken before the talker is made, so its first times can't lie earlier. The subtractions
    // below are unsigned: a due time before this one would wrap to a huge number and fail the
    // upper bound.
    const uint32_t made = GameTime();
    Talker* talker = MakeTalker();
    EXPECT_LT(talker->NextBlink() - made, Talker::kBlinkInterval);
    EXPECT_LT(talker->NextFidget() - made, Talker::kFidgetInterval);
    EXPECT_EQ(talker->Mode(), Talker::kModeRest);
    EXPECT_EQ(talker->Loop(), Talker::kRestLoop);

    int32_t blinks = 0, fidgets = 0, mode = talker->Mode();
    uint32_t began = 0;
    bool fidgetLoops[2] = {false, false};
    for (int i = 0; i < 20000; ++i) {
        // Read before the pass, because the pass may end a mode and set new times; the checks
        // below need the times that were in force when the mode was chosen.
        const uint32_t dueBlink = talker->NextBlink(), dueFidget = talker->NextFidget();
        Pass();
        const uint32_t now = GameTime();
        const int32_t newMode = talker->Mode();
        if (newMode == mode) continue;
        // Stands apart from the chain below, so that a fidget followed by a blink in the same pass
        // has both its end and the blink's start checked.
        if (mode == Talker::kModeFidget && newMode != Talker::kModeFidget) {
            // The fidget ended (and an overdue blink may have begun in the same pass).
            EXPECT_LT(now - began, 60u);
            // Counted from the fidget's end: 30 to 40 seconds at 60 ticks a second.
            EXPECT_GE(talker->NextFidget() - now, 1800u);
            EXPECT_LT(talker->NextFidget() - now, 2400u);
        }
        if (newMode == Talker::kModeBlink) {
            ASSERT_NE(mode, Talker::kModeBlink);
            // A blink starts strictly after its due time: due at 500, it can begin at 501 at the
            // earliest.
            ASSERT_GT(now, dueBlink);
            ASSERT_LE(now, dueFidget);  // a fidget that is due goes first
            EXPECT_EQ(talker->Loop(), Talker::kBlinkLoop);
            // The mouth is a prop of its own, hidden while the head shows a blink and back again
            // at rest.
            EXPECT_TRUE(talker->Mouth()->IsHidden());
            began = now;
            ++blinks;
        } else if (newMode == Talker::kModeFidget) {
            ASSERT_GT(now, dueFidget);
            // The fidget has two loops next to each other, so the difference is 0 or 1; both must
            // turn up by the end.
            fidgetLoops[talker->Loop() - Talker::kFidgetLoop] = true;
            began = now;
            ++fidgets;
        } else {
            ASSERT_EQ(newMode, Talker::kModeRest);
            if (mode == Talker::kModeBlink) {
                EXPECT_LT(now - began, 30u);  // three cels, six ticks each
                // Also counted from the end, so blinks come at least four seconds apart.
                EXPECT_GE(talker->NextBlink() - now, 240u);
                EXPECT_LT(talker->NextBlink() - now, 320u);
            }
            EXPECT_FALSE(talker->Mouth()->IsHidden());
        }
        mode = newMode;
    }
    // Even the slowest pace passes these bounds. A blink cycle takes at most about 350 ticks
    // (under 320 waiting and under 30 blinking), so 20000 ticks hold some 55 after the fidgets'
    // share; a fidget cycle takes at most about 2460, which gives about 8.
    EXPECT_GT(blinks, 50);
    EXPECT_GT(fidgets, 5);
    EXPECT_TRUE(fidgetLoops[0] && fidgetLoops[1]);
}

TEST_F(TalkerModes, AnEmotionAskedAgainRestartsABlinkDoesNot) {
    StartRoom();
    Talker* talker = MakeTalker();
    talker->SetMode(Talker::kModeBlink);
    qorScript* blink = talker->Script();
    ASSERT_NE(blink, nullptr);
    talker->SetMode(Talker::kModeBlink);
    // The same script object means the running blink was left alone rather than begun anew.
    EXPECT_EQ(talker->Script(), blink);

    talker->SetMode(Talker::kModeRest);
    talker->ShowEmotion(kEmotionSurprise);
    EXPECT_EQ(talker->Mode(), Talker::kModeEmotion);
    EXPECT_EQ(talker->Loop(), kEmotionSurprise);
    EXPECT_TRUE(talker->Mouth()->IsHidden());
    // Moves the head off cel 0, so that the return to 0 below proves a restart.
    Pass(10);
    EXPECT_GT(talker->Cel(), 0);
    const qorScript* first = talker->Script();
    // Copied while the script is alive, because the second ShowEmotion ends it and the pointer may
    // not be followed afterwards. The serial goes with the pointer so that a new script at the
    // same address isn't taken for the old one.
    const int32_t serial = first->Serial();
    talker->ShowEmotion(kEmotionSurprise);
    EXPECT_FALSE(qorScript::IsAlive(first, serial));
    EXPECT_EQ(talker->Cel(), 0);
}

TEST_F(TalkerModes, NoEmotionForNoneOutOfRangeOrWhileTheVoicePlays) {
    StartRoom();
    Talker* talker = MakeTalker();
    // All three are refused and leave the mode at rest: no emotion, a number above the range and
    // one below it.
    talker->ShowEmotion(kEmotionNone);
    talker->ShowEmotion(12);
    talker->ShowEmotion(-3);
    EXPECT_EQ(talker->Mode(), Talker::kModeRest);
    // The voice is started directly, without a line, so the refusal that follows comes from the
    // playing sound alone.
    ASSERT_TRUE(talker->voice.Play(90111));  // the chime
    talker->ShowEmotion(kEmotionSmile);
    EXPECT_EQ(talker->Mode(), Talker::kModeRest);
}

TEST_F(TalkerModes, AnEmotionRunsThroughItsLoopWithItsSoundAndRests) {
    StartRoom();
    Talker* talker = MakeTalker();
    talker->ShowEmotion(kEmotionLaugh);
    // Read while the emotion's loop is set, since the head changes loop when the emotion ends.
    const int32_t last = talker->LastCel();
    ASSERT_EQ(last, 4);
    int32_t highest = 0;
    bool played = false;
    for (int i = 0; i < 200 && talker->Mode() == Talker::kModeEmotion; ++i) {
        PassWithSound();
        highest = std::max(highest, talker->Cel());
        // Gathered on each pass, as the sound may start after the emotion does and be over before
        // the loop ends.
        played = played || talker->voice.IsPlaying();
    }
    // Back at rest (or straight on to a blink or fidget that fell due meanwhile).
    EXPECT_NE(talker->Mode(), Talker::kModeEmotion);
    EXPECT_NE(talker->Loop(), kEmotionLaugh);
    EXPECT_EQ(highest, last);
    EXPECT_TRUE(played);
    ASSERT_NE(talker->voice.SoundResource(), nullptr);
    EXPECT_EQ(talker->voice.SoundResource()->Name(), "36103.wav");
}

TEST_F(TalkerModes, PriorityAndPositionCarryTheMouthAndBalloon) {
    StartRoom();
    Talker* talker = MakeTalker(150, 300);
    // The parts stack above the head: the mouth one priority higher, the balloon two. From 50 that
    // gives 51 and 52, and later from 70 it gives 71 and 72.
    EXPECT_EQ(talker->Mouth()->Priority(), 51);
    EXPECT_EQ(talker->Balloon()->Priority(), 52);
    EXPECT_EQ(talker->Balloon()->GetY(), 300 - Talker::kBalloonRise);
    talker->SetPriority(70);
    talker->MoveTo(200, 320);
    EXPECT_EQ(talker->Mouth()->Priority(), 71);
    EXPECT_EQ(talker->Balloon()->Priority(), 72);
    EXPECT_EQ(talker->Mouth()->GetX(), 200);
    EXPECT_EQ(talker->Mouth()->GetY(), 320);
    EXPECT_EQ(talker->Balloon()->GetX(), 200);
    EXPECT_EQ(talker->Balloon()->GetY(), 320 - Talker::kBalloonRise);
    talker->Hide();
    EXPECT_TRUE(talker->Mouth()->IsHidden());
    EXPECT_TRUE(talker->Balloon()->IsHidden());
}

// ---------------------------------------------------------------------------------------
// Speech

class TalkerSpeech : public TalkerTest {};

TEST_F(TalkerSpeech, SaysALineWithItsTextRecordingAndMovingMouth) {
    StartRoom();
    Talker* talker = MakeTalker();
    auto* caller = new Caller();
    game->SetScript(caller);
    // Lets the script get past its start before the line begins; Caller counts states from 1 on,
    // so its first state adds nothing.
    Pass();
    talker->Say(WelcomeLine(), caller);
    EXPECT_TRUE(talker->IsSpeaking());
    ASSERT_NE(talker->Balloon()->Text(), nullptr);
    EXPECT_EQ(talker->Balloon()->Text()->Text(), WelcomeLine().GetText());
    EXPECT_EQ(talker->Balloon()->Opacity(), ChatBalloon::kShownOpacity);
    ASSERT_NE(talker->SyncCycle(), nullptr);
    const SyncList* list = talker->SyncCycle()->List();
    ASSERT_NE(list, nullptr);
    // The list's times count from this tick, so the loop below subtracts it from the game clock.
    const uint32_t start = talker->SyncCycle()->StartTick();
    const int32_t length = SoundLengthTicks(&talker->voice);
    ASSERT_GT(length, 180);
    int32_t moves = 0, last = -1, ticks = 0;
    while (talker->IsSpeaking() && ticks < length + 120) {
        PassWithSound();
        ++ticks;
        // Speech may end inside the pass just made, and by then the mouth has lost its cycler, so
        // nothing is compared for that tick.
        if (!talker->IsSpeaking()) break;
        const int32_t t = static_cast<int32_t>(game->GetClockTicks() - start);
        const int32_t cel = talker->Mouth()->Cel();
        if (t < length) {
            EXPECT_EQ(cel, std::clamp(list->CelAt(t), 0, 7)) << t;
        }
        // last starts at -1, which no shown cel equals, so the first cel counts as a move too.
        if (cel != last) ++moves;
        last = cel;
    }
    EXPECT_FALSE(talker->IsSpeaking());
    EXPECT_GE(ticks, length - 2);  // the speech lasted as long as its recording
    EXPECT_GT(moves, 20);
    EXPECT_EQ(talker->Mouth()->Cel(), 0);
    EXPECT_EQ(talker->Mouth()->Cycle(), nullptr);
    // The cue is not expected at the moment speech ends; two more passes give it time to reach the
    // script.
    Pass(2);
    EXPECT_EQ(caller->cues, 1);
}

TEST_F(TalkerSpeech, WithoutALipSyncListTheMouthStaysClosedAndTheLinePlays) {
    StartRoom();
    Talker* talker = MakeTalker();
    // Opens the mouth first, so that cel 0 after Say shows that Say closed it.
    talker->Mouth()->SetCel(3);
    talker->Say(MusicLine());
    EXPECT_EQ(talker->Mouth()->Cycle(), nullptr);
    EXPECT_EQ(talker->Mouth()->Cel(), 0);
    EXPECT_TRUE(talker->voice.IsPlaying());
    bool moved = false;
    for (int i = 0; i < 600 && talker->IsSpeaking(); ++i) {
        PassWithSound();
        moved = moved || talker->Mouth()->Cel() != 0;
    }
    EXPECT_FALSE(moved);
    EXPECT_FALSE(talker->IsSpeaking());
}

TEST_F(TalkerSpeech, ALineWithoutARecordingStillEndsAndCuesItsCaller) {
    StartRoom();
    Talker* talker = MakeTalker();
    auto* caller = new Caller();
    game->SetScript(caller);
    Pass();
    const MessageKey label(kTestRoomModule, 2, 2, 1, 1);  // a text without a recording
    ASSERT_STRNE(label.GetText(), "");
    talker->Say(label, caller);
    // Speaking and playing are separate: with no recording the talker counts as speaking until the
    // failed sound's cue comes, kFailedCueTicks later, and that cue is what ends the line.
    EXPECT_TRUE(talker->IsSpeaking());
    EXPECT_FALSE(talker->voice.IsPlaying());
    PassWithSound(qorSound::kFailedCueTicks + 5);
    EXPECT_FALSE(talker->IsSpeaking());
    Pass(2);
    EXPECT_EQ(caller->cues, 1);
}

TEST_F(TalkerSpeech, SayingAgainEndsTheFirstLineWithoutItsCue) {
    StartRoom();
    Talker* talker = MakeTalker();
    auto* caller = new Caller();
    game->SetScript(caller);
    Pass();
    talker->Say(WelcomeLine(), caller);
    PassWithSound(30);
    // Cuts the first line off after 30 ticks and names no caller of its own. The first caller gets
    // its one cue for the line cut short, and the count stays at 1 when the second line ends,
    // since nobody waits for that one.
    talker->Say(MusicLine());
    EXPECT_TRUE(talker->IsSpeaking());
    Pass(2);
    EXPECT_EQ(caller->cues, 1);  // the first caller heard that its line ended
    for (int i = 0; i < 600 && talker->IsSpeaking(); ++i) PassWithSound();
    EXPECT_FALSE(talker->IsSpeaking());
    Pass(2);
    EXPECT_EQ(caller->cues, 1);
}

TEST_F(TalkerSpeech, AClickOnTheHeadSaysOneOfItsClickLines) {
    StartRoom();
    Talker* talker = MakeTalker(150, 300);
    talker->clickNoun = kDealerClickNoun;
    // Twenty pixels above the point the head was placed at, which lies on the head. Release
    // returns whether the click was taken.
    EXPECT_TRUE(Release(150, 280));
    EXPECT_TRUE(talker->IsSpeaking());
    const std::string said = talker->Balloon()->Text()->Text();
    bool isClickLine = false;
    // Which of the three lines is said isn't fixed, so a match with any of them will do.
    for (uint8_t seq = 1; seq <= 3; ++seq)
        isClickLine = isClickLine || said == MessageKey(0, kDealerClickNoun, 34, 1, seq).GetText();
    EXPECT_TRUE(isClickLine) << said;
    EXPECT_TRUE(talker->voice.IsPlaying());
    // While it speaks a click is not its own.
    EXPECT_FALSE(Release(150, 280));
    EXPECT_EQ(talker->Balloon()->Text()->Text(), said);

    talker->clickNoun = -1;
    // Waits for silence first; otherwise the click would be refused because of the speech and
    // prove nothing about the noun of -1.
    for (int i = 0; i < 600 && talker->IsSpeaking(); ++i) PassWithSound();
    EXPECT_FALSE(Release(150, 280));
}

TEST_F(TalkerSpeech, TheBalloonFadesOnceASecondAndHides) {
    StartRoom();
    Talker* talker = MakeTalker();
    ChatBalloon* balloon = talker->Balloon();
    EXPECT_TRUE(balloon->IsHidden());
    balloon->ShowText("Good evening.");
    EXPECT_FALSE(balloon->IsHidden());
    EXPECT_FALSE(balloon->Text()->IsHidden());
    std::vector<int32_t> seen = {balloon->Opacity()};
    // Stays 0 if the balloon never hides, which then fails the lower bound below.
    int32_t hiddenAfter = 0;
    for (int i = 1; i <= 400; ++i) {
        Pass();
        if (balloon->Opacity() != seen.back()) seen.push_back(balloon->Opacity());
        if (balloon->IsHidden()) {
            hiddenAfter = i;
            break;
        }
    }
    // Four steps of 50 from 200 down to 0, one every 60 ticks, make about 240 ticks; the bounds of
    // 230 and 260 leave room for where the first step falls.
    EXPECT_EQ(seen, (std::vector<int32_t>{200, 150, 100, 50, 0}));
    EXPECT_GT(hiddenAfter, 230);
    EXPECT_LT(hiddenAfter, 260);  // about four seconds
    EXPECT_TRUE(balloon->Text()->IsHidden());
}

}  // namespace
}  // namespace talkertest
