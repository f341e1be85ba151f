/*
 * Builds a four-page form from tables, fills it from a ProfileFields and, on OK, checks it and
 * reads it back into the same structure. The tables of button groups and services drive the
 * layout, the showing and the collecting alike, so a new choice needs only a table entry. Opening
 * prefills, shows the values and then sets the first focus; events lead to a page change, to OK or
 * to Cancel. OK runs the checks in page order, stops at the first failure and replaces the fields
 * only when they all pass.
 */
#include "lobby/profiledlg.h"

#include <vector>

#include "client/member/MemberSettings.h"
#include "lobby/boxes.h"
#include "lobby/settings.h"
#include "lobby/strings.h"

namespace lobby {

namespace {

using host::ui::Area;
using host::ui::Control;
using host::ui::Form;
using host::ui::Kind;

// The values index the page captions in Spec and are built into the control ids, so their order
// must match the captions.
enum Page { kLogIn, kAboutYou, kInternet, kComputer, kPageCount };

// Each page is a dialog of its own with its own control ids; in the one form they are
// told apart by the page.
constexpr int PageId(int page, int id) { return (page + 1) * 10000 + id; }

// Ids below 10000 belong to no page. kNext is the exception: it is the bare id, combined with each
// page's number when the buttons are made.
constexpr int kOk = 1, kCancel = 2, kTabs = 1122, kNext = 1108;
// The same dialog id can occur on two pages: 1088 is the real name as 11088 here and the first
// address line as 21088 below.
constexpr int kMemberName = PageId(kLogIn, 1111), kRealName = PageId(kLogIn, 1088),
              kPassword = PageId(kLogIn, 1079), kVerify = PageId(kLogIn, 1090);
constexpr int kEmail = PageId(kAboutYou, 1098), kAddress1 = PageId(kAboutYou, 1088),
              kAddress2 = PageId(kAboutYou, 1089), kCity = PageId(kAboutYou, 1044),
              kState = PageId(kAboutYou, 1045), kCountry = PageId(kAboutYou, 1046),
              kPostal = PageId(kAboutYou, 1047);
constexpr int kOtherText = PageId(kInternet, 1017);
// Must equal the bit of the "Other:" entry in Services().
constexpr int kOtherService = 1;

struct Choice {
    // The code, not the position, is what the profile stores: "My Secret" is the eighth age button
    // but has code 99.
    const char* label;
    int code;
};

// A group of buttons standing for one code of the profile: the button shown for any
// other code is the fallback, which is also the code kept when no button is chosen.
struct Group {
    // Ties the radio buttons together, and is the number by which the form gets and sets the
    // chosen code. It also goes into the button ids, so it must be unique.
    int group;
    const char* name;
    const char* title;
    int page;
    Area frame;
    // Buttons fill a row from left to right before the next row starts.
    int columns;
    std::vector<Choice> choices;
    int fallback;
    // The profile member holding this group's code, so that Show and Collect can loop over the
    // groups without a case for each.
    int ProfileFields::*field;
};

const std::vector<Group>& Groups() {
    // Built once and never changed, so references into it stay valid for as long as the dialog
    // needs them.
    static const std::vector<Group> groups = {
        {1,
         "age",
         "A&ge",
         kAboutYou,
         {392, 6, 132, 206},
         1,
         {{"< 7", 1},
          {"7 - 12", 2},
          {"13 - 18", 3},
          {"19 - 25", 4},
          {"26 - 40", 5},
          {"41 - 54", 6},
          {"55+", 7},
          {"My Secret", 99}},
         99,
         &ProfileFields::ageCode},
        {2,
         "sex",
         "Se&x",
         kAboutYou,
         {14, 226, 372, 52},
         3,
         {{"Male", 1}, {"Female", 2}, {"My Secret", 9}},
         9,
         &ProfileFields::sexCode},
        {3,
         "speed",
         "Co&nnection Speed",
         kInternet,
         {276, 6, 246, 154},
         1,
         {{"2400", 1},
          {"9600", 2},
          {"14,400", 3},
          {"28,800", 4},
          {"High Speed (ISDN, etc...)", 5},
          {"Other", 9}},
         4,
         &ProfileFields::speedCode},
        {4,
         "hours",
         "&How many hours/month do you use the Internet?",
         kInternet,
         {14, 166, 508, 52},
         4,
         {{"1", 1}, {"2 - 5", 2}, {"5 - 10", 3}, {"> 10", 4}},
         1,
         &ProfileFields::hoursCode},
        {5,
         "months",
         "&Approximately how many months have you been on the Internet?",
         kInternet,
         {14, 224, 508, 52},
         7,
         {{"1", 1}, {"3", 2}, {"6", 3}, {"12", 4}, {"18", 5}, {"24", 6}, {"> 24", 7}},
         1,
         &ProfileFields::monthsCode},
        {6,
         "cpu",
         "C&PU",
         kComputer,
         {14, 6, 250, 136},
         1,
         {{"386", 1}, {"486", 2}, {"Pentium", 3}, {"Pentium Pro", 4}, {"Other", 9}},
         3,
         &ProfileFields::processorCode},
        {7,
         "monitor",
         "&Monitor",
         kComputer,
         {276, 6, 246, 114},
         1,
         {{"14 in.", 1}, {"15 in.", 2}, {"17 in. or greater", 3}, {"Laptop", 4}},
         3,
         &ProfileFields::monitorCode},
        {8,
         "ram",
         "&RAM",
         kComputer,
         {14, 150, 250, 52},
         3,
         {{"< 8", 1}, {"8 - 12", 2}, {"> 12", 3}},
         2,
         &ProfileFields::memoryCode},
        {9,
         "cdrom",
         "C&D ROM",
         kComputer,
         {276, 128, 120, 74},
         1,
         {{"Yes", 1}, {"No", 0}},
         1,
         &ProfileFields::cdromCode},
        {10,
         "microphone",
         "M&icrophone",
         kComputer,
         {402, 128, 120, 74},
         1,
         {{"Yes", 1}, {"No", 0}},
         0,
         &ProfileFields::microphoneCode},
    };
    return groups;
}

// Gives each button its own id: "Pentium", index 2 of group 6 on page 3, becomes 43602. A group
// can have at most 100 buttons before its ids run into those of the next group.
int RadioId(const Group& g, size_t index) {
    return PageId(g.page, 3000 + g.group * 100 + static_cast<int>(index));
}

// An unknown name yields the first group rather than an error, so the name passed must match the
// table exactly.
const Group& GroupNamed(const char* name) {
    for (const Group& g : Groups())
        if (std::string(g.name) == name) return g;
    return Groups().front();
}

struct Service {
    const char* label;
    const char* name;
    // Combined with the others into serviceFlags, so each service needs a separate power of two.
    int bit;
    Area area;
};

const std::vector<Service>& Services() {
    // "Other:" must stay first: the check of the Internet page and the event handler both find it
    // as the front entry.
    static const std::vector<Service> services = {
        {"Other:", "other", 1, {24, 28, 70, 22}},
        {"MSN", "msn", 2, {24, 60, 100, 22}},
        {"AOL", "aol", 4, {24, 88, 100, 22}},
        {"WOW", "wow", 8, {24, 116, 100, 22}},
        {"Compuserve", "compuserve", 16, {140, 60, 110, 22}},
        {"Prodigy", "prodigy", 32, {140, 88, 110, 22}},
        {"Genie", "genie", 64, {140, 116, 110, 22}},
    };
    return services;
}

// Ids run from 33901 to 33964. Group 9 also uses the 3900 range, but on the Computer page, so the
// page part keeps them apart.
int ServiceId(const Service& s) { return PageId(kInternet, 3900 + s.bit); }

void AddField(std::vector<Control>& out, int page, const char* label, int id, const char* name,
              int y, int width, int limit, bool password = false) {
    out.push_back(host::ui::MakeControl(Kind::kLabel, 0, "", label, {14, y + 3, 110, 20}, page));
    Control edit = host::ui::MakeControl(Kind::kEdit, id, name, "", {130, y, width, 22}, page);
    edit.limit = limit;
    edit.password = password;
    out.push_back(edit);
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    // A text of spaces only ends here; going on would call substr with npos, which throws.
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Used to test whether a field is blank; the text in the form is not changed.
std::string TrimTrailing(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Codes have gaps, so a range test would not do: the connection speeds are 1 to 5 and 9, and 7
// belongs to no button.
bool HasCode(const Group& g, int code) {
    for (const Choice& c : g.choices)
        if (c.code == code) return true;
    return false;
}

// The e-mail's fault, in the order the checks run; "" when it passes.
std::string EmailFault(const std::string& email) {
    // Added to each message except the one for an empty address, where there is nothing to
    // dispute.
    const std::string mailTo =
        "\n\nIf you are sure you have entered a valid Email address, please send email to " +
        SupportAddress() + ".";
    if (email.empty()) return "Please Enter: EMail Address";
    // The allowed characters come from a string resource. This runs before the @ tests, so an
    // address with a space and no @ is reported for the space.
    if (email.find_first_not_of(LoadResourceString(kEmailCharacters)) != std::string::npos)
        return "MOX only allows letters, numbers, periods, tildes, hyphens, underscores, and @ "
               "symbols in Member Email addresses!" +
               mailTo;
    const size_t at = email.find('@');
    if (at == std::string::npos) return "Your Email address must contain an @ symbol!" + mailTo;
    // The first and last @ differ when there are several: in "a@b@c" they are at 1 and 3.
    if (at != email.rfind('@')) return "Your Email address may contain only one @ symbol!" + mailTo;
    if (at == 0)
        return "Your Email address contains no user name to the left of the @ symbol!" + mailTo;
    // Exactly one @ is certain by now. For "ann@" it is at 3 and the size is 4, so nothing follows
    // it.
    if (at + 1 == email.size())
        return "Your Email address contains no host name to the right of the @ symbol!" + mailTo;
    return std::string();
}

}  // namespace

void PrefillFromValdorIni(ProfileFields& p) {
    const ValdorUserInfo info = ReadValdorUserInfo();
    // The trim drops the joining space when there is no last name: "Ann" and "" give "Ann".
    // Without a first name the real name stays as it was.
    if (!info.firstName.empty()) p.realName = Trim(info.firstName + " " + info.lastName);
    // The street address decides for the whole block: when it is empty, the city, country, postal
    // code and e-mail are left alone too.
    if (!info.address.empty()) {
        p.address1 = info.address;
        p.address2 = info.address2;
        p.city = info.city;
        p.country = info.country;
        p.postalCode = info.zipCode;
        p.email = info.emailName + "@" + info.provider.substr(0, info.provider.find(' '));
    }
    // This machine's processor is neither of the two old kinds named on the page.
    p.processorCode = 3;
    const std::string cd = ReadValdorCdRomDetected().substr(0, 4);
    p.cdromCode = !cd.empty() && std::string("TRUE").find(cd[0]) != std::string::npos ? 1 : 0;
    const int32_t memKb = ReadValdorMemoryKb();
    // The value is in kilobytes: up to 8192 gives code 1, 8193 to 12288 gives 2, and more gives 3.
    p.memoryCode = memKb <= 8192 ? 1 : memKb > 12288 ? 3 : 2;
}

host::ui::FormSpec MembershipProfileDialog::Spec() {
    host::ui::FormSpec spec;
    spec.name = "profile";
    spec.caption = "MOX Membership Profile";
    spec.width = 560;
    spec.height = 424;
    spec.pages = {"Log In", "About You", "Internet", "Computer"};
    spec.pagesIgnoreKeys = true;
    auto& c = spec.controls;
    // Page -1 marks controls that belong to no single page: the tabs here, and OK and Cancel at
    // the end.
    c.push_back(host::ui::MakeControl(Kind::kTabs, kTabs, "tabs", "", {10, 10, 540, 366}, -1));
    for (const Group& g : Groups()) {
        c.push_back(host::ui::MakeControl(Kind::kGroupBox, 0, "", g.title, g.frame, g.page));
        // Leaves 10 at each side of the frame. The "sex" group is 372 wide with 3 columns, so each
        // gets (372 - 20) / 3 = 117.
        const int columnWidth = (g.frame.width - 20) / g.columns;
        for (size_t i = 0; i < g.choices.size(); ++i) {
            // With one column the row is the index itself: "Pentium", index 2, is at row 2, so its
            // y is 6 + 20 + 2 * 22 = 70.
            const int col = static_cast<int>(i) % g.columns, row = static_cast<int>(i) / g.columns;
            Control r =
                host::ui::MakeControl(Kind::kRadio, RadioId(g, i), g.name, g.choices[i].label,
                                      {g.frame.x + 10 + col * columnWidth,
                                       g.frame.y + 20 + row * 22, columnWidth - 4, 22},
                                      g.page);
            // Group and code must both be set, since Show and Collect work through them and never
            // touch a single button.
            r.group = g.group;
            r.code = g.choices[i].code;
            c.push_back(r);
        }
    }
    AddField(c, kLogIn, "Member &Name:", kMemberName, "member", 16, 220, 25);
    AddField(c, kLogIn, "&Real Name:", kRealName, "realname", 52, 300, 60);
    AddField(c, kLogIn, "&Password:", kPassword, "password", 88, 160, 20, true);
    AddField(c, kLogIn, "&Verify Password:", kVerify, "verify", 124, 160, 20, true);
    AddField(c, kAboutYou, "&E-mail:", kEmail, "email", 10, 250, 64);
    AddField(c, kAboutYou, "Address &1:", kAddress1, "address1", 40, 250, 60);
    AddField(c, kAboutYou, "Address &2:", kAddress2, "address2", 70, 250, 60);
    AddField(c, kAboutYou, "&City:", kCity, "city", 100, 250, 50);
    AddField(c, kAboutYou, "&State:", kState, "state", 130, 60, 4);
    AddField(c, kAboutYou, "C&ountry:", kCountry, "country", 160, 250, 30);
    AddField(c, kAboutYou, "Postal C&ode:", kPostal, "postal", 190, 110, 10);
    c.push_back(host::ui::MakeControl(Kind::kGroupBox, 0, "", "&Internet Service",
                                      {14, 6, 250, 154}, kInternet));
    for (const Service& s : Services())
        c.push_back(
            host::ui::MakeControl(Kind::kCheck, ServiceId(s), s.name, s.label, s.area, kInternet));
    Control other = host::ui::MakeControl(Kind::kEdit, kOtherText, "otherservice", "",
                                          {96, 28, 158, 22}, kInternet);
    other.limit = 35;
    c.push_back(other);
    // Each page has its own ">>" button with its own id; the event handler knows them all by the
    // part below 10000.
    for (int page = 0; page < kPageCount; ++page)
        c.push_back(host::ui::MakeControl(Kind::kButton, PageId(page, kNext), "next", ">>",
                                          {470, 300, 50, 24}, page));
    Control ok = host::ui::MakeControl(Kind::kButton, kOk, "ok", "&OK", {370, 386, 84, 28}, -1);
    ok.isDefault = true;
    c.push_back(ok);
    c.push_back(
        host::ui::MakeControl(Kind::kButton, kCancel, "cancel", "&Cancel", {464, 386, 84, 28}, -1));
    return spec;
}

int MembershipProfileDialog::DoModal() { return host::ui::RunModal(Spec(), *this, owner_); }

void MembershipProfileDialog::OnOpen(Form& f) {
    // Prefilling comes before Show, which copies the fields into the controls. For a new member it
    // overwrites values the caller has set wherever it finds its own.
    if (mode == 1) PrefillFromValdorIni(fields);
    Show(f, fields);
    // Must come before ShowPage, which looks at this state to choose between the member name and
    // the real name for the first focus.
    f.SetReadOnly(kMemberName, mode == 0);
    f.SetPage(kLogIn);
    ShowPage(f, kLogIn);
}

void MembershipProfileDialog::Show(Form& f, const ProfileFields& p) {
    // Collect holds the same pairs for the way back; a text field added to one must be added to
    // the other, or it is shown and then lost.
    const std::pair<int, const std::string*> texts[] = {
        {kMemberName, &p.memberName}, {kRealName, &p.realName}, {kPassword, &p.password},
        {kVerify, &p.verifyPassword}, {kEmail, &p.email},       {kAddress1, &p.address1},
        {kAddress2, &p.address2},     {kCity, &p.city},         {kState, &p.state},
        {kCountry, &p.country},       {kPostal, &p.postalCode}, {kOtherText, &p.otherService},
    };
    for (const auto& [id, text] : texts) f.SetText(id, *text);
    for (const Group& g : Groups()) {
        const int code = p.*g.field;
        // A code without a button is shown as the fallback, so a group opens with a choice made:
        // processor code 7 would show "Pentium", code 3. After OK the profile holds that fallback
        // instead of the old code.
        f.SetCode(g.group, HasCode(g, code) ? code : g.fallback);
    }
    for (const Service& s : Services()) f.SetChecked(ServiceId(s), (p.serviceFlags & s.bit) != 0);
    f.SetEnabled(kOtherText, (p.serviceFlags & kOtherService) != 0);
}

// Shows a page and moves the focus to its first control, unless the focus is on that
// page already or on the tab control.
void MembershipProfileDialog::ShowPage(Form& f, int page) {
    // Read before the page changes, so that it tells where the user was.
    const int focused = f.Focused();
    f.SetPage(page);
    // The id gives the page back: the e-mail field is 21098, and 21098 / 10000 is 2, page 1 plus
    // one.
    if (focused == kTabs || (focused / 10000 == page + 1)) return;
    switch (page) {
    // A locked member name cannot be typed in, so the focus goes to the next field.
    case kLogIn: f.Focus(f.ReadOnly(kMemberName) ? kRealName : kMemberName, true); break;
    case kAboutYou: f.Focus(kEmail, true); break;
    case kInternet: {
        // The chosen hours button; the last one when none of the others is chosen.
        const Group& hours = GroupNamed("hours");
        // Starts at the last button, and the loop tests only those before it, so both the last
        // code and no choice end there. Code 2 gives index 1.
        size_t index = hours.choices.size() - 1;
        for (size_t i = 0; i + 1 < hours.choices.size(); ++i)
            if (hours.choices[i].code == f.Code(hours.group)) index = i;
        f.Focus(RadioId(hours, index));
        break;
    }
    case kComputer: {
        const Group& cpu = GroupNamed("cpu");
        // The same rule as for the hours: "486" gives index 1, while "Other" or no choice gives
        // the last button.
        size_t index = cpu.choices.size() - 1;
        for (size_t i = 0; i + 1 < cpu.choices.size(); ++i)
            if (cpu.choices[i].code == f.Code(cpu.group)) index = i;
        f.Focus(RadioId(cpu, index));
        break;
    }
    default: break;
    }
}

// Turns to the page at fault before the message appears, so the field is in view behind it. It
// uses SetPage, not ShowPage, because the focus must go to the given control and not to the page's
// first one. Page -1 shows the message and leaves page and focus alone.
void MembershipProfileDialog::Fail(Form& f, int page, int control, const std::string& message) {
    if (page >= 0) {
        f.SetPage(page);
        f.Focus(control, false);
    }
    ShowMessageOnActiveWindow(message, mb::kOk);
}

bool MembershipProfileDialog::CheckLogIn(Form& f) {
    const std::string name = f.Text(kMemberName);
    const std::string trimmed = Trim(name);
    if (trimmed.empty()) {
        Fail(f, kLogIn, kMemberName, "Please Enter: Member Name");
        return false;
    }
    if (trimmed != name) {
        int answer = ShowMessageBox(0,
                                    "For security reasons, member names may not contain leading "
                                    "or trailing spaces.  Do you wish to remove the extra spaces?",
                                    nullptr, mb::kYesNo | mb::kIconQuestion);
        // Any answer but Yes, closing the box included, counts as a refusal and stops OK.
        if (answer != kIdYes) {
            Fail(f, kLogIn, kMemberName, "Please Enter: Member Name");
            return false;
        }
        // Written back into the form because Collect reads the controls again later; the trimmed
        // copy here is lost on return.
        f.SetText(kMemberName, trimmed);
    }
    const std::pair<int, const char*> required[] = {{kRealName, "Please Enter: Real Name"},
                                                    {kPassword, "Please Enter: Password"},
                                                    {kVerify, "Please Enter: Verify Password"}};
    // The table's order decides which missing field is reported first. Spaces alone count as
    // missing, but an accepted text keeps its spaces.
    for (const auto& [id, message] : required)
        if (TrimTrailing(f.Text(id)).empty()) {
            Fail(f, kLogIn, id, message);
            return false;
        }
    // Compares the texts exactly, so a difference in case or in a trailing space is a mismatch. It
    // runs after the blank checks, so two empty fields do not pass as equal.
    if (f.Text(kPassword) != f.Text(kVerify)) {
        Fail(f, -1, 0, "Password verification doesn't match Password.");
        return false;
    }
    return true;
}

// Only the e-mail is checked on this page; address, city and the rest may stay empty.
bool MembershipProfileDialog::CheckAboutYou(Form& f) {
    const std::string fault = EmailFault(f.Text(kEmail));
    if (fault.empty()) return true;
    Fail(f, kAboutYou, kEmail, fault);
    return false;
}

bool MembershipProfileDialog::CheckInternet(Form& f) {
    // The name of the service is needed only when "Other:" is ticked; having no service ticked at
    // all is accepted.
    if (!f.Checked(ServiceId(Services().front())) || !TrimTrailing(f.Text(kOtherText)).empty())
        return true;
    Fail(f, kInternet, kOtherText, "Please Enter: Service Type");
    return false;
}

ProfileFields MembershipProfileDialog::Collect(Form& f) const {
    // Starts from the defaults, not from the fields shown, so serviceFlags begins at 0 and bits
    // are only added: MSN and AOL give 2 | 4 = 6.
    ProfileFields p;
    const std::pair<int, std::string*> texts[] = {
        {kMemberName, &p.memberName}, {kRealName, &p.realName}, {kPassword, &p.password},
        {kVerify, &p.verifyPassword}, {kEmail, &p.email},       {kAddress1, &p.address1},
        {kAddress2, &p.address2},     {kCity, &p.city},         {kState, &p.state},
        {kCountry, &p.country},       {kPostal, &p.postalCode}, {kOtherText, &p.otherService},
    };
    for (const auto& [id, text] : texts) *text = f.Text(id);
    for (const Group& g : Groups()) {
        const int code = f.Code(g.group);
        // A negative code means no button is chosen. Zero must pass as a real choice: it is "No"
        // for the CD ROM and the microphone.
        p.*g.field = code < 0 ? g.fallback : code;
    }
    for (const Service& s : Services())
        if (f.Checked(ServiceId(s))) p.serviceFlags |= s.bit;
    return p;
}

void MembershipProfileDialog::Ok(Form& f) {
    // The first failing check has shown its message and the others are not run, so one press of OK
    // gives one message and the dialog stays open.
    if (!CheckLogIn(f) || !CheckAboutYou(f) || !CheckInternet(f)) return;
    fields = Collect(f);
    f.End(1);
}

void MembershipProfileDialog::OnEvent(Form& f, int id, host::ui::Event e) {
    if (id == kOk) return Ok(f);
    if (id == kCancel) return f.End(2);
    if (id == kTabs && e == host::ui::Event::kPageShown) return ShowPage(f, f.Page());
    // Matches the ">>" button of each page by the low part of its id. From the Computer page, (3 +
    // 1) % 4 = 0 leads back to the first page.
    if (id % 10000 == kNext && id / 10000 >= 1) return ShowPage(f, (f.Page() + 1) % kPageCount);
    if (id == ServiceId(Services().front())) {
        // The service's name can be typed only while "Other:" is ticked.
        const bool other = f.Checked(id);
        // Unticking empties the field, since Collect reads it even while it is disabled and would
        // keep the old name.
        if (!other) f.SetText(kOtherText, "");
        // The field is enabled before it gets the focus, which a disabled control cannot take.
        f.SetEnabled(kOtherText, other);
        if (other) f.Focus(kOtherText, false);
    }
}

}  // namespace lobby
