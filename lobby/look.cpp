/*
 * Turns a resource pack's numbered strings and bitmaps, laid over built-in defaults, into the
 * values the lobby windows draw with. A ColourScheme is filled by its constructor and then changed
 * by Apply, so Apply has to run before the colours are read. Inside the scheme red stays in the
 * lowest byte; Rgb turns a colour round on its way out. The font, metrics and picture functions
 * keep nothing between calls, and the tip texts come from fixed tables, not from the pack.
 */
#include "lobby/look.h"

#include <cstdlib>

#include "host/text.h"
#include "lobby/layout.h"

namespace lobby {

namespace {

// Puts red in the lowest byte and blue in the third, so Ref(255, 0, 0) is 0x000000FF and Ref(0, 0,
// 128) is 0x00800000. Each part must lie within 0 to 255, or it would run into the next byte.
constexpr uint32_t Ref(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

// Swaps the outer bytes, so 0x112233 becomes 0x332211; the masks drop a top byte.
uint32_t RgbToRef(uint32_t rgb) { return Ref((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The ids Apply asks the pack for. They match the constructor's keys; an id left out here could
// not be changed by a pack.
const int kSchemeIds[] = {2051, 2052, 2053, 2054, 2055, 2056, 2057,
                          2058, 2059, 2003, 2004, 2005, 2006, 2007};

}  // namespace

// Green stays in the middle byte while red and blue change places. The top byte falls away, so
// 0x02332211 and 0x00332211 both give 0x112233.
uint32_t ColorRefToRgb(uint32_t value) {
    return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

// The two system colours arrive with red highest and go through RgbToRef, so the map starts out in
// a single byte order.
ColourScheme::ColourScheme(uint32_t captionBack, uint32_t captionText) {
    const uint32_t navy = Ref(0, 0, 128), red = Ref(255, 0, 0), black = 0,
                   white = Ref(255, 255, 255);
    // Each id of kSchemeIds gets a value here, so looking one up succeeds even when no pack is
    // applied.
    values_ = {{2051, navy},
               {2052, navy},
               {2053, red},
               {2054, red},
               {2055, black},
               {2056, black},
               {2057, red},
               {2058, black},
               {2059, navy},
               {2003, RgbToRef(captionBack)},
               {2004, RgbToRef(captionText)},
               {2005, white},
               {2006, black},
               {2007, white}};
}

// Entries the pack does not give keep what they held, be it the constructor's value or that of an
// earlier Apply.
void ColourScheme::Apply(const ResourcePack& pack) {
    for (int id : kSchemeIds) {
        std::string text;
        // The comparison is exact: another spelling of the word would go on to ParseColor as a
        // colour.
        if (!pack.String(id, &text) || text.empty() || text == "Default") continue;
        values_[id] = ParseColor(text);
    }
}

// Uses find because operator[] would insert a missing id and does not work on a const map. An
// unknown id yields 0, which is also the value of black.
uint32_t ColourScheme::Value(int id) const {
    auto it = values_.find(id);
    return it == values_.end() ? 0 : it->second;
}

uint32_t ColourScheme::Rgb(int id) const { return ColorRefToRgb(Value(id)); }

// Starts from the defaults of LobbyFont and replaces face and size separately, so a pack may give
// one without the other. A null pack returns the defaults.
LobbyFont FontOf(const ResourcePack* pack) {
    LobbyFont font;
    if (!pack) return font;
    std::string text;
    if (pack->String(2001, &text) && !text.empty()) font.face = text;
    if (pack->String(2002, &text) && !text.empty()) {
        // strtol gives 0 for text that does not start with a number, so such text fails the test
        // below and leaves the size at 80.
        const long size = std::strtol(text.c_str(), nullptr, 10);
        // The cap is applied while the value is still a long, so the cast cannot cut a huge number
        // short: "95" gives 95, "500" gives 120.
        if (size > 0) font.tenths = size > 120 ? 120 : static_cast<int>(size);
    }
    return font;
}

// 720 is 72 points to the inch times ten tenths. Multiplying comes first to keep the precision: 96
// dpi and 80 tenths give 7680 / 720 = 10, while 80 / 720 alone would already be 0.
LobbyFontMetrics MetricsOf(int dpiY, int tenths, int privateWidth) {
    return LobbyFontMetrics{dpiY * tenths / 720, privateWidth};
}

std::shared_ptr<host::ui::Picture> PackOrOwnPicture(const ResourcePack* pack, int packId,
                                                    int ownId) {
    // A pack whose bitmap yields no picture falls through to the library's own one, just as a null
    // pack does.
    if (pack) {
        const std::vector<uint8_t> dib = pack->Bitmap(packId);
        if (auto p = PictureFromDib(dib)) return p;
    }
    return PictureFromDib(OwnBitmap(ownId));
}

namespace {

// The texts as the service wrote them (UTF-8 here, Windows-1252 in the windows).
const std::map<int, const char*>& TipTable() {
    // Built once, on the first call. ToolTip relies on the three ids of a text lying exactly 100
    // apart, so a new text needs all three.
    static const std::map<int, const char*> table = {
        {501, "Join the Room that is currently selected in the tree."},
        {601, "Den Raum betreten, der im Baum angewählt ist."},
        {701, "Entrer dans la salle sélectionnée dans l'arbre."},
        {502, "Join the Game that is currently selected in the tree."},
        {602, "In die Partie einklinken, die im Baum angewählt ist."},
        {702, "Participer à la partie sélectionnée dans l'arbre."},
        {503, "Create a new Game."},
        {603, "Neue Partie erstellen."},
        {703, "Créer une nouvelle partie."},
        {504, "Create a new Room."},
        {604, "Neuen Raum erstellen."},
        {704, "Créer une nouvelle salle."},
        {505, "Invite the Member that is currently selected in the tree to join your game."},
        {605, "Den im Baum angewählten Mitspieler einladen, bei Ihrer Partie mitzumachen."},
        {705, "Inviter le joueur sélectionné dans l'arbre à se joindre à la partie."},
        {506, "Start your current Game."},
        {606, "Ihre gewählte Partie beginnen."},
        {706, "Démarrer la partie sélectionnée."},
        {507, "Leave your current Game."},
        {607, "Ihre gewählte Partie verlassen."},
        {707, "Quitter la partie en cours."},
        {515, "Close MOX."},
        {615, "MOX schließen."},
        {715, "Fermez MOX."},
        {514, "Go to the MOXWEB home page."},
        {614, "Zur Homepage von MOXWEB wechseln."},
        {714, "Allez à la page d'accueil de MOXWEB."},
        {508, "Send chat message to all Members currently selected in the private chat list."},
        {608,
         "Chat-Nachricht an alle Mitspieler schicken, die in der privaten Liste angewählt "
         "sind."},
        {708,
         "Envoyer un message à tous les membres sélectionnés dans la liste de discussion "
         "privée."},
        {509, "Send chat message to all Members in your current Room."},
        {609, "Chat-Nachricht an alle Mitspieler in Ihrem Raum schicken."},
        {709, "Envoyer un message à tous les membres présents dans la salle sélectionnée."},
        {510, "This tree displays a current view of Rooms, Games, and Members."},
        {610, "Dieser Baum zeigt alle aktuellen Räume, Partien und Mitspieler an."},
        {710, "Cet arbre offre une vue des salles, des jeux et des membres sélectionnés."},
        {511, "Private chat messages will be sent to all members selected in this list."},
        {611,
         "Private Chat-Nachrichten werden an alle Mitspieler geschickt, die in dieser Liste "
         "angewählt sind."},
        {711, "Les messages seront envoyés à tous les membres sélectionnés dans cette liste."},
        {512, "Chat messages from all Members in your current Room are displayed here."},
        {612,
         "Hier werden Chat-Nachrichten von allen Mitspielern angezeigt, die sich in Ihrem "
         "gewählten Raum befinden."},
        {712,
         "Les messages de tous les membres de la salle sélectionnée sont affichés à cet "
         "endroit."},
        {513, "Type your chat messages here.  Press [Enter] to send the message."},
        {613,
         "Geben Sie hier Ihre Chat-Nachrichten ein. Drücken Sie [ENTER], um die Nachricht "
         "abzuschicken."},
        {713,
         "Veuillez entrer vos messages à cet endroit puis appuyez sur [Entrée] pour les "
         "envoyer."},
    };
    return table;
}

}  // namespace

std::string ToolTip(int englishId, int language) {
    // The offset is added to the English id: 503 with language 12 looks up 703. An id that is
    // already German would be shifted again, 601 with language 7 becoming 701.
    const int id = englishId + (language == 7 ? 100 : language == 12 ? 200 : 0);
    auto it = TipTable().find(id);
    return it == TipTable().end() ? std::string() : host::Utf8ToCp1252(it->second);
}

// The reference stays valid until the program ends. The rows are not in tip order, 515 and 514
// standing before 508. The size is part of the type, so another tool means raising the 15 here and
// in the header.
const std::array<ToolTipOf, 15>& ToolTips() {
    static const std::array<ToolTipOf, 15> tools = {{{lw::kJoinRoom, 501},
                                                     {lw::kJoinGame, 502},
                                                     {lw::kCreateGame, 503},
                                                     {lw::kCreateRoom, 504},
                                                     {lw::kInvite, 505},
                                                     {lw::kStart, 506},
                                                     {lw::kLeave, 507},
                                                     {lw::kExit, 515},
                                                     {lw::kHomePage, 514},
                                                     {lw::kPrivate, 508},
                                                     {lw::kPublic, 509},
                                                     {lw::kTree, 510},
                                                     {lw::kPrivateList, 511},
                                                     {lw::kChatDisplay, 512},
                                                     {lw::kChatEntry, 513}}};
    return tools;
}

}  // namespace lobby
