// Text views as scene objects: a wrapped, aligned text in fonts packed from DejaVu as a
// golden frame, the font fall-backs, when a text renders, and the edit box with its
// caret, typing and pasting at the maximum.
#include <gtest/gtest.h>

#include "engine/platform/bitmap.h"
#include "engine/scene/plane.h"
#include "engine/widgets/text.h"
#include "host/window.h"
#include "tests/engine_widgets/widget_fixture.h"
#include "tests/support/golden.h"

namespace widgettest {
namespace {

using EngineWidgetsText = WidgetTest;

const char kParagraph[] =
    "Welcome to Velko Casino! The tables are open all night, the bar serves until dawn, "
    "and the caf\xE9 on the corner pours the best coffee in town.";

qorText* MakeText(const char* text, int32_t x, int32_t y, int32_t width, int32_t height,
                  uint32_t align, bool wrap, int32_t font = kDefaultFont) {
    auto* t = new qorText();
    t->SetFont(font);
    t->style.align = align;
    t->style.wordWrap = wrap;
    t->SetWidth(width);
    t->SetHeight(height);
    t->MoveTo(x, y);
    t->Init();
    t->SetText(text);
    return t;
}

TEST_F(EngineWidgetsText, WrappedAndAlignedTextInDejaVu) {
    StartRoom([](scenetest::TestRoom&) {
        MakeText(kParagraph, 20, 20, 280, 120, kAlignLeft, true);
        MakeText(kParagraph, 330, 20, 280, 120, kAlignCentre, true, 68)->SetTextColor(0x202080);
        qorText* right = MakeText(kParagraph, 20, 160, 280, 120, kAlignRight, true);
        right->style.margin = 4;
        right->style.backgroundIndex = 1;
        right->SetBackgroundColor(0xF0E8D0);
        right->SetWidth(280);
        MakeText("One line, centred both ways", 330, 160, 280, 60,
                 kAlignCentre | kAlignCentreVertical, false, 68)
            ->SetTextColor(0xFFFFFF);
        MakeText("Bottom right", 330, 240, 280, 40, kAlignRight | kAlignBottom, false);
    });
    Settle();
    EXPECT_TRUE(ShownFrameMatches("widgets/text_wrapped_aligned"));
}

TEST_F(EngineWidgetsText, FontsFallBackToFontTwoAndFindTheirGlyphSheets) {
    StartRoom();
    qorText missing;
    missing.SetFont(4711);
    EXPECT_EQ(missing.FontNumber(), kFallbackFont);
    EXPECT_GT(missing.Metrics().lineHeight, 0);
    // Font 50 names no glyph view (0): its sheet is view 50.
    qorText own;
    EXPECT_EQ(own.FontNumber(), 50);
    EXPECT_EQ(own.Metrics().glyphView, 50);
    // Font 2 names its sheet (view 2 is the caret).
    EXPECT_EQ(missing.Metrics().glyphView, 9002);
    // The tab takes the blank's glyph.
    EXPECT_EQ(own.Metrics().Advance('\t'), own.Metrics().Advance(' '));
}

TEST_F(EngineWidgetsText, RendersOnlyWhenChangedAndClearsWithNoText) {
    qorText* text = nullptr;
    StartRoom([&](scenetest::TestRoom&) { text = MakeText("Hello", 10, 10, 100, 20, 5, false); });
    Settle();
    ASSERT_NE(text->RenderedBitmap(), nullptr);
    EXPECT_FALSE(text->IsChanged());
    const Bitmap* first = text->RenderedBitmap();
    text->SetText("Hello");  // the same text: nothing to do
    EXPECT_FALSE(text->IsChanged());
    text->SetText("Hello!");
    EXPECT_TRUE(text->IsChanged());
    Settle();
    EXPECT_EQ(text->RenderedBitmap(), first);  // the same bitmap, painted again
    // The rectangle is the bitmap's, at the text's position.
    EXPECT_EQ(text->Rect(), (host::Rect{10, 10, 110, 30}));
    // FitToText: as wide as the pen went, one line high.
    text->FitToText();
    EXPECT_EQ(text->Width(), text->PenX() + 1);
    EXPECT_EQ(text->Height(), text->Metrics().lineHeight);
    text->SetText(nullptr);
    Settle();
    EXPECT_EQ(text->RenderedBitmap(), nullptr);
    EXPECT_FALSE(text->HasText());
}

TEST_F(EngineWidgetsText, TooltipsAreTextViewsInTheTooltipColours) {
    qorFeature* spot = nullptr;
    StartRoom([&](scenetest::TestRoom&) {
        spot = new qorFeature(100, 200, 200, 260);
        spot->Init();
        spot->Show();
        spot->SetTooltip("The cashier's window");
    });
    Move(150, 230);
    EXPECT_EQ(TooltipView(), nullptr);
    Pass(kTooltipDelay + 1);
    Move(151, 230);
    auto* tip = dynamic_cast<qorText*>(TooltipView());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->Text(), "The cashier's window");
    EXPECT_FALSE(tip->IsHidden());
    EXPECT_EQ(tip->style.backgroundIndex, 1);
    EXPECT_TRUE(std::equal(tip->style.foreground, tip->style.foreground + 3, kTooltipTextColor));
    // Sized to its text and standing above the pointer.
    EXPECT_EQ(tip->Width(), tip->Measure("The cashier's window", 0, 20).width);
    EXPECT_LT(tip->bottom, 230);
    // Drawn whole on that one line: the last word too, not only the words before it.
    tip->Draw(window->drawingArea);
    EXPECT_EQ(tip->PenY(), 0);
    EXPECT_GE(tip->PenX(), tip->Width());
    // Moving off the feature removes it.
    Move(400, 50);
    EXPECT_EQ(TooltipView(), nullptr);
}

TEST_F(EngineWidgetsText, EditBoxTypesToItsMaximumAndPastesOneShort) {
    EditBox* box = nullptr;
    StartRoom([&](scenetest::TestRoom&) {
        box = new EditBox();
        box->SetWidth(300);
        box->SetHeight(20);
        box->MoveTo(40, 400);
        box->Init();
        box->SetMaxLength(10);
    });
    Settle();
    for (char c : std::string("abcdefghijklm")) EXPECT_TRUE(Type(c));
    EXPECT_EQ(box->Text(), "abcdefghij");
    // The caret stands after the last glyph, one priority above the box.
    ASSERT_NE(box->Caret(), nullptr);
    Settle();
    EXPECT_EQ(box->Caret()->GetX(), 40 + box->PenX());
    EXPECT_EQ(box->Caret()->Priority(), EditBox::kBoxPriority + 1);
    // Drawing a box whose text did not change leaves the caret where it is and asks for
    // no further paint.
    ASSERT_EQ(window->redrawPending, 0);
    box->Draw(window->drawingArea);
    EXPECT_EQ(window->redrawPending, 0);
    EXPECT_EQ(box->Caret()->GetX(), 40 + box->PenX());
    EXPECT_TRUE(Type(8));
    EXPECT_EQ(box->Text(), "abcdefghi");
    ASSERT_TRUE(host::SetClipboardText("xyz\r\nuvw"));
    EXPECT_TRUE(Type(22));
    EXPECT_EQ(box->Text(), "abcdefghi");  // pasting stops one short of the maximum
    box->SetText("ab");
    EXPECT_TRUE(Type(22));
    EXPECT_EQ(box->Text(), "abxyz\nuvw");
    // Return appends a line feed; a hidden box takes no characters.
    box->SetText("");
    EXPECT_TRUE(Type(13));
    EXPECT_EQ(box->Text(), "\n");
    box->Hide();
    EXPECT_FALSE(Type('q'));
    EXPECT_EQ(box->Text(), "\n");
}

TEST_F(EngineWidgetsText, EditBoxKeepsItsPrefixAndBlinksItsCaret) {
    EditBox* box = nullptr;
    StartRoom([&](scenetest::TestRoom&) {
        box = new EditBox();
        box->Init();
        box->SetText("Name:");
        box->SetProtectedPrefix(5);
    });
    Type('B');
    Type('o');
    for (int i = 0; i < 5; ++i) Type(8);
    EXPECT_EQ(box->Text(), "Name:");
    qorProp* caret = box->Caret();
    ASSERT_NE(caret, nullptr);
    // Shown for 30 ticks, hidden for 30.
    Pass(2);
    EXPECT_FALSE(caret->IsHidden());
    Pass(30);
    EXPECT_TRUE(caret->IsHidden());
    Pass(30);
    EXPECT_FALSE(caret->IsHidden());
    // Not editable: characters pass on.
    box->editable = false;
    EXPECT_FALSE(Type('x'));
}

}  // namespace
}  // namespace widgettest
