#include "host/ui_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "host/atomicfile.h"
#include "host/ui.h"
#include "host/ui_private.h"

namespace host::ui {

namespace {

constexpr int kCancelId = 2;

// ---- The dialog script ----

struct Step {
    std::string form;
    std::vector<std::pair<std::string, std::string>> pairs;
};

struct Script {
    bool loaded = false;
    bool active = false;
    std::vector<Step> steps;
    size_t next = 0;
};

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

std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
        out += s[i];
    }
    return out;
}

std::vector<Step> ParseSteps(const std::string& text) {
    std::vector<Step> steps;
    for (const std::string& raw : SplitEscaped(text, ";\n")) {
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        size_t colon = line.find(':');
        Step step;
        step.form = Trim(line.substr(0, colon));
        if (colon != std::string::npos) {
            for (const std::string& item : SplitEscaped(line.substr(colon + 1), ",")) {
                // Blanks typed into a box count: a value is kept as written.
                if (Trim(item).empty()) continue;
                size_t eq = item.find('=');
                std::string key = Trim(item.substr(0, eq));
                std::string value = eq == std::string::npos ? "" : Unescape(item.substr(eq + 1));
                step.pairs.emplace_back(key, value);
            }
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

void LoadScript() {
    if (g_script.loaded) return;
    g_script.loaded = true;
    const char* env = std::getenv("HOST_UI_SCRIPT");
    if (!env) return;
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
    std::lock_guard<std::mutex> g(g_scriptMutex);
    LoadScript();
    if (g_script.next >= g_script.steps.size() || g_script.steps[g_script.next].form != form)
        return false;
    step = g_script.steps[g_script.next++];
    return true;
}

void WriteLog(const std::string& line) {
    std::string out = "dialog: " + line + "\n";
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

// ---- Windows of the UI thread ----

std::mutex g_windowMutex;
std::map<WindowId, QWidget*> g_windows;
std::vector<WindowId> g_running;  // the modal forms, innermost last (UI thread only)
WindowId g_nextId = 1;

class QtForm;

class FormDialog : public QDialog {
public:
    FormDialog(QtForm& form, QWidget* parent) : QDialog(parent), form_(form) {}
    bool ending = false;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QtForm& form_;
};

class QtForm : public Form {
public:
    QtForm(const FormSpec& spec, FormHandler& handler, QWidget* owner)
        : spec_(spec), handler_(handler) {
        dialog_ = new FormDialog(*this, owner);
        dialog_->setWindowTitle(ToQt(spec.caption));
        dialog_->setFixedSize(spec.width, spec.height);
        QFont font("DejaVu Sans");
        font.setPixelSize(12);
        dialog_->setFont(font);
        {
            std::lock_guard<std::mutex> g(g_windowMutex);
            id_ = g_nextId++;
            g_windows[id_] = dialog_;
        }
        Build();
    }
    ~QtForm() override {
        {
            std::lock_guard<std::mutex> g(g_windowMutex);
            g_windows.erase(id_);
        }
        delete dialog_;
    }

    FormDialog* dialog() { return dialog_; }
    bool ended() const { return ended_; }
    int result() const { return result_; }
    const FormSpec& spec() const { return spec_; }

    void Fire(int id, Event e) {
        if (!ended_) handler_.OnEvent(*this, id, e);
    }
    void Open() { handler_.OnOpen(*this); }

    // Enter and Escape, as the dialog box of the system treats them.
    bool HandleKey(int key) {
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (!enter && key != Qt::Key_Escape) return false;
        if (spec_.pagesIgnoreKeys && FocusInPage()) return true;
        if (!enter) {
            Fire(kCancelId, Event::kClicked);
            return true;
        }
        for (const Control& c : spec_.controls) {
            if (c.kind != Kind::kButton || !c.isDefault) continue;
            QWidget* w = Widget(c.id);
            if (w && w->isEnabled() && w->isVisible()) static_cast<QPushButton*>(w)->click();
            return true;
        }
        return true;
    }

    // ---- Form ----
    WindowId Id() const override { return id_; }
    int Width() const override { return dialog_->width(); }

    std::string Text(int id) const override {
        QWidget* w = Widget(id);
        if (auto* e = qobject_cast<QLineEdit*>(w)) return FromQt(e->text());
        if (auto* c = qobject_cast<QComboBox*>(w)) return FromQt(c->currentText());
        if (auto* l = qobject_cast<QLabel*>(w)) return FromQt(l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return FromQt(b->text());
        if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return FromQt(t->toPlainText());
        if (auto* g = qobject_cast<QGroupBox*>(w)) return FromQt(g->title());
        return std::string();
    }
    void SetText(int id, const std::string& text) override {
        QWidget* w = Widget(id);
        if (!w) return;
        QSignalBlocker block(w);
        const QString q = ToQt(text);
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(q);
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            QSignalBlocker blockEdit(c->lineEdit());
            c->setEditText(q);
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
            const QString keep = c->currentText();
            c->addItem(ToQt(text));
            c->setEditText(keep);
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
        if (!c || index < 0 || index >= c->count()) return;
        QSignalBlocker block(c);
        QSignalBlocker blockEdit(c->lineEdit());
        c->setCurrentIndex(index);
        c->setEditText(c->itemText(index));
    }
    int Selected(int id) const override {
        auto* c = Combo(id);
        if (!c || c->currentIndex() < 0) return -1;
        return c->itemText(c->currentIndex()) == c->currentText() ? c->currentIndex() : -1;
    }
    int Code(int group) const override {
        auto it = groups_.find(group);
        return it == groups_.end() ? -1 : it->second->checkedId();
    }
    void SetCode(int group, int code) override {
        auto it = groups_.find(group);
        if (it == groups_.end()) return;
        QButtonGroup* g = it->second;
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
        if (auto* c = qobject_cast<QComboBox*>(w)) c->lineEdit()->setReadOnly(readOnly);
        if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setReadOnly(readOnly);
    }
    bool ReadOnly(int id) const override {
        QWidget* w = Widget(id);
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->isReadOnly();
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->lineEdit()->isReadOnly();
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
        hidden_[id] = !visible;
    }
    bool Visible(int id) const override {
        auto it = hidden_.find(id);
        return Widget(id) && (it == hidden_.end() || !it->second);
    }
    void Move(int id, Area a) override {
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
        if (auto* c = qobject_cast<QComboBox*>(w)) c->lineEdit()->selectAll();
    }
    int Focused() const override {
        for (QWidget* w = dialog_->focusWidget(); w && w != dialog_; w = w->parentWidget()) {
            auto it = ids_.find(w);
            if (it != ids_.end()) return it->second;
        }
        return 0;
    }
    int Page() const override { return tabs_ ? tabs_->currentIndex() : -1; }
    void SetPage(int page) override {
        if (!tabs_) return;
        QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(page);
    }
    void Raise() override {
        dialog_->raise();
        dialog_->activateWindow();
    }
    void End(int result) override {
        if (ended_) return;
        ended_ = true;
        result_ = result;
        dialog_->ending = true;
        dialog_->done(result);
    }
    std::shared_ptr<Picture> Grab() const override {
        auto impl = std::make_unique<Picture::Impl>();
        impl->image = dialog_->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        return std::make_shared<Picture>(std::move(impl));
    }

    // ---- the script's view of the controls ----
    const Control* Find(const std::string& key) const {
        for (const Control& c : spec_.controls)
            if (!c.name.empty() && c.name == key) return &c;
        char* end = nullptr;
        long id = std::strtol(key.c_str(), &end, 10);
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
    QComboBox* Combo(int id) const { return qobject_cast<QComboBox*>(Widget(id)); }

    bool FocusInPage() const {
        if (!tabs_) return false;
        for (QWidget* w = dialog_->focusWidget(); w; w = w->parentWidget())
            for (QWidget* p : pages_)
                if (w == p) return true;
        return false;
    }

    void Build() {
        for (const Control& c : spec_.controls)
            if (c.kind == Kind::kTabs) BuildTabs(c);
        for (size_t i = 0; i < spec_.controls.size(); ++i) {
            const Control& c = spec_.controls[i];
            if (c.kind == Kind::kTabs) continue;
            QWidget* parent = dialog_;
            if (c.page >= 0 && static_cast<size_t>(c.page) < pages_.size()) parent = pages_[c.page];
            QWidget* w = Make(c, parent);
            w->setGeometry(c.area.x, c.area.y, c.area.width, c.area.height);
            if (c.kind == Kind::kGroupBox) w->lower();
            Register(c, w);
        }
        BuddyLabels();
    }

    void BuildTabs(const Control& c) {
        tabs_ = new QTabWidget(dialog_);
        tabs_->setGeometry(c.area.x, c.area.y, c.area.width, c.area.height);
        for (const std::string& label : spec_.pages) {
            auto* page = new QWidget();
            tabs_->addTab(page, ToQt(label));
            pages_.push_back(page);
        }
        const int id = c.id;
        QObject::connect(tabs_, &QTabWidget::currentChanged,
                         [this, id](int) { Fire(id, Event::kPageShown); });
        Register(c, tabs_);
    }

    void Register(const Control& c, QWidget* w) {
        byControl_[&c] = w;
        if (c.id != 0) widgets_[c.id] = w;
        ids_[w] = c.id;
    }

    // A label's key moves the focus to the control after it, as a dialog's does.
    void BuddyLabels() {
        for (size_t i = 0; i + 1 < spec_.controls.size(); ++i) {
            const Control& c = spec_.controls[i];
            if (c.kind != Kind::kLabel || c.text.find('&') == std::string::npos) continue;
            auto* label = qobject_cast<QLabel*>(WidgetOf(c));
            QWidget* next = WidgetOf(spec_.controls[i + 1]);
            if (label && next) label->setBuddy(next);
        }
    }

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
            auto* e = new QLineEdit(text, parent);
            if (c.limit > 0) e->setMaxLength(c.limit);
            if (c.password) e->setEchoMode(QLineEdit::Password);
            e->setReadOnly(c.readOnly);
            QObject::connect(e, &QLineEdit::textEdited,
                             [this, id](const QString&) { Fire(id, Event::kEdited); });
            return e;
        }
        case Kind::kCombo: {
            auto* cb = new QComboBox(parent);
            cb->setEditable(true);
            cb->setInsertPolicy(QComboBox::NoInsert);
            cb->setEditText(text);
            if (c.limit > 0) cb->lineEdit()->setMaxLength(c.limit);
            QObject::connect(cb, &QComboBox::activated,
                             [this, id](int) { Fire(id, Event::kSelected); });
            QObject::connect(cb->lineEdit(), &QLineEdit::textEdited,
                             [this, id](const QString&) { Fire(id, Event::kEdited); });
            return cb;
        }
        case Kind::kCheck: {
            auto* b = new QCheckBox(text, parent);
            QObject::connect(b, &QCheckBox::clicked, [this, id]() { Fire(id, Event::kClicked); });
            return b;
        }
        case Kind::kRadio: {
            auto* b = new QRadioButton(text, parent);
            QButtonGroup*& g = groups_[c.group];
            if (!g) g = new QButtonGroup(dialog_);
            g->addButton(b, c.code);
            QObject::connect(b, &QRadioButton::clicked,
                             [this, id]() { Fire(id, Event::kClicked); });
            return b;
        }
        case Kind::kButton: {
            auto* b = new QPushButton(text, parent);
            b->setAutoDefault(false);
            b->setDefault(c.isDefault);
            QObject::connect(b, &QPushButton::clicked, [this, id]() { Fire(id, Event::kClicked); });
            return b;
        }
        case Kind::kGroupBox: return new QGroupBox(text, parent);
        case Kind::kTextBox: {
            auto* t = new QPlainTextEdit(parent);
            t->setPlainText(text);
            t->setReadOnly(true);
            return t;
        }
        case Kind::kPicture: {
            auto* l = new QLabel(parent);
            if (c.picture) l->setPixmap(QPixmap::fromImage(c.picture->impl().image));
            return l;
        }
        case Kind::kTabs: break;
        }
        return new QWidget(parent);
    }

    FormSpec spec_;
    FormHandler& handler_;
    FormDialog* dialog_ = nullptr;
    WindowId id_ = 0;
    bool ended_ = false;
    int result_ = kCancelId;
    QTabWidget* tabs_ = nullptr;
    std::vector<QWidget*> pages_;
    std::map<int, QWidget*> widgets_;
    std::map<const Control*, QWidget*> byControl_;
    std::map<QWidget*, int> ids_;
    std::map<int, QButtonGroup*> groups_;
    mutable std::map<int, bool> hidden_;
};

void FormDialog::keyPressEvent(QKeyEvent* e) {
    if (form_.HandleKey(e->key())) return;
    QDialog::keyPressEvent(e);
}

void FormDialog::closeEvent(QCloseEvent* e) {
    if (ending) {
        e->accept();
        return;
    }
    e->ignore();
    form_.Fire(kCancelId, Event::kClicked);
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
        if (QTabWidget* tabs = form.tabs()) tabs->setCurrentIndex(std::atoi(value.c_str()));
        return "page=" + value;
    }
    if (key == "key") {
        // A key pressed where the focus is; unaccepted keys travel up to the dialog.
        QWidget* target = form.dialog()->focusWidget();
        if (!target) target = form.dialog();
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
    const Control* c = form.Find(press ? value : key);
    if (!c) return key + "=" + value + " (no such control)";
    QWidget* w = form.WidgetOf(*c);
    const std::string shown = press ? "press=" + value : key + "=" + (c->password ? "***" : typed);
    if (!w || !w->isEnabled()) return shown + " (disabled)";
    if (press) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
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
    default: return shown + " (takes nothing)";
    }
}

void AnswerFromScript(QtForm& form) {
    const std::string& name = form.spec().name;
    form.dialog()->show();
    while (!form.ended()) {
        Step step;
        if (!TakeStep(name, step)) {
            WriteLog(name + ": (no answer) cancel");
            form.Fire(kCancelId, Event::kClicked);
            form.End(kCancelId);
            break;
        }
        std::string line;
        for (const auto& [key, value] : step.pairs) {
            if (form.ended()) break;
            if (!line.empty()) line += ", ";
            line += ApplyPair(form, key, value);
        }
        WriteLog(name + ": " + line);
    }
}

int RunOnUiThread(const FormSpec& spec, FormHandler& handler, WindowId owner) {
    QWidget* parent = nullptr;
    {
        std::lock_guard<std::mutex> g(g_windowMutex);
        auto it = g_windows.find(owner);
        if (it != g_windows.end()) parent = it->second;
    }
    QtForm form(spec, handler, parent);
    form.dialog()->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    g_running.push_back(form.Id());
    form.Open();
    if (!form.ended()) {
        if (Scripted())
            AnswerFromScript(form);
        else
            form.dialog()->exec();
    }
    g_running.pop_back();
    return form.ended() ? form.result() : kCancelId;
}

}  // namespace

int RunModal(const FormSpec& spec, FormHandler& handler, WindowId owner) {
    int result = kCancelId;
    if (!Call([&]() { result = RunOnUiThread(spec, handler, owner); })) {
        WriteLog(spec.name + ": (no window system) cancel");
        return kCancelId;
    }
    return result;
}

WindowId ActiveWindow() {
    if (!OnUiThread() || g_running.empty()) return 0;
    return g_running.back();
}

bool WindowExists(WindowId id) {
    std::lock_guard<std::mutex> g(g_windowMutex);
    return g_windows.count(id) != 0;
}

QWidget* WindowWidget(WindowId id) {
    std::lock_guard<std::mutex> g(g_windowMutex);
    auto it = g_windows.find(id);
    return it == g_windows.end() ? nullptr : it->second;
}

bool FormsScripted() {
    std::lock_guard<std::mutex> g(g_scriptMutex);
    LoadScript();
    return g_script.active;
}

void SetScript(const std::string& steps) {
    std::lock_guard<std::mutex> g(g_scriptMutex);
    g_script = Script{};
    g_script.loaded = true;
    g_script.active = true;
    g_script.steps = ParseSteps(steps);
}

void ResetScript() {
    std::lock_guard<std::mutex> g(g_scriptMutex);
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
    int n = ++counts[name];
    return folder + "/" + name + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
}

}  // namespace host::ui
