// The program's entry: the single-instance lock, the machine checks that come before
// anything is made, the "-audtest" converter test, and then the application object.
// Everything is callable from tests with injected machine facts.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class VApplication;

inline constexpr const char* kProductTitle = "Velko Casino";
inline constexpr const char* kInstanceLockName = "VKO Casino";

// What the start-up checks look at.
struct StartupFacts {
    int32_t screenWidth = 640;
    int32_t screenHeight = 480;
    bool paletteScreen = false;  // the screen device is palette-based
    int32_t paletteEntries = 0;
    int32_t waveOutDevices = 1;
    bool waveOut0SyncOnly = false;  // device 0 plays only synchronously
    uint64_t physicalMemory = 0;    // bytes
};

// The facts of this machine (SDL's desktop mode and audio devices, sysconf).
StartupFacts QueryStartupFacts();

enum class CheckSeverity { None, Warning, Serious };

struct CheckReport {
    CheckSeverity severity = CheckSeverity::None;
    std::string message;
    bool audioTest = false;  // the command line asks for the converter test
};

// The checks without their boxes: a later failing check replaces the message and the
// severity of an earlier one. The memory budget is not touched.
CheckReport EvaluateStartupChecks(const StartupFacts& facts, const std::string& commandLine);

// The checks with their boxes; sets the memory budget. True when the program goes
// on (with report.audioTest telling the caller to run the converter test instead).
bool RunStartupChecks(const StartupFacts& facts, const std::string& commandLine,
                      CheckReport* reportOut = nullptr);

// The converter test's question: given the source wave format read from the input
// file, true when the audio converter can open it. The program installs the sound
// side's converter (InstallGameParts); unset, no converter is found.
using AudioConverterProbe = std::function<bool(const std::vector<uint8_t>& format)>;
void SetAudioConverterProbe(AudioConverterProbe probe);

// "-audtest \"input\" \"output\"": reads the input's 4-byte little-endian length and
// that many bytes of format, asks the converter, and on success writes
// "ADPCM CODEX Found." into the output. Always exit code 0.
int RunAudioConverterTest(const std::string& commandLine);

// The command line as one text: the arguments joined by blanks, each argument that
// does not begin with '-' in double quotes; cut to 254 characters.
std::string BuildCommandLine(int argc, char** argv);

struct EntryOptions {
    std::string commandLine;
    const StartupFacts* facts = nullptr;  // null: the machine's own
    std::string lockName = kInstanceLockName;
    // Makes the application object (an Application when unset).
    std::function<VApplication*()> makeApplication;
};

// The program entry; returns the process exit code.
int WinMain(const EntryOptions& options);

// A game program's main: marks the main thread, lets an interrupt or a termination
// signal end the game, makes the data folder the working folder (so that relative paths
// of the data resolve; a failure is said on standard error under the program's name)
// and runs WinMain with the arguments' command line.
int ProgramMain(const char* programName, int argc, char** argv);
