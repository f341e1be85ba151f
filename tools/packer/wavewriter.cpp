/*
 * Turns a PCM wave into a 16-bit PCM wave or an IMA ADPCM one. WaveCommand reads the input into a
 * PcmSound, which holds 16-bit samples whatever the source had, and hands it to PcmWaveFile or
 * ImaWaveFile; both build their chunks in memory and wrap them with RiffWave. EncodeImaAdpcm cuts
 * the sound into blocks and searches, for each channel of a block, the codes and the starting step
 * index. The step index a block ends with is where the search for the next one begins, so blocks
 * are encoded in order.
 */
#include "tools/packer/wavewriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/sound/imaadpcm.h"
#include "engine/sound/wave.h"
#include "host/atomicfile.h"
#include "tools/msgconv/outputfile.h"

namespace packer {

namespace {

// Writes the low 16 bits, low byte first; higher bits are dropped.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// The size field gives the body's own length. The zero that brings an odd body to an even length
// is not counted in it, but it does count in the size of an enclosing chunk.
void PutChunk(std::vector<uint8_t>& file, const char* id, const std::vector<uint8_t>& body) {
    file.insert(file.end(), id, id + 4);
    Put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    if (body.size() & 1) file.push_back(0);
}

// The whole file is itself one chunk, "RIFF", whose body is the word WAVE followed by the inner
// chunks in the order given.
std::vector<uint8_t> RiffWave(
    const std::vector<std::pair<const char*, std::vector<uint8_t>>>& chunks) {
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    for (const auto& [id, bytes] : chunks) PutChunk(body, id, bytes);
    std::vector<uint8_t> file;
    PutChunk(file, "RIFF", body);
    return file;
}

// The code of the 16 whose decoding comes nearest the sample; the channel moves on with it.
uint8_t EncodeSample(ima::Channel& ch, int32_t sample, int64_t& squaredError) {
    uint8_t best = 0;
    int32_t bestError = 0x7FFFFFFF;
    for (uint8_t code = 0; code < 16; ++code) {
        ima::Channel trial = ch;
        // Decoding moves the channel on, so each code is tried on a copy; only the winner is
        // applied to ch itself. The encoder thus follows the decoder's state, and rounding errors
        // do not build up unseen.
        const int32_t error = std::abs(ima::DecodeNibble(trial, code) - sample);
        // On a tie the lower code stays, which keeps the output repeatable.
        if (error < bestError) {
            bestError = error;
            best = code;
        }
    }
    ima::DecodeNibble(ch, best);
    // Squared in 64 bits: an error of 65535 gives 4294836225, more than an int32_t holds.
    squaredError += static_cast<int64_t>(bestError) * bestError;
    return best;
}

// One channel of one block: the header's step index that encodes the block's samples with
// the least error and the codes of its samples after the first. The indices are tried
// from the one the last block ended with outwards, so that a good first try lets the
// others stop early. The block's first sample is its header's, exactly.
struct ChannelBlock {
    // The state a decoder starts the block from: its first sample and the step index.
    ima::Channel header;
    // One code of 4 bits in each byte, not yet packed; one fewer than the samples, as the first is
    // in the header.
    std::vector<uint8_t> codes;
    int32_t endIndex = 0;  // where the next block's search begins
};

// Takes every stride-th sample, so that one side of interleaved stereo can be read in place.
// samples[0] is read in any case, so count must be at least 1; a count of 1 gives a header and no
// codes.
ChannelBlock EncodeChannel(const int16_t* samples, size_t stride, size_t count, int32_t hint) {
    ChannelBlock best;
    int64_t bestError = -1;
    std::vector<uint8_t> codes(count > 0 ? count - 1 : 0);
    // The offsets run 0, -1, 1, -2, 2 and so on. With 178 steps they reach from -89 to 88, which
    // covers all indices 0 to 88 from any hint in that range; those outside are skipped.
    for (int32_t k = 0; k < 2 * 89; ++k) {
        const int32_t index = hint + (k % 2 ? -(k + 1) / 2 : k / 2);
        if (index < 0 || index > 88) continue;
        ima::Channel ch{samples[0], index};
        int64_t error = 0;
        // The error never falls, so a try that has reached the best error cannot win and is
        // dropped. Its half-filled codes do no harm, since they are copied only after a complete,
        // better try. A bestError of -1 means that there is none yet.
        for (size_t i = 1; i < count && (bestError < 0 || error < bestError); ++i)
            codes[i - 1] = EncodeSample(ch, samples[i * stride], error);
        if (bestError < 0 || error < bestError) {
            bestError = error;
            best.header = {samples[0], index};
            best.codes = codes;
            best.endIndex = ch.index;
        }
    }
    return best;
}

void PutHeader(std::vector<uint8_t>& out, const ima::Channel& ch) {
    Put16(out, static_cast<uint16_t>(ch.predictor));
    out.push_back(static_cast<uint8_t>(ch.index));
    out.push_back(0);
}

}  // namespace

bool ReadPcmSound(const uint8_t* data, size_t size, PcmSound& out, std::string& error) {
    WaveChunks chunks;
    if (!ParseWave(data, size, chunks)) {
        error = "not a RIFF WAVE with \"fmt \" and \"data\" chunks";
        return false;
    }
    const WaveFormatBlock& f = chunks.format;
    const uint16_t channels = f.Channels();
    const uint16_t bits = f.BitsPerSample();
    if (f.Tag() != kWaveFormatPcm || (channels != 1 && channels != 2) ||
        (bits != 8 && bits != 16) || f.SamplesPerSecond() < 1000 || f.SamplesPerSecond() > 192000) {
        error = "not 8- or 16-bit PCM of one or two channels at 1000 to 192000 Hz";
        return false;
    }
    out.channels = channels;
    out.samplesPerSecond = f.SamplesPerSecond();
    const size_t bytesPerSample = bits / 8u;
    // Whole frames only: 7 bytes of 16-bit stereo give 7 / 4 = 1 frame, so 2 samples, and the last
    // 3 bytes are left out.
    const size_t count = chunks.sampleBytes / (bytesPerSample * channels) * channels;
    out.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = chunks.samples + i * bytesPerSample;
        // 16-bit samples are stored low byte first. 8-bit ones are unsigned around 128, so 0
        // becomes -32768, 128 becomes 0 and 255 becomes 32512.
        out.samples[i] = bits == 16 ? static_cast<int16_t>(p[0] | p[1] << 8)
                                    : static_cast<int16_t>((p[0] - 128) * 256);
    }
    return true;
}

uint32_t DefaultImaBlockAlign(uint16_t channels, uint32_t samplesPerSecond) {
    const uint32_t perChannel = samplesPerSecond <= 11025   ? 256
                                : samplesPerSecond <= 22050 ? 512
                                                            : 1024;
    return perChannel * channels;
}

bool IsImaBlockAlign(uint16_t channels, uint32_t blockAlign) {
    // The block size is written to a 16-bit field of the "fmt " chunk.
    if (blockAlign > 0xFFFF) return false;
    // One channel needs its 4-byte header and at least one byte of codes. Two need 8 bytes of
    // headers and at least one group of 8, hence 16, 24, 32 and so on.
    if (channels == 1) return blockAlign >= 5;
    return channels == 2 && blockAlign >= 16 && (blockAlign - 8) % 8 == 0;
}

// Returns nothing for a block size that IsImaBlockAlign rejects, and for a sound without frames.
std::vector<uint8_t> EncodeImaAdpcm(const PcmSound& sound, uint32_t blockAlign) {
    std::vector<uint8_t> out;
    if (!IsImaBlockAlign(sound.channels, blockAlign)) return out;
    const size_t frames = sound.Frames();
    const size_t perBlock = ima::SamplesPerBlock(sound.channels, blockAlign);
    const int16_t* s = sound.samples.data();
    // The step index each channel's last block ended with, left first.
    int32_t hint[2] = {0, 0};
    for (size_t first = 0; first < frames; first += perBlock) {
        const size_t n = std::min(perBlock, frames - first);
        if (sound.channels == 1) {
            const ChannelBlock b = EncodeChannel(s + first, 1, n, hint[0]);
            hint[0] = b.endIndex;
            PutHeader(out, b.header);
            // Two codes a byte, low nibble first; an odd last code is paired with a 0.
            for (size_t i = 0; i < b.codes.size(); i += 2) {
                const uint8_t hi = i + 1 < b.codes.size() ? b.codes[i + 1] : 0;
                out.push_back(static_cast<uint8_t>(b.codes[i] | hi << 4));
            }
            continue;
        }
        // Two channels: the last group of 8 frames is filled with the block's last frame.
        const size_t padded = 1 + (n - 1 + 7) / 8 * 8;
        std::vector<int16_t> frame(2 * padded);
        for (size_t f = 0; f < padded; ++f) {
            const size_t at = first + std::min(f, n - 1);
            frame[2 * f] = s[2 * at];
            frame[2 * f + 1] = s[2 * at + 1];
        }
        const ChannelBlock left = EncodeChannel(frame.data(), 2, padded, hint[0]);
        const ChannelBlock right = EncodeChannel(frame.data() + 1, 2, padded, hint[1]);
        hint[0] = left.endIndex;
        hint[1] = right.endIndex;
        PutHeader(out, left.header);
        PutHeader(out, right.header);
        // Groups of 8 frames: 4 bytes of left codes, then 4 of right.
        for (size_t g = 0; g + 8 <= left.codes.size(); g += 8)
            for (const ChannelBlock* side : {&left, &right})
                for (size_t b = 0; b < 4; ++b)
                    out.push_back(static_cast<uint8_t>(side->codes[g + 2 * b] |
                                                       side->codes[g + 2 * b + 1] << 4));
    }
    return out;
}

std::vector<uint8_t> PcmWaveFile(const PcmSound& sound) {
    std::vector<uint8_t> fmt;
    // Bytes in one frame: 2 for each channel.
    const uint32_t align = 2u * sound.channels;
    Put16(fmt, kWaveFormatPcm);
    Put16(fmt, sound.channels);
    Put32(fmt, sound.samplesPerSecond);
    Put32(fmt, sound.samplesPerSecond * align);
    Put16(fmt, align);
    Put16(fmt, 16);
    std::vector<uint8_t> data(sound.samples.size() * 2);
    for (size_t i = 0; i < sound.samples.size(); ++i) {
        data[2 * i] = static_cast<uint8_t>(sound.samples[i]);
        data[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(sound.samples[i]) >> 8);
    }
    return RiffWave({{"fmt ", fmt}, {"data", data}});
}

std::vector<uint8_t> ImaWaveFile(const PcmSound& sound, uint32_t blockAlign) {
    if (!IsImaBlockAlign(sound.channels, blockAlign)) return {};
    const uint32_t perBlock = ima::SamplesPerBlock(sound.channels, blockAlign);
    std::vector<uint8_t> fmt;
    Put16(fmt, kWaveFormatImaAdpcm);
    Put16(fmt, sound.channels);
    Put32(fmt, sound.samplesPerSecond);
    // Average bytes per second. The product needs 64 bits: 192000 times 65535 is over 12 billion.
    Put32(fmt, static_cast<uint32_t>(static_cast<uint64_t>(sound.samplesPerSecond) * blockAlign /
                                     perBlock));
    Put16(fmt, blockAlign);
    Put16(fmt, 4);
    Put16(fmt, 2);  // extra size: the samples per block
    Put16(fmt, perBlock);
    std::vector<uint8_t> fact;
    // The true number of frames, from which a reader can tell the filling at the end of the last
    // block from sound.
    Put32(fact, static_cast<uint32_t>(sound.Frames()));
    return RiffWave({{"fmt ", fmt}, {"fact", fact}, {"data", EncodeImaAdpcm(sound, blockAlign)}});
}

// Returns 2 for a wrong command line, without printing anything itself, and 1 with a message when
// reading, converting or writing fails.
int WaveCommand(int argc, char** argv) {
    // argv: wave <in.wav> <out.WAV> [--ima] [--block N]
    if (argc < 3) return 2;
    bool ima = false;
    long block = 0;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ima") == 0) {
            ima = true;
        } else if (std::strcmp(argv[i], "--block") == 0 && i + 1 < argc) {
            char* end = nullptr;
            block = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || block <= 0) return 2;
        } else {
            return 2;
        }
    }
    std::string bytes, error;
    if (!host::ReadFile(argv[1], bytes)) {
        std::fprintf(stderr, "trompack: cannot read %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    PcmSound sound;
    if (!ReadPcmSound(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), sound, error)) {
        std::fprintf(stderr, "trompack: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::vector<uint8_t> out;
    if (ima) {
        // Without --block the size follows from the input's rate and channels, so it can be chosen
        // only after the sound has been read.
        const uint32_t align = block ? static_cast<uint32_t>(block)
                                     : DefaultImaBlockAlign(sound.channels, sound.samplesPerSecond);
        if (!IsImaBlockAlign(sound.channels, align)) {
            std::fprintf(stderr,
                         "trompack: a block of %u bytes cannot hold IMA ADPCM of %u channels\n",
                         align, sound.channels);
            return 1;
        }
        out = ImaWaveFile(sound, align);
    } else {
        // --block has a meaning only together with --ima. As the options may come in either order,
        // this is checked after all of them are read.
        if (block) return 2;
        out = PcmWaveFile(sound);
    }
    if (!tools::WriteOutput(argv[2],
                            std::string_view(reinterpret_cast<const char*>(out.data()), out.size()),
                            error)) {
        std::fprintf(stderr, "trompack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace packer
