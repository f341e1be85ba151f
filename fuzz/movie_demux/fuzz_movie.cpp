// Movie files from outside ("MoviePath" names any file): whatever the bytes, the reader
// opens or refuses them, reads to an end or a failure in a bounded number of steps, and
// never writes a picture or sound past the room it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/movie.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

constexpr int kMaxReads = 3000;
constexpr int32_t kWidth = 64, kHeight = 48, kPitchPixels = 72;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto reader = host::MovieReader::OpenBytes(data, size);
    if (!reader) return 0;
    const host::MovieReader::Info& info = reader->GetInfo();
    Check(info.width > 0 && info.width <= host::MovieReader::kMaxPictureSide);
    Check(info.height > 0 && info.height <= host::MovieReader::kMaxPictureSide);
    if (info.hasSound) {
        Check(info.sound.IsValid());
        Check(info.sound.bitsPerSample == 16);
        Check(info.sound.channels == 1 || info.sound.channels == 2);
    }
    // A picture with guard pixels at the end of each row and after the last one.
    std::vector<uint16_t> picture(kPitchPixels * kHeight + 16, 0xA5A5);
    std::vector<int16_t> sound(512 * 2 + 16, 0x5A5A);
    bool layout565 = true;
    for (int i = 0; i < kMaxReads; ++i) {
        const host::MovieReader::Status status = reader->Read();
        Check(reader->QueuedPictures() <= host::MovieReader::kMaxQueuedPictures + 32);
        if (reader->QueuedPictures() > 0) {
            reader->TakePicture(picture.data(), kWidth, kHeight, kPitchPixels * 2, layout565);
            layout565 = !layout565;
            for (int y = 0; y < kHeight; ++y)
                for (int x = kWidth; x < kPitchPixels; ++x)
                    Check(picture[y * kPitchPixels + x] == 0xA5A5);
            for (size_t k = kPitchPixels * kHeight; k < picture.size(); ++k)
                Check(picture[k] == 0xA5A5);
        }
        if (reader->QueuedPictures() > 1) reader->DropPicture();
        const size_t got = reader->TakeSound(sound.data(), 512);
        Check(got <= 512);
        for (size_t k = 512 * 2; k < sound.size(); ++k) Check(sound[k] == 0x5A5A);
        if (status == host::MovieReader::Status::kEnd) {
            Check(reader->AtEnd() && !reader->Failed());
            break;
        }
        if (status == host::MovieReader::Status::kFailed) {
            Check(reader->Failed() && !reader->LastError().empty());
            Check(reader->Read() == host::MovieReader::Status::kFailed);
            break;
        }
    }
    return 0;
}
