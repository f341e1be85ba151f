// The resource manager: finds resources by type and name (patch folder first for the
// main manager, then its volume archives in the order opened), builds the object that
// interprets each type, and keeps the results in a cache shared through reference
// counts. Unreferenced entries stay cached until memory runs short: Purge frees them
// while the program's allocated bytes exceed a target.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/resources/resource.h"
#include "engine/resources/volume.h"

class ResourceManager;

// A resource manager's cache as the application's trim sees it.
class PurgeableCache {
public:
    virtual ~PurgeableCache() = default;
    // Frees unreferenced cached resources, oldest first, while the program's allocated
    // bytes exceed targetBytes.
    virtual void PurgeUnreferenced(int64_t targetBytes) = 0;
};

// What the resource managers ask of the program that runs them (the application
// object, which sets itself here while it exists): its main manager, its patch folder,
// its settings, and the list of managers that its memory trim walks. Without one, no
// manager is the main one unless SetMain names it, the patch folder is "./patch",
// settings are read from the settings file and managers join no list.
class ResourceHost {
public:
    virtual ~ResourceHost() = default;
    static ResourceHost* Current();
    static void SetCurrent(ResourceHost* host);

    virtual ResourceManager* MainResourceManager() = 0;
    virtual std::string PatchFolder() const = 0;
    // The key of the settings' "Settings" section, or def.
    virtual std::string ReadSetting(const std::string& key, const std::string& def) = 0;
    // A manager joins the trim's list when it is made and leaves it when deleted.
    virtual void JoinTrim(PurgeableCache* cache) = 0;
    virtual void LeaveTrim(PurgeableCache* cache) = 0;
};

// One cache entry: the resource (owned) and its reference count.
class ResourceNode : public Object {
public:
    explicit ResourceNode(Resource* resource) : resource(resource) {}
    ~ResourceNode() override { delete resource; }
    Resource* resource;
    int32_t count = 0;
};

class ResourceManager : public Object, public PurgeableCache {
public:
    // Builds the object for a resource type; the manager calls Load on it.
    using Factory = Resource* (*)(int32_t type, ResourceManager* owner);
    // Reads a setting: key and default, the value.
    using SettingReader =
        std::function<std::string(const std::string& key, const std::string& def)>;
    // Looks up a text of a message file: module, noun, verb, cond, seq; "" when missing.
    using MessageSource =
        std::function<std::string(int module, int noun, int verb, int cond, int seq)>;

    ResourceManager();  // joins the host's list of resource managers (when there is a host)
    ~ResourceManager() override;  // leaves it; deletes every cache entry and every volume

    // The resource of the type named by the number ("%d.%s"), through GetByName.
    Resource* GetByNumber(int32_t type, int32_t number);
    // The cached or newly loaded resource, counting one reference that the caller gives
    // back with Release. Null for a missing sound or lip-sync list; for other types an
    // object that may be empty (callers check Data or the length).
    Resource* GetByName(int32_t type, const char* name);
    // The same as the class T the type's factory makes: null, with no reference held,
    // when the lookup gives nothing or an object of another class.
    template <class T>
    T* GetByNameAs(int32_t type, const char* name) {
        return Typed<T>(GetByName(type, name));
    }
    template <class T>
    T* GetByNumberAs(int32_t type, int32_t number) {
        return Typed<T>(GetByNumber(type, number));
    }
    // One reference less (never below 0); the resource stays cached. Nothing for a
    // resource this manager does not hold.
    void Release(Resource* resource);
    // Loads a resource into the cache without keeping a reference (get and release);
    // the one-argument form preloads a view.
    void Preload(int32_t number) { Preload(kResView, number); }
    void Preload(int32_t type, int32_t number);
    // Frees unreferenced cache entries, from the first on, while the program's
    // allocated bytes exceed target; returns how many were freed.
    int Purge(int64_t target);
    // The application's trim: unreferenced entries until the target is reached.
    void PurgeUnreferenced(int64_t targetBytes) override { Purge(targetBytes); }

    // Opens the three archives at start-up from the settings "ResourcePath",
    // "AudioPath" and "SyncPath" (defaults "./resource.vol", "./audio.vol",
    // "./sync.vol"). Returns 0 when the program can go on, else the exit code it must
    // end with: 1 after the "Bad Install" box when the resource archive is missing or
    // refused, 1 when the player cancels the prompt for the audio archive (which says
    // whether the archive is missing or damaged). The sync archive is optional. Each
    // archive must be of its own kind (OpenArchive). Without a reader the host's
    // settings are read.
    int OpenArchives(const SettingReader& settings = nullptr);
    // Opens one archive and appends it to the volume list; false when it does not open.
    bool AddVolume(const std::string& fileName);
    // What an archive of the start-up holds: the game's resources (views, palettes,
    // fonts, message files), its sounds (waves and spoken lines) or its lip-sync lists.
    enum class ArchiveKind { Resources, Sounds, LipSync };
    enum class ArchiveOutcome { Opened, Missing, Refused };
    // Opens the archive and appends it when it is well formed and holds at least one
    // resource of its kind (an archive of another kind in its place is refused); an
    // archive that is there and refused is said on standard error with the reason.
    ArchiveOutcome OpenArchive(const std::string& fileName, ArchiveKind kind);
    // Takes a volume that is already open (appended to the list, owned).
    void AddVolume(Volume* volume);

    List<Volume>& Volumes() { return volumes_; }
    int32_t CacheCount() const { return cache_.Count(); }
    ResourceNode* CacheAt(int32_t index) const { return cache_.At(index); }
    // The reference count of a cached resource, or -1 when this manager does not hold it.
    int32_t RefCount(const Resource* resource) const;

    // The main manager (the one set here, else the host's resource manager):
    // its resources look in the patch folder first.
    static ResourceManager* Main();
    static void SetMain(ResourceManager* manager);

    // The patch folder list: one folder, the one set here, else the host's "PatchPath"
    // folder, else "./patch" (while there is no host). An empty
    // folder undoes SetPatchFolder.
    static std::vector<std::string> PatchFolders();
    static void SetPatchFolder(const std::string& folder);

    // The class the manager creates for a type; types without a factory get a plain
    // Resource. Each interpreting class registers itself (ViewBitmap for type 5 ...).
    static void RegisterType(int32_t type, Factory factory);
    // Whether the bytes of a loose file in the patch folder can stand for the named
    // resource of a type. A loose file that cannot (an empty one always) is said once
    // on standard error and the archives' copy is used. Each interpreting class
    // registers the check of its type; a type without one takes any file with bytes.
    using LooseCheck = bool (*)(const char* name, const uint8_t* data, size_t size);
    static void RegisterLooseCheck(int32_t type, LooseCheck check);
    static LooseCheck LooseCheckFor(int32_t type);

    // The program's allocated bytes that Purge compares with its target: the counting
    // allocator's total, unless a test sets another source.
    static void SetAllocatedBytesSource(std::function<int64_t()> source);
    static int64_t AllocatedBytes();

    // Told of every lookup that misses the cache: the type, the name and whether the
    // resource was found (the data set's completeness test watches what the engine asks
    // for). Null: none.
    using LookupObserver = void (*)(int32_t type, const char* name, bool found);
    static void SetLookupObserver(LookupObserver observer);

    // The texts of the prompt for the audio archive come from message module 0.
    static void SetMessageSource(MessageSource source);
    // A text of the message source; "" without one.
    static std::string MessageText(int module, int noun, int verb, int cond, int seq);

private:
    Resource* Create(int32_t type);
    template <class T>
    T* Typed(Resource* found) {
        T* typed = dynamic_cast<T*>(found);
        if (!typed && found) Release(found);
        return typed;
    }
    bool AskForAudioArchive(const std::string& path, ArchiveOutcome outcome);

    List<Volume> volumes_;
    List<ResourceNode> cache_;
    bool purging_ = false;
};
