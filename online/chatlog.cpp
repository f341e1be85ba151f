/*
 * Keeps the chat window and what is typed into it, and links both with the game's sends and the
 * players' balloons. Layout builds the pieces once; after that SetVisibleLines, Arrange and MoveTo
 * place them whenever the window's size changes. Typed characters go from HandleEvent through
 * HandleEditChar into edit_, and ToggleEditLine sends the result through SendChat. Lines to be
 * shown enter by AddLine, which fills the log, plays the cue and updates the balloon. The static
 * list calls and the balloon hook reach the current log through g_chatLog.
 */
#include "online/chatlog.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/platform/application.h"
#include "engine/platform/event.h"
#include "engine/platform/window.h"
#include "engine/resources/messagekey.h"
#include "engine/scene/feature.h"
#include "engine/scene/game.h"
#include "engine/scene/room.h"
#include "engine/widgets/balloon.h"
#include "host/window.h"
#include "online/netrecords.h"

namespace {

ChatLog* g_chatLog = nullptr;

constexpr int32_t kTextInset = 10;  // texts stand this far in from their strip's left
constexpr int32_t kTextAlign = kAlignLeft | kAlignCentreVertical;
constexpr uint32_t kLineTextColor = 0xF4ECD4;  // cream on the log's dark lines
constexpr size_t kMacroSize = 260;
constexpr size_t kMaxCueName = 24;

// The log's scroll time: the options page keeps 5 to 20 seconds; a settings file's other
// values are kept in that range (0 would scroll every tick).
int32_t ScrollTicks() { return std::clamp(CurrentChatSettings().logSpeed, 5, 20) * 60; }

// The hook stays set after a log is destroyed, so a balloon may go while there is no log; then
// there is no slot to empty.
void BalloonGone(ChatBalloon* balloon) {
    if (g_chatLog) g_chatLog->ReleaseBalloon(balloon);
}

std::string MyName() {
    std::string name;
    if (qorGame* game = qorGame::Instance()) game->GetMyName(name);
    return name;
}

// Compares instead of subtracting, because the difference of two distant int32_t values can
// overflow and turn the order round.
int CompareNumbers(const void* a, const void* b) {
    const int32_t x = *static_cast<const int32_t*>(a);
    const int32_t y = *static_cast<const int32_t*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// The binary search needs the list in ascending order, which InsertSorted restores after each
// addition.
bool SortedContains(const GrowableArray<int32_t>& list, int32_t player) {
    return std::binary_search(list.Items(), list.Items() + list.Count(), player);
}

bool InSlotRange(int32_t player) { return player >= 0 && player < ChatLog::kSlotCount; }

}  // namespace

// ---- the pieces ------------------------------------------------------------------------

ChatLine::ChatLine() {
    SetView(kView);
    SetOpacity(ChatLog::kOpacity);
    cursorType = kCursorNone;
}

// The text is a feature of its own, so the line has to dispose of it, and only if it is still
// alive.
ChatLine::~ChatLine() {
    if (qorText* text = Text()) DisposeLater(text);
}

// The text can go before the line does. The kept serial tells whether the object behind the
// pointer is still the one made in Init, so callers must use this result and not view_ itself.
qorText* ChatLine::Text() const {
    return view_ && qorFeature::IsAlive(view_, viewSerial_) ? view_ : nullptr;
}

void ChatLine::Init() {
    qorView::Init();
    // A second Init keeps the living text instead of making another.
    if (Text()) return;
    view_ = new qorText;
    viewSerial_ = view_->Serial();
    view_->SetPlane(Plane());
    view_->SetFont(font_);
    view_->style.align = kTextAlign;
    view_->SetTextColor(kLineTextColor);
    view_->SetWidth(std::max(1, Rect().Width() - 2 * kTextInset));
    view_->SetHeight(std::max(1, Rect().Height()));
    view_->Init();
    // SetLine may have been called before there was a text to show it; the stored font and words
    // are applied here, so nothing set early is lost.
    view_->SetText(text_.c_str());
    // The text stays one priority step above its background; SetPriority keeps the same distance.
    view_->SetPriority(priority_ + 1);
    view_->MoveTo(Rect().left + kTextInset, Rect().top);
    if (IsHidden()) view_->Hide();
}

void ChatLine::Hide() {
    qorView::Hide();
    if (qorText* text = Text()) text->Hide();
}

void ChatLine::Show() {
    qorView::Show();
    if (qorText* text = Text()) text->Show();
}

void ChatLine::MoveTo(int32_t x, int32_t y) {
    qorView::MoveTo(x, y);
    if (qorText* text = Text()) text->MoveTo(Rect().left + kTextInset, Rect().top);
}

void ChatLine::SetPriority(int32_t priority) {
    qorView::SetPriority(priority);
    if (qorText* text = Text()) text->SetPriority(priority + 1);
}

bool ChatLine::HandleEvent(qorEvent& event) { return false; }

void ChatLine::SetLine(const std::string& text, int32_t font) {
    text_ = text;
    font_ = font;
    if (qorText* view = Text()) {
        view->SetFont(font);
        view->SetText(text.c_str());
    }
}

ChatStrip::ChatStrip(ChatLog& log, int32_t view) : log_(&log) {
    SetView(view);
    SetOpacity(ChatLog::kOpacity);
    cursorType = ChatLog::kDragCursor;
}

bool ChatStrip::HandleEvent(qorEvent& event) {
    switch (event.type) {
    case qorEvent::kButtonDown:
        // A press that is claimed, lacks the left button or lies off the strip starts no drag.
        if (event.IsClaimed() || !(event.modifiers & qorEvent::kLeftButton) ||
            !OnMe(event.x, event.y))
            return false;
        dragging = true;
        pressX_ = event.x;
        pressY_ = event.y;
        event.Claim();
        return true;
    case qorEvent::kButtonUp:
        // The release ends the drag wherever the pointer is; without a drag it is left to others.
        if (!dragging) return false;
        dragging = false;
        event.Claim();
        return true;
    case qorEvent::kMouseMove:
        // While dragging, the pointer may leave the strip and the moves still count. Otherwise
        // only moves over the strip are claimed.
        if (dragging) {
            DragTo(event);
        } else if (!OnMe(event.x, event.y)) {
            return false;
        }
        SetCursorType(ChatLog::kDragCursor);
        event.Claim();
        return true;
    default: return false;
    }
}

void ChatDragBar::DragTo(const qorEvent& event) {
    // Event positions are relative to the plane, so the window's own position is added. With the
    // window at 100, a press at x = 30 and the pointer now at 45, the new left is 45 + 100 - 30 =
    // 115, and the grabbed point is under the pointer again.
    log_->MoveTo(event.x + log_->Left() - pressX_, event.y + log_->Top() - pressY_);
}

void ChatSizeLine::DragTo(const qorEvent& event) {
    ChatLine* line = log_->Line(0);
    const int32_t lineHeight = line ? std::max(1, line->Rect().Height()) : 1;
    int32_t top = log_->DragBar() ? log_->DragBar()->Rect().Height() : 0;
    if (EmotIcon* icon = log_->Emoticon(1)) top += icon->Rect().Height();
    // The rows that are not log lines are taken off before dividing. With a bar of 20, no emoticon
    // row, a size line of 20 and lines of 16, a pointer at y = 200 gives 160 / 16 = 10 lines.
    const int32_t lines = (event.y - top - Rect().Height()) / lineHeight;
    const int32_t clamped = std::clamp(lines, 1, ChatLog::kLineCount);
    // SetVisibleLines rearranges the whole window, so moves within the same line count are
    // skipped.
    if (clamped != log_->VisibleLines()) log_->SetVisibleLines(clamped);
}

ChatEditText::ChatEditText() {
    SetFont(ChatLog::kPublicFont);
    style.align = kTextAlign;
    caret_ = new qorProp;
    caretSerial_ = caret_->Serial();
    caret_->SetView(EditBox::kCaretView);
    caret_->cursorType = kCursorNone;
}

ChatEditText::~ChatEditText() {
    if (qorProp* caret = Caret()) DisposeLater(caret);
}

qorProp* ChatEditText::Caret() const {
    return caret_ && qorFeature::IsAlive(caret_, caretSerial_) ? caret_ : nullptr;
}

void ChatEditText::Init() {
    qorText::Init();
    if (qorProp* caret = Caret()) {
        caret->SetPlane(Plane());
        caret->Init();
        // The caret is two steps above the text, a distance that SetPriority keeps.
        caret->SetPriority(Priority() + 2);
        caret->Hide();
        PlaceCaret();
    }
}

void ChatEditText::PlaceCaret() {
    qorProp* caret = Caret();
    if (!caret) return;
    // The pen position belongs to the rendered text, so a changed text is rendered before PenX is
    // read.
    if (IsChanged()) Render();
    const int32_t caretHeight = caret->Rect().Height();
    const int32_t x = x_ + PenX();
    // Centres the caret in the text's height: a caret of 14 in a height of 20 starts 3 pixels
    // down. A taller caret starts at the top.
    const int32_t y = y_ + std::max(0, (Height() - caretHeight) / 2);
    if (caret->GetX() != x || caret->GetY() != y) caret->MoveTo(x, y);
}

// HideCaret takes the script away, so a caret without one is hidden; text set while the edit line
// is closed moves it but does not start it blinking.
void ChatEditText::SetText(const char* text) {
    qorText::SetText(text);
    PlaceCaret();
    // Each change starts the blink again (shown).
    if (qorProp* caret = Caret(); caret && caret->Script()) caret->SetScript(new CaretScript);
}

// The caret goes with the text, but Show does not bring it back; ShowCaret must be called as well.
void ChatEditText::Hide() {
    qorText::Hide();
    HideCaret();
}

void ChatEditText::SetPriority(int32_t priority) {
    qorText::SetPriority(priority);
    if (qorProp* caret = Caret()) caret->SetPriority(priority + 2);
}

void ChatEditText::MoveTo(int32_t x, int32_t y) {
    qorText::MoveTo(x, y);
    PlaceCaret();
}

void ChatEditText::ShowCaret() {
    qorProp* caret = Caret();
    if (!caret) return;
    PlaceCaret();
    caret->Show();
    caret->SetScript(new CaretScript);
}

void ChatEditText::HideCaret() {
    qorProp* caret = Caret();
    if (!caret) return;
    // The blink script goes first, so that it cannot show the caret again after Hide.
    caret->SetScript(nullptr);
    caret->Hide();
}

const char* EmotIcon::EmotionText(int32_t emotion) {
    static const char* const kTexts[] = {"",    ":-)", "lol", "3:-|", ":-(",
                                         ":-O", "8-)", ";-)", ":-p"};
    return emotion >= 1 && emotion <= 9 ? kTexts[emotion - 1] : "";
}

EmotIcon::EmotIcon(ChatLog& log, int32_t emotion) : log_(&log), emotion_(emotion) {
    SetView(kFirstView + emotion);
    SetOpacity(ChatLog::kOpacity);
    SetTooltip(MessageKey(0, 58, static_cast<uint16_t>(13 + emotion), 1, 1).GetText());
}

void EmotIcon::Choose() { log_->SendAsMe(EmotionText(emotion_)); }

void ChatScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    // State 1 lasts only for this call: it scrolls once and falls back to the waiting state. The
    // script sits on the drag bar, so the log is found as the bar's plane.
    if (newState == 1) {
        auto* bar = dynamic_cast<qorFeature*>(Client());
        if (auto* log = bar ? dynamic_cast<ChatLog*>(bar->Plane()) : nullptr) log->ScrollUp();
        qorScript::ChangeState(0);
    }
    // A logSpeed of 10 gives 600 ticks; a value of 2 is raised to 5 and gives 300.
    SetTicks(ScrollTicks());
}

void ChatScript::Rearm() {
    qorScript::ChangeState(0);
    SetTicks(ScrollTicks());
}

// ---- the chat log ----------------------------------------------------------------------

ChatLog::ChatLog() : qorPlane(nullptr, false, kPriority) {
    SetRect(0, 0, 0, 0);
    if (qorGame* game = qorGame::Instance())
        if (qorRoom* room = game->Room()) room->AddPlane(this);
    if (Window* window = Window::Main()) window->keyHandlers.Add(this);
    g_chatLog = this;
    SetBalloonGoneHook(&BalloonGone);
}

ChatLog::~ChatLog() {
    // A log made later may have become the current one; destroying an older log must not clear
    // that.
    if (g_chatLog == this) g_chatLog = nullptr;
    if (Window* window = Window::Main()) window->keyHandlers.Remove(this);
}

ChatLog* ChatLog::Current() { return g_chatLog; }

ChatLine* ChatLog::Line(int32_t index) const {
    return index >= 0 && index < kLineCount ? lines_[index] : nullptr;
}

EmotIcon* ChatLog::Emoticon(int32_t emotion) const {
    return emotion >= 1 && emotion <= kEmoticonCount ? emoticons_[emotion - 1] : nullptr;
}

ChatScript* ChatLog::Script() const {
    return dragBar_ ? dynamic_cast<ChatScript*>(dragBar_->Script()) : nullptr;
}

int32_t ChatLog::RowHeight(const qorView* view) const {
    // A row that has not been built counts as 0 high, so the window's measures also work before
    // Layout.
    return view ? std::max(0, view->Rect().Height()) : 0;
}

int32_t ChatLog::WindowWidth() const { return dragBar_ ? dragBar_->Rect().Width() : 0; }

int32_t ChatLog::WindowHeight() const {
    // All log lines count as high as the first. A bar of 20, ten lines of 16 and a size line of 20
    // make 200, plus the emoticon row if it was built.
    int32_t height =
        RowHeight(dragBar_) + visibleLines_ * RowHeight(lines_[0]) + RowHeight(sizeLine_);
    if (emoticons_[0]) height += RowHeight(emoticons_[0]);
    return height;
}

void ChatLog::Layout() {
    auto place = [this](qorFeature* piece) {
        piece->SetPlane(this);
        piece->Init();
        piece->SetPriority(1);
        piece->Show();
    };
    dragBar_ = new ChatDragBar(*this);
    place(dragBar_);
    for (int32_t i = 0; i < kLineCount; ++i) {
        lines_[i] = new ChatLine;
        place(lines_[i]);
    }
    sizeLine_ = new ChatSizeLine(*this);
    place(sizeLine_);
    // The edit text is set up without place because it must stay hidden until the edit line opens,
    // and it lies over the size line with priority 2.
    editText_ = new ChatEditText;
    editText_->SetWidth(std::max(1, sizeLine_->Rect().Width() - 2 * kTextInset));
    editText_->SetHeight(std::max(1, sizeLine_->Rect().Height()));
    editText_->SetPlane(this);
    editText_->Init();
    editText_->SetPriority(2);
    editText_->Hide();
    // The flag is read only here, so it must be set before Layout.
    if (emoticonRow) {
        for (int32_t n = 1; n <= kEmoticonCount; ++n) {
            emoticons_[n - 1] = new EmotIcon(*this, n);
            place(emoticons_[n - 1]);
        }
    }
    // Needs all the pieces in place: it arranges them and gives the plane its first real
    // rectangle.
    SetVisibleLines(10);
    dragBar_->SetScript(new ChatScript);
    if (CurrentChatSettings().showLog) {
        Enable();
    } else {
        Disable();
    }
}

void ChatLog::Arrange() {
    // The drag bar stands for the whole layout; without it the lines, size line and edit text used
    // below are null.
    if (!dragBar_) return;
    int32_t y = 0;
    dragBar_->MoveTo(0, y);
    y += RowHeight(dragBar_);
    if (emoticons_[0]) {
        const int32_t iconWidth = emoticons_[0]->Rect().Width();
        // The width the nine icons leave is shared among the 8 gaps between them, and half the
        // remainder goes to the left. A window of 300 with icons of 30 leaves 30: gaps of 3, a
        // remainder of 6, and the first icon at x = 3.
        const int32_t spare = WindowWidth() - kEmoticonCount * iconWidth;
        int32_t x = (spare % 8) / 2;
        for (EmotIcon* icon : emoticons_) {
            icon->MoveTo(x, y);
            x += iconWidth + spare / 8;
        }
        y += RowHeight(emoticons_[0]);
    }
    for (int32_t i = 0; i < kLineCount; ++i) {
        // The shown lines are the last ones, so with 10 visible the indexes 0 to 14 are hidden and
        // 15 to 24 are placed from the top down.
        if (i < kLineCount - visibleLines_) {
            lines_[i]->Hide();
            continue;
        }
        lines_[i]->MoveTo(0, y);
        lines_[i]->Show();
        y += RowHeight(lines_[i]);
    }
    sizeLine_->MoveTo(0, y);
    editText_->MoveTo(kTextInset, y);
}

void ChatLog::MoveTo(int32_t x, int32_t y) {
    const int32_t width = WindowWidth();
    const int32_t height = WindowHeight();
    // A window 300 wide can go no further right than 340. The inner max keeps the upper bound from
    // falling below 0, which std::clamp does not allow, if the window is larger than the screen.
    x = std::clamp(x, 0, std::max(0, 640 - width));
    y = std::clamp(y, 0, std::max(0, 480 - height));
    SetRect(x, y, x + width, y + height);
}

void ChatLog::SetVisibleLines(int32_t lines) {
    visibleLines_ = std::clamp(lines, 1, kLineCount);
    Arrange();
    // Moving to the present position renews the rectangle for the new height and pushes the window
    // back up if it now reaches below the screen.
    MoveTo(Left(), Top());
    // Arrange shows lines even in a disabled log, so the plane's present state is applied once
    // more.
    if (IsEnabled()) {
        Enable();
    } else {
        Disable();
    }
}

void ChatLog::Doit() {
    qorPlane::Doit();
    // Opening the edit line enables the plane even when the log is switched off; without this
    // return the next tick would disable it under the typing.
    if (editOpen_) return;
    const bool show = CurrentChatSettings().showLog;
    if (show && !IsEnabled()) Enable();
    if (!show && IsEnabled()) Disable();
}

void ChatLog::ScrollUp() {
    // Goes from the oldest line up, so each line is read before it is overwritten.
    for (int32_t i = 0; i + 1 < kLineCount; ++i)
        lines_[i]->SetLine(lines_[i + 1]->LineText(), lines_[i + 1]->LineFont());
    lines_[kLineCount - 1]->SetLine("", kPublicFont);
}

std::string ChatLog::CueName(const std::string& text) {
    std::string last;
    long start = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            start = static_cast<long>(i);
        } else if (text[i] == '>' && start >= 0) {
            // An empty tag does not replace an earlier one: "<a><>" still yields "a". In "<a<b>"
            // the second bracket restarts the tag and yields "b".
            if (i - static_cast<size_t>(start) > 1) last = text.substr(start + 1, i - start - 1);
            start = -1;
        }
    }
    if (last.empty()) return "";
    std::string stem = last;
    // The first dot counts, so "a.b.wav" has the ending ".b.wav" and is refused. The ending is
    // compared without case, but the returned name keeps its own: "<Door.WAV>" gives "Door.WAV"
    // and "<door>" gives "door.wav".
    const size_t dot = last.find('.');
    if (dot != std::string::npos) {
        std::string ending = last.substr(dot);
        for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ending != ".wav") return "";
        stem = last.substr(0, dot);
    }
    if (stem.empty() || stem.size() > kMaxCueName) return "";
    for (char c : stem)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return "";
    return dot == std::string::npos ? last + ".wav" : last;
}

std::string ChatLog::MacroKey(int32_t number, uint32_t modifiers) {
    // The prefixes come in a fixed order, and the settings file must name them the same way: F5
    // with Shift and Control is "SHIFT-CTRL-KeyF5".
    std::string key;
    if (modifiers & qorEvent::kShift) key += "SHIFT-";
    if (modifiers & qorEvent::kControl) key += "CTRL-";
    if (modifiers & qorEvent::kAlt) key += "ALT-";
    return key + "KeyF" + std::to_string(number);
}

std::string ChatLog::AttributedText(int32_t sender, const std::string& text, bool local) {
    if (local) return text;
    qorGame* game = qorGame::Instance();
    if (!game) return text;
    std::string name;
    game->GetPlayerName(name, sender);
    if (name.empty()) return text;
    // A line that speaks for someone ("<name>: ...") must carry its sender's name; other
    // lines (a room-enter message) are shown as they came.
    const std::string prompt = name + ": ";
    // For a sender named Ann, "Ann: hi" stays as it is, "Bob: hi" becomes "Ann: Bob: hi", and "Bob
    // enters" stays because it has no colon and blank.
    if (text.compare(0, prompt.size(), prompt) == 0) return text;
    if (text.find(": ") == std::string::npos) return text;
    return prompt + text;
}

void ChatLog::AddLine(int32_t player, const char* text, bool isPrivate) {
    // Comes first, so an ignored player causes neither a sound nor a line nor a balloon.
    if (FindIgnored(player)) return;
    const std::string line = text ? text : "";
    const ChatSettings::Values& chat = CurrentChatSettings();
    if (chat.sounds && InSlotRange(player)) {
        const std::string cue = CueName(line);
        if (!cue.empty()) {
            // Each slot makes its sound object at its first cue and keeps it until ReleaseBalloon.
            if (!cues_[player]) cues_[player] = std::make_unique<qorSound>();
            cues_[player]->PlayNamed(cue.c_str(), kCueVolume, kCuePriority);
        }
    }
    if (line.empty() || !lines_[0]) return;
    // The search runs from the newest line up to the first visible one and stops at a line in use.
    // With 10 visible lines the first is 15: an empty log takes the text at 15, one filled to 16
    // takes it at 17, and one filled to 24 scrolls first and takes it at 24.
    const int32_t firstVisible = kLineCount - visibleLines_;
    int32_t used = kLineCount - 1;
    while (used >= firstVisible && lines_[used]->IsEmpty()) --used;
    int32_t target = used + 1;
    if (used == kLineCount - 1) {
        ScrollUp();
        target = kLineCount - 1;
    }
    lines_[target]->SetLine(line, isPrivate ? kPrivateFont : kPublicFont);
    if (InSlotRange(player) && balloons_[player] && chat.showBalloons) {
        ChatBalloon* balloon = balloons_[player];
        balloon->ShowText(line.c_str());
        if (isPrivate)
            if (qorText* view = balloon->Text()) view->SetFont(kPrivateFont);
    }
    // The wait starts again, so the new line does not scroll off on time left over from an earlier
    // one.
    if (ChatScript* script = Script()) script->Rearm();
}

void ChatLog::SendChat(const std::string& text) {
    qorGame* game = qorGame::Instance();
    if (!game || !game->IsOnline()) return;
    const bool toRecipients = private_.Count() > 0;
    const netrec::Bytes record = netrec::MakeChat(text, toRecipients);
    const auto length = static_cast<uint32_t>(record.size());
    if (!toRecipients) {
        game->SendToAll(record.data(), length, true);
        return;
    }
    // Private recipients are sent to one by one, so the sender needs a copy too in order to see
    // the line.
    game->SendToPlayer(game->GetMyPlayerNumber(), record.data(), length);
    // Works on a copy, so a change to private_ while the lines are being sent does not disturb the
    // loop.
    const GrowableArray<int32_t> recipients = private_;
    for (int32_t i = 0; i < recipients.Count(); ++i)
        game->SendToPlayer(recipients[i], record.data(), length);
}

void ChatLog::SendAsMe(const std::string& text) { SendChat(MyName() + ": " + text); }

void ChatLog::InsertSorted(GrowableArray<int32_t>& list, int32_t player) {
    if (list.Contains(player)) return;
    list.Add(player);
    list.Sort(&CompareNumbers);
}

void ChatLog::IgnorePlayer(int32_t player) {
    if (g_chatLog) InsertSorted(g_chatLog->ignored_, player);
}

void ChatLog::UnignorePlayer(int32_t player) {
    if (g_chatLog) g_chatLog->ignored_.Remove(player);
}

void ChatLog::AddPrivateRecipient(int32_t player) {
    if (g_chatLog) InsertSorted(g_chatLog->private_, player);
}

void ChatLog::RemovePrivateRecipient(int32_t player) {
    if (g_chatLog) g_chatLog->private_.Remove(player);
}

bool ChatLog::FindIgnored(int32_t player) {
    return g_chatLog && SortedContains(g_chatLog->ignored_, player);
}

bool ChatLog::FindPrivateRecipient(int32_t player) {
    return g_chatLog && SortedContains(g_chatLog->private_, player);
}

void ChatLog::SetSlot(int32_t player, ChatBalloon* balloon, const char* name) {
    if (!InSlotRange(player)) return;
    balloons_[player] = balloon;
    names_[player] = name ? name : "";
}

ChatBalloon* ChatLog::SlotBalloon(int32_t player) const {
    return InSlotRange(player) ? balloons_[player] : nullptr;
}

std::string ChatLog::SlotName(int32_t player) const {
    return InSlotRange(player) ? names_[player] : std::string();
}

void ChatLog::ReleaseBalloon(ChatBalloon* balloon) {
    // A null balloon would match the first empty slot and take that player off both lists.
    if (!balloon) return;
    for (int32_t player = 0; player < kSlotCount; ++player) {
        if (balloons_[player] != balloon) continue;
        names_[player].clear();
        cues_[player].reset();
        // A player who later gets this number must not inherit the old one's place in the lists.
        ignored_.Remove(player);
        private_.Remove(player);
        balloons_[player] = nullptr;
        return;
    }
}

// ---- keys and the edit line --------------------------------------------------------------

bool ChatLog::HiddenLogTyping() const {
    // With the log switched off, the player's own balloon shows what is typed; this needs a valid
    // slot with a balloon in it.
    return !CurrentChatSettings().showLog && InSlotRange(ownBalloonSlot) &&
           balloons_[ownBalloonSlot] != nullptr;
}

bool ChatLog::EditFits(const std::string& text) const {
    // The balloon is limited by height, the edit line by width. In a window 300 wide the text must
    // stay narrower than 280, which leaves the inset free on both sides.
    if (HiddenLogTyping()) {
        qorText* view = balloons_[ownBalloonSlot]->Text();
        if (!view) return true;
        const TextSize size = view->Measure(text.c_str(), 0, static_cast<int32_t>(text.size()));
        return size.height <= view->Height();
    }
    if (!editText_) return true;
    const TextSize size = editText_->Measure(text.c_str(), 0, static_cast<int32_t>(text.size()));
    return size.width < WindowWidth() - 2 * kTextInset;
}

void ChatLog::ShowEdit() {
    if (editText_) editText_->SetText(edit_.c_str());
    if (HiddenLogTyping()) {
        ChatBalloon* balloon = balloons_[ownBalloonSlot];
        balloon->ShowText(edit_.c_str());
    }
}

void ChatLog::ToggleEditLine() {
    if (editOpen_) {
        // The prompt alone is not sent; something must have been typed after it.
        if (static_cast<int32_t>(edit_.size()) > promptLength_) SendChat(edit_);
        edit_.clear();
        if (editText_) {
            editText_->HideCaret();
            editText_->SetText("");
            editText_->Hide();
        }
        // Undoes the Enable made on opening if the log is switched off.
        if (!CurrentChatSettings().showLog) Disable();
        editOpen_ = false;
        return;
    }
    Enable();
    edit_ = MyName() + ": ";
    // For the name Ann the prompt is "Ann: " and the length 5; editing never cuts below it and
    // closing compares with it.
    promptLength_ = static_cast<int32_t>(edit_.size());
    ShowEdit();
    if (editText_) {
        editText_->Show();
        editText_->ShowCaret();
    }
    editOpen_ = true;
}

bool ChatLog::HandleKeyDown(qorEvent& event) {
    const int32_t key = event.key;
    if (key == host::vk::kReturn || key == 10) {
        // Only enables a disabled log. The edit line itself opens on the character event for
        // Enter, in HandleEvent.
        if (enterOpensEdit && !editOpen_ && !IsEnabled()) {
            Enable();
            event.Claim();
            return true;
        }
        return false;
    }
    constexpr int32_t kF2 = host::vk::kF1 + 1;
    if (key >= kF2 && key <= host::vk::kF12) {
        // Holding the key down does not send the macro again, but the repeats are still claimed. A
        // key with no macro set is claimed too and sends nothing.
        if (!(event.modifiers & qorEvent::kRepeat)) {
            const std::string name = MacroKey(key - host::vk::kF1 + 1, event.modifiers);
            char value[kMacroSize] = {};
            if (VApplication* app = VApplication::Instance(); app && app->settingsFile)
                app->settingsFile->GetString(name, "", value, sizeof value);
            if (value[0]) SendAsMe(value);
        }
        event.Claim();
        return true;
    }
    return false;
}

bool ChatLog::HandleEditChar(int32_t code) {
    // Codes 3 and 21 (Ctrl+C and Ctrl+U) drop everything typed and 8 (backspace) one character,
    // all stopping at the prompt. Escape (27) first cuts the text to at most the prompt, so that
    // the toggle closes without sending.
    switch (code) {
    case 3:
    case 21: edit_.resize(static_cast<size_t>(promptLength_)); break;
    case 8:
        if (static_cast<int32_t>(edit_.size()) > promptLength_) edit_.pop_back();
        break;
    case 27:
        edit_ = HiddenLogTyping() ? std::string() : edit_.substr(0, promptLength_);
        ToggleEditLine();
        return true;
    case 10:
    case 13: ToggleEditLine(); return true;
    default:
        // The limit of 118 includes the prompt: after "Ann: " 113 characters are left.
        if (code <= 0 || code > 255 || static_cast<int32_t>(edit_.size()) >= kMaxEditLength)
            return true;
        edit_ += static_cast<char>(code);
        // Whether a character fits is known only by measuring the text with it, so it is added
        // first and taken back if it does not.
        if (!EditFits(edit_)) edit_.pop_back();
        break;
    }
    ShowEdit();
    return true;
}

bool ChatLog::HandleEvent(qorEvent& event) {
    if (event.type == qorEvent::kKeyDown) return HandleKeyDown(event);
    if (event.type == qorEvent::kChar) {
        // While the edit line is open every character is claimed, even one that changes nothing,
        // so typing does not reach other handlers.
        if (editOpen_) {
            HandleEditChar(event.key);
            event.Claim();
            return true;
        }
        if ((event.key == 10 || event.key == 13) && enterOpensEdit) {
            ToggleEditLine();
            event.Claim();
            return true;
        }
    }
    return qorPlane::HandleEvent(event);
}
