/*
 * Plays the part of the window system and the player for tests on the null back end. Input is
 * queued there as host messages, which the main loop later turns into events. A witness at the
 * head of the main window's handlers counts the events that get through while the game time is
 * still that of the pass that queued them. RunApplication writes the settings before the
 * application exists, since they name the archives it reads.
 */
#include "tests/support/engine_run.h"

#include <filesystem>

#include "engine/main/program.h"
#include "engine/platform/event.h"
#include "engine/platform/window.h"
#include "engine/scene/game.h"
#include "engine/scene/qorsound.h"
#include "engine/sound/soundmanager.h"
#include "host/folders.h"
#include "host/ini.h"
#include "host/nullbackend.h"

namespace testsupport {

host::Message Input(host::Message::Kind kind, int32_t x, int32_t y, uint32_t flags, int32_t key) {
    host::Message m;
    m.kind = kind;
    m.x = x;
    m.y = y;
    m.flags = flags;
    m.key = key;
    return m;
}

void ClickAt(int32_t x, int32_t y) {
    host::null::SetPointer(x, y);
    host::null::Inject(Input(host::Message::kLButtonDown, x, y, host::kFlagLeftButton));
    host::null::Inject(Input(host::Message::kLButtonUp, x, y, host::kFlagLeftButton));
}

void TypeKey(int32_t character) {
    // The key-down message carries the capital letter's code, as virtual-key codes do, while kChar
    // keeps the character typed: 'a' sends 65, then 97.
    const int32_t upper =
        (character >= 'a' && character <= 'z') ? character - 'a' + 'A' : character;
    host::null::Inject(Input(host::Message::kKeyDown, 0, 0, 0, upper));
    host::null::Inject(Input(host::Message::kChar, 0, 0, 0, character));
}

namespace {

// First in the main window's first handler list: counts the clicks and keys that reach
// the routing in the pass the entry input was queued in, and claims none.
class EntryWitness : public Object {
public:
    bool HandleEvent(qorEvent& event) override {
        const qorGame* game = qorGame::Instance();
        // Once the game time has moved on from the stamped tick, events no longer count.
        if (!game || game->gameTime != tick) return false;
        switch (event.type) {
        case qorEvent::kButtonDown:
        case qorEvent::kButtonUp:
        case qorEvent::kKeyDown:
        case qorEvent::kChar: ++reached; break;
        default: break;
        }
        return false;
    }
    uint32_t tick = 0;
    int reached = 0;
};

EntryWitness& Witness() {
    static auto* witness = new EntryWitness;  // lives for the program, like the handler lists
    return *witness;
}

}  // namespace

void ClickAndTypeOnEntry(int32_t x, int32_t y, int32_t character) {
    EntryWitness& witness = Witness();
    witness.reached = 0;
    witness.tick = qorGame::Instance() ? qorGame::Instance()->gameTime : 0;
    // A second entry in the list would count each event twice, so later rooms keep the witness
    // already there. It goes first to see events before another handler can claim them.
    if (Window* main = Window::Main(); main && !main->handlersA.Contains(&witness))
        main->handlersA.AddFirst(&witness);
    ClickAt(x, y);
    TypeKey(character);
}

int EntryInputReached() { return Witness().reached; }

Archives DataSetIn(const std::string& folder) {
    return {folder + "/resource.vol", folder + "/audio.vol", folder + "/sync.vol"};
}

int RunApplication(VApplication::GameFactory factory, const Archives& archives) {
    if (!host::null::Start()) return -1;
    std::error_code ignored;
    std::filesystem::create_directories(host::ConfigFolder("tromble"), ignored);
    // The result -1 also stands for settings that could not be written; a folder that could not be
    // made shows up here.
    if (!host::WritePrivateProfileStrings("Settings",
                                          {{"ResourcePath", archives.resource},
                                           {"AudioPath", archives.audio},
                                           {"SyncPath", archives.sync}},
                                          VApplication::SettingsFilePath()))
        return -1;
    InstallGameParts(factory);
    int exitCode = -1;
    {
        Application app;
        exitCode = app.Run();
    }
    VApplication::SetGameFactory(nullptr);
    return exitCode;
}

}  // namespace testsupport

void testsupport::PlaySoundTick() {
    // The integer division gives 367 for a tick. The device plays first, so that the manager's
    // step can act on what has just ended.
    if (auto device = host::null::Audio()) device->Render(22050 / 60);
    if (SoundManager* sounds = qorSound::Manager()) {
        sounds->WaitForWorkers();
        sounds->Idle();
    }
}
