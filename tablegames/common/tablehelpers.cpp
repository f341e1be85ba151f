/*
 * Gives the table rooms shared access to the settings, the sounds and the game's dialogs, and
 * builds the figures at a table entrance. The helpers look up the application, game object or
 * resource manager at the time of the call and fall back to defaults, null or no action when it is
 * absent. An entrance runs from PickGreeting, which chooses and preloads the line, through
 * MakeAnnouncer to AnnouncerLeaves, which speaks that same key. The two box helpers store their
 * dialogs in the game object, where later calls find them.
 */
#include "tablegames/common/tablehelpers.h"

#include <algorithm>

#include "engine/base/random.h"
#include "engine/base/routines.h"
#include "engine/platform/application.h"
#include "engine/resources/resourcemanager.h"
#include "engine/scene/cycle.h"
#include "engine/scene/decor.h"
#include "engine/scene/game.h"
#include "engine/scene/qorsound.h"
#include "engine/scene/view.h"
#include "engine/widgets/dialog.h"
#include "online/textpattern.h"

namespace tables {

namespace {
constexpr int32_t kWindowWidth = 640;
constexpr int32_t kWindowHeight = 480;
}  // namespace

const GameSettingsValues& Settings() {
    // Static, because the function returns a reference that must outlive the call.
    static const GameSettingsValues defaults;
    VApplication* app = VApplication::Instance();
    return app ? app->settings.Live() : defaults;
}

qorSound* EffectSound() {
    qorGame* game = qorGame::Instance();
    return game ? game->effectSound : nullptr;
}

qorSound* VoiceSound() {
    qorGame* game = qorGame::Instance();
    // The voice sound is part of the game object, so its address is good only while that object
    // lives; the effect sound is a pointer that may itself be null.
    return game ? &game->voiceSound : nullptr;
}

bool PlaySpeech(qorSound* sound, const MessageKey& key, float volume, int32_t priority,
                qorScript* cue) {
    if (!sound) return false;
    return sound->PlayNamed(key.AudioName(), volume, priority, cue);
}

void PreloadSpeech(const MessageKey& key) {
    ResourceManager* manager = ResourceManager::Main();
    const char* name = key.AudioName();
    if (!manager || !name || !*name) return;
    // The lookup is made only to bring the recording into the cache; the release gives back the
    // reference it took, so a preload holds nothing.
    if (Resource* found = manager->GetByName(kResWave, name)) manager->Release(found);
}

int32_t PersonaFromBehindView() {
    // Indexed by persona, not computed from it, since the numbers skip a step: persona 3 gives
    // 904015 and persona 4 gives 906015.
    constexpr int32_t kViews[10] = {901015, 902015, 903015, 904015, 906015,
                                    907015, 908015, 909015, 910015, 911015};
    const int32_t persona = Settings().persona;
    // A persona outside 0 to 9 gives 0, which MakePersonaFromBehind takes as no figure.
    return persona >= 0 && persona < 10 ? kViews[persona] : 0;
}

qorView* MakePersonaFromBehind(int32_t x, int32_t y, int32_t priority) {
    const int32_t number = PersonaFromBehindView();
    if (!number) return nullptr;
    auto* view = new qorView();
    view->SetView(number);
    view->MoveTo(x, y);
    view->Init();
    view->SetPriority(priority);
    view->Show();
    return view;
}

MessageKey PickGreeting(int32_t& remembered) {
    MessageKey greeting(0, 1, 24, 1, 1);
    greeting.PickRandomSeq(remembered);
    PreloadSpeech(greeting);
    return greeting;
}

qorActor* MakeAnnouncer(int32_t priority, qorScript* cue) {
    auto* announcer = new qorActor();
    announcer->SetView(37001);
    announcer->MoveTo(572, -104);
    announcer->Init();
    announcer->SetPriority(priority);
    announcer->cycleSpeed = 1;
    announcer->moveSpeed = 1;
    announcer->SetCel(0);
    announcer->SetCycle(new qorForward());
    announcer->Show();
    announcer->SetMotion(new MoveToIn(cue, 425, -104, 4));
    return announcer;
}

void AnnouncerLeaves(qorActor* announcer, const MessageKey& greeting, qorScript& script) {
    if (announcer) announcer->SetMotion(new MoveToIn(nullptr, -203, -104, 12));
    if (qorSound* sound = EffectSound())
        sound->PlayMessage(greeting.module, greeting.noun, greeting.verb, greeting.cond,
                           greeting.seq, 1.0f, 30000, &script);
    else
        script.SetTicks(0);
}

void PlayEntranceSound(qorSound* sound) {
    if (sound) sound->Play(SceneRandom().Range(32002, 32006), 1.0f, 1000);
}

bool InfoBoxOpen() {
    qorGame* game = qorGame::Instance();
    return game && game->messageDialog;
}

void OpenLowMoneyBox(bool inSession, qorSound* speech) {
    qorGame* game = qorGame::Instance();
    if (!game) return;
    // One key serves for both the written text and the speech, so the two cannot differ.
    const MessageKey text(0, 27, 37, inSession ? 440 : 439, 1);
    auto* box = new InfoBox();
    game->messageDialog = box;
    box->Open();
    box->SetTitle(MessageKey(0, 27, 37, 437, 1).GetText());
    box->SetMessage(text.GetText());
    if (speech) PlaySpeech(speech, text, 1.0f, 30000);
}

MinMax* MakeLimitsBox(const std::string& minimum, const std::string& maximum, int32_t x,
                      int32_t y) {
    qorGame* game = qorGame::Instance();
    if (!game) return nullptr;
    // The box is made and opened once; later calls find it in the game object and only refill and
    // move it.
    if (!game->minMaxDialog) {
        auto* box = new MinMax();
        game->minMaxDialog = box;
        box->Open();
    }
    MinMax* box = game->minMaxDialog;
    // The title is set in font 68 and the message in font 66, so the field must be changed before
    // each call; it is left at 68.
    box->font = 68;
    box->SetTitle(MessageKey(0, 99, 1, 437, 1).GetText());
    box->font = 66;
    box->SetMessage(
        FillPattern(MessageKey(0, 99, 1, 435, 1).GetText(), {minimum, maximum}).c_str());
    box->font = 68;
    // The box keeps inside the window: at a position nearer the right or bottom edge than
    // its size it moves in until it is whole.
    const host::Rect r = box->PlaneRect();
    // Measured after both texts are set. A box 200 wide asked for at x 500 goes to 440. The inner
    // maximum keeps the upper bound from falling below 0 for a box larger than the window, since
    // std::clamp needs its bounds in order.
    const int32_t width = r.right - r.left, height = r.bottom - r.top;
    box->MoveTo(std::clamp(x, 0, std::max(0, kWindowWidth - width)),
                std::clamp(y, 0, std::max(0, kWindowHeight - height)));
    box->SetPriority(750);
    box->Disable();
    return box;
}

std::string Currency(double amount, bool cents) {
    std::string text = FormatCurrency(amount);
    // Drops a point and two digits, as 12.50 becomes 12, without rounding. The length test keeps
    // the unsigned subtraction from wrapping; a shorter text becomes empty.
    if (!cents) text.resize(text.size() >= 3 ? text.size() - 3 : 0);
    return text;
}

}  // namespace tables
