// Wave resources ("WAV", type 1): RIFF WAVE files in the archives. Loading finds the
// format and the sample data in memory; a sound that is not PCM is turned into 16-bit
// PCM once, at load time, so that the sound manager only ever plays PCM. IMA ADPCM
// (tag 17) is converted by the audio converter, a converter of our own that takes the
// place of the system's codecs, or else by the game's decoder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/resources/resource.h"

constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatImaAdpcm = 17;

// A format block shaped like the "fmt " chunk (little-endian): tag, channels, samples
// per second, average bytes per second, block align, bits per sample, extra size, and for
// IMA ADPCM the samples per block at offset 18. A block holds at least 18 bytes.
class WaveFormatBlock {
public:
    static constexpr size_t kBaseSize = 18;

    WaveFormatBlock() : bytes_(kBaseSize, 0) {}
    // A copy of the given bytes, at least kBaseSize long (zeros added).
    WaveFormatBlock(const uint8_t* data, size_t size);
    // A 16-bit PCM format of that many channels and samples per second.
    static WaveFormatBlock Pcm16(uint16_t channels, uint32_t samplesPerSecond);

    uint16_t Tag() const { return U16(0); }
    uint16_t Channels() const { return U16(2); }
    uint32_t SamplesPerSecond() const { return U32(4); }
    uint32_t AverageBytesPerSecond() const { return U32(8); }
    uint16_t BlockAlign() const { return U16(12); }
    uint16_t BitsPerSample() const { return U16(14); }
    uint16_t ExtraSize() const { return U16(16); }
    // 0 when the block has no room for it.
    uint16_t SamplesPerBlock() const { return bytes_.size() >= 20 ? U16(18) : 0; }

    void SetTag(uint16_t v) { Put16(0, v); }
    void SetChannels(uint16_t v) { Put16(2, v); }
    void SetSamplesPerSecond(uint32_t v) { Put32(4, v); }
    void SetAverageBytesPerSecond(uint32_t v) { Put32(8, v); }
    void SetBlockAlign(uint16_t v) { Put16(12, v); }
    void SetBitsPerSample(uint16_t v) { Put16(14, v); }
    void SetExtraSize(uint16_t v) { Put16(16, v); }

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    size_t Size() const { return bytes_.size(); }

private:
    uint16_t U16(size_t at) const {
        return static_cast<uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
    }
    uint32_t U32(size_t at) const {
        return static_cast<uint32_t>(U16(at)) | static_cast<uint32_t>(U16(at + 2)) << 16;
    }
    void Put16(size_t at, uint16_t v) {
        bytes_[at] = static_cast<uint8_t>(v);
        bytes_[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    void Put32(size_t at, uint32_t v) {
        Put16(at, static_cast<uint16_t>(v));
        Put16(at + 2, static_cast<uint16_t>(v >> 16));
    }
    std::vector<uint8_t> bytes_;
};

// The parts of a RIFF WAVE held in memory.
struct WaveChunks {
    WaveFormatBlock format;            // the "fmt " chunk, extra size = block size - 18
    const uint8_t* samples = nullptr;  // the "data" chunk's first byte, inside the data
    uint32_t sampleBytes = 0;
};

// Finds the RIFF chunk of form "WAVE", its "fmt " chunk and, after it, its "data"
// chunk. False when one is missing or a chunk header or the "fmt " chunk runs past the
// data or the RIFF chunk; a "data" chunk cut short keeps the bytes that are there.
bool ParseWave(const uint8_t* data, size_t size, WaveChunks& out);

class Sound : public Resource {
public:
    explicit Sound(ResourceManager* owner = nullptr);
    ~Sound() override;

    // Loads the resource's bytes and prepares them (Prepare); false when there are none
    // or they are not a wave.
    bool Load(const char* name) override;
    // The sample data (PCM once prepared), not the raw resource data.
    uint8_t* Data() override { return samples_; }

    // Locates format and samples in the raw bytes held and converts a sound that is not
    // PCM. False (and no samples) when the bytes are not a RIFF WAVE with its chunks.
    bool Prepare();
    // The same over bytes given here (copied).
    bool LoadFromMemory(const uint8_t* data, size_t size);

    const WaveFormatBlock& Format() const { return format_; }
    uint32_t SampleBytes() const { return sampleBytes_; }
    bool IsPcm() const { return samples_ && format_.Tag() == kWaveFormatPcm; }
    // Whether the samples are a block of their own (after a conversion) or lie inside the
    // raw data.
    bool OwnsSamples() const { return owned_ != nullptr; }

private:
    void Convert();
    void TakeSamples(std::unique_ptr<uint8_t[]> block, uint32_t bytes, WaveFormatBlock format);

    WaveFormatBlock format_;
    uint8_t* samples_ = nullptr;
    uint32_t sampleBytes_ = 0;
    std::unique_ptr<uint8_t[]> owned_;
};

// The audio converter: converts IMA ADPCM to 16-bit PCM of the same channels and rate.
// One program-wide instance is made on first use and deleted at the program's end.
class AcmConverter {
public:
    AcmConverter() = default;
    ~AcmConverter() = default;

    static AcmConverter* Global();  // made on first use
    static void DeleteGlobal();
    static bool HasGlobal();

    // True when the source format (a format block of size bytes) can be converted to PCM:
    // IMA ADPCM with 1 or 2 channels, 4 bits, a rate, and a block align whose samples per
    // block the format states. The PCM format is then Destination().
    bool Open(const uint8_t* format, size_t size);
    bool Open(const WaveFormatBlock& format) { return Open(format.Bytes().data(), format.Size()); }
    const WaveFormatBlock& Destination() const { return destination_; }
    // Bytes of PCM that sourceBytes of the open format give; 0 when not open or when they
    // would not fit in 31 bits.
    uint32_t OutputSize(uint32_t sourceBytes) const;
    // Takes the source and the destination of the next Convert.
    bool Prepare(const uint8_t* source, uint32_t sourceBytes, uint8_t* destination,
                 uint32_t destinationBytes);
    // Converts what was prepared, block by block; false when nothing was prepared or a
    // block is bad.
    bool Convert();
    // Bytes the last Convert wrote.
    uint32_t ConvertedBytes() const { return converted_; }

private:
    bool open_ = false;
    WaveFormatBlock source_;
    WaveFormatBlock destination_;
    const uint8_t* in_ = nullptr;
    uint32_t inBytes_ = 0;
    uint8_t* out_ = nullptr;
    uint32_t outBytes_ = 0;
    uint32_t converted_ = 0;
};

// The resource manager makes a Sound for type 1 from now on (called by the sound layer
// before its first sound).
void RegisterSoundResources();
