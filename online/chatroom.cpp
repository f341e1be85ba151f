/*
 * Runs the chat rooms of on-line play, from the first script cue through net messages to icons
 * walking on the screen. Players are listed when the session starts or when a hello arrives from
 * someone not yet listed, and net messages then drive the chat log, the balloons, the icons and
 * the emotes. Local dragging moves only a ghost; dropping it starts the walk and broadcasts it,
 * and a peer's icon follows the same checked path. One pointer per room kind, set on construction,
 * gives the rest of the program the current room. The scene and the chat log must exist before the
 * first player is added.
 */
#include "online/chatroom.h"

#include <algorithm>
#include <string>

#include "engine/platform/application.h"
#include "engine/scene/decor.h"
#include "engine/scene/game.h"
#include "engine/scene/motion.h"
#include "engine/scene/plane.h"
#include "engine/widgets/balloon.h"
#include "engine/widgets/talker.h"
#include "online/chatlog.h"
#include "online/netrecords.h"
#include "online/textpattern.h"

bool IconDepthFlag = false;
bool MoveAnyPersona = false;

namespace {

BigChatRoom* g_chatRoom = nullptr;
IconicPersonaChatRoom* g_personaRoom = nullptr;

// Bounds the buffer the setting is read into; the name is filled in afterwards, into a string, so
// it does not count against this size.
constexpr size_t kEnterMessageSize = 120;  // 119 characters and the zero

qorGame* Game() { return qorGame::Instance(); }

// Without a game instance this gives 0, so callers compare against 0 rather than fail.
int32_t MyNumber() {
    qorGame* game = Game();
    return game ? game->GetMyPlayerNumber() : 0;
}

// A negative player number means everyone. loopBack counts only in that case: a message to a
// single player takes no notice of it. Without a game instance the message is dropped silently.
void Send(int32_t toPlayer, const netrec::Bytes& bytes, bool loopBack) {
    qorGame* game = Game();
    if (!game) return;
    const auto length = static_cast<uint32_t>(bytes.size());
    if (toPlayer < 0) {
        game->SendToAll(bytes.data(), length, loopBack);
    } else {
        game->SendToPlayer(toPlayer, bytes.data(), length);
    }
}

}  // namespace

// ---- start-up ------------------------------------------------------------------------------

void BigChatRoomStartupScript::ChangeState(int32_t newState) {
    // Only state 0 does anything, so the start-up runs at the first cue and not in Init. That
    // leaves time after Init for a derived room to set its start point and priority base.
    qorScript::ChangeState(newState);
    if (newState != 0) return;
    auto* room = dynamic_cast<BigChatRoom*>(Client());
    if (!room) return;
    if (room->online && room->inSession) {
        room->StartOnline();
    } else {
        room->StartScene();
    }
}

// ---- BigChatRoom ---------------------------------------------------------------------------

BigChatRoom::BigChatRoom() { g_chatRoom = this; }

BigChatRoom::~BigChatRoom() {
    for (ChatBalloon*& balloon : balloons_) DisposeOwned(balloon);
    // The pointer is cleared only while it still names this room. A new room constructed before
    // the old one is deleted therefore stays current.
    if (g_chatRoom == this) g_chatRoom = nullptr;
}

BigChatRoom* BigChatRoom::Current() { return g_chatRoom; }

void BigChatRoom::Init() {
    netRoom::Init();
    SetScript(new BigChatRoomStartupScript);
}

int32_t BigChatRoom::IndexOfPlayer(int32_t player) const { return players_.IndexOf(player); }

// players_ and balloons_ run in parallel: the same index means the same player in both. Null means
// either that the player is not listed or that he is listed without a balloon.
ChatBalloon* BigChatRoom::BalloonOf(int32_t player) const {
    const int32_t at = IndexOfPlayer(player);
    return at >= 0 ? balloons_[static_cast<size_t>(at)] : nullptr;
}

void BigChatRoom::SendHello(int32_t toPlayer) { Send(toPlayer, netrec::MakeHello(), true); }

bool BigChatRoom::PlayerKnown(int32_t player) {
    if (IndexOfPlayer(player) >= 0) return true;
    SendHello(player);
    return false;
}

void BigChatRoom::StartOnline() {
    // The scene comes first and the chat log second, since adding a player may create a balloon,
    // and GiveBalloon enters it in the log only if the log exists. AddPlayer is virtual, so a
    // persona room's version runs in the loop below.
    StartScene();
    chatLog_ = new ChatLog;
    chatLog_->ownBalloonSlot = -1;
    chatLog_->emoticonRow = true;
    chatLog_->Layout();
    chatLog_->MoveTo(kChatLogX, kChatLogY);
    chatLog_->SetVisibleLines(10);
    if (qorGame* game = Game()) {
        const GrowableArray<int32_t> players = game->GetSessionPlayers();
        for (int32_t i = 0; i < players.Count(); ++i) AddPlayer(players[i]);
    }
    SendHello(-1);
}

// The index must be that of a listed player. A player who already has a balloon is left alone,
// which lets RemovePlayer call this for the whole list.
void BigChatRoom::GiveBalloon(int32_t index) {
    if (balloons_[static_cast<size_t>(index)]) return;
    auto* balloon = new ChatBalloon;
    balloon->Hide();
    balloon->Init();
    balloon->Show();
    balloon->MoveTo(0, 0);
    balloons_[static_cast<size_t>(index)] = balloon;
    const int32_t player = players_[index];
    if (chatLog_) {
        std::string name;
        if (qorGame* game = Game()) game->GetPlayerName(name, player);
        chatLog_->SetSlot(player, balloon, name.c_str());
    }
}

// Both lists grow together to keep their indexes matched. Duplicates are not checked here, so
// callers look the player up first. The count is taken after adding: the 20th player gets a
// balloon at index 19, the 21st keeps the null entry.
void BigChatRoom::ListPlayer(int32_t player) {
    players_.Add(player);
    balloons_.push_back(nullptr);
    if (players_.Count() <= kMaxBalloons) GiveBalloon(players_.Count() - 1);
}

void BigChatRoom::AddPlayer(int32_t player) {
    qorGame* game = Game();
    if (!game) return;
    if (player == game->GetMyPlayerNumber()) {
        char pattern[kEnterMessageSize] = {};
        if (VApplication* app = VApplication::Instance(); app && app->settingsFile)
            app->settingsFile->GetString(kEnterMessageSetting, "", pattern, sizeof pattern);
        // An empty setting, or none, means the local player enters without a chat line.
        if (!pattern[0]) return;
        std::string name;
        game->GetMyName(name);
        const netrec::Bytes line = netrec::MakeChat(FillPattern(pattern, {name}), false);
        // The local copy brings the line back through HandleNetMsg, so it reaches the own chat log
        // the same way as a peer's line.
        game->SendToAll(line.data(), static_cast<uint32_t>(line.size()), true);
        return;
    }
    // This return ends the greeting. A hello from an unlisted player lists him and is answered
    // with a hello; one from a listed player gets no further hello, so two rooms do not greet each
    // other endlessly.
    if (IndexOfPlayer(player) >= 0) return;
    ListPlayer(player);
    SendHello(player);
}

void BigChatRoom::RemovePlayer(int32_t player) {
    const int32_t at = IndexOfPlayer(player);
    if (at < 0) return;
    players_.RemoveAt(at);
    ChatBalloon* balloon = balloons_[static_cast<size_t>(at)];
    balloons_.erase(balloons_.begin() + at);
    DisposeLater(balloon);  // its chat-log slot is released with it
    // Balloons are handed out only at the moment the count falls to 19. With 22 listed, the last
    // two have none; the removal that leaves 19 gives one to whoever remains without.
    if (players_.Count() == kMaxBalloons - 1)
        for (int32_t i = 0; i < players_.Count(); ++i) GiveBalloon(i);
}

bool BigChatRoom::HandleNetMsg(NetMsg& message) {
    if (netRoom::HandleNetMsg(message)) return true;
    const int32_t sender = message.Sender();
    switch (netrec::TypeOf(message)) {
    case kNetMsgPlayerLeft: RemovePlayer(sender); return true;
    // A join alone lists nobody; the newcomer is added when his hello arrives.
    case kNetMsgPlayerJoined: return true;
    case netrec::kChat: {
        netrec::Chat chat;
        if (!netrec::ReadChat(message, chat)) return true;
        // The result is ignored on purpose: a line from an unlisted sender is still shown, while
        // the call greets him.
        PlayerKnown(sender);
        if (chatLog_) {
            const std::string text =
                ChatLog::AttributedText(sender, chat.text, !message.FromNetwork());
            chatLog_->AddLine(sender, text.c_str(), chat.isPrivate);
        }
        return true;
    }
    case netrec::kHello:
        if (netrec::ReadHello(message)) AddPlayer(sender);
        return true;
    default: return false;
    }
}

// ---- IconicPersonaChatRoom -------------------------------------------------------------------

IconicPersonaChatRoom::IconicPersonaChatRoom() { g_personaRoom = this; }

IconicPersonaChatRoom::~IconicPersonaChatRoom() {
    for (IconicPersona*& icon : icons_) DisposeOwned(icon);
    icons_.clear();
    blocked_.clear();
    if (g_personaRoom == this) g_personaRoom = nullptr;
}

IconicPersonaChatRoom* IconicPersonaChatRoom::Current() { return g_personaRoom; }

void IconicPersonaChatRoom::Init() { BigChatRoom::Init(); }

bool IconicPersonaChatRoom::PlayerKnown(int32_t player) {
    if (BigChatRoom::PlayerKnown(player)) return true;
    SendOwnPersona(player);
    return false;
}

void IconicPersonaChatRoom::StartOnline() {
    BigChatRoom::StartOnline();
    // The order matters to a peer who does not know this player yet. The hello lists him there, so
    // the persona that follows comes from a known sender and places the icon; sent first, it would
    // place none. The local copy creates the own icon through the same PlaceIcon.
    SendOwnPersona(-1);
}

void IconicPersonaChatRoom::AddPlayer(int32_t player) {
    // Once the local player is listed, the looped-back hello stops here and the enter message is
    // not sent a second time.
    if (IndexOfPlayer(player) >= 0) return;
    BigChatRoom::AddPlayer(player);
    // The base class never lists the local player, but here he must be listed: his own persona
    // message comes back and is used only for a known sender.
    if (player == MyNumber() && IndexOfPlayer(player) < 0) ListPlayer(player);
}

void IconicPersonaChatRoom::RemovePlayer(int32_t player) {
    BigChatRoom::RemovePlayer(player);
    // The icon is searched for separately because a listed player may have none until his persona
    // message arrives.
    auto it = std::find_if(icons_.begin(), icons_.end(),
                           [player](IconicPersona* icon) { return icon->playerNumber == player; });
    if (it == icons_.end()) return;
    IconicPersona* icon = *it;
    icons_.erase(it);
    DisposeLater(icon);
}

IconicPersona* IconicPersonaChatRoom::IconOf(int32_t player) const {
    for (IconicPersona* icon : icons_)
        if (icon->playerNumber == player) return icon;
    return nullptr;
}

void IconicPersonaChatRoom::AddBlockedArea(int32_t left, int32_t top, int32_t right,
                                           int32_t bottom) {
    blocked_.push_back(LtrbRect{left, top, right, bottom});
}

void IconicPersonaChatRoom::ClearBlockedAreas() { blocked_.clear(); }

bool IconicPersonaChatRoom::IsAreaFree(const LtrbRect& rect) const {
    for (const LtrbRect& area : blocked_)
        if (RectsOverlap(rect, area)) return false;
    return true;
}

void IconicPersonaChatRoom::SendOwnPersona(int32_t toPlayer) {
    qorGame* game = Game();
    if (!game) return;
    int32_t persona = 0;
    if (VApplication* app = VApplication::Instance()) persona = app->settings.persona;
    int32_t x = personaStartX;
    int32_t y = personaStartY;
    if (IconicPersona* mine = IconOf(game->GetMyPlayerNumber())) {
        x = mine->GetX();
        y = mine->GetY();
    }
    // The game's cash is held by pointer and may be null; 0 is sent then.
    Send(toPlayer,
         netrec::MakePersona(netrec::ClampPersona(persona), x, y, game->cash ? *game->cash : 0.0),
         true);
}

// Used both for a new icon and for a repeated persona message. In either case the icon is set down
// near the room's start point and walks from there to (x, y), so an existing icon begins its walk
// again from the start. The blocked areas are not consulted.
void IconicPersonaChatRoom::PlaceIcon(int32_t player, int32_t persona, int32_t x, int32_t y,
                                      double cash) {
    IconicPersona* icon = IconOf(player);
    if (!icon) {
        icon = new IconicPersona(*this, player);
        icon->SetView(kPersonaViews[0]);
        icon->SetLoop(kStandingLoop);
        icon->Init();
        icons_.push_back(icon);
    }
    // A balloon may be missing at first, when more than 20 players are listed, and be given later.
    // Each persona message therefore tries again for an icon that still has none.
    if (!icon->Balloon()) {
        if (ChatBalloon* balloon = BalloonOf(player)) {
            icon->SetBalloon(balloon);
            balloon->SetPriority(kBalloonPriority);
        }
    }
    R250Random& random = SceneRandom();
    // Subtracting kJitter centres the offset on zero, so icons arriving together do not stand
    // exactly on one another.
    const int32_t jitterX = random.Range(0, 2 * kJitter) - kJitter;
    const int32_t jitterY = random.Range(0, 2 * kJitter) - kJitter;
    icon->MoveTo(personaStartX + jitterX, personaStartY + jitterY);
    icon->SetPersona(persona);
    icon->SetCash(cash);
    icon->Show();
    icon->SetMotion(new qorMoveTo(nullptr, x, y));
    icon->RefreshTooltip();
}

bool IconicPersonaChatRoom::HandleNetMsg(NetMsg& message) {
    const int32_t sender = message.Sender();
    switch (netrec::TypeOf(message)) {
    case netrec::kChat: {
        const bool taken = BigChatRoom::HandleNetMsg(message);
        netrec::Chat chat;
        // The base class has already put the line in the log; the text is read again here only to
        // find an emotion. A line without one leaves a running emote alone.
        if (IndexOfPlayer(sender) >= 0 && chatLog_ && netrec::ReadChat(message, chat)) {
            const int32_t emotion = EmotionFromChatText(chat.text.c_str());
            IconicPersona* icon = IconOf(sender);
            if (icon && emotion != kEmotionNone) icon->SetScript(new Big::EmotScript(emotion));
        }
        return taken;
    }
    case netrec::kBankroll: {
        double cash = 0.0;
        IconicPersona* icon = IconOf(sender);
        if (IndexOfPlayer(sender) >= 0 && icon && netrec::ReadBankroll(message, cash)) {
            icon->SetCash(cash);
            icon->RefreshTooltip();
        }
        return true;
    }
    case netrec::kHello:
        BigChatRoom::HandleNetMsg(message);
        // The answer goes even to a sender already listed, for example one added from the session
        // list, since he still needs the own icon. The own looped-back hello is skipped because
        // StartOnline broadcasts the persona itself.
        if (sender != MyNumber()) SendOwnPersona(sender);
        return true;
    case netrec::kPersona: {
        netrec::Persona persona;
        if (!netrec::ReadPersona(message, persona)) return true;
        if (PlayerKnown(sender))
            PlaceIcon(sender, persona.persona, persona.x, persona.y, persona.cash);
        return true;
    }
    case netrec::kMove:
        // A known player's move is for the icons (each is a receiver of its own).
        return !PlayerKnown(sender);
    default: return BigChatRoom::HandleNetMsg(message);
    }
}

// ---- IconicPersona -----------------------------------------------------------------------------

IconicPersona::IconicPersona(IconicPersonaChatRoom& room, int32_t player)
    : playerNumber(player), room_(&room) {
    moveSpeed = kMoveSpeed;
}

IconicPersona::~IconicPersona() {
    Unregister();
    if (ghost_) DisposeOwned(ghost_);
}

void IconicPersona::Init() {
    qorActor::Init();
    Register();
    SetPriority(room_->personaPriority);
    SetPlayer(playerNumber);
}

bool IconicPersona::IsLocal() const { return playerNumber == MyNumber(); }

bool IconicPersona::MayBeMoved() const { return IsLocal() || MoveAnyPersona; }

bool IconicPersona::OnMe(const qorEvent& event) { return qorActor::OnMe(event.x, event.y); }

bool IconicPersona::HandleEvent(qorEvent& event) {
    // Dragging and clicking get the event first; what they do not take, such as a click on the own
    // icon, goes on to the actor.
    if (MayBeMoved() && AdvancedEventHandler::HandleEvent(event)) return true;
    return qorActor::HandleEvent(event);
}

void IconicPersona::SetPriority(int32_t priority) {
    int32_t p = priority;
    // Only the room's base value is adjusted; any other priority is used as given. With base 10,
    // the local icon at y 240 gets 650, or 890 with IconDepthFlag, and its balloon one more.
    // Another player's icon at y 470 reaches 480, still under the local one.
    if (priority == room_->personaPriority) {
        if (IsLocal()) p += kLocalPriorityBoost;
        if (IconDepthFlag) p += GetY();
    }
    qorActor::SetPriority(p);
    if (balloon_) balloon_->SetPriority(p + 1);
}

void IconicPersona::PlaceBalloon() {
    if (balloon_) balloon_->MoveTo(GetX(), Rect().top);
}

void IconicPersona::MoveTo(int32_t x, int32_t y) {
    qorActor::MoveTo(x, y);
    // The balloon is placed from the icon's new rectangle, so this follows the move. The priority
    // is applied again because it may depend on y.
    PlaceBalloon();
    SetPriority(room_->personaPriority);
}

void IconicPersona::SetBalloon(ChatBalloon* balloon) {
    balloon_ = balloon;
    PlaceBalloon();
}

void IconicPersona::SetPersona(int32_t persona) {
    SetView(IconicPersonaChatRoom::kPersonaViews[netrec::ClampPersona(persona)]);
    SetLoop(IconicPersonaChatRoom::kStandingLoop);
    SetCel(0);
}

void IconicPersona::SetCash(double amount) {
    cash = amount;
    // Tells a known balance of zero, which the tooltip shows, from one never received. The tooltip
    // changes only when RefreshTooltip is called afterwards.
    hasCash = true;
}

void IconicPersona::RefreshTooltip() {
    std::string text = PlayerName();
    if (hasCash) text += "\n" + FormatCurrency(cash);
    // The cut is made on the whole text, so a very long name shortens or removes the cash line.
    if (text.size() > kTooltipLength) text.resize(kTooltipLength);
    SetTooltip(text.c_str());
}

LtrbRect IconicPersona::RectAt(int32_t x, int32_t y) const {
    const host::Rect r = Rect();
    const int32_t dx = x - x_;
    const int32_t dy = y - y_;
    // The view's rectangle excludes its right and bottom edges, while blocked areas include
    // theirs, hence the -1. An icon at (100, 100) covering 80 to 120 across and 60 to 100 down,
    // asked about (110, 100), gives 90, 60, 129, 99.
    return LtrbRect{r.left + dx, r.top + dy, r.right - 1 + dx, r.bottom - 1 + dy};
}

// Only the destination is tested, not the way there. The message has no local copy because the
// walk has already been started here. A peer's move of the local icon is sent on once more; it
// stops there, as that icon is not local on the other machines.
bool IconicPersona::MoveToChecked(int32_t x, int32_t y, bool broadcast) {
    if (!room_->IsAreaFree(RectAt(x, y))) return false;
    SetMotion(new qorMoveTo(nullptr, x, y));
    if (IsLocal() || broadcast) Send(-1, netrec::MakeMove(x, y, playerNumber), false);
    return true;
}

bool IconicPersona::Drag(qorEvent& event) {
    // The first drag event creates the ghost; the icon itself stays put until the drop. The icon's
    // own position serves as the first fallback point.
    if (!ghost_) {
        ghost_ = new qorView;
        ghost_->SetPlane(Plane());
        ghost_->SetView(ViewNumber());
        ghost_->SetLoop(IconicPersonaChatRoom::kStandingLoop);
        ghost_->Init();
        ghost_->SetPriority(kGhostPriority);
        ghost_->SetOpacity(kGhostOpacity);
        ghost_->MoveTo(GetX(), GetY());
        ghost_->Show();
        lastFreeX_ = GetX();
        lastFreeY_ = GetY();
    }
    // Copied at each drag event, so the ghost keeps up with an icon that is playing an emote.
    ghost_->SetLoop(Loop());
    ghost_->SetCel(Cel());
    int32_t x = event.x;
    int32_t y = event.y;
    if (IsLocal()) {
        const host::Rect g = ghost_->Rect();
        const host::Rect b = balloon_ ? balloon_->Rect() : host::Rect{};
        // Half the wider of figure and balloon, so both stay on the screen. A figure 60 wide with
        // a balloon 100 wide gives 50, and x is kept within 51 to 588. The inner max keeps the
        // upper bound from falling below the lower, which std::clamp does not allow.
        const int32_t h = std::max(g.Width() / 2, b.Width() / 2);
        x = std::clamp(x, h + 1, std::max(h + 1, 639 - (h + 1)));
        // Upward the whole balloon needs room, downward only half the figure. A figure 80 high
        // with a balloon 50 high keeps y within 51 to 438.
        const int32_t top = std::max(g.Height() / 2, b.Height()) + 1;
        y = std::clamp(y, top, std::max(top, 479 - (g.Height() / 2 + 1)));
    }
    if (!room_->IsAreaFree(RectAt(x, y))) {
        // Slide along the blocked area's edge, else stay where it was free.
        if (room_->IsAreaFree(RectAt(lastFreeX_, y))) {
            x = lastFreeX_;
        } else if (room_->IsAreaFree(RectAt(x, lastFreeY_))) {
            y = lastFreeY_;
        } else {
            x = lastFreeX_;
            y = lastFreeY_;
        }
    }
    lastFreeX_ = x;
    lastFreeY_ = y;
    ghost_->MoveTo(x, y);
    event.Claim();
    return true;
}

bool IconicPersona::Drop(qorEvent& event) {
    if (!ghost_) return false;
    // The position is read before the ghost is disposed of. MoveToChecked tests it again, and if
    // it is blocked the icon simply stays where it is.
    const int32_t x = ghost_->GetX();
    const int32_t y = ghost_->GetY();
    DisposeOwned(ghost_);
    MoveToChecked(x, y, true);
    event.Claim();
    return true;
}

bool IconicPersona::Click(qorEvent& event) {
    // Another player's icon gets this far from HandleEvent only while MoveAnyPersona is set.
    if (IsLocal()) return false;
    IconicPersona* mine = room_->IconOf(MyNumber());
    if (!mine) return false;
    const int32_t mx = mine->GetX();
    const int32_t my = mine->GetY();
    const int32_t halfW = Rect().Width() / 2;
    const int32_t halfH = Rect().Height() / 2;
    const int32_t cx = GetX();
    const int32_t cy = GetY();
    int32_t x;
    int32_t y;
    // With Control the clicked icon is sent away from the own one to the screen edge on its side;
    // without it, it is brought alongside. With the own icon at (300, 240) and a clicked one 60
    // wide at (500, 240), Control gives x 608 and a plain click 332. On an axis where both are
    // level, the coordinate stays the same.
    if (event.modifiers & qorEvent::kControl) {
        x = cx > mx ? 638 - halfW : (cx < mx ? halfW + 2 : mx);
        y = cy > my ? 477 - halfH : (cy < my ? halfH + 2 : my);
    } else {
        x = cx < mx ? mx - (halfW + 2) : (cx > mx ? mx + (halfW + 2) : mx);
        y = cy < my ? my - (halfH + 2) : (cy > my ? my + (halfH + 2) : my);
    }
    MoveToChecked(x, y, true);
    event.Claim();
    return true;
}

bool IconicPersona::HandleNetMsg(NetMsg& message) {
    netrec::Move move;
    // Every icon is a receiver, so a move for another player is declined to let his icon see it.
    if (!netrec::ReadMove(message, move) || move.player != playerNumber) return false;
    // The message counts as taken even when the destination is blocked here and the icon does not
    // walk.
    MoveToChecked(move.x, move.y, false);
    return true;
}

// ---- emotes --------------------------------------------------------------------------------------

namespace Big {

EmotScript::~EmotScript() { delete sound_; }

void EmotScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    auto* icon = dynamic_cast<IconicPersona*>(Client());
    if (!icon) return;
    // Read again at every state, so switching sounds off during an emote still stops the sound
    // from starting.
    const bool sounds = CurrentChatSettings().sounds;
    switch (newState) {
    case 0: {
        EmotionSoundName(emotion_, soundName_, sizeof soundName_);
        if (!sound_) sound_ = new qorSound;
        if (sounds && soundName_[0]) sound_->LoadByName(soundName_);
        // The emotion number is also the loop number. The loop is set before LastCel is asked,
        // because the middle cel is worked out from this loop's last cel.
        icon->SetLoop(emotion_);
        icon->SetCel(0);
        auto* cycle = new BetterCycleTo(this);
        // The leading :: picks the global EmotScript, since inside this namespace the plain name
        // means this class.
        cycle->endCel = ::EmotScript::MiddleCel(icon->LastCel());
        icon->SetCycle(cycle);
        break;
    }
    case 1:
        icon->SetCycle(new qorEndLoop(this));
        if (sounds && soundName_[0] && sound_) sound_->PlayNamed(soundName_, 1.0f, 100);
        break;
    case 2: icon->SetCycle(new qorBegLoop(this)); break;
    case 3:
        // The fade does not depend on the sound setting, so a sound already playing ends even if
        // sounds were switched off meanwhile.
        if (sound_ && sound_->IsPlaying()) sound_->FadeTo(30, 0.0f);
        icon->SetLoop(IconicPersonaChatRoom::kStandingLoop);
        icon->SetCel(0);
        break;
    default: break;
    }
}

}  // namespace Big
