// The social rooms of on-line play. A BigChatRoom keeps the list of the players present
// (each with a speech balloon while at most 20 are listed) and opens the chat log when
// it starts on line. An IconicPersonaChatRoom adds a draggable persona icon for every
// player, placed and moved through messages 7000 (hello), 7001 (persona) and 7002 (move),
// with emotes from the chat lines and the cash in the icon's tooltip. The bar, the
// restaurant, the chapel and the slot rooms build on it: they set PersonaStart and
// PersonaPriority before StartOnline runs, build their scene in StartScene (which runs
// off line too), and may block areas where no icon may stand.
//
// A player not listed yet is greeted when he sends something (7000, and 7001 in the
// persona rooms), so that he answers and is listed; his message is not shown as an icon
// meanwhile.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/growablearray.h"
#include "engine/base/list.h"
#include "engine/base/routines.h"
#include "engine/scene/qorsound.h"
#include "engine/scene/script.h"
#include "engine/scene/view.h"
#include "engine/widgets/dragclick.h"
#include "online/netroom.h"
#include "online/playeridentifier.h"

class ChatBalloon;
class ChatLog;
class IconicPersona;

// While set, persona icons take a drawing priority that grows with their height on the
// screen (the big bars and restaurants set it).
extern bool IconDepthFlag;
// The developer's switch (the cheat console's) that lets the local player drag and
// click every persona icon, not only his own.
extern bool MoveAnyPersona;

// At the room's first cue: StartOnline when the room was entered while connected and a
// game session runs, else StartScene.
class BigChatRoomStartupScript : public qorScript {
public:
    void ChangeState(int32_t newState) override;
};

class BigChatRoom : public netRoom {
public:
    static constexpr int32_t kMaxBalloons = 20;
    static constexpr int32_t kChatLogX = 200;
    static constexpr int32_t kChatLogY = 200;
    static constexpr const char* kEnterMessageSetting = "RoomEnterMessage";

    BigChatRoom();
    // Deletes the balloons; no longer the current chat room.
    ~BigChatRoom() override;
    static BigChatRoom* Current();

    // netRoom's, then the start-up script.
    void Init() override;
    // True when the player is listed; else he is greeted (7000 to him) and it is false.
    virtual bool PlayerKnown(int32_t player);
    // StartScene, the chat log (10 lines, emoticons, at 200, 200), every session player
    // added, 7000 to all with a local copy.
    virtual void StartOnline();
    // The room's scene (nothing here).
    virtual void StartScene() {}
    // The local player: the "RoomEnterMessage" setting ("%s" the name) sent as a chat
    // line when it is set. Another player not yet listed: listed (with a balloon while at
    // most 20 are), greeted.
    virtual void AddPlayer(int32_t player);
    // The player's entry and balloon go; at 19 left, those without a balloon get one.
    virtual void RemovePlayer(int32_t player);
    // netRoom's, then 3 (the sender goes), 4, 5 (the chat line, the sender greeted when
    // unknown) and 7000 (the sender added): taken.
    bool HandleNetMsg(NetMsg& message) override;

    int32_t IndexOfPlayer(int32_t player) const;
    int32_t PlayerCount() const { return players_.Count(); }
    int32_t PlayerAt(int32_t index) const { return players_.At(index, -1); }
    ChatBalloon* BalloonOf(int32_t player) const;
    ChatLog* Chat() const { return chatLog_; }

protected:
    // Lists a player (a balloon while at most 20 are listed), no message.
    void ListPlayer(int32_t player);
    void GiveBalloon(int32_t index);
    static void SendHello(int32_t toPlayer);  // -1: to all with a local copy

    ChatLog* chatLog_ = nullptr;  // owned through the room's planes

private:
    GrowableArray<int32_t> players_{5};
    std::vector<ChatBalloon*> balloons_;  // owned; null for a player without one
};

class IconicPersonaChatRoom : public BigChatRoom {
public:
    static constexpr int32_t kPersonaViews[10] = {6010, 6020, 6030, 6040, 6060,
                                                  6070, 6080, 6090, 6100, 6110};
    static constexpr int32_t kStandingLoop = 1;
    static constexpr int32_t kBalloonPriority = 15;
    static constexpr int32_t kJitter = 5;

    IconicPersonaChatRoom();
    // Deletes the icons (before the balloons) and the blocked areas.
    ~IconicPersonaChatRoom() override;
    static IconicPersonaChatRoom* Current();

    void Init() override;
    // BigChatRoom's; an unknown player also gets the own 7001.
    bool PlayerKnown(int32_t player) override;
    // BigChatRoom's, then the own 7001 to all with a local copy.
    void StartOnline() override;
    // Nothing when listed; BigChatRoom's; the local player is listed too (no message).
    void AddPlayer(int32_t player) override;
    // BigChatRoom's, then the player's icon goes.
    void RemovePlayer(int32_t player) override;
    // BigChatRoom's, then: 5 (the emote on the sender's icon), 7 (the icon's cash), 7000
    // from another player (answered with 7001), 7001 (the icon placed or moved), 7002
    // (left to the icons, taken from an unknown sender).
    bool HandleNetMsg(NetMsg& message) override;

    // Where the local player's icon starts (announced in 7001 while it has none), and the
    // priority base of the icons.
    int32_t personaStartX = 320;
    int32_t personaStartY = 240;
    int32_t personaPriority = 10;

    // Areas where no icon may stand (plane coordinates, edges inclusive).
    void AddBlockedArea(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void ClearBlockedAreas();
    // True when no blocked area overlaps the rectangle.
    bool IsAreaFree(const LtrbRect& rect) const;

    IconicPersona* IconOf(int32_t player) const;
    int32_t IconCount() const { return static_cast<int32_t>(icons_.size()); }
    // The own 7001: the settings' persona, the own icon's place (or the start point)
    // and the game's cash; to all (-1, with a local copy) or to one player.
    void SendOwnPersona(int32_t toPlayer);
    // Places (making it first) the sender's icon from a 7001.
    void PlaceIcon(int32_t player, int32_t persona, int32_t x, int32_t y, double cash);

private:
    std::vector<IconicPersona*> icons_;  // owned
    std::vector<LtrbRect> blocked_;
};

// A persona icon of a chat room: the player's persona figure (loop 1 standing, loops 2 to
// 9 the emotes), his balloon above it, his name and cash as its tooltip. The local
// player drags his own icon (a ghost shows where it goes; it stays on the screen and out
// of blocked areas) and every peer sees it walk there (7002).
class IconicPersona : public qorActor,
                      public NetMsgReceiver,
                      public AdvancedEventHandler,
                      public ZolkPlayerIdentifier {
public:
    static constexpr int32_t kMoveSpeed = 10;
    static constexpr int32_t kLocalPriorityBoost = 640;
    static constexpr int32_t kGhostPriority = 20;
    static constexpr int32_t kGhostOpacity = 150;
    static constexpr size_t kTooltipLength = 100;

    IconicPersona(IconicPersonaChatRoom& room, int32_t player);
    // Leaves the receivers; the ghost goes.
    ~IconicPersona() override;

    // The actor's start-up, then it receives net messages, its priority base and its
    // player identifier.
    void Init() override;
    // Drag and click for the icon that may be moved (see chatroom.cpp); the rest as any
    // feature (the tooltip).
    bool HandleEvent(qorEvent& event) override;
    // The base priority takes +640 for the local player's icon and + y in a big bar; the
    // balloon stands one above.
    void SetPriority(int32_t priority) override;
    // The balloon moves with the icon; the base priority is applied again.
    void MoveTo(int32_t x, int32_t y) override;
    // 7002 for this icon's player: it walks there (no broadcast of its own).
    bool HandleNetMsg(NetMsg& message) override;

    bool Drag(qorEvent& event) override;
    bool Drop(qorEvent& event) override;
    bool Click(qorEvent& event) override;
    bool OnMe(const qorEvent& event) override;
    using qorActor::OnMe;

    // Walks to (x, y) when the icon's rectangle there is free; the local player's icon,
    // or broadcast, tells every peer (7002, no local copy).
    bool MoveToChecked(int32_t x, int32_t y, bool broadcast);
    void SetPersona(int32_t persona);
    void SetCash(double cash);
    void SetBalloon(ChatBalloon* balloon);
    void RefreshTooltip();
    bool IsLocal() const;
    bool MayBeMoved() const;

    int32_t playerNumber;
    double cash = 0.0;
    bool hasCash = false;
    ChatBalloon* Balloon() const { return balloon_; }
    qorView* Ghost() const { return ghost_; }

private:
    LtrbRect RectAt(int32_t x, int32_t y) const;
    void PlaceBalloon();

    IconicPersonaChatRoom* room_;
    ChatBalloon* balloon_ = nullptr;  // the room's
    qorView* ghost_ = nullptr;        // owned while dragging
    int32_t lastFreeX_ = 0;
    int32_t lastFreeY_ = 0;
};

namespace Big {

// An emote on a persona icon (emotions 2 to 9): to the loop's middle cel, on to its last
// cel with the emotion's sound, back to cel 0, then the sound fades and the icon stands.
class EmotScript : public qorScript {
public:
    explicit EmotScript(int32_t emotion) : emotion_(emotion) {}
    ~EmotScript() override;
    void ChangeState(int32_t newState) override;

private:
    int32_t emotion_;
    qorSound* sound_ = nullptr;
    char soundName_[26] = {};
};

}  // namespace Big
