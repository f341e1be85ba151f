// Text views: every text on the screen. A qorText renders its string with a bitmap
// font into an 8-bit bitmap of its own (only when the text or its layout changed) and
// draws that bitmap into its plane like any picture; its colour map gives the text and
// background their colours, so one font serves any colour. EditBox adds typing with a
// blinking caret, pasting from the clipboard and a length limit.
//
// Fonts are resources of type 4 with their glyph sheet in a view (engine/widgets/font.h);
// a missing font falls back to font 2, and a text without a glyph sheet draws nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/script.h"
#include "engine/scene/view.h"
#include "engine/widgets/editline.h"
#include "engine/widgets/font.h"
#include "engine/widgets/textlayout.h"
#include "engine/widgets/textrender.h"

class Bitmap;
class Resource;

constexpr int32_t kDefaultFont = 50;
constexpr int32_t kFallbackFont = 2;

class qorText : public qorView {
public:
    qorText();
    ~qorText() override;  // releases the font and its glyph sheet

    // A text view takes no input: events pass on to what lies below it.
    bool HandleEvent(qorEvent& event) override;
    // The view's start-up, then shown and marked changed.
    void Init() override;
    // A rectangle test.
    bool OnMe(int32_t x, int32_t y) override;
    // Renders first when changed; draws the bitmap at the rectangle's top-left.
    void Draw(const host::Rect& area) override;
    // Moves the rectangle's top-left to (x, y).
    void MoveTo(int32_t x, int32_t y) override;

    // Nothing when equal to the current text; else a copy (null clears it), marked changed.
    virtual void SetText(const char* text);
    // Paints the text into the bitmap when it changed (see textrender.h).
    virtual void Render();

    // The font resource of that number (font 2 when it is missing or empty).
    void SetFont(int32_t number);
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);
    // The text is laid out and painted again at the next render (after a change of its
    // text, font, size or style).
    void MarkChanged();
    // Renders, then takes the size the text needs: pen x + 1 wide, pen y + a line high.
    void FitToText();
    void MoveBy(int32_t dx, int32_t dy);
    // The 32-bit form 0x00RRGGBB of the two colours.
    void SetTextColor(uint32_t rgb);
    void SetBackgroundColor(uint32_t rgb);

    // The size of the characters from first up to end, at the text's width and wrap.
    TextSize Measure(const char* text, int32_t first, int32_t end) const;
    int32_t TextWidth() const;
    int32_t MaxCharWidth() const { return metrics_.MaxCharWidth(); }
    int32_t MaxCharHeight() const { return metrics_.MaxCharHeight(); }

    bool HasText() const { return hasText_; }
    const std::string& Text() const { return text_; }
    int32_t FontNumber() const { return fontNumber_; }
    const FontMetrics& Metrics() const { return metrics_; }
    int32_t Width() const { return style.width; }
    int32_t Height() const { return style.height; }
    Bitmap* RenderedBitmap() const { return bitmap_.get(); }
    int32_t PenX() const { return pen_.x; }
    int32_t PenY() const { return pen_.y; }
    bool IsChanged() const { return changed_; }

    // Margin, alignment flags, word wrap, colour indices and colours, set directly by the
    // text's users (then MarkChanged).
    TextStyle style;

protected:
    // The area the text's bitmap covers at its position (plane coordinates).
    host::Rect BitmapRect() const;

private:
    void ReleaseFont();

    std::string text_;
    bool hasText_ = false;
    int32_t fontNumber_ = -1;
    Resource* font_ = nullptr;
    ViewBitmap* glyphs_ = nullptr;
    FontMetrics metrics_;
    std::unique_ptr<Bitmap> bitmap_;
    TextPen pen_;
    bool changed_ = true;
};

// Blinks the caret: shown for 30 ticks, hidden for 30.
class CaretScript : public qorScript {
public:
    static constexpr int32_t kBlinkTicks = 30;
    void ChangeState(int32_t newState) override;
};

class EditBox : public qorText {
public:
    static constexpr int32_t kBoxPriority = 1000;
    static constexpr int32_t kCaretView = 2;

    EditBox();
    ~EditBox() override;  // deletes the caret when it is still alive

    // Characters typed while the box is shown and editable; everything else passes.
    bool HandleEvent(qorEvent& event) override;
    void Init() override;
    void SetPriority(int32_t priority) override;
    void Hide() override;
    void Show() override;
    void Draw(const host::Rect& area) override;
    void MoveTo(int32_t x, int32_t y) override;
    // Keeps the typing in step with a text set from outside.
    void SetText(const char* text) override;
    // Return or line feed: the base appends a line feed; boxes that send or accept the
    // line override it.
    virtual void Enter();

    void AppendChar(char c);
    // Appends the clipboard's text (within the length limit).
    void Paste();

    qorProp* Caret() const;
    // The protected prefix and the maximum length (-1: none).
    void SetProtectedPrefix(int32_t characters) { line_.protectedPrefix = characters; }
    void SetMaxLength(int32_t characters) { line_.maxLength = characters; }
    const EditLine& Line() const { return line_; }

    bool editable = true;

private:
    void TakeLine();
    void PlaceCaret();

    EditLine line_;
    qorProp* caret_ = nullptr;
    int32_t caretSerial_ = 0;
};

// Gives the hover tooltips their text views (the program's one maker, installed when the
// engine starts).
void InstallTextTooltips();
