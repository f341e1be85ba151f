// The application object: made by the program's entry once the machine checks have
// passed. It owns the settings file, the random generators, the clock and (as they
// are made) the main window, the cursor set, the frame buffer and the resource
// managers; it makes the game object and runs it, pumps the window messages for the
// main loop, paces each pass and, at the end, tears everything down in order and
// saves the settings.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/list.h"
#include "engine/base/object.h"
#include "engine/base/random.h"
#include "engine/platform/gamesettings.h"
#include "engine/platform/inifile.h"
#include "engine/resources/resourcemanager.h"
#include "host/window.h"

class CursorSet;
class FrameBuffer;
class AppGame;
class Timer;
class VPalette;
class Window;

class VApplication : public Object, public ResourceHost {
public:
    VApplication();
    ~VApplication() override;  // saves the settings (the keys that need no game object)

    // The one application object (null before it exists and after its deletion).
    static VApplication* Instance();

    // Creates the objects, runs the game, tears down; returns the exit code.
    virtual int Run();
    // The idle step of a pass (the application's own does only that).
    virtual void Doit();
    // Sets the quit-requested flag.
    virtual void Quit();

    // The end-of-pass pace: the rest of the 10 ms after the pass's start, when at least
    // 2 ms remain, passes before the next pass may start. The main loop's wait for the
    // next tick sleeps it (one wait instead of a sleep and a wait).
    virtual void PaceFrame(uint32_t passStartMs);
    // The pause PaceFrame asks for, in milliseconds of the clock.
    static uint32_t PaceWait(uint32_t passStartMs, uint32_t nowMs);
    // Whether the pace of the last pass has run out at nowMs, and when it does.
    bool PaceOver(uint32_t nowMs) const;
    uint32_t PaceEndMs() const { return paceEndMs_; }

    // While the allocated bytes exceed the target (-1: the memory budget), each
    // resource manager in turn frees its unreferenced cached resources.
    void PurgeResources(int64_t targetBytes = -1);

    void LoadSettings();
    // Saves the settings; a save that fails is said on standard error (with what became
    // of the file) and the program goes on. A settings file too large to read at the
    // start is never written.
    void SaveSettings();
    void LoadSettingsForEdit();
    void ApplyEditedSettings();

    // The clock's current tick (60 per second).
    uint32_t GetClockTicks() const;

    // Where the settings and the patch folder are.
    static std::string SettingsFilePath();
    const std::string& PatchPath() const { return patchPath_; }

    // The game object Run makes. The program registers its maker here (the casino's,
    // or a bare game object with no rooms); without one, Run makes no game and runs no
    // loop.
    using GameFactory = AppGame* (*)();
    static void SetGameFactory(GameFactory factory);

    // The application's parts, owned; Run makes and deletes them in order.
    std::unique_ptr<Timer> clock;
    std::unique_ptr<Window> mainWindow;
    int32_t quitRequested = 0;
    VPalette* palette = nullptr;  // the palette selected last (not owned)
    std::unique_ptr<ResourceManager> resourceManager;
    RefList<PurgeableCache> resourceManagers;  // each manager adds itself; the trim walks them
    std::unique_ptr<IniFile> settingsFile;
    std::unique_ptr<Random> tableRandom;
    R250Random random;
    R250Random random2;  // seeded like the first, never drawn from
    GameSettings settings;
    int32_t exitCode = 0;
    std::unique_ptr<FrameBuffer> frameBuffer;

protected:
    virtual AppGame* CreateGame();

    // What the resource managers ask of the application (ResourceHost).
    ResourceManager* MainResourceManager() override { return resourceManager.get(); }
    std::string PatchFolder() const override { return patchPath_; }
    std::string ReadSetting(const std::string& key, const std::string& def) override;
    void JoinTrim(PurgeableCache* cache) override { resourceManagers.Add(cache); }
    void LeaveTrim(PurgeableCache* cache) override { resourceManagers.Remove(cache); }

private:
    // Ends the start's reading of the settings file (from the constructor to the
    // archives), after which each read sees the file as it is.
    void EndStartReading();

    std::string patchPath_;
    bool settingsRefused_ = false;  // the file was too large to read: it stays as it is
    bool startReading_ = false;
    uint32_t paceEndMs_ = 0;
    bool paced_ = false;
};

// The application's start-up step for resources: makes the main resource manager,
// stores it as the application's resource manager (it joins the list of managers by
// itself) and opens the three archives. Returns 0, or the exit code the program must
// end with (OpenArchives); the manager stays with the application either way and is
// deleted by its tear-down.
int CreateMainResourceManager(VApplication& app);

class Application : public VApplication {
public:
    static constexpr int kMaxMessagesPerPass = 25;

    Application();
    ~Application() override;

    // The program's application object (null before it exists and after its deletion).
    static Application* Instance();

    // The idle step and the message pump: the host's messages, each handed to its
    // window's procedure (the main window's turns input into qorEvents).
    void Doit() override;

    // Queues the quit message with its exit code.
    void PostQuitMessage(int32_t code);
    // Queues a message for the main window (any thread: the client library's threads
    // post here); false while there is no main window.
    static bool PostMessage(const host::Message& message);

    int16_t lastMouseX = 0;  // the pointer at the last mouse move, frame-buffer coordinates
    int16_t lastMouseY = 0;
    std::unique_ptr<CursorSet> cursorSet;
    bool dropMouseMoves = true;  // system mouse moves are dropped (the options sheet clears it)
};
