/*
 * Answers message boxes from a script or through the current back end's ShowBox. MessageBox
 * converts the texts to UTF-8, turns the button set into a list of answers and checks the default
 * index. A scripted run then writes the box to standard error and takes the next word; otherwise
 * the back end is asked, and UnansweredBox decides when it shows nothing. The script is read from
 * the environment on first need, unless ReplaceScriptedAnswers has put one in place.
 */
#include "host/msgbox.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "host/backend.h"
#include "host/text.h"

namespace host {

namespace {

struct Script {
    bool loaded = false;
    bool scripted = false;
    std::vector<std::string> answers;
    size_t next = 0;
};

std::mutex g_boxMutex;  // one box at a time, from whichever thread
Script g_script;

// Cuts at commas and trims spaces and tabs. Empty words are kept so that later words stay with
// their boxes: "yes,,no" gives three entries, and the middle one leads to its box's default
// button. An empty list gives no entry.
std::vector<std::string> SplitAnswers(const std::string& list) {
    std::vector<std::string> words;
    std::string word;
    auto flush = [&]() {
        size_t b = word.find_first_not_of(" \t");
        size_t e = word.find_last_not_of(" \t");
        words.push_back(b == std::string::npos ? std::string() : word.substr(b, e - b + 1));
        word.clear();
    };
    for (char c : list) {
        if (c == ',')
            flush();
        else
            word += c;
    }
    if (!list.empty()) flush();
    return words;
}

// The caller holds g_boxMutex. A variable set to an empty string still means scripted, with no
// answers.
void LoadScript() {
    if (g_script.loaded) return;
    g_script.loaded = true;
    const char* env = std::getenv("HOST_DIALOG_ANSWERS");
    g_script.scripted = env != nullptr;
    if (env) g_script.answers = SplitAnswers(env);
}

std::vector<Answer> ButtonsOf(Buttons b) {
    switch (b) {
    case Buttons::Ok: return {Answer::Ok};
    case Buttons::OkCancel: return {Answer::Ok, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
    }
    return {Answer::Ok};
}

bool ParseAnswer(const std::string& word, Answer& a) {
    static const std::pair<const char*, Answer> kWords[] = {
        {"ok", Answer::Ok}, {"cancel", Answer::Cancel}, {"yes", Answer::Yes},
        {"no", Answer::No}, {"retry", Answer::Retry},
    };
    for (const auto& [w, ans] : kWords)
        if (CompareNoCase(word, w) == 0) {
            a = ans;
            return true;
        }
    return false;
}

// The box as one line of standard error: UTF-8, line breaks written as "\n".
void WriteLine(const std::string& caption, const std::string& text) {
    std::string line = "box: " + caption + ": ";
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A CR LF pair gives one mark: the CR is skipped and the LF writes it. A lone CR gets its
        // own.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// The next scripted answer for a box with these buttons.
Answer ScriptedAnswer(const std::vector<Answer>& set, size_t def) {
    if (g_script.next >= g_script.answers.size()) return UnansweredBox(set, def);
    Answer a;
    if (ParseAnswer(g_script.answers[g_script.next++], a))
        for (Answer b : set)
            if (b == a) return a;
    // Reached when the word is unknown or names a button this box lacks; def must be a valid
    // index.
    return set[def];
}

}  // namespace

const char* AnswerLabel(Answer a) {
    switch (a) {
    case Answer::Ok: return "OK";
    case Answer::Cancel: return "Cancel";
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
    case Answer::Retry: return "Retry";
    }
    return "OK";
}

// Cancel is looked for before No, so YesNoCancel gives Cancel and YesNo gives No. The list must
// not be empty.
Answer UnansweredBox(const std::vector<Answer>& buttons, size_t defaultButton) {
    for (Answer a : buttons)
        if (a == Answer::Cancel) return a;
    for (Answer a : buttons)
        if (a == Answer::No) return a;
    return buttons[defaultButton < buttons.size() ? defaultButton : 0];
}

void ReplaceScriptedAnswers(const std::string& commaList, bool scripted) {
    std::lock_guard<std::mutex> g(g_boxMutex);
    // Marks the environment as read, so a later LoadScript cannot overwrite this list.
    g_script.loaded = true;
    g_script.scripted = scripted;
    g_script.answers = SplitAnswers(commaList);
    g_script.next = 0;
}

void ForgetScriptedAnswers() {
    std::lock_guard<std::mutex> g(g_boxMutex);
    g_script = Script{};
}

Answer MessageBox(const std::string& caption, const std::string& text, Buttons buttons, Icon icon,
                  int defaultIndex) {
    // Held while the box is up and not recursive: code reached from ShowBox must not call
    // MessageBox again on this thread.
    std::lock_guard<std::mutex> g(g_boxMutex);
    LoadScript();
    BoxRequest box;
    box.caption = Cp1252ToUtf8(caption);
    box.text = Cp1252ToUtf8(text);
    box.buttons = ButtonsOf(buttons);
    box.icon = icon;
    // A negative index or one past the set means the first button: 2 for YesNo becomes 0.
    box.defaultButton = defaultIndex >= 0 && static_cast<size_t>(defaultIndex) < box.buttons.size()
                            ? static_cast<size_t>(defaultIndex)
                            : 0;
    if (g_script.scripted) {
        WriteLine(box.caption, box.text);
        return ScriptedAnswer(box.buttons, box.defaultButton);
    }
    Answer result = box.buttons[box.defaultButton];
    if (!CurrentBackend().ShowBox(box, result)) {
        WriteLine(box.caption, box.text);  // no box can be shown: the text reaches the log
        result = UnansweredBox(box.buttons, box.defaultButton);
    }
    return result;
}

bool BoxesScripted() {
    std::lock_guard<std::mutex> g(g_boxMutex);
    LoadScript();
    return g_script.scripted;
}

}  // namespace host
