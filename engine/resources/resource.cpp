#include "engine/resources/resource.h"

#include <new>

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

bool Resource::Load(const char* name) {
    ClearData();
    if (!name || !IsSafeResourceName(name)) return false;
    if (manager_ && manager_ == ResourceManager::Main()) LoadLoose(name);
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
