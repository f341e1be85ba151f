// Dialog forms answered by the dialog script: typing, ticking, choosing and pressing as
// a person would, what the log shows, pictures of the dialogs, and plain-text display.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <string>

#include "host/ui.h"
#include "host/ui_form.h"
#include "host/ui_window.h"
#include "moxlink_test_util.h"

namespace {

using host::ui::Control;
using host::ui::Event;
using host::ui::Form;
using host::ui::FormSpec;
using host::ui::Kind;

// A small dialog: a name (5 characters at most), a password that is locked while
// "remember" is ticked, an age group, OK (refused while the name is empty) and Cancel.
FormSpec SampleSpec() {
    // Ids matter here: 1 and 2 are the buttons, 10 to 12 the boxes, 21 to 23 the radios. The
    // handler works by these ids, while scripts may name a control by its key or its id.
    FormSpec spec;
    spec.name = "sample";
    spec.caption = "Sample";
    spec.width = 300;
    spec.height = 200;
    spec.controls.push_back(host::ui::MakeControl(Kind::kLabel, 0, "", "&Name:", {10, 10, 60, 20}));
    Control name = host::ui::MakeControl(Kind::kEdit, 10, "name", "", {80, 10, 120, 22});
    name.limit = 5;
    spec.controls.push_back(name);
    Control pw = host::ui::MakeControl(Kind::kEdit, 11, "pw", "", {80, 40, 120, 22});
    // The log shows *** for a box marked this way, which the log checks below rely on.
    pw.password = true;
    spec.controls.push_back(pw);
    spec.controls.push_back(
        host::ui::MakeControl(Kind::kCheck, 12, "remember", "&Remember", {80, 70, 120, 22}));
    int x = 10;
    // Each pair is a control's id and its code. Sharing group 1 lets Code(1) report the chosen
    // radio: age=2 gives 2, not the id 22. Each radio is 60 wide and x moves on by 70, so a gap of
    // 10 stays between them.
    for (auto [id, code] : {std::pair{21, 1}, {22, 2}, {23, 99}}) {
        Control r =
            host::ui::MakeControl(Kind::kRadio, id, "age", std::to_string(code), {x, 100, 60, 22});
        r.group = 1;
        r.code = code;
        spec.controls.push_back(r);
        x += 70;
    }
    Control ok = host::ui::MakeControl(Kind::kButton, 1, "ok", "&OK", {60, 160, 80, 26});
    ok.isDefault = true;
    spec.controls.push_back(ok);
    spec.controls.push_back(
        host::ui::MakeControl(Kind::kButton, 2, "cancel", "&Cancel", {160, 160, 80, 26}));
    return spec;
}

// Records what the form reports and decides when it closes. The number given to End comes back
// from RunModal, so 1 means an accepted OK and 2 a cancel.
struct SampleHandler : host::ui::FormHandler {
    std::string name, pw;
    // Differs from the -1 that Code gives when no radio is chosen, so a test can tell "OK never
    // accepted" from "no age".
    int code = -7;
    int okPresses = 0;
    std::vector<std::pair<int, Event>> events;
    void OnEvent(Form& f, int id, Event e) override {
        events.emplace_back(id, e);
        // Mirrors the tick into the password box's lock at once, so a later pw= in the same step
        // already meets a locked box.
        if (id == 12) f.SetReadOnly(11, f.Checked(12));
        if (id == 2) f.End(2);
        if (id != 1) return;
        // Counted before the name is checked, so refused presses count too.
        ++okPresses;
        if (f.Text(10).empty()) return;  // stays open, as a failed check does
        name = f.Text(10);
        pw = f.Text(11);
        code = f.Code(1);
        f.End(1);
    }
};

// Replaces the script, runs the dialog to its end and returns its result. Capture spans the whole
// run, so the log holds the lines of this dialog alone.
int RunSample(const std::string& script, SampleHandler& handler, std::string* log = nullptr,
              const FormSpec& spec = SampleSpec()) {
    host::ui::SetScript(script);
    testing::internal::CaptureStderr();
    int result = host::ui::RunModal(spec, handler);
    std::string err = testing::internal::GetCapturedStderr();
    if (log) *log = err;
    return result;
}

TEST(UiForm, AScriptStepTypesChoosesAndPressesAsAPersonWould) {
    SampleHandler h;
    std::string log;
    EXPECT_EQ(RunSample("sample: name=Alice12345, pw=secret, age=2, press=ok", h, &log), 1);
    EXPECT_EQ(h.name, "Alice");  // the box's limit holds typed text too
    EXPECT_EQ(h.pw, "secret");
    EXPECT_EQ(h.code, 2);
    EXPECT_NE(log.find("dialog: sample: name=Alice12345, pw=***, age=2, press=ok\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("secret"), std::string::npos) << "a hidden-character box was logged";
}

TEST(UiForm, ReadOnlyBoxesTakeNoTypingAndIdsWorkAsKeys) {
    SampleHandler h;
    std::string log;
    // The order counts: remember=1 locks the password box first, so pw=x changes nothing and the
    // text stays empty. The keys 10 and 1 are control ids.
    EXPECT_EQ(RunSample("sample: 10=Bob, remember=1, pw=x, press=1", h, &log), 1);
    EXPECT_EQ(h.name, "Bob");
    EXPECT_EQ(h.pw, "");
    EXPECT_EQ(h.code, -1);  // no age chosen
    EXPECT_NE(log.find("pw=*** (read-only)"), std::string::npos) << log;
}

TEST(UiForm, ADialogLeftOpenGoesOnWithTheNextStepOfItsName) {
    SampleHandler h;
    std::string log;
    // The first press finds an empty name and ends nothing. The second step then fills in Bob and
    // presses again, which makes two presses in one run.
    EXPECT_EQ(RunSample("sample: press=ok; sample: name=Bob, press=ok", h, &log), 1);
    EXPECT_EQ(h.okPresses, 2);
    EXPECT_EQ(h.name, "Bob");
}

TEST(UiForm, ADialogWithoutAStepIsCancelledAndOtherStepsWait) {
    SampleHandler h;
    std::string log;
    EXPECT_EQ(RunSample("other: press=1", h, &log), 2);
    EXPECT_NE(log.find("dialog: sample: (no answer) cancel"), std::string::npos) << log;
    // The step for "other" is still there for it.
    FormSpec other = SampleSpec();
    // Same controls under another name, so the waiting press=1 finds an OK button here.
    other.name = "other";
    SampleHandler h2;
    testing::internal::CaptureStderr();
    // Called directly, because RunSample would set a new script and the waiting step would be
    // lost.
    int result = host::ui::RunModal(other, h2);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 2);  // pressed OK with an empty name, then no step left: cancelled
    EXPECT_EQ(h2.okPresses, 1);
}

TEST(UiForm, EnterClicksTheDefaultButtonAndEscapeCancels) {
    SampleHandler h;
    EXPECT_EQ(RunSample("sample: name=Ann, focus=name, key=enter", h), 1);
    EXPECT_EQ(h.okPresses, 1);
    SampleHandler h2;
    // Focus is in the edit box, so the key has to work from there and not just from a button.
    EXPECT_EQ(RunSample("sample: name=Ann, focus=name, key=escape", h2), 2);
    EXPECT_EQ(h2.okPresses, 0);
}

TEST(UiForm, PagesThatIgnoreKeysLetNeitherKeyCloseTheDialog) {
    FormSpec spec = SampleSpec();
    spec.pages = {"One", "Two"};
    spec.pagesIgnoreKeys = true;
    spec.controls.push_back(host::ui::MakeControl(Kind::kTabs, 50, "tabs", "", {5, 5, 290, 150}));
    // Puts the boxes, label and radios on the first page. The buttons and the tabs themselves are
    // left out, as they belong to no single page.
    for (Control& c : spec.controls)
        if (c.kind != Kind::kButton && c.kind != Kind::kTabs) c.page = 0;
    SampleHandler h;
    std::string log;
    EXPECT_EQ(
        RunSample("sample: name=Ann, focus=name, key=enter, key=escape, page=1", h, &log, spec), 2);
    EXPECT_EQ(h.okPresses, 0);
    // A result of 2 alone proves little, since an Escape that closed the dialog would give it too.
    // Page 1 being shown after both keys proves that the dialog outlived them; it was cancelled
    // later, when the steps ran out.
    bool pageShown = false;
    for (auto [id, e] : h.events) pageShown |= id == 50 && e == Event::kPageShown;
    EXPECT_TRUE(pageShown);
}

TEST(UiForm, ScriptedDialogsArePicturedBeforeEachPress) {
    const std::string folder = std::string(TROMBLE_ARTEFACTS) + "/ui_form";
    std::system(("mkdir -p '" + folder + "'").c_str());
    setenv("HOST_UI_SHOTS", folder.c_str(), 1);
    SampleHandler h;
    EXPECT_EQ(RunSample("sample: name=Ann, pw=x, remember=1, age=99, press=ok", h), 1);
    // Cleared before the first ASSERT, which could leave the test early and let later dialogs go
    // on writing pictures.
    unsetenv("HOST_UI_SHOTS");
    std::string bytes;
    FILE* f = std::fopen((folder + "/sample.png").c_str(), "rb");
    // The picture is named after the dialog's spec name.
    ASSERT_NE(f, nullptr);
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    auto picture = host::ui::Picture::FromFile(bytes);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 300);
    EXPECT_EQ(picture->Height(), 200);
}

// Takes the picture as soon as the form opens and closes it from there, so no script step is
// needed. The shared pointer keeps the picture after the form is gone.
struct GrabHandler : host::ui::FormHandler {
    std::shared_ptr<host::ui::Picture> picture;
    void OnOpen(Form& f) override {
        picture = f.Grab();
        f.End(1);
    }
};

TEST(UiForm, LabelsShowMarkupAndFormatDirectivesLiterally) {
    // Rendered as markup, "<u>xxx</u>" would be as wide as "xxx" alone.
    const std::string plain = "xxxxxxxxxxxxxxxx";
    // Gives the distance between the first and last inked columns of a label. A blank label gives
    // -1 - -1 = 0, which the check on the reference width catches.
    auto widthOf = [](const std::string& text) {
        FormSpec spec;
        spec.name = "label";
        spec.width = 500;
        spec.height = 40;
        spec.controls.push_back(host::ui::MakeControl(Kind::kLabel, 5, "", "", {10, 10, 480, 20}));
        struct H : GrabHandler {
            std::string text;
            void OnOpen(Form& f) override {
                // The text must be set before the base class grabs the picture and ends the form.
                f.SetText(5, text);
                GrabHandler::OnOpen(f);
            }
        } h;
        h.text = text;
        host::ui::RunModal(spec, h);
        auto [first, last] = moxtest::InkColumns(*h.picture, {10, 10, 480, 20});
        return last - first;
    };
    const int reference = widthOf(plain);
    ASSERT_GT(reference, 40);
    // Shown literally, the tags add seven characters and "%2" adds two; the margins ask for less
    // than that, to allow for narrow glyphs.
    EXPECT_GT(widthOf("<u>" + plain + "</u>"), reference + 30);
    EXPECT_GT(widthOf(plain + "%2"), reference + 10);
}

// A window that stays open: each OK keeps the name typed, and ends nothing.
struct PanelHandler : host::ui::FormHandler {
    std::vector<std::string> names;  // UI thread
    void OnEvent(Form& f, int id, Event e) override {
        if (id == 1 && e == Event::kClicked) names.push_back(f.Text(10));
    }
};

TEST(UiForm, AModelessWindowTakesTheStepsOfItsNameWhenTheyAreNext) {
    host::ui::SetScript(
        "panel: name=Ann, press=ok; sample: name=Bob, press=ok; panel: name=Cy, press=ok");
    testing::internal::CaptureStderr();
    // Not open yet: its step waits, and a dialog opening meanwhile is not answered.
    SampleHandler early;
    // A sample step exists, but the panel's stands before it, so this dialog gets no answer.
    EXPECT_EQ(host::ui::RunModal(SampleSpec(), early), 2);
    FormSpec spec = SampleSpec();
    spec.name = "panel";
    PanelHandler panel;
    const host::ui::WindowId id = host::ui::OpenWindow(spec, panel);
    ASSERT_NE(id, 0u);
    auto names = [&] {
        std::vector<std::string> out;
        // The copy is made inside With because the handler changes its list on the UI thread.
        host::ui::With(id, [&](Form&) { out = panel.names; });
        return out;
    };
    // Taken on opening; the dialog then takes its own step, and the window the next.
    ASSERT_TRUE(moxtest::Eventually([&] { return names().size() == 1; }));
    SampleHandler h;
    EXPECT_EQ(host::ui::RunModal(SampleSpec(), h), 1);
    EXPECT_EQ(h.name, "Bob");
    ASSERT_TRUE(moxtest::Eventually([&] { return names().size() == 2; }));
    EXPECT_EQ(names(), (std::vector<std::string>{"Ann", "Cy"}));
    // No step left for it: it stays open.
    EXPECT_TRUE(host::ui::WindowExists(id));
    // The window refers to the handler, a local here, so it is closed before that goes away.
    host::ui::CloseWindow(id);
    const std::string log = testing::internal::GetCapturedStderr();
    // One unbroken string, so the order of the four lines is checked as well.
    EXPECT_NE(log.find("dialog: sample: (no answer) cancel\ndialog: panel: name=Ann, press=ok\n"
                       "dialog: sample: name=Bob, press=ok\ndialog: panel: name=Cy, press=ok\n"),
              std::string::npos)
        << log;
}

}  // namespace
