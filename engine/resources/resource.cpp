#include "engine/resources/resource.h"

#include <cstdio>
#include <mutex>
#include <new>
#include <set>

#include "engine/resources/resourcemanager.h"
#include "host/file.h"

Resource::Resource(int32_t type, ResourceManager* owner)
    : type_(type), manager_(owner ? owner : ResourceManager::Main()) {}

Resource::~Resource() = default;

void Resource::ClearData() {
    data_.reset();
    length_ = 0;
}

uint8_t* Resource::Data() { return data_.get(); }

namespace {

// Says once per file that a loose file is passed over.
void SayUnusableLoose(int32_t type, const char* name) {
    static std::mutex lock;
    static auto* said = new std::set<std::pair<int32_t, std::string>>;  // lives for the program
    std::lock_guard<std::mutex> guard(lock);
    if (!said->insert({type, name}).second) return;
    std::fprintf(stderr,
                 "tromble: the patch folder's %s cannot be read as its type; the archive's copy "
                 "is used\n",
                 name);
}

}  // namespace

bool Resource::Load(const char* name) {
    ClearData();
    if (!name || !IsSafeResourceName(name)) return false;
    if (manager_ && manager_ == ResourceManager::Main() && LoadLoose(name)) {
        const ResourceManager::LooseCheck check = ResourceManager::LooseCheckFor(type_);
        if (length_ <= 0 || (check && !check(name, data_.get(), static_cast<size_t>(length_)))) {
            SayUnusableLoose(type_, name);
            ClearData();
        }
    }
    if (!data_ && manager_) {
        List<Volume>& volumes = manager_->Volumes();
        for (int32_t i = 0; i < volumes.Count() && !data_; ++i) {
            Volume* v = volumes.At(i);
            if (!v) continue;
            std::unique_ptr<uint8_t[]> bytes;
            int32_t size = 0;
            if (v->Read(name, bytes, size)) {
                data_ = std::move(bytes);
                length_ = size;
            }
        }
    }
    if (!data_) return false;
    name_ = name;
    return IsLoaded();
}

bool Resource::LoadLoose(const char* name) {
    if (!name || !IsSafeResourceName(name)) return false;
    for (const std::string& folder : ResourceManager::PatchFolders()) {
        // Only a regular file is taken, never through a link; one larger than any
        // resource of the game is passed over rather than read whole.
        host::File file;
        if (!file.Open(folder + "/" + name) || file.Size() > kMaxLooseResourceBytes) continue;
        const size_t size = static_cast<size_t>(file.Size());
        // A file too large for the memory left is passed over like an unreadable one.
        std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size ? size : 1]);
        if (!bytes || !file.ReadAt(0, bytes.get(), size)) continue;
        ClearData();
        data_ = std::move(bytes);
        length_ = static_cast<int32_t>(size);
        return true;
    }
    return false;
}
