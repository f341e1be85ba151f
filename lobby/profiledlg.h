// The membership profile dialog: four pages (Log In, About You, Internet, Computer) that
// collect a member's profile, prefilled for a new member from the maker's VALDOR.INI,
// checked page by page when OK is pressed. It only collects and checks: its callers
// send the profile (member creation, a profile change).
#pragma once
#include <string>

#include "host/ui_form.h"

namespace lobby {

struct ProfileFields {
    std::string email, address1, address2, city, state, country, postalCode;
    int ageCode = 99;
    int sexCode = 9;
    std::string otherService;
    int serviceFlags =
        0;  // bits: 1 other, 2 MSN, 4 AOL, 8 WOW, 16 Compuserve, 32 Prodigy, 64 Genie
    int speedCode = 4;
    int hoursCode = 1;
    int monthsCode = 1;
    int cdromCode = 1;
    int processorCode = 3;
    int microphoneCode = 0;
    int monitorCode = 3;
    int memoryCode = 2;
    std::string password, verifyPassword, realName, memberName;
};

class MembershipProfileDialog : public host::ui::FormHandler {
public:
    explicit MembershipProfileDialog(host::ui::WindowId owner = 0) : owner_(owner) {}
    // 1: new member (pages prefilled from VALDOR.INI); 0: a change (the name is locked).
    int mode = 1;
    // The values shown at opening; after OK, the checked and coded values.
    ProfileFields fields;

    // 1 (OK, fields valid) or 2 (Cancel).
    int DoModal();
    static host::ui::FormSpec Spec();

    void OnOpen(host::ui::Form& f) override;
    void OnEvent(host::ui::Form& f, int id, host::ui::Event e) override;

private:
    void Prefill(host::ui::Form& f);
    void Show(host::ui::Form& f, const ProfileFields& p);
    void ShowPage(host::ui::Form& f, int page);
    bool CheckLogIn(host::ui::Form& f);
    bool CheckAboutYou(host::ui::Form& f);
    bool CheckInternet(host::ui::Form& f);
    void Fail(host::ui::Form& f, int page, int control, const std::string& message);
    ProfileFields Collect(host::ui::Form& f) const;
    void Ok(host::ui::Form& f);

    host::ui::WindowId owner_;
};

// The profile of a new member from the maker's VALDOR.INI (empty values where it has
// none).
void PrefillFromValdorIni(ProfileFields& p);

}  // namespace lobby
