// Wave resources and IMA ADPCM: the RIFF reader, the decoders against a hand-computed
// vector and against sox's decoding of the same files, the audio converter, and the
// game's own decoder for formats the converter refuses.
#include "engine/sound/wave.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/resources/resourcemanager.h"
#include "engine/sound/imaadpcm.h"
#include "wavebuilder.h"

namespace fs = std::filesystem;
using namespace wavetest;

namespace {

// A file that can't be opened gives an empty vector and no error, so callers that need the
// contents check for emptiness themselves.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Looks below the directory in TROMBLE_SOURCE_DIR, or below the working directory when that
// variable is unset, so a run without it must start at the source root.
fs::path Fixture(const char* name) {
    return fs::path(std::getenv("TROMBLE_SOURCE_DIR") ? std::getenv("TROMBLE_SOURCE_DIR") : ".") /
           "tests/engine_sound/fixtures" / name;
}

// Copies instead of casting, so the bytes need no 16-bit alignment. An odd last byte is dropped,
// and the values come out in the host's byte order, which must be little endian to match wave
// data.
std::vector<int16_t> AsSamples(const uint8_t* bytes, uint32_t n) {
    std::vector<int16_t> s(n / 2);
    std::memcpy(s.data(), bytes, s.size() * 2);
    return s;
}

std::vector<int16_t> AsSamples(const Bytes& b) {
    return AsSamples(b.data(), static_cast<uint32_t>(b.size()));
}

// The result is a copy of what the sound holds, so it stays valid after the sound is gone.
std::vector<int16_t> Samples(Sound& sound) { return AsSamples(sound.Data(), sound.SampleBytes()); }

// Builds the 20-byte form of the body, whose last field is samplesPerBlock exactly as passed, so
// tests can state a false one. The average rate divides by 505, the samples in a 256-byte mono or
// 512-byte stereo block; for other block sizes it is only a nominal figure.
Bytes ImaFormat(uint16_t channels, uint32_t rate, uint16_t blockAlign, int samplesPerBlock) {
    return FormatBody(kWaveFormatImaAdpcm, channels, rate, rate * blockAlign / 505, blockAlign, 4,
                      samplesPerBlock);
}

// Blocks of IMA ADPCM whose headers are valid and whose codes are a fixed pattern.
Bytes ImaBlocks(uint16_t channels, uint16_t blockAlign, int blocks, int lastBytes = 0) {
    Bytes data;
    // A fixed seed makes the bytes the same on each run and for each call with the same arguments.
    // It runs on from block to block, so the blocks differ from one another.
    uint32_t seed = 12345;
    auto block = [&](int bytes) {
        for (int i = 0; i < bytes; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Takes bits 16 to 23, because the low bits of this kind of generator repeat after
            // very few steps.
            uint8_t v = static_cast<uint8_t>(seed >> 16);
            // Each channel has a 4-byte header at the front of the block: two predictor bytes, the
            // step index and a zero byte. That puts the index at byte 2, and for stereo also at
            // byte 6; the modulo keeps it within 0 to 88, since a larger one makes the decoders
            // give up.
            if (i % 4 == 2 && i < 4 * channels) v = static_cast<uint8_t>(v % 89);  // step index
            if (i % 4 == 3 && i < 4 * channels) v = 0;
            data.push_back(v);
        }
    };
    for (int b = 0; b < blocks; ++b) block(blockAlign);
    // A shortened block still starts with header bytes, as far as its length reaches; 0 means
    // there is none.
    if (lastBytes) block(lastBytes);
    return data;
}

}  // namespace

TEST(EngineSoundIma, DecodesTheHandComputedBlock) {
    // Predictor 0, step index 0, then the codes 7, 0, 0, 7, 15, 8, 0, 0 (low nibble first),
    // worked by hand from the step and index tables.
    const uint8_t block[] = {0x00, 0x00, 0x00, 0x00, 0x07, 0x70, 0x8F, 0x00};
    // The header's predictor is itself the first sample, so 4 bytes of codes give 1 + 8 samples,
    // or 18 bytes. The two extra bytes are there to catch an overrun.
    uint8_t out[18 + 2] = {};
    out[18] = 0xAB;
    EXPECT_EQ(DecodeImaAdpcmMono(block, sizeof block, out, 18, 8), 18u);
    // The first steps: code 7 at step 7 adds 7 + 3 + 1 + 0 = 11 and raises the index by 8, to step
    // 16. Code 0 then adds only 16 / 8 = 2, giving 13, and lowers the index by one, to step 14,
    // whose eighth adds 1 for 14.
    EXPECT_EQ(AsSamples(out, 18), (std::vector<int16_t>{0, 11, 13, 14, 37, -15, -22, -16, -10}));
    EXPECT_EQ(out[18], 0xAB);  // nothing past the destination
}

TEST(EngineSoundIma, BlocksGiveTheirSamplesAndTheLastMayBeShorter) {
    // The counts follow from the layout. Mono gives 1 + 2 x (bytes - 4), so 256 bytes give 505 and
    // 5 bytes give 3. Stereo gives 1 + 8 for each whole 8-byte group after its 8 header bytes, so
    // a last block of 20 bytes gives 9 and its 4 spare bytes give nothing.
    struct Case {
        uint16_t channels;
        uint16_t blockAlign;
        int blocks;
        int lastBytes;
        uint32_t samples;  // per channel
    } cases[] = {
        {1, 256, 3, 0, 3 * 505},      // 505 samples, 1010 bytes per block
        {1, 256, 2, 6, 2 * 505 + 5},  // header and 2 bytes of codes
        {1, 256, 2, 3, 2 * 505},      // too short for a header
        {2, 512, 2, 0, 2 * 505},      // 505 frames per block
        {2, 512, 1, 20, 505 + 9},     // headers, one group of 8 bytes, 4 bytes left over
        {2, 512, 1, 7, 505},          // too short for both headers
        {1, 5, 4, 0, 4 * 3},
    };
    for (const Case& c : cases) {
        const Bytes data = ImaBlocks(c.channels, c.blockAlign, c.blocks, c.lastBytes);
        // The predicted count must agree with what the decoders really write, which is checked
        // against the same number below.
        EXPECT_EQ(ima::SamplesInData(c.channels, c.blockAlign, data.size()), c.samples);
        // The 64 spare bytes keep a small overrun inside the buffer, where the fill value can
        // reveal it.
        Bytes out(c.samples * 2 * c.channels + 64, 0xEE);
        const uint32_t room = c.samples * 2 * c.channels;
        const uint32_t written =
            c.channels == 2 ? DecodeImaAdpcmStereo(data.data(), static_cast<uint32_t>(data.size()),
                                                   out.data(), room, c.blockAlign)
                            : DecodeImaAdpcmMono(data.data(), static_cast<uint32_t>(data.size()),
                                                 out.data(), room, c.blockAlign);
        EXPECT_EQ(written, room) << c.channels << " x " << c.blockAlign;
        // A destination one frame short takes one frame less (stereo: a whole group less).
        const uint32_t frame = 2u * c.channels;
        // The full decode has just overwritten the byte that is checked below, so the fill has to
        // be renewed before the short one.
        std::fill(out.begin(), out.end(), 0xEE);
        const uint32_t shorter =
            c.channels == 2 ? DecodeImaAdpcmStereo(data.data(), static_cast<uint32_t>(data.size()),
                                                   out.data(), room - frame, c.blockAlign)
                            : DecodeImaAdpcmMono(data.data(), static_cast<uint32_t>(data.size()),
                                                 out.data(), room - frame, c.blockAlign);
        // Only an upper bound, because the two decoders round down differently: mono can stop at a
        // single sample, stereo at a group of 8 frames.
        EXPECT_LE(shorter, room - frame);
        EXPECT_GT(shorter, 0u);
        EXPECT_EQ(out[room - frame], 0xEE) << "wrote past the destination";
    }
}

TEST(EngineSoundIma, StereoGroupsHoldFourBytesOfLeftThenFourOfRight) {
    // Left codes rise (7), right codes fall (15): each side must match the mono decoding
    // of its own nibbles.
    Bytes stereo = {0x10, 0x00, 0x05, 0x00, 0xF0, 0xFF, 0x03, 0x00};
    // Two groups of 8 bytes hold 16 codes per channel; with the header's sample that makes the 17
    // frames the buffers below are sized for.
    for (int g = 0; g < 2; ++g) {
        for (int i = 0; i < 4; ++i) stereo.push_back(0x77);
        for (int i = 0; i < 4; ++i) stereo.push_back(0xFF);
    }
    // The two halves of the stereo header: left starts at 16 with step index 5, right at -16 with
    // step index 3. Different starting values make swapped channels show up from the first frame.
    Bytes left = {0x10, 0x00, 0x05, 0x00}, right = {0xF0, 0xFF, 0x03, 0x00};
    for (int i = 0; i < 8; ++i) {
        left.push_back(0x77);
        right.push_back(0xFF);
    }
    uint8_t out[17 * 4], l[17 * 2], r[17 * 2];
    // The last argument is the block size, so each call decodes exactly one block: 8 + 16 bytes
    // for stereo, 4 + 8 for each mono side.
    ASSERT_EQ(DecodeImaAdpcmStereo(stereo.data(), 24, out, sizeof out, 24), sizeof out);
    ASSERT_EQ(DecodeImaAdpcmMono(left.data(), 12, l, sizeof l, 12), sizeof l);
    ASSERT_EQ(DecodeImaAdpcmMono(right.data(), 12, r, sizeof r, 12), sizeof r);
    const std::vector<int16_t> both = AsSamples(out, sizeof out), ls = AsSamples(l, sizeof l),
                               rs = AsSamples(r, sizeof r);
    // Stereo output is interleaved by frame, left at the even places and right at the odd ones.
    for (size_t i = 0; i < 17; ++i) {
        EXPECT_EQ(both[2 * i], ls[i]) << i;
        EXPECT_EQ(both[2 * i + 1], rs[i]) << i;
    }
}

TEST(EngineSoundIma, AStepIndexAbove88EndsTheWholeDecode) {
    Bytes mono = ImaBlocks(1, 64, 3);
    // 89 is the smallest index out of range. The first block is valid, yet the result is 0 and not
    // that block's samples: one bad header discards the whole decode.
    mono[64 + 2] = 89;  // the second block's header
    uint8_t out[4096];
    EXPECT_EQ(
        DecodeImaAdpcmMono(mono.data(), static_cast<uint32_t>(mono.size()), out, sizeof out, 64),
        0u);
    Bytes stereo = ImaBlocks(2, 64, 2);
    // The right channel's header starts at byte 4 of the block, so its step index is at byte 6.
    // The left header stays valid, which shows that both are checked.
    stereo[64 + 6] = 200;  // the second block's right header
    EXPECT_EQ(DecodeImaAdpcmStereo(stereo.data(), static_cast<uint32_t>(stereo.size()), out,
                                   sizeof out, 64),
              0u);
    EXPECT_EQ(DecodeImaAdpcmMono(mono.data(), 64, out, sizeof out, 3), 0u);  // no room for a header

    Sound sound;
    // The format is a truthful one, 1 + 2 x 60 = 121 samples in 64 bytes, so only the bad step
    // index is at issue. Loading still succeeds. The two temporary files have equal contents, so
    // the size of one fits the other, and both last until the call returns.
    ASSERT_TRUE(sound.LoadFromMemory(
        Riff({Chunk("fmt ", ImaFormat(1, 22050, 64, 121)), Chunk("data", mono)}).data(),
        Riff({Chunk("fmt ", ImaFormat(1, 22050, 64, 121)), Chunk("data", mono)}).size()));
    EXPECT_TRUE(sound.IsPcm());
    EXPECT_EQ(sound.SampleBytes(), 0u);  // an empty sound
}

TEST(EngineSoundIma, EqualsSoxOnTheCommittedFixtures) {
    struct Case {
        const char* wave;
        const char* raw;
        uint16_t channels;
        uint32_t rate;
    } cases[] = {{"sweep_mono_ima.wav", "sweep_mono_ima.raw", 1, 22050},
                 {"sweep_stereo_ima.wav", "sweep_stereo_ima.raw", 2, 11025}};
    for (const Case& c : cases) {
        const Bytes wave = ReadAll(Fixture(c.wave));
        const Bytes raw = ReadAll(Fixture(c.raw));
        ASSERT_FALSE(wave.empty()) << Fixture(c.wave);
        ASSERT_FALSE(raw.empty());
        Sound sound;
        ASSERT_TRUE(sound.LoadFromMemory(wave.data(), wave.size()));
        // Decoding produces a buffer of the sound's own, unlike PCM, whose samples stay in the
        // loaded file data.
        EXPECT_TRUE(sound.OwnsSamples());
        EXPECT_TRUE(sound.IsPcm());
        EXPECT_EQ(sound.Format().Channels(), c.channels);
        EXPECT_EQ(sound.Format().SamplesPerSecond(), c.rate);  // the source's own rate
        EXPECT_EQ(sound.Format().BitsPerSample(), 16);
        EXPECT_EQ(sound.Format().BlockAlign(), 2 * c.channels);
        EXPECT_EQ(sound.Format().AverageBytesPerSecond(), c.rate * 2 * c.channels);
        // Compared sample for sample with no tolerance, so any difference in rounding or clamping
        // from sox fails here, as does a different length.
        EXPECT_EQ(Samples(sound), AsSamples(raw)) << c.wave;
    }
}

TEST(EngineSoundIma, EqualsSoxOnWavesItEncodesNow) {
    // The shell returns nonzero when sox can't be run, and the test is then skipped instead of
    // failing.
    if (std::system("sox --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no sox here";
    // The process id keeps test runs that overlap on one machine out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("tromble_sox_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        uint16_t channels;
        uint32_t rate;
        size_t frames;
    } cases[] = {{1, 44100, 30000}, {2, 8000, 5000}, {1, 11025, 777}, {2, 22050, 12345}};
    for (const Case& c : cases) {
        // A loud, busy signal of our own: a fast sweep with jumps, which drives the step
        // index across its whole range.
        std::vector<int16_t> pcm(c.frames * c.channels);
        // i counts interleaved samples: i / channels is the frame, which sets the time, and i %
        // channels is the channel. The right channel runs through the sweep at twice the phase, so
        // the two sides differ.
        for (size_t i = 0; i < pcm.size(); ++i) {
            const double t = static_cast<double>(i / c.channels) / c.rate;
            double v = std::sin(2 * 3.14159265 * (100 + 4000 * t) * t * (1 + i % c.channels));
            // Every third run of 997 samples, beginning with the first, becomes a square wave at
            // full level; its jumps force large codes.
            if ((i / 997) % 3 == 0) v = v > 0 ? 1.0 : -1.0;
            // v stays within -1 to 1, so the product fits 16 bits without clipping.
            pcm[i] = static_cast<int16_t>(v * 32000);
        }
        const Bytes in = PcmWave(c.channels, c.rate, pcm);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before sox reads it.
        std::ofstream(dir / "in.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(in.data()),
                   static_cast<std::streamsize>(in.size()));
        const std::string d = dir.string();
        // sox encodes the wave and then decodes its own result, which becomes the reference. -D
        // turns off dithering, whose noise would break an exact comparison, and the raw output is
        // signed 16-bit little endian to suit AsSamples.
        const std::string cmd = "sox -D '" + d + "/in.wav' -e ima-adpcm '" + d +
                                "/ima.wav' && sox -D '" + d +
                                "/ima.wav' -t raw -e signed -b 16 -L '" + d + "/ima.raw'";
        ASSERT_EQ(std::system((cmd + " 2>/dev/null").c_str()), 0) << cmd;
        const Bytes wave = ReadAll(dir / "ima.wav");
        Sound sound;
        ASSERT_TRUE(sound.LoadFromMemory(wave.data(), wave.size()));
        EXPECT_EQ(sound.Format().SamplesPerSecond(), c.rate);
        EXPECT_EQ(Samples(sound), AsSamples(ReadAll(dir / "ima.raw")))
            << c.channels << " channels at " << c.rate;
    }
    fs::remove_all(dir);
}

TEST(EngineSoundConverter, OpensOnlyImaFormatsItCanConvert) {
    // A format opens when its samples per block equal what the block really holds: 1 + 2 x 508 =
    // 1017 for mono 512, and the same for stereo 1024 with its 127 groups of 8. For mono 256 the
    // truth is 505, so both 2000 and 100 are refused. A stereo block of 20 leaves 12 bytes after
    // the headers, which is not a whole number of groups.
    struct Case {
        const char* what;
        Bytes format;
        bool opens;
    } cases[] = {
        {"mono 512", ImaFormat(1, 22050, 512, 1017), true},
        {"stereo 1024", ImaFormat(2, 44100, 1024, 1017), true},
        {"mono 256 at 11025", ImaFormat(1, 11025, 256, 505), true},
        {"pcm", PcmFormatBody(1, 22050), false},
        {"no channels", ImaFormat(0, 22050, 512, 1017), false},
        {"three channels", ImaFormat(3, 22050, 512, 1017), false},
        {"3 bits", FormatBody(17, 1, 22050, 11100, 512, 3, 1017), false},
        {"no rate", ImaFormat(1, 0, 512, 1017), false},
        {"samples per block lie", ImaFormat(1, 22050, 256, 2000), false},
        {"too few samples per block", ImaFormat(1, 22050, 256, 100), false},
        {"block of 4", ImaFormat(1, 22050, 4, 1), false},
        {"stereo block not in groups", ImaFormat(2, 22050, 20, 13), false},
        {"no samples per block", FormatBody(17, 1, 22050, 11100, 512, 4), false},
    };
    AcmConverter acm;
    for (const Case& c : cases) {
        // One converter serves all the cases, so this also shows that an earlier success or
        // refusal doesn't affect the next Open.
        EXPECT_EQ(acm.Open(c.format.data(), c.format.size()), c.opens) << c.what;
    }
    Bytes noExtra = ImaFormat(1, 22050, 512, 1017);
    // Byte 16 is the low byte of the extra size, just after the 16 common bytes. The samples per
    // block still follow it, but with a stated size of 0 they don't count.
    noExtra[16] = 0;  // extra size 0
    EXPECT_FALSE(acm.Open(noExtra.data(), noExtra.size()));
    EXPECT_FALSE(acm.Open(noExtra.data(), 18));
    EXPECT_FALSE(acm.Open(nullptr, 20));

    const Bytes f = ImaFormat(2, 16000, 1024, 1017);
    ASSERT_TRUE(acm.Open(f.data(), f.size()));
    EXPECT_EQ(acm.Destination().Tag(), kWaveFormatPcm);
    EXPECT_EQ(acm.Destination().SamplesPerSecond(), 16000u);
    EXPECT_EQ(acm.Destination().Channels(), 2);
    EXPECT_EQ(acm.Destination().ExtraSize(), 0);
    // Three blocks of 1017 frames at 4 bytes a frame, 12204 bytes.
    EXPECT_EQ(acm.OutputSize(3 * 1024), 3u * 1017 * 4);
    // About 4.2 million blocks of 4068 output bytes come to some 17 thousand million, far beyond
    // 32 bits; the answer is 0 and not a wrapped size.
    EXPECT_EQ(acm.OutputSize(0xFFFFFFFFu), 0u);  // more than a resource can hold
    EXPECT_FALSE(acm.Convert());                 // nothing prepared
}

TEST(EngineSoundConverter, FormatsItRefusesGoToTheGamesDecoderBounded) {
    // Samples per block that lie: the game's decoder sizes its output from the field but
    // never writes more than the data holds, and keeps the source's rate.
    const Bytes data = ImaBlocks(1, 256, 3);
    Sound big;
    const Bytes lieHigh =
        Riff({Chunk("fmt ", ImaFormat(1, 11025, 256, 4000)), Chunk("data", data)});
    ASSERT_TRUE(big.LoadFromMemory(lieHigh.data(), lieHigh.size()));
    // The field asks for room for 3 x 4000 samples, but the size reported is that of the 1515
    // samples really decoded.
    EXPECT_EQ(big.SampleBytes(), 3u * 505 * 2);
    EXPECT_EQ(big.Format().SamplesPerSecond(), 11025u);
    EXPECT_EQ(big.Format().Tag(), kWaveFormatPcm);

    Sound small;
    const Bytes lieLow = Riff({Chunk("fmt ", ImaFormat(1, 22050, 256, 100)), Chunk("data", data)});
    ASSERT_TRUE(small.LoadFromMemory(lieLow.data(), lieLow.size()));
    EXPECT_EQ(small.SampleBytes(), 3u * 100 * 2);  // what the field made room for

    // Decoded the same way as through the converter, as far as it goes.
    Sound right;
    // The same data with a true count, 505, which the converter accepts; its samples are the
    // reference for both of the others.
    const Bytes ok = Riff({Chunk("fmt ", ImaFormat(1, 22050, 256, 505)), Chunk("data", data)});
    ASSERT_TRUE(right.LoadFromMemory(ok.data(), ok.size()));
    const std::vector<int16_t> a = Samples(right), b = Samples(big), c = Samples(small);
    // The two sounds state different rates, which must have no influence on the decoded values.
    EXPECT_EQ(a, b);
    // The 300 samples are the first 300 of the full decoding, all from the first block, and not
    // 100 from each of the three: the decoder runs on until its room is used up.
    EXPECT_TRUE(std::equal(c.begin(), c.end(), a.begin()));

    // A format of another codec stays as loaded and is not PCM.
    Sound other;
    const Bytes mp3 =
        Riff({Chunk("fmt ", FormatBody(0x55, 1, 22050, 4000, 1, 0)), Chunk("data", data)});
    // Loading succeeds although nothing here can decode it. The sample bytes are the data chunk as
    // it stands, so callers must ask IsPcm before treating them as samples.
    ASSERT_TRUE(other.LoadFromMemory(mp3.data(), mp3.size()));
    EXPECT_FALSE(other.IsPcm());
    EXPECT_FALSE(other.OwnsSamples());
    EXPECT_EQ(other.SampleBytes(), data.size());
}

TEST(EngineSoundWave, ReadsTheChunksOfARiffWave) {
    const Bytes pcm16 = PcmFormatBody(2, 22050);
    const Bytes samples = SampleBytes(Counting(40));
    // Three bytes, so that Chunk adds a pad byte outside the stated size; a reader that didn't
    // skip it would look for the next chunk one byte early.
    Bytes odd = {1, 2, 3};
    Bytes wrongAverage = FormatBody(1, 1, 22050, 12345, 2, 16);
    Bytes fmt20 = ImaFormat(1, 22050, 256, 505);
    // Cut before the bits per sample, the last field of the 16-byte form.
    Bytes fmt14(pcm16.begin(), pcm16.begin() + 14);

    struct Case {
        const char* what;
        Bytes file;
        bool ok;
        // Bodies of 14 and 16 bytes are both held as 18, with an extra size of 0; the 20-byte one
        // keeps its 2 extra bytes.
        size_t formatSize;
        // The smallest of the stated size, the bytes present and the end given by the RIFF size. A
        // chunk stating 1000 with 80 present gives 80; a RIFF size of 4 + 24 + 8 + 10 ends 10
        // bytes into the samples and gives 10.
        uint32_t sampleBytes;
    } cases[] = {
        {"plain", Riff({Chunk("fmt ", pcm16), Chunk("data", samples)}), true, 18, 80},
        {"odd chunk before",
         Riff({Chunk("LIST", odd), Chunk("fmt ", pcm16), Chunk("data", samples)}), true, 18, 80},
        {"fmt of 20", Riff({Chunk("fmt ", fmt20), Chunk("data", samples)}), true, 20, 80},
        {"fmt of 14", Riff({Chunk("fmt ", fmt14), Chunk("data", samples)}), true, 18, 80},
        {"data cut short", Riff({Chunk("fmt ", pcm16), Chunk("data", samples, 1000)}), true, 18,
         80},
        {"riff size short",
         Riff({Chunk("fmt ", pcm16), Chunk("data", samples)}, "WAVE", 4 + 24 + 8 + 10), true, 18,
         10},
        {"not riff", Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, 0, 0},
        {"not wave", Riff({Chunk("fmt ", pcm16), Chunk("data", samples)}, "AVI "), false, 0, 0},
        {"no fmt", Riff({Chunk("data", samples)}), false, 0, 0},
        {"no data", Riff({Chunk("fmt ", pcm16)}), false, 0, 0},
        {"data before fmt", Riff({Chunk("data", samples), Chunk("fmt ", pcm16)}), false, 0, 0},
        {"fmt past the end", Riff({Chunk("fmt ", pcm16, 400)}), false, 0, 0},
        {"chunk past the end", Riff({Chunk("LIST", odd, 0x7FFFFFF0), Chunk("fmt ", pcm16)}), false,
         0, 0},
        {"huge fmt", Riff({Chunk("fmt ", Bytes(70000, 0)), Chunk("data", samples)}), false, 0, 0},
        {"short", Bytes{'R', 'I', 'F', 'F'}, false, 0, 0},
        {"empty", Bytes{}, false, 0, 0},
    };
    for (const Case& c : cases) {
        WaveChunks chunks;
        // Stops the test on a mismatch, since the checks below read chunks that only a successful
        // parse fills in.
        ASSERT_EQ(ParseWave(c.file.data(), c.file.size(), chunks), c.ok) << c.what;
        if (!c.ok) continue;
        EXPECT_EQ(chunks.format.Size(), c.formatSize) << c.what;
        EXPECT_EQ(chunks.format.ExtraSize(), c.formatSize - 18) << c.what;
        EXPECT_EQ(chunks.sampleBytes, c.sampleBytes) << c.what;
        // Compares just the bytes the reader admits to, so a shortened case is held against the
        // start of the samples.
        EXPECT_EQ(std::memcmp(chunks.samples, samples.data(), chunks.sampleBytes), 0) << c.what;
    }

    // A PCM sound gets its average rate corrected to samples per second x block align, and
    // its samples stay inside the raw data.
    Sound sound;
    const Bytes file = Riff({Chunk("fmt ", wrongAverage), Chunk("data", samples)});
    ASSERT_TRUE(sound.LoadFromMemory(file.data(), file.size()));
    // 22050 x 2 replaces the 12345 that the file states.
    EXPECT_EQ(sound.Format().AverageBytesPerSecond(), 44100u);
    EXPECT_FALSE(sound.OwnsSamples());
    EXPECT_EQ(Samples(sound), Counting(40));
    Sound notWave;
    // Bare samples without a RIFF header are refused, and the sound is left with no data.
    EXPECT_FALSE(notWave.LoadFromMemory(samples.data(), samples.size()));
    EXPECT_EQ(notWave.Data(), nullptr);
}

TEST(EngineSoundWave, TheResourceManagerMakesSoundsOfWaveResources) {
    const fs::path dir =
        fs::temp_directory_path() / ("tromble_waves_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const Bytes good = PcmWave(1, 22050, Counting(100));
    // The file name is the resource number, which is how the lookups below find it in the patch
    // folder.
    std::ofstream(dir / "7.WAV", std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()),
               static_cast<std::streamsize>(good.size()));
    std::ofstream(dir / "8.WAV", std::ios::binary) << "not a wave at all";

    RegisterSoundResources();
    ResourceManager manager;
    ResourceManager::SetMain(&manager);
    ResourceManager::SetPatchFolder(dir.string());
    auto* sound = dynamic_cast<Sound*>(manager.GetByNumber(kResWave, 7));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(Samples(*sound), Counting(100));
    // A file that exists but can't be parsed gives the same null as a missing one, so callers
    // can't tell the two apart.
    EXPECT_EQ(manager.GetByNumber(kResWave, 8), nullptr);  // not a wave: no sound
    EXPECT_EQ(manager.GetByNumber(kResWave, 9), nullptr);  // missing
    // Handed back while the manager still exists; the pointer must not be used after this.
    manager.Release(sound);
    ResourceManager::SetPatchFolder("");
    // The main manager and the patch folder are static, while this manager is local to the test.
    // Left set, they would give later tests a dangling pointer and a deleted folder.
    ResourceManager::SetMain(nullptr);
    fs::remove_all(dir);
}
