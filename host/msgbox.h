// The message box service: every message box and modal question of the system goes
// through here. With HOST_DIALOG_ANSWERS set (a comma list such as "yes,ok,cancel"),
// no box is shown: each box is written to standard error as "box: CAPTION: TEXT" and
// answered with the next word of the list ("ok", "cancel", "yes", "no", "retry", in
// any case); the box's default button answers once the list is used up, or when the
// word names no button of the box. Line breaks of the text are written as "\n".
// Without the variable a real box is shown; when none can be (no display), the line
// is written to standard error and the default button answers.
// Callable from any thread: one box is shown at a time.
#pragma once
#include <string>

namespace host {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Information, Warning, Error, Question };
enum class Answer { Ok, Cancel, Yes, No, Retry };

// caption and text are Windows-1252. defaultIndex picks the default button
// (0 = the first button of the set).
Answer MessageBox(const std::string& caption, const std::string& text,
                  Buttons buttons = Buttons::Ok, Icon icon = Icon::None, int defaultIndex = 0);

// Test hook: replaces the scripted answers for the rest of the process (as if
// HOST_DIALOG_ANSWERS held them); an empty list with scripted=false shows real boxes.
void SetScriptedAnswers(const std::string& commaList, bool scripted = true);
// Forgets replaced answers: the next box reads HOST_DIALOG_ANSWERS again.
void ResetScriptedAnswers();
// True when boxes are answered from scripted answers (no box is shown).
bool BoxesScripted();

}  // namespace host
