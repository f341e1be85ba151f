// The lobby's look: the resource pack (its format, a broken one refused whole), the
// colour scheme and font it may change, the pictures taken from it or from the
// library's own, the tool tips in the member's language, and the library's own bitmaps
// as the build drew them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "host/folders.h"
#include "host/ui_window.h"
#include "lobby/layout.h"
#include "lobby/look.h"
#include "lobby/respack.h"
#include "lobby/treetexts.h"
#include "lobby/utilities.h"
#include "lobby_window_fixture.h"

namespace {

using lobby::ResourcePack;

// A pack as data/lobby/lobbyart.py writes them.
struct PackBuilder {
    std::vector<std::tuple<uint8_t, uint32_t, std::string>> entries;
    PackBuilder& Text(uint32_t id, const std::string& t) {
        entries.emplace_back(1, id, t);
        return *this;
    }
    PackBuilder& Bitmap(uint32_t id, const std::vector<uint8_t>& b) {
        entries.emplace_back(2, id, std::string(b.begin(), b.end()));
        return *this;
    }
    std::string Bytes() const {
        auto put32 = [](std::string& s, uint32_t v) {
            for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
        };
        std::string out = "LPAK";
        out += '\1';
        out += '\0';
        out += static_cast<char>(entries.size());
        out += static_cast<char>(entries.size() >> 8);
        uint32_t offset = 8 + 13 * static_cast<uint32_t>(entries.size());
        std::string data;
        for (const auto& [kind, id, bytes] : entries) {
            out += static_cast<char>(kind);
            put32(out, id);
            put32(out, offset + static_cast<uint32_t>(data.size()));
            put32(out, static_cast<uint32_t>(bytes.size()));
            data += bytes;
        }
        return out + data;
    }
};

std::unique_ptr<ResourcePack> Pack(const std::string& bytes) {
    return ResourcePack::FromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(LobbyResourcePack, ReadsTextsAndBitmapsAndRefusesABrokenPackWhole) {
    const std::string good =
        PackBuilder().Text(2001, "DejaVu Sans").Bitmap(1011, {1, 2, 3}).Bytes();
    auto pack = Pack(good);
    ASSERT_NE(pack, nullptr);
    std::string text;
    EXPECT_TRUE(pack->String(2001, &text));
    EXPECT_EQ(text, "DejaVu Sans");
    EXPECT_FALSE(pack->String(2002, &text));
    EXPECT_EQ(pack->Bitmap(1011), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(pack->Bitmap(1012).empty());
    const std::string cases[] = {
        "",
        "LPAK",
        "XPAK" + good.substr(4),
        good.substr(0, good.size() - 1),  // the last entry runs past the end
        good.substr(0, 8) + std::string("\x07", 1) + good.substr(9),      // an unknown kind
        good.substr(0, 4) + std::string("\x02\x00", 2) + good.substr(6),  // another version
    };
    for (const std::string& c : cases) EXPECT_EQ(Pack(c), nullptr) << c.size();
    // A count that promises more entries than the file holds.
    std::string many = good;
    many[6] = '\xFF';
    EXPECT_EQ(Pack(many), nullptr);
}

TEST(LobbyLook, ThePackSetsFontAndColoursAndDefaultKeepsTheBuiltInOnes) {
    auto pack = Pack(PackBuilder()
                         .Text(2001, "DejaVu Serif")
                         .Text(2002, "150")
                         .Text(2051, "(255,0,0")
                         .Text(2005, "Default")
                         .Text(2006, "12")
                         .Bytes());
    ASSERT_NE(pack, nullptr);
    const lobby::LobbyFont font = lobby::FontOf(pack.get());
    EXPECT_EQ(font.face, "DejaVu Serif");
    EXPECT_EQ(font.tenths, 120);  // above 120: 120
    EXPECT_EQ(lobby::FontOf(nullptr).face, "MS Sans Serif");
    EXPECT_EQ(lobby::FontOf(nullptr).tenths, 80);
    lobby::ColourScheme scheme(0x000080, 0xFFFFFF);
    EXPECT_EQ(scheme.Rgb(lobby::colour::kCaptionBack), 0x000080u);  // the system's
    scheme.Apply(*pack);
    EXPECT_EQ(scheme.Value(lobby::colour::kSenderOthers), 0x020000FFu);
    EXPECT_EQ(scheme.Rgb(lobby::colour::kSenderOthers), 0xFF0000u);
    EXPECT_EQ(scheme.Rgb(lobby::colour::kListBack), 0xFFFFFFu);   // "Default": white kept
    EXPECT_EQ(scheme.Rgb(lobby::colour::kListText), 0x0C0000u);   // "12": red 12
    EXPECT_EQ(scheme.Rgb(lobby::colour::kSenderOwn), 0x000080u);  // missing: kept
    // F from the screen's resolution: 96 dpi and 8 points give 10 pixels.
    EXPECT_EQ(lobby::MetricsOf(96, 80, 35).height, 10);
    EXPECT_EQ(lobby::MetricsOf(96, 120, 35).height, 16);
    EXPECT_EQ(lobby::MetricsOf(120, 80, 35).height, 13);
}

TEST(LobbyLook, ToolTipsFollowTheLanguage) {
    EXPECT_EQ(lobby::ToolTip(501, 9), "Join the Room that is currently selected in the tree.");
    EXPECT_EQ(lobby::ToolTip(501, 7), "Den Raum betreten, der im Baum angew\xE4hlt ist.");
    EXPECT_EQ(lobby::ToolTip(515, 12), "Fermez MOX.");
    EXPECT_EQ(lobby::ToolTip(515, 0), "Close MOX.");
    for (const lobby::ToolTipOf& t : lobby::ToolTips())
        for (int language : {9, 7, 12}) EXPECT_FALSE(lobby::ToolTip(t.tip, language).empty());
}

TEST(LobbyLook, TheLibrarysOwnPicturesAreThereWithTheirSizes) {
    for (int id : lobby::kTreePictureIds) {
        auto p = lobby::PictureFromDib(lobby::OwnBitmap(id));
        ASSERT_NE(p, nullptr) << id;
        EXPECT_EQ(p->Width(), 16);
        EXPECT_EQ(p->Height(), 16);
    }
    for (const lobby::PictureButtonSpec& b : lobby::PictureButtons())
        for (int id : b.own) {
            auto p = lobby::PictureFromDib(lobby::OwnBitmap(id));
            ASSERT_NE(p, nullptr) << id;
            EXPECT_EQ(p->Width(), b.rect.Width()) << id;
            EXPECT_EQ(p->Height(), b.rect.Height()) << id;
        }
    for (int id : {328, 404, 451, 338, 339})
        EXPECT_NE(lobby::PictureFromDib(lobby::OwnBitmap(id)), nullptr) << id;
    // The old 12-byte header is read; a top-down bitmap (a negative height) is refused.
    std::vector<uint8_t> core = {12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 8, 0};
    for (int i = 0; i < 256; ++i) core.insert(core.end(), {uint8_t(i), 0, 0});
    core.insert(core.end(), {5, 200, 0, 0});
    auto p = lobby::PictureFromDib(core);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Pixel(0, 0), 0xFF000005u);
    EXPECT_EQ(p->Pixel(1, 0), 0xFF0000C8u);
    std::vector<uint8_t> topDown = lobby::OwnBitmap(451);
    topDown[8] = 0xE0;
    topDown[9] = topDown[10] = topDown[11] = 0xFF;  // height -32
    EXPECT_TRUE(lobby::ReadDibInfo(topDown.data(), topDown.size()).tooBig);
    EXPECT_EQ(lobby::PictureFromDib(topDown), nullptr);
}

TEST(LobbyLook, WithAPackTheButtonsAndBackgroundAreThePacksAndTheirTextWithoutAny) {
    // The pack in the maker's cache folder (the second place it is looked for).
    const std::string folder = host::CacheFolder("valdor") + "/volcache";
    ASSERT_TRUE(host::MakeFolders(folder));
    std::vector<uint8_t> green = lobby::OwnBitmap(419);
    const std::string bytes = PackBuilder().Text(2002, "100").Bitmap(1011, green).Bytes();
    std::ofstream(folder + "/ZolkRes.pak", std::ios::binary) << bytes;
    moxtest::LobbyWindowFixture w;
    EXPECT_TRUE(w.window->HasResourcePack());
    EXPECT_EQ(w.window->Font().tenths, 100);
    int withPack = -2, fromOwn = -2;
    w.With([&](host::ui::Form& f) {
        withPack = f.ButtonFace(lobby::lw::kCreateRoom);
        fromOwn = f.ButtonFace(lobby::lw::kJoinRoom);
    });
    EXPECT_EQ(withPack, 0);  // its up picture drawn
    EXPECT_EQ(fromOwn, 0);   // the pack has none for it: the library's own
    w.Shot("with-pack");
    std::remove((folder + "/ZolkRes.pak").c_str());
}

}  // namespace
