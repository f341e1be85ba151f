/*
 * Runs the row of talking heads at a table: who sits in it, what they say and how the row reacts
 * to chat. MakeHeadRow creates the row; the off-line kind fills itself in Init, while the on-line
 * kind gets its heads from ShowPlayer and its chat from HandleNetMsg. Each slot keeps its talker's
 * pointer and serial, and the other methods reach the head through TalkerAt, which gives null once
 * that object is gone. Characters find the present room's row through CurrentHeads. The line
 * variant last said is remembered by slot in one array that outlives the rows.
 */
#include "world/characters.h"

#include "engine/base/routines.h"
#include "engine/platform/application.h"
#include "engine/resources/resource.h"
#include "engine/resources/resourcemanager.h"
#include "engine/scene/game.h"
#include "engine/scene/script.h"
#include "host/clock.h"
#include "online/chatlog.h"
#include "online/netrecords.h"
#include "online/netroom.h"
#include "world/personas.h"
#include "world/session.h"

namespace {

// The line variant each slot said last.
int32_t g_slotSeq[kHeadSlots] = {};

constexpr int32_t kSlotStep = 160;
constexpr int32_t kFirstSlotX = 80;
constexpr int32_t kQuietTalker = 19;  // this character's head sits one priority above the row

int32_t CurrentRoomNumber() {
    qorGame* game = qorGame::Instance();
    return game ? game->currentRoomNumber : 0;
}

// Without an application the answer is -1, which equals no character number, so PickCharacter then
// rules out only the characters already shown.
int32_t Persona() {
    const VApplication* app = VApplication::Instance();
    return app ? app->settings.persona : -1;
}

}  // namespace

Random& SharedTableRandom() {
    if (VApplication* app = VApplication::Instance())
        if (app->tableRandom) return *app->tableRandom;
    // Static, so that draws made without an application continue one sequence instead of starting
    // again at each call.
    static Random own;
    return own;
}

bool ShouldCharacterSpeak() {
    const VApplication* app = VApplication::Instance();
    const int32_t attitude = app ? app->settings.attitudeMeter : 9;
    if (attitude <= 0) return false;
    if (attitude >= 9) return true;
    // Next(9) gives 0 to 8, so attitude 3 speaks on 0, 1 and 2, one time in three. The draw stays
    // off the shared table generator, whose sequence must run alike on every machine, whatever
    // each player's attitude.
    return static_cast<int32_t>(SceneRandom().Next(9)) < attitude;
}

// ---------------------------------------------------------------------------------------
// Character

Character::Character() : Character(0, 0) {}

Character::Character(int32_t, int32_t number) : characterNumber(number) {
    // On line each new character restarts the common sequence, so the machines must make their
    // characters at the same point between draws to stay in step.
    SharedTableRandom().Seed(session::IsOnline() ? 0 : static_cast<int32_t>(host::NowSeconds()));
}

void Character::SetMoney(double amount) {
    // Stored before any head is looked for, so Money() is right even for a character with no head
    // or outside a head room.
    money_ = amount;
    Heads* heads = CurrentHeads();
    if (!heads || head < 0) return;
    if (PlayerTalker* talker = heads->TalkerAt(head)) talker->SetMoney(amount);
}

// ---------------------------------------------------------------------------------------
// Heads

Heads* CurrentHeads() {
    qorGame* game = qorGame::Instance();
    const auto* room = game ? dynamic_cast<const netHeadRoom*>(game->Room()) : nullptr;
    if (!room) return nullptr;
    HeadRow* row = room->MultiPlayerHeads() ? room->MultiPlayerHeads() : room->SinglePlayerHeads();
    // A null row, or a head row of another class, comes out as null, so callers have a single
    // check to make.
    return dynamic_cast<Heads*>(row);
}

Heads::Heads() = default;

Heads::~Heads() {
    // In a destructor the virtual call reaches Heads' own RemoveHead, whatever the derived row.
    // Heads already deleted elsewhere are skipped by the serial test in TalkerAt.
    for (int32_t slot = 0; slot < kHeadSlots; ++slot) RemoveHead(slot);
}

PlayerTalker* Heads::TalkerAt(int32_t slot) const {
    if (!ValidSlot(slot)) return nullptr;
    PlayerTalker* talker = talkers_[slot];
    // The pointer alone is not enough: a deleted talker's address can be used again by a new
    // object, and the serial tells the two apart.
    return qorFeature::IsAlive(talker, talkerSerials_[slot]) ? talker : nullptr;
}

ChatLog* Heads::RowChatLog() const {
    // The chat log is a plane of the room: alive while it is still the current one.
    ChatLog* current = ChatLog::Current();
    // The stored pointer is compared but not followed, since its log may be gone; the serial is
    // read from the current log and rules out a new one at the old address.
    return current && current == chatLog_ && current->Serial() == chatLogSerial_ ? current
                                                                                 : nullptr;
}

// The number stays after RemoveHead, and before the first AddHead it is the slot's default, so it
// does not show that a head is there.
int32_t Heads::SlotCharacter(int32_t slot) const {
    return ValidSlot(slot) ? slotCharacters_[slot] : -1;
}

void Heads::PlaceTalker(int32_t slot) {
    Talker* talker = TalkerAt(slot);
    if (!talker) return;
    if (Plane()) talker->SetPlane(Plane());
    talker->Init();
    // With the row at x 0, slot 2 goes to 2 * 160 + 80 = 400.
    talker->MoveTo(x_ + slot * kSlotStep + kFirstSlotX, y_ + kHeadY);
}

void Heads::Init() { InitRow(true); }

void Heads::InitRow(bool withChatLog) {
    qorProp::Init();
    // From here on AddHead places a new head itself; those added earlier are placed by the loop
    // below.
    initialised_ = true;
    for (int32_t slot = 0; slot < kHeadSlots; ++slot) PlaceTalker(slot);
    if (!withChatLog) return;
    auto* log = new ChatLog();
    log->ownerPlayer = -1;
    log->emoticonRow = emoticons_;
    log->Layout();
    log->MoveTo(200, 200);
    log->SetVisibleLines(10);
    chatLog_ = log;
    chatLogSerial_ = log->Serial();
}

void Heads::AddHead(int32_t slot, const std::string& name, int32_t character) {
    if (!ValidSlot(slot) || TalkerAt(slot)) return;
    // An unknown number becomes character 0 before it is used as an index into the persona tables.
    if (!IsPersona(character)) character = 0;
    auto* talker = new PlayerTalker();
    talkers_[slot] = talker;
    talkerSerials_[slot] = talker->Serial();
    slotCharacters_[slot] = character;
    talker->SetView(kPersonaHeadView[character]);
    if (initialised_) PlaceTalker(slot);
    // With the row at priority 10 a head gets 13, but the quiet talker gets 11 and so ranks below
    // the other heads.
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
    if (PlayerTalker* talker = TalkerAt(slot)) delete talker;
    talkers_[slot] = nullptr;
    talkerSerials_[slot] = 0;
}

std::string Heads::GetName(int32_t slot) const {
    const Talker* talker = TalkerAt(slot);
    return talker ? talker->Name() : std::string();
}

void Heads::SetPriority(int32_t priority) {
    // Read before the base class overwrites it. Going from 10 to 50, a head at 13 gets 50 + 13 -
    // 10 = 53.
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
    // The offset must be worked out before the base call moves the row; heads shift by it, so one
    // at 80 goes to 100 when the row moves from 0 to 20.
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
    // Draws again until a free character comes up. This ends only if there are more than five
    // personas, since four heads and the player's own can be ruled out.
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
    // The slot's last variant goes into the pick and the new one is stored after it. An invalid
    // slot has no memory and starts from 0; SayMessage then finds no head and just cues the
    // script.
    int32_t remembered = ValidSlot(slot) ? g_slotSeq[slot] : 0;
    key.PickRandomSeq(remembered);
    SayMessage(slot, key, cue);
    if (ValidSlot(slot)) g_slotSeq[slot] = remembered;
}

void Heads::SayMessage(int32_t slot, const MessageKey& key, qorScript* cue) {
    Talker* talker = TalkerAt(slot);
    if (!talker) {
        // A script waiting for this line must still be cued, or it would not go on.
        if (cue) cue->SetTicks(0);
        return;
    }
    DebugTrace(DebugPrintf("Say message %d %d %d %d %d, cue 0x%x\n", key.module, key.noun, key.verb,
                           key.cond, key.seq,
                           static_cast<unsigned>(reinterpret_cast<uintptr_t>(cue))));
    talker->Say(key, cue);
}

// The variant is chosen here, so the caller must pass this same key to SayMessage; SayRandomLine
// would pick again and might need another recording.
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
    // Fetched only to bring the recording into the cache, so the hold on it is given back at once.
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
    InitRow(false);  // off-line tables have no chat log
    // Picked and added one at a time, because PickCharacter avoids only characters whose heads
    // already exist; four picks in advance could repeat.
    for (int32_t slot = 0; slot < kHeadSlots; ++slot) {
        const int32_t c = PickCharacter();
        AddHead(slot, qorGame::PersonaName(c), c);
    }
}

void MultiPlayerHeads::AssignedPlayers(int32_t local, int32_t out[kHeadSlots]) {
    static constexpr int32_t kTable[5][kHeadSlots] = {
        {3, 1, 2, 4}, {3, 0, 2, 4}, {3, 0, 1, 4}, {2, 0, 1, 4}, {2, 0, 1, 3}};
    // Each row lists the players other than the local one: local player 1 gets 3, 0, 2, 4. Number
    // 4 and anything out of range use the last row.
    const int32_t row = local >= 0 && local <= 3 ? local : 4;
    for (int32_t slot = 0; slot < kHeadSlots; ++slot) out[slot] = kTable[row][slot];
}

MultiPlayerHeads::MultiPlayerHeads() {
    Register();
    AssignedPlayers(session::MyPlayerNumber(), assigned_);
    // Must be set before Init, which hands the flag to the chat log.
    emoticons_ = true;
}

MultiPlayerHeads::~MultiPlayerHeads() {
    delete emotionSound_;
    emotionSound_ = nullptr;
    Unregister();
}

// Empty slots hold -1, so without the test for a negative player a search for -1 would find an
// empty slot.
int32_t MultiPlayerHeads::FindShownPlayer(int32_t player) {
    for (int32_t slot = 0; slot < kHeadSlots; ++slot)
        if (shown_[slot] == player && player >= 0) return slot;
    return -1;
}

void MultiPlayerHeads::ShowPlayer(int32_t player, int32_t character) {
    // AddHead leaves an occupied slot as it is, so the old head has to go first for a new persona
    // or name to appear.
    if (FindShownPlayer(player) >= 0) RemovePlayer(player);
    int32_t slot = -1;
    for (int32_t s = 0; s < kHeadSlots; ++s)
        if (assigned_[s] == player) slot = s;
    if (slot < 0) return;
    const std::string name = session::IsOnline() ? session::PlayerName(player) : std::string();
    shown_[slot] = player;
    AddHead(slot, name, character);
    PlayerTalker* talker = TalkerAt(slot);
    if (!talker) return;
    talker->SetPlayer(player);
    talker->clickNoun = -1;
    if (ChatLog* log = RowChatLog()) log->SetSlot(player, talker->Balloon(), name.c_str());
}

void MultiPlayerHeads::RemovePlayer(int32_t player) {
    const int32_t slot = FindShownPlayer(player);
    if (slot < 0) return;
    RemoveHead(slot);
    shown_[slot] = -1;
}

void MultiPlayerHeads::SetPlayerMoney(int32_t player, double amount) {
    // A player who is not shown gives slot -1, which TalkerAt turns into null.
    if (PlayerTalker* talker = TalkerAt(FindShownPlayer(player))) talker->SetMoney(amount);
}

std::string MultiPlayerHeads::GetPlayerName(int32_t player) {
    const int32_t slot = FindShownPlayer(player);
    return slot < 0 ? std::string() : GetName(slot);
}

bool MultiPlayerHeads::HandleNetMsg(NetMsg& message) {
    if (netrec::TypeOf(message) != netrec::kChat) return false;
    netrec::Chat chat;
    if (!netrec::ReadChat(message, chat)) return true;  // malformed: dropped
    const int32_t sender = message.Sender();
    ChatLog* log = RowChatLog();
    // The local player has no head in this row, so the row itself plays the emotion's sound.
    if (sender == session::MyPlayerNumber()) {
        if (log) log->AddLine(sender, chat.text.c_str(), chat.isPrivate);
        const int32_t emotion = EmotionFromChatText(chat.text.c_str());
        if (emotion == kEmotionNone) return true;
        char name[261];
        EmotionSoundName(emotion, name, sizeof name);
        if (name[0] == '\0') return true;
        if (!emotionSound_) emotionSound_ = new qorSound();
        emotionSound_->PlayNamed(name, 1.0f, Talker::kEmotionSoundPriority);
        return true;
    }
    const int32_t slot = FindShownPlayer(sender);
    if (!log || slot < 0 || !TalkerAt(slot)) return true;
    if (ChatLog::FindIgnored(sender)) return true;
    log->AddLine(sender, chat.text.c_str(), chat.isPrivate);
    ReactToChatText(slot, chat.text.c_str());
    return true;
}

HeadRow* MakeHeadRow(bool multiPlayer, netHeadRoom&) {
    if (multiPlayer) return new MultiPlayerHeads();
    return new SinglePlayerHeads();
}
