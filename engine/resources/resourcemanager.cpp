#include "engine/resources/resourcemanager.h"

#include <algorithm>
#include <map>

#include "engine/base/memory.h"
#include "engine/base/routines.h"
#include "engine/resources/messagefile.h"
#include "host/file.h"
#include "host/ini.h"
#include "host/msgbox.h"

namespace {

struct Globals {
    ResourceHost* owner = nullptr;  // the program running the managers
    ResourceManager* main = nullptr;
    std::vector<std::string> patchFolders;  // empty: the host's, else "./patch"
    std::map<int32_t, ResourceManager::Factory> factories;
    std::function<int64_t()> allocated;
    ResourceManager::MessageSource messages;
    ResourceManager::LookupObserver lookupObserver = nullptr;
};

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

ResourceManager::ResourceManager() {
    // Each manager joins the host's list; its trim walks them.
    if (ResourceHost* owner = G().owner) owner->JoinTrim(this);
}

ResourceManager::~ResourceManager() {
    if (ResourceHost* owner = G().owner) owner->LeaveTrim(this);
    Globals& g = G();
    if (g.main == this) g.main = nullptr;
    cache_.DeleteAll();    // every entry with its resource, whatever its count
    volumes_.DeleteAll();  // closes each archive
}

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
    return g.allocated ? g.allocated() : ::AllocatedBytes();
}

void ResourceManager::SetMessageSource(MessageSource source) { G().messages = std::move(source); }

std::string ResourceManager::MessageText(int module, int noun, int verb, int cond, int seq) {
    return G().messages ? G().messages(module, noun, verb, cond, seq) : std::string();
}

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
    if (G().lookupObserver) G().lookupObserver(type, name, loaded);
    if (!loaded && (type == kResWave || type == kResSyncList)) {
        delete r;
        return nullptr;
    }
    auto* node = new ResourceNode(r);
    node->count = 1;
    if (cache_.Add(node) == 0 || cache_.At(cache_.Count() - 1) != node) {
        delete node;  // the cache could not grow (out of memory)
        return nullptr;
    }
    return r;
}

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
    while (i < cache_.Count() && AllocatedBytes() > target) {
        ResourceNode* node = cache_.At(i);
        if (node->count > 0) {
            ++i;
            continue;
        }
        cache_.RemoveAt(i);
        delete node;  // and its resource
        ++freed;
        i = 0;  // a freed resource may have given back references: start again
    }
    purging_ = false;
    return freed;
}

int32_t ResourceManager::RefCount(const Resource* resource) const {
    for (int32_t i = 0; i < cache_.Count(); ++i)
        if (cache_.At(i)->resource == resource) return cache_.At(i)->count;
    return -1;
}

bool ResourceManager::AddVolume(const std::string& fileName) {
    auto* v = new Volume;
    if (!v->Open(fileName)) {
        delete v;
        return false;
    }
    volumes_.Add(v);
    return true;
}

void ResourceManager::AddVolume(Volume* volume) {
    if (volume) volumes_.Add(volume);
}

bool ResourceManager::AskForAudioArchive(const std::string& path) {
    for (;;) {
        const std::string caption = MessageText(0, 27, 36, 437, 1);
        const std::string text = MessageText(0, 27, 36, 438, 1);
        if (host::MessageBox(caption, text, host::Buttons::OkCancel, host::Icon::Error) ==
            host::Answer::Cancel)
            return false;
        // The player says the archive is there now (the disc is in): check that the file
        // opens before trying it as an archive again.
        if (!host::File().Open(path)) continue;
        if (AddVolume(path)) return true;
    }
}

int ResourceManager::OpenArchives(const SettingReader& settings) {
    auto setting = [&](const char* key, const char* def) {
        std::string v = settings ? settings(key, def) : ReadSettingsFile(key, def);
        if (v.size() > kPathChars) v.resize(kPathChars);
        return v;
    };
    const std::string resourcePath = setting("ResourcePath", "./resource.vol");
    if (!AddVolume(resourcePath)) {
        host::MessageBox("Bad Install", "Cannot find game resources.\nPlease re-install the game",
                         host::Buttons::Ok, host::Icon::Error);
        return 1;
    }
    const std::string audioPath = setting("AudioPath", "./audio.vol");
    if (!AddVolume(audioPath) && !AskForAudioArchive(audioPath)) return 1;
    const std::string syncPath = setting("SyncPath", "./sync.vol");
    AddVolume(syncPath);  // optional: lip-sync lists are then missing
    return 0;
}
