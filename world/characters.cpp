#include "world/characters.h"

#include "engine/base/routines.h"
#include "engine/platform/application.h"
#include "engine/resources/resource.h"
#include "engine/resources/resourcemanager.h"
#include "engine/scene/game.h"
#include "engine/scene/script.h"
#include "engine/widgets/talker.h"
#include "host/clock.h"
#include "world/personas.h"
#include "world/session.h"

namespace {

// The line variant each slot said last.
int32_t g_slotSeq[kHeadSlots] = {};

Heads* g_currentHeads = nullptr;
int32_t g_currentHeadsSerial = 0;

constexpr int32_t kSlotStep = 160;
constexpr int32_t kFirstSlotX = 80;
constexpr int32_t kQuietTalker = 19;  // this character's head sits one priority above the row

int32_t CurrentRoomNumber() {
    qorGame* game = qorGame::Instance();
    return game ? game->currentRoomNumber : 0;
}

int32_t Persona() {
    const VApplication* app = VApplication::Instance();
    return app ? app->settings.persona : -1;
}

}  // namespace

Random& SharedTableRandom() {
    if (VApplication* app = VApplication::Instance())
        if (app->tableRandom) return *app->tableRandom;
    static Random own;
    return own;
}

bool ShouldCharacterSpeak() {
    const VApplication* app = VApplication::Instance();
    const int32_t attitude = app ? app->settings.attitudeMeter : 9;
    if (attitude <= 0) return false;
    if (attitude >= 9) return true;
    return static_cast<int32_t>(SceneRandom().Next(9)) < attitude;
}

// ---------------------------------------------------------------------------------------
// Character

Character::Character() : Character(0, 0) {}

Character::Character(int32_t, int32_t number) : characterNumber(number) {
    SharedTableRandom().Seed(session::IsOnline() ? 0 : static_cast<int32_t>(host::NowSeconds()));
}

void Character::SetMoney(double amount) {
    money_ = amount;
    Heads* heads = CurrentHeads();
    if (!heads || head < 0) return;
    if (Talker* talker = heads->TalkerAt(head)) talker->SetMoney(amount);
}

// ---------------------------------------------------------------------------------------
// Heads

Heads* CurrentHeads() {
    return qorFeature::IsAlive(g_currentHeads, g_currentHeadsSerial) ? g_currentHeads : nullptr;
}

Heads::Heads() = default;

Heads::~Heads() {
    for (int32_t slot = 0; slot < kHeadSlots; ++slot) RemoveHead(slot);
    if (g_currentHeads == this) g_currentHeads = nullptr;
}

Talker* Heads::TalkerAt(int32_t slot) const {
    if (!ValidSlot(slot)) return nullptr;
    Talker* talker = talkers_[slot];
    return qorFeature::IsAlive(talker, talkerSerials_[slot]) ? talker : nullptr;
}

int32_t Heads::SlotCharacter(int32_t slot) const {
    return ValidSlot(slot) ? slotCharacters_[slot] : -1;
}

void Heads::PlaceTalker(int32_t slot) {
    Talker* talker = TalkerAt(slot);
    if (!talker) return;
    if (Plane()) talker->SetPlane(Plane());
    talker->Init();
    talker->MoveTo(x_ + slot * kSlotStep + kFirstSlotX, y_ + kHeadY);
}

void Heads::Init() {
    qorProp::Init();
    initialised_ = true;
    for (int32_t slot = 0; slot < kHeadSlots; ++slot) PlaceTalker(slot);
    // later: chat log (the row's chat log comes with on-line play's chat log)
    g_currentHeads = this;
    g_currentHeadsSerial = Serial();
}

void Heads::AddHead(int32_t slot, const std::string& name, int32_t character) {
    if (!ValidSlot(slot) || TalkerAt(slot)) return;
    if (!IsPersona(character)) character = 0;
    auto* talker = new Talker();
    talkers_[slot] = talker;
    talkerSerials_[slot] = talker->Serial();
    slotCharacters_[slot] = character;
    talker->SetView(kPersonaHeadView[character]);
    if (initialised_) PlaceTalker(slot);
    const int32_t above = kPersonaTalker[character] == kQuietTalker ? 1 : 3;
    talker->SetPriority(Priority() + above);
    talker->SetName(name.c_str());
    talker->clickNoun = kPersonaTalker[character];
    if (IsHidden())
        talker->Hide();
    else
        talker->Show();
}

void Heads::RemoveHead(int32_t slot) {
    if (!ValidSlot(slot)) return;
    if (Talker* talker = TalkerAt(slot)) delete talker;
    talkers_[slot] = nullptr;
    talkerSerials_[slot] = 0;
}

std::string Heads::GetName(int32_t slot) const {
    const Talker* talker = TalkerAt(slot);
    return talker ? talker->Name() : std::string();
}

void Heads::SetPriority(int32_t priority) {
    const int32_t old = Priority();
    qorProp::SetPriority(priority);
    for (int32_t slot = 0; slot < kHeadSlots; ++slot)
        if (Talker* talker = TalkerAt(slot))
            talker->SetPriority(priority + talker->Priority() - old);
}

void Heads::Hide() {
    qorProp::Hide();
    for (int32_t slot = 0; slot < kHeadSlots; ++slot)
        if (Talker* talker = TalkerAt(slot)) talker->Hide();
}

void Heads::Show() {
    qorProp::Show();
    for (int32_t slot = 0; slot < kHeadSlots; ++slot)
        if (Talker* talker = TalkerAt(slot)) talker->Show();
}

void Heads::MoveTo(int32_t x, int32_t y) {
    const int32_t dx = x - x_, dy = y - y_;
    qorProp::MoveTo(x, y);
    for (int32_t slot = 0; slot < kHeadSlots; ++slot)
        if (Talker* talker = TalkerAt(slot))
            talker->MoveTo(talker->GetX() + dx, talker->GetY() + dy);
}

void Heads::ReactToChatText(int32_t slot, const char* text) {
    if (Talker* talker = TalkerAt(slot)) talker->ReactToChatText(text);
}

void Heads::ShowEmotion(int32_t slot, int32_t emotion) {
    if (Talker* talker = TalkerAt(slot)) talker->ShowEmotion(emotion);
}

int32_t Heads::PickCharacter() const {
    const int32_t persona = Persona();
    for (;;) {
        const int32_t c = static_cast<int32_t>(SceneRandom().Next(kPersonaCount));
        if (c == persona) continue;
        bool taken = false;
        for (int32_t slot = 0; slot < kHeadSlots; ++slot)
            if (TalkerAt(slot) && slotCharacters_[slot] == c) taken = true;
        if (!taken) return c;
    }
}

void Heads::SayRandomLine(int32_t slot, int32_t cond, qorScript* cue) {
    const int32_t character = ValidSlot(slot) ? slotCharacters_[slot] : 0;
    MessageKey key(static_cast<uint16_t>(CurrentRoomNumber()),
                   static_cast<uint16_t>(kPersonaTalker[IsPersona(character) ? character : 0]), 1,
                   static_cast<uint16_t>(cond), 0);
    int32_t remembered = ValidSlot(slot) ? g_slotSeq[slot] : 0;
    key.PickRandomSeq(remembered);
    SayMessage(slot, key, cue);
    if (ValidSlot(slot)) g_slotSeq[slot] = remembered;
}

void Heads::SayMessage(int32_t slot, const MessageKey& key, qorScript* cue) {
    Talker* talker = TalkerAt(slot);
    if (!talker) {
        if (cue) cue->SetTicks(0);
        return;
    }
    DebugTrace(DebugPrintf("Say message %d %d %d %d %d, cue 0x%x\n", key.module, key.noun, key.verb,
                           key.cond, key.seq,
                           static_cast<unsigned>(reinterpret_cast<uintptr_t>(cue))));
    talker->Say(key, cue);
}

void Heads::PreloadLine(int32_t slot, MessageKey& key) {
    const int32_t character = ValidSlot(slot) ? slotCharacters_[slot] : 0;
    key.module = static_cast<uint16_t>(CurrentRoomNumber());
    key.noun = static_cast<uint16_t>(kPersonaTalker[IsPersona(character) ? character : 0]);
    key.verb = 1;
    int32_t remembered = ValidSlot(slot) ? g_slotSeq[slot] : 0;
    key.PickRandomSeq(remembered);
    if (ValidSlot(slot)) g_slotSeq[slot] = remembered;
    const char* name = key.AudioName();
    ResourceManager* manager = ResourceManager::Main();
    if (!manager || !name || !*name) return;
    if (Resource* sound = manager->GetByName(kResWave, name)) manager->Release(sound);
}

bool Heads::IsSpeaking(int32_t slot) const {
    const Talker* talker = TalkerAt(slot);
    return talker && talker->voice.IsPlaying();
}

void Heads::FadeOutVoice(int32_t slot, int32_t ticks) {
    if (Talker* talker = TalkerAt(slot)) talker->voice.FadeTo(ticks, 0.0f);
}

void Heads::StopVoice(int32_t slot) {
    if (Talker* talker = TalkerAt(slot)) talker->voice.Stop(true);
}

// ---------------------------------------------------------------------------------------

void SinglePlayerHeads::Init() {
    Heads::Init();
    for (int32_t slot = 0; slot < kHeadSlots; ++slot) {
        const int32_t c = PickCharacter();
        AddHead(slot, PersonaName(c), c);
    }
}

void MultiPlayerHeads::AssignedPlayers(int32_t local, int32_t out[kHeadSlots]) {
    static constexpr int32_t kTable[5][kHeadSlots] = {
        {3, 1, 2, 4}, {3, 0, 2, 4}, {3, 0, 1, 4}, {2, 0, 1, 4}, {2, 0, 1, 3}};
    const int32_t row = local >= 0 && local <= 3 ? local : 4;
    for (int32_t slot = 0; slot < kHeadSlots; ++slot) out[slot] = kTable[row][slot];
}

MultiPlayerHeads::MultiPlayerHeads() {
    Register();
    AssignedPlayers(session::MyPlayerNumber(), assigned_);
    emoticons_ = true;
}

MultiPlayerHeads::~MultiPlayerHeads() {
    delete emotionSound_;
    emotionSound_ = nullptr;
    Unregister();
}

int32_t MultiPlayerHeads::FindShownPlayer(int32_t player) const {
    for (int32_t slot = 0; slot < kHeadSlots; ++slot)
        if (shown_[slot] == player && player >= 0) return slot;
    return -1;
}

void MultiPlayerHeads::ShowPlayer(int32_t player, int32_t character) {
    if (FindShownPlayer(player) >= 0) RemovePlayer(player);
    int32_t slot = -1;
    for (int32_t s = 0; s < kHeadSlots; ++s)
        if (assigned_[s] == player) slot = s;
    if (slot < 0) return;
    const std::string name = session::IsOnline() ? session::PlayerName(player) : std::string();
    shown_[slot] = player;
    AddHead(slot, name, character);
    if (Talker* talker = TalkerAt(slot)) {
        session::SetTalkerPlayer(*talker, player);
        talker->clickNoun = -1;
    }
    // later: chat log (the head's balloon and name go to the chat log)
}

int32_t MultiPlayerHeads::RemovePlayer(int32_t player) {
    const int32_t slot = FindShownPlayer(player);
    if (slot < 0) return -1;
    RemoveHead(slot);
    shown_[slot] = -1;
    return slot;
}

std::string MultiPlayerHeads::GetPlayerName(int32_t player) const {
    const int32_t slot = FindShownPlayer(player);
    return slot < 0 ? std::string() : GetName(slot);
}

bool ReadChatLine(const NetMsg& message, std::string& text, bool& privately) {
    uint16_t length = 0;
    uint8_t flag = 0;
    if (!message.ReadUInt16(4, length) || !message.ReadUInt8(6, flag)) return false;
    if (length < 1 || !message.Has(7, length)) return false;
    const char* chars = reinterpret_cast<const char*>(message.Data() + 7);
    if (chars[length - 1] != '\0') return false;
    text.assign(chars);
    privately = flag != 0;
    return true;
}

bool MultiPlayerHeads::HandleNetMsg(NetMsg& message) {
    int32_t type = 0;
    if (!message.GetType(type) || type != kMsgChat) return false;
    std::string text;
    bool privately = false;
    if (!ReadChatLine(message, text, privately)) return true;  // malformed: dropped
    if (message.Sender() == session::MyPlayerNumber()) {
        session::ChatAddLine(message.Sender(), text, privately);
        const int32_t emotion = EmotionFromChatText(text.c_str());
        if (emotion == kEmotionNone) return true;
        char name[261];
        EmotionSoundName(emotion, name, sizeof name);
        if (name[0] == '\0') return true;
        if (!emotionSound_) emotionSound_ = new qorSound();
        emotionSound_->PlayNamed(name, 1.0f, 100);
        return true;
    }
    if (!session::HasChatLog()) return true;
    const int32_t slot = FindShownPlayer(message.Sender());
    if (slot < 0 || !TalkerAt(slot)) return true;
    if (session::IsIgnored(message.Sender())) return true;
    session::ChatAddLine(message.Sender(), text, privately);
    ReactToChatText(slot, text.c_str());
    return true;
}
