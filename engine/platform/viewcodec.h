// The "TEX" view format: a 256-colour table and loops of run-length coded cels.
//
// Layout (little-endian, 16-bit values signed):
//   0    8 bytes   header (written as zeros, not read)
//   8    768 bytes colour table, 256 x (red, green, blue)
//   776  2 bytes   number of loops
//   778  loops: a 2-byte cel count, then the cel records
// A cel record: width, height, origin x, origin y, two further values (2 bytes each),
// then height rows, top row first; a row is a 2-byte byte length and that many bytes
// of runs. A run is a kind byte, a 2-byte pixel count and the payload:
//   kind 1 (transparent): nothing        kind 2 (indices): count index bytes
//   kind 4 (translucent): count (index, alpha) pairs   kind 8 (repeat): one index
//
// This file holds the parts that need no resource manager: the checked parser used by
// ViewBitmap, the three row decoders, and the encoder used by the packer.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class PixelFormat;

namespace viewcodec {

// Fixed offsets of the format.
constexpr size_t kColorTableOffset = 8;
constexpr size_t kLoopCountOffset = 776;
constexpr size_t kLoopsOffset = 778;
constexpr size_t kCelHeaderSize = 12;
constexpr size_t kRunHeaderSize = 3;
// Largest width, height, run count and row length the 16-bit fields can hold.
constexpr int kMaxField = 32767;

enum RunKind : uint8_t {
    kRunTransparent = 1,
    kRunIndices = 2,
    kRunAlpha = 4,
    kRunRepeat = 8,
};

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// ---------------------------------------------------------------------------------------
// Encoding

// One cel to encode: 8-bit colour indices, rows top first (width x height bytes).
// A pixel is left transparent (kind-1 run) when its alpha is 0, or, without an alpha
// plane, when zeroIsTransparent is set and its index is 0. With an alpha plane, alpha
// 255 is opaque and anything between 1 and 254 is stored translucent (kind 4).
struct CelSource {
    int width = 0;
    int height = 0;
    int originX = 0;
    int originY = 0;
    int16_t extra[2] = {0, 0};      // the two further values kept with the cel
    std::vector<uint8_t> pixels;    // width x height indices
    std::vector<uint8_t> alpha;     // empty, or width x height alpha bytes
    bool zeroIsTransparent = true;  // only used without an alpha plane
};

struct ViewSource {
    std::array<Rgb, 256> colors{};
    std::vector<std::vector<CelSource>> loops;  // loops of cels
};

// Encodes a view into resource bytes. False (with a reason in *error when given) when
// a size does not fit the format: more than 32767 loops or cels, a width or height
// outside 0..32767, origins outside the signed 16-bit range, pixel or alpha planes of
// the wrong size, or a row whose runs exceed 32767 bytes.
bool EncodeView(const ViewSource& view, std::vector<uint8_t>& out, std::string* error = nullptr);

// ---------------------------------------------------------------------------------------
// Parsing

struct RowRef {
    uint32_t offset = 0;  // offset of the row's first run in the data
    uint16_t length = 0;  // bytes of runs
};

struct CelInfo {
    int16_t width = 0;
    int16_t height = 0;
    int16_t originX = 0;
    int16_t originY = 0;
    int16_t extra[2] = {0, 0};
    uint32_t header = 0;       // offset of the cel record in the data
    std::vector<RowRef> rows;  // height entries
};

struct ParsedView {
    std::array<Rgb, 256> colors{};
    std::vector<std::vector<CelInfo>> loops;
};

// Parses and checks view data. Every count, length and offset is checked against the
// bytes given, and every run of every row is checked (known kind, head and payload
// inside the row). False for malformed data; *view is then left empty.
bool ParseView(std::span<const uint8_t> data, ParsedView& view);

// ---------------------------------------------------------------------------------------
// Row decoders. Each takes the bytes of one row, skips `skip` pixels and produces
// `count` pixels into dst (dst[0] is the first produced pixel). They never read past the
// row: a row that ends early leaves the rest of dst unchanged.

// Into an 8-bit buffer: kind 2 copies indices, kind 8 fills; kinds 1 and 4 leave the
// destination unchanged (fonts and 8-bit copies contain no translucent runs).
void DecodeRow8(std::span<const uint8_t> row, int skip, int count, uint8_t* dst);

// Into 16-bit pixels at full opacity: kind 2 and 8 write map[index]; kind 4 blends
// map[index] at level alpha >> 3.
void DecodeRowOpaque(std::span<const uint8_t> row, int skip, int count, uint16_t* dst,
                     const uint16_t* map, const PixelFormat& format);

// Into 16-bit pixels at opacity 0..254: kinds 2 and 8 blend at level opacity >> 3,
// kind 4 at level alpha x opacity / 2048.
void DecodeRowTranslucent(std::span<const uint8_t> row, int skip, int count, uint16_t* dst,
                          const uint16_t* map, const PixelFormat& format, int opacity);

// The kind of the run that holds pixel x of a row (kRunTransparent ... kRunRepeat), or
// 0 when the row's runs end before it.
uint8_t RunKindAt(std::span<const uint8_t> row, int x);

// Decodes a whole cel of parsed data back into a CelSource (indices, and an alpha plane:
// 0 for transparent pixels, the stored alpha for kind 4, 255 otherwise). Pixels a short
// row does not cover are transparent. Used by tools and tests.
CelSource DecodeCel(std::span<const uint8_t> data, const CelInfo& cel);

// Parses data and decodes every cel; false when the data is malformed.
bool DecodeView(std::span<const uint8_t> data, ViewSource& view);

}  // namespace viewcodec
