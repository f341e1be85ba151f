// The in-game chat: a movable, resizable chat window drawn as a plane over the room,
// with a log of up to 25 lines (index 0 the oldest, 24 the newest), an edit line that
// opens on Enter, an optional row of nine emoticon buttons, function-key macros, the
// players' speech balloons (slots 0 to 19 by player number) with their sound cues, and
// the local lists of ignored players and private-chat recipients.
//
// At most one chat log exists (Current). Chat lines travel as message 5
// (online/netrecords.h) through the game object's sends; the rooms that chat feed what
// they receive into AddLine, after AttributedText has made sure the line carries its
// sender's name.
//
// Window layout (plane coordinates): the drag bar (view 99997) at the top, the emoticon
// row below it (views 1051 to 1059, when the row is on), the visible lines (view 99996
// each), then the size line (view 99995) with the edit text on it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/growablearray.h"
#include "engine/scene/plane.h"
#include "engine/scene/qorsound.h"
#include "engine/scene/script.h"
#include "engine/scene/view.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"

class ChatBalloon;
class ChatLog;

// A line of the log: its background view and a text drawn 10 pixels in.
class ChatLine : public qorView {
public:
    static constexpr int32_t kView = 99996;
    ChatLine();
    ~ChatLine() override;
    void Init() override;
    void Hide() override;
    void Show() override;
    void MoveTo(int32_t x, int32_t y) override;
    void SetPriority(int32_t priority) override;
    bool HandleEvent(qorEvent& event) override;

    void SetLine(const std::string& text, int32_t font);
    const std::string& LineText() const { return text_; }
    int32_t LineFont() const { return font_; }
    bool IsEmpty() const { return text_.empty(); }
    qorText* Text() const;

private:
    std::string text_;
    int32_t font_ = 50;
    qorText* view_ = nullptr;
    int32_t viewSerial_ = 0;
};

// A strip of the window that a left-button drag acts on (cursor 7 over it).
class ChatStrip : public qorProp {
public:
    ChatStrip(ChatLog& log, int32_t view);
    // A press on it starts a drag (claimed), moves while dragging go to DragTo, the
    // release ends it; a press another object claimed is left alone.
    bool HandleEvent(qorEvent& event) override;
    bool dragging = false;

protected:
    virtual void DragTo(const qorEvent& event) = 0;
    ChatLog* log_;
    int32_t pressX_ = 0;
    int32_t pressY_ = 0;
};

// The title strip: drags the window.
class ChatDragBar : public ChatStrip {
public:
    static constexpr int32_t kView = 99997;
    explicit ChatDragBar(ChatLog& log) : ChatStrip(log, kView) {}

protected:
    void DragTo(const qorEvent& event) override;
};

// The bottom strip: dragging it changes the number of lines.
class ChatSizeLine : public ChatStrip {
public:
    static constexpr int32_t kView = 99995;
    explicit ChatSizeLine(ChatLog& log) : ChatStrip(log, kView) {}

protected:
    void DragTo(const qorEvent& event) override;
};

// The edit text with its caret (view 2) at the end of its last line.
class ChatEditText : public qorText {
public:
    ChatEditText();
    ~ChatEditText() override;
    void Init() override;
    void SetText(const char* text) override;
    void Hide() override;
    void SetPriority(int32_t priority) override;
    void MoveTo(int32_t x, int32_t y) override;
    void ShowCaret();
    void HideCaret();
    qorProp* Caret() const;

private:
    void PlaceCaret();
    qorProp* caret_ = nullptr;
    int32_t caretSerial_ = 0;
};

// Emoticon button n (1..9): sends "<my name>: <emotion text n>".
class EmotIcon : public qorButton {
public:
    static constexpr int32_t kFirstView = 1050;  // + n
    EmotIcon(ChatLog& log, int32_t emotion);
    void Choose() override;
    int32_t Emotion() const { return emotion_; }
    static const char* EmotionText(int32_t emotion);

private:
    ChatLog* log_;
    int32_t emotion_;
};

// Scrolls the log up one line every ChatLogSpeed seconds once no line has come for as
// long (states 0 wait, 1 scroll and wait again).
class ChatScript : public qorScript {
public:
    void ChangeState(int32_t newState) override;
    // Waits anew from state 0.
    void Rearm();
};

class ChatLog : public qorPlane {
public:
    static constexpr int32_t kPriority = 800;
    static constexpr int32_t kLineCount = 25;
    static constexpr int32_t kSlotCount = 20;
    static constexpr int32_t kEmoticonCount = 9;
    static constexpr int32_t kMaxEditLength = 118;
    static constexpr int32_t kPublicFont = 50;
    static constexpr int32_t kPrivateFont = 46;
    static constexpr int32_t kOpacity = 150;
    static constexpr int32_t kDragCursor = 7;
    static constexpr float kCueVolume = 0.95f;
    static constexpr int32_t kCuePriority = 10;

    // The plane on the main window (empty rectangle, priority 800), in the current
    // room's planes and the main window's key handlers; the current chat log.
    ChatLog();
    ~ChatLog() override;

    static ChatLog* Current();

    bool HandleEvent(qorEvent& event) override;
    // The plane's; while the edit line is closed the plane follows ChatShowLog.
    void Doit() override;
    // Builds the pieces (drag bar, 25 lines, size line, edit text, the emoticon row when
    // its flag is set), 10 visible lines, the scroll script; enabled when ChatShowLog.
    virtual void Layout();
    // Puts the window's top-left at (x, y), kept inside 640 x 480.
    void MoveTo(int32_t x, int32_t y);
    // 1 to 25 lines shown (the newest), the pieces arranged, kept on the screen.
    void SetVisibleLines(int32_t lines);
    int32_t VisibleLines() const { return visibleLines_; }

    // Logs a line of a player (-1: no sender) and shows it in the player's balloon: see
    // chatlog.cpp. Nothing for an ignored player.
    void AddLine(int32_t player, const char* text, bool isPrivate);
    // Sends a line as message 5: to the private recipients (and the local player first)
    // when there are any, else to all with a local copy. Nothing off line.
    void SendChat(const std::string& text);
    // "<my name>: <text>" sent (the macros and the emoticons).
    void SendAsMe(const std::string& text);

    // The lists (sorted ascending, each number once), on the current chat log; nothing
    // (or false) when there is none.
    static void IgnorePlayer(int32_t player);
    static void UnignorePlayer(int32_t player);
    static void AddPrivateRecipient(int32_t player);
    static void RemovePrivateRecipient(int32_t player);
    static bool FindIgnored(int32_t player);
    static bool FindPrivateRecipient(int32_t player);

    // A player's slot (0 to 19; other numbers have none): its balloon (not owned) and
    // name.
    void SetSlot(int32_t player, ChatBalloon* balloon, const char* name);
    ChatBalloon* SlotBalloon(int32_t player) const;
    std::string SlotName(int32_t player) const;
    // Called when a balloon goes: its slot is emptied (name, cue sound) and its player
    // leaves the ignore and private lists.
    void ReleaseBalloon(ChatBalloon* balloon);

    // The line as a receiver shows it: a line from another player that speaks for
    // someone ("...: ") but does not begin with that player's own name, a colon and a
    // blank gets them put in front (so no player can speak as another).
    static std::string AttributedText(int32_t sender, const std::string& text, bool local);
    // The sound cue of a line: the last "<...>" tag (a second "<" restarts it), ".wav"
    // appended unless it holds a "."; "" for none, or for a name that is not 1 to 24
    // letters, digits, "_" or "-" with an optional ".wav".
    static std::string CueName(const std::string& text);
    // The settings key of a function key: "%sKeyF%d" with "SHIFT-", "CTRL-", "ALT-".
    static std::string MacroKey(int32_t number, uint32_t modifiers);

    // Pieces, for the rooms and tests.
    ChatLine* Line(int32_t index) const;
    ChatDragBar* DragBar() const { return dragBar_; }
    ChatSizeLine* SizeLine() const { return sizeLine_; }
    ChatEditText* EditText() const { return editText_; }
    EmotIcon* Emoticon(int32_t emotion) const;
    ChatScript* Script() const;
    bool IsEditOpen() const { return editOpen_; }
    const std::string& Edit() const { return edit_; }
    const GrowableArray<int32_t>& Ignored() const { return ignored_; }
    const GrowableArray<int32_t>& PrivateRecipients() const { return private_; }
    int32_t WindowWidth() const;
    int32_t WindowHeight() const;

    // Opens or closes (and sends) the edit line.
    void ToggleEditLine();
    // Each line 0..23 takes the next one's text and font; line 24 becomes empty.
    void ScrollUp();

    int32_t ownerPlayer = -1;
    bool emoticonRow = false;
    int32_t ownBalloonSlot = -1;
    bool enterOpensEdit = true;

private:
    bool HandleKeyDown(qorEvent& event);
    bool HandleEditChar(int32_t code);
    bool HiddenLogTyping() const;
    bool EditFits(const std::string& text) const;
    void ShowEdit();
    void Arrange();
    int32_t RowHeight(const qorView* view) const;
    static void InsertSorted(GrowableArray<int32_t>& list, int32_t player);

    GrowableArray<int32_t> ignored_{5};
    GrowableArray<int32_t> private_{5};
    ChatBalloon* balloons_[kSlotCount] = {};
    std::string names_[kSlotCount];
    std::unique_ptr<qorSound> cues_[kSlotCount];
    int32_t promptLength_ = 0;
    bool editOpen_ = false;
    int32_t visibleLines_ = 10;
    ChatDragBar* dragBar_ = nullptr;
    ChatSizeLine* sizeLine_ = nullptr;
    ChatLine* lines_[kLineCount] = {};
    ChatEditText* editText_ = nullptr;
    EmotIcon* emoticons_[kEmoticonCount] = {};
    std::string edit_;
};
