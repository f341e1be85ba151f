#include "engine/platform/winmain.h"

#include <cstdio>
#include <cstring>

#include "engine/base/memory.h"
#include "engine/platform/application.h"
#include "host/atomicfile.h"
#include "host/file.h"
#include "host/folders.h"
#include "host/instance.h"
#include "host/machine.h"
#include "host/msgbox.h"
#include "host/signals.h"
#include "host/text.h"
#include "host/thread.h"
#include "host/window.h"

namespace {

AudioConverterProbe& Probe() {
    static AudioConverterProbe probe;
    return probe;
}

// A format block larger than this is not a wave format.
constexpr uint32_t kMaxFormatBytes = 65536;

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return text.size() >= n &&
           host::CompareNoCase(std::string_view(text).substr(0, n), prefix) == 0;
}

std::string WithTitle(const char* format) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, kProductTitle);
    return buffer;
}

}  // namespace

StartupFacts QueryStartupFacts() {
    StartupFacts facts;
    facts.physicalMemory = host::PhysicalMemoryBytes();
    // Our audio output mixes in its own callback: it always plays asynchronously, so
    // the sound check never fails and the number of devices does not matter.
    facts.waveOut0SyncOnly = false;
    facts.paletteScreen = false;
    int32_t width = 0, height = 0;
    if (host::GetDisplaySize(width, height)) {
        facts.screenWidth = width;
        facts.screenHeight = height;
    }
    return facts;
}

CheckReport EvaluateStartupChecks(const StartupFacts& facts, const std::string& commandLine) {
    CheckReport report;
    if (facts.waveOutDevices > 0 && facts.waveOut0SyncOnly) {
        report.message =
            "The currently installed sound driver doesn't allow for asynchronous playback.";
        report.severity = CheckSeverity::Serious;
    }
    if (StartsWithNoCase(commandLine, "-audtest")) {
        report.audioTest = true;
        return report;
    }
    if (facts.screenWidth < 640 || facts.screenHeight < 480) {
        report.message = WithTitle("%s requires a screen resolution of 640x480 or larger.");
        report.severity = CheckSeverity::Serious;
    }
    if (facts.paletteScreen && facts.paletteEntries == 16) {
        report.message =
            WithTitle("%s runs best when run in the video driver is set to 16 bit color mode.");
        report.severity = CheckSeverity::Warning;
    }
    return report;
}

bool RunStartupChecks(const StartupFacts& facts, const std::string& commandLine,
                      CheckReport* reportOut) {
    CheckReport report = EvaluateStartupChecks(facts, commandLine);
    if (reportOut) *reportOut = report;
    if (report.audioTest) return true;  // the budget keeps its first value

    SetMemoryBudget(ComputeMemoryBudget(facts.physicalMemory));

    switch (report.severity) {
    case CheckSeverity::None: return true;
    case CheckSeverity::Warning:
        host::MessageBox(WithTitle("%s - WARNING"), report.message, host::Buttons::Ok,
                         host::Icon::Information);
        return true;
    case CheckSeverity::Serious: {
        char caption[256];
        std::snprintf(caption, sizeof caption, "%s - %s ERROR", kProductTitle, "SERIOUS");
        const std::string text = report.message + "  Serious errors prevent certain aspects of " +
                                 kProductTitle + " from working.  Do you wish to continue?";
        const host::Answer answer =
            host::MessageBox(caption, text, host::Buttons::YesNo, host::Icon::Question);
        return answer == host::Answer::Yes;
    }
    }
    return true;
}

void SetAudioConverterProbe(AudioConverterProbe probe) { Probe() = std::move(probe); }

int RunAudioConverterTest(const std::string& commandLine) {
    char input[260] = {};
    char output[260] = {};
    std::sscanf(commandLine.c_str(), "-audtest \"%259[^\"]\" \"%259[^\"]", input, output);
    if (input[0] == '\0') return 0;

    // Only a regular file is read (a FIFO would block the program while it holds the
    // instance lock), and no more of it than the length and a format block.
    host::File in;
    if (!in.Open(input)) return 0;
    unsigned char lengthBytes[4];
    if (!in.ReadAt(0, lengthBytes, 4)) return 0;
    const uint32_t n = static_cast<uint32_t>(lengthBytes[0]) |
                       (static_cast<uint32_t>(lengthBytes[1]) << 8) |
                       (static_cast<uint32_t>(lengthBytes[2]) << 16) |
                       (static_cast<uint32_t>(lengthBytes[3]) << 24);
    if (n == 0 || n > kMaxFormatBytes) return 0;
    std::vector<uint8_t> format(n);
    if (!in.ReadAt(4, format.data(), n)) return 0;
    in.Close();

    // The probe makes a converter of its own, asks it to open the format, and deletes it.
    const AudioConverterProbe& probe = Probe();
    const bool found = probe && probe(format);
    if (found && output[0] != '\0') host::WriteFileAtomic(output, "ADPCM CODEX Found.");
    return 0;
}

std::string BuildCommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (!line.empty()) line += ' ';
        const char* arg = argv[i] ? argv[i] : "";
        if (arg[0] == '-') {
            line += arg;
        } else {
            line += '"';
            line += arg;
            line += '"';
        }
    }
    if (line.size() > 254) line.resize(254);
    return line;
}

int WinMain(const EntryOptions& options) {
    // The lock is held until the program ends.
    host::InstanceLock lock(options.lockName);
    if (lock.AlreadyExisted()) {
        host::MessageBox(kProductTitle, WithTitle("%s is already running."), host::Buttons::Ok,
                         host::Icon::Error);
        return 0;
    }
    // A copy that can make its lock in no place still starts (it may be the only one),
    // but says that nothing keeps a second copy out.
    if (lock.Failed())
        std::fprintf(stderr, "tromble: no single-instance lock (%s); starting without it\n",
                     lock.Problem().c_str());

    std::string commandLine = options.commandLine;
    if (commandLine.size() > 254) commandLine.resize(254);

    const StartupFacts facts = options.facts ? *options.facts : QueryStartupFacts();
    CheckReport report;
    if (!RunStartupChecks(facts, commandLine, &report)) return 0;
    if (report.audioTest) return RunAudioConverterTest(commandLine);

    VApplication* app = options.makeApplication ? options.makeApplication() : new Application();
    const int code = app ? app->Run() : 0;
    delete app;
    return code;
}

int ProgramMain(const char* programName, int argc, char** argv) {
    host::MarkMainThread();
    host::InstallQuitSignalHandlers();
    const std::string data = host::DataFolder();
    if (!data.empty() && !host::EnterFolder(data))
        std::fprintf(stderr, "%s: cannot enter the data folder %s\n", programName, data.c_str());
    EntryOptions options;
    options.commandLine = BuildCommandLine(argc, argv);
    return WinMain(options);
}
