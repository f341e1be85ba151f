// Pictures made into views by the packer, and the data set the build makes.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "engine/platform/viewcodec.h"
#include "engine/resources/resourcemanager.h"
#include "host/msgbox.h"
#include "host/nullbackend.h"
#include "testutil.h"
#include "tools/packer/pngview.h"

namespace {

// Checks the packer's picture conversion and the finished data set. Pixels are turned into a view
// in memory and decoded again, then the command-line packer runs as a separate process and its
// file is compared with the in-memory result. The built archives are opened through
// ResourceManager, and the whole set is generated a second time in a temporary folder and compared
// byte for byte.
std::string PackerPath() { return TROMPACK_PATH; }

// A 4 x 2 picture of two cels side by side: red, transparent / green, half-blue.
std::vector<uint8_t> SmallPicture() {
    // Four RGBA bytes a pixel, rows from the top. With two cels, columns 0 and 1 form the first
    // and columns 2 and 3 the second; the bottom row is red, red, green, green.
    return {255, 0, 0, 255, 0,   0, 0, 0,   0, 255, 0, 255, 0, 0,   255, 128,
            255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0,   255};
}

TEST(PackerView, PictureBecomesAViewThatDecodesBackToItsPixels) {
    packer::ViewOptions opt;
    opt.cels = 2;
    opt.originX = 1;
    opt.originY = 2;
    std::vector<uint8_t> tex;
    std::string error;
    ASSERT_TRUE(packer::RgbaToView(SmallPicture(), 4, 2, opt, tex, error)) << error;
    viewcodec::ViewSource view;
    ASSERT_TRUE(viewcodec::DecodeView(tex, view));
    // Colours in ascending order from index 1: blue, green, red.
    EXPECT_EQ(view.colors[0], (viewcodec::Rgb{0, 0, 0}));
    // The order is that of the colour read as one number: 0000FF, then 00FF00, then FF0000. Index
    // 0 is kept for transparent pixels, so it takes no colour from the picture.
    EXPECT_EQ(view.colors[1], (viewcodec::Rgb{0, 0, 255}));
    EXPECT_EQ(view.colors[2], (viewcodec::Rgb{0, 255, 0}));
    EXPECT_EQ(view.colors[3], (viewcodec::Rgb{255, 0, 0}));
    ASSERT_EQ(view.loops.size(), 1u);
    ASSERT_EQ(view.loops[0].size(), 2u);
    const viewcodec::CelSource& a = view.loops[0][0];
    const viewcodec::CelSource& b = view.loops[0][1];
    EXPECT_EQ(a.width, 2);
    EXPECT_EQ(a.height, 2);
    EXPECT_EQ(a.originX, 1);
    EXPECT_EQ(a.originY, 2);
    // Red is index 3 and the transparent pixel becomes index 0 with alpha 0.
    EXPECT_EQ(a.pixels, (std::vector<uint8_t>{3, 0, 3, 3}));
    EXPECT_EQ(a.alpha, (std::vector<uint8_t>{255, 0, 255, 255}));
    // The half-blue pixel keeps the full colour at index 1; its translucency lives only in the
    // alpha plane, as 128.
    EXPECT_EQ(b.pixels, (std::vector<uint8_t>{2, 1, 2, 2}));
    EXPECT_EQ(b.alpha, (std::vector<uint8_t>{255, 128, 255, 255}));
}

TEST(PackerView, PicturesThatDoNotFitAreRefused) {
    std::vector<uint8_t> tex;
    std::string error;
    packer::ViewOptions three;
    three.cels = 3;
    // A width of 4 does not divide into 3 equal cels.
    EXPECT_FALSE(packer::RgbaToView(SmallPicture(), 4, 2, three, tex, error));
    // 4 x 3 pixels need 48 bytes and the picture holds 32.
    EXPECT_FALSE(packer::RgbaToView(SmallPicture(), 4, 3, {}, tex, error));
    // 256 distinct visible colours: one more than a view can index.
    std::vector<uint8_t> many;
    // Opaque black, at i = 0, is a visible colour too and cannot share index 0 with transparency.
    for (int i = 0; i < 256; ++i) many.insert(many.end(), {static_cast<uint8_t>(i), 0, 0, 255});
    EXPECT_FALSE(packer::RgbaToView(many, 256, 1, {}, tex, error));
    // Dropping the last pixel leaves 255 colours, which just fill indexes 1 to 255.
    many.resize(255 * 4);
    EXPECT_TRUE(packer::RgbaToView(many, 255, 1, {}, tex, error)) << error;
}

TEST(PackerView, TrompackViewReadsAPngFile) {
    TempFolder dir;
    png_image image;
    // libpng's simplified API requires a zeroed structure, with its opaque pointer null, before
    // version and size are set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    const std::vector<uint8_t> pixels = SmallPicture();
    ASSERT_TRUE(
        png_image_write_to_file(&image, (dir / "in.png").c_str(), 0, pixels.data(), 0, nullptr));
    // The paths are quoted because std::system hands the line to a shell. The options repeat those
    // set in opt below, so both conversions must agree.
    const std::string cmd = "'" + PackerPath() + "' view '" + (dir / "in.png") + "' '" +
                            (dir / "out.TEX") + "' --cels 2 --origin 1,2";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    packer::ViewOptions opt;
    opt.cels = 2;
    opt.originX = 1;
    opt.originY = 2;
    std::vector<uint8_t> expected;
    std::string error;
    ASSERT_TRUE(packer::RgbaToView(pixels, 4, 2, opt, expected, error));
    EXPECT_EQ(ReadBytes(dir / "out.TEX"), std::string(expected.begin(), expected.end()));
    // A file that is no PNG.
    WriteBytes(dir / "bad.png", "not a picture");
    const std::string bad = "'" + PackerPath() + "' view '" + (dir / "bad.png") + "' '" +
                            (dir / "bad.TEX") + "' 2>/dev/null";
    EXPECT_NE(std::system(bad.c_str()), 0);
    // A refused picture must leave no output file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.TEX"));
}

TEST(DataSet, TheBuiltArchivesOpenAndHoldWhatStartUpNeeds) {
    const std::string data = TROMBLE_DATA_DIR;
    ResourceManager m;
    // Stands in for the settings lookup: it ignores the default passed as second argument, and a
    // key other than the first two gets sync.vol.
    const auto reader = [&](const std::string& key, const std::string&) {
        if (key == "ResourcePath") return data + "/resource.vol";
        if (key == "AudioPath") return data + "/audio.vol";
        return data + "/sync.vol";
    };
    ASSERT_TRUE(host::null::Start());
    host::null::SetAnswers("cancel");
    ASSERT_EQ(m.OpenArchives(reader), 0);
    EXPECT_EQ(m.Volumes().Count(), 3);
    Resource* me = m.GetByNumber(kResMessage, 0);
    ASSERT_TRUE(me->IsLoaded());
    const std::string text(reinterpret_cast<const char*>(me->Data()),
                           static_cast<size_t>(me->Length()));
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("ME File Identifier\n0\n", 0), 0u);
    EXPECT_NE(text.find("   27    36   437     1     0 "), std::string::npos);
    EXPECT_NE(text.find("   27    36   438     1     0 "), std::string::npos);
    for (int view : {90001, 90002}) {
        Resource* r = m.GetByNumber(kResView, view);
        ASSERT_TRUE(r->IsLoaded()) << view;
        viewcodec::ParsedView parsed;
        // The length is passed along with the pointer, so parsing is held to the resource's own
        // bytes.
        EXPECT_TRUE(viewcodec::ParseView({r->Data(), static_cast<size_t>(r->Length())}, parsed))
            << view;
    }
    EXPECT_NE(m.GetByNumber(kResWave, 90001), nullptr);
}

TEST(DataSet, GeneratingAgainGivesTheSameBytes) {
    // Another staging folder and another output folder: nothing of where or when the
    // set is made may reach the archives.
    TempFolder dir;
    const std::string source = TROMBLE_DATA_SOURCE;
    const std::string cmd = std::string("'") + TROMBLE_PYTHON + "' '" + source +
                            "/generate.py' --manifest '" + source + "/manifest.tsv' --trompack '" +
                            PackerPath() + "' --out '" + (dir / "out") + "' --work '" +
                            (dir / "stage") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const char* archive : {"resource.vol", "audio.vol", "sync.vol"}) {
        const std::string built = ReadBytes(std::string(TROMBLE_DATA_DIR) + "/" + archive);
        // ReadBytes returns an empty string for a file it cannot open, so without this check two
        // missing archives would compare as equal.
        ASSERT_FALSE(built.empty()) << archive;
        EXPECT_EQ(ReadBytes(dir / "out" + "/" + archive), built) << archive;
    }
}

}  // namespace
