/*
 * Turns blocks of 4-bit codes into 16-bit samples for one or two channels, and counts the samples
 * that data of a given length holds. Each block starts the decoder state anew from its header, so
 * blocks decode independently of each other. The decoders limit reading by cutting the last block
 * to the bytes left, and ask SampleWriter for room before they write.
 */
#include "engine/sound/imaadpcm.h"

#include <cstring>

namespace ima {

const int16_t kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

const int8_t kIndexTable[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

uint32_t SamplesPerBlock(uint32_t channels, uint32_t blockAlign) {
    // A mono block of 256 bytes holds 1 + 252 * 2 = 505 samples.
    if (channels == 1) return blockAlign >= 4 ? 1 + (blockAlign - 4) * 2 : 0;
    // Dividing and multiplying by 8 drops a part group: 30 bytes give 1 + 22 / 8 * 8 = 17 samples
    // per channel.
    if (channels == 2) return blockAlign >= 8 ? 1 + (blockAlign - 8) / 8 * 8 : 0;
    return 0;
}

uint64_t SamplesInData(uint32_t channels, uint32_t blockAlign, uint64_t bytes) {
    if (blockAlign == 0) return 0;
    const uint64_t whole = bytes / blockAlign;
    const uint32_t rest = static_cast<uint32_t>(bytes % blockAlign);
    // For mono, 600 bytes in blocks of 256 are 2 * 505 samples and a rest of 88 bytes with 1 + 84
    // * 2 = 169, so 1179.
    return whole * SamplesPerBlock(channels, blockAlign) + SamplesPerBlock(channels, rest);
}

}  // namespace ima

namespace {

// Reads a block header; false for a step index above 88.
bool ReadHeader(const uint8_t* h, ima::Channel& ch) {
    // Low byte first; the cast brings back the sign, so bytes 0x00 0x80 give -32768.
    ch.predictor = static_cast<int16_t>(h[0] | (h[1] << 8));
    // A larger index would read past the 89 entries of kStepTable at the first code.
    if (h[2] > 88) return false;
    ch.index = h[2];
    return true;
}

class SampleWriter {
public:
    // Room is counted in whole samples; an odd last byte of the destination stays unwritten.
    SampleWriter(uint8_t* destination, uint32_t bytes) : out_(destination), room_(bytes / 2) {}
    bool Full() const { return written_ >= room_; }
    // Room for a whole frame of channels samples.
    bool HasRoom(uint32_t samples) const { return room_ - written_ >= samples; }
    // Checks nothing: the caller asks Full or HasRoom first. The copy by bytes lets the
    // destination have any alignment.
    void Put(int16_t s) {
        std::memcpy(out_ + 2 * static_cast<size_t>(written_), &s, 2);
        ++written_;
    }
    uint32_t Bytes() const { return written_ * 2; }

private:
    uint8_t* out_;
    uint32_t room_;
    uint32_t written_ = 0;
};

}  // namespace

uint32_t DecodeImaAdpcmMono(const uint8_t* source, uint32_t sourceBytes, uint8_t* destination,
                            uint32_t destinationBytes, uint32_t blockAlign) {
    if (!source || !destination || blockAlign < 4) return 0;
    SampleWriter out(destination, destinationBytes);
    uint32_t at = 0;
    // at never passes sourceBytes, as block is cut to what is left, so the unsigned difference
    // cannot wrap.
    while (sourceBytes - at >= 4 && !out.Full()) {
        const uint32_t block = sourceBytes - at < blockAlign ? sourceBytes - at : blockAlign;
        const uint8_t* b = source + at;
        ima::Channel ch;
        if (!ReadHeader(b, ch)) return 0;
        out.Put(static_cast<int16_t>(ch.predictor));
        for (uint32_t i = 4; i < block && !out.Full(); ++i) {
            // The low half of a byte is the earlier sample.
            out.Put(ima::DecodeNibble(ch, b[i] & 0x0F));
            if (out.Full()) break;
            out.Put(ima::DecodeNibble(ch, b[i] >> 4));
        }
        at += block;
    }
    return out.Bytes();
}

uint32_t DecodeImaAdpcmStereo(const uint8_t* source, uint32_t sourceBytes, uint8_t* destination,
                              uint32_t destinationBytes, uint32_t blockAlign) {
    if (!source || !destination || blockAlign < 8) return 0;
    SampleWriter out(destination, destinationBytes);
    uint32_t at = 0;
    while (sourceBytes - at >= 8 && out.HasRoom(2)) {
        const uint32_t block = sourceBytes - at < blockAlign ? sourceBytes - at : blockAlign;
        const uint8_t* b = source + at;
        ima::Channel left, right;
        if (!ReadHeader(b, left) || !ReadHeader(b + 4, right)) return 0;
        out.Put(static_cast<int16_t>(left.predictor));
        out.Put(static_cast<int16_t>(right.predictor));
        // block is at least 8 and g grows only while 8 bytes remain, so block - g does not wrap; a
        // part group at the block's end is left out.
        for (uint32_t g = 8; block - g >= 8 && out.HasRoom(16); g += 8) {
            int16_t l[8], r[8];
            for (int i = 0; i < 4; ++i) {
                // A group is four bytes of left codes, then four of right, 8 samples each. They
                // are gathered first because the output alternates: byte g holds left samples 0
                // and 1, byte g + 4 the right ones.
                l[2 * i] = ima::DecodeNibble(left, b[g + i] & 0x0F);
                l[2 * i + 1] = ima::DecodeNibble(left, b[g + i] >> 4);
                r[2 * i] = ima::DecodeNibble(right, b[g + 4 + i] & 0x0F);
                r[2 * i + 1] = ima::DecodeNibble(right, b[g + 4 + i] >> 4);
            }
            for (int i = 0; i < 8; ++i) {
                out.Put(l[i]);
                out.Put(r[i]);
            }
        }
        at += block;
    }
    return out.Bytes();
}
