#include "host/msgbox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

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

const char* LabelOf(Answer a) {
    switch (a) {
    case Answer::Ok: return "OK";
    case Answer::Cancel: return "Cancel";
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
    case Answer::Retry: return "Retry";
    }
    return "OK";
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
    std::string line = "box: " + Cp1252ToUtf8(caption) + ": ";
    std::string body = Cp1252ToUtf8(text);
    for (size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;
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

bool ShowReal(const std::string& caption, const std::string& text, const std::vector<Answer>& set,
              Icon icon, size_t def, Answer& result) {
    std::string cap = Cp1252ToUtf8(caption), body = Cp1252ToUtf8(text);
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < set.size(); ++i) {
        SDL_MessageBoxButtonData b{};
        if (i == def) b.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (set[i] == Answer::Cancel || (set[i] == Answer::No && set.size() == 2))
            b.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        b.buttonid = static_cast<int>(i);
        b.text = LabelOf(set[i]);
        buttons.push_back(b);
    }
    SDL_MessageBoxData data{};
    switch (icon) {
    case Icon::Error: data.flags = SDL_MESSAGEBOX_ERROR; break;
    case Icon::Warning: data.flags = SDL_MESSAGEBOX_WARNING; break;
    default: data.flags = SDL_MESSAGEBOX_INFORMATION; break;
    }
    data.flags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.title = cap.c_str();
    data.message = body.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int id = -1;
    if (SDL_ShowMessageBox(&data, &id) != 0) return false;
    if (id < 0 || static_cast<size_t>(id) >= set.size()) {
        // Closed without a button: the escape button, else the default.
        result = set[def];
        for (const auto& b : buttons)
            if (b.flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT) result = set[b.buttonid];
    } else {
        result = set[id];
    }
    return true;
}

}  // namespace

Answer MessageBox(const std::string& caption, const std::string& text, Buttons buttons, Icon icon,
                  int defaultIndex) {
    std::lock_guard<std::mutex> g(g_boxMutex);
    LoadScript();
    const std::vector<Answer> set = ButtonsOf(buttons);
    const size_t def = defaultIndex >= 0 && static_cast<size_t>(defaultIndex) < set.size()
                           ? static_cast<size_t>(defaultIndex)
                           : 0;
    if (g_script.scripted) {
        WriteLine(caption, text);
        Answer result = set[def];
        if (g_script.next < g_script.answers.size()) {
            Answer a;
            if (ParseAnswer(g_script.answers[g_script.next++], a))
                for (Answer b : set)
                    if (b == a) result = a;
        }
        return result;
    }
    Answer result = set[def];
    if (!ShowReal(caption, text, set, icon, def, result)) {
        WriteLine(caption, text);  // no display: the text at least reaches the log
        result = set[def];
    }
    return result;
}

void SetScriptedAnswers(const std::string& commaList, bool scripted) {
    std::lock_guard<std::mutex> g(g_boxMutex);
    g_script.loaded = true;
    g_script.scripted = scripted;
    g_script.answers = SplitAnswers(commaList);
    g_script.next = 0;
}

void ResetScriptedAnswers() {
    std::lock_guard<std::mutex> g(g_boxMutex);
    g_script = Script{};
}

bool BoxesScripted() {
    std::lock_guard<std::mutex> g(g_boxMutex);
    LoadScript();
    return g_script.scripted;
}

}  // namespace host
