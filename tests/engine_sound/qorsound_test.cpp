// Sounds of the scene and the game's voice, music and effects on the manual audio
// device: failures that still cue their scripts, volume clamps, music fades and
// cross-fades, a script cued when its sound ends, and speech stopped by StopVoice.
#include "engine/scene/qorsound.h"

#include <gtest/gtest.h>

#include "engine/scene/game.h"
#include "soundfixture.h"

using namespace soundtest;
using namespace wavetest;

namespace {

std::vector<int16_t> Level(uint32_t frames, int16_t level = 20000) {
    return std::vector<int16_t>(frames * 2, level);
}

}  // namespace

TEST_F(EngineSound, SoundsThatCannotPlayStillCueTheirScripts) {
    qorSound sound;
    struct Case {
        const char* what;
        std::function<bool(RecordingScript*)> play;
        int32_t ticks;
    } cases[] = {
        {"numbered once", [&](RecordingScript* s) { return sound.Play(404, 1.0f, -1, s); }, 0},
        {"named", [&](RecordingScript* s) { return sound.PlayNamed("missing.WAV", 1.0f, -1, s); },
         120},
        {"looping", [&](RecordingScript* s) { return sound.PlayLoop(404, 1.0f, -1, s); }, 120},
        {"unsafe name",
         [&](RecordingScript* s) { return sound.PlayNamed("../7.WAV", 1.0f, -1, s); }, 120},
        {"line without a recording",
         [&](RecordingScript* s) { return sound.PlayMessage(27, 1296, 1, 2, 1, 1.0f, -1, s); },
         120},
    };
    AddStereo(7, Level(100));
    for (const Case& c : cases) {
        RecordingScript script;
        EXPECT_FALSE(c.play(&script)) << c.what;
        EXPECT_EQ(script.cues, std::vector<int32_t>{c.ticks}) << c.what;
        EXPECT_EQ(sound.Channel(), -1) << c.what;
    }
    EXPECT_TRUE(sound.Play(7));
    EXPECT_EQ(sound.Number(), 7);
    EXPECT_TRUE(sound.IsPlaying());
}

TEST_F(EngineSound, VolumesAreClampedAndMinusOneLeavesThem) {
    AddStereo(7, Level(3000));
    qorSound sound;
    struct Case {
        float set;
        float stored;
    } cases[] = {{1.5f, 1.0f}, {-1.0f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {-1.0f, 0.25f}};
    for (const Case& c : cases) {
        sound.SetVolume(c.set);
        EXPECT_EQ(sound.Volume(), c.stored) << c.set;
    }
    // Applied at once to a playing channel.
    ASSERT_TRUE(sound.Play(7, 0.5f, 3));
    EXPECT_EQ(sound.Priority(), 3);
    sound.SetVolume(0.25f);
    SoundManager::ChannelInfo info;
    ASSERT_TRUE(Manager().GetChannelInfo(sound.Channel(), info));
    EXPECT_EQ(info.volume, -7500);
    EXPECT_EQ(info.priority, 3);
    ASSERT_TRUE(sound.Play(7, -1.0f));  // keeps volume and priority
    ASSERT_TRUE(Manager().GetChannelInfo(sound.Channel(), info));
    EXPECT_EQ(info.volume, -7500);
    EXPECT_EQ(info.priority, 3);

    // FadeTo on an idle sound only stores the volume.
    qorSound idle;
    idle.FadeTo(60, 0.4f);
    EXPECT_EQ(idle.Volume(), 0.4f);
    EXPECT_EQ(idle.Channel(), -1);
    idle.FadeTo(60, 7.0f);
    EXPECT_EQ(idle.Volume(), 1.0f);
}

TEST_F(EngineSound, AScriptIsCuedWhenItsSoundEnds) {
    AddStereo(7, Level(1000));
    qorSound sound;
    RecordingScript script;
    ASSERT_TRUE(sound.Play(7, 1.0f, 1, &script));
    Render(900);
    EXPECT_TRUE(sound.IsPlaying());
    Render(200);
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_TRUE(script.cues.empty());  // not before the idle step
    Manager().Idle();
    EXPECT_EQ(script.cues, std::vector<int32_t>{0});

    // A new play stops the old channel with its cue; deleting a sound stops it without.
    RecordingScript second, third;
    ASSERT_TRUE(sound.PlayLoop(7, 1.0f, 1, &second));
    ASSERT_TRUE(sound.Play(7, 1.0f, 1, &third));
    {
        qorSound doomed;
        ASSERT_TRUE(doomed.PlayLoop(7, 1.0f, 1, &third));
    }
    Manager().WaitForWorkers();
    Manager().Idle();
    EXPECT_EQ(second.cues, std::vector<int32_t>{0});
    EXPECT_TRUE(third.cues.empty());
    EXPECT_EQ(Manager().ActiveCount(), 1);
}

TEST_F(EngineSound, MusicOfTheSameNumberFadesItsOwnChannel) {
    AddStereo(31, Level(4000));
    qorSound music;
    music.PlayMusic(31, 1.0f, 2);
    const int32_t channel = music.Channel();
    ASSERT_GT(channel, 0);
    music.PlayMusic(31, 0.5f, 2);
    EXPECT_EQ(music.Channel(), channel);
    EXPECT_EQ(Manager().ActiveCount(), 1);
    SoundManager::ChannelInfo info;
    ASSERT_TRUE(Manager().GetChannelInfo(channel, info));
    EXPECT_EQ(info.targetVolume, -5000);
    EXPECT_EQ(info.fadeStep, 1250);  // 5000 over four 250 ms steps
    for (int i = 0; i < 4; ++i) Manager().TickFades();
    ASSERT_TRUE(Manager().GetChannelInfo(channel, info));
    EXPECT_EQ(info.volume, -5000);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(music.Volume(), 0.5f);
}

TEST_F(EngineSound, NewMusicCrossFadesAndTheOldSoundGoes) {
    AddStereo(31, Level(4000, 10000));
    AddStereo(32, Level(4000, 20000));
    qorGame game;
    qorSound* first = game.musicSound;
    first->PlayMusic(31, 1.0f, 2);  // nothing played before: it fades in on the same object
    EXPECT_EQ(game.musicSound, first);
    for (int i = 0; i < 4; ++i) Manager().TickFades();
    EXPECT_EQ(Manager().ActiveCount(), 1);

    first->PlayMusic(32, 0.8f, 2);
    qorSound* second = game.musicSound;
    ASSERT_NE(second, first);
    EXPECT_EQ(CrossFadeHackScript::PendingCount(), 1);
    EXPECT_EQ(Manager().ActiveCount(), 2);
    SoundManager::ChannelInfo info;
    ASSERT_TRUE(Manager().GetChannelInfo(second->Channel(), info));
    EXPECT_EQ(info.volume, -9900);  // starts at 0.01
    EXPECT_EQ(info.targetVolume, -2000);
    // Over 60 ticks (four steps) the old one fades out and ends; the idle step then
    // deletes it with the script.
    for (int i = 0; i < 4; ++i) Manager().TickFades();
    Manager().Idle();
    EXPECT_EQ(CrossFadeHackScript::PendingCount(), 0);
    EXPECT_EQ(Manager().ActiveCount(), 1);
    ASSERT_TRUE(Manager().GetChannelInfo(second->Channel(), info));
    EXPECT_EQ(info.volume, -2000);
    EXPECT_TRUE(second->IsPlaying());
    const std::vector<int16_t> out = device->Render(10);
    EXPECT_NEAR(out[0], 2000, 1);  // only the new music, at 0.8
}

TEST_F(EngineSound, TheGameSpeaksLinesOnItsVoiceAndStopVoiceEndsThem) {
    // The speech sound of key (27, 36, 1, 2, 1) is named A00r1001.021; from module 46656
    // on the letter is B: (46657, 71, 35, 35, 1) is B0011z0z.0z1.
    AddWave("A00r1001.021", PcmWave(2, 22050, Level(5000)));
    AddWave("B0011z0z.0z1", PcmWave(2, 22050, Level(5000)));
    qorGame game;
    EXPECT_TRUE(game.SayMessage(27, 36, 1, 2, 1, false));
    const int32_t first = game.voiceSound.Channel();
    EXPECT_TRUE(game.voiceSound.IsPlaying());
    EXPECT_FALSE(game.SayMessage(27, 36, 1, 2, 1, false));  // still speaking: nothing said
    EXPECT_EQ(game.voiceSound.Channel(), first);
    EXPECT_TRUE(game.SayMessage(46657, 71, 35, 35, 1, true));  // interrupts
    EXPECT_NE(game.voiceSound.Channel(), first);
    EXPECT_FALSE(Manager().IsPlaying(first));
    SoundManager::ChannelInfo info;
    ASSERT_TRUE(Manager().GetChannelInfo(game.voiceSound.Channel(), info));
    EXPECT_EQ(info.priority, 1);
    EXPECT_EQ(info.volume, 0);

    game.StopVoice();
    EXPECT_FALSE(game.voiceSound.IsPlaying());
    Manager().WaitForWorkers();
    Manager().Idle();
    EXPECT_EQ(Manager().ActiveCount(), 0);
    EXPECT_FALSE(game.SayMessage(1, 2, 3, 4, 5, false));  // a line with no recording
}

TEST_F(EngineSound, ARoomChangeStopsTheEffectSoundWithItsCue) {
    AddStereo(7, Level(5000));
    qorGame game;
    RecordingScript script;
    ASSERT_TRUE(game.effectSound->PlayLoop(7, 1.0f, 1, &script));
    game.GoToRoom(200);
    EXPECT_FALSE(game.effectSound->IsPlaying());
    Manager().WaitForWorkers();
    Manager().Idle();
    EXPECT_EQ(script.cues, std::vector<int32_t>{0});
}

TEST_F(EngineSound, NoManagerIsMadeWhileTheGameQuits) {
    qorGame game;
    game.Quit(true);
    AddStereo(7, Level(100));
    qorSound sound;
    RecordingScript script;
    EXPECT_FALSE(sound.Play(7, 1.0f, 1, &script));
    EXPECT_EQ(qorSound::Manager(), nullptr);
    EXPECT_EQ(host::null::AudioOpens(), 0u);
    EXPECT_EQ(script.cues, std::vector<int32_t>{0});
}
