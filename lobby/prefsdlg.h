// The Preferences dialog: a General page (welcome messages, tool tips, the tree's sort
// and expansion, who may invite the member or ask to join his game) and a Chat page
// (muting, what Enter sends, masking). OK writes the member's settings; the mute list is
// made again from the names ticked. Cancel writes nothing.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/ui_form.h"

class MemberSettings;

namespace lobby {

class MemberLists;

class PreferencesDialog : public host::ui::FormHandler {
public:
    // names: the names offered for muting. applied: called on OK once the General page
    // is written, with the tool-tip setting and whether the current room is to be sorted
    // by name now.
    PreferencesDialog(MemberSettings& settings, std::string member, std::vector<std::string> names,
                      MemberLists& lists, std::function<void(bool tips, bool sortNow)> applied);
    int DoModal(host::ui::WindowId owner);
    host::ui::FormSpec Spec() const;

    void OnOpen(host::ui::Form& f) override;
    void OnEvent(host::ui::Form& f, int id, host::ui::Event e) override;

private:
    void Ok(host::ui::Form& f);
    MemberSettings& settings_;
    std::string member_;
    std::vector<std::string> names_;
    MemberLists& lists_;
    std::function<void(bool, bool)> applied_;
};

}  // namespace lobby
