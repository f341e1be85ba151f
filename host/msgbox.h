// The message box service: every message box and modal question of the system goes
// through here. With HOST_DIALOG_ANSWERS set (a comma list such as "yes,ok,cancel"),
// no box is shown: each box is written to standard error as "box: CAPTION: TEXT" and
// answered with the next word of the list ("ok", "cancel", "yes", "no", "retry", in
// any case); a word that names no button of the box takes its default button. A box
// that nobody answers (the list is used up, or no box can be shown because there is no
// display, or the program was asked to end by SIGINT or SIGTERM while the box was up)
// takes Cancel or No where it has one, else its default button, so that no retry loop
// spins in a run without a player. Line breaks of the text are written as "\n". On the
// null back end boxes are never shown; they are answered from host::null::SetAnswers.
// Callable from any thread: one box is shown at a time.
#pragma once
#include <string>

#include "host/api.h"

namespace host {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Information, Warning, Error, Question };
enum class Answer { Ok, Cancel, Yes, No, Retry };

// caption and text are Windows-1252. defaultIndex picks the default button
// (0 = the first button of the set).
HOST_API Answer MessageBox(const std::string& caption, const std::string& text,
                           Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                           int defaultIndex = 0);

// True when boxes are answered from scripted answers (no box is shown).
HOST_API bool BoxesScripted();

}  // namespace host
