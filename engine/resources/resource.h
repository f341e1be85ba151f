// A resource: a named block of the game's data (a view, a sound, a palette, a font, a
// message file, a lip-sync list), found first as a loose file in the patch folder and
// otherwise in the volume archives of its manager. Classes that interpret a type of
// resource derive from Resource and override Load (calling Resource::Load for the bytes).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/object.h"

class ResourceManager;

// Resource types.
enum ResourceType : int32_t {
    kResBitmap = 0,    // no extension
    kResWave = 1,      // "WAV", Sound
    kResPalette = 2,   // "PAL", Palette
    kResSyncList = 3,  // no extension, SyncList
    kResFont = 4,      // "FNT", raw font data
    kResView = 5,      // "TEX", ViewBitmap
    kResMessage = 6,   // "ME", MessageFile
};

// The name extension of a type ("TEX"), or "" for a type without one.
const char* ResourceExtension(int32_t type);
// The name of a resource asked for by number: "%d.%s" ("1024.TEX"), or "%d" for a type
// without extension.
std::string ResourceNameFor(int32_t type, int32_t number);

// The largest loose file read as a resource (64 MB, more than any sound or picture of
// the game); a larger one in the patch folder is passed over.
inline constexpr uint64_t kMaxLooseResourceBytes = 64ull << 20;

// Whether a name may be looked up. Names reach the patch folder from outside (chat
// lines, settings), so a name is refused when it is empty or holds "/", "\", "..", a
// leading "." or a control character.
bool IsSafeResourceName(std::string_view name);

class Resource : public Object {
public:
    // owner null: the main manager.
    explicit Resource(int32_t type = kResBitmap, ResourceManager* owner = nullptr);
    ~Resource() override;

    // Loads the bytes of the named resource: from the patch folder when the resource
    // belongs to the main manager, else (or when no loose file is there, or when the
    // loose file cannot stand for it: ResourceManager::RegisterLooseCheck) from the
    // manager's archives in order. True when data is present; on failure the resource
    // keeps no name, so a later request for the same name loads again.
    virtual bool Load(const char* name);
    virtual uint8_t* Data();
    // Reads the named loose file from the patch folder (the first folder that holds it).
    // Only regular files of at most kMaxLooseResourceBytes are read; symbolic links,
    // folders, devices and FIFOs are passed over, and names that IsSafeResourceName
    // refuses are never opened.
    virtual bool LoadLoose(const char* name);

    bool IsLoaded() const { return data_ != nullptr && length_ > 0; }
    int32_t Type() const { return type_; }
    // The name, kept once the data was found; "" otherwise.
    const std::string& Name() const { return name_; }
    int32_t Length() const { return length_; }
    ResourceManager* Manager() const { return manager_; }

protected:
    // Frees the data (length 0).
    void ClearData();

    int32_t type_;
    std::string name_;
    std::unique_ptr<uint8_t[]> data_;
    int32_t length_ = 0;
    ResourceManager* manager_;
};
