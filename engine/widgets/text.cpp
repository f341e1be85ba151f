/*
 * Draws strings through a bitmap font into a bitmap that each view keeps, and builds the typing
 * box and the tooltip views on top of that. Setters change the text or style and call MarkChanged,
 * which invalidates the area; the next Draw calls Render, which fills the bitmap and sets the pen
 * position and the rectangle. Code that writes style directly must call MarkChanged itself.
 * EditBox edits a separate line, passes it on through SetText and puts its caret, a prop of its
 * own, where the pen stopped.
 */
#include "engine/widgets/text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/platform/bitmap.h"
#include "engine/platform/event.h"
#include "engine/resources/resourcemanager.h"
#include "engine/scene/plane.h"
#include "host/window.h"

namespace {

// The bitmap's sides stay within what a frame can show many times over.
constexpr int32_t kMaxBitmapSide = 4096;

// Blue goes first, so 0x00FF8040 is stored as 0x40, 0x80, 0xFF; the top byte is dropped.
void StoreColor(uint8_t (&bgr)[3], uint32_t rgb) {
    bgr[0] = static_cast<uint8_t>(rgb & 0xFF);
    bgr[1] = static_cast<uint8_t>((rgb >> 8) & 0xFF);
    bgr[2] = static_cast<uint8_t>((rgb >> 16) & 0xFF);
}

// Font data read for use (prepared in place, as every text of that font shares it).
// A loose font stands for "<number>.FNT" when it reads as a font.
bool UsableFont(const char* name, const uint8_t* data, size_t size) {
    // Preparing writes into the data, so the check works on a copy. The number comes from the
    // digits that begin the name: "50.FNT" gives 50.
    std::vector<uint8_t> copy(data, data + size);
    PrepareFontData(copy, static_cast<uint16_t>(std::strtol(name, nullptr, 10)));
    FontMetrics metrics;
    return metrics.Parse(copy);
}

// Prepares the resource's own bytes, not a copy, so data that an earlier text has prepared passes
// through here again when another text takes the same font.
bool ReadFont(Resource* font, int32_t number, FontMetrics& metrics) {
    if (!font || !font->IsLoaded()) return false;
    std::span<uint8_t> data(font->Data(), static_cast<size_t>(font->Length()));
    PrepareFontData(data, static_cast<uint16_t>(number));
    return metrics.Parse(data);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// qorText

qorText::qorText() {
    style.align = kAlignLeft | kAlignTop;
    // The font number starts at -1, so this call gets past the test for the current font in
    // SetFont.
    SetFont(kDefaultFont);
}

qorText::~qorText() { ReleaseFont(); }

// Without a manager the pointers are just dropped. The metrics are reset too, so no layout uses
// those of a released font.
void qorText::ReleaseFont() {
    ResourceManager* manager = ResourceManager::Main();
    if (manager) {
        if (font_) manager->Release(font_);
        if (glyphs_) manager->Release(glyphs_);
    }
    font_ = nullptr;
    glyphs_ = nullptr;
    metrics_ = FontMetrics();
}

void qorText::SetFont(int32_t number) {
    if (number == fontNumber_) return;
    // A static initialiser runs once, so the first text to get here registers the check, before it
    // asks for its font.
    static const bool checked = (ResourceManager::RegisterLooseCheck(kResFont, &UsableFont), true);
    (void)checked;
    ReleaseFont();
    fontNumber_ = number;
    ResourceManager* manager = ResourceManager::Main();
    if (!manager) return;
    font_ = manager->GetByNumber(kResFont, number);
    if (!ReadFont(font_, number, metrics_)) {
        // The unusable font is given back before font_ is overwritten. From here fontNumber_ is 2,
        // so asking again for the missing number tries to load it again.
        if (font_) manager->Release(font_);
        fontNumber_ = kFallbackFont;
        font_ = manager->GetByNumber(kResFont, kFallbackFont);
        if (!ReadFont(font_, kFallbackFont, metrics_)) {
            // No font at all: the text lays out empty and draws nothing.
            metrics_ = FontMetrics();
            MarkChanged();
            return;
        }
    }
    // The font's metrics name the view that holds its glyphs. A resource of another kind fails the
    // cast and is released here, as no member would keep it for ReleaseFont.
    Resource* sheet = manager->GetByNumber(kResView, metrics_.glyphView);
    glyphs_ = dynamic_cast<ViewBitmap*>(sheet);
    if (!glyphs_ && sheet) manager->Release(sheet);
    MarkChanged();
}

bool qorText::HandleEvent(qorEvent& event) { return event.IsClaimed(); }

void qorText::Init() {
    qorView::Init();
    Show();
    // Comes after Show, because MarkChanged invalidates nothing while the view is hidden.
    MarkChanged();
}

// All four edges count as inside: with left 10 and right 110, both x = 10 and x = 110 hit.
bool qorText::OnMe(int32_t x, int32_t y) {
    return placed_ && !hidden_ && x >= left && x <= right && y >= top && y <= bottom;
}

// Computed from style, so it gives the size the next Render will use even while the rectangle
// still has the old one. With x_ 20, width 100 and margin 4 it spans 20 to 128.
host::Rect qorText::BitmapRect() const {
    return {x_, y_, x_ + style.width + 2 * style.margin, y_ + style.height + 2 * style.margin};
}

void qorText::MarkChanged() {
    changed_ = true;
    // The bitmap comes at the next draw, inside the paint: the area it will cover is
    // invalidated now, with the area the text covers.
    if (placed_ && Plane() && !hidden_) {
        Plane()->InvalidateArea(Rect());
        Plane()->InvalidateArea(BitmapRect());
    }
}

void qorText::SetText(const char* text) {
    // Null and "" differ: null clears the text and leaves no bitmap, while "" counts as a text.
    // Setting an equal text again costs no repaint.
    if (text ? (hasText_ && text_ == text) : !hasText_) return;
    hasText_ = text != nullptr;
    text_ = text ? text : "";
    MarkChanged();
}

void qorText::SetWidth(int32_t width) {
    bitmap_.reset();
    style.width = width;
    // The style's width leaves out the margins and the rectangle includes them: left 20, width 100
    // and margin 4 give right 128. This is set before MarkChanged, which invalidates the
    // rectangle.
    right = left + width + 2 * style.margin;
    drawn_ = Rect();
    MarkChanged();
}

void qorText::SetHeight(int32_t height) {
    bitmap_.reset();
    style.height = height;
    bottom = top + height;
    drawn_ = Rect();
    MarkChanged();
}

void qorText::Render() {
    if (!hasText_) {
        // A cleared text shows nothing.
        bitmap_.reset();
        changed_ = false;
        return;
    }
    if (!glyphs_) return;
    const int32_t w = style.width + 2 * style.margin;
    const int32_t h = style.height + 2 * style.margin;
    // The limit includes the margins: width 4090 with margin 4 makes 4098 and gets no bitmap. It
    // also keeps both sides within the 16 bits they are cast to below. Clearing changed_ avoids a
    // new attempt at each draw.
    if (w <= 0 || h <= 0 || w > kMaxBitmapSide || h > kMaxBitmapSide) {
        bitmap_.reset();
        changed_ = false;
        return;
    }
    if (!bitmap_ || bitmap_->Width() != w || bitmap_->Height() != h)
        bitmap_ = std::make_unique<Bitmap>(static_cast<uint16_t>(w), static_cast<uint16_t>(h), 8);
    // The pen's end position is kept because FitToText sizes the view by it and EditBox places its
    // caret there.
    pen_ = RenderText(metrics_, *glyphs_, text_, style, *bitmap_);
    changed_ = false;
    left = x_;
    top = y_;
    right = x_ + w;
    bottom = y_ + h;
    drawn_ = Rect();
    if (placed_ && Plane() && !hidden_) Plane()->InvalidateArea(drawn_);
}

void qorText::Draw(const host::Rect& area) {
    // Rendering may create or drop the bitmap, so it comes before the test for one.
    if (IsChanged()) Render();
    qorPlane* plane = Plane();
    if (!bitmap_ || !plane || hidden_) return;
    bitmap_->DrawInPlane(left, top, plane->DrawArea(area), opacity_);
}

void qorText::MoveTo(int32_t x, int32_t y) {
    // Invalidates the old place, and the call at the end does the same for the new one. In
    // between, right and bottom must shift before left and top change: from left 10 and right 110,
    // a move to 30 gives right 130.
    InvalidateDrawn(true);
    right += x - left;
    bottom += y - top;
    left = x_ = x;
    top = y_ = y;
    drawn_ = Rect();
    InvalidateDrawn(true);
}

void qorText::MoveBy(int32_t dx, int32_t dy) { MoveTo(x_ + dx, y_ + dy); }

void qorText::FitToText() {
    if (IsChanged()) Render();
    // SetWidth drops the bitmap but leaves pen_ alone, so the next line still reads the pen of the
    // render above. A pen at (57, 0) with a line height of 12 gives 58 by 12.
    SetWidth(pen_.x + 1);
    SetHeight(metrics_.lineHeight + pen_.y);
}

void qorText::SetTextColor(uint32_t rgb) {
    StoreColor(style.foreground, rgb);
    MarkChanged();
}

void qorText::SetBackgroundColor(uint32_t rgb) {
    StoreColor(style.background, rgb);
    MarkChanged();
}

TextSize qorText::Measure(const char* text, int32_t first, int32_t end) const {
    if (!text) return {};
    // Wraps at the current style.width, so the width and the wrap flag must be set before
    // measuring.
    return ::Measure(metrics_, text, first, end, style.width, style.wordWrap);
}

int32_t qorText::TextWidth() const { return ::TextWidth(metrics_, text_); }

// ---------------------------------------------------------------------------------------
// The caret and the edit box

void CaretScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    auto* caret = dynamic_cast<qorProp*>(Client());
    if (newState == 0) {
        if (caret) caret->Show();
        SetTicks(kBlinkTicks);
    } else {
        if (caret) caret->Hide();
        SetTicks(kBlinkTicks);
        // Calls the base directly: this class's own ChangeState would take the hiding branch again
        // for -1 and never return.
        qorScript::ChangeState(-1);  // the next cue shows it again
    }
}

EditBox::EditBox() {
    caret_ = new qorProp();
    caretSerial_ = caret_->Serial();
    caret_->SetView(kCaretView);
    caret_->cursorType = kCursorNone;
    // Must follow the caret's creation, as the override also sets the caret's priority, here to
    // 1001.
    SetPriority(kBoxPriority);
}

EditBox::~EditBox() {
    if (qorProp* caret = Caret()) delete caret;
    caret_ = nullptr;
}

qorProp* EditBox::Caret() const {
    // The caret may be deleted elsewhere, and the pointer alone would not show it, so the serial
    // taken at construction is tested with it. Each use of the caret goes through here.
    return qorFeature::IsAlive(caret_, caretSerial_) ? caret_ : nullptr;
}

void EditBox::Init() {
    // The base start-up calls the virtual Show, so an editable box's caret has its blink script
    // before it gets its plane below.
    qorText::Init();
    if (qorProp* caret = Caret()) {
        caret->SetPlane(Plane());
        caret->Init();
        caret->SetPriority(Priority() + 1);
        PlaceCaret();
        if (hidden_ || !editable) caret->Hide();
    }
}

void EditBox::SetPriority(int32_t priority) {
    qorText::SetPriority(priority);
    if (qorProp* caret = Caret()) caret->SetPriority(priority + 1);
}

void EditBox::Show() {
    qorText::Show();
    qorProp* caret = Caret();
    if (!caret || !editable) return;
    caret->SetScript(new CaretScript());
    caret->Show();
}

void EditBox::Hide() {
    qorText::Hide();
    if (qorProp* caret = Caret()) {
        // The script goes first, since a running one would show the caret again on a later cue.
        caret->SetScript(nullptr);
        caret->Hide();
    }
}

void EditBox::PlaceCaret() {
    // The pen is valid only for the text last rendered, so a pending change is rendered before the
    // caret is placed.
    if (IsChanged()) Render();
    qorProp* caret = Caret();
    if (!caret) return;
    // Every draw comes here: a caret already at the pen is left alone, as a move would
    // invalidate its area again in the middle of the paint.
    const int32_t x = x_ + PenX(), y = y_ + PenY();
    if (caret->GetX() != x || caret->GetY() != y) caret->MoveTo(x, y);
}

void EditBox::Draw(const host::Rect& area) {
    qorText::Draw(area);
    PlaceCaret();
}

void EditBox::MoveTo(int32_t x, int32_t y) {
    qorText::MoveTo(x, y);
    PlaceCaret();
}

void EditBox::SetText(const char* text) {
    // The line takes the new text first, so the next typed character is added to it and not to the
    // old one. Null empties the line.
    line_.text = text ? text : "";
    qorText::SetText(text);
    if (placed_) PlaceCaret();
}

void EditBox::TakeLine() { SetText(line_.text.c_str()); }

bool EditBox::HandleEvent(qorEvent& event) {
    if (event.IsClaimed() || event.type != qorEvent::kChar || hidden_ || !editable)
        return event.IsClaimed();
    // Only the low byte of the key is used. Whatever the line answers, the event is claimed
    // afterwards, so a shown, editable box lets no character through to what lies below.
    switch (line_.Type(static_cast<uint8_t>(event.key))) {
    case EditLine::Action::kEnter: Enter(); break;
    case EditLine::Action::kPaste: Paste(); break;
    default: TakeLine(); break;
    }
    event.Claim();
    return true;
}

void EditBox::Enter() { AppendChar('\n'); }

void EditBox::AppendChar(char c) {
    line_.AppendChar(c);
    TakeLine();
}

void EditBox::Paste() {
    line_.Paste(host::GetClipboardText());
    TakeLine();
}

// ---------------------------------------------------------------------------------------
// Tooltips

namespace {

// Lets the tooltip code create, read and change its views without knowing qorText; a feature of
// another class reads as empty and ignores a new text.
class TextTooltipViews : public TooltipTextViews {
public:
    qorFeature* Make(qorPlane& plane, const std::string& text, int32_t& width,
                     int32_t& height) override {
        auto* view = new qorText();
        view->SetPlane(&plane);
        view->style.align = kAlignCentre | kAlignCentreVertical;
        view->style.wordWrap = true;
        // Provisional size: Measure wraps at 600, then the measured size replaces both values. A
        // tip measuring 180 by 12 ends up with exactly that.
        view->SetWidth(600);
        view->SetHeight(400);
        view->Init();
        // Init shows the view, so hiding it has to come after.
        view->Hide();
        view->SetPriority(32767);
        view->SetText(text.c_str());
        const TextSize size = view->Measure(text.c_str(), 0, static_cast<int32_t>(text.size()));
        // A tip that fits one line is laid out as one line: at exactly its measured
        // width, the wrapping layout (which counts the font's extra right that the
        // measure leaves out) would break it at its last blank and show only the start.
        if (text.find('\n') == std::string::npos && size.height <= view->Measure("A", 0, 1).height)
            view->style.wordWrap = false;
        width = size.width;
        height = size.height;
        view->SetWidth(width);
        view->SetHeight(height);
        std::copy(std::begin(kTooltipTextColor), std::end(kTooltipTextColor),
                  view->style.foreground);
        std::copy(std::begin(kTooltipBackColor), std::end(kTooltipBackColor),
                  view->style.background);
        view->style.backgroundIndex = 1;
        // The colours were written straight into style, which marks nothing by itself.
        view->MarkChanged();
        return view;
    }
    std::string Text(qorFeature& view) override {
        auto* text = dynamic_cast<qorText*>(&view);
        return text ? text->Text() : std::string();
    }
    void SetText(qorFeature& view, const std::string& text) override {
        // Only the text changes; the size and the wrap choice stay as Make set them for the first
        // text.
        if (auto* t = dynamic_cast<qorText*>(&view)) t->SetText(text.c_str());
    }
};

// Defined above the flag whose initialiser installs it, as globals in one file are initialised
// from top to bottom. It lasts as long as the program, so its address can be handed out.
TextTooltipViews g_tooltipViews;
// The engine's tooltips are text views from the start.
[[maybe_unused]] const bool g_tooltipsInstalled = (InstallTextTooltips(), true);

}  // namespace

void InstallTextTooltips() { SetTooltipTextViews(&g_tooltipViews); }
