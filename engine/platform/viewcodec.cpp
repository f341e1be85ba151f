/*
 * Converts views between pixel planes and a packed byte form, and draws single packed rows onto
 * 8-bit or 16-bit pixels. EncodeView writes the colour table, then loops, cels and rows, each row
 * as a byte length followed by runs. ParseView checks that structure and records where each row
 * lies, without copying pixels; its row offsets are meaningful only together with the same data.
 * The row decoders take one such row and share ForEachPiece, which handles skipping, clipping and
 * run boundaries, so each decoder only says what a run kind does to its destination.
 */
#include "engine/platform/viewcodec.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/pixelformat.h"

namespace viewcodec {
namespace {

// Low byte first, with sign: the bytes FF FF read as -1. Callers depend on the sign to refuse
// counts and sizes above 32767.
int16_t Read16(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// Run counts are 16-bit fields; a count the encoder can write is 0..32767, and a
// negative one read back is taken as its unsigned value so that a row is still walked
// the same way by every decoder.
uint32_t RunCount(const uint8_t* head) { return static_cast<uint32_t>(head[1] | (head[2] << 8)); }

// Bytes of payload behind a run head, or -1 for an unknown kind.
int64_t PayloadSize(uint8_t kind, uint32_t count) {
    switch (kind) {
    case kRunTransparent: return 0;
    case kRunIndices: return count;
    // Alpha runs store an index byte and an alpha byte for each pixel. Counts reach 65535, so a
    // payload can be 131070 bytes.
    case kRunAlpha: return 2 * static_cast<int64_t>(count);
    case kRunRepeat: return 1;
    default: return -1;
    }
}

// Negative values are written in two's complement, so an origin of -1 becomes FF FF and Read16
// gets -1 back.
void Put16(std::vector<uint8_t>& out, int32_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// A cursor over one row's runs that never leaves the row.
class RowWalker {
public:
    // Valid loads the kind and count of the run at the cursor, so it must have returned true
    // before Kind, Remaining, Payload or Next is used for that run.
    explicit RowWalker(std::span<const uint8_t> row) : row_(row) {}

    // Steps over skip pixels; false when the row ends first.
    bool Skip(int skip) {
        uint32_t s = skip > 0 ? static_cast<uint32_t>(skip) : 0;
        while (Valid()) {
            // With runs of 4 and 6 pixels, a skip of 5 uses up the first run, leaves s = 1 and
            // stops at offset 1 of the second. The strict comparison also steps over runs with a
            // count of 0 and makes a skip equal to a run's length land on the next run.
            if (s < count_) {
                offset_ = s;
                return true;
            }
            s -= count_;
            Next();
        }
        return false;
    }
    bool Valid() {
        if (pos_ + kRunHeaderSize > row_.size()) return false;
        kind_ = row_[pos_];
        count_ = RunCount(&row_[pos_]);
        const int64_t payload = PayloadSize(kind_, count_);
        // The negative test must come first: added to the unsigned position, -1 would merely
        // shorten the run by a byte and an unknown kind could pass as valid.
        if (payload < 0 || pos_ + kRunHeaderSize + payload > row_.size()) return false;
        return true;
    }
    void Next() {
        pos_ += kRunHeaderSize + static_cast<size_t>(PayloadSize(kind_, count_));
        // Only the run in which Skip stopped is entered partway; each later run starts at its
        // first pixel.
        offset_ = 0;
    }
    uint8_t Kind() const { return kind_; }
    uint32_t Remaining() const { return count_ - offset_; }
    // Points at the start of the run's payload whatever the offset, because how many bytes the
    // offset spans depends on the kind.
    const uint8_t* Payload() const { return row_.data() + pos_ + kRunHeaderSize; }
    uint32_t Offset() const { return offset_; }

private:
    std::span<const uint8_t> row_;
    size_t pos_ = 0;
    uint8_t kind_ = 0;
    uint32_t count_ = 0;
    uint32_t offset_ = 0;
};

// Walks the pixels of a row from skip on, calling fn(kind, payload of the first
// pixel, pixels) for each piece of a run, until count pixels are done or the row ends.
template <typename Fn>
void ForEachPiece(std::span<const uint8_t> row, int skip, int count, Fn&& fn) {
    // A negative count would turn into a huge unsigned one below.
    if (count <= 0) return;
    RowWalker walker(row);
    if (!walker.Skip(skip)) return;
    uint32_t left = static_cast<uint32_t>(count);
    uint32_t done = 0;
    while (left > 0 && walker.Valid()) {
        // Clips the piece to what is left of both the run and the request. After a skip of 5 over
        // runs of 4 and 6, a request for 3 pixels takes min(5, 3) = 3 from the second run.
        const uint32_t take = std::min(walker.Remaining(), left);
        if (take > 0) {
            // Index payloads advance one byte per skipped pixel and alpha payloads two. A repeat
            // run keeps its pointer, since its single byte serves all its pixels.
            const uint8_t kind = walker.Kind();
            const uint8_t* payload = walker.Payload();
            if (kind == kRunIndices)
                payload += walker.Offset();
            else if (kind == kRunAlpha)
                payload += 2 * walker.Offset();
            // Transparent pieces are reported too, and done counts their pixels, so it is always
            // the distance from the first requested pixel and serves directly as the destination
            // index.
            fn(kind, payload, done, take);
            done += take;
            left -= take;
        }
        walker.Next();
    }
}

bool EncodeRow(const CelSource& cel, int y, std::vector<uint8_t>& out, std::string* error) {
    const int w = cel.width;
    const uint8_t* idx = cel.pixels.data() + static_cast<size_t>(y) * w;
    const uint8_t* alp =
        cel.alpha.empty() ? nullptr : cel.alpha.data() + static_cast<size_t>(y) * w;
    // 0 transparent, 1 opaque, 2 translucent
    auto cls = [&](int x) -> int {
        // When an alpha plane is present it alone decides the class: index 0 with alpha 255 is
        // opaque, whatever zeroIsTransparent says.
        if (alp) {
            if (alp[x] == 0) return 0;
            return alp[x] == 255 ? 1 : 2;
        }
        return (cel.zeroIsTransparent && idx[x] == 0) ? 0 : 1;
    };
    // The row's length is not known until its runs are written, so two bytes are reserved here and
    // filled in at the end. The place is kept as an index because growing the vector may move its
    // storage.
    const size_t lengthAt = out.size();
    Put16(out, 0);
    auto head = [&](uint8_t kind, int count) {
        out.push_back(kind);
        Put16(out, count);
    };
    int x = 0;
    while (x < w) {
        const int c = cls(x);
        int end = x + 1;
        // Transparent and translucent stretches need no search for repeats. One longer than
        // kMaxField is split, as the outer loop simply continues with the rest.
        if (c == 0 || c == 2) {
            while (end < w && end - x < kMaxField && cls(end) == c) ++end;
            if (c == 0) {
                head(kRunTransparent, end - x);
            } else {
                head(kRunAlpha, end - x);
                for (int i = x; i < end; ++i) {
                    out.push_back(idx[i]);
                    out.push_back(alp[i]);
                }
            }
        } else {
            while (end < w && end - x < kMaxField && cls(end) == 1 && idx[end] == idx[x]) ++end;
            // Three equal pixels cost 4 bytes as a repeat but 6 as literals. The row 7 7 7 5 6 6
            // 6, all opaque, becomes a repeat of three 7s, one literal 5 and a repeat of three 6s,
            // 12 bytes of runs in all.
            if (end - x >= 3) {
                head(kRunRepeat, end - x);
                out.push_back(idx[x]);
            } else {
                // Literal indices up to the next repeat of three or a pixel of another class.
                end = x;
                // The scan restarts at x because the repeat search may have passed over two equal
                // pixels, which stay in the literal run. The end > x test keeps at least one pixel
                // in the run, so the outer loop always advances.
                while (end < w && end - x < kMaxField && cls(end) == 1) {
                    if (end + 2 < w && cls(end + 1) == 1 && cls(end + 2) == 1 &&
                        idx[end] == idx[end + 1] && idx[end] == idx[end + 2] && end > x)
                        break;
                    ++end;
                }
                head(kRunIndices, end - x);
                out.insert(out.end(), idx + x, idx + end);
            }
        }
        x = end;
    }
    // The length excludes its own two bytes. A single alpha run of 16382 pixels takes 3 + 32764 =
    // 32767 bytes and just fits; one pixel more needs 32769 and fails.
    const size_t length = out.size() - lengthAt - 2;
    if (length > static_cast<size_t>(kMaxField))
        return Fail(error, "a row of the cel needs more than 32767 bytes");
    out[lengthAt] = static_cast<uint8_t>(length & 0xFF);
    out[lengthAt + 1] = static_cast<uint8_t>(length >> 8);
    return true;
}

}  // namespace

bool EncodeView(const ViewSource& view, std::vector<uint8_t>& out, std::string* error) {
    // Everything is built in a local buffer, so out keeps its old content when any check fails.
    // Bytes before the first loop that are not set below stay 0.
    std::vector<uint8_t> bytes(kLoopsOffset, 0);
    for (int i = 0; i < 256; ++i) {
        bytes[kColorTableOffset + 3 * i] = view.colors[i].red;
        bytes[kColorTableOffset + 3 * i + 1] = view.colors[i].green;
        bytes[kColorTableOffset + 3 * i + 2] = view.colors[i].blue;
    }
    // The count must stay within the positive signed 16-bit range, because ParseView reads it back
    // with sign and refuses negative values.
    if (view.loops.size() > static_cast<size_t>(kMaxField))
        return Fail(error, "more than 32767 loops");
    bytes[kLoopCountOffset] = static_cast<uint8_t>(view.loops.size() & 0xFF);
    bytes[kLoopCountOffset + 1] = static_cast<uint8_t>(view.loops.size() >> 8);
    for (size_t l = 0; l < view.loops.size(); ++l) {
        const auto& loop = view.loops[l];
        if (loop.size() > static_cast<size_t>(kMaxField))
            return Fail(error, "loop " + std::to_string(l) + " has more than 32767 cels");
        Put16(bytes, static_cast<int32_t>(loop.size()));
        for (size_t c = 0; c < loop.size(); ++c) {
            const CelSource& cel = loop[c];
            const std::string where =
                "loop " + std::to_string(l) + " cel " + std::to_string(c) + ": ";
            if (cel.width < 0 || cel.width > kMaxField || cel.height < 0 || cel.height > kMaxField)
                return Fail(error, where + "width and height must be 0..32767");
            if (cel.originX < -32768 || cel.originX > 32767 || cel.originY < -32768 ||
                cel.originY > 32767)
                return Fail(error, where + "origin outside the 16-bit range");
            // EncodeRow indexes the planes by y * width without bounds checks, so both sizes must
            // match exactly. An empty alpha plane is allowed and means that no pixel is
            // translucent.
            const size_t pixels = static_cast<size_t>(cel.width) * cel.height;
            if (cel.pixels.size() != pixels)
                return Fail(error, where + "pixel plane of the wrong size");
            if (!cel.alpha.empty() && cel.alpha.size() != pixels)
                return Fail(error, where + "alpha plane of the wrong size");
            // This field order is the one ParseView reads: width, height, origin x and y, then the
            // two extra values. The cel's rows follow directly.
            Put16(bytes, cel.width);
            Put16(bytes, cel.height);
            Put16(bytes, cel.originX);
            Put16(bytes, cel.originY);
            Put16(bytes, cel.extra[0]);
            Put16(bytes, cel.extra[1]);
            for (int y = 0; y < cel.height; ++y) {
                std::string rowError;
                if (!EncodeRow(cel, y, bytes, &rowError)) return Fail(error, where + rowError);
            }
        }
    }
    out = std::move(bytes);
    return true;
}

bool ParseView(std::span<const uint8_t> data, ParsedView& view) {
    // The caller's view is emptied first and filled only at the very end, so a failed parse leaves
    // it empty rather than half filled.
    view = ParsedView{};
    ParsedView result;
    if (data.size() < kLoopsOffset) return false;
    const uint8_t* base = data.data();
    for (int i = 0; i < 256; ++i) {
        result.colors[i].red = base[kColorTableOffset + 3 * i];
        result.colors[i].green = base[kColorTableOffset + 3 * i + 1];
        result.colors[i].blue = base[kColorTableOffset + 3 * i + 2];
    }
    const int loops = Read16(base + kLoopCountOffset);
    if (loops < 0) return false;
    size_t pos = kLoopsOffset;
    // Comparing with data.size() - bytes avoids an overflow in pos + bytes, and the first test
    // keeps that subtraction from wrapping below zero.
    auto need = [&](size_t bytes) { return bytes <= data.size() && pos <= data.size() - bytes; };
    result.loops.resize(static_cast<size_t>(loops));
    for (int l = 0; l < loops; ++l) {
        if (!need(2)) return false;
        const int cels = Read16(base + pos);
        pos += 2;
        if (cels < 0) return false;
        auto& loop = result.loops[static_cast<size_t>(l)];
        // Every cel takes at least its header: a count beyond the data is refused
        // before anything is allocated for it.
        if (static_cast<size_t>(cels) > (data.size() - pos) / kCelHeaderSize) return false;
        loop.resize(static_cast<size_t>(cels));
        for (int c = 0; c < cels; ++c) {
            if (!need(kCelHeaderSize)) return false;
            CelInfo& cel = loop[static_cast<size_t>(c)];
            cel.header = static_cast<uint32_t>(pos);
            cel.width = Read16(base + pos);
            cel.height = Read16(base + pos + 2);
            cel.originX = Read16(base + pos + 4);
            cel.originY = Read16(base + pos + 6);
            cel.extra[0] = Read16(base + pos + 8);
            cel.extra[1] = Read16(base + pos + 10);
            pos += kCelHeaderSize;
            if (cel.width < 0 || cel.height < 0) return false;
            // Each row has at least its 2-byte length, so a height of 1000 needs 2000 bytes left.
            // Checking this first keeps a false height from causing a large allocation.
            if (static_cast<size_t>(cel.height) > (data.size() - pos) / 2) return false;
            cel.rows.resize(static_cast<size_t>(cel.height));
            for (int y = 0; y < cel.height; ++y) {
                if (!need(2)) return false;
                const int length = Read16(base + pos);
                pos += 2;
                if (length < 0 || !need(static_cast<size_t>(length))) return false;
                // Every run must be whole and of a known kind.
                size_t p = 0;
                const uint8_t* row = base + pos;
                // Only the byte structure is checked here. The run counts are not compared with
                // the width: a row may describe fewer or more pixels, and the decoders stop at the
                // requested count or at the row's end.
                while (p < static_cast<size_t>(length)) {
                    if (p + kRunHeaderSize > static_cast<size_t>(length)) return false;
                    const int64_t payload = PayloadSize(row[p], RunCount(row + p));
                    if (payload < 0) return false;
                    if (p + kRunHeaderSize + payload > static_cast<size_t>(length)) return false;
                    p += kRunHeaderSize + static_cast<size_t>(payload);
                }
                // The offset is counted from the start of the whole data and points past the
                // length field, straight at the first run head.
                cel.rows[static_cast<size_t>(y)] = {static_cast<uint32_t>(pos),
                                                    static_cast<uint16_t>(length)};
                pos += static_cast<size_t>(length);
            }
        }
    }
    view = std::move(result);
    return true;
}

void DecodeRow8(std::span<const uint8_t> row, int skip, int count, uint8_t* dst) {
    ForEachPiece(row, skip, count,
                 [&](uint8_t kind, const uint8_t* payload, uint32_t at, uint32_t n) {
                     // Transparent and alpha runs write nothing, so the destination keeps its
                     // bytes there. dst[0] belongs to the first pixel after skip, not to the start
                     // of the row.
                     if (kind == kRunIndices)
                         std::memcpy(dst + at, payload, n);
                     else if (kind == kRunRepeat)
                         std::memset(dst + at, *payload, n);
                 });
}

void DecodeRowOpaque(std::span<const uint8_t> row, int skip, int count, uint16_t* dst,
                     const uint16_t* map, const PixelFormat& format) {
    ForEachPiece(
        row, skip, count, [&](uint8_t kind, const uint8_t* payload, uint32_t at, uint32_t n) {
            uint16_t* d = dst + at;
            switch (kind) {
            case kRunIndices:
                // Opaque pixels are stored directly rather than blended, since the highest blend
                // level, 31 of 32, would still let some of the destination through.
                for (uint32_t i = 0; i < n; ++i) d[i] = map[payload[i]];
                break;
            case kRunRepeat: {
                const uint16_t pixel = map[*payload];
                std::fill(d, d + n, pixel);
                break;
            }
            case kRunAlpha:
                // The 8-bit alpha becomes a 5-bit level: 128 >> 3 = 16 is an even mix, and alpha
                // below 8 gives level 0.
                for (uint32_t i = 0; i < n; ++i)
                    d[i] = format.Blend(d[i], map[payload[2 * i]], payload[2 * i + 1] >> 3);
                break;
            default: break;
            }
        });
}

void DecodeRowTranslucent(std::span<const uint8_t> row, int skip, int count, uint16_t* dst,
                          const uint16_t* map, const PixelFormat& format, int opacity) {
    // Opacity is meant to be 0..255: 255 gives level 31 and 128 gives 16, while 256 would wrap
    // round to 0.
    const int level = (opacity >> 3) & 31;
    ForEachPiece(row, skip, count,
                 [&](uint8_t kind, const uint8_t* payload, uint32_t at, uint32_t n) {
                     uint16_t* d = dst + at;
                     switch (kind) {
                     case kRunIndices:
                         for (uint32_t i = 0; i < n; ++i)
                             d[i] = format.Blend(d[i], map[payload[i]], level);
                         break;
                     case kRunRepeat: {
                         // The index is looked up once for the run, but each pixel must still be
                         // blended separately because the destination differs.
                         const uint16_t pixel = map[*payload];
                         for (uint32_t i = 0; i < n; ++i) d[i] = format.Blend(d[i], pixel, level);
                         break;
                     }
                     case kRunAlpha:
                         // Pixel alpha and overall opacity multiply, and 2048 = 256 * 8 brings the
                         // product to a 5-bit level: 128 * 128 / 2048 = 8, a quarter weight. The
                         // largest product, 255 * 255, gives 31.
                         for (uint32_t i = 0; i < n; ++i)
                             d[i] = format.Blend(d[i], map[payload[2 * i]],
                                                 (payload[2 * i + 1] * opacity / 2048) & 31);
                         break;
                     default: break;
                     }
                 });
}

uint8_t RunKindAt(std::span<const uint8_t> row, int x) {
    uint8_t found = 0;
    // Skip treats a negative distance as 0, so without this test a position left of the row would
    // report the kind of pixel 0. Past the row's end the callback is not called and the result is
    // 0 as well.
    if (x < 0) return 0;
    ForEachPiece(row, x, 1,
                 [&](uint8_t kind, const uint8_t*, uint32_t, uint32_t) { found = kind; });
    return found;
}

CelSource DecodeCel(std::span<const uint8_t> data, const CelInfo& cel) {
    CelSource out;
    out.width = cel.width;
    out.height = cel.height;
    out.originX = cel.originX;
    out.originY = cel.originY;
    out.extra[0] = cel.extra[0];
    out.extra[1] = cel.extra[1];
    const size_t pixels =
        static_cast<size_t>(std::max<int>(0, cel.width)) * std::max<int>(0, cel.height);
    // Index 0 and alpha 0 are the starting state, so transparent runs need no work below and the
    // pixels beyond a short row come out transparent.
    out.pixels.assign(pixels, 0);
    out.alpha.assign(pixels, 0);
    for (size_t y = 0; y < cel.rows.size() && y < static_cast<size_t>(std::max<int>(0, cel.height));
         ++y) {
        const RowRef& r = cel.rows[y];
        // A row reference that does not fit the data is passed over and its pixels stay
        // transparent. The offset is tested first so that the subtraction cannot wrap.
        if (r.offset > data.size() || r.length > data.size() - r.offset) continue;
        uint8_t* idx = out.pixels.data() + y * cel.width;
        uint8_t* alp = out.alpha.data() + y * cel.width;
        // Limiting the walk to the cel's width keeps a row with too many pixels from writing into
        // the next row of the planes.
        ForEachPiece(data.subspan(r.offset, r.length), 0, cel.width,
                     [&](uint8_t kind, const uint8_t* payload, uint32_t at, uint32_t n) {
                         for (uint32_t i = 0; i < n; ++i) {
                             switch (kind) {
                             case kRunIndices:
                                 idx[at + i] = payload[i];
                                 // Full alpha marks the pixel as opaque, so EncodeRow puts it back
                                 // into an index or repeat run even when its index is 0.
                                 alp[at + i] = 255;
                                 break;
                             case kRunRepeat:
                                 idx[at + i] = *payload;
                                 alp[at + i] = 255;
                                 break;
                             case kRunAlpha:
                                 idx[at + i] = payload[2 * i];
                                 alp[at + i] = payload[2 * i + 1];
                                 break;
                             default: break;
                             }
                         }
                     });
    }
    return out;
}

bool DecodeView(std::span<const uint8_t> data, ViewSource& view) {
    ParsedView parsed;
    // The result is emptied before parsing, so a failure leaves no loops from an earlier view.
    // After a successful parse the cels are decoded from the same data that the row offsets refer
    // to.
    view = ViewSource{};
    if (!ParseView(data, parsed)) return false;
    view.colors = parsed.colors;
    view.loops.resize(parsed.loops.size());
    for (size_t l = 0; l < parsed.loops.size(); ++l)
        for (const CelInfo& cel : parsed.loops[l]) view.loops[l].push_back(DecodeCel(data, cel));
    return true;
}

}  // namespace viewcodec
