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
inline Control Of(Kind kind, int id, const std::string& name, const std::string& text, Area a) {
    return host::ui::MakeControl(kind, id, name, text, a);
}

}  // namespace lobby::kit
