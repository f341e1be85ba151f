// The texts the server connections and their handlers show, as the service wrote them
// (their spelling and spacing included).
#pragma once

namespace text {

// Captions of the connection error box.
constexpr const char* kConnectLobby = "ERROR CONNECTING TO GP SERVER";
// These captions hold no place for a value: the error number travels beside the caption, as in the
// UDP receive loop's call of ShowConnectionError.
constexpr const char* kConnectRoom = "ERROR CONNECTING TO ROOM SERVER";
constexpr const char* kConnectGame = "ERROR CONNECTING TO GAME SERVER";
constexpr const char* kLobbyThread = "ERROR ON LOBBY SERVER RECEIVE THREAD.";
constexpr const char* kRoomThread = "ERROR ON ROOM SERVER RECEIVE THREAD";
constexpr const char* kGameThread = "ERROR ON GAME SERVER RECEIVE THREAD";
constexpr const char* kConnectGamePort = "ERROR CONNECTING TO GS GAME PORT";
constexpr const char* kGameMessageThread = "ERROR ON GAME MESSAGE RECEIVE THREAD";
constexpr const char* kGameMessageSend = "ERROR SENDING GAME MESSAGE";
constexpr const char* kGamePointMessageSend = "ERROR SENDING GAME POINT MESSAGE";
// UdpGameConnection::Connect hands this to OpenUdpPeer together with the host and port.
constexpr const char* kConnectUdpGame = "ERROR CONNECTING TO UDP GAME PORT";
// Shown by the UDP receive loop only if errorShown was still 0, so a broken connection reported
// earlier keeps this box from appearing.
constexpr const char* kUdpThread = "ERROR ON UDP MESSAGE RECEIVE THREAD";
constexpr const char* kConnectUdpTest = "ERROR CONNECTING TO UDP TEST PORT";

// Lobby server connection.
constexpr const char* kBadVersion = "Bad MOX version detected -- required version is %f\n";
constexpr const char* kNoRoomObject =
    "ERROR: Can't create room server connection object.\n Try freeing up some memory";

// Room server connection.
constexpr const char* kChatNoRoom =
    "You must enter a room to chat.\n\nClick on a room name and use the Join button to join a "
    "room.";
constexpr const char* kNoGameObject =
    "ERROR: Can't create game server connection object.\nTry freeing up some memory";
constexpr const char* kConnectingToGame = "Connecting to game server...";
constexpr const char* kNoGameData = "ERROR: Problem getting game data. \nGame will not be started.";
constexpr const char* kNoGameThread =
    "ERROR: Game server receive thread not started.\nGame server connection broken.\nGame will "
    "not be started.";

// Game server connection.
constexpr const char* kNoUdpObject =
    "ERROR: Can't create UDP connection.\nTry freeing up some memory";
// Speaks of the object, not the network: OpenGameMessageLink likewise keeps NotCreated, when
// memory runs out, apart from NotConnected.
constexpr const char* kNoGameMessageObject =
    "ERROR: Can't create Game message connection.\nTry freeing up some memory";
constexpr const char* kClientLinksFailed =
    "ERROR: Client connections not successful.\nGame server connection broken.\nGame will not be "
    "started.";
constexpr const char* kNoGameChat =
    "System too low on memory to create game chat.\nPlease close down other applications to "
    "continue.";
// Takes one C string: with Ann it gives "Private from Ann". A std::string has to be passed through
// c_str().
constexpr const char* kPrivateFrom = "Private from %s";

// Lobby server handler.
constexpr const char* kFirewall =
    "The %s room server was unable to connect to your machine.\n\nThis is most often caused by "
    "an active firewall.\nIf you have an active firewall, you cannot use the MOX system.";
// Ends in a space because a mail address must be appended; shown as it stands, the sentence breaks
// off. The session keeps such an address (SupportAddress).
constexpr const char* kObscenity =
    "Our filter detected a possible obscenity.\n\nIf you believe this message was received in "
    "error, please send email to ";
constexpr const char* kRoomCreateFailed = "Room creation failed.\n\nPlease try again.";
constexpr const char* kCommunicationsError = "Communications Error";
constexpr const char* kNicknameUsed = "The nickname you chose was already used.  Please try again.";
constexpr const char* kGamingProfileFailed =
    "Unable to change your Gaming Profile -- an error has occured";
constexpr const char* kChangeProfileFailedCaption = "Change Membership Profile Failed";
constexpr const char* kProfileCommError = "A communications error has occurred.  Please try again.";
// Takes the room's name: Lounge gives "There are currently no Players in Room Lounge!". A buffer
// for the result must allow for the name's length as well as the text's.
constexpr const char* kNoPlayersInRoom = "There are currently no Players in Room %s!";
// The same single place for the room's name as the players' text above, so the two can be filled
// by the same code.
constexpr const char* kNoGamesInRoom = "There are currently no Games in Room %s!";
constexpr const char* kViewGames = "View Games";
// A piece to be put between two others: it starts with a space and leaves its bracket open. After
// Ann, and followed by Chess and a closing bracket, it reads "Ann (Currently in Game Chess)".
constexpr const char* kCurrentlyInGame = " (Currently in Game ";
constexpr const char* kModeratorLabel = "MOX Moderator";
constexpr const char* kSysOpLabel = "Private from SysOp";
constexpr const char* kModeratorMessage = "Moderator Message";
constexpr const char* kNoNewsWindow =
    "Unable to display MOX News & Info window.\nYou may need to free up memory by closing some "
    "applications.";

// Room server handler.
constexpr const char* kNoUdpPort =
    "We were unable to open or connect to a UDP Port.\nYou will not be able to play a game with "
    "your current Internet connection.";
// The quotation marks are part of the result: Lounge gives "Lounge" Room Chat, with the name
// quoted.
constexpr const char* kRoomChatCaption = "\"%s\" Room Chat";
// Takes the room's name once, like the caption; the leading space and the dashes are part of the
// line.
constexpr const char* kRoomChatStart = " ------ Start \"%s\" Room Chat ------";
// Two strings in a fixed order, first the player who asks and then the game. Swapping them still
// compiles but asks the wrong question: Ann and Chess must give "Ann would like to join Game
// Chess."
constexpr const char* kJoinRequest = "%s would like to join Game %s.\nDo you choose to let them?";
// The same order as the join request: the inviting player first, then the game.
constexpr const char* kInvitation = "%s invites you to join Game %s.\nDo you choose to join?";
// The one string is the player who was invited, not the one who reads the text.
constexpr const char* kInvitationDeclined = "Your invitation to %s was declined.";
constexpr const char* kRoomFull = "Room is full.";
constexpr const char* kGameCreationFailed = "ERROR: Game creation failed.\n\nPlease try again.";
constexpr const char* kGameConnectionFailed =
    "ERROR: Connection to game server failed.\nGame will not be started.";
constexpr const char* kJoinDenied = "Request to join game denied";
constexpr const char* kRequestApproved = "Request approved...";
constexpr const char* kEmptyPlayerList =
    "ERROR: Attempted to add player to empty player list.\nProblem joining game.";
// Begins with a space that belongs to the line: Ann gives " Welcome Ann!".
constexpr const char* kWelcome = " Welcome %s!";
constexpr const char* kDisconnectNotice =
    "The Internet connection between you and the Game Server has experienced an error.\nPlease "
    "reconnect and try again.";
// The caption that belongs with the kDisconnectNotice text above.
constexpr const char* kDisconnectNoticeCaption = "Disconnect Notice";

// The UDP test.
constexpr const char* kUdpFirewall =
    "We are unable to successfully complete UDP messsage\ntransmission with your current "
    "Internet Connection.\n\nYou may be behind a firewall.  You will need to establish \na "
    "different connection in order to play this game.";

// Lobby tree.
constexpr const char* kNoUdpTestObject =
    "ERROR: Can't create UDP connection object.\nTry freeing up some memory";
constexpr const char* kTestingUdp = "Testing UDP Message Transfer...";
constexpr const char* kGameInProgress = "You have a game in progress!";

}  // namespace text
