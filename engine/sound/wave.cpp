#include "engine/sound/wave.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "engine/resources/resourcemanager.h"
#include "engine/sound/imaadpcm.h"

namespace {

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A "fmt " chunk longer than this is no wave format (its extra size is 16 bits).
constexpr uint32_t kMaxFormatChunk = 0xFFFF + WaveFormatBlock::kBaseSize;
// Converted samples are a resource's length: they must fit in 31 bits.
constexpr uint64_t kMaxSampleBytes = std::numeric_limits<int32_t>::max();

// Walks the chunks of a RIFF body from pos on, up to end.
class ChunkReader {
public:
    ChunkReader(const uint8_t* data, size_t pos, size_t end) : data_(data), pos_(pos), end_(end) {}

    // Finds the next chunk of that id; its body starts at `at`, and `size` is the size
    // its header states.
    bool Find(const char* id, size_t& at, uint32_t& size) {
        while (end_ - pos_ >= 8 && pos_ <= end_) {
            const uint32_t s = Le32(data_ + pos_ + 4);
            if (std::memcmp(data_ + pos_, id, 4) == 0) {
                at = pos_ + 8;
                size = s;
                return true;
            }
            const uint64_t next = static_cast<uint64_t>(pos_) + 8 + s + (s & 1);
            if (next > end_) return false;
            pos_ = static_cast<size_t>(next);
        }
        return false;
    }
    // Goes on behind a chunk whose body starts at `at` (bodies are padded to even sizes).
    void Skip(size_t at, uint32_t size) {
        const uint64_t next = static_cast<uint64_t>(at) + size + (size & 1);
        pos_ = next > end_ ? end_ : static_cast<size_t>(next);
    }
    size_t End() const { return end_; }

private:
    const uint8_t* data_;
    size_t pos_;
    size_t end_;
};

}  // namespace

WaveFormatBlock::WaveFormatBlock(const uint8_t* data, size_t size)
    : bytes_(std::max(size, kBaseSize), 0) {
    if (data && size) std::memcpy(bytes_.data(), data, size);
}

WaveFormatBlock WaveFormatBlock::Pcm16(uint16_t channels, uint32_t samplesPerSecond) {
    WaveFormatBlock f;
    f.SetTag(kWaveFormatPcm);
    f.SetChannels(channels);
    f.SetSamplesPerSecond(samplesPerSecond);
    f.SetBlockAlign(static_cast<uint16_t>(channels * 2));
    f.SetAverageBytesPerSecond(samplesPerSecond * channels * 2u);
    f.SetBitsPerSample(16);
    f.SetExtraSize(0);
    return f;
}

bool ParseWave(const uint8_t* data, size_t size, WaveChunks& out) {
    if (!data || size < 12) return false;
    if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
    const uint64_t riffEnd = std::min<uint64_t>(8ull + Le32(data + 4), size);
    if (riffEnd < 12) return false;
    ChunkReader chunks(data, 12, static_cast<size_t>(riffEnd));

    size_t at = 0;
    uint32_t chunkSize = 0;
    if (!chunks.Find("fmt ", at, chunkSize)) return false;
    if (chunkSize > kMaxFormatChunk || chunkSize > chunks.End() - at) return false;
    out.format = WaveFormatBlock(data + at, chunkSize);
    out.format.SetExtraSize(static_cast<uint16_t>(out.format.Size() - WaveFormatBlock::kBaseSize));
    chunks.Skip(at, chunkSize);

    if (!chunks.Find("data", at, chunkSize)) return false;
    out.samples = data + at;
    out.sampleBytes = static_cast<uint32_t>(std::min<uint64_t>(chunkSize, chunks.End() - at));
    return true;
}

// ---------------------------------------------------------------------------------------
// Sound

Sound::Sound(ResourceManager* owner) : Resource(kResWave, owner) {}

Sound::~Sound() = default;

bool Sound::Load(const char* name) {
    samples_ = nullptr;
    sampleBytes_ = 0;
    owned_.reset();
    if (!Resource::Load(name)) return false;
    if (Prepare()) return true;
    // Not a wave: the resource counts as missing, and a later request loads again.
    ClearData();
    name_.clear();
    return false;
}

bool Sound::LoadFromMemory(const uint8_t* data, size_t size) {
    ClearData();
    samples_ = nullptr;
    sampleBytes_ = 0;
    owned_.reset();
    if (!data || size == 0 || size > kMaxSampleBytes) return false;
    data_.reset(new (std::nothrow) uint8_t[size]);
    if (!data_) return false;
    std::memcpy(data_.get(), data, size);
    length_ = static_cast<int32_t>(size);
    return Prepare();
}

bool Sound::Prepare() {
    samples_ = nullptr;
    sampleBytes_ = 0;
    owned_.reset();
    WaveChunks chunks;
    if (!data_ || length_ <= 0 || !ParseWave(data_.get(), static_cast<size_t>(length_), chunks))
        return false;
    format_ = chunks.format;
    samples_ = const_cast<uint8_t*>(chunks.samples);
    sampleBytes_ = chunks.sampleBytes;
    if (format_.Tag() == kWaveFormatPcm) {
        format_.SetAverageBytesPerSecond(format_.SamplesPerSecond() * format_.BlockAlign());
    } else {
        Convert();
    }
    return true;
}

void Sound::TakeSamples(std::unique_ptr<uint8_t[]> block, uint32_t bytes, WaveFormatBlock format) {
    owned_ = std::move(block);
    samples_ = owned_.get();
    sampleBytes_ = bytes;
    format_ = std::move(format);
}

void Sound::Convert() {
    AcmConverter* acm = AcmConverter::Global();
    if (acm && acm->Open(format_)) {
        const uint32_t size = acm->OutputSize(sampleBytes_);
        std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size ? size : 1]);
        if (!block) return;  // kept as loaded: not played
        if (acm->Prepare(samples_, sampleBytes_, block.get(), size)) acm->Convert();
        TakeSamples(std::move(block), acm->ConvertedBytes(), acm->Destination());
        return;
    }
    if (format_.Tag() != kWaveFormatImaAdpcm) return;  // no codec: kept as loaded, not played

    // The game's own decoder, for IMA ADPCM formats the converter refuses. The output
    // keeps the source's rate (a sound labelled faster than recorded would play too fast).
    const uint16_t channels = format_.Channels();
    const uint32_t blockAlign = format_.BlockAlign();
    const WaveFormatBlock pcm = WaveFormatBlock::Pcm16(channels, format_.SamplesPerSecond());
    uint64_t size = 0;
    if (blockAlign != 0 && sampleBytes_ / blockAlign != 0) {
        const uint64_t blocks = sampleBytes_ / blockAlign + (sampleBytes_ % blockAlign ? 1 : 0);
        size = 2ull * channels * format_.SamplesPerBlock() * blocks;
        // A header that claims more samples per block than a block holds gets room only for
        // what the data really holds.
        const uint32_t decoderChannels = channels == 2 ? 2 : 1;
        size = std::min<uint64_t>(
            size,
            2ull * decoderChannels * ima::SamplesInData(decoderChannels, blockAlign, sampleBytes_));
        if (size > kMaxSampleBytes) size = 0;
    }
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size ? size : 1]);
    if (!block) return;
    const uint32_t written = size == 0 ? 0
                             : channels == 2
                                 ? DecodeImaAdpcmStereo(samples_, sampleBytes_, block.get(),
                                                        static_cast<uint32_t>(size), blockAlign)
                                 : DecodeImaAdpcmMono(samples_, sampleBytes_, block.get(),
                                                      static_cast<uint32_t>(size), blockAlign);
    TakeSamples(std::move(block), written, pcm);
}

namespace {

Resource* MakeSound(int32_t, ResourceManager* owner) { return new Sound(owner); }

std::unique_ptr<AcmConverter>& GlobalConverter() {
    static std::unique_ptr<AcmConverter> converter;
    return converter;
}

}  // namespace

void RegisterSoundResources() { ResourceManager::RegisterType(kResWave, &MakeSound); }

// ---------------------------------------------------------------------------------------
// AcmConverter

AcmConverter* AcmConverter::Global() {
    std::unique_ptr<AcmConverter>& g = GlobalConverter();
    if (!g) g.reset(new (std::nothrow) AcmConverter);
    return g.get();
}

void AcmConverter::DeleteGlobal() { GlobalConverter().reset(); }

bool AcmConverter::HasGlobal() { return GlobalConverter() != nullptr; }

bool AcmConverter::Open(const uint8_t* format, size_t size) {
    open_ = false;
    in_ = nullptr;
    out_ = nullptr;
    converted_ = 0;
    // Samples per block live at offset 18: a shorter block is no IMA ADPCM format.
    if (!format || size < WaveFormatBlock::kBaseSize + 2) return false;
    const WaveFormatBlock f(format, size);
    const uint16_t channels = f.Channels();
    const uint16_t blockAlign = f.BlockAlign();
    if (f.Tag() != kWaveFormatImaAdpcm || (channels != 1 && channels != 2) ||
        f.BitsPerSample() != 4 || f.SamplesPerSecond() == 0 || f.ExtraSize() < 2)
        return false;
    // Whole blocks: mono headers and at least one byte of codes, stereo headers and whole
    // groups of 8 bytes; and the samples per block a block of that size holds.
    if (channels == 1 ? blockAlign < 5 : blockAlign < 16 || (blockAlign - 8) % 8 != 0) return false;
    if (f.SamplesPerBlock() != ima::SamplesPerBlock(channels, blockAlign)) return false;
    source_ = f;
    destination_ = WaveFormatBlock::Pcm16(channels, f.SamplesPerSecond());
    open_ = true;
    return true;
}

uint32_t AcmConverter::OutputSize(uint32_t sourceBytes) const {
    if (!open_) return 0;
    const uint16_t channels = source_.Channels();
    const uint64_t bytes =
        2ull * channels * ima::SamplesInData(channels, source_.BlockAlign(), sourceBytes);
    return bytes > kMaxSampleBytes ? 0 : static_cast<uint32_t>(bytes);
}

bool AcmConverter::Prepare(const uint8_t* source, uint32_t sourceBytes, uint8_t* destination,
                           uint32_t destinationBytes) {
    converted_ = 0;
    if (!open_ || (!source && sourceBytes) || (!destination && destinationBytes)) return false;
    in_ = source;
    inBytes_ = sourceBytes;
    out_ = destination;
    outBytes_ = destinationBytes;
    return true;
}

bool AcmConverter::Convert() {
    converted_ = 0;
    if (!open_ || !in_ || !out_) return false;
    const uint16_t blockAlign = source_.BlockAlign();
    converted_ = source_.Channels() == 2
                     ? DecodeImaAdpcmStereo(in_, inBytes_, out_, outBytes_, blockAlign)
                     : DecodeImaAdpcmMono(in_, inBytes_, out_, outBytes_, blockAlign);
    return converted_ > 0;
}
