// The null back end (host/nullbackend.h): windows, screens and cursors in memory,
// input from Inject, boxes answered from the scripted answers, a manual clock.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>

#include "host/backend.h"
#include "host/msgbox.h"
#include "host/nullbackend.h"

namespace host {

namespace {

// What Start puts back to its first values.
struct NullFields {
    std::deque<Message> input;
    // Set by Wake and cleared by WaitEvents, so a wake that comes before the wait is not lost.
    bool woken = false;
    int32_t pointerX = 0;
    int32_t pointerY = 0;
    bool captured = false;
    int32_t displayWidth = 1024;
    int32_t displayHeight = 768;
    Rect workArea{0, 0, 1024, 768};
    bool video = true;
    bool screens = true;
    bool videoStarted = false;
    null::Frame frame;
    uint64_t presents = 0;
    uint64_t clears = 0;
    null::CursorState cursor;
    std::string clipboard;
    // Each new NullFields value makes its own device: after Start, OpenAudio gives a new one,
    // while holders of the old pointer keep theirs.
    std::shared_ptr<ManualAudioDevice> audio = std::make_shared<ManualAudioDevice>();
    AudioError audioError = AudioError::None;  // None: the output opens
    uint32_t audioOpens = 0;
};

// The resettable fields are a base class so that Start can assign that part alone and leave the
// mutex and the window ids as they are.
struct NullState : NullFields {
    std::mutex mutex;  // guards the fields and the window ids (the clock is apart)
    // Window ids run on over Starts: none is given twice in a process.
    uint32_t nextWindowId = 1;
};

NullState& State() {
    static NullState* state = new NullState;  // never destroyed: windows may outlive statics
    return *state;
}

// Runs f on the state under its lock.
template <typename F>
auto Locked(F&& f) {
    // The result is returned by value, so it is copied while the lock is still held. f must not
    // call Locked or a back end method that locks: the mutex is not recursive.
    NullState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return f(s);
}

// Atomic and apart from the mutex, so time can be read or moved without waiting for the state. It
// counts in 32 bits and goes from 4294967295 back to 0.
std::atomic<uint32_t> g_clockMs{0};

// A window is only a record: GetPosition and GetSize keep answering what the placement gave, and
// Raise, Restore, Minimize and SetMaximumSize change nothing.
class NullWindow : public NativeWindow {
public:
    NullWindow(uint32_t id, std::string title, const GameWindow::Placement& p)
        : id_(id), title_(std::move(title)), placement_(p), shown_(!p.hidden) {}
    uint32_t Id() const override { return id_; }
    void SetTitle(const std::string& utf8) override { title_ = utf8; }
    std::string Title() const override { return title_; }
    void Show() override { shown_ = true; }
    void Hide() override { shown_ = false; }
    void Raise() override {}
    void Restore() override {}
    void Minimize() override {}
    bool IsPopup() const override { return placement_.popup; }
    void GetPosition(int32_t& x, int32_t& y) const override {
        x = placement_.x;
        y = placement_.y;
    }
    void GetSize(int32_t& width, int32_t& height) const override {
        width = placement_.width;
        height = placement_.height;
    }
    void SetMaximumSize(int32_t, int32_t) override {}

private:
    uint32_t id_;
    std::string title_;
    GameWindow::Placement placement_;
    bool shown_;
};

// The texture in memory; Present copies it to the back end's presented frame.
class NullScreen : public NativeScreen {
public:
    // The width is widened to size_t before it is multiplied, so the product is not formed in 32
    // bits. The texture starts as zeros, which show as black until the first Upload.
    NullScreen(int32_t width, int32_t height, bool layout565)
        : width_(width),
          height_(height),
          layout565_(layout565),
          texture_(static_cast<size_t>(width) * height) {}
    // first is the pixel for the area's top left corner, not the start of a whole picture. The
    // area must lie within the screen; its right and bottom edges are excluded.
    bool Upload(const uint8_t* first, int32_t pitch, const Rect& area) override {
        for (int32_t y = area.top; y < area.bottom; ++y) {
            // The offset is signed, so a negative pitch works for rows stored bottom first.
            const uint8_t* row = first + static_cast<ptrdiff_t>(y - area.top) * pitch;
            // Two bytes a pixel. On a screen 640 wide, an area with left 10 and top 2 starts at
            // element 2 * 640 + 10 = 1290.
            std::memcpy(&texture_[static_cast<size_t>(y) * width_ + area.left], row,
                        static_cast<size_t>(area.Width()) * 2);
        }
        return true;
    }
    void Present() override { Show(false); }
    void Clear() override { Show(true); }

private:
    // The window shows the texture, or black when cleared: the presented frame is this
    // screen's.
    void Show(bool cleared) {
        // Size, layout and pixels change under one lock, so PresentedFrame gets them from the same
        // picture.
        Locked([&](NullState& s) {
            s.frame.width = width_;
            s.frame.height = height_;
            s.frame.layout565 = layout565_;
            if (cleared) {
                // Black goes only to the presented frame. The texture keeps its pixels, so a
                // Present after a Clear shows the last uploaded picture again.
                s.frame.pixels.assign(texture_.size(), 0);
                ++s.clears;
            } else {
                s.frame.pixels = texture_;
                ++s.presents;
            }
        });
    }

    int32_t width_;
    int32_t height_;
    bool layout565_;
    std::vector<uint16_t> texture_;
};

// Keeps the hot spot alone, for ShowCursor to copy into the state; the image data given to
// CreateCursor is not kept.
class NullCursor : public NativeCursor {
public:
    NullCursor(int32_t hotX, int32_t hotY) : hotX_(hotX), hotY_(hotY) {}
    int32_t hotX_;
    int32_t hotY_;
};

class NullBackend : public Backend {
public:
    const char* Name() const override { return "null"; }

    // Looks at the video flag on each call, so after SetVideoAvailable(false) it fails even when
    // video had started before. error is written only on failure.
    bool StartVideo(std::string& error) override {
        NullState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.video) {
            error = "the null back end has no video";
            return false;
        }
        s.videoStarted = true;
        return true;
    }
    bool VideoStarted() const override {
        NullState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        return s.videoStarted;
    }
    bool GetWorkArea(Rect& area) override {
        NullState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        area = s.workArea;
        return true;
    }
    bool GetDisplaySize(int32_t& width, int32_t& height) override {
        NullState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        width = s.displayWidth;
        height = s.displayHeight;
        return true;
    }
    std::unique_ptr<NativeWindow> CreateWindow(const std::string& titleUtf8,
                                               const GameWindow::Placement& placement,
                                               std::string& error) override {
        // Comes before the lock is taken: StartVideo locks the same mutex and would otherwise wait
        // on its own caller.
        if (!StartVideo(error)) return nullptr;
        NullState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        return std::make_unique<NullWindow>(s.nextWindowId++, titleUtf8, placement);
    }

    void PumpEvents(InputSink& sink) override {
        NullState& s = State();
        std::deque<Message> taken;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            // Empties the queue in one step so that delivery runs unlocked: a handler may call
            // Inject, and what it injects waits for the next pump.
            taken.swap(s.input);
        }
        for (const Message& m : taken) sink.Input(0, m);
    }
    // Waiting input or a wake ends the wait with the clock unmoved, and the input stays queued for
    // PumpEvents. Otherwise no real time passes: with the clock at 100, a timeout of 16 leaves it
    // at 116.
    void WaitEvents(uint32_t timeoutMs) override {
        NullState& s = State();
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            // The flag is cleared even when input was the cause, and wakes do not add up: two Wake
            // calls end one wait.
            if (!s.input.empty() || s.woken) {
                s.woken = false;
                return;
            }
        }
        // Nothing can come from a window system: time runs on to the end of the wait.
        g_clockMs.fetch_add(timeoutMs);
    }
    void Wake() override {
        NullState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.woken = true;
    }
    void CaptureMouse(bool capture) override {
        NullState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.captured = capture;
    }
    bool GetPointer(int32_t& x, int32_t& y) override {
        NullState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        x = s.pointerX;
        y = s.pointerY;
        return true;
    }

    std::unique_ptr<NativeScreen> OpenScreen(NativeWindow&, int32_t width, int32_t height,
                                             bool layout565, std::string& error) override {
        NullState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Checked only when a screen is opened; screens already open go on working.
        if (!s.screens) {
            error = "the null back end has no screens";
            return nullptr;
        }
        return std::make_unique<NullScreen>(width, height, layout565);
    }

    std::unique_ptr<NativeCursor> CreateCursor(const uint8_t*, const uint8_t*, int32_t, int32_t,
                                               int32_t hotX, int32_t hotY) override {
        // VideoStarted takes the lock itself, so none is held here. No cursor can be made until
        // StartVideo or CreateWindow has succeeded since the last Start.
        if (!VideoStarted()) return nullptr;
        return std::make_unique<NullCursor>(hotX, hotY);
    }
    void ShowCursor(const NativeCursor* cursor) override {
        NullState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.cursor.shown = true;
        // A null cursor hides the pointer but leaves the previous cursor's hot spot in the state.
        s.cursor.hidden = cursor == nullptr;
        if (cursor) {
            // The cast is unchecked: the cursor must come from this back end's CreateCursor.
            const auto* c = static_cast<const NullCursor*>(cursor);
            s.cursor.hotX = c->hotX_;
            s.cursor.hotY = c->hotY_;
        }
    }

    bool GetClipboard(std::string& utf8) override {
        NullState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        utf8 = s.clipboard;
        return true;
    }
    bool SetClipboard(const std::string& utf8) override {
        NullState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.clipboard = utf8;
        return true;
    }

    // No box is ever shown: the scripted answers (or none) answer it.
    bool ShowBox(const BoxRequest&, Answer&) override { return false; }

    uint32_t NowMs() override { return g_clockMs.load(); }
    int64_t NowSeconds() override {
        // A fixed day, so that generators seeded from the time repeat from run to run.
        constexpr int64_t kEpoch = 1000000000;
        // Whole seconds of the manual clock are added: at 2500 ms the result is 1000000002.
        return kEpoch + g_clockMs.load() / 1000;
    }
    void SleepMs(uint32_t ms) override { g_clockMs.fetch_add(ms); }

    // The manual device: one for the back end's run, whatever the output format (its own
    // is the sound manager's 22050 Hz, 2 channels).
    std::shared_ptr<AudioDevice> OpenAudio(const PcmFormat&, AudioError* error) override {
        NullState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Counted before the error is looked at, so AudioOpens includes refused attempts.
        ++s.audioOpens;
        // Written on success too, as None, so the caller need not clear it first.
        if (error) *error = s.audioError;
        if (s.audioError != AudioError::None) return nullptr;
        return s.audio;
    }
};

}  // namespace

std::unique_ptr<Backend> MakeNullBackend() { return std::make_unique<NullBackend>(); }

namespace null {

// Both checks come before the resets, so a refused Start leaves the fields, the clock and the
// scripted answers as they were.
bool Start() {
    if (GameWindow::Main() != nullptr) return false;
    if (!SelectBackend("null")) return false;
    // Only the NullFields part is assigned: the mutex is locked at this moment and cannot be
    // assigned, and the window ids must run on.
    Locked([](NullState& s) { static_cast<NullFields&>(s) = NullFields{}; });
    g_clockMs.store(0);
    // Scripted with an empty list: boxes take UnansweredBox's choice, and the environment variable
    // is not consulted.
    ReplaceScriptedAnswers("", true);
    DiscardMessages();
    return true;
}

void AdvanceMs(uint32_t ms) { g_clockMs.fetch_add(ms); }
uint32_t NowMs() { return g_clockMs.load(); }

// Messages keep the order they were injected in. One that waits makes the next WaitEvents return
// at once, without a Wake.
void Inject(const Message& message) {
    Locked([&](NullState& s) { s.input.push_back(message); });
}

size_t PendingInput() {
    return Locked([](NullState& s) { return s.input.size(); });
}

void SetPointer(int32_t screenX, int32_t screenY) {
    Locked([&](NullState& s) {
        s.pointerX = screenX;
        s.pointerY = screenY;
    });
}

bool MouseCaptured() {
    return Locked([](NullState& s) { return s.captured; });
}

void SetDisplay(int32_t width, int32_t height, const Rect& workArea) {
    Locked([&](NullState& s) {
        s.displayWidth = width;
        s.displayHeight = height;
        s.workArea = workArea;
    });
}

// A pointer taken before a Start still works but names the earlier device, so callers must ask
// again after each Start.
std::shared_ptr<ManualAudioDevice> Audio() {
    return Locked([](NullState& s) { return s.audio; });
}

// A value other than None makes later OpenAudio calls give null with that error; a device handed
// out earlier is not touched.
void SetAudioError(AudioError error) {
    Locked([&](NullState& s) { s.audioError = error; });
}

uint32_t AudioOpens() {
    return Locked([](NullState& s) { return s.audioOpens; });
}

void SetVideoAvailable(bool video, bool screen) {
    Locked([&](NullState& s) {
        s.video = video;
        s.screens = screen;
    });
}

// Copies the whole pixel vector, so later presents do not change the frame the caller holds.
Frame PresentedFrame() {
    return Locked([](NullState& s) { return s.frame; });
}

uint64_t PresentCount() {
    return Locked([](NullState& s) { return s.presents; });
}

uint64_t ClearCount() {
    return Locked([](NullState& s) { return s.clears; });
}

CursorState ShownCursor() {
    return Locked([](NullState& s) { return s.cursor; });
}

// Replaces the list and starts at its first word, dropping answers not yet used.
void SetAnswers(const std::string& commaList) { ReplaceScriptedAnswers(commaList, true); }

}  // namespace null
}  // namespace host
