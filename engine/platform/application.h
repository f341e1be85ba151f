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

#include "engine/platform/gamesettings.h"
#include "engine/platform/inifile.h"
#include "engine/platform/random.h"
#include "engine/scene/list.h"
#include "engine/scene/object.h"
#include "host/window.h"

class qorGame;
class Timer;
class VPalette;

// A resource manager's cache as the application's trim sees it.
class PurgeableCache {
public:
    virtual ~PurgeableCache() = default;
    // Frees unreferenced cached resources, oldest first, while the program's allocated
    // bytes exceed targetBytes.
    virtual void PurgeUnreferenced(int64_t targetBytes) = 0;
};

class VApplication : public Object {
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

    // The end-of-pass sleep: the rest of the 10 ms after the pass's start, when at
    // least 2 ms remain.
    virtual void PaceFrame(uint32_t passStartMs);
    // The sleep PaceFrame makes, in milliseconds of the clock.
    static uint32_t PaceWait(uint32_t passStartMs, uint32_t nowMs);

    // While the allocated bytes exceed the target (-1: the memory budget), each
    // resource manager in turn frees its unreferenced cached resources.
    void PurgeResources(int64_t targetBytes = -1);

    void LoadSettings();
    void SaveSettings();
    void LoadSettingsForEdit();
    void ApplyEditedSettings();

    // The clock's current tick (60 per second).
    uint32_t GetClockTicks() const;

    // Where the settings and the patch folder are.
    static std::string SettingsFilePath();
    const std::string& PatchPath() const { return patchPath_; }

    // The game object Run makes. The casino's game object registers its maker here;
    // without one, a bare game object (with no rooms) runs.
    using GameFactory = qorGame* (*)();
    static void SetGameFactory(GameFactory factory);

    Timer* clock = nullptr;
    Object* mainWindow = nullptr;
    int32_t quitRequested = 0;
    VPalette* palette = nullptr;
    Object* resourceManager = nullptr;
    List<Object> resourceManagers;  // each manager adds itself; the trim walks them
    IniFile* settingsFile = nullptr;
    Random* tableRandom = nullptr;
    R250Random random;
    R250Random random2;  // seeded like the first, never drawn from
    GameSettings settings;
    int32_t exitCode = 0;
    Object* frameBuffer = nullptr;

protected:
    virtual qorGame* CreateGame();

private:
    std::string patchPath_;
};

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
    Object* cursorSet = nullptr;
    bool dropMouseMoves = true;  // system mouse moves are dropped (the options sheet clears it)
};
