// The library's own bitmaps: the built-in pack that the build draws
// (data/lobby/lobbyart.py), as bitmap resources hold them.
#include "lobby/respack.h"
#include "lobby/utilities.h"

namespace lobby {

std::vector<uint8_t> OwnBitmap(int id) { return OwnResources().Bitmap(id); }

}  // namespace lobby
