// Wave resources for the data set: 16-bit PCM, or IMA ADPCM through our own encoder,
// from a PCM wave (8 or 16 bits, one or two channels). The output depends only on the
// input.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace packer {

// 16-bit samples, two channels interleaved (left first).
struct PcmSound {
    uint16_t channels = 1;
    uint32_t samplesPerSecond = 22050;
    std::vector<int16_t> samples;

    size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

// Reads a RIFF WAVE of PCM; false with the reason in error.
bool ReadPcmSound(const uint8_t* data, size_t size, PcmSound& out, std::string& error);

// The block size of IMA ADPCM for a rate: 256 bytes per channel at 11025 Hz and below,
// 512 up to 22050 Hz, 1024 above.
uint32_t DefaultImaBlockAlign(uint16_t channels, uint32_t samplesPerSecond);
// Whether blocks of that size can carry the channels (headers, and for two channels whole
// groups of 8 bytes).
bool IsImaBlockAlign(uint16_t channels, uint32_t blockAlign);

// The IMA ADPCM blocks of a sound (the "data" chunk): whole blocks of blockAlign bytes and
// a shorter last one. Each code is the one of the 16 that comes nearest the sample.
std::vector<uint8_t> EncodeImaAdpcm(const PcmSound& sound, uint32_t blockAlign);

// Whole wave files.
std::vector<uint8_t> PcmWaveFile(const PcmSound& sound);
std::vector<uint8_t> ImaWaveFile(const PcmSound& sound, uint32_t blockAlign);

// trompack wave <in.wav> <out.WAV> [--ima] [--block N]; argv[0] is "wave".
int WaveCommand(int argc, char** argv);

}  // namespace packer
