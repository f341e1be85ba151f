#include "engine/platform/application.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/memory.h"
#include "engine/base/routines.h"
#include "engine/platform/appparts.h"
#include "engine/platform/cursors.h"
#include "engine/platform/framebuffer.h"
#include "engine/platform/timer.h"
#include "engine/platform/window.h"
#include "engine/resources/messagefile.h"
#include "engine/resources/resourcemanager.h"
#include "host/atomicfile.h"
#include "host/clock.h"
#include "host/file.h"
#include "host/folders.h"
#include "host/ini.h"
#include "host/signals.h"

namespace {

VApplication* g_application = nullptr;
Application* g_program = nullptr;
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

VApplication* VApplication::Instance() { return g_application; }

void VApplication::SetGameFactory(GameFactory factory) { g_gameFactory = factory; }

std::string VApplication::SettingsFilePath() { return ::SettingsFilePath(); }

VApplication::VApplication() {
    // The generators and the settings record are members (defaults set); exit code 0.
    const int32_t now = static_cast<int32_t>(host::NowSeconds());
    tableRandom = std::make_unique<Random>();
    tableRandom->Seed(now);
    random.Seed(now);
    random2.Seed(now);

    // A save that a kill cut short left its temporary file beside the settings.
    const std::string settingsPath = SettingsFilePath();
    host::RemoveLeftoverTemporaries(settingsPath);
    // A file far larger than any settings file is not read (its keys read as their
    // defaults) and is left as it is.
    uint64_t size = 0;
    if (host::IniFileTooLarge(settingsPath, &size)) {
        settingsRefused_ = true;
        std::fprintf(stderr,
                     "tromble: %s holds %llu bytes, more than a settings file may (%llu): the "
                     "game starts from the default settings and leaves the file as it is\n",
                     settingsPath.c_str(), static_cast<unsigned long long>(size),
                     static_cast<unsigned long long>(host::kMaxIniFileBytes));
    }
    settingsFile = std::make_unique<IniFile>(settingsPath, "Settings");
    // The start reads the file once: the patch folder here, the settings and the
    // archives' places in Run.
    settingsFile->BeginRead();
    startReading_ = true;
    char patch[259] = {};  // at most 258 characters and the terminator
    settingsFile->GetString("PatchPath", "./patches", patch, sizeof patch);
    patchPath_ = ResolvePatchPath(patch);

    g_application = this;
    SetSceneRandom(&random);
    ResourceHost::SetCurrent(this);
    SetCacheTrimHook(&TrimThunk);
}

VApplication::~VApplication() {
    EndStartReading();
    SaveSettings();
    SetCacheTrimHook(nullptr);
    if (g_application == this) {
        g_application = nullptr;
        SetSceneRandom(nullptr);
    }
    if (ResourceHost::Current() == this) ResourceHost::SetCurrent(nullptr);
    tableRandom.reset();
    settingsFile.reset();
    // The list of resource managers goes with the members (it owns none).
}

AppGame* VApplication::CreateGame() { return g_gameFactory ? g_gameFactory() : nullptr; }

std::string VApplication::ReadSetting(const std::string& key, const std::string& def) {
    if (!settingsFile)
        return host::GetPrivateProfileString("Settings", key, def, SettingsFilePath());
    char buf[260];  // at most 259 characters and the terminator
    settingsFile->GetString(key, def, buf, sizeof buf);
    return buf;
}

int CreateMainResourceManager(VApplication& app) {
    // Message files are read as such, and the prompts below take their texts from them.
    RegisterMessageResources();
    app.resourceManager = std::make_unique<ResourceManager>();
    return app.resourceManager->OpenArchives();
}

int VApplication::Run() {
    // 1. The clock.
    clock = std::make_unique<Timer>();
    // 2. The game object (the casino's, once its maker is registered).
    AppGame* game = CreateGame();
    // 3. The main window object (the class only; the window comes with step 6).
    mainWindow = std::make_unique<Window>();
    // 4. The cheat console, at the front of the window's first handler list: made
    //    here once the casino's console exists.
    // 5. The settings.
    LoadSettings();
    // 6. The 640 x 480 16-bit frame buffer, which creates the window. The screen is
    //    the window's 16-bit texture, so the frame buffer's depth check always passes.
    frameBuffer = std::make_unique<FrameBuffer>(640, 480, 16);
    // 7. The resource manager, which opens the archives. Without a window to show the
    //    game in, or without the game's resources (the player was told either way),
    //    the program ends with that code and no loop runs.
    const int failure =
        frameBuffer->ScreenFailed() ? kNoScreenExitCode : CreateMainResourceManager(*this);
    if (failure != 0) exitCode = failure;
    EndStartReading();
    // 8. The main loop.
    if (game && failure == 0) game->Play();
    // 9. Tear down: the cheat console; the game object; the main window; the sound
    //    manager (shut down, then deleted); the global audio converter; the resource
    //    manager; the clock.
    delete game;
    mainWindow.reset();
    if (AppSound* sound = AppSound::Current()) sound->Shutdown();
    frameBuffer.reset();
    resourceManager.reset();  // it leaves the list of managers by itself
    clock.reset();
    // 10.
    return exitCode;
}

void VApplication::Doit() {
    // The scripts whose sounds have ended are cued.
    if (AppSound* sound = AppSound::Current()) sound->Idle();
}

void VApplication::Quit() { quitRequested = 1; }

uint32_t VApplication::PaceWait(uint32_t passStartMs, uint32_t nowMs) {
    // Milliseconds of a wrapping 32-bit clock: the difference is taken signed.
    const int32_t wait = static_cast<int32_t>(passStartMs + 10u - nowMs);
    if (wait < 2) return 0u;
    return wait > 10 ? 10u : static_cast<uint32_t>(wait);  // never more than one pass's time
}

void VApplication::PaceFrame(uint32_t passStartMs) {
    const uint32_t now = Timer::NowMs();
    const uint32_t wait = PaceWait(passStartMs, now);
    paced_ = wait > 0;
    paceEndMs_ = now + wait;
}

bool VApplication::PaceOver(uint32_t nowMs) const {
    // Milliseconds of a wrapping clock: the distance is taken signed.
    return !paced_ || static_cast<int32_t>(nowMs - paceEndMs_) >= 0;
}

void VApplication::PurgeResources(int64_t targetBytes) {
    if (targetBytes < 0) targetBytes = MemoryBudget();
    for (int32_t i = 0; i < resourceManagers.Count(); ++i) {
        if (AllocatedBytes() <= targetBytes) return;
        if (PurgeableCache* cache = resourceManagers.At(i)) cache->PurgeUnreferenced(targetBytes);
    }
}

void VApplication::LoadSettings() {
    if (settingsFile) settings.Load(*settingsFile);
}

void VApplication::EndStartReading() {
    if (startReading_ && settingsFile) settingsFile->EndRead();
    startReading_ = false;
}

void VApplication::SaveSettings() {
    if (!settingsFile) return;
    const std::string& path = settingsFile->Path();
    if (settingsRefused_) {
        std::fprintf(stderr, "tromble: the settings are not saved: %s is left as it is\n",
                     path.c_str());
        return;
    }
    const bool existed = host::File().Open(path);
    const AppGame* game = AppGame::Current();
    if (settings.Save(*settingsFile, game != nullptr && !game->IsOnline())) return;
    // The game goes on without the new settings saved. Said as it is: a folder that could
    // not be made is said as such (not as the file it would have held), and a file that
    // was not there keeps no former settings.
    std::string reason = std::strerror(errno);
    const std::string folder = host::FolderOf(path);
    if (!existed && !host::MakeFolders(folder))
        reason = "the folder " + folder + " cannot be made: " + std::strerror(errno);
    std::fprintf(stderr, "tromble: the settings could not be saved to %s (%s); %s\n", path.c_str(),
                 reason.c_str(),
                 existed ? "it keeps its former settings" : "no settings file was made");
}

void VApplication::LoadSettingsForEdit() {
    if (settingsFile) settings.LoadForEdit(*settingsFile);
}

void VApplication::ApplyEditedSettings() { settings.ApplyEdited(); }

uint32_t VApplication::GetClockTicks() const { return clock ? clock->Now() : Timer::Ticks(); }

Application::Application() {
    // The cursor set (cursor type 1); its cursors are made once the window system is up.
    cursorSet = std::make_unique<CursorSet>();
    g_program = this;
}

Application::~Application() {
    // The cursor set is deleted first.
    cursorSet.reset();
    if (g_program == this) g_program = nullptr;
}

Application* Application::Instance() { return g_program; }

void Application::PostQuitMessage(int32_t code) { host::PostQuit(code); }

bool Application::PostMessage(const host::Message& message) {
    return host::PostToMainWindow(message);
}

void Application::Doit() {
    VApplication::Doit();
    AppGame* game = AppGame::Current();
    int dispatched = 0;
    host::Message message;
    while (dispatched < kMaxMessagesPerPass && host::TakeMessage(message)) {
        if (message.kind == host::Message::kQuit) {
            exitCode = message.code;
            if (game) game->Quit(false);
            return;
        }
        // The synthetic move of each pass stands for the system's mouse moves.
        if (message.kind == host::Message::kMouseMove && dropMouseMoves) continue;
        host::Dispatch(message);
        ++dispatched;
    }
    if (game && game->SystemDialogOpen()) return;
    // The pointer as it is now, straight to the main window (not through the queue).
    host::GameWindow* main = host::GameWindow::Main();
    int32_t x, y;
    if (main && main->GetPointerPosition(x, y)) {
        host::Message move;
        move.kind = host::Message::kMouseMove;
        move.window = main;
        move.x = x;
        move.y = y;
        host::Dispatch(move);
    }
}
