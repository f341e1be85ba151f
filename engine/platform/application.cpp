#include "engine/platform/application.h"

#include "engine/platform/cursors.h"
#include "engine/platform/framebuffer.h"
#include "engine/platform/memory.h"
#include "engine/platform/timer.h"
#include "engine/platform/window.h"
#include "engine/resources/resourcemanager.h"
#include "engine/scene/game.h"
#include "host/clock.h"
#include "host/folders.h"
#include "host/signals.h"

namespace {

VApplication* g_application = nullptr;
VApplication::GameFactory g_gameFactory = nullptr;

void TrimThunk(int64_t target) {
    if (g_application) g_application->PurgeResources(target);
}

// "./patches" and other relative folders are taken from the per-user data folder.
std::string ResolvePatchPath(const std::string& value) {
    if (!value.empty() && value[0] == '/') return value;
    std::string rest = value;
    while (rest.size() >= 2 && rest[0] == '.' && rest[1] == '/') rest.erase(0, 2);
    if (rest == ".") rest.clear();
    const std::string base = host::DataHomeFolder("tromble");
    return rest.empty() ? base : base + "/" + rest;
}

}  // namespace

void WindowMessageQueue::Post(const WindowMessage& message) {
    std::lock_guard<std::mutex> hold(mutex_);
    messages_.push_back(message);
}

bool WindowMessageQueue::Take(WindowMessage& out) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (messages_.empty()) return false;
    out = messages_.front();
    messages_.pop_front();
    return true;
}

size_t WindowMessageQueue::Size() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return messages_.size();
}

void WindowMessageQueue::Clear() {
    std::lock_guard<std::mutex> hold(mutex_);
    messages_.clear();
}

VApplication* VApplication::Instance() { return g_application; }

void VApplication::SetGameFactory(GameFactory factory) { g_gameFactory = factory; }

std::string VApplication::SettingsFilePath() {
    return host::ConfigFolder("tromble") + "/tromble.ini";
}

VApplication::VApplication() {
    // The generators and the settings record are members (defaults set); exit code 0.
    const int32_t now = static_cast<int32_t>(host::NowSeconds());
    tableRandom = new Random();
    tableRandom->Seed(now);
    random.Seed(now);
    random2.Seed(now);

    settingsFile = new IniFile(SettingsFilePath(), "Settings");
    char patch[259] = {};  // at most 258 characters and the terminator
    settingsFile->GetString("PatchPath", "./patches", patch, sizeof patch);
    patchPath_ = ResolvePatchPath(patch);

    g_application = this;
    SetCacheTrimHook(&TrimThunk);
}

VApplication::~VApplication() {
    SaveSettings();
    SetCacheTrimHook(nullptr);
    if (g_application == this) g_application = nullptr;
    delete tableRandom;
    tableRandom = nullptr;
    delete settingsFile;
    settingsFile = nullptr;
    // The list of resource managers goes with the members (it owns none by now).
}

qorGame* VApplication::CreateGame() { return g_gameFactory ? g_gameFactory() : new qorGame(); }

int VApplication::Run() {
    // 1. The clock.
    clock = new Timer();
    // 2. The game object (the casino's, once its maker is registered).
    qorGame* game = CreateGame();
    // 3. The main window object (the class only; the window comes with step 6).
    auto* window = new Window();
    mainWindow = window;
    // 4. The cheat console, at the front of the window's first handler list: made
    //    here once the casino's console exists.
    // 5. The settings.
    LoadSettings();
    // 6. The 640 x 480 16-bit frame buffer, which creates the window. The screen is
    //    the window's 16-bit texture, so the frame buffer's depth check always passes.
    frameBuffer = new FrameBuffer(640, 480, 16);
    //    From now on the window's messages feed the pump; what was queued before
    //    (a quit message) goes along. A pump a test put in place stays.
    if (auto* app = dynamic_cast<Application*>(this); app && window->Handle()) {
        auto* queued = dynamic_cast<QueuedMessagePump*>(&app->Pump());
        if (queued && !queued->onDispatch && !queued->onSend) {
            auto pump = std::make_unique<GameWindowPump>();
            WindowMessage early;
            while (queued->TakeMessage(early)) pump->PostMessage(early);
            app->SetPump(std::move(pump));
        }
    }
    // 7. The resource manager, which opens the archives. Without the game's resources
    //    (the player was told) the program ends with that code and no loop runs.
    const int archives = CreateMainResourceManager(*this);
    if (archives != 0) exitCode = archives;
    // 8. The main loop.
    if (game && archives == 0) game->Play();
    // 9. Tear down: the cheat console; the game object; the main window; the sound
    //    manager (shut down, then deleted); the global audio converter; the resource
    //    manager; the clock.
    delete game;
    delete mainWindow;
    mainWindow = nullptr;
    delete frameBuffer;
    frameBuffer = nullptr;
    delete resourceManager;  // it leaves the list of managers by itself
    resourceManager = nullptr;
    delete clock;
    clock = nullptr;
    // 10.
    return exitCode;
}

void VApplication::Doit() {
    // The sound manager cues the scripts whose sounds have ended, once it exists.
}

void VApplication::Quit() { quitRequested = 1; }

uint32_t VApplication::PaceWait(uint32_t passStartMs, uint32_t nowMs) {
    // Milliseconds of a wrapping 32-bit clock: the difference is taken signed.
    const int32_t wait = static_cast<int32_t>(passStartMs + 10u - nowMs);
    if (wait < 2) return 0u;
    return wait > 10 ? 10u : static_cast<uint32_t>(wait);  // never more than one pass's time
}

void VApplication::PaceFrame(uint32_t passStartMs) {
    const uint32_t wait = PaceWait(passStartMs, host::NowMs());
    if (wait > 0) host::SleepMs(wait);
}

void VApplication::PurgeResources(int64_t targetBytes) {
    if (targetBytes < 0) targetBytes = MemoryBudget();
    for (int32_t i = 0; i < resourceManagers.Count(); ++i) {
        if (AllocatedBytes() <= targetBytes) return;
        if (auto* cache = dynamic_cast<PurgeableCache*>(resourceManagers.At(i)))
            cache->PurgeUnreferenced(targetBytes);
    }
}

void VApplication::LoadSettings() {
    if (settingsFile) settings.Load(*settingsFile);
}

void VApplication::SaveSettings() {
    if (!settingsFile) return;
    qorGame* game = qorGame::Instance();
    settings.Save(*settingsFile, game != nullptr && !game->IsOnline());
}

void VApplication::LoadSettingsForEdit() {
    if (settingsFile) settings.LoadForEdit(*settingsFile);
}

void VApplication::ApplyEditedSettings() { settings.ApplyEdited(); }

uint32_t VApplication::GetClockTicks() const {
    if (clock) return clock->Now();
    return Timer::TicksFromMs(host::NowMs());
}

Application::Application() : pump_(std::make_unique<QueuedMessagePump>()) {
    // The cursor set (cursor type 1); its cursors are made once the window system is up.
    cursorSet = new CursorSet();
}

Application::~Application() {
    // The cursor set is deleted first.
    delete cursorSet;
    cursorSet = nullptr;
}

void Application::PostQuitMessage(int32_t code) {
    WindowMessage quit;
    quit.id = kMsgQuit;
    quit.wParam = static_cast<uint32_t>(code);
    pump_->PostMessage(quit);
}

void Application::Doit() {
    VApplication::Doit();
    qorGame* game = qorGame::Instance();
    int dispatched = 0;
    WindowMessage message;
    while (dispatched < kMaxMessagesPerPass && pump_->TakeMessage(message)) {
        if (message.id == kMsgQuit) {
            exitCode = static_cast<int32_t>(message.wParam);
            if (game) game->Quit(false);
            return;
        }
        pump_->TranslateMessage(message);
        // The synthetic move of each pass stands for the system's mouse moves.
        if (message.id == kMsgMouseMove && dropMouseMoves) continue;
        pump_->DispatchMessage(message);
        ++dispatched;
    }
    if (game && game->dialogOpen) return;
    int32_t x, y;
    if (pump_->GetPointerClientPosition(x, y)) {
        WindowMessage move;
        move.id = kMsgMouseMove;
        move.wParam = 0;
        move.lParam = WindowMessage::PackPoint(x, y);
        pump_->SendToMainWindow(move);
    }
}
