// The packer's wave writer: PCM read from 8- and 16-bit waves, IMA ADPCM from our own
// encoder decoded back by the game (and by sox, where present) close to the source.
#include "tools/packer/wavewriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/sound/wave.h"
#include "wavebuilder.h"

namespace fs = std::filesystem;
using namespace wavetest;

namespace {

// Builds an interleaved test signal. Channel 0 carries 330 Hz and channel 1 carries 550 Hz, so
// swapped or mixed channels would show up as noise in Snr. The shared 2500 Hz part adds faster
// changes for the encoder to follow. The amplitudes sum to at most 0.8, about 26213, so the cast
// to int16_t cannot overflow. Frame 0 is always zero.
packer::PcmSound Tone(uint16_t channels, uint32_t rate, size_t frames) {
    packer::PcmSound s;
    s.channels = channels;
    s.samplesPerSecond = rate;
    s.samples.resize(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (uint16_t c = 0; c < channels; ++c) {
            const double t = static_cast<double>(i) / rate;
            const double v = 0.6 * std::sin(2 * 3.14159265 * (330.0 + 220.0 * c) * t) +
                             0.2 * std::sin(2 * 3.14159265 * 2500.0 * t);
            s.samples[i * channels + c] = static_cast<int16_t>(v * 32767);
        }
    return s;
}

// Signal to noise of the decoding against the source, in decibels.
double Snr(const std::vector<int16_t>& source, const int16_t* decoded) {
    double signal = 0, noise = 0;
    for (size_t i = 0; i < source.size(); ++i) {
        signal += static_cast<double>(source[i]) * source[i];
        const double e = static_cast<double>(decoded[i]) - source[i];
        noise += e * e;
    }
    // The floor of 1.0 avoids a division by zero when the decoding is exact.
    return 10 * std::log10(signal / std::max(noise, 1.0));
}

}  // namespace

TEST(EngineSoundPacker, ImaAdpcmOfOurEncoderDecodesCloseToTheSource) {
    // The shortest cases probe the block's edges: one frame fits in the header alone, and two mono
    // frames leave half of a coded byte unused.
    struct Case {
        uint16_t channels;
        uint32_t rate;
        size_t frames;
    } cases[] = {
        {1, 22050, 22050}, {1, 11025, 1018}, {2, 22050, 10000}, {2, 44100, 1}, {1, 8000, 2}};
    for (const Case& c : cases) {
        const packer::PcmSound tone = Tone(c.channels, c.rate, c.frames);
        const uint32_t align = packer::DefaultImaBlockAlign(c.channels, c.rate);
        const std::vector<uint8_t> file = packer::ImaWaveFile(tone, align);
        Sound sound;
        ASSERT_TRUE(sound.LoadFromMemory(file.data(), file.size()));
        // Fatal, because the checks below read Data() as decoded 16-bit samples.
        ASSERT_TRUE(sound.OwnsSamples()) << "the converter refused our format";
        EXPECT_EQ(sound.Format().SamplesPerSecond(), c.rate);
        EXPECT_EQ(sound.Format().Channels(), c.channels);
        // Every frame comes back; the last block is cut to what it holds (stereo: to a
        // group of 8 frames).
        const size_t frames = sound.SampleBytes() / 2 / c.channels;
        EXPECT_GE(frames, c.frames);
        // A mono byte codes two frames, so at most one is surplus: 2 frames come back as 1 from
        // the header plus 2 coded, 3 in all. A stereo group can add up to 7.
        EXPECT_LT(frames, c.frames + (c.channels == 2 ? 8 : 2));
        const auto* decoded = reinterpret_cast<const int16_t*>(sound.Data());
        // The one-frame tone is pure silence, for which the ratio would be minus infinity.
        if (c.frames > 100) {
            EXPECT_GT(Snr(tone.samples, decoded), 25.0) << c.channels << " " << c.rate;
        }
        // The first frame of every block is stored exactly.
        const size_t perBlock = c.channels == 1 ? (align - 4) * 2 + 1 : (align - 8) + 1;
        for (size_t f = 0; f < c.frames; f += perBlock)
            for (uint16_t ch = 0; ch < c.channels; ++ch)
                EXPECT_EQ(decoded[f * c.channels + ch], tone.samples[f * c.channels + ch]);
    }
    // 20 bytes less the 8 of headers leave 12, but a stereo group takes 8.
    EXPECT_TRUE(packer::ImaWaveFile(Tone(2, 22050, 10), 20).empty());  // not whole groups
    // A block of 4 bytes is all header, with no room for coded samples.
    EXPECT_TRUE(packer::ImaWaveFile(Tone(1, 22050, 10), 4).empty());
}

TEST(EngineSoundPacker, ReadsPcmWavesAndWritesThemAs16Bit) {
    Bytes eight =
        Riff({Chunk("fmt ", PcmFormatBody(1, 11025, 8)), Chunk("data", Bytes{0x80, 0xFF, 0x00})});
    packer::PcmSound s;
    std::string error;
    ASSERT_TRUE(packer::ReadPcmSound(eight.data(), eight.size(), s, error)) << error;
    // 8-bit samples are unsigned around 0x80 and are scaled by 256: 0xFF gives (255 - 128) * 256 =
    // 32512.
    EXPECT_EQ(s.samples, (std::vector<int16_t>{0, 32512, -32768}));
    EXPECT_EQ(s.samplesPerSecond, 11025u);
    const std::vector<uint8_t> file = packer::PcmWaveFile(s);
    Sound sound;
    ASSERT_TRUE(sound.LoadFromMemory(file.data(), file.size()));
    EXPECT_EQ(sound.Format().BitsPerSample(), 16);
    EXPECT_EQ(sound.SampleBytes(), 6u);

    // A trailing half frame is dropped.
    Bytes stereo =
        Riff({Chunk("fmt ", PcmFormatBody(2, 22050)), Chunk("data", Bytes{1, 0, 2, 0, 3, 0})});
    ASSERT_TRUE(packer::ReadPcmSound(stereo.data(), stereo.size(), s, error));
    // The 6 bytes hold one 4-byte frame and half of another. The earlier samples in s are
    // replaced, not appended to.
    EXPECT_EQ(s.samples, (std::vector<int16_t>{1, 2}));

    // In turn: an ADPCM format, three channels, 24 bits and no RIFF header. The 12 data bytes are
    // whole frames in both PCM cases, so only the format can be the reason for refusal.
    const Bytes refused[] = {
        Riff({Chunk("fmt ", FormatBody(17, 1, 22050, 11100, 512, 4, 1017)),
              Chunk("data", Bytes(512))}),
        Riff({Chunk("fmt ", PcmFormatBody(3, 22050)), Chunk("data", Bytes(12))}),
        Riff({Chunk("fmt ", PcmFormatBody(1, 22050, 24)), Chunk("data", Bytes(12))}),
        Bytes{'n', 'o', 'p', 'e'},
    };
    for (const Bytes& b : refused) {
        // Cleared so that a message left by the previous case cannot satisfy the check below.
        error.clear();
        EXPECT_FALSE(packer::ReadPcmSound(b.data(), b.size(), s, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(EngineSoundPacker, SoxDecodesOurImaAdpcmAsTheGameDoes) {
    if (std::system("sox --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no sox here";
    // The process id keeps test runs at the same time out of each other's files.
    const fs::path dir =
        fs::temp_directory_path() / ("tromble_ours_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (uint16_t channels : {1, 2}) {
        // Whole blocks only: how a decoder treats a shorter last block is its own choice.
        const uint32_t align = packer::DefaultImaBlockAlign(channels, 22050);
        const size_t perBlock = channels == 1 ? (align - 4) * 2 + 1 : (align - 8) + 1;
        const std::vector<uint8_t> file =
            packer::ImaWaveFile(Tone(channels, 22050, 7 * perBlock), align);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // sox opens it.
        std::ofstream(dir / "ours.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
        const std::string d = dir.string();
        // -D turns off dither, which would otherwise be free to alter samples and spoil the
        // byte-for-byte comparison.
        ASSERT_EQ(std::system(("sox -D '" + d + "/ours.wav' -t raw -e signed -b 16 -L '" + d +
                               "/ours.raw' 2>/dev/null")
                                  .c_str()),
                  0);
        std::ifstream in(dir / "ours.raw", std::ios::binary);
        const Bytes raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Sound sound;
        ASSERT_TRUE(sound.LoadFromMemory(file.data(), file.size()));
        // Fatal, since the memcmp below reads raw.size() bytes from both buffers.
        ASSERT_EQ(raw.size(), sound.SampleBytes());
        EXPECT_EQ(std::memcmp(raw.data(), sound.Data(), raw.size()), 0) << channels << " channels";
    }
    fs::remove_all(dir);
}
