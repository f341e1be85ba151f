// The registry: a file-backed store of keys and typed values for the client library's
// settings (the member's settings, his lists, the machine identifier).
//
// A key is a path of components; each component is an opaque name: a member name or a
// server's text used as a key name is always exactly one component, whatever it holds
// (a backslash, "/", "..", brackets): it can never name another key or another file.
// Components and value names compare without regard to ASCII case and keep the case
// they were first written with. A component or value name is 1 to 255 bytes without
// NUL; a value holds at most 65535 bytes; paths are at most 32 components deep.
//
// Each store is one text file (mode 0600, in a 0700 folder). Every change rewrites the
// file atomically (host/atomicfile.h) under a lock file shared by all processes, so a
// crash or a kill leaves either the old or the new file whole, and two processes never
// lose each other's changes. Reads reload the file only when it has changed. A file
// that exists but cannot be read is never overwritten: changes to it fail.
//
// Every operation is safe to call from any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/api.h"

namespace host {

using RegistryPath = std::vector<std::string>;

// A path from constant text with backslashes between its components, such as
// "Software\\Valdor On-Line". Names that come from outside are appended as components
// of their own, never spliced into such a text.
HOST_API RegistryPath RegistryKeyPath(std::string_view constantPath);

constexpr size_t kRegistryMaxName = 255;
constexpr size_t kRegistryMaxValue = 65535;
constexpr size_t kRegistryMaxDepth = 32;

enum class RegistryType { None, String, Dword, Binary };

class HOST_API Registry {
public:
    // A store in the given file (made when first written).
    explicit Registry(std::string filePath);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The current user's store: "registry" in $XDG_CONFIG_HOME/valdor/.
    static Registry& CurrentUser();
    // The machine's store: "machine" in $XDG_STATE_HOME/valdor/.
    static Registry& LocalMachine();

    const std::string& FilePath() const;

    // True for a valid name of a key component or value.
    static bool ValidName(std::string_view name);

    bool KeyExists(const RegistryPath& key) const;
    // Makes the key and the keys above it; true when it exists afterwards.
    bool CreateKey(const RegistryPath& key);
    // Deletes the key with everything below it; true when it is gone afterwards.
    bool DeleteKey(const RegistryPath& key);
    // Names of the subkeys / values, in the order they were made.
    std::vector<std::string> SubKeys(const RegistryPath& key) const;
    std::vector<std::string> ValueNames(const RegistryPath& key) const;

    RegistryType GetType(const RegistryPath& key, std::string_view name) const;
    // False when the key or value is missing or of another type.
    bool GetString(const RegistryPath& key, std::string_view name, std::string* value) const;
    bool GetDword(const RegistryPath& key, std::string_view name, uint32_t* value) const;
    bool GetBinary(const RegistryPath& key, std::string_view name, std::string* value) const;

    // Writes a value (replacing one of any type). The key is made when missing unless
    // createKey is false, in which case a missing key makes the write fail.
    bool SetString(const RegistryPath& key, std::string_view name, std::string_view value,
                   bool createKey = true);
    bool SetDword(const RegistryPath& key, std::string_view name, uint32_t value,
                  bool createKey = true);
    bool SetBinary(const RegistryPath& key, std::string_view name, std::string_view value,
                   bool createKey = true);
    bool DeleteValue(const RegistryPath& key, std::string_view name);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace host
