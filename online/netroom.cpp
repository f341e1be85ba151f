/*
 * Runs a room's part in on-line play, from entry to departure. Init calls the virtual SetUpOnline,
 * which finds the room in a session, on line outside one, or off line, where OnlineOfferDialog may
 * ask and report back through a callback. After that, messages reach HandleNetMsg: netRoom takes
 * gifts first, and netHeadRoom handles what is left by updating its row of heads. The flags online
 * and inSession steer both classes and decide whether a destructor closes the session; the
 * player's cash lives in the game object and may be absent.
 */
#include "online/netroom.h"

#include <string>

#include "engine/base/routines.h"
#include "engine/platform/application.h"
#include "engine/resources/messagekey.h"
#include "engine/scene/game.h"
#include "engine/scene/onlinesession.h"
#include "engine/widgets/text.h"
#include "host/msgbox.h"
#include "online/headrow.h"
#include "online/netrecords.h"
#include "online/textpattern.h"

// ---- reminder flags ----------------------------------------------------------------------

bool OnlineReminderFlags::onlineOnly = true;
bool OnlineReminderFlags::internetAccess = true;
bool OnlineReminderFlags::onlineAlso = true;

void OnlineReminderFlags::Reset() { onlineOnly = internetAccess = onlineAlso = true; }

// ---- the check box -----------------------------------------------------------------------

CheckToggle::CheckToggle() {
    SetView(kView);
    SetCels(0, 1, 0, 0);
    hotKeys[0] = 'b';  // "&Bug me ..."
}

void CheckToggle::Init() {
    qorButton::Init();
    UpdateAppearance();
}

void CheckToggle::Choose() { SetChecked(!checked_); }

void CheckToggle::SetChecked(bool checked) {
    checked_ = checked;
    UpdateAppearance();
}

void CheckToggle::UpdateAppearance() {
    qorButton::UpdateAppearance();
    // Set after the base class's update, so the tick has the last word on the loop shown.
    SetLoop(checked_ ? 1 : 0);
}

// ---- the offer dialogs --------------------------------------------------------------------

namespace {

// The dialogs' positions inside their picture (view 70, 340 x 300).
constexpr int32_t kCheckX = 24;
constexpr int32_t kCheckY = 196;
constexpr int32_t kLabelGap = 8;
constexpr int32_t kMessageTop = 44;

// Hands out a reference so that callers can both test the flag and clear it. Any number other than
// 136 gets the flag of dialog 141.
bool& FlagOf(int32_t dialog) {
    return dialog == OnlineOfferDialog::kOnlineOnly ? OnlineReminderFlags::onlineOnly
                                                    : OnlineReminderFlags::onlineAlso;
}

}  // namespace

const char* OnlineOfferDialog::Caption(int32_t dialog) {
    return dialog == kOnlineOnly ? "On-Line Only" : "On-Line Also";
}

const char* OnlineOfferDialog::Text(int32_t dialog) {
    // The texts are Windows-1252: dialog 141 quotes with typographic marks.
    return dialog == kOnlineOnly
               ? "This game may only be played on-line.\n\nTo play any on-line game, right-click "
                 "your mouse and select \"Go On-Line\" from the menu."
               : "This game may also be played on-line.\n\nTo play any on-line game, right-click "
                 "your mouse and select \x93Go On-Line\x94 from the menu.";
}

OnlineOfferDialog::OnlineOfferDialog(int32_t dialog, Answer answer)
    : ViewGroup(true, 0), dialog_(dialog), answer_(std::move(answer)) {}

OnlineOfferDialog::~OnlineOfferDialog() {
    // Closed unanswered: the box's tick still counts, the answer is No.
    if (!answered_) {
        answered_ = true;
        if (check_ && !check_->IsChecked()) FlagOf(dialog_) = false;
    }
}

void OnlineOfferDialog::Open() {
    Layout(7);
    // Width and Height are read after Layout: a picture of 340 x 300 lands at 150, 90.
    MoveTo((640 - Width()) / 2, (480 - Height()) / 2);
    SetTitle(Caption(dialog_));
    // The text at the top, the question a line below it (the text views show no empty
    // lines, so the question is a text of its own).
    SetMessage(Text(dialog_));
    qorText* message = Message();
    int32_t questionTop = kMessageTop;
    if (message) {
        const TextSize size = message->Measure(message->Text().c_str(), 0,
                                               static_cast<int32_t>(message->Text().size()));
        message->SetHeight(size.height);
        MoveMessage(13, kMessageTop);
        // One line's height is left free under the measured text: with a text 60 high and lines of
        // 12, the question starts at 44 + 60 + 12 = 116. Without a message view it stays at 44.
        questionTop = kMessageTop + size.height + message->MaxCharHeight();
    }
    question_ = new qorText;
    question_->SetFont(font);
    question_->style.align = kAlignCentre | kAlignCentreVertical;
    question_->SetWidth(Width() - 26);
    question_->SetHeight(message ? message->MaxCharHeight() + 4 : 20);
    question_->SetText(kQuestion);
    question_->MoveTo(13, questionTop);
    AddView(question_, true);
    check_ = new CheckToggle;
    check_->MoveTo(kCheckX, kCheckY);
    AddView(check_, true);
    label_ = new qorText;
    label_->SetFont(font);
    label_->style.align = kAlignLeft | kAlignCentreVertical;
    // The label gets what is left beside the box, less a margin of 13: in a width of 340 with a
    // box 20 wide, 340 - 24 - 20 - 8 - 13 = 275. The box must therefore be made and placed before
    // its label.
    label_->SetWidth(Width() - kCheckX - check_->Rect().Width() - kLabelGap - 13);
    label_->SetHeight(check_->Rect().Height());
    label_->SetText("Bug me about this every time.");
    label_->MoveTo(kCheckX + check_->Rect().Width() + kLabelGap, check_->Rect().top);
    AddView(label_, true);
}

void OnlineOfferDialog::OnYes() {
    ViewGroup::OnYes();
    Finish(true);
}

void OnlineOfferDialog::OnNo() {
    ViewGroup::OnNo();
    Finish(false);
}

// Takes the first answer and ignores later ones. The callback is moved to a local and the dialog
// handed to DisposeLater before the call, so no member is touched once the callback has run.
void OnlineOfferDialog::Finish(bool yes) {
    if (answered_) return;
    answered_ = true;
    if (check_ && !check_->IsChecked()) FlagOf(dialog_) = false;
    Answer answer = std::move(answer_);
    answer_ = nullptr;
    DisposeLater(this);
    if (answer) answer(yes);
}

void OnlineOfferDialog::Forget() { answer_ = nullptr; }

// ---- netRoom ------------------------------------------------------------------------------

netRoom::netRoom() = default;

netRoom::~netRoom() {
    if (offer_) {
        // The dialog's callback holds this room's pointer, so it must be cut before the room is
        // gone.
        offer_->Forget();
        offer_ = nullptr;
    }
    qorGame* game = qorGame::Instance();
    // A head room's destructor runs before this one and clears inSession, so the session is not
    // closed a second time here.
    if (game && inSession && game->IsOnline()) game->CloseGameSession();
    Unregister();
}

void netRoom::Init() {
    qorRoom::Init();
    // Comes before Register, so a head room has had its chance to make a row before messages can
    // arrive.
    SetUpOnline();
    Register();
}

void netRoom::SetUpOnline() {
    qorGame* game = qorGame::Instance();
    if (!game) return;
    if (game->IsOnline()) {
        online = true;
        if (game->IsSessionConnected()) {
            game->LobbyWindowCommand(OnlineSession::kLobbyMinimise);
            game->RequestWindowRaise();
            inSession = true;
            joinedWhileRunning = game->WasGameRunning();
        } else if (game->HasLobbyWindow()) {
            // On line but in no game: online is set while inSession stays false, and a head room
            // then makes neither row.
            game->LobbyWindowCommand(OnlineSession::kLobbyRaise);
            const std::string caption = MessageKey(0, 27, 39, kLobbyBoxCaptionCond, 1).GetText();
            const std::string text = MessageKey(0, 27, 39, kLobbyBoxTextCond, 1).GetText();
            host::MessageBox(caption, text, host::Buttons::Ok, host::Icon::Information);
        }
        return;
    }
    OfferOnline();
}

bool netRoom::OfferOnline() {
    // A dialog still open counts as shown, so a second call does not stack another on top.
    if (offer_) return true;
    const int32_t dialog =
        onlineOnly ? OnlineOfferDialog::kOnlineOnly : OnlineOfferDialog::kOnlineAlso;
    if (!FlagOf(dialog)) return false;
    offer_ = new OnlineOfferDialog(dialog, [this](bool yes) {
        // Cleared before the answer is passed on, so an OfferAnswered that offers again gets a new
        // dialog instead of finding the finished one.
        offer_ = nullptr;
        OfferAnswered(yes);
    });
    offer_->Open();
    return true;
}

void netRoom::OfferAnswered(bool yes) {
    if (!yes) return;
    if (qorGame* game = qorGame::Instance()) {
        game->StartOnline();
        online = true;
    }
}

// A debt is only wiped out, whatever the size of the gift: -50 with a gift of 200 gives 0, while
// 100 with 200 gives 300.
double CashAfterGift(double cash, double amount) { return cash < 0.0 ? 0.0 : cash + amount; }

bool netRoom::HandleNetMsg(NetMsg& message) {
    if (netrec::TypeOf(message) != netrec::kGift) return false;
    qorGame* game = qorGame::Instance();
    double amount = 0.0;
    // Only a player of the game gives, and only a real amount.
    if (!game || !game->cash || !netrec::ReadGift(message, amount) ||
        !game->IsSessionPlayer(message.Sender()))
        return true;
    *game->cash = CashAfterGift(*game->cash, amount);
    // Saving and announcing follow the change because SendToAll reads the cash afresh from the
    // game. A refused gift has already returned true above, so it counts as handled and goes no
    // further.
    game->SaveCash(false);
    BankrollMsg::SendToAll();
    std::string name;
    game->GetPlayerName(name, message.Sender());
    std::string money = FormatCurrency(amount);
    if (money.size() > 30) money.resize(30);
    const std::string text = FillPattern(MessageKey(0, 61, 9, 1, 1).GetText(), {name, money});
    // With another message dialog up, only this notice is dropped; the money has been added all
    // the same.
    if (!game->messageDialog) {
        auto* box = new InfoBox;
        game->messageDialog = box;
        box->Open();
        box->SetMessage(text.c_str());
    }
    return true;
}

// ---- messages 7 and 8 ----------------------------------------------------------------------

void BankrollMsg::SendToAll() {
    qorGame* game = qorGame::Instance();
    if (!game || !game->IsSessionConnected()) return;
    const netrec::Bytes bytes = netrec::MakeBankroll(game->cash ? *game->cash : 0.0);
    game->SendToAll(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
}

void MoneyGiftMsg::SendTo(int32_t player, double amount) {
    qorGame* game = qorGame::Instance();
    // The negated comparison also stops NaN, and IsCash stops infinity, so what passes here also
    // passes ReadGift at the other end. The giver's own cash is not touched.
    if (!game || !game->IsSessionConnected() || !(amount > 0.0) || !netrec::IsCash(amount)) return;
    const netrec::Bytes bytes = netrec::MakeGift(amount);
    game->SendToPlayer(player, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// ---- netHeadRoom ---------------------------------------------------------------------------

namespace {
// Read when a room sets up its row, so a maker registered later does not reach rooms already
// entered.
HeadRowMaker g_headRowMaker = nullptr;
}

void SetHeadRowMaker(HeadRowMaker maker) { g_headRowMaker = maker; }
HeadRowMaker CurrentHeadRowMaker() { return g_headRowMaker; }

netHeadRoom::~netHeadRoom() {
    qorGame* game = qorGame::Instance();
    if (game && inSession) {
        game->CloseGameSession();
        inSession = false;  // the game is left once
    }
    delete singleHeads_;
    singleHeads_ = nullptr;
    delete multiHeads_;
    multiHeads_ = nullptr;
}

// Answers null when there is no maker or the maker makes nothing; the message handlers test for
// that. The room owns the row and deletes it in its destructor.
HeadRow* netHeadRoom::MakeRow(bool multiPlayer) {
    if (!g_headRowMaker) return nullptr;
    HeadRow* row = g_headRowMaker(multiPlayer, *this);
    if (!row) return nullptr;
    row->Init();
    row->Show();
    row->SetPriority(kHeadPriority);
    return row;
}

// A negative player number means the whole session. The persona is clamped because MakeHead keeps
// just its low byte.
void netHeadRoom::SendOwnHead(int32_t toPlayer) {
    qorGame* game = qorGame::Instance();
    if (!game) return;
    int32_t persona = 0;
    if (VApplication* app = VApplication::Instance()) persona = app->settings.persona;
    const netrec::Bytes bytes =
        netrec::MakeHead(netrec::ClampPersona(persona), game->cash ? *game->cash : 0.0);
    if (toPlayer >= 0) {
        game->SendToPlayer(toPlayer, bytes.data(), static_cast<uint32_t>(bytes.size()));
    } else {
        game->SendToAll(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    }
}

void netHeadRoom::SetUpOnline() {
    netRoom::SetUpOnline();
    // While an offer waits for its answer, online is still false, so the single-player heads are
    // made behind the dialog.
    if (!online) {
        singleHeads_ = MakeRow(false);
    } else if (inSession) {
        // The row is made before the own head goes out, because the heads sent in answer need a
        // row to appear in.
        multiHeads_ = MakeRow(true);
        SendOwnHead(-1);
    }
}

bool netHeadRoom::HandleNetMsg(NetMsg& message) {
    if (netRoom::HandleNetMsg(message)) return true;
    const int32_t sender = message.Sender();
    switch (netrec::TypeOf(message)) {
    case kNetMsgPlayerLeft:
        if (multiHeads_ && multiHeads_->FindShownPlayer(sender) >= 0)
            multiHeads_->RemovePlayer(sender);
        return true;
    case kNetMsgPlayerJoined: return true;
    case netrec::kHead: {
        netrec::Head head;
        // Unusable head messages are still reported as taken, so they are not offered elsewhere as
        // unknown.
        if (!multiHeads_ || !netrec::ReadHead(message, head)) return true;
        qorGame* game = qorGame::Instance();
        if (game && !game->IsSessionPlayer(sender)) return true;
        // Must be asked before ShowPlayer, after which the sender would count as shown and get no
        // answer. When B enters and sends its head to all, A does not show B yet, so A answers and
        // shows B. B answers A once in the same way; A now shows B already, and the exchange ends.
        if (multiHeads_->FindShownPlayer(sender) < 0) SendOwnHead(sender);
        multiHeads_->ShowPlayer(sender, head.persona);
        multiHeads_->SetPlayerMoney(sender, head.cash);
        return true;
    }
    case netrec::kBankroll: {
        double cash = 0.0;
        // Money for a player without a head is dropped; the head message brings its own cash when
        // the head appears.
        if (multiHeads_ && netrec::ReadBankroll(message, cash) &&
            multiHeads_->FindShownPlayer(sender) >= 0)
            multiHeads_->SetPlayerMoney(sender, cash);
        return true;
    }
    default: return false;
    }
}
