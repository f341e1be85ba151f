// The movie reader: a movie file demuxed and decoded by the machine's media libraries,
// given out as 16-bit pictures of the size the caller asks for and as 16-bit PCM sound.
//
// The file is read through host::File (a regular file, never through a symbolic link),
// or from bytes in memory. Only plain movie containers are read, and a container never
// opens a further file or address of its own (a playlist or a reference movie is
// refused), so a movie file cannot make the program read anything else. Everything the
// file says is bounded before it is used: the picture's size, the queues of decoded
// pictures and sound, the timestamps. A damaged file is refused when it is opened, or
// makes Read answer kFailed part-way; nothing of it is trusted after that.
//
// Threads: one reader is used by one thread at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "host/api.h"
#include "host/audio.h"

namespace host {

class HOST_API MovieReader {
public:
    // The largest picture a movie may have, each way.
    static constexpr int32_t kMaxPictureSide = 2048;
    // Decoded pictures waiting to be taken; Read reads nothing more while this many wait.
    static constexpr size_t kMaxQueuedPictures = 8;
    // Seconds of decoded sound kept waiting; sound beyond it is dropped.
    static constexpr uint32_t kMaxQueuedSoundSeconds = 10;

    struct Info {
        int32_t width = 0;  // the pictures' own size
        int32_t height = 0;
        int64_t durationMs = -1;     // as the container gives it; -1 unknown
        double framesPerSecond = 0;  // 0 unknown
        bool hasSound = false;       // a sound stream whose decoder opened
        PcmFormat sound;             // the PCM TakeSound gives: 16-bit, 1 or 2 channels
        std::string container;       // the container's name
    };

    enum class Status {
        kOk,      // a packet was read (and decoded), or the picture queue is full
        kEnd,     // read to the end, every decoder drained
        kFailed,  // reading or decoding failed: the rest of the file is not read
    };

    // Opens the movie: the container, its first video stream's decoder and, when there
    // is one that opens, its sound stream's. Null, with the reason in error, for a file
    // that is missing, not a regular file, in no container read here, without a picture
    // stream or with a picture too large.
    static std::unique_ptr<MovieReader> OpenFile(const std::string& path,
                                                 std::string* error = nullptr);
    // The same over bytes in memory (copied).
    static std::unique_ptr<MovieReader> OpenBytes(const void* data, size_t size,
                                                  std::string* error = nullptr);
    ~MovieReader();
    MovieReader(const MovieReader&) = delete;
    MovieReader& operator=(const MovieReader&) = delete;

    const Info& GetInfo() const;

    // Reads one packet and decodes it: pictures join the picture queue, sound the sound
    // queue. Reads nothing while the picture queue is full. After kEnd or kFailed every
    // further call gives the same answer.
    Status Read();
    bool AtEnd() const;
    bool Failed() const;
    // What made Read fail or the open refuse (empty when nothing did).
    const std::string& LastError() const;

    // The decoded pictures waiting, and the time of one of them (0 the first) in
    // milliseconds from the movie's start (0 for an index past the last).
    size_t QueuedPictures() const;
    int64_t PictureMs(size_t index) const;
    // Converts the first waiting picture into pixels (width x height, rows pitch bytes
    // apart, RGB565 or RGB555), scaled to that size, and drops it. False (and the picture
    // dropped) when none waits or it cannot be converted.
    bool TakePicture(uint16_t* pixels, int32_t width, int32_t height, int32_t pitch,
                     bool layout565);
    // Drops the first waiting picture unconverted.
    void DropPicture();

    // Sound frames waiting (in GetInfo().sound), and taking up to frames of them into
    // out (interleaved samples); the frames taken.
    size_t QueuedSoundFrames() const;
    size_t TakeSound(int16_t* out, size_t frames);

private:
    struct State;
    explicit MovieReader(std::unique_ptr<State> state);
    static std::unique_ptr<MovieReader> Open(std::unique_ptr<State> state, std::string* error);
    std::unique_ptr<State> state_;
};

}  // namespace host
