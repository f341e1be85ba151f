// Fuzzes the ".vol" directory reader and the lookups over it: any bytes must either be
// refused as a whole or give a directory whose every entry can be found and read within
// the archive's bytes. The same bytes also go the way the game takes: written to a file
// and opened with Volume::Open, which reads the directory in growing pieces; the file
// must give the same answer, the same directory and the same resource bytes. The file
// road is taken by one input in eight (chosen by the input's bytes, so a crash repeats),
// in a memory-backed folder where there is one: writing a file for every input kept the
// fuzzer at a few hundred inputs a second.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/resources/volume.h"

namespace {

// The file the inputs are written to: in a folder of this process's own (the fuzzer may
// run several processes at once), removed when the process ends.
class InputFile {
public:
    InputFile() {
        std::random_device random;
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
        folder_ =
            base / ("fuzz_archive-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "input.vol").string();
    }
    ~InputFile() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::string& Write(const uint8_t* data, size_t size) {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        out.close();
        if (!out) std::abort();
        return path_;
    }

private:
    std::filesystem::path folder_;
    std::string path_;
};

// The entries whose bytes an input reads: all of a small directory, of a large one 64
// spread over it (and its last), so that a directory of thousands stays quick.
bool ReadsEntry(size_t index, size_t count) {
    if (count <= 64) return true;
    return index % (count / 64) == 0 || index + 1 == count;
}

bool SameEntries(const std::vector<VolumeEntry>& a, const std::vector<VolumeEntry>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].size != b[i].size || a[i].offset != b[i].offset)
            return false;
    return true;
}

// A hash of the input (its size and up to 64 bytes at each end), which picks the inputs
// that take the slower checks, so that a crash repeats with its input.
uint32_t Hash(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u ^ static_cast<uint32_t>(size);
    const size_t head = size < 64 ? size : 64;
    for (size_t i = 0; i < head; ++i) h = (h ^ data[i]) * 16777619u;
    for (size_t i = size - head; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

// Whether this input takes the file road: one in eight.
bool TakesFileRoad(const uint8_t* data, size_t size) { return (Hash(data, size) >> 7) % 8 == 0; }

// The file road against the archive in memory.
void CheckFileRoad(const uint8_t* data, size_t size, const Volume& memory) {
    if (!TakesFileRoad(data, size)) return;
    static InputFile input;
    Volume file;
    const bool opened = file.Open(input.Write(data, size));
    if (opened != memory.IsOpen() || file.IsOpen() != opened) std::abort();
    if (!opened) {
        if (!file.Entries().empty()) std::abort();
        return;
    }
    if (file.DirectorySize() != memory.DirectorySize()) std::abort();
    if (!SameEntries(file.Entries(), memory.Entries())) std::abort();
    for (size_t i = 0; i < file.Entries().size(); ++i) {
        if (!ReadsEntry(i, file.Entries().size())) continue;
        const VolumeEntry& e = file.Entries()[i];
        std::unique_ptr<uint8_t[]> fromFile, fromMemory;
        int32_t fileSize = 0, memorySize = 0;
        const bool readFile = file.Read(e.name, fromFile, fileSize);
        const bool readMemory = memory.Read(e.name, fromMemory, memorySize);
        if (readFile != readMemory || fileSize != memorySize) std::abort();
        if (readFile && fileSize > 0 &&
            std::memcmp(fromFile.get(), fromMemory.get(), static_cast<size_t>(fileSize)) != 0)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Volume v;
    if (!v.OpenBytes(std::string(reinterpret_cast<const char*>(data), size))) {
        if (v.IsOpen() || !v.Entries().empty()) std::abort();
        CheckFileRoad(data, size, v);
        return 0;
    }
    if (v.DirectorySize() > size) std::abort();
    for (size_t i = 0; i < v.Entries().size(); ++i) {
        const VolumeEntry& e = v.Entries()[i];
        if (v.DirectorySize() + e.offset + e.size > size) std::abort();
        if (!ReadsEntry(i, v.Entries().size())) continue;
        std::unique_ptr<uint8_t[]> out;
        int32_t n = 0;
        // Directories are not checked for order: a lookup may miss, but never reads
        // outside the archive.
        if (v.Read(e.name, out, n)) {
            const VolumeEntry* found = v.Find(e.name);
            if (!found || static_cast<uint32_t>(n) != found->size) std::abort();
        }
    }
    // Lookups of names that are not in the directory, and of the empty name.
    for (const char* name : {"", "1024.TEX", "~", "\x7f\xff"}) v.Find(name);
    // The file reader parses the start of the archive first and reads more when the
    // directory runs on: a parse of part of the bytes either asks for more or agrees
    // (checked for one input in four).
    if ((Hash(data, size) >> 3) % 4 != 0) {
        CheckFileRoad(data, size, v);
        return 0;
    }
    std::vector<VolumeEntry> part;
    uint64_t partSize = 0;
    bool needMore = false;
    if (Volume::ParseDirectory(data, size / 2, size, part, partSize, &needMore)) {
        if (needMore || partSize != v.DirectorySize() || part.size() != v.Entries().size())
            std::abort();
    } else if (!needMore) {
        std::abort();  // the whole archive parsed, so only missing bytes can stop it
    }
    CheckFileRoad(data, size, v);
    return 0;
}
