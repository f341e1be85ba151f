// Small helpers of the resource tests: a private temporary folder and file writers.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/packer/volwriter.h"

// Gives tests a private folder, made by mkdtemp on construction and deleted with its contents on
// destruction, plus helpers that move whole byte strings to and from files and build archive bytes
// in memory.
class TempFolder {
public:
    TempFolder() {
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/tromres.XXXXXX";
        // mkdtemp writes the final name over the X's, so it needs a writable copy that ends in a
        // zero.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        const char* p = ::mkdtemp(buf.data());
        path_ = p ? p : "";
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline std::string MakeVolume(std::vector<packer::Item> items) {
    std::string out, error;
    // A refused item list gives an empty string and drops the error text.
    if (!packer::BuildVolume(std::move(items), out, error)) return std::string();
    return out;
}

inline std::string U32(uint32_t v) {
    std::string s(4, '\0');
    // Low byte first on any host: 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
