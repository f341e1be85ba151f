// Dialogs that pick or name other members: Find Opponent (a name to look for), the
// player list (names ticked in a check list: the preferred opponents) and the complaint
// (about a member of the room or about the service). None of them sends anything.
#pragma once
#include <string>
#include <vector>

#include "host/ui_form.h"

namespace lobby {

class FindOpponentDialog : public host::ui::FormHandler {
public:
    explicit FindOpponentDialog(std::vector<std::string> names) : names_(std::move(names)) {}
    int DoModal(host::ui::WindowId owner);
    host::ui::FormSpec Spec() const;
    std::string name;  // on OK: without its trailing blanks

    void OnOpen(host::ui::Form& f) override;
    void OnEvent(host::ui::Form& f, int id, host::ui::Event e) override;

private:
    std::vector<std::string> names_;
};

class PlayerListDialog : public host::ui::FormHandler {
public:
    // chosen: the names ticked at the start; on OK, exactly the ticked ones in the
    // list's order.
    PlayerListDialog(std::vector<std::string> names, std::vector<std::string> chosen,
                     std::string caption, std::string text);
    int DoModal(host::ui::WindowId owner);
    host::ui::FormSpec Spec() const;
    std::vector<std::string> chosen;

    void OnOpen(host::ui::Form& f) override;
    void OnEvent(host::ui::Form& f, int id, host::ui::Event e) override;

private:
    std::vector<std::string> names_;
    std::string caption_, text_;
};

class ComplaintDialog : public host::ui::FormHandler {
public:
    // members: the names of the room's member entries.
    explicit ComplaintDialog(std::vector<std::string> members) : members_(std::move(members)) {}
    int DoModal(host::ui::WindowId owner);
    host::ui::FormSpec Spec() const;
    // On OK: the complaint (lines ended by CR LF) and whom it regards ("MOX": the service).
    std::string complaint, about;

    void OnOpen(host::ui::Form& f) override;
    void OnEvent(host::ui::Form& f, int id, host::ui::Event e) override;

private:
    std::vector<std::string> members_;
};

// Adds the names to list id in sorted places (letter case ignored), as a sorted list
// box keeps them.
void AddSorted(host::ui::Form& f, int id, const std::vector<std::string>& names);

// Ticks, for every chosen name, the first entry of list id that begins with it (letter
// case ignored).
void TickByPrefix(host::ui::Form& f, int id, const std::vector<std::string>& chosen);

}  // namespace lobby
