// Wave data from outside (archives, the patch folder, "-audtest" input): the RIFF reader
// must find only chunks inside the data, the converter must open only formats it can
// convert, and the decoders must never read past the source nor write past the
// destination, whatever the headers say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/sound/imaadpcm.h"
#include "engine/sound/wave.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// Decodes the input as blocks of a size taken from its first bytes, into a destination
// of a size taken from the next ones, with guard bytes behind it.
void DecodeRaw(const uint8_t* data, size_t size) {
    if (size < 4) return;
    const uint32_t blockAlign = static_cast<uint32_t>(data[0] | data[1] << 8);
    const uint32_t room = static_cast<uint32_t>(data[2] | data[3] << 8) * 2;
    const uint8_t* source = data + 4;
    const uint32_t sourceBytes = static_cast<uint32_t>(size - 4);
    for (int channels = 1; channels <= 2; ++channels) {
        std::vector<uint8_t> out(room + 16, 0xA5);
        const uint32_t written =
            channels == 2 ? DecodeImaAdpcmStereo(source, sourceBytes, out.data(), room, blockAlign)
                          : DecodeImaAdpcmMono(source, sourceBytes, out.data(), room, blockAlign);
        Check(written <= room && written % 2 == 0);
        for (uint32_t i = room; i < out.size(); ++i) Check(out[i] == 0xA5);
        // With room for everything, exactly what the data holds comes out (or nothing, for
        // a bad header).
        if (written < room || blockAlign == 0) continue;
        const uint64_t all =
            2ull * channels * ima::SamplesInData(channels, blockAlign, sourceBytes);
        if (all > (1u << 20)) continue;
        std::vector<uint8_t> full(static_cast<size_t>(all) + 2);
        const uint32_t got = channels == 2
                                 ? DecodeImaAdpcmStereo(source, sourceBytes, full.data(),
                                                        static_cast<uint32_t>(all), blockAlign)
                                 : DecodeImaAdpcmMono(source, sourceBytes, full.data(),
                                                      static_cast<uint32_t>(all), blockAlign);
        Check(got == 0 || got == all);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The whole input as a wave resource.
    WaveChunks chunks;
    if (ParseWave(data, size, chunks)) {
        Check(chunks.format.Size() >= WaveFormatBlock::kBaseSize);
        Check(chunks.format.ExtraSize() == chunks.format.Size() - WaveFormatBlock::kBaseSize);
        Check(chunks.samples >= data && chunks.samples <= data + size);
        Check(chunks.sampleBytes <= static_cast<size_t>(data + size - chunks.samples));
    }
    Sound sound;
    if (sound.LoadFromMemory(data, size)) {
        Check(sound.Data() != nullptr);
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < sound.SampleBytes(); ++i) sum = sum + sound.Data()[i];
        if (sound.OwnsSamples()) {
            // Converted: 16-bit PCM of whole frames, at the source's rate.
            Check(sound.IsPcm());
            Check(sound.Format().BitsPerSample() == 16);
            Check(sound.Format().SamplesPerSecond() == chunks.format.SamplesPerSecond());
            const uint32_t frame = 2u * (sound.Format().Channels() == 2 ? 2 : 1);
            Check(sound.SampleBytes() % frame == 0 || sound.Format().Channels() > 2);
        }
    }

    // The whole input as the converter test's format block.
    AcmConverter acm;
    if (acm.Open(data, size)) {
        const WaveFormatBlock source(data, size);
        Check(source.Tag() == kWaveFormatImaAdpcm);
        Check(acm.Destination().Tag() == kWaveFormatPcm);
        Check(acm.Destination().SamplesPerSecond() == source.SamplesPerSecond());
        const uint32_t out = acm.OutputSize(static_cast<uint32_t>(size));
        if (out <= (1u << 20)) {
            std::vector<uint8_t> block(out + 1);
            Check(acm.Prepare(data, static_cast<uint32_t>(size), block.data(), out));
            acm.Convert();
            Check(acm.ConvertedBytes() <= out);
        }
    }

    DecodeRaw(data, size);
    return 0;
}
