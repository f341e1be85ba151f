// View data from outside (archives, the patch folder): the parser must refuse what is
// malformed, and every cel it accepts must decode with all three row decoders, with any
// skip and count, without leaving the row or the destination. An accepted view also
// encodes again and parses to the same shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/platform/pixelformat.h"
#include "engine/platform/viewcodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const PixelFormat format({0xF800, 0x07E0, 0x001F});
    static uint16_t map[256];
    static bool ready = false;
    if (!ready) {
        for (int i = 0; i < 256; ++i) map[i] = static_cast<uint16_t>(i * 257);
        ready = true;
    }
    const std::span<const uint8_t> bytes(data, size);
    viewcodec::ParsedView view;
    if (!viewcodec::ParseView(bytes, view)) {
        if (!view.loops.empty()) std::abort();  // a refused view is empty
        return 0;
    }
    // The skip and count come from the data's last bytes so the fuzzer can steer them.
    const int skip = size >= 2 ? data[size - 2] % 40 : 0;
    const int opacity = size >= 1 ? data[size - 1] : 128;
    for (const auto& loop : view.loops)
        for (const auto& cel : loop) {
            if (cel.rows.size() != static_cast<size_t>(cel.height)) std::abort();
            const int width = cel.width;
            std::vector<uint8_t> d8(static_cast<size_t>(width) + 1, 0);
            std::vector<uint16_t> d16(static_cast<size_t>(width) + 1, 0);
            for (const auto& row : cel.rows) {
                if (row.offset > size || row.length > size - row.offset) std::abort();
                const auto r = bytes.subspan(row.offset, row.length);
                const int s = skip < width ? skip : 0;
                viewcodec::DecodeRow8(r, s, width - s, d8.data());
                viewcodec::DecodeRowOpaque(r, 0, width, d16.data(), map, format);
                viewcodec::DecodeRowTranslucent(r, s, width - s, d16.data(), map, format,
                                                opacity % 255);
                (void)viewcodec::RunKindAt(r, s);
            }
            if (d8[static_cast<size_t>(width)] != 0 || d16[static_cast<size_t>(width)] != 0)
                std::abort();
        }
    // Keep the full decode small: a few kilobytes can describe huge empty cels.
    size_t pixels = 0;
    for (const auto& loop : view.loops)
        for (const auto& cel : loop)
            pixels += static_cast<size_t>(cel.width) * static_cast<size_t>(cel.height);
    if (pixels > (1u << 22)) return 0;
    viewcodec::ViewSource source;
    if (!viewcodec::DecodeView(bytes, source)) std::abort();
    std::vector<uint8_t> again;
    if (!viewcodec::EncodeView(source, again)) return 0;  // e.g. rows that grow past 32767 bytes
    viewcodec::ParsedView reparsed;
    if (!viewcodec::ParseView(again, reparsed)) std::abort();
    if (reparsed.loops.size() != view.loops.size()) std::abort();
    for (size_t l = 0; l < view.loops.size(); ++l) {
        if (reparsed.loops[l].size() != view.loops[l].size()) std::abort();
        for (size_t c = 0; c < view.loops[l].size(); ++c)
            if (reparsed.loops[l][c].width != view.loops[l][c].width ||
                reparsed.loops[l][c].height != view.loops[l][c].height)
                std::abort();
    }
    return 0;
}
