// IMA ADPCM, the IMA/DVI ADPCM of the wave format tag 17: the step and index tables, one
// nibble's decoding, and the block decoders the game uses on its sounds. Sample data
// comes from archives and the patch folder: the decoders never read past the source nor
// write past the destination.
#pragma once
#include <cstdint>

namespace ima {

// The 89 quantiser steps, 7 to 32767.
extern const int16_t kStepTable[89];
// The change of the step index for a nibble's low three bits.
extern const int8_t kIndexTable[8];

// One channel's decoder state.
struct Channel {
    int32_t predictor = 0;  // -32768 .. 32767
    int32_t index = 0;      // 0 .. 88
};

// Decodes one 4-bit code: the difference is step / 8, plus step for bit 2, step / 2
// for bit 1 and step / 4 for bit 0 (integer shifts), negated by bit 3; the predictor
// takes it, limited to 16 bits, and the step index moves, limited to 0 .. 88.
inline int16_t DecodeNibble(Channel& ch, uint8_t code) {
    const int32_t step = kStepTable[ch.index];
    int32_t diff = step >> 3;
    if (code & 4) diff += step;
    if (code & 2) diff += step >> 1;
    if (code & 1) diff += step >> 2;
    if (code & 8) diff = -diff;
    int32_t p = ch.predictor + diff;
    if (p > 32767) p = 32767;
    if (p < -32768) p = -32768;
    ch.predictor = p;
    int32_t i = ch.index + kIndexTable[code & 7];
    if (i < 0) i = 0;
    if (i > 88) i = 88;
    ch.index = i;
    return static_cast<int16_t>(p);
}

// Samples (per channel) in a whole block of blockAlign bytes: the header's sample and two
// per byte of the rest; 0 when the block cannot hold its headers (and, for two channels,
// whole groups of 8 bytes).
uint32_t SamplesPerBlock(uint32_t channels, uint32_t blockAlign);

// Samples (per channel) in bytes of data cut into blocks of blockAlign bytes: whole
// blocks, then what the decoders take of a shorter last one.
uint64_t SamplesInData(uint32_t channels, uint32_t blockAlign, uint64_t bytes);

}  // namespace ima

// Decode blocks of blockAlign bytes into 16-bit samples (two channels interleaved, left
// first) and return the number of bytes written. A block header whose step index is above
// 88 ends the whole decode with 0. Mono: blocks while at least 4 bytes remain (the last
// may be shorter). Stereo: blocks while both headers fit; of a shorter last block, the
// whole groups of 8 bytes it holds. Decoding stops when the destination is full.
uint32_t DecodeImaAdpcmMono(const uint8_t* source, uint32_t sourceBytes, uint8_t* destination,
                            uint32_t destinationBytes, uint32_t blockAlign);
uint32_t DecodeImaAdpcmStereo(const uint8_t* source, uint32_t sourceBytes, uint8_t* destination,
                              uint32_t destinationBytes, uint32_t blockAlign);
