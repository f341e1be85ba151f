// A fresh, empty folder for one test, under the build folder's test home.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string FreshTestFolder(const std::string& name) {
    const char* bin = std::getenv("TROMBLE_BINARY_DIR");
    std::filesystem::path base = bin ? std::filesystem::path(bin) / "testhome" / "work"
                                     : std::filesystem::temp_directory_path() / "tromble-tests";
    auto dir = base / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}
