// The membership profile dialog: the ordered checks with their pages and focus, the
// codes of the button groups, the VALDOR.INI prefill, the "Other:" service box, and its
// pictures; the membership policy dialog with its view-only form and printing.
#include <gtest/gtest.h>

#include <fstream>

#include "host/ui.h"
#include "lobby/policydlg.h"
#include "lobby/profiledlg.h"
#include "lobby/settings.h"
#include "moxlink_test_util.h"

namespace {

using lobby::MembershipProfileDialog;
using lobby::ProfileFields;

// Page controls are told apart by their page: (page + 1) * 10000 + the page's own id.
constexpr int Id(int page, int id) { return (page + 1) * 10000 + id; }

struct Observed : MembershipProfileDialog {
    // Has one entry for each OK, including an OK that ends the dialog.
    std::vector<std::pair<int, int>> afterOk;  // page and focused control after each OK
    void OnEvent(host::ui::Form& f, int id, host::ui::Event e) override {
        // The dialog handles the event first; recorded before it, page and focus would be those
        // from before the checks.
        MembershipProfileDialog::OnEvent(f, id, e);
        if (id == 1) afterOk.emplace_back(f.Page(), f.Focused());
    }
};

struct Outcome {
    int result;
    std::string log;
    ProfileFields fields;
    std::vector<std::pair<int, int>> afterOk;
};

// Mode 1 is a new member, who may be prefilled from VALDOR.INI; mode 0 changes an existing one and
// locks the name. The start fields are what the dialog shows on opening.
Outcome RunProfile(const std::string& script, const std::string& boxes, int mode = 1,
                   ProfileFields start = {}) {
    Observed d;
    d.mode = mode;
    d.fields = start;
    Outcome r;
    r.log = moxtest::Scripted(script, boxes, [&] { r.result = d.DoModal(); });
    // DoModal leaves the answers in the dialog's own fields, so they are copied before the object
    // goes.
    r.fields = d.fields;
    r.afterOk = d.afterOk;
    return r;
}

// Passes every check of the first page, so a row that adds to it reaches the checks of the later
// pages.
const std::string kValidLogIn = "member=Bob, realname=Bob Real, password=pw, verify=pw";

// The e-mail faults share this tail, with line breaks as the box log writes them.
std::string MailFault(const std::string& what) {
    return what +
           "\\n\\nIf you are sure you have entered a valid Email address, please send email to "
           "support@moxnet.example.";
}

TEST(ProfileDialog, ChecksRunInPageOrderAndTheFirstFailureShowsItsPageAndControl) {
    struct Row {
        std::string fields;
        std::string boxes;
        std::string message;  // the last box line's text
        int page, focus;      // -1: unchanged
    };
    // Each row is right up to one check and fails there. A name with a leading blank whose
    // trimming is refused counts as missing, and a password of blanks counts as empty. The
    // verification is compared with its blanks, so "p " is not "p"; that failure leaves the page
    // where the script put it.
    const Row rows[] = {
        {"realname=R, password=p, verify=p", "ok", "Please Enter: Member Name", 0, Id(0, 1111)},
        {"member= Bob, realname=R, password=p, verify=p", "no,ok", "Please Enter: Member Name", 0,
         Id(0, 1111)},
        {"member=Bob, password=p, verify=p", "ok", "Please Enter: Real Name", 0, Id(0, 1088)},
        {"member=Bob, realname=R, password=   , verify=p", "ok", "Please Enter: Password", 0,
         Id(0, 1079)},
        {"member=Bob, realname=R, password=p", "ok", "Please Enter: Verify Password", 0,
         Id(0, 1090)},
        {"member=Bob, realname=R, password=p, verify=p , page=2", "ok",
         "Password verification doesn't match Password.", 2, -1},
        {kValidLogIn, "ok", "Please Enter: EMail Address", 1, Id(1, 1098)},
        {kValidLogIn + ", page=1, email=a b@c", "ok",
         MailFault("MOX only allows letters, numbers, periods, tildes, hyphens, underscores, and "
                   "@ symbols in Member Email addresses!"),
         1, Id(1, 1098)},
        {kValidLogIn + ", page=1, email=ac", "ok",
         MailFault("Your Email address must contain an @ symbol!"), 1, Id(1, 1098)},
        {kValidLogIn + ", page=1, email=a@@c", "ok",
         MailFault("Your Email address may contain only one @ symbol!"), 1, Id(1, 1098)},
        {kValidLogIn + ", page=1, email=a@b@c", "ok",
         MailFault("Your Email address may contain only one @ symbol!"), 1, Id(1, 1098)},
        {kValidLogIn + ", page=1, email=@c", "ok",
         MailFault("Your Email address contains no user name to the left of the @ symbol!"), 1,
         Id(1, 1098)},
        {kValidLogIn + ", page=1, email=a@", "ok",
         MailFault("Your Email address contains no host name to the right of the @ symbol!"), 1,
         Id(1, 1098)},
        {kValidLogIn + ", page=1, email=a@c, page=2, other=1, otherservice=  ", "ok",
         "Please Enter: Service Type", 2, Id(2, 1017)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fields);
        Outcome r = RunProfile("profile: " + row.fields + ", press=ok", row.boxes);
        // A failed check must not end the dialog with 1.
        EXPECT_EQ(r.result, 2);  // stayed open; cancelled once the script ran out
        auto lines = moxtest::BoxLines(r.log);
        ASSERT_FALSE(lines.empty()) << r.log;
        // The last box counts because the row with the leading blank first shows the question
        // about removing it.
        EXPECT_EQ(lines.back(), "box: MOX: " + row.message);
        // One OK was pressed, so one pair; the index below depends on it.
        ASSERT_EQ(r.afterOk.size(), 1u);
        EXPECT_EQ(r.afterOk[0].first, row.page);
        if (row.focus >= 0) {
            EXPECT_EQ(r.afterOk[0].second, row.focus);
        }
    }
}

TEST(ProfileDialog, BlanksAroundTheNameAreRemovedWhenTheMemberAgrees) {
    Outcome r = RunProfile(
        "profile: member= Bob , realname=R, password=p, verify=p, page=1, "
        "email=a@c, press=ok",
        "yes");
    EXPECT_EQ(r.result, 1);
    // The trimmed name is what the caller gets, and the same OK goes on through the remaining
    // checks and closes the dialog.
    EXPECT_EQ(r.fields.memberName, "Bob");
    EXPECT_EQ(moxtest::BoxLines(r.log),
              (std::vector<std::string>{
                  "box: MOX: For security reasons, member names may not contain leading or "
                  "trailing spaces.  Do you wish to remove the extra spaces?"}));
}

TEST(ProfileDialog, CodesShowTheirButtonAnyOtherCodeItsFallback) {
    ProfileFields start;
    start.memberName = "Bob";
    // No button has this code, so the fallback is what gets read back: 42 comes out as 99, and
    // speed 7 below as 4. A stored code without a button is thus changed by merely opening the
    // form and pressing OK.
    start.ageCode = 42;   // shown as "My Secret"
    start.speedCode = 7;  // shown as "28,800"
    start.sexCode = 1;
    start.hoursCode = 3;
    start.monthsCode = 5;
    start.processorCode = 4;
    start.monitorCode = 1;
    start.memoryCode = 3;
    start.cdromCode = 0;
    start.microphoneCode = 1;
    // Service flags are bits, one for each box; two ticked boxes must survive the trip and come
    // back as 10.
    start.serviceFlags = 2 | 8;
    start.monthsCode = 0;  // no such code: "1"
    Outcome r = RunProfile(
        "profile: member=Zed, realname=R, password=p, verify=p, page=1, email=a@c, press=ok", "", 0,
        start);
    ASSERT_EQ(r.result, 1);
    const ProfileFields& f = r.fields;
    // The script types Zed, but in mode 0 the field does not take it.
    EXPECT_EQ(f.memberName, "Bob");  // locked in a change
    EXPECT_EQ(f.ageCode, 99);
    EXPECT_EQ(f.speedCode, 4);
    EXPECT_EQ(f.sexCode, 1);
    EXPECT_EQ(f.hoursCode, 3);
    EXPECT_EQ(f.monthsCode, 1);
    EXPECT_EQ(f.processorCode, 4);
    EXPECT_EQ(f.monitorCode, 1);
    EXPECT_EQ(f.memoryCode, 3);
    EXPECT_EQ(f.cdromCode, 0);
    EXPECT_EQ(f.microphoneCode, 1);
    EXPECT_EQ(f.serviceFlags, 10);

    // The script names buttons by their code, so what goes in should come out. A group is set
    // after the step to its page, as in "page=2, speed=9".
    Outcome chosen = RunProfile(
        "profile: member=Ann, realname=R, password=p, verify=p, page=1, email=a@c, age=5, sex=2, "
        "page=2, speed=9, hours=4, months=7, genie=1, page=3, cpu=9, monitor=4, ram=1, cdrom=0, "
        "microphone=1, press=ok",
        "", 1);
    ASSERT_EQ(chosen.result, 1);
    const ProfileFields& c = chosen.fields;
    // One comparison for all eleven values; genie is the bit 64 and the only service ticked.
    EXPECT_EQ(std::make_tuple(c.ageCode, c.sexCode, c.speedCode, c.hoursCode, c.monthsCode,
                              c.processorCode, c.monitorCode, c.memoryCode, c.cdromCode,
                              c.microphoneCode, c.serviceFlags),
              std::make_tuple(5, 2, 9, 4, 7, 9, 4, 1, 0, 1, 64));
}

TEST(ProfileDialog, ANewMemberIsPrefilledFromValdorIniOrStartsEmpty) {
    // Must run before the file is written below, because it shows what the form starts with when
    // there is nothing to read.
    Outcome bare = RunProfile(
        "profile: member=A, password=p, verify=p, realname=R, page=1, "
        "email=a@c, press=ok",
        "", 1);
    ASSERT_EQ(bare.result, 1);
    EXPECT_EQ(bare.fields.address1, "");
    EXPECT_EQ(bare.fields.cdromCode, 0);   // "No"
    EXPECT_EQ(bare.fields.memoryCode, 1);  // "< 8"
    EXPECT_EQ(bare.fields.processorCode, 3);

    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when the next dialog opens.
    std::ofstream(lobby::WindowsFolder() + "/VALDOR.INI")
        << "[UserInfo]\nFirstName=John\nLastName=Smith\nAddress=1 Main St\nAddress2=Apt 2\n"
           "City=Springfield\nCountry=USA\nZipCode=12345\nEmailName=john\nProvider=aol.com "
           "online\n[Last Test]\nCDRomDetected=TRUE\n[Config]\nMemKB=16384\n";
    // Real name and e-mail are not typed: the checks pass only if the file supplied them.
    Outcome filled = RunProfile("profile: member=A, password=p, verify=p, press=ok", "", 1);
    ASSERT_EQ(filled.result, 1);
    const ProfileFields& f = filled.fields;
    // Joined from FirstName and LastName with one blank.
    EXPECT_EQ(f.realName, "John Smith");
    EXPECT_EQ(f.address1, "1 Main St");
    EXPECT_EQ(f.address2, "Apt 2");
    EXPECT_EQ(f.city, "Springfield");
    EXPECT_EQ(f.country, "USA");
    EXPECT_EQ(f.postalCode, "12345");
    // EmailName, an @ and the provider up to its first blank: "aol.com online" gives "aol.com".
    EXPECT_EQ(f.email, "john@aol.com");
    EXPECT_EQ(f.cdromCode, 1);
    // 16384 KB are 16 MB, which falls under code 3; the form without a file had 1, "< 8".
    EXPECT_EQ(f.memoryCode, 3);
}

TEST(ProfileDialog, TheServiceNameCanBeTypedOnlyWhileOtherIsTicked) {
    // The log-in fields and the address are valid, so the service name is the first check that can
    // fail.
    Outcome r = RunProfile(
        "profile: " + kValidLogIn +
            ", page=1, email=a@c, page=2, otherservice=Early, other=1, otherservice=Late, "
            "other=0, other=1, press=ok",
        "ok");
    // Typed before the tick: refused; unticking emptied the box; ticked again it is empty.
    EXPECT_NE(r.log.find("otherservice=Early (disabled)"), std::string::npos) << r.log;
    EXPECT_EQ(moxtest::BoxLines(r.log).back(), "box: MOX: Please Enter: Service Type");
}

TEST(ProfileDialog, RendersEachPageOffScreen) {
    // The pictures are kept in the build's artefacts/moxlink/dialogs/profile*.png.
    const std::string folder = moxtest::ArtefactFolder("dialogs");
    // Pictures of an earlier run would let the test pass without drawing anything.
    for (const char* f : {"profile.png", "profile-2.png", "profile-3.png", "profile-4.png"})
        std::remove((folder + "/" + f).c_str());
    // Set for this one run and removed right after, so other tests leave no pictures.
    setenv("HOST_UI_SHOTS", folder.c_str(), 1);
    // Four steps, one for each page, give four pictures. The e-mail is typed in the second because
    // it belongs to that page, and the last step presses OK.
    Outcome r = RunProfile("profile: " + kValidLogIn +
                               ", press=next; profile: email=bob@moxnet.example, press=next; "
                               "profile: press=next; profile: press=ok",
                           "", 1);
    unsetenv("HOST_UI_SHOTS");
    EXPECT_EQ(r.result, 1);
    for (const char* f : {"profile.png", "profile-2.png", "profile-3.png", "profile-4.png"}) {
        auto p = host::ui::Picture::FromFile(moxtest::ReadWhole(folder + "/" + f));
        ASSERT_NE(p, nullptr) << f;
        EXPECT_EQ(p->Width(), 560);
    }
}

// ---- the policy dialog ----

struct PolicyObserved : lobby::MembershipPolicyDialog {
    std::string accept, text;
    bool declineVisible = true;
    host::ui::Area ok, print;
    int width = 0;
    // The controls can be read only while the form is open, so they are copied here, after the
    // dialog has set them up; DoModal returns too late for that.
    void OnOpen(host::ui::Form& f) override {
        MembershipPolicyDialog::OnOpen(f);
        // Control 1 accepts, 2 declines and 3 prints; 1210 holds the policy text.
        accept = f.Text(1);
        text = f.Text(1210);
        declineVisible = f.Visible(2);
        ok = f.Place(1);
        print = f.Place(3);
        width = f.Width();
    }
};

TEST(PolicyDialog, AcceptDeclineAndTheViewOnlyForm) {
    PolicyObserved d;
    int accepted = 0, declined = 0;
    moxtest::Scripted("policy: press=accept", "", [&] { accepted = d.DoModal(); });
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(d.text.rfind("Rules of conduct as a MOX Member:", 0), 0u);
    EXPECT_TRUE(d.declineVisible);
    // The same object is run again; each opening overwrites what was observed before.
    moxtest::Scripted("policy: press=decline", "", [&] { declined = d.DoModal(); });
    EXPECT_EQ(declined, 2);

    PolicyObserved view;
    view.viewOnly = 1;
    int result = 0;
    // The press on decline must have no effect, so the script goes on and ends the dialog through
    // button 1, named here by its id.
    std::string log =
        moxtest::Scripted("policy: press=decline, press=1", "", [&] { result = view.DoModal(); });
    EXPECT_EQ(result, 1);
    EXPECT_NE(log.find("press=decline (disabled)"), std::string::npos) << log;
    EXPECT_EQ(view.accept, "&OK");
    EXPECT_FALSE(view.declineVisible);
    // OK and Print centred as a pair.
    const int left = view.ok.x, right = view.width - (view.print.x + view.print.width);
    EXPECT_LE(std::abs(left - right), 1);
}

// A spooler of shell scripts on PATH that records what it was given.
struct FakeSpooler {
    // Gives each spooler its own folder, so the files of one test cannot be read by another.
    static inline int count = 0;
    // XDG_RUNTIME_DIR has to be set, as a string cannot be built from a null pointer. Members are
    // initialised in the order declared, so the folder exists before the constructor's body writes
    // into it.
    std::string folder =
        Made(std::string(std::getenv("XDG_RUNTIME_DIR")) + "/spooler-" + std::to_string(++count));
    static std::string Made(const std::string& f) {
        std::system(("mkdir -p '" + f + "'").c_str());
        return f;
    }
    // Read before the constructor's body changes PATH, so the destructor can put the real one
    // back.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    FakeSpooler(const std::string& destination, bool withLp) {
        // Both variables can name a destination for the print commands; without them the fake
        // lpstat alone decides.
        unsetenv("LPDEST");
        unsetenv("PRINTER");
        // Prints the given line whatever it is asked.
        Write("lpstat", "#!/bin/sh\necho '" + destination + "'\n");
        // The script writes its arguments one to a line and its standard input to a second file.
        // It calls /bin/cat by its full path because PATH will hold nothing but this folder.
        if (withLp)
            Write("lp", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + folder +
                            "/args\"\n/bin/cat > \"" + folder + "/job\"\necho request id is x-1\n");
        // Has to come last: Write runs chmod, which needs the old PATH.
        setenv("PATH", folder.c_str(), 1);  // nothing else: no shell, no real spooler
    }
    ~FakeSpooler() { setenv("PATH", oldPath.c_str(), 1); }
    void Write(const std::string& name, const std::string& body) {
        // The temporary stream closes here, before the script is marked executable and can be run;
        // a file still open for writing cannot be executed.
        std::ofstream(folder + "/" + name) << body;
        std::system(("chmod +x '" + folder + "/" + name + "'").c_str());
    }
};

TEST(PolicyDialog, PrintsOnePageOnTheDefaultPrinterWithoutAShell) {
    std::string log, args, job;
    {
        // A shell would take the semicolon as the end of a command; the name has to arrive whole.
        FakeSpooler spooler("system default destination: Office;Laser", true);
        lobby::MembershipPolicyDialog d;
        log = moxtest::Scripted("policy: press=print, press=accept", "ok", [&] { d.DoModal(); });
        args = moxtest::ReadWhole(spooler.folder + "/args");
        job = moxtest::ReadWhole(spooler.folder + "/job");
    }
    EXPECT_EQ(moxtest::BoxLines(log),
              (std::vector<std::string>{"box: MOX: The MOX membership policy has been sent to "
                                        "default printer \"Office;Laser\"."}));
    // Three lines are three arguments, with "-dOffice;Laser" as a single one, which shows that no
    // shell split it.
    EXPECT_EQ(args, "-dOffice;Laser\n-t\nPolicyDoc\n");
    // A PDF begins with this mark, so the job arrived on standard input as a document and not as
    // bare text.
    EXPECT_EQ(job.rfind("%PDF", 0), 0u);
    // The cursor shown during printing must be gone by the end; the failing cases below check the
    // same.
    EXPECT_FALSE(host::ui::WaitCursorShown());
}

TEST(PolicyDialog, WithoutADefaultPrinterOrSpoolerTheMemberIsTold) {
    std::string none, noLp;
    {
        // lp is there, so the missing default printer alone stops the job.
        FakeSpooler spooler("no system default destination", true);
        lobby::MembershipPolicyDialog d;
        // The script holds nothing after the print, so the dialog ends as cancelled when it runs
        // out.
        none = moxtest::Scripted("policy: press=print", "ok", [&] { d.DoModal(); });
    }
    {
        // A default printer is named but no lp is found on PATH, so the failure comes later, when
        // the job is to be handed over.
        FakeSpooler spooler("system default destination: Desk", false);
        lobby::MembershipPolicyDialog d;
        noLp = moxtest::Scripted("policy: press=print", "ok", [&] { d.DoModal(); });
    }
    // Comparing the whole list also proves that no message about a sent policy follows the error.
    EXPECT_EQ(moxtest::BoxLines(none),
              (std::vector<std::string>{
                  "box: System Error: Unable to find a default printer for this system!"}));
    EXPECT_EQ(moxtest::BoxLines(noLp),
              (std::vector<std::string>{"box: System Error: the print spooler could not be run"}));
    EXPECT_FALSE(host::ui::WaitCursorShown());
}

}  // namespace
