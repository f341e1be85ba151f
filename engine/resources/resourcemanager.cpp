/*
 * Serves resources by type and name from a cache of counted references, and opens the archives
 * from which misses are loaded. A request scans the cache first; a miss builds an object through
 * the type's factory, lets it load itself and appends it as a node that owns it. Giving a
 * reference back only lowers the count, and memory is freed when a purge deletes nodes whose count
 * is 0. Factories, loose-file checks, the host and the other hooks are shared by all managers,
 * while cache and volumes belong to one manager.
 */
#include "engine/resources/resourcemanager.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/base/memory.h"
#include "engine/base/routines.h"
#include "engine/resources/messagefile.h"
#include "host/file.h"
#include "host/ini.h"
#include "host/msgbox.h"
#include "host/text.h"

namespace {

struct Globals {
    ResourceHost* owner = nullptr;  // the program running the managers
    ResourceManager* main = nullptr;
    std::vector<std::string> patchFolders;  // empty: the host's, else "./patch"
    std::map<int32_t, ResourceManager::Factory> factories;
    std::map<int32_t, ResourceManager::LooseCheck> looseChecks;
    std::function<int64_t()> allocated;
    ResourceManager::MessageSource messages;
    ResourceManager::LookupObserver lookupObserver = nullptr;
};

// The first call builds the tables, so a type registered during another source file's static
// initialisation finds them ready.
Globals& G() {
    static Globals* g = new Globals;  // never destroyed: managers may outlive static teardown
    return *g;
}

// Settings are read into a buffer of 259 characters.
constexpr size_t kPathChars = 259;

std::string ReadSettingsFile(const std::string& key, const std::string& def) {
    if (ResourceHost* owner = G().owner) return owner->ReadSetting(key, def);
    return host::GetPrivateProfileString("Settings", key, def, SettingsFilePath());
}

}  // namespace

ResourceHost* ResourceHost::Current() { return G().owner; }
void ResourceHost::SetCurrent(ResourceHost* current) { G().owner = current; }

// Joining and leaving both ask for the host current at that moment, so a host has to be set before
// its managers are made and stay set until they are gone.
ResourceManager::ResourceManager() {
    // Each manager joins the host's list; its trim walks them.
    if (ResourceHost* owner = G().owner) owner->JoinTrim(this);
}

ResourceManager::~ResourceManager() {
    // Leaves the list before anything is freed, so that the host's trim cannot reach a cache that
    // is being emptied.
    if (ResourceHost* owner = G().owner) owner->LeaveTrim(this);
    Globals& g = G();
    // Keeps Main() from handing out a pointer to a deleted manager; a different manager set as
    // main is left alone.
    if (g.main == this) g.main = nullptr;
    cache_.DeleteAll();    // every entry with its resource, whatever its count
    volumes_.DeleteAll();  // closes each archive
}

// A manager named through SetMain wins over the host's; null when there is neither.
ResourceManager* ResourceManager::Main() {
    if (G().main) return G().main;
    ResourceHost* owner = G().owner;
    return owner ? owner->MainResourceManager() : nullptr;
}
void ResourceManager::SetMain(ResourceManager* manager) { G().main = manager; }

std::vector<std::string> ResourceManager::PatchFolders() {
    if (!G().patchFolders.empty()) return G().patchFolders;
    if (ResourceHost* owner = G().owner) return {owner->PatchFolder()};
    return {"./patch"};
}

void ResourceManager::SetPatchFolder(const std::string& folder) {
    if (folder.empty())
        G().patchFolders.clear();
    else
        G().patchFolders = {folder};
}

void ResourceManager::SetLookupObserver(LookupObserver observer) { G().lookupObserver = observer; }

void ResourceManager::RegisterLooseCheck(int32_t type, LooseCheck check) {
    if (check)
        G().looseChecks[type] = check;
    else
        G().looseChecks.erase(type);
}

ResourceManager::LooseCheck ResourceManager::LooseCheckFor(int32_t type) {
    const auto it = G().looseChecks.find(type);
    return it == G().looseChecks.end() ? nullptr : it->second;
}

void ResourceManager::RegisterType(int32_t type, Factory factory) {
    if (factory)
        G().factories[type] = factory;
    else
        G().factories.erase(type);
}

void ResourceManager::SetAllocatedBytesSource(std::function<int64_t()> source) {
    G().allocated = std::move(source);
}

int64_t ResourceManager::AllocatedBytes() {
    const Globals& g = G();
    // The leading :: selects the global function; without it this method would call itself without
    // end.
    return g.allocated ? g.allocated() : ::AllocatedBytes();
}

void ResourceManager::SetMessageSource(MessageSource source) { G().messages = std::move(source); }

std::string ResourceManager::MessageText(int module, int noun, int verb, int cond, int seq) {
    return G().messages ? G().messages(module, noun, verb, cond, seq) : std::string();
}

// The caller owns the new object, which holds no data yet. A factory that returns null falls back
// to a plain Resource, so the result is never null.
Resource* ResourceManager::Create(int32_t type) {
    const auto& factories = G().factories;
    auto it = factories.find(type);
    if (it != factories.end()) {
        if (Resource* r = it->second(type, this)) return r;
    }
    return new Resource(type, this);
}

Resource* ResourceManager::GetByNumber(int32_t type, int32_t number) {
    return GetByName(type, ResourceNameFor(type, number).c_str());
}

// A hit needs the same type and a name equal without regard to case, so "1024.tex" finds a cached
// "1024.TEX" of the same type. Entries without a name, left by failed loads, are skipped, and the
// next request for that name tries the load again.
Resource* ResourceManager::GetByName(int32_t type, const char* name) {
    if (!name) name = "";
    for (int32_t i = 0; i < cache_.Count(); ++i) {
        ResourceNode* node = cache_.At(i);
        Resource* r = node->resource;
        if (r && r->Type() == type && !r->Name().empty() &&
            CompareResourceNames(r->Name(), name) == 0) {
            ++node->count;
            return r;
        }
    }
    Resource* r = Create(type);
    // A name refused as unsafe is never looked up: it behaves like a missing resource.
    const bool loaded = IsSafeResourceName(name) && r->Load(name);
    // Cache hits have returned by now, so the observer hears of misses only, including names
    // refused before any load.
    if (G().lookupObserver) G().lookupObserver(type, name, loaded);
    if (!loaded && (type == kResWave || type == kResSyncList)) {
        // No node owns the object yet, so it is deleted directly; a missing sound or lip-sync list
        // leaves nothing in the cache.
        delete r;
        return nullptr;
    }
    auto* node = new ResourceNode(r);
    node->count = 1;
    // Checks that the node really is the last entry. When it is not, deleting the node deletes its
    // resource too, so null can come back for any type.
    if (cache_.Add(node) == 0 || cache_.At(cache_.Count() - 1) != node) {
        delete node;  // the cache could not grow (out of memory)
        return nullptr;
    }
    return r;
}

// The pointer is only compared with the cached ones, not followed. Reaching a count of 0 frees
// nothing; it makes the entry eligible for Purge.
void ResourceManager::Release(Resource* resource) {
    if (!resource) return;
    for (int32_t i = 0; i < cache_.Count(); ++i) {
        ResourceNode* node = cache_.At(i);
        if (node->resource == resource) {
            if (node->count > 0) --node->count;
            return;
        }
    }
}

void ResourceManager::Preload(int32_t type, int32_t number) {
    if (Resource* r = GetByNumber(type, number)) Release(r);
}

int ResourceManager::Purge(int64_t target) {
    if (purging_) return 0;  // a destructor that allocates must not start a second walk
    purging_ = true;
    int freed = 0;
    int32_t i = 0;
    // The total is measured again on each pass, so the walk stops as soon as enough is freed; it
    // also ends when only referenced entries remain.
    while (i < cache_.Count() && AllocatedBytes() > target) {
        ResourceNode* node = cache_.At(i);
        if (node->count > 0) {
            ++i;
            continue;
        }
        // Taken out of the list before it is deleted, so a destructor that calls Release here
        // scans a cache without the dying node.
        cache_.RemoveAt(i);
        delete node;  // and its resource
        ++freed;
        // With A (count 1) before B (count 0), freeing B may release A to 0. Going on from B's
        // place would miss A; starting from 0 finds it.
        i = 0;  // a freed resource may have given back references: start again
    }
    purging_ = false;
    return freed;
}

int32_t ResourceManager::RefCount(const Resource* resource) const {
    for (int32_t i = 0; i < cache_.Count(); ++i)
        if (cache_.At(i)->resource == resource) return cache_.At(i)->count;
    // Distinct from 0, which means cached but unreferenced.
    return -1;
}

// Checks only that the archive is well formed, not what kind of resources it holds, unlike
// OpenArchive.
bool ResourceManager::AddVolume(const std::string& fileName) {
    auto* v = new Volume;
    if (!v->Open(fileName)) {
        delete v;
        return false;
    }
    volumes_.Add(v);
    return true;
}

namespace {

// The extension of a name ("TEX" of "1024.TEX"), or "" without one.
std::string_view ExtensionOf(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

// A spoken line's recording ('A', or 'B' for the upper modules) or lip-sync list ('S',
// 'T'): the letter, seven digits of the message key, a dot, three more
// (MessageKey::AudioName, MessageKey::SyncName).
bool IsLineName(std::string_view name, char letter) {
    // One letter, seven digits, a dot and three digits make 12 characters, with the dot at index
    // 8. Only length, letter and dot are tested, and the letter must be upper case.
    return name.size() == 12 && (name[0] == letter || name[0] == letter + 1) && name[8] == '.';
}

// One matching entry is enough. Extensions are compared without regard to case.
bool HoldsKind(const Volume& volume, ResourceManager::ArchiveKind kind) {
    using Kind = ResourceManager::ArchiveKind;
    for (const VolumeEntry& e : volume.Entries()) {
        const std::string_view ext = ExtensionOf(e.name);
        auto is = [&](const char* wanted) { return host::CompareNoCase(ext, wanted) == 0; };
        switch (kind) {
        case Kind::Resources:
            if (is("TEX") || is("PAL") || is("FNT") || is("ME")) return true;
            break;
        case Kind::Sounds:
            if (is("WAV") || IsLineName(e.name, 'A')) return true;
            break;
        case Kind::LipSync:
            if (IsLineName(e.name, 'S')) return true;
            break;
        }
    }
    return false;
}

const char* KindText(ResourceManager::ArchiveKind kind) {
    switch (kind) {
    case ResourceManager::ArchiveKind::Resources: return "it holds none of the game's resources";
    case ResourceManager::ArchiveKind::Sounds: return "it holds no sounds";
    case ResourceManager::ArchiveKind::LipSync: return "it holds no lip-sync lists";
    }
    return "";
}

}  // namespace

ResourceManager::ArchiveOutcome ResourceManager::OpenArchive(const std::string& fileName,
                                                             ArchiveKind kind) {
    auto* v = new Volume;
    std::string problem;
    if (!v->Open(fileName)) {
        // Both answers are copied out before the volume that holds them is deleted.
        const bool missing = v->Missing();
        problem = v->Problem();
        delete v;
        // A missing archive is left to the caller to report; only a refused one reaches the
        // message below.
        if (missing) return ArchiveOutcome::Missing;
    } else if (!HoldsKind(*v, kind)) {
        problem = KindText(kind);
        delete v;
    } else {
        volumes_.Add(v);
        return ArchiveOutcome::Opened;
    }
    std::fprintf(stderr, "tromble: the archive %s is refused: %s\n", fileName.c_str(),
                 problem.c_str());
    return ArchiveOutcome::Refused;
}

void ResourceManager::AddVolume(Volume* volume) {
    if (volume) volumes_.Add(volume);
}

// Repeats until the archive opens or the player cancels. Each retry replaces the outcome, so a
// missing archive (seq 1) that is then found damaged changes the next prompt to seq 2.
bool ResourceManager::AskForAudioArchive(const std::string& path, ArchiveOutcome outcome) {
    for (;;) {
        // The prompt says what is wrong: the archive is missing (seq 1) or damaged (2).
        const uint8_t seq = outcome == ArchiveOutcome::Refused ? 2 : 1;
        const std::string caption = MessageText(0, 27, 36, 437, seq);
        const std::string text = MessageText(0, 27, 36, 438, seq);
        if (host::MessageBox(caption, text, host::Buttons::OkCancel, host::Icon::Error) ==
            host::Answer::Cancel)
            return false;
        // The player says the archive is there now (the disc is in): try it again.
        outcome = OpenArchive(path, ArchiveKind::Sounds);
        if (outcome == ArchiveOutcome::Opened) return true;
    }
}

int ResourceManager::OpenArchives(const SettingReader& settings) {
    auto setting = [&](const char* key, const char* def) {
        std::string v = settings ? settings(key, def) : ReadSettingsFile(key, def);
        // A value of 300 characters keeps its first 259.
        if (v.size() > kPathChars) v.resize(kPathChars);
        return v;
    };
    const std::string resourcePath = setting("ResourcePath", "./resource.vol");
    // There is no retry here, unlike for the audio archive: missing and refused both end the
    // start-up.
    if (OpenArchive(resourcePath, ArchiveKind::Resources) != ArchiveOutcome::Opened) {
        host::MessageBox("Bad Install", "Cannot find game resources.\nPlease re-install the game",
                         host::Buttons::Ok, host::Icon::Error);
        return 1;
    }
    const std::string audioPath = setting("AudioPath", "./audio.vol");
    const ArchiveOutcome audio = OpenArchive(audioPath, ArchiveKind::Sounds);
    if (audio != ArchiveOutcome::Opened && !AskForAudioArchive(audioPath, audio)) return 1;
    const std::string syncPath = setting("SyncPath", "./sync.vol");
    OpenArchive(syncPath, ArchiveKind::LipSync);  // optional: lip-sync lists are then missing
    return 0;
}
