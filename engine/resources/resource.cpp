#include "engine/resources/resource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <new>

#include "engine/resources/resourcemanager.h"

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
        const std::string path = folder + "/" + name;
        // No symbolic link is followed, and a FIFO or device cannot block or be read:
        // only a regular file is taken.
        const int fd =
            ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
            st.st_size > std::numeric_limits<int32_t>::max()) {
            ::close(fd);
            continue;
        }
        const size_t size = static_cast<size_t>(st.st_size);
        // A file too large for the memory left is passed over like an unreadable one.
        std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size ? size : 1]);
        size_t done = 0;
        bool ok = bytes != nullptr;
        while (ok && done < size) {
            const ssize_t r = ::read(fd, bytes.get() + done, size - done);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) {
                ok = false;  // an error, or the file shrank while being read
                break;
            }
            done += static_cast<size_t>(r);
        }
        ::close(fd);
        if (!ok) continue;
        ClearData();
        data_ = std::move(bytes);
        length_ = static_cast<int32_t>(size);
        return true;
    }
    return false;
}
