/*
 * Builds one resource volume in memory, full of single-colour pictures, and adds it to the manager
 * before each test so that layouts can be measured against known sizes. The volume's bytes are
 * made at the first set-up and shared by later ones, while each set-up opens a Volume of its own
 * over them. The other helpers start a room, send a drag through the window's routing and read a
 * stack's chips back as plain numbers.
 */
#include "tests/tablegames_pieces/pieces_fixture.h"

#include <string>

#include "engine/platform/viewcodec.h"
#include "engine/resources/resourcemanager.h"
#include "engine/resources/volume.h"
#include "tools/packer/volwriter.h"

namespace piecestest {

namespace {

// The view has one loop of one cel, and each pixel holds index 1, the palette entry set here.
std::string Solid(int32_t width, int32_t height, viewcodec::Rgb colour) {
    viewcodec::ViewSource view;
    view.colors[1] = colour;
    viewcodec::CelSource cel;
    cel.width = width;
    cel.height = height;
    cel.pixels.assign(static_cast<size_t>(width) * height, 1);
    view.loops = {{cel}};
    std::vector<uint8_t> bytes;
    viewcodec::EncodeView(view, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// The lambda runs on the first call only; later calls return a reference to the same string.
const std::string& PiecesVolume() {
    static const std::string bytes = [] {
        std::vector<packer::Item> items;
        // Both ends count: 2800 to 2851 makes 52 items, "2800.TEX" to "2851.TEX".
        auto add = [&](int32_t first, int32_t last, int32_t w, int32_t h, viewcodec::Rgb c) {
            for (int32_t n = first; n <= last; ++n)
                items.push_back({std::to_string(n) + ".TEX", Solid(w, h, c)});
        };
        add(2800, 2851, kCardWidth, kCardHeight, {250, 250, 250});
        add(2852, 2903, kCardHeight, kCardWidth, {250, 250, 200});
        add(45000, 45000, kCardWidth, kCardHeight, {40, 40, 160});
        add(3000, 3011, kBankrollChipWidth, kBankrollChipHeight, {200, 40, 40});
        add(3012, 3017, kPileChipSide, kPileChipSide, {40, 200, 40});
        add(45110, 45110, kPileChipSide, kPileChipSide, {200, 200, 40});
        for (int32_t n :
             {45075, 45080, 45085, 45090, 45095, 45100, 50050, 50055, 50060, 50065, 50070, 50075})
            add(n, n, kTableChipWidth, kTableChipHeight, {40, 40, 200});
        std::string out, error;
        packer::BuildVolume(std::move(items), out, error);
        return out;
    }();
    return bytes;
}

}  // namespace

void PiecesTest::SetUp() {
    SceneTest::SetUp();
    auto* volume = new Volume();
    ASSERT_TRUE(volume->OpenBytes(PiecesVolume()));
    manager->AddVolume(volume);
    EnableAllBets(true);
}

// The check follows the base's teardown, so it sees just the stacks that outlive the scene.
void PiecesTest::TearDown() {
    SceneTest::TearDown();
    EXPECT_TRUE(LiveChipGroups().empty()) << "a test left stacks behind";
}

void PiecesTest::StartTable(std::function<void(scenetest::TestRoom&)> setUp) {
    StartRoom(std::move(setUp));
}

// The list must not be empty. The moves begin again at the first point, so two points send a
// press, two moves and a release.
void PiecesTest::Gesture(const std::vector<std::pair<int32_t, int32_t>>& points) {
    Press(points.front().first, points.front().second);
    for (const auto& [x, y] : points) Move(x, y);
    Release(points.back().first, points.back().second);
}

std::vector<double> ChipValues(const BetChipGroup& stack) {
    std::vector<double> values;
    for (const BetChip* chip : stack.Chips()) values.push_back(chip->value);
    return values;
}

}  // namespace piecestest
