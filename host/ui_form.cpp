/*
 * Builds Qt windows from FormSpec descriptions and passes what the user does in them to a
 * FormHandler, which reads and changes the window through the Form interface that QtForm
 * implements. RunModal keeps its QtForm on the UI thread's stack until End is called; OpenWindow
 * stores its form in OpenForms, and End queues its removal. In a scripted run the steps of one
 * shared script are taken in order and ApplyPair works the same widgets in place of a person.
 * Widgets are touched on the UI thread only; g_windowMutex guards the table of window ids and
 * g_scriptMutex the script.
 */
#include "host/ui_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "host/atomicfile.h"
#include "host/ui.h"
#include "host/ui_private.h"
#include "host/ui_widgets.h"
#include "host/ui_window.h"

namespace host::ui {

namespace {

// This one number serves as the result of a form that never got another, as the id of the click
// that Escape reports, and as the answer when no script step or no UI thread is there.
constexpr int kCancelId = 2;

// ---- The dialog script ----

struct Step {
    // Compared with the name in the FormSpec, exactly and with case. The pairs below keep their
    // written order and may repeat a key, so one step can press several buttons in turn.
    std::string form;
    std::vector<std::pair<std::string, std::string>> pairs;
};

// loaded says that the environment has been looked at, active that a script is in force. An active
// script with no steps left still counts: its forms are then cancelled instead of being shown to a
// person. next is the index of the first step not yet taken.
struct Script {
    bool loaded = false;
    bool active = false;
    std::vector<Step> steps;
    size_t next = 0;
};

// Guards g_script. It is not recursive, so it must be released before calling another function
// that takes it, such as TakeStep or FormsScripted.
std::mutex g_scriptMutex;
Script g_script;

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Splits at unescaped separators; escapes are kept for the next level.
std::vector<std::string> SplitEscaped(const std::string& s, const std::string& separators) {
    // There is one more part than there are separators, so an empty text gives one empty part.
    // Split at commas, "a\,b,c" gives "a\,b" and "c". A backslash at the very end has nothing to
    // escape and is kept as an ordinary character.
    std::vector<std::string> parts;
    std::string cur;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            cur += s[i];
            cur += s[++i];
        } else if (separators.find(s[i]) != std::string::npos) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += s[i];
        }
    }
    parts.push_back(cur);
    return parts;
}

// The character after a backslash is taken as it stands: a backslash followed by n gives the
// letter n, not a line break.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
        out += s[i];
    }
    return out;
}

// "login: user= bob, press=ok; menu" gives a step for login with the pairs (user, " bob") and
// (press, "ok"), then a step for menu without pairs. Empty lines and those starting with # give no
// step.
std::vector<Step> ParseSteps(const std::string& text) {
    std::vector<Step> steps;
    for (const std::string& raw : SplitEscaped(text, ";\n")) {
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        size_t colon = line.find(':');
        Step step;
        // Without a colon the position is npos, and substr then takes the whole line as the name.
        // The key of an item without an equals sign is found in the same way.
        step.form = Trim(line.substr(0, colon));
        if (colon != std::string::npos) {
            for (const std::string& item : SplitEscaped(line.substr(colon + 1), ",")) {
                // Blanks typed into a box count: a value is kept as written.
                if (Trim(item).empty()) continue;
                size_t eq = item.find('=');
                std::string key = Trim(item.substr(0, eq));
                // Only the first equals sign divides, so a value may hold more of them: "a=b=c" is
                // key a with value "b=c". Escapes are undone here, after the last split at this
                // level.
                std::string value = eq == std::string::npos ? "" : Unescape(item.substr(eq + 1));
                step.pairs.emplace_back(key, value);
            }
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

// The caller holds g_scriptMutex. loaded is set before anything else, so that the environment is
// read once, even when it names no script.
void LoadScript() {
    if (g_script.loaded) return;
    g_script.loaded = true;
    const char* env = std::getenv("HOST_UI_SCRIPT");
    if (!env) return;
    // Set before the text is examined: a variable that is present but empty still makes the run
    // scripted.
    g_script.active = true;
    std::string text = env;
    if (!text.empty() && text[0] == '@') {
        std::string bytes;
        if (!ReadFile(text.substr(1), bytes))
            std::fprintf(stderr, "dialog script %s cannot be read\n", text.c_str() + 1);
        text = bytes;
    }
    g_script.steps = ParseSteps(text);
}

// The next step when it is meant for this form.
bool TakeStep(const std::string& form, Step& step) {
    // A step meant for another form stays where it is and next does not move. Steps are therefore
    // used strictly in script order, and one for a form that never opens holds up those behind it.
    std::lock_guard<std::mutex> g(g_scriptMutex);
    LoadScript();
    if (g_script.next >= g_script.steps.size() || g_script.steps[g_script.next].form != form)
        return false;
    step = g_script.steps[g_script.next++];
    return true;
}

void WriteLog(const std::string& line) {
    // The line is put together first and written with one call, so that output of other threads
    // does not land in the middle of it.
    std::string out = "dialog: " + line + "\n";
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

// ---- Windows of the UI thread ----

std::mutex g_windowMutex;
// The pointers are not owned. A QtForm enters its dialog when constructed and removes it as the
// last act of its destructor. Other threads may look for an id here, but the widget behind it
// belongs to the UI thread.
std::map<WindowId, QWidget*> g_windows;
std::vector<WindowId> g_running;  // the modal forms, innermost last (UI thread only)
// Starts at 1 because 0 stands for no window. It only counts up, so an old id does not lead to a
// window opened later.
WindowId g_nextId = 1;

class QtForm;

// Hands the window's own Qt events to its QtForm, which decides what they mean. The form owns the
// dialog and outlives it, so the reference holds for the dialog's whole life.
class FormDialog : public QDialog {
public:
    FormDialog(QtForm& form, QWidget* parent) : QDialog(parent), form_(form) {}
    // Set by QtForm::End. It lets closeEvent tell a close that the form itself asked for from one
    // the user asked for.
    bool ending = false;
    // Qt's function is protected and takes true for forward, hence this wrapper and the negation.
    bool FocusNext(bool backward) { return focusNextPrevChild(!backward); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QtForm& form_;
};

// The client area: below the menu bar, holding the controls, tiled with the
// background picture when there is one.
class ClientArea : public QWidget {
public:
    ClientArea(QWidget* parent, QPixmap background) : QWidget(parent), background_(background) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        if (background_.isNull()) return;
        QPainter p(this);
        // The last argument is the point of the tiling that falls on the corner of the repainted
        // part. Passing the corner itself keeps the pattern fixed to the widget: with a picture 64
        // wide, a repaint from x = 100 starts at picture column 36.
        p.drawTiledPixmap(e->rect(), background_, e->rect().topLeft());
    }

private:
    QPixmap background_;
};

// Keys and mouse buttons of the windows that route them: the window's handler sees a
// key before its control does, and nothing gets through while the wait cursor shows.
class InputRouter : public QObject {
public:
    static InputRouter& Get();
    // Keyed by top-level window, with neither side owned. The destructor of QtForm calls Remove
    // before it deletes anything, so the filter cannot reach a form that is being taken down.
    void Add(QWidget* window, QtForm* form) { forms_[window] = form; }
    void Remove(QWidget* window) { forms_.erase(window); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::map<QWidget*, QtForm*> forms_;
};

// One window, modal or modeless, and the Form its handler works with. A typical call looks up the
// widget by id, casts it to the class it needs, and does nothing or returns a neutral value such
// as an empty text or -1 when that fails. Handlers can thus name a control that this window lacks.
class QtForm : public Form {
public:
    QtForm(const FormSpec& spec, FormHandler& handler, QWidget* owner, bool modeless)
        : spec_(spec), handler_(handler), modeless_(modeless) {
        dialog_ = new FormDialog(*this, owner);
        dialog_->setWindowTitle(ToQt(spec.caption));
        if (modeless) {
            // These flags replace the dialog's defaults, so a modeless window gets a title bar
            // with exactly the buttons asked for.
            Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                    Qt::WindowCloseButtonHint;
            if (spec.minimiseButton) flags |= Qt::WindowMinimizeButtonHint;
            if (spec.resizable) flags |= Qt::WindowMaximizeButtonHint;
            dialog_->setWindowFlags(flags);
        }
        if (spec.icon) dialog_->setWindowIcon(QIcon(ToPixmap(spec.icon)));
        QFont font("DejaVu Sans");
        font.setPixelSize(12);
        if (!spec.fontFace.empty()) {
            font = QFont(ToQt(spec.fontFace));
            // The size comes in tenths of a point: 85 gives 8.5 points, while 0 or less gives 8.
            // Without a font name the 12 pixel font above stays.
            font.setPointSizeF(spec.fontTenths > 0 ? spec.fontTenths / 10.0 : 8.0);
        }
        dialog_->setFont(font);
        if (!spec.menuBar.empty()) BuildMenuBar();
        // OnResized uses client_ without a test, so the client area is made before the dialog is
        // given its size.
        client_ = new ClientArea(dialog_, ToPixmap(spec.background));
        const int top = MenuHeight();
        // The width and height of the spec are those of the client area. A menu bar adds to them:
        // 300 with a bar of 22 makes a dialog 322 high.
        client_->setGeometry(0, top, spec.width, spec.height);
        if (spec.resizable)
            dialog_->resize(spec.width, spec.height + top);
        else
            dialog_->setFixedSize(spec.width, spec.height + top);
        {
            std::lock_guard<std::mutex> g(g_windowMutex);
            id_ = g_nextId++;
            g_windows[id_] = dialog_;
        }
        Build();
        // A modal form with dialog keys and no input blocking is left out: its handler gets no
        // OnKey calls, and its keys take Qt's usual way to the control and then to the dialog.
        if (modeless || !spec.dialogKeys || spec.blockInputWhileWaiting)
            InputRouter::Get().Add(dialog_, this);
    }
    // The window counts as existing (WindowExists) until its widgets are gone: a
    // thread that waited for it to go may then end the process.
    ~QtForm() override {
        InputRouter::Get().Remove(dialog_);
        // The timers and the popup have no Qt parent and must be deleted by hand. Their callbacks
        // hold this pointer, so they may not outlive the form. The other widgets go with the
        // dialog.
        for (auto& [id, t] : timers_) delete t;
        delete popup_;
        delete dialog_;
        std::lock_guard<std::mutex> g(g_windowMutex);
        g_windows.erase(id_);
    }

    FormDialog* dialog() { return dialog_; }
    bool ended() const { return ended_; }
    int result() const { return result_; }
    const FormSpec& spec() const { return spec_; }
    bool modeless() const { return modeless_; }
    FormHandler& handler() { return handler_; }

    void Fire(int id, Event e) {
        EventInfo info;
        info.id = id;
        info.event = e;
        FireInfo(info);
    }
    void FireInfo(const EventInfo& info) {
        // Once End has been called the handler hears nothing more. A timer tick or a signal set
        // off by the closing itself is dropped here.
        if (!ended_) handler_.OnWindowEvent(*this, info);
    }
    void Open() { handler_.OnOpen(*this); }

    // Enter and Escape, as the dialog box of the system treats them.
    bool HandleKey(int key) {
        // True means the key is used up, even if nothing came of it. QDialog must not see Enter or
        // Escape in that case, as it would act on them by itself.
        if (!spec_.dialogKeys) return false;
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (!enter && key != Qt::Key_Escape) return false;
        if (spec_.pagesIgnoreKeys && FocusInPage()) return true;
        if (!enter) {
            // Escape does not close the window: it reports a click on the cancel id, and the
            // handler decides whether to call End.
            Fire(kCancelId, Event::kClicked);
            return true;
        }
        // The first button marked as default settles the matter. If it is disabled or hidden,
        // Enter does nothing and no later button is tried.
        for (const Control& c : spec_.controls) {
            if (c.kind != Kind::kButton || !c.isDefault) continue;
            QWidget* w = Widget(c.id);
            if (w && w->isEnabled() && w->isVisible()) static_cast<QPushButton*>(w)->click();
            return true;
        }
        return true;
    }

    // The close button arrives as a click on closeId. The window stays open until the handler
    // calls End.
    void OnClose() { Fire(spec_.closeId, Event::kClicked); }
    void OnResized() {
        // A minimised window keeps the client area it had, so its controls are not laid out for a
        // size nobody sees.
        if (dialog_->isMinimized()) return;
        const int top = MenuHeight();
        client_->setGeometry(0, top, dialog_->width(), std::max(0, dialog_->height() - top));
        // Sizes set before the window is shown adjust the client area but are not reported to the
        // handler.
        if (!dialog_->isVisible()) return;
        EventInfo info;
        info.event = Event::kResized;
        info.area = {0, 0, client_->width(), client_->height()};
        FireInfo(info);
    }
    void OnStateChanged() {
        if (dialog_->isMinimized()) Fire(0, Event::kMinimised);
    }
    void OnActivated() {
        // Activation ends a flash, so the flag is cleared before the handler is told and Flashing
        // is already false when it asks.
        flashing_ = false;
        Fire(0, Event::kActivated);
    }

    // What the input router asks: the control a widget belongs to.
    int ControlOf(QWidget* w) const {
        // The widget hit may be an inner part of a control, such as the line edit of a combo box,
        // so the search climbs until it meets a registered widget. The result is 0 for the dialog
        // itself, for unregistered widgets and for controls that were given no id.
        for (; w && w != dialog_; w = w->parentWidget()) {
            auto it = ids_.find(w);
            if (it != ids_.end()) return it->second;
        }
        return 0;
    }

    // ---- Form ----
    WindowId Id() const override { return id_; }
    // Width and Height measure the client area: neither the menu bar nor the frame is counted.
    int Width() const override { return client_->width(); }
    int Height() const override { return client_->height(); }

    std::string Text(int id) const override {
        QWidget* w = Widget(id);
        if (auto* e = qobject_cast<QLineEdit*>(w)) return FromQt(e->text());
        // For an editable box this is the text typed in, which need not be one of its entries.
        if (auto* c = qobject_cast<QComboBox*>(w)) return FromQt(c->currentText());
        if (auto* l = qobject_cast<QLabel*>(w)) return FromQt(l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return FromQt(b->text());
        if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return FromQt(t->toPlainText());
        if (auto* g = qobject_cast<QGroupBox*>(w)) return FromQt(g->title());
        if (auto* c = dynamic_cast<ChatWidget*>(w)) return c->Text();
        return std::string();
    }
    void SetText(int id, const std::string& text) override {
        QWidget* w = Widget(id);
        if (!w) return;
        // Changes made from code are not to come back to the handler as events of the user, so the
        // setters block the widget's signals. The line edit of a combo box is an object of its own
        // and needs a second blocker.
        QSignalBlocker block(w);
        const QString q = ToQt(text);
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(q);
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->isEditable()) {
                QSignalBlocker blockEdit(c->lineEdit());
                c->setEditText(q);
            }
        }
        if (auto* l = qobject_cast<QLabel*>(w)) l->setText(q);
        if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(q);
        if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setPlainText(q);
        if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(q);
    }
    bool Checked(int id) const override {
        auto* b = qobject_cast<QAbstractButton*>(Widget(id));
        return b && b->isChecked();
    }
    void SetChecked(int id, bool checked) override {
        auto* b = qobject_cast<QAbstractButton*>(Widget(id));
        if (!b) return;
        QSignalBlocker block(b);
        b->setChecked(checked);
    }
    void AddItem(int id, const std::string& text) override {
        if (auto* c = Combo(id)) {
            QSignalBlocker block(c);
            // Qt makes the first entry of an empty combo box the current one and puts it into the
            // edit field. Restoring the text keeps what was typed or set there.
            const QString keep = c->currentText();
            c->addItem(ToQt(text));
            if (c->isEditable()) c->setEditText(keep);
        }
    }
    int ItemCount(int id) const override {
        auto* c = Combo(id);
        return c ? c->count() : 0;
    }
    std::string Item(int id, int index) const override {
        auto* c = Combo(id);
        return c && index >= 0 && index < c->count() ? FromQt(c->itemText(index)) : "";
    }
    void Select(int id, int index) override {
        auto* c = Combo(id);
        // An index outside the list is ignored, and that includes -1: Select cannot clear a
        // selection.
        if (!c || index < 0 || index >= c->count()) return;
        QSignalBlocker block(c);
        c->setCurrentIndex(index);
        if (c->isEditable()) {
            QSignalBlocker blockEdit(c->lineEdit());
            c->setEditText(c->itemText(index));
        }
    }
    int Selected(int id) const override {
        auto* c = Combo(id);
        if (!c || c->currentIndex() < 0) return -1;
        // Typing into an editable box can leave the current index where it was. An entry therefore
        // counts as selected only while the text still equals it: with "Blue" current and "Blu"
        // typed, the result is -1.
        return c->itemText(c->currentIndex()) == c->currentText() ? c->currentIndex() : -1;
    }
    int Code(int group) const override {
        auto it = groups_.find(group);
        // -1 stands both for an unknown group and for one with no button checked.
        return it == groups_.end() ? -1 : it->second->checkedId();
    }
    void SetCode(int group, int code) override {
        auto it = groups_.find(group);
        if (it == groups_.end()) return;
        QButtonGroup* g = it->second;
        // In an exclusive group, checking one button clears the others. A code that no button has
        // goes on to the part below, which leaves the whole group unchecked.
        if (QAbstractButton* b = g->button(code)) {
            QSignalBlocker block(b);
            b->setChecked(true);
            return;
        }
        // An exclusive group cannot be emptied while exclusive.
        g->setExclusive(false);
        for (QAbstractButton* b : g->buttons()) {
            QSignalBlocker block(b);
            b->setChecked(false);
        }
        g->setExclusive(true);
    }
    void SetReadOnly(int id, bool readOnly) override {
        QWidget* w = Widget(id);
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(readOnly);
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
            c->lineEdit()->setReadOnly(readOnly);
        if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setReadOnly(readOnly);
    }
    bool ReadOnly(int id) const override {
        QWidget* w = Widget(id);
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->isReadOnly();
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->isEditable() && c->lineEdit()->isReadOnly();
        if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->isReadOnly();
        return false;
    }
    void SetEnabled(int id, bool enabled) override {
        if (QWidget* w = Widget(id)) w->setEnabled(enabled);
    }
    bool Enabled(int id) const override {
        QWidget* w = Widget(id);
        return w && w->isEnabled();
    }
    void SetVisible(int id, bool visible) override {
        if (QWidget* w = Widget(id)) w->setVisible(visible);
        // The wish is recorded apart from the widget, because Qt reports a control as invisible
        // while its window is hidden or its page is in the background. Visible answers from this
        // record, so it does not depend on what is on screen.
        hidden_[id] = !visible;
    }
    bool Visible(int id) const override {
        auto it = hidden_.find(id);
        return Widget(id) && (it == hidden_.end() || !it->second);
    }
    void Move(int id, Area a) override {
        // The position is relative to the control's parent, which is its tab page if it has one
        // and the client area otherwise. Place returns the same kind of coordinates.
        if (QWidget* w = Widget(id)) w->setGeometry(a.x, a.y, a.width, a.height);
    }
    Area Place(int id) const override {
        QWidget* w = Widget(id);
        if (!w) return Area{};
        QRect r = w->geometry();
        return Area{r.x(), r.y(), r.width(), r.height()};
    }
    void Focus(int id, bool selectAll) override {
        QWidget* w = Widget(id);
        if (!w) return;
        w->setFocus(Qt::OtherFocusReason);
        if (!selectAll) return;
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable()) c->lineEdit()->selectAll();
    }
    // The dialog remembers its focus widget while another window is active, so this also answers
    // for a window in the background.
    int Focused() const override { return ControlOf(dialog_->focusWidget()); }
    int Page() const override { return tabs_ ? tabs_->currentIndex() : -1; }
    void SetPage(int page) override {
        if (!tabs_) return;
        // A page chosen from code raises no kPageShown; one chosen by the user does.
        QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(page);
    }
    void Raise() override {
        dialog_->raise();
        dialog_->activateWindow();
    }
    void End(int result) override {
        // The first call decides the result and later ones are ignored. AnswerFromScript relies on
        // this when it calls End after a cancel click that may already have ended the form.
        if (ended_) return;
        ended_ = true;
        result_ = result;
        // ended_ and ending are both set before the window is hidden, so that the closing neither
        // reaches the handler nor is refused by closeEvent.
        dialog_->ending = true;
        if (modeless_) {
            dialog_->hide();
            // End may be called from a handler that runs inside a signal of one of this window's
            // widgets. Deleting the form now would destroy that widget under its own call, so the
            // removal is queued.
            CloseLater(id_);
        } else {
            // A modal form stays alive on the stack of RunOnUiThread; done hides it and makes a
            // running exec return.
            dialog_->done(result);
        }
    }
    std::shared_ptr<Picture> Grab() const override {
        auto impl = std::make_unique<Picture::Impl>();
        impl->image = dialog_->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        return std::make_shared<Picture>(std::move(impl));
    }

    // ---- windows ----
    void SetTitle(const std::string& title) override { dialog_->setWindowTitle(ToQt(title)); }
    std::string Title() const override { return FromQt(dialog_->windowTitle()); }
    void ShowWindow(Show how) override {
        switch (how) {
        case Show::kNormal: dialog_->showNormal(); break;
        case Show::kHidden: dialog_->hide(); break;
        case Show::kMinimised: dialog_->showMinimized(); break;
        case Show::kRestored:
            dialog_->showNormal();
            dialog_->raise();
            dialog_->activateWindow();
            break;
        }
    }
    // Qt counts a minimised window as visible, hence the second test.
    bool Shown() const override { return dialog_->isVisible() && !dialog_->isMinimized(); }
    bool Minimised() const override { return dialog_->isMinimized(); }
    bool Active() const override { return dialog_->isActiveWindow(); }
    Area Frame() const override {
        const QRect r = dialog_->frameGeometry();
        return {r.x(), r.y(), r.width(), r.height()};
    }
    void SetFrame(Area a) override {
        // The area given is that of the outer frame, while Qt sets the inner one. If the frame
        // begins 4 left and 28 above the inner area and is 8 wider and 32 taller, then {100, 100,
        // 400, 300} becomes an inner area at 104, 128 of 392 by 268.
        const QRect frame = dialog_->frameGeometry(), inner = dialog_->geometry();
        const int dx = inner.x() - frame.x(), dy = inner.y() - frame.y();
        const int dw = frame.width() - inner.width(), dh = frame.height() - inner.height();
        dialog_->setGeometry(a.x + dx, a.y + dy, std::max(1, a.width - dw),
                             std::max(1, a.height - dh));
        // Tells OpenWindow that the handler chose a position, so that it does not centre the
        // window.
        placed_ = true;
    }
    bool placed() const { return placed_; }
    void SetTopmost(bool topmost) override {
        // Leaving early matters because changing the flag hides the window for a moment, which
        // would flicker on a call that changes nothing.
        if (Topmost() == topmost) return;
        const bool visible = dialog_->isVisible();
        dialog_->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
        if (visible) dialog_->show();  // a change of the flags hides the window
    }
    bool Topmost() const override {
        return dialog_->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    }
    void Flash(bool on) override {
        flashing_ = on;
        // With 0 as duration the alert lasts until the window is activated. Turning it off here
        // only clears the flag; the alert itself is not withdrawn.
        if (on) QApplication::alert(dialog_, 0);
    }
    bool Flashing() const override { return flashing_; }
    void StartTimer(int id, int ms) override {
        // The reference creates an empty entry on first use. A second start for the same id reuses
        // the timer with the new interval, and it repeats until StopTimer, which keeps the object
        // for later.
        QTimer*& t = timers_[id];
        if (!t) {
            t = new QTimer();
            QObject::connect(t, &QTimer::timeout, [this, id] { Fire(id, Event::kTimer); });
        }
        t->start(ms);
    }
    void StopTimer(int id) override {
        auto it = timers_.find(id);
        if (it != timers_.end()) it->second->stop();
    }
    bool TimerRunning(int id) const override {
        auto it = timers_.find(id);
        return it != timers_.end() && it->second->isActive();
    }
    void SetToolTipsActive(bool active) override {
        tipsActive_ = active;
        for (const Control& c : spec_.controls)
            if (QWidget* w = WidgetOf(c); w && !c.tip.empty())
                w->setToolTip(active ? ToQt(c.tip).toHtmlEscaped() : QString());
    }
    bool ToolTipsActive() const override { return tipsActive_; }
    void FocusNext(bool backward) override { dialog_->FocusNext(backward); }
    void TypeAtEnd(int id, const std::string& text) override {
        auto* e = qobject_cast<QLineEdit*>(Widget(id));
        if (!e) return;
        e->setFocus(Qt::OtherFocusReason);
        // Moving to the end without marking drops any selection, so that insert adds to the text
        // instead of replacing the marked part.
        e->end(false);
        e->insert(ToQt(text));
    }
    void Repaint(int id) override {
        // Id 0 stands for the whole window.
        if (QWidget* w = id ? Widget(id) : dialog_) w->update();
    }

    // ---- menus ----
    void SetCommand(int id, bool enabled, bool checked) override {
        // One command id may stand at several places of the menu bar, and all of them are kept
        // alike. That is why the getters below may read just the first. Entries of a popup menu
        // are not reached.
        for (QAction* a : Actions(id)) {
            a->setEnabled(enabled);
            // An action can carry a tick only while it is checkable, so this comes first. An entry
            // that has once been ticked stays checkable afterwards.
            a->setCheckable(checked || a->isCheckable());
            a->setChecked(checked);
        }
    }
    void SetCommandText(int id, const std::string& text) override {
        for (QAction* a : Actions(id)) a->setText(ToQt(text));
    }
    bool CommandEnabled(int id) const override {
        auto a = Actions(id);
        return !a.empty() && a.front()->isEnabled();
    }
    bool CommandChecked(int id) const override {
        auto a = Actions(id);
        return !a.empty() && a.front()->isChecked();
    }
    std::string CommandText(int id) const override {
        auto a = Actions(id);
        return a.empty() ? std::string() : FromQt(a.front()->text());
    }
    void InsertMenu(int index, const MenuItem& popup) override {
        if (!menuBar_) return;
        QMenu* menu = BuildMenu(popup, menuBar_, true);
        const QList<QAction*> tops = menuBar_->actions();
        // An index outside the present menus, such as -1, appends the new menu at the end.
        if (index >= 0 && index < tops.size())
            menuBar_->insertMenu(tops[index], menu);
        else
            menuBar_->addMenu(menu);
        WatchMenus();
    }
    std::vector<std::string> MenuTitles() const override {
        std::vector<std::string> out;
        if (menuBar_)
            for (QAction* a : menuBar_->actions()) out.push_back(FromQt(a->text()));
        return out;
    }
    void PopupMenu(const std::vector<MenuItem>& items, int x, int y) override {
        // Kept for LastPopup, since a scripted run builds the menu but does not open it.
        lastPopup_ = items;
        delete popup_;
        popup_ = new QMenu();
        for (const MenuItem& item : items) AddItem(popup_, item, false);
        // popup returns at once. The choice arrives later as kClicked with the id of the entry, so
        // popup_ has to stay alive after this call.
        if (!Scripted()) popup_->popup(QPoint(x, y));
    }
    std::vector<MenuItem> LastPopup() const override { return lastPopup_; }

    // ---- trees ----
    void TreeSetPictures(int id, const std::vector<std::shared_ptr<const Picture>>& pics,
                         int overlay) override {
        if (auto* t = Tree(id)) t->Model().SetPictures(pics, overlay);
    }
    void TreeInsert(int id, uint64_t node, uint64_t parent, int row, const TreeNode& d) override {
        if (auto* t = Tree(id)) t->Model().Insert(node, parent, row, d);
    }
    void TreeUpdate(int id, uint64_t node, const TreeNode& d) override {
        if (auto* t = Tree(id)) t->Model().Update(node, d);
    }
    // A removed node that was selected leaves no entry selected.
    void TreeRemove(int id, uint64_t node) override {
        auto* t = Tree(id);
        if (!t) return;
        QSignalBlocker block(t);
        // The selection is noted before the removal and looked up after it. This also covers a
        // selected node that disappeared along with a parent above it.
        const uint64_t current = t->CurrentId();
        t->Model().Remove(node);
        if (current != 0 && !t->Model().Find(current)) t->ClearSelection();
    }
    void TreeReorder(int id, uint64_t parent, const std::vector<uint64_t>& order) override {
        if (auto* t = Tree(id)) t->Model().Reorder(parent, order);
    }
    void TreeExpand(int id, uint64_t node, bool expand) override {
        if (auto* t = Tree(id)) t->Model().SetExpanded(t->Model().Find(node), expand);
    }
    bool TreeExpanded(int id, uint64_t node) const override {
        auto* t = Tree(id);
        const TreeModel::Node* n = t && node ? t->Model().Find(node) : nullptr;
        return n && n->expanded;
    }
    // A node selected from code is made visible, as the system's tree does.
    void TreeSelect(int id, uint64_t node) override {
        auto* t = Tree(id);
        TreeModel::Node* n = t && node ? t->Model().Find(node) : nullptr;
        if (!n) return;
        std::vector<TreeModel::Node*> above;
        // Collects the ancestors from the inside out, stopping before the root, whose id is 0.
        // They are then opened from the outermost in: selecting C in A > B > C opens A and then B.
        for (TreeModel::Node* p = n->parent; p && p->id != 0; p = p->parent) above.push_back(p);
        for (auto it = above.rbegin(); it != above.rend(); ++it) t->Model().SetExpanded(*it, true);
        t->SetCurrentId(node);
    }
    uint64_t TreeSelected(int id) const override {
        auto* t = Tree(id);
        return t ? t->CurrentId() : 0;
    }
    void TreeScrollToTop(int id, uint64_t node) override {
        auto* t = Tree(id);
        if (t) t->ScrollToRow(t->Model().RowOf(t->Model().Find(node)), true);
    }
    std::vector<uint64_t> TreeChildren(int id, uint64_t node) const override {
        std::vector<uint64_t> out;
        auto* t = Tree(id);
        const TreeModel::Node* n = t ? t->Model().Find(node) : nullptr;
        // The children are kept as integer keys that hold node addresses, so each is turned back
        // into a pointer to read its id.
        if (n)
            for (uint64_t key : n->children.All())
                out.push_back(
                    reinterpret_cast<const TreeModel::Node*>(static_cast<uintptr_t>(key))->id);
        return out;
    }
    bool TreeGet(int id, uint64_t node, TreeNode* data) const override {
        auto* t = Tree(id);
        const TreeModel::Node* n = t && node ? t->Model().Find(node) : nullptr;
        // The caller's data is left untouched when the node is not found.
        if (n) *data = n->data;
        return n != nullptr;
    }

    // ---- chat displays ----
    void ChatAppend(int id, const std::vector<TextRun>& runs) override {
        if (auto* c = Chat(id)) c->Append(runs);
    }
    bool ChatAtBottom(int id) const override {
        auto* c = Chat(id);
        return c && c->AtBottom();
    }
    void ChatScrollToEnd(int id) override {
        if (auto* c = Chat(id)) c->ScrollToEnd();
    }
    void ChatClear(int id) override {
        if (auto* c = Chat(id)) c->clear();
    }
    std::string ChatText(int id) const override {
        auto* c = Chat(id);
        return c ? c->Text() : std::string();
    }
    int ChatLength(int id) const override {
        auto* c = Chat(id);
        // A Qt text document counts the paragraph end it always has, so an empty display holds one
        // character and gives 0 here.
        return c ? static_cast<int>(c->document()->characterCount()) - 1 : 0;
    }
    int ChatSelectionLength(int id) const override {
        auto* c = Chat(id);
        return c ? static_cast<int>(c->textCursor().selectedText().size()) : 0;
    }
    void ChatSelectAll(int id) override {
        if (auto* c = Chat(id)) c->selectAll();
    }
    void ChatCopy(int id) override {
        if (auto* c = Chat(id)) c->copy();
    }
    int ChatScrollPosition(int id) const override {
        auto* c = Chat(id);
        return c ? c->verticalScrollBar()->value() : 0;
    }
    void ChatSetScrollPosition(int id, int position) override {
        if (auto* c = Chat(id)) c->verticalScrollBar()->setValue(position);
    }

    // ---- lists ----
    void ListInsert(int id, int row, const std::string& text,
                    std::shared_ptr<const Picture> picture) override {
        if (auto* l = List(id)) l->Model().Insert(row, ToQt(text), ToPixmap(picture));
    }
    void ListRemove(int id, int row) override {
        if (auto* l = List(id)) l->Model().Remove(row);
    }
    void ListClear(int id) override {
        if (auto* l = List(id)) l->Model().Clear();
    }
    int ListCount(int id) const override {
        auto* l = List(id);
        return l ? l->RowCount() : 0;
    }
    std::string ListText(int id, int row) const override {
        auto* l = List(id);
        const ListModel::Entry* e = l ? l->Model().At(row) : nullptr;
        return e ? FromQt(e->text) : std::string();
    }
    void ListSetPicture(int id, int row, std::shared_ptr<const Picture> picture) override {
        auto* l = List(id);
        ListModel::Entry* e = l ? l->Model().At(row) : nullptr;
        if (!e) return;
        e->picture = ToPixmap(picture);
        // The entry was changed in place, which the model cannot notice by itself.
        l->Model().Changed(row);
    }
    std::vector<int> ListSelection(int id) const override {
        auto* l = List(id);
        return l ? l->SelectedRows() : std::vector<int>{};
    }
    void ListSelect(int id, int row, bool selected) override {
        if (auto* l = List(id)) l->SetSelected(row, selected);
    }
    bool ListChecked(int id, int row) const override {
        auto* l = List(id);
        const ListModel::Entry* e = l ? l->Model().At(row) : nullptr;
        return e && e->checked;
    }
    void ListSetChecked(int id, int row, bool checked) override {
        auto* l = List(id);
        ListModel::Entry* e = l ? l->Model().At(row) : nullptr;
        if (!e) return;
        e->checked = checked;
        l->Model().Changed(row);
    }
    int ListTop(int id) const override {
        auto* l = List(id);
        return l ? l->TopRow() : -1;
    }
    void ListSetTop(int id, int row) override {
        if (auto* l = List(id)) l->ScrollToRow(row, true);
    }
    Area ListRowArea(int id, int row) const override {
        auto* l = List(id);
        if (!l || row < 0 || row >= l->RowCount()) return Area{};
        // The result is in screen coordinates, and its width is that of the visible list, not of
        // the row's text. An unknown row gives an empty area.
        const QRect r = l->RowRect(row);
        const QPoint g = l->viewport()->mapToGlobal(r.topLeft());
        return {g.x(), g.y(), l->viewport()->width(), r.height()};
    }
    void ListShowTip(int id, int row, Area a) override {
        if (auto* l = List(id)) l->ShowTip(row, QRect(a.x, a.y, a.width, a.height));
    }
    void ListHideTip(int id) override {
        if (auto* l = List(id)) l->HideTip();
    }
    bool ListTipShown(int id) const override {
        auto* l = List(id);
        return l && l->TipShown();
    }
    int TextWidth(int id, const std::string& text) const override {
        QWidget* w = Widget(id);
        // Measured in the control's own font, or in the dialog's when there is no such control.
        return (w ? w : dialog_)->fontMetrics().horizontalAdvance(ToQt(text));
    }

    // ---- status bars, picture buttons ----
    void StatusPanes(int id, const std::vector<int>& edges,
                     const std::vector<std::string>& texts) override {
        if (auto* s = dynamic_cast<StatusWidget*>(Widget(id))) s->SetPanes(edges, texts);
    }
    void StatusMessage(int id, const std::string& text, uint32_t colour) override {
        if (auto* s = dynamic_cast<StatusWidget*>(Widget(id))) s->SetMessage(text, colour);
    }
    std::vector<std::string> StatusTexts(int id) const override {
        auto* s = dynamic_cast<StatusWidget*>(Widget(id));
        return s ? s->Texts() : std::vector<std::string>{};
    }
    int ButtonFace(int id) const override {
        auto* b = dynamic_cast<PictureButton*>(Widget(id));
        return b ? b->Face() : -1;
    }

    QWidget* WidgetForId(int id) const { return id ? Widget(id) : dialog_; }

    // ---- the script's view of the controls ----
    const Control* Find(const std::string& key) const {
        // Names are tried before numbers, so a control named "12" is found ahead of the one with
        // id 12.
        for (const Control& c : spec_.controls)
            if (!c.name.empty() && c.name == key) return &c;
        char* end = nullptr;
        long id = std::strtol(key.c_str(), &end, 10);
        // The whole key must be a number: "12a" finds nothing. Below, id 0 is skipped because it
        // marks a control without an id.
        if (key.empty() || *end != '\0') return nullptr;
        for (const Control& c : spec_.controls)
            if (c.id == id && c.id != 0) return &c;
        return nullptr;
    }
    QWidget* WidgetOf(const Control& c) const {
        auto it = byControl_.find(&c);
        return it == byControl_.end() ? nullptr : it->second;
    }
    QTabWidget* tabs() const { return tabs_; }
    QButtonGroup* Group(int group) const {
        auto it = groups_.find(group);
        return it == groups_.end() ? nullptr : it->second;
    }

private:
    QWidget* Widget(int id) const {
        auto it = widgets_.find(id);
        return it == widgets_.end() ? nullptr : it->second;
    }
    const Control* specOf(int id) const {
        for (const Control& c : spec_.controls)
            if (c.id == id) return &c;
        return nullptr;
    }
    QComboBox* Combo(int id) const { return qobject_cast<QComboBox*>(Widget(id)); }
    TreeWidget* Tree(int id) const { return dynamic_cast<TreeWidget*>(Widget(id)); }
    ChatWidget* Chat(int id) const { return dynamic_cast<ChatWidget*>(Widget(id)); }
    ListWidget* List(int id) const { return dynamic_cast<ListWidget*>(Widget(id)); }

    int MenuHeight() const { return menuBar_ ? menuBar_->sizeHint().height() : 0; }

    std::vector<QAction*> Actions(int id) const {
        std::vector<QAction*> out;
        auto range = actions_.equal_range(id);
        for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
        return out;
    }

    void AddItem(QMenu* menu, const MenuItem& item, bool inBar) {
        if (item.Separator()) {
            menu->addSeparator();
        } else if (!item.items.empty()) {
            // Submenus are built by the same pair of functions calling each other, to whatever
            // depth the description has.
            menu->addMenu(BuildMenu(item, menu, inBar));
        } else {
            QAction* a = menu->addAction(ToQt(item.text));
            a->setEnabled(item.enabled);
            if (item.checked) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            // Copied because the lambda runs long after the description passed in may be gone.
            const int id = item.id;
            QObject::connect(a, &QAction::triggered, [this, id] { Fire(id, Event::kClicked); });
            // Only entries of the bar are recorded. PopupMenu deletes its menu at the next call,
            // and recorded actions would then point at deleted objects.
            if (inBar) actions_.emplace(id, a);
        }
    }
    QMenu* BuildMenu(const MenuItem& popup, QWidget* parent, bool inBar) {
        auto* menu = new QMenu(ToQt(popup.text), parent);
        for (const MenuItem& item : popup.items) AddItem(menu, item, inBar);
        return menu;
    }
    void BuildMenuBar() {
        menuBar_ = new QMenuBar(dialog_);
        // The bar must stay inside the window, since the client area is placed right below it.
        menuBar_->setNativeMenuBar(false);
        for (const MenuItem& popup : spec_.menuBar)
            menuBar_->addMenu(BuildMenu(popup, menuBar_, true));
        menuBar_->setGeometry(0, 0, spec_.width, menuBar_->sizeHint().height());
        WatchMenus();
    }
    // Each popup of the bar reports its index as it opens (its entries are set then).
    void WatchMenus() {
        const QList<QAction*> tops = menuBar_->actions();
        for (int i = 0; i < tops.size(); ++i) {
            QMenu* m = tops[i]->menu();
            if (!m) continue;
            // This runs again after each InsertMenu, so the old connection is removed first;
            // otherwise a menu opened once would be reported several times.
            QObject::disconnect(m, &QMenu::aboutToShow, nullptr, nullptr);
            QObject::connect(m, &QMenu::aboutToShow, [this, m] {
                // The index is looked up when the menu opens, because a menu inserted in front of
                // it shifts its place.
                const int index = static_cast<int>(menuBar_->actions().indexOf(m->menuAction()));
                Fire(index, Event::kMenuOpening);
            });
        }
    }

    bool FocusInPage() const {
        if (!tabs_) return false;
        // The focus widget may lie deep inside a page, so its parents are followed until one of
        // the pages turns up.
        for (QWidget* w = dialog_->focusWidget(); w; w = w->parentWidget())
            for (QWidget* p : pages_)
                if (w == p) return true;
        return false;
    }

    void Build() {
        // Tabs come first, wherever they stand in the list, because the controls made below may
        // have a tab page as parent.
        for (const Control& c : spec_.controls)
            if (c.kind == Kind::kTabs) BuildTabs(c);
        for (size_t i = 0; i < spec_.controls.size(); ++i) {
            const Control& c = spec_.controls[i];
            if (c.kind == Kind::kTabs) continue;
            QWidget* parent = client_;
            // A page number that fits no page, such as -1, puts the control straight on the client
            // area. Its coordinates count from whichever parent it gets.
            if (c.page >= 0 && static_cast<size_t>(c.page) < pages_.size()) parent = pages_[c.page];
            QWidget* w = Make(c, parent);
            w->setGeometry(c.area.x, c.area.y, c.area.width, c.area.height);
            // Boxes and panels are siblings of the controls they surround, not their parents.
            // Moved to the bottom, they do not cover controls made before them.
            if (c.kind == Kind::kGroupBox || c.kind == Kind::kPanel) w->lower();
            if (!c.tip.empty()) w->setToolTip(ToQt(c.tip).toHtmlEscaped());
            Register(c, w);
        }
        // Comes last because a label is tied to the control after it, which must exist by then.
        BuddyLabels();
    }

    void BuildTabs(const Control& c) {
        tabs_ = new QTabWidget(client_);
        tabs_->setGeometry(c.area.x, c.area.y, c.area.width, c.area.height);
        for (const std::string& label : spec_.pages) {
            auto* page = new QWidget();
            tabs_->addTab(page, ToQt(label));
            pages_.push_back(page);
        }
        const int id = c.id;
        // Connected after the pages were added, so that Qt's choice of the first page is not
        // reported as a change made by the user.
        QObject::connect(tabs_, &QTabWidget::currentChanged,
                         [this, id](int) { Fire(id, Event::kPageShown); });
        Register(c, tabs_);
    }

    void Register(const Control& c, QWidget* w) {
        // Controls without an id can be found through this map alone. If two controls share an id,
        // calls by id reach the later one, while a script can still find the first by name.
        byControl_[&c] = w;
        if (c.id != 0) widgets_[c.id] = w;
        ids_[w] = c.id;
    }

    // A label's key moves the focus to the control after it, as a dialog's does.
    void BuddyLabels() {
        for (size_t i = 0; i + 1 < spec_.controls.size(); ++i) {
            const Control& c = spec_.controls[i];
            // The control after the label in the spec becomes its partner, whatever its kind. A
            // label without an ampersand has no key and gets none.
            if (c.kind != Kind::kLabel || c.text.find('&') == std::string::npos) continue;
            auto* label = qobject_cast<QLabel*>(WidgetOf(c));
            QWidget* next = WidgetOf(spec_.controls[i + 1]);
            if (label && next) label->setBuddy(next);
        }
    }

    EventSink SinkFor(int id) {
        return [this, id](EventInfo e) {
            // The sink writes the control's id over whatever the widget put there, so the widgets
            // need not know their ids.
            e.id = id;
            FireInfo(e);
        };
    }

    // The signals connected here, textEdited, activated and clicked, stand for actions of the
    // user. Setting a text or an index from code does not raise them, so ApplyPair fires the
    // matching event itself where it sets one.
    QWidget* Make(const Control& c, QWidget* parent) {
        const QString text = ToQt(c.text);
        const int id = c.id;
        switch (c.kind) {
        case Kind::kLabel: {
            auto* l = new QLabel(text, parent);
            l->setTextFormat(Qt::PlainText);
            l->setWordWrap(true);
            l->setAlignment(c.centred ? Qt::AlignHCenter | Qt::AlignTop
                                      : Qt::AlignLeft | Qt::AlignTop);
            return l;
        }
        case Kind::kEdit: {
            auto* e = new LineEdit(parent, c, SinkFor(id));
            QObject::connect(e, &QLineEdit::textEdited,
                             [this, id](const QString&) { Fire(id, Event::kEdited); });
            return e;
        }
        case Kind::kCombo:
        case Kind::kDropList: {
            auto* cb = new QComboBox(parent);
            cb->setEditable(c.kind == Kind::kCombo);
            // Without this, Enter in the edit field would add the typed text to the list.
            cb->setInsertPolicy(QComboBox::NoInsert);
            if (cb->isEditable()) {
                cb->setEditText(text);
                if (c.limit > 0) cb->lineEdit()->setMaxLength(c.limit);
                QObject::connect(cb->lineEdit(), &QLineEdit::textEdited,
                                 [this, id](const QString&) { Fire(id, Event::kEdited); });
            }
            QObject::connect(cb, &QComboBox::activated,
                             [this, id](int) { Fire(id, Event::kSelected); });
            return cb;
        }
        case Kind::kCheck: {
            auto* b = new QCheckBox(text, parent);
            QObject::connect(b, &QCheckBox::clicked, [this, id]() { Fire(id, Event::kClicked); });
            return b;
        }
        case Kind::kRadio: {
            auto* b = new QRadioButton(text, parent);
            // The first button of a group creates it, and the dialog owns it. The code becomes the
            // button's id in the group, which is what Code returns and SetCode looks for.
            QButtonGroup*& g = groups_[c.group];
            if (!g) g = new QButtonGroup(dialog_);
            g->addButton(b, c.code);
            QObject::connect(b, &QRadioButton::clicked,
                             [this, id]() { Fire(id, Event::kClicked); });
            return b;
        }
        case Kind::kButton: {
            auto* b = new QPushButton(text, parent);
            // In a dialog Qt would otherwise let Enter press the button that has the focus. Here
            // Enter is left to HandleKey and the button marked as default.
            b->setAutoDefault(false);
            b->setDefault(c.isDefault);
            QObject::connect(b, &QPushButton::clicked, [this, id]() { Fire(id, Event::kClicked); });
            return b;
        }
        case Kind::kPictureButton: {
            auto* b = new PictureButton(parent, c);
            b->setText(text);
            QObject::connect(b, &QAbstractButton::clicked,
                             [this, id]() { Fire(id, Event::kClicked); });
            return b;
        }
        case Kind::kGroupBox: return new QGroupBox(text, parent);
        case Kind::kTextBox: {
            auto* t = new QPlainTextEdit(parent);
            t->setPlainText(text);
            t->setReadOnly(true);
            return t;
        }
        case Kind::kMultiEdit: return new MultiEdit(parent, c, SinkFor(id));
        case Kind::kPicture: {
            auto* l = new QLabel(parent);
            if (c.picture) l->setPixmap(QPixmap::fromImage(c.picture->impl().image));
            return l;
        }
        case Kind::kTree: {
            auto* t = new TreeWidget(parent, SinkFor(id));
            t->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
            QPalette pal = t->palette();
            // Only a colour that was really given replaces the one of the palette.
            if (c.backColour != kDefaultColour) pal.setColor(QPalette::Base, ToColor(c.backColour));
            if (c.textColour != kDefaultColour) pal.setColor(QPalette::Text, ToColor(c.textColour));
            t->setPalette(pal);
            return t;
        }
        case Kind::kChat: {
            auto* t = new ChatWidget(parent, SinkFor(id));
            QPalette pal = t->palette();
            if (c.backColour != kDefaultColour) pal.setColor(QPalette::Base, ToColor(c.backColour));
            if (c.textColour != kDefaultColour) pal.setColor(QPalette::Text, ToColor(c.textColour));
            t->setPalette(pal);
            return t;
        }
        case Kind::kList: return new ListWidget(parent, c, SinkFor(id));
        case Kind::kStatusBar: return new StatusWidget(parent);
        case Kind::kCaption: return MakeCaption(parent, c);
        case Kind::kPanel: return MakePanel(parent, c);
        case Kind::kTabs: break;
        }
        // Build needs a widget to place and register, so a kind without a case of its own gives an
        // empty one instead of null.
        return new QWidget(parent);
    }

    static void CloseLater(WindowId id);

    // A copy, so the caller's description may go. byControl_ uses the addresses of its controls as
    // keys, so the list may not grow, shrink or move once Build has run.
    FormSpec spec_;
    // Not owned: the handler has to live as long as the form, which for a modeless window means
    // until it has been removed from OpenForms.
    FormHandler& handler_;
    bool modeless_;
    FormDialog* dialog_ = nullptr;
    ClientArea* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QMenu* popup_ = nullptr;
    std::vector<MenuItem> lastPopup_;
    // A multimap because the same command may appear in several menus.
    std::multimap<int, QAction*> actions_;
    std::map<int, QTimer*> timers_;
    bool flashing_ = false;
    bool tipsActive_ = true;
    bool placed_ = false;
    WindowId id_ = 0;
    bool ended_ = false;
    int result_ = kCancelId;
    QTabWidget* tabs_ = nullptr;
    std::vector<QWidget*> pages_;
    std::map<int, QWidget*> widgets_;
    std::map<const Control*, QWidget*> byControl_;
    std::map<QWidget*, int> ids_;
    std::map<int, QButtonGroup*> groups_;
    // Holds only controls for which SetVisible was called; any other existing control counts as
    // visible.
    mutable std::map<int, bool> hidden_;
};

void FormDialog::keyPressEvent(QKeyEvent* e) {
    // The dialog sees a key only after the focused control has left it unaccepted. A control that
    // uses Enter itself therefore keeps it.
    if (form_.HandleKey(e->key())) return;
    if (!form_.spec().dialogKeys && e->key() == Qt::Key_Escape) return;  // no reject
    QDialog::keyPressEvent(e);
}

void FormDialog::closeEvent(QCloseEvent* e) {
    if (ending) {
        e->accept();
        return;
    }
    // Refusing the event keeps the window on screen while the handler decides. If it calls End,
    // the dialog is closed from there.
    e->ignore();
    form_.OnClose();
}

void FormDialog::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    form_.OnResized();
}

void FormDialog::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) form_.OnStateChanged();
    // The event comes for gaining and for losing activation; only the gain is passed on.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) form_.OnActivated();
}

InputRouter& InputRouter::Get() {
    // Made at the first use, on the UI thread with the application object already there. The
    // filter sits on the application, so it sees an event before the widget it is meant for.
    static InputRouter* router = [] {
        auto* r = new InputRouter();
        qApp->installEventFilter(r);
        return r;
    }();
    return *router;
}

KeyPress::Code CodeOf(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Escape: return KeyPress::kEscape;
    case Qt::Key_Cancel:
    case Qt::Key_Pause:
        // Break is the Cancel or Pause key together with Control; without Control these keys are
        // like any other.
        return (e->modifiers() & Qt::ControlModifier) ? KeyPress::kBreak : KeyPress::kOther;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return KeyPress::kTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyPress::kEnter;
    default: return KeyPress::kOther;
    }
}

bool InputRouter::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    const bool mouse = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
                       t == QEvent::MouseButtonDblClick;
    const bool key = t == QEvent::KeyPress || t == QEvent::KeyRelease;
    // The filter is asked about each event of the application's UI thread, so the cheap tests come
    // first. False lets an event go on unchanged.
    if ((!mouse && !key) || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    auto it = forms_.find(w->window());
    if (it == forms_.end()) return false;
    QtForm* form = it->second;
    // Presses and releases are both swallowed, so a control does not get one half of a click.
    if (form->spec().blockInputWhileWaiting && WaitCursorShown()) return true;
    // Mouse events and key releases matter only to the blocking above; handlers are told of key
    // presses alone.
    if (t != QEvent::KeyPress) return false;
    // A key that a control left goes on to the widgets that hold it: the filter has seen
    // it already, at the control. The window itself is the target only when no child of
    // it has the focus.
    const int target = form->ControlOf(w);
    QWidget* focus = QApplication::focusWidget();
    if (target == 0) {
        if (w != w->window() && w != focus) return false;
        if (w == w->window() && focus && focus != w && w->isAncestorOf(focus)) return false;
    }
    auto* k = static_cast<QKeyEvent*>(e);
    KeyPress press;
    press.code = CodeOf(k);
    // Qt turns Shift+Tab into a key of its own, which CodeOf reports as a plain Tab. Setting shift
    // here keeps the direction.
    press.shift = k->modifiers() & Qt::ShiftModifier || k->key() == Qt::Key_Backtab;
    press.alt = k->modifiers() & Qt::AltModifier;
    press.control = k->modifiers() & Qt::ControlModifier;
    const std::string typed = FromQt(k->text());
    // Only a key that gives exactly one Windows-1252 character fills this in. The cast avoids a
    // negative value for bytes from 0x80 up: 0xE9 becomes 233.
    if (typed.size() == 1) press.character = static_cast<unsigned char>(typed[0]);
    // True from the handler stops the key before the control sees it.
    return form->handler().OnKey(*form, target, press);
}

// Windows opened modeless, by id (UI thread only). Never destroyed: the windows left
// at the end of the process belong to the UI thread, which is gone by then.
std::map<WindowId, std::unique_ptr<QtForm>>& OpenForms() {
    static auto* forms = new std::map<WindowId, std::unique_ptr<QtForm>>();
    return *forms;
}

void PostAnswerOpenWindows();

QtForm* OpenForm(WindowId id) {
    auto it = OpenForms().find(id);
    // A form that has ended stays in the map until its queued removal runs, but to callers it is
    // already closed.
    return it == OpenForms().end() || it->second->ended() ? nullptr : it->second.get();
}

void QtForm::CloseLater(WindowId id) {
    // Runs from the event loop, after the handler that called End has returned. The id is passed
    // rather than a pointer, so nothing happens if CloseWindow has removed the form in the
    // meantime.
    QMetaObject::invokeMethod(
        qApp, [id] { OpenForms().erase(id); }, Qt::QueuedConnection);
}

// ---- Answering a form from the script ----

void SaveShot(QtForm& form) {
    std::string path = NextShotPath(form.spec().name);
    if (!path.empty() && !form.Grab()->SavePng(path))
        std::fprintf(stderr, "dialog picture %s cannot be written\n", path.c_str());
}

// One pair of a step, done as a person would; returns what the log shows of it.
std::string ApplyPair(QtForm& form, const std::string& key, const std::string& typed) {
    // Texts are typed as written; names, numbers and choices are read without blanks.
    const std::string value = Trim(typed);
    if (key == "page") {
        // Signals are not blocked here, unlike in SetPage: the handler gets kPageShown as if a
        // person had changed the page.
        if (QTabWidget* tabs = form.tabs()) tabs->setCurrentIndex(std::atoi(value.c_str()));
        return "page=" + value;
    }
    if (key == "key") {
        // A key pressed where the focus is; unaccepted keys travel up to the dialog.
        QWidget* target = form.dialog()->focusWidget();
        if (!target) target = form.dialog();
        // The value "escape" means Escape and every other value means Enter.
        QKeyEvent press(QEvent::KeyPress, value == "escape" ? Qt::Key_Escape : Qt::Key_Return,
                        Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        return "key=" + value;
    }
    if (key == "focus") {
        const Control* c = form.Find(value);
        if (c) form.Focus(c->id, false);
        return "focus=" + value + (c ? "" : " (no such control)");
    }
    const bool press = key == "press";
    // With "press=ok" the value names the control; in any other pair the key does.
    const Control* c = form.Find(press ? value : key);
    if (!c) return key + "=" + value + " (no such control)";
    QWidget* w = form.WidgetOf(*c);
    // The log shows stars for a control marked as a password. The text is made before the click
    // below, which may end the form.
    const std::string shown = press ? "press=" + value : key + "=" + (c->password ? "***" : typed);
    // A script can do no more than a person could: a disabled control takes nothing, and the log
    // says so.
    if (!w || !w->isEnabled()) return shown + " (disabled)";
    if (press) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // The picture is taken before the click, while the form still shows what was filled
            // in.
            SaveShot(form);
            b->click();
        }
        return shown;
    }
    switch (c->kind) {
    case Kind::kEdit: {
        auto* e = static_cast<QLineEdit*>(w);
        if (e->isReadOnly()) return shown + " (read-only)";
        e->setText(QString::fromStdString(typed));
        // Setting the text from code does not raise textEdited, so the event is sent by hand.
        form.Fire(c->id, Event::kEdited);
        return shown;
    }
    case Kind::kCombo: {
        auto* cb = static_cast<QComboBox*>(w);
        if (cb->lineEdit()->isReadOnly()) return shown + " (read-only)";
        cb->lineEdit()->setText(QString::fromStdString(typed));
        form.Fire(c->id, Event::kEdited);
        return shown;
    }
    case Kind::kCheck: {
        auto* b = static_cast<QAbstractButton*>(w);
        // The value is the state wanted, with "1" for ticked. A box already in that state is not
        // clicked, and the handler hears nothing.
        if (b->isChecked() != (value == "1")) b->click();
        return shown;
    }
    case Kind::kRadio: {
        QButtonGroup* g = form.Group(c->group);
        QAbstractButton* b = g ? g->button(std::atoi(value.c_str())) : nullptr;
        if (!b) return shown + " (no such choice)";
        if (!b->isEnabled()) return shown + " (disabled)";
        b->click();
        return shown;
    }
    case Kind::kMultiEdit: {
        auto* e = static_cast<MultiEdit*>(w);
        if (e->isReadOnly()) return shown + " (read-only)";
        // As typed: what the limit does not take is lost.
        QString text = ToQt(typed);
        if (e->limit > 0 && text.size() > e->limit) text.truncate(e->limit);
        e->setPlainText(text);
        return shown;
    }
    case Kind::kDropList: {
        auto* cb = static_cast<QComboBox*>(w);
        const int row = cb->findText(ToQt(typed), Qt::MatchExactly);
        if (row < 0) return shown + " (no such choice)";
        cb->setCurrentIndex(row);
        form.Fire(c->id, Event::kSelected);
        return shown;
    }
    case Kind::kList: {
        // The entries named ("|" between them) are ticked in a list of check boxes, else
        // selected; every other entry is not.
        std::vector<std::string> names;
        for (const std::string& n : SplitEscaped(typed, "|"))
            if (!Trim(n).empty()) names.push_back(Trim(n));
        std::string missing;
        const int count = form.ListCount(c->id);
        for (const std::string& n : names) {
            bool found = false;
            // The search stops at the first row with this text. Names found nowhere are collected
            // for the log, and the others are still applied.
            for (int row = 0; row < count && !found; ++row) found = form.ListText(c->id, row) == n;
            if (!found) missing += missing.empty() ? n : "|" + n;
        }
        for (int row = 0; row < count; ++row) {
            const bool on =
                std::find(names.begin(), names.end(), form.ListText(c->id, row)) != names.end();
            if (c->checks)
                form.ListSetChecked(c->id, row, on);
            else
                form.ListSelect(c->id, row, on);
        }
        // Fired once after all rows are set, so the handler sees the finished selection.
        if (!c->checks) form.Fire(c->id, Event::kSelected);
        return missing.empty() ? shown : shown + " (not listed: " + missing + ")";
    }
    default: return shown + " (takes nothing)";
    }
}

void AnswerFromScript(QtForm& form) {
    const std::string& name = form.spec().name;
    // The window is shown but exec is not called: the loop below drives it directly and returns as
    // soon as the form has ended.
    form.dialog()->show();
    // One form may use several steps. If a press leaves it open, perhaps after refusing an input,
    // the next step for the same name carries on.
    while (!form.ended()) {
        Step step;
        if (!TakeStep(name, step)) {
            WriteLog(name + ": (no answer) cancel");
            // The handler gets the cancel click first and may end the form with a result of its
            // own. End then covers a handler that ignores it, which would otherwise leave the loop
            // without an end.
            form.Fire(kCancelId, Event::kClicked);
            form.End(kCancelId);
            break;
        }
        std::string line;
        for (const auto& [key, value] : step.pairs) {
            // A press may end the form, and the rest of the step is then dropped.
            if (form.ended()) break;
            if (!line.empty()) line += ", ";
            line += ApplyPair(form, key, value);
        }
        WriteLog(name + ": " + line);
    }
    // With this form answered, the next step may name a modeless window that was waiting for its
    // turn.
    PostAnswerOpenWindows();
}

// The steps meant for windows opened modeless, taken in turn while the next step names
// one that is open (UI thread). Its handler may close the window during a step: it is
// looked up again before each pair.
void AnswerOpenWindows() {
    static bool answering = false;  // a step's press may run a modal form, which posts again
    if (answering) return;
    answering = true;
    for (;;) {
        std::string name;
        {
            // Held only while the name is read: TakeStep below takes the same mutex.
            std::lock_guard<std::mutex> g(g_scriptMutex);
            LoadScript();
            if (!g_script.active || g_script.next >= g_script.steps.size()) break;
            name = g_script.steps[g_script.next].form;
        }
        WindowId id = 0;
        // The map is ordered by id, so among windows of the same name the one opened first gets
        // the step.
        for (const auto& [open, form] : OpenForms())
            if (!form->ended() && form->spec().name == name) {
                id = open;
                break;
            }
        Step step;
        // A step for a window that is not open stays in the script. The opening of a window or the
        // end of a modal form posts another try.
        if (!id || !TakeStep(name, step)) break;
        std::string line;
        for (const auto& [key, value] : step.pairs) {
            QtForm* form = OpenForm(id);
            if (!form) break;
            if (!line.empty()) line += ", ";
            line += ApplyPair(*form, key, value);
        }
        WriteLog(name + ": " + line);
    }
    answering = false;
}

void PostAnswerOpenWindows() {
    // Posted rather than called, so that the handler running now finishes before its windows are
    // answered.
    if (FormsScripted()) Post([] { AnswerOpenWindows(); });
}

int RunOnUiThread(const FormSpec& spec, FormHandler& handler, WindowId owner) {
    QWidget* parent = nullptr;
    {
        std::lock_guard<std::mutex> g(g_windowMutex);
        // An owner that has closed in the meantime is no error: the form then has no parent and
        // blocks the whole application.
        auto it = g_windows.find(owner);
        if (it != g_windows.end()) parent = it->second;
    }
    QtForm form(spec, handler, parent, false);
    form.dialog()->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // Entered before OnOpen, so that ActiveWindow already names this form if the handler opens
    // something over it.
    g_running.push_back(form.Id());
    form.Open();
    // OnOpen may have called End already. exec would then show a finished form and wait for an end
    // that has passed.
    if (!form.ended()) {
        if (Scripted())
            AnswerFromScript(form);
        else
            form.dialog()->exec();
    }
    g_running.pop_back();
    // exec can return without End having been called, for instance when the loop is quitting; that
    // counts as cancelled.
    return form.ended() ? form.result() : kCancelId;
}

}  // namespace

int RunModal(const FormSpec& spec, FormHandler& handler, WindowId owner) {
    int result = kCancelId;
    // Call blocks until the form has been answered, so the lambda may use the caller's variables
    // by reference.
    if (!Call([&]() { result = RunOnUiThread(spec, handler, owner); })) {
        WriteLog(spec.name + ": (no window system) cancel");
        return kCancelId;
    }
    return result;
}

WindowId ActiveWindow() {
    // The lists read below belong to the UI thread and have no lock, so other threads get 0.
    if (!OnUiThread()) return 0;
    // The innermost modal form comes first, because it blocks those below it. Modeless windows are
    // asked only when no modal form is running.
    if (!g_running.empty()) return g_running.back();
    for (const auto& [id, form] : OpenForms())
        if (!form->ended() && form->Active()) return id;
    return 0;
}

WindowId OpenWindow(const FormSpec& spec, FormHandler& handler, bool show) {
    // Stays 0 when the UI thread cannot run.
    WindowId id = 0;
    Call([&] {
        auto form = std::make_unique<QtForm>(spec, handler, nullptr, true);
        id = form->Id();
        QtForm* f = form.get();
        // Stored before OnOpen, so that the handler can already reach the window by its id. f
        // stays valid because the map now owns the same object.
        OpenForms()[id] = std::move(form);
        f->Open();
        // If OnOpen called End, the removal is only queued, so the form can still be asked here.
        if (f->ended()) return;
        PostAnswerOpenWindows();
        if (!show) return;
        if (!f->placed()) {
            // Centres the frame on the part of the screen free of panels: on a desktop 1920 wide
            // starting at 0, a frame 400 wide goes to x = 960 - 200 = 760.
            const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
            const QRect frame = f->dialog()->frameGeometry();
            f->dialog()->move(desk.x() + desk.width() / 2 - frame.width() / 2,
                              desk.y() + desk.height() / 2 - frame.height() / 2);
        }
        f->dialog()->show();
        // Measured after show, because a window has no frame before it is shown.
        if (spec.minFrameWidth > 0 || spec.minFrameHeight > 0) {
            // The smallest client area is the smallest window less its frame.
            const QRect frame = f->dialog()->frameGeometry(), inner = f->dialog()->geometry();
            f->dialog()->setMinimumSize(
                std::max(0, spec.minFrameWidth - (frame.width() - inner.width())),
                std::max(0, spec.minFrameHeight - (frame.height() - inner.height())));
        }
    });
    return id;
}

void SendKey(WindowId id, int control, const KeyPress& key) {
    Call([&] {
        QtForm* f = OpenForm(id);
        // Control 0 sends the key to the window itself.
        QWidget* w = f ? f->WidgetForId(control) : nullptr;
        if (!w) return;
        Qt::KeyboardModifiers mods;
        if (key.shift) mods |= Qt::ShiftModifier;
        if (key.alt) mods |= Qt::AltModifier;
        if (key.control) mods |= Qt::ControlModifier;
        int code = 0;
        QString text;
        switch (key.code) {
        case KeyPress::kEscape: code = Qt::Key_Escape; break;
        case KeyPress::kBreak:
            code = Qt::Key_Cancel;
            mods |= Qt::ControlModifier;
            break;
        // Qt delivers Shift+Tab as Backtab, so the made-up key has to look the same.
        case KeyPress::kTab: code = key.shift ? Qt::Key_Backtab : Qt::Key_Tab; break;
        case KeyPress::kEnter: code = Qt::Key_Return; break;
        case KeyPress::kOther:
            text = ToQt(std::string(1, static_cast<char>(key.character)));
            // Qt names letter keys by their capitals, so the character is raised for the key code
            // while the text keeps its case: "a" is sent as the A key with the text "a".
            code = text.isEmpty() ? 0 : QKeySequence(text.toUpper())[0].key();
            break;
        }
        QKeyEvent press(QEvent::KeyPress, code, mods, text);
        // Sent through the application, so the key passes the InputRouter exactly as one from the
        // keyboard does.
        QApplication::sendEvent(w, &press);
    });
}

void SendClick(WindowId id, int control) {
    Call([&] {
        QtForm* f = OpenForm(id);
        QWidget* w = f ? f->WidgetForId(control) : nullptr;
        if (!w) return;
        // The click goes to the middle of the widget. Press and release are both sent because a
        // button acts on the release.
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        const QPointF global = w->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    });
}

void CloseWindow(WindowId id) {
    Call([id] {
        // End comes first so that nothing fired while the widgets go can reach the handler. The
        // form is destroyed before this returns, unlike with End alone, and the removal that End
        // queued then finds nothing.
        if (QtForm* f = OpenForm(id)) f->End(kCancelId);
        OpenForms().erase(id);
    });
}

// Waits until the work has run. False means that no open window has this id or that the UI thread
// cannot run, and the work was then not done.
bool With(WindowId id, const std::function<void(Form&)>& work) {
    bool found = false;
    Call([&] {
        if (QtForm* f = OpenForm(id)) {
            found = true;
            work(*f);
        }
    });
    return found;
}

bool PostTo(WindowId id, std::function<void(Form&)> work) {
    // True says only that the work was queued. The window is looked up when its turn comes, and
    // the work is dropped if it has closed by then.
    return Post([id, work = std::move(work)] {
        if (QtForm* f = OpenForm(id)) work(*f);
    });
}

bool WindowExists(WindowId id) {
    // Unlike OpenForm, this can be asked from any thread and also covers modal forms. A window
    // that has ended still exists until its widgets are gone.
    std::lock_guard<std::mutex> g(g_windowMutex);
    return g_windows.count(id) != 0;
}

QWidget* WindowWidget(WindowId id) {
    // The lock covers the lookup only. The pointer is of use on the UI thread, where windows are
    // destroyed, and not beyond the window's life.
    std::lock_guard<std::mutex> g(g_windowMutex);
    auto it = g_windows.find(id);
    return it == g_windows.end() ? nullptr : it->second;
}

bool FormsScripted() {
    std::lock_guard<std::mutex> g(g_scriptMutex);
    // The first question loads the script, so this may read the file that the environment names.
    LoadScript();
    return g_script.active;
}

void SetScript(const std::string& steps) {
    std::lock_guard<std::mutex> g(g_scriptMutex);
    g_script = Script{};
    // Marked as loaded so that the environment cannot replace these steps later. An empty text
    // still leaves the run scripted, and its forms are cancelled.
    g_script.loaded = true;
    g_script.active = true;
    g_script.steps = ParseSteps(steps);
}

void ResetScript() {
    std::lock_guard<std::mutex> g(g_scriptMutex);
    // loaded is false again, so the next question reads the environment afresh.
    g_script = Script{};
}

std::string ShotFolder() {
    const char* env = std::getenv("HOST_UI_SHOTS");
    return env ? std::string(env) : std::string();
}

std::string NextShotPath(const std::string& name) {
    static std::mutex m;
    static std::map<std::string, int> counts;
    const std::string folder = ShotFolder();
    if (folder.empty()) return std::string();
    std::lock_guard<std::mutex> g(m);
    // Each name has its own count, which rises with each path handed out, even if saving fails
    // later. For login the names are login.png, login-2.png, login-3.png.
    int n = ++counts[name];
    return folder + "/" + name + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
}

}  // namespace host::ui
