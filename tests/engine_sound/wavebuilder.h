// Wave files made in memory for the sound tests: RIFF chunks, PCM formats and sounds.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace wavetest {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// One chunk: id, size (as stated, or the body's), body, and a pad byte for odd sizes.
inline Bytes Chunk(const char* id, const Bytes& body, int64_t statedSize = -1) {
    Bytes b(id, id + 4);
    Put32(b,
          statedSize < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(statedSize));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
    return b;
}

inline Bytes Riff(const std::vector<Bytes>& chunks, const char* form = "WAVE",
                  int64_t statedSize = -1) {
    Bytes body(form, form + 4);
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    return Chunk("RIFF", body, statedSize);
}

// A "fmt " body of 16 bytes (PCM) or 20 bytes (with an extra size and samples per block).
inline Bytes FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t average,
                        uint16_t blockAlign, uint16_t bits, int samplesPerBlock = -1) {
    Bytes b;
    Put16(b, tag);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, average);
    Put16(b, blockAlign);
    Put16(b, bits);
    if (samplesPerBlock >= 0) {
        Put16(b, 2);
        Put16(b, static_cast<uint32_t>(samplesPerBlock));
    }
    return b;
}

inline Bytes PcmFormatBody(uint16_t channels, uint32_t rate, uint16_t bits = 16) {
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return FormatBody(1, channels, rate, rate * align, align, bits);
}

inline Bytes SampleBytes(const std::vector<int16_t>& samples) {
    Bytes b(samples.size() * 2);
    std::memcpy(b.data(), samples.data(), b.size());
    return b;
}

// A 16-bit PCM wave of interleaved samples.
inline Bytes PcmWave(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples) {
    return Riff(
        {Chunk("fmt ", PcmFormatBody(channels, rate)), Chunk("data", SampleBytes(samples))});
}

// Distinct samples: a counter that skips zero, so that silence is never mistaken for sound.
inline std::vector<int16_t> Counting(size_t n, int start = 1) {
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i) {
        int v = (start + static_cast<int>(i)) % 32000;
        s[i] = static_cast<int16_t>(v == 0 ? 1 : v);
    }
    return s;
}

}  // namespace wavetest
