// trompack: the developer's resource packer.
//
//   trompack pack <folder> <out.vol>     every file of the folder, named as stored (a
//                                        FIFO, device or link in it is an error)
//   trompack list <vol>                  one line per entry: size, offset, name
//   trompack extract <vol> <folder>      every entry as a file of the folder
//   trompack view <in.png> <out.TEX> [--cels N] [--loops M] [--origin X,Y]
//                 [--loop-cels N1,N2,...]
//                                        a picture as a view: a grid of M loops of N cels,
//                                        each cel with that origin point; loop i keeps the
//                                        first Ni cels of its row
//   trompack wave <in.wav> <out.WAV> [--ima] [--block N]
//                                        a PCM wave as 16-bit PCM, or as IMA ADPCM in blocks
//                                        of N bytes
//   trompack messages ..., trompack font ...
//                                        message files and fonts (textcommands.h)
//
// The output depends only on the input: names are sorted the way the game searches them.
// Inputs are read as regular files only; outputs are written only over a regular file or
// as new ones (tools/msgconv/outputfile.h).

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources/resource.h"
#include "engine/resources/volume.h"
#include "host/atomicfile.h"
#include "host/folders.h"
#include "host/pathkind.h"
#include "tools/msgconv/outputfile.h"
#include "tools/packer/pngview.h"
#include "tools/packer/textcommands.h"
#include "tools/packer/volwriter.h"
#include "tools/packer/wavewriter.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: trompack pack <folder> <out.vol>\n"
                 "       trompack list <vol>\n"
                 "       trompack extract <vol> <folder>\n"
                 "       trompack view <in.png> <out.TEX> [--cels N] [--loops M] [--origin X,Y]\n"
                 "                     [--loop-cels N1,N2,...]\n"
                 "       trompack wave <in.wav> <out.WAV> [--ima] [--block N]\n"
                 "       %s",
                 packer::TextCommandsUsage());
    return 2;
}

// An output: only over a regular file or as a new one; a failure is said with its reason.
bool Write(const std::string& path, std::string_view bytes) {
    std::string error;
    if (tools::WriteOutput(path, bytes, error)) return true;
    std::fprintf(stderr, "trompack: %s\n", error.c_str());
    return false;
}

int Pack(const std::string& folder, const std::string& outPath) {
    std::vector<packer::Item> items;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    if (ec) {
        std::fprintf(stderr, "trompack: cannot read folder %s: %s\n", folder.c_str(),
                     ec.message().c_str());
        return 1;
    }
    std::vector<std::string> names;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] == '.') continue;  // hidden files (.gitkeep and the like)
        if (it->is_directory()) continue;               // folders are not resources
        // Anything else that is not a regular file (a FIFO, a device, a link) is no
        // resource either, and is said rather than passed over.
        if (const std::string kind = host::NonRegularKind(folder + "/" + name); !kind.empty()) {
            std::fprintf(stderr, "trompack: %s/%s: %s%s, not a resource\n", folder.c_str(),
                         name.c_str(),
                         kind.rfind("a ", 0) == 0 ? "" : "cannot be looked at: ", kind.c_str());
            return 1;
        }
        names.push_back(name);
    }
    if (ec) {
        std::fprintf(stderr, "trompack: cannot read folder %s: %s\n", folder.c_str(),
                     ec.message().c_str());
        return 1;
    }
    if (names.empty()) {
        std::fprintf(stderr, "trompack: %s holds no resource to pack\n", folder.c_str());
        return 1;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!IsSafeResourceName(name)) {
            std::fprintf(stderr, "trompack: %s: not a name the game can look up\n", name.c_str());
            return 1;
        }
        packer::Item item;
        item.name = name;
        if (!host::ReadFile(folder + "/" + name, item.bytes)) {
            std::fprintf(stderr, "trompack: cannot read %s/%s: %s\n", folder.c_str(), name.c_str(),
                         std::strerror(errno));
            return 1;
        }
        items.push_back(std::move(item));
    }
    std::string bytes, error;
    if (!packer::BuildVolume(std::move(items), bytes, error)) {
        std::fprintf(stderr, "trompack: %s\n", error.c_str());
        return 1;
    }
    return Write(outPath, bytes) ? 0 : 1;
}

bool OpenVolume(const std::string& path, Volume& v) {
    if (v.Open(path)) return true;
    std::fprintf(stderr, "trompack: %s: not a readable archive\n", path.c_str());
    return false;
}

int List(const std::string& path) {
    Volume v;
    if (!OpenVolume(path, v)) return 1;
    for (const VolumeEntry& e : v.Entries())
        std::printf("%10u %10u %s\n", e.size, e.offset, e.name.c_str());
    return 0;
}

int Extract(const std::string& path, const std::string& folder) {
    Volume v;
    if (!OpenVolume(path, v)) return 1;
    if (!host::MakeFolders(folder, 0755)) {
        std::fprintf(stderr, "trompack: cannot make folder %s\n", folder.c_str());
        return 1;
    }
    int rc = 0;
    for (const VolumeEntry& e : v.Entries()) {
        // The names come from the archive: only plain names become files.
        if (!IsSafeResourceName(e.name)) {
            std::fprintf(stderr, "trompack: skipped unsafe name in archive\n");
            rc = 1;
            continue;
        }
        std::unique_ptr<uint8_t[]> data;
        int32_t size = 0;
        if (!v.Read(e.name, data, size)) {
            std::fprintf(stderr, "trompack: cannot read %s\n", e.name.c_str());
            rc = 1;
            continue;
        }
        const std::string bytes(reinterpret_cast<const char*>(data.get()),
                                static_cast<size_t>(size));
        if (!Write(folder + "/" + e.name, bytes)) rc = 1;
    }
    return rc;
}

bool ParseInt(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || v < -32768 || v > 32767) return false;
    out = static_cast<int>(v);
    return *end == '\0';
}

// "3,1,8": a comma-separated list of numbers.
bool ParseIntList(const char* text, std::vector<int>& out) {
    out.clear();
    std::string item;
    for (const char* p = text;; ++p) {
        if (*p == ',' || *p == '\0') {
            int v = 0;
            if (!ParseInt(item.c_str(), v)) return false;
            out.push_back(v);
            item.clear();
            if (*p == '\0') return true;
        } else {
            item += *p;
        }
    }
}

int View(int argc, char** argv) {
    // argv: view <in.png> <out.TEX> options...
    packer::ViewOptions options;
    for (int i = 4; i < argc; ++i) {
        const std::string opt = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        bool ok = false;
        if (opt == "--cels") {
            ok = ParseInt(value, options.cels);
        } else if (opt == "--loops") {
            ok = ParseInt(value, options.loops);
        } else if (opt == "--loop-cels") {
            ok = ParseIntList(value, options.loopCels);
        } else if (opt == "--origin") {
            const std::string v = value;
            const size_t comma = v.find(',');
            ok = comma != std::string::npos &&
                 ParseInt(v.substr(0, comma).c_str(), options.originX) &&
                 ParseInt(v.substr(comma + 1).c_str(), options.originY);
        }
        if (!ok) return Usage();
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!packer::PngToView(argv[2], options, bytes, error)) {
        std::fprintf(stderr, "trompack: %s\n", error.c_str());
        return 1;
    }
    return Write(argv[3],
                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
               ? 0
               : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string cmd = argv[1];
    if (cmd == "pack" && argc == 4) return Pack(argv[2], argv[3]);
    if (cmd == "list" && argc == 3) return List(argv[2]);
    if (cmd == "extract" && argc == 4) return Extract(argv[2], argv[3]);
    if (cmd == "view" && argc >= 4) return View(argc, argv);
    if (cmd == "wave" && argc >= 4) {
        const int rc = packer::WaveCommand(argc - 1, argv + 1);
        return rc == 2 ? Usage() : rc;
    }
    if (cmd == "messages") return packer::MessagesCommand(argc, argv);
    if (cmd == "font") return packer::FontCommand(argc, argv);
    return Usage();
}
