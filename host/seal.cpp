/*
 * Turns a secret into printable text and back with libsodium's XChaCha20-Poly1305. Sealing and
 * opening both get the key through GetKey, which reads the key file afresh on each call; only
 * sealing may create it. The sealed bytes are nonce, ciphertext and tag in that order, written as
 * lower-case hex after the prefix. The key is held in a stack buffer and wiped as soon as the
 * cipher has run.
 */
#include "host/seal.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "host/folders.h"

namespace host {

namespace {

constexpr size_t kKeySize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::string_view kPrefix = "sealed1:";

bool SodiumReady() {
    // sodium_init returns 1 when the library is already set up, so only a negative result is a
    // failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool ReadAll(int fd, unsigned char* out, size_t size) {
    size_t have = 0;
    while (have < size) {
        const ssize_t n = ::read(fd, out + have, size - have);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before the key was complete, which fails like a read error.
        if (n <= 0) return false;
        have += static_cast<size_t>(n);
    }
    unsigned char extra;
    return ::read(fd, &extra, 1) == 0;  // exactly the key, nothing after it
}

// Reads the key file when it is ours alone; false otherwise.
bool LoadKey(const std::string& path, unsigned char* key) {
    // O_NONBLOCK keeps the open from hanging on a FIFO, which the S_ISREG test then rejects.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    // The checks use the open descriptor, not the path, so the file examined is the file read even
    // if the name is changed meanwhile. Mode 0640 & 077 leaves 040 and is refused; 0600 and 0400
    // pass.
    const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                      (st.st_mode & 077) == 0 && st.st_size == static_cast<off_t>(kKeySize);
    const bool ok = ours && ReadAll(fd, key, kKeySize);
    ::close(fd);
    // A failed read may already have stored part of the key.
    if (!ok) sodium_memzero(key, kKeySize);
    return ok;
}

// Makes a new key file: written whole under a temporary name, then linked into place,
// so that no reader ever sees half a key and two makers cannot both win.
void CreateKey(const std::string& path) {
    // The process id separates processes; threads of one process are kept apart by the mutex in
    // GetKey.
    const std::string temp = path + ".new." + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    unsigned char key[kKeySize];
    randombytes_buf(key, sizeof key);
    bool ok = ::fchmod(fd, 0600) == 0;
    size_t done = 0;
    while (ok && done < sizeof key) {
        const ssize_t n = ::write(fd, key + done, sizeof key - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    sodium_memzero(key, sizeof key);
    // The bytes must reach the disk before the final name exists, or a crash could leave a damaged
    // key under it.
    ok = ok && ::fsync(fd) == 0;
    ::close(fd);
    // Unlike rename, link never replaces an existing file, so a key that already sealed something
    // is not lost.
    if (ok) (void)::link(temp.c_str(), path.c_str());  // EEXIST: another maker won
    ::unlink(temp.c_str());
}

bool GetKey(unsigned char* key, bool create) {
    if (!SodiumReady()) return false;
    static std::mutex m;
    std::lock_guard<std::mutex> g(m);
    const std::string path = UserSealKeyPath();
    if (LoadKey(path, key)) return true;
    if (!create) return false;
    struct stat st;
    // lstat does not follow links, so even a dangling link counts as present.
    if (::lstat(path.c_str(), &st) == 0) return false;  // there, but not usable: refused
    CreateKey(path);
    // Reads the file back because the key in place may be another process's, not the one just
    // made.
    return LoadKey(path, key);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string UserSealKeyPath() { return DataHomeFolder("valdor") + "/password.key"; }

bool SealForUser(std::string_view plain, std::string_view context, std::string* sealed) {
    sealed->clear();
    unsigned char key[kKeySize];
    if (!GetKey(key, true)) return false;
    // With a 24-byte nonce and a 16-byte tag, 5 bytes of text give a 45-byte box, thus 90 digits
    // after the prefix.
    std::string box(kNonceSize + plain.size() + kTagSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(box.data());
    // A fresh nonce for each call is essential under a reused key; it travels in front of the
    // ciphertext for opening.
    randombytes_buf(out, kNonceSize);
    unsigned long long length = 0;
    // The context is authenticated but not stored, so the opener has to supply the same bytes.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        out + kNonceSize, &length, reinterpret_cast<const unsigned char*>(plain.data()),
        plain.size(), reinterpret_cast<const unsigned char*>(context.data()), context.size(),
        nullptr, out, key);
    sodium_memzero(key, sizeof key);
    static const char* kHex = "0123456789abcdef";
    sealed->reserve(kPrefix.size() + 2 * box.size());
    sealed->append(kPrefix);
    for (unsigned char c : box) {
        *sealed += kHex[c >> 4];
        *sealed += kHex[c & 15];
    }
    return true;
}

bool OpenForUser(std::string_view sealed, std::string_view context, std::string* plain) {
    WipeString(*plain);
    if (sealed.substr(0, kPrefix.size()) != kPrefix) return false;
    std::string_view digits = sealed.substr(kPrefix.size());
    // The shortest valid box is 40 bytes (80 digits), an empty text. This also keeps the size
    // subtraction below from wrapping.
    if (digits.size() % 2 != 0 || digits.size() / 2 < kNonceSize + kTagSize) return false;
    std::string box(digits.size() / 2, '\0');
    for (size_t i = 0; i < box.size(); ++i) {
        const int hi = HexValue(digits[2 * i]), lo = HexValue(digits[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        box[i] = static_cast<char>(hi * 16 + lo);
    }
    unsigned char key[kKeySize];
    // Never creates a key here: a new one could not open an existing text.
    if (!GetKey(key, false)) return false;
    const auto* in = reinterpret_cast<const unsigned char*>(box.data());
    std::string out(box.size() - kNonceSize - kTagSize, '\0');
    unsigned long long length = 0;
    const int r = crypto_aead_xchacha20poly1305_ietf_decrypt(
        reinterpret_cast<unsigned char*>(out.data()), &length, nullptr, in + kNonceSize,
        box.size() - kNonceSize, reinterpret_cast<const unsigned char*>(context.data()),
        context.size(), in, key);
    sodium_memzero(key, sizeof key);
    if (r != 0) return false;
    out.resize(static_cast<size_t>(length));
    *plain = std::move(out);
    return true;
}

void WipeMemory(void* data, size_t size) {
    if (data && size) sodium_memzero(data, size);
}

void WipeString(std::string& text) {
    WipeMemory(text.data(), text.size());
    text.clear();
}

}  // namespace host
