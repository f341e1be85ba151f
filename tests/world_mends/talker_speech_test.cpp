// A talker asked for an emotion while it speaks a line whose voice is silent ends that
// speech and cues its caller, instead of speaking for ever.
#include <gtest/gtest.h>

#include "engine/scene/game.h"
#include "engine/widgets/talker.h"
#include "tests/engine_widgets/widget_fixture.h"

namespace worldmends {
namespace {

class WorldMendTalker : public widgettest::WidgetTest {};

TEST_F(WorldMendTalker, AnEmotionWhileTheVoiceIsSilentEndsTheSpeechAndCuesTheCaller) {
    StartRoom();
    auto* talker = new Talker();
    talker->SetView(90100);
    talker->Init();
    talker->MoveTo(150, 340);
    talker->Show();
    auto* caller = new scenetest::Waiter();
    game->SetScript(caller);
    Pass();
    const int32_t cues = caller->cues;
    // A line without a recording: the voice is silent, the speech goes on until its cue.
    talker->Say(MessageKey(9500, 77, 1, 1, 1), caller);
    Pass(3);
    ASSERT_TRUE(talker->IsSpeaking());
    ASSERT_FALSE(talker->voice.IsPlaying());
    talker->ShowEmotion(kEmotionSmile);
    EXPECT_EQ(talker->Mode(), Talker::kModeEmotion);
    EXPECT_FALSE(talker->IsSpeaking());
    Pass(300);
    EXPECT_FALSE(talker->IsSpeaking());
    EXPECT_EQ(caller->cues, cues + 1);
}

}  // namespace
}  // namespace worldmends
