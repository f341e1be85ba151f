// Shorthands for the lobby's dialog forms (host/ui_form.h): controls by kind with their
// dialog ids, script names, texts and places in pixels.
#pragma once
#include <string>

#include "host/ui_form.h"

namespace lobby::kit {

using host::ui::Area;
using host::ui::Control;
using host::ui::Kind;

inline Control Label(const std::string& text, Area a, int id = 0, bool centred = false) {
    Control c = host::ui::MakeControl(Kind::kLabel, id, "", text, a);
    c.centred = centred;
    return c;
}
inline Control Edit(int id, const std::string& name, Area a, int limit = 0) {
    Control c = host::ui::MakeControl(Kind::kEdit, id, name, "", a);
    c.limit = limit;
    return c;
}
inline Control Button(int id, const std::string& name, const std::string& text, Area a,
                      bool isDefault = false) {
    Control c = host::ui::MakeControl(Kind::kButton, id, name, text, a);
    c.isDefault = isDefault;
    return c;
}
inline Control Check(int id, const std::string& name, const std::string& text, Area a) {
    return host::ui::MakeControl(Kind::kCheck, id, name, text, a);
}
// A radio button of group (its script name groupName) that stands for code.
inline Control Radio(int id, const std::string& groupName, int group, int code,
                     const std::string& text, Area a) {
    Control c = host::ui::MakeControl(Kind::kRadio, id, groupName, text, a);
    c.group = group;
    c.code = code;
    return c;
}
// A multi-line box the member types into; a key past the limit beeps.
inline Control MultiEdit(int id, const std::string& name, Area a, int limit) {
    Control c = host::ui::MakeControl(Kind::kMultiEdit, id, name, "", a);
    c.limit = limit;
    c.beepAtLimit = true;
    return c;
}
// A list box (sorted by the caller), with a check box per entry when checks.
inline Control List(int id, const std::string& name, Area a, bool checks = false) {
    Control c = host::ui::MakeControl(Kind::kList, id, name, "", a);
    c.checks = checks;
    return c;
}
// The text of a multi-line box with its lines ended by CR LF, as the service's texts are.
inline std::string WindowsLines(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}
inline Control Of(Kind kind, int id, const std::string& name, const std::string& text, Area a) {
    return host::ui::MakeControl(kind, id, name, text, a);
}

}  // namespace lobby::kit
