/* moxlink.h: the exported functions of the service client library Moxlink, as a game
   binds them by name at run time (dlopen of the library by absolute path, then dlsym of
   each name). Plain C, so that the game and the library share no C++ types.

   Conventions
   - int is 32 bits. Texts are NUL-terminated 8-bit (Windows-1252) texts.
   - "Before initialisation" means before a successful InitializeDLL/InitializeZOLK or
     after CloseDLL; most functions then answer -1 (the table in each comment).
   - Lengths given as int are taken modulo 65536.
   - Nothing throws; every function may be called from any thread unless its comment
     says otherwise. InitializeDLL, InitializeZOLK and CloseDLL run on the game's thread;
     the game must not call CloseDLL while another of its threads is inside a function
     of the library (a callback may: the close does not wait for the callback it runs
     in).

   Notifications (the TellMe... functions)
   - mode 0 turns a notification off (callback and window must be null), mode 1 calls the
     callback (a callback and no window), mode 2 posts a message to a window (a window and
     no callback); a call that breaks these rules answers -1 and changes nothing. Mode 3
     of TellMeUDPReceived signals an event (MoxEvent) instead.
   - Callbacks run on the library's threads: game messages on the game-message receive
     thread, UDP messages on the UDP thread, the others on the room server's thread (or
     the thread that met a failure). They must be thread-safe, must not call the Recv
     functions, and must return: CloseDLL waits for a callback that is running, and no
     callback runs once CloseDLL has returned.
   - The library calls a callback only after releasing its own locks, so a callback may
     take the game's lock; the game must never call the library while holding that lock.
   - Data handed to a callback is the library's and valid only during the call; data
     carried by a posted message stays valid until the next notification of its kind.
   - A "window" is a pointer to a MoxWindowSink that the game keeps alive while it is
     registered; the library posts (or, for TellMeGameAttempted, sends) through it.
*/
#ifndef MOXLINK_H
#define MOXLINK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The window of a mode-2 registration and of InitializeCustomServer. post queues the
   message for the window's thread and answers 1 when it was queued; send runs it there
   and answers its result. */
typedef struct MoxWindowSink {
    void* context;
    int (*post)(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam);
    intptr_t (*send)(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam);
} MoxWindowSink;

/* The event of TellMeUDPReceived's mode 3: signal is called when a datagram waits for
   RecvUDPMessage. */
typedef struct MoxEvent {
    void* context;
    void (*signal)(void* context);
} MoxEvent;

/* Callbacks. */
typedef int (*MoxDataCallback)(void* data, int sender, int length); /* game and UDP messages */
typedef int (*MoxIntCallback)(int value); /* connected (1/0), player left, user disconnected */
typedef int (*MoxVoidCallback)(void);     /* player joined */
typedef int (*MoxRecordCallback)(void* record);           /* public information: MoxPublicInfo */
typedef int (*MoxGameTypeCallback)(const char* gameType); /* game attempted: 1 supported */
typedef int (*MoxChatCallback)(char* text, char* sender, int kind); /* chat, special chat */

/* What a posted game or UDP message's wParam points to. */
typedef struct MoxMessageInfo {
    int sender;
    int length;
} MoxMessageInfo;

/* The public information of a member (TellMeUserPublicInfo): 120 bytes. */
typedef struct MoxPublicInfo {
    char name[25];
    char city[50];
    char state[4];
    char country[31];
    uint16_t cdRom;
    uint16_t microphone;
    uint8_t age, sex, speed, monitor, memory, processor;
} MoxPublicInfo;

/* Limits of the texts the library copies into the game's buffers: the buffers of
   GetPlayerXName and GetGameOption must hold MOX_MAX_NAME and MOX_MAX_OPTION bytes;
   longer texts are cut there (always NUL-terminated). */
#define MOX_MAX_NAME 256
#define MOX_MAX_OPTION 256

/* GetUDPPlayerData's record. */
typedef struct MoxUdpPlayerData {
    uint32_t address; /* IPv4, network byte order */
    int32_t port;
    int32_t nameLength;
    char name[MOX_MAX_NAME];
} MoxUdpPlayerData;

/* The game status word (CheckGameConnectStatus). */
#define MOX_STATUS_LOST (-1)
#define MOX_STATUS_IDLE 0
#define MOX_STATUS_CONNECTED 1 /* above 1: joined players waiting for ActivateNewPlayerX */

/* GetUserGameData: the service has no record under that key and number (its answer
   said so). Only this result means that the member has no record yet; every other
   negative result is a failure that says nothing about the record. */
#define MOX_NO_SUCH_RECORD (-3)

/* The largest game message: SendTCPMessage 65519 bytes, SendTCPPointMessage 65511 (a
   message must fit one frame); a longer one is refused with 0 and nothing is sent. A UDP
   game message carries at most MOX_MAX_UDP_MESSAGE bytes: a larger one is refused when
   sent and dropped when received. */
#define MOX_MAX_TCP_MESSAGE 65519
#define MOX_MAX_TCP_POINT_MESSAGE 65511
#define MOX_MAX_UDP_MESSAGE 512

/* The lobby window command (MoxLobbyWindowCommand). */
#define MOX_LOBBY_RAISE 1   /* restored when minimised, brought to the front */
#define MOX_LOBBY_RESTORE 2 /* back to its normal size */
#define MOX_LOBBY_MINIMISE 3

/* ---- session ------------------------------------------------------------------------
   InitializeDLL/InitializeZOLK: 1 started (the member logged in), 0 failed. They run the
   login dialogs and block the calling thread until the member is in his first room (at
   most 20 s). A second call while started fails and ends the session. InitializeZOLK's
   udpPort above 0 is the game's own UDP port (the library then opens no UDP game link);
   its window is not used. CloseDLL: 0 when not started, else 1 (the session ended). */
int InitializeDLL(const char* host, int port);
int InitializeZOLK(const char* host, int port, void* gameWindow, int udpPort);
int CloseDLL(void);
/* Ends the member's game and brings the lobby back: 1; before initialisation a box and -1. */
int GameClose(void);
int SuppressMsgBox(void);           /* a notice box, 0; -1 */
int CheckGameConnectStatus(void);   /* the status word; -1 */
int WasGameRunning(void);           /* 1 when the member joined a running game; 0 */
int SetGameState(int a, int b);     /* 1 sent, 0 not (also before initialisation) */
int PingTime(int server);           /* 0 lobby, 1 room, 2 game server: ms or -1 */
int GetServerPopulation(int which); /* 1 lobby, 2 room: the count or -1 */
void ShowGatheringPlace(void);
void HideGatheringPlace(void);
void ShowGameChat(void);
void HideGameChat(void);
void* GetGatheringPlaceHwnd(void); /* the lobby window, or null */
void* GetGameChatHwnd(void);       /* the game chat window, or null */

/* ---- players (player numbers are compared on their low 16 bits) -------------------- */
int CheckPlayerConnectStatus(int player); /* 0 in the game, -1 not */
int GetMyPlayerNumber(void);
int GetNumberOfPlayers(char* highest);      /* the count; "%d" of the highest number (12 bytes) */
int GetPlayerXName(char* name, int player); /* 1 found, 0 not; name holds MOX_MAX_NAME bytes */
int GetNewPlayersIndex(void);               /* the first player not activated, or -1 */
int ActivateNewPlayerX(int player);         /* the status word afterwards */
int GetUDPPlayerData(int player, MoxUdpPlayerData* record); /* 1, -1 */
int GetGameOption(const char* key, char* value); /* 1 found, 0 not; value: MOX_MAX_OPTION */

/* ---- notifications: 0 registered, -1 refused (see above); allowed before
   initialisation except TellMeUserPublicInfo. */
int TellMeGameMessReceived(int mode, MoxDataCallback callback, void* window, uint32_t message);
int TellMeUDPReceived(int mode, MoxDataCallback callback, void* window, uint32_t message,
                      MoxEvent* event);
int TellMeChatMessReceived(int mode, MoxChatCallback callback, void* window, uint32_t message);
int TellMeSpecialChatReceived(int mode, MoxChatCallback callback, void* window, uint32_t message);
int TellMeGameConnected(int mode, MoxIntCallback callback, void* window, uint32_t message);
int TellMePlayerLeftGame(int mode, MoxIntCallback callback, void* window, uint32_t message);
int TellMeUserDisconnected(int mode, MoxIntCallback callback, void* window, uint32_t message);
int TellMePlayerJoined(int mode, MoxVoidCallback callback, void* window, uint32_t message);
int TellMeGameAttempted(int mode, MoxGameTypeCallback callback, void* window, uint32_t message);
/* 1 asked (or delivered at once for the member himself); 0 for a bad mode; -1. */
int TellMeUserPublicInfo(int mode, MoxRecordCallback callback, void* window, uint32_t message,
                         const char* member);

/* ---- chat and complaints ------------------------------------------------------------ */
int SendChatMessage(const char* text);                      /* 1 sent, 0 not */
int SendUserComplaint(const char* about, const char* text); /* 1 */

/* ---- game messages over TCP ---------------------------------------------------------
   Without a game-message notification, received messages are queued until taken.
   RecvTCPMessage and WaitForTCPMessage wait until a message from that player is queued,
   without a time limit while the link is up; they answer -1 when the link goes (or the
   library closes) meanwhile. */
int SendTCPMessage(const void* data, int length); /* 1 sent, 0 failed; -1 no link */
int SendTCPPointMessage(int player, const void* data, int length); /* 1, 0; -1 */
int RecvTCPMessage(void* buffer, int size, int player);            /* bytes copied; -1 */
int WaitForTCPMessage(int player);                                 /* 0; -1 */
int PeekForTCPMessage(void* buffer, int size, int player);         /* bytes, -2 none; -1 */
int CheckForAnyTCPMessage(void);                                   /* 0 some, -2 none; -1 */
int FreeGameMessageBuffer(void);                                   /* 0; -1 */

/* ---- game messages over UDP --------------------------------------------------------- */
int SendUDPMessage(const void* data, int length);                  /* 1, 0; -1 no UDP link */
int SendUDPPointMessage(int player, const void* data, int length); /* 1, 0; -1 */
int RecvUDPMessage(void* buffer, int size, int* sender);           /* bytes, 0; -1 */
int CheckForAnyUDPMessage(void);                                   /* 1 waiting, 0 none; -1 */

/* ---- game data ----------------------------------------------------------------------
   The record and buffer functions are polled: call again while they answer "waiting".
   SaveUserGameData with data: -2 sent (waiting), -1 not sent; with null data: the status
   of the last save (-2 waiting, 1 saved, -1 refused or unanswered).
   GetUserGameData: the bytes copied (at most size), 0 waiting, MOX_NO_SUCH_RECORD when
   the service holds no such record, -1 refused, unsent or unanswered.
   GetGameServerBufferData: 0 asked or waiting (the first call zero-fills size bytes),
   1 copied, -1 no game server connection or the request could not be sent.
   GetGlobalGameData: bytes copied, 0 nothing to copy, -1 failed.
   SaveGameResultData: 0 posted, -1 failed (results must be 1 to 255 bytes). */
int InitializeCustomServer(void* window, uint32_t message);            /* 0 */
int SendCustomServerMessage(const void* data, int length);             /* 1 sent, 0 not; -1 */
int FreeCustomServerMessage(void* block);                              /* 0 */
int SetGameServerBufferData(const void* data, int length, int number); /* 1 sent, 0 not */
int GetGameServerBufferData(void* buffer, int size, int number);
int SaveUserGameData(const void* data, int length, const char* key, int record);
int GetUserGameData(void* buffer, int size, const char* key, int record);
int GetGlobalGameData(void* buffer, int size, int number);
int SaveGameResultData(const void* results, int length, const uint8_t id[16], int number);

/* ---- optional: the lobby window command ---------------------------------------------
   Raises, restores or minimises the lobby window (MOX_LOBBY_...). The command is posted
   to the library's user-interface thread and the call returns at once: 1 posted, 0 no
   lobby window or an unknown command, -1 before initialisation. A game that does not
   find this name goes without it. */
int MoxLobbyWindowCommand(int command);

#ifdef __cplusplus
}
#endif

#endif /* MOXLINK_H */
