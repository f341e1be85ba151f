// The movie reader over libavformat, libavcodec, libswscale and libswresample: the
// shortest decode road (open, find the streams, then read a packet, send it to its
// decoder and take what the decoder gives), every answer checked.
#include "host/movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "host/file.h"

namespace host {

namespace {

// The containers read here: plain movies only (no playlists, no image sequences, no
// containers made of references to other files).
constexpr const char* kContainers = "avi,matroska,webm,mov,mp4,m4a,ogg,mpeg,mpegts";
// How much of the file the probe may read, and how long it may look into the streams.
constexpr const char* kProbeBytes = "2000000";
constexpr const char* kAnalyzeMicroseconds = "5000000";
constexpr int kIoBufferBytes = 64 * 1024;
// Timestamps are kept within this many milliseconds of the start either way.
constexpr int64_t kMaxTimeMs = int64_t{1} << 40;

// Where the bytes come from.
class Source {
public:
    // The demuxer sees these bytes only through State::ReadBytes and State::Seek. A source keeps
    // no position of its own; the offset comes with each read.
    virtual ~Source() = default;
    virtual uint64_t Size() const = 0;
    virtual bool ReadAt(uint64_t offset, void* out, size_t n) const = 0;
};

class FileSource : public Source {
public:
    bool Open(const std::string& path) { return file_.Open(path); }
    uint64_t Size() const override { return file_.Size(); }
    bool ReadAt(uint64_t offset, void* out, size_t n) const override {
        return file_.ReadAt(offset, out, n);
    }

private:
    File file_;
};

class MemorySource : public Source {
public:
    // The bytes are copied, so the caller's buffer may go as soon as the constructor returns.
    MemorySource(const void* data, size_t size)
        : bytes_(static_cast<const char*>(data), static_cast<const char*>(data) + size) {}
    uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(uint64_t offset, void* out, size_t n) const override {
        // The offset is tested first so that the subtraction cannot wrap, and n is compared with
        // what is left instead of adding offset + n, which could overflow. With 100 bytes, offset
        // 90 and n 10 pass, n 11 fails.
        if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
        std::memcpy(out, bytes_.data() + offset, n);
        return true;
    }

private:
    std::vector<char> bytes_;
};

// The libraries speak through av_log; the reader says what went wrong itself.
void QuietLibraries() {
    // The log level belongs to the whole process, so setting it once is enough for every reader,
    // whichever thread opens first.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

std::string Describe(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// A timestamp of a stream in milliseconds from the stream's start, kept in bounds; false
// when the stream has none.
bool StreamMs(int64_t pts, const AVStream* stream, int64_t& ms) {
    if (pts == AV_NOPTS_VALUE) return false;
    int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    int64_t relative = 0;
    // Both numbers come from the file, so their difference may not fit in 64 bits; such a
    // timestamp counts as missing.
    if (__builtin_sub_overflow(pts, start, &relative)) return false;
    if (stream->time_base.num <= 0 || stream->time_base.den <= 0) return false;
    // With a time base of 1/90000, a start of 45000 and a pts of 135000, relative is 90000 ticks,
    // which gives 1000 ms. A pts before the start gives a negative time.
    const int64_t value = av_rescale_q(relative, stream->time_base, AVRational{1, 1000});
    ms = std::clamp(value, -kMaxTimeMs, kMaxTimeMs);
    return true;
}

struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;

struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

}  // namespace

// Everything one open movie owns. The address of this object is handed to the AVIO context as its
// opaque pointer, so a State must stay where it was made; it is passed around by unique_ptr for
// that reason. The handles start null, so the destructor works after an open that stopped at any
// step.
struct MovieReader::State {
    std::unique_ptr<Source> source;
    uint64_t position = 0;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVPacket* packet = nullptr;
    FramePtr frame;

    int videoStream = -1;
    CodecContextPtr video;
    int soundStream = -1;
    CodecContextPtr sound;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    // What the resampler was made for.
    int resamplerFormat = -1;
    int resamplerRate = 0;
    AVChannelLayout resamplerLayout{};

    // A decoded picture still in the decoder's own pixel format; the conversion waits until
    // TakePicture, so dropped pictures cost none.
    struct Picture {
        FramePtr frame;
        int64_t ms = 0;
    };
    std::deque<Picture> pictures;
    int64_t lastPictureMs = 0;
    bool anyPicture = false;
    // Used to space pictures that carry no timestamp; 40 ms stands for 25 pictures a second until
    // OpenStreams finds a usable rate.
    int64_t pictureStepMs = 40;
    std::vector<int16_t> sound16;  // interleaved, from soundStart on
    // Index in samples, not frames. Samples before it were already taken and stay in the vector
    // until KeepSound or TakeSound clears them away.
    size_t soundStart = 0;

    Info info;
    bool draining = false;  // the file is read; the decoders give what they still hold
    bool ended = false;
    bool failed = false;
    std::string error;

    ~State() {
        sws_freeContext(scaler);
        swr_free(&resampler);
        av_channel_layout_uninit(&resamplerLayout);
        pictures.clear();
        frame.reset();
        av_packet_free(&packet);
        video.reset();
        sound.reset();
        // The demuxer goes before the I/O context because it may still use it while closing. With
        // a caller's own I/O, avformat_close_input leaves that context alone, so it is freed here.
        if (format) avformat_close_input(&format);
        if (io) {
            // avio_context_free does not free the buffer. The library may have replaced the one
            // given at the start, so the current pointer is read from the context.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    static int ReadBytes(void* opaque, uint8_t* buffer, int size) {
        auto* s = static_cast<State*>(opaque);
        const uint64_t total = s->source->Size();
        if (size <= 0) return 0;
        // The end is reported with AVERROR_EOF, as the library expects of a read callback, not
        // with a count of 0.
        if (s->position >= total) return AVERROR_EOF;
        // A read near the end is cut short: with 100000 bytes in all, position 65536 and a size of
        // 65536, n is 34464.
        const size_t n = static_cast<size_t>(std::min<uint64_t>(size, total - s->position));
        if (!s->source->ReadAt(s->position, buffer, n)) return AVERROR(EIO);
        // The position moves only after a whole successful read, so a failed one leaves it where
        // it was.
        s->position += n;
        return static_cast<int>(n);
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* s = static_cast<State*>(opaque);
        const auto total = static_cast<int64_t>(s->source->Size());
        // AVSEEK_FORCE is a flag mixed into whence; it is taken off so that the comparisons below
        // see the plain value.
        whence &= ~AVSEEK_FORCE;
        // This asks for the size and must not move the position.
        if (whence == AVSEEK_SIZE) return total;
        int64_t base = 0;
        if (whence == SEEK_CUR)
            base = static_cast<int64_t>(s->position);
        else if (whence == SEEK_END)
            base = total;
        else if (whence != SEEK_SET)
            return AVERROR(EINVAL);
        int64_t target = 0;
        // The very end is a valid target, and the next read there reports the end of file. In 1000
        // bytes, SEEK_END with -100 gives 900; SEEK_SET with 1001 is refused and the position
        // stays.
        if (__builtin_add_overflow(base, offset, &target) || target < 0 || target > total)
            return AVERROR(EINVAL);
        s->position = static_cast<uint64_t>(target);
        return target;
    }

    // A container may not open anything beside the movie itself.
    static int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
        return AVERROR(EPERM);
    }

    // The first reason is kept, since later ones tend to follow from it. The failure is lasting:
    // every later Step answers kFailed. It returns false so that callers can return its result
    // directly.
    bool Fail(const std::string& what) {
        failed = true;
        if (error.empty()) error = what;
        return false;
    }

    // Builds the chain from our source to the demuxer. Each part is stored in its member as soon
    // as it exists, so a return with Fail leaves the clean-up to the destructor.
    bool OpenContainer() {
        QuietLibraries();
        auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
        if (!buffer) return Fail("out of memory");
        io = avio_alloc_context(buffer, kIoBufferBytes, 0, this, &State::ReadBytes, nullptr,
                                &State::Seek);
        if (!io) {
            // Until the context exists nothing else owns the buffer, so it is freed here.
            av_free(buffer);
            return Fail("out of memory");
        }
        format = avformat_alloc_context();
        if (!format) return Fail("out of memory");
        format->pb = io;
        // Tells the library that pb belongs to the caller, so that it does not close it. The flag,
        // pb and io_open have to be set before the open, which already reads from the file.
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        format->io_open = &State::RefuseOpen;
        AVDictionary* options = nullptr;
        // These options hold during the open itself, when the format is probed; setting them
        // afterwards would be too late to limit which demuxer is chosen.
        av_dict_set(&options, "format_whitelist", kContainers, 0);
        av_dict_set(&options, "protocol_whitelist", "none", 0);
        av_dict_set(&options, "probesize", kProbeBytes, 0);
        av_dict_set(&options, "analyzeduration", kAnalyzeMicroseconds, 0);
        const int opened = avformat_open_input(&format, nullptr, nullptr, &options);
        // The open takes out the entries it used and leaves the rest in the dictionary, so it is
        // freed on success and failure alike.
        av_dict_free(&options);
        if (opened < 0) {
            // avformat_open_input frees the context it was given when it fails.
            format = nullptr;
            return Fail("not a movie (" + Describe(opened) + ")");
        }
        info.container = format->iformat && format->iformat->name ? format->iformat->name : "";
        const int found = avformat_find_stream_info(format, nullptr);
        if (found < 0) return Fail("its streams cannot be read (" + Describe(found) + ")");
        packet = av_packet_alloc();
        frame.reset(av_frame_alloc());
        if (!packet || !frame) return Fail("out of memory");
        return true;
    }

    // Opens the best stream of the type. Null means no such stream, no decoder for it or a failed
    // set-up, and index is then left as it was, so a missing sound stream keeps -1. The caller
    // decides whether that is an error.
    CodecContextPtr OpenDecoder(AVMediaType type, int& index) {
        const AVCodec* codec = nullptr;
        const int best = av_find_best_stream(format, type, -1, -1, &codec, 0);
        if (best < 0 || !codec) return nullptr;
        const AVStream* stream = format->streams[best];
        CodecContextPtr context(avcodec_alloc_context3(codec));
        if (!context) return nullptr;
        if (avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) return nullptr;
        // One thread: the decode is the same on every run and no frame is held back.
        context->thread_count = 1;
        // The decoder refuses larger pictures before it allocates them. This bounds only the area:
        // a very wide, low picture can pass it, so the sides are checked separately in OpenStreams
        // and KeepPicture. The cast makes the product 64 bits wide.
        context->max_pixels = static_cast<int64_t>(kMaxPictureSide) * kMaxPictureSide;
        context->pkt_timebase = stream->time_base;
        if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
        index = best;
        return context;
    }

    bool OpenStreams() {
        // A picture stream is required, while sound is optional: without a usable sound stream the
        // movie opens as a silent one.
        video = OpenDecoder(AVMEDIA_TYPE_VIDEO, videoStream);
        if (!video) return Fail("no picture stream that can be decoded");
        const AVCodecParameters* par = format->streams[videoStream]->codecpar;
        if (par->width <= 0 || par->height <= 0 || par->width > kMaxPictureSide ||
            par->height > kMaxPictureSide)
            return Fail("the picture's size is out of bounds");
        info.width = par->width;
        info.height = par->height;
        const AVRational rate = av_guess_frame_rate(format, format->streams[videoStream], nullptr);
        if (rate.num > 0 && rate.den > 0) {
            info.framesPerSecond = av_q2d(rate);
            // Rates outside 1 to 240 are still reported in info but do not set the step. The
            // fraction is cut off: 25 a second gives 40 ms, 30 gives 33 ms.
            if (info.framesPerSecond >= 1 && info.framesPerSecond <= 240)
                pictureStepMs = static_cast<int64_t>(1000 / info.framesPerSecond);
        }
        // The container's duration is in microseconds, so 5000000 becomes 5000 ms. When it is
        // unknown, durationMs keeps its initial value.
        if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
            info.durationMs = std::min(format->duration / 1000, kMaxTimeMs);

        sound = OpenDecoder(AVMEDIA_TYPE_AUDIO, soundStream);
        if (sound) {
            const int channels = sound->ch_layout.nb_channels;
            const int rate = sound->sample_rate;
            if (channels <= 0 || rate < 1000 || rate > 192000) {
                // Both are reset together, since Step and the end of the file use sound to tell
                // whether there is a decoder to feed.
                sound.reset();
                soundStream = -1;
            } else {
                info.hasSound = true;
                // Mono stays mono and everything else is mixed to stereo, so 5.1 sound comes out
                // with two channels. The rate is kept as the stream declares it, and later frames
                // are converted to this fixed format even if their own changes.
                info.sound.channels = channels == 1 ? 1 : 2;
                info.sound.samplesPerSecond = static_cast<uint32_t>(rate);
                info.sound.bitsPerSample = 16;
            }
        }
        return true;
    }

    // The resampler for the frame's sound (made again when its format changes).
    bool PrepareResampler(const AVFrame* f) {
        // A change of sample format, rate or layout in mid-stream makes the old resampler read the
        // samples wrongly, so all three must match for it to be used again.
        if (resampler && f->format == resamplerFormat && f->sample_rate == resamplerRate &&
            av_channel_layout_compare(&f->ch_layout, &resamplerLayout) == 0)
            return true;
        swr_free(&resampler);
        av_channel_layout_uninit(&resamplerLayout);
        if (f->ch_layout.nb_channels <= 0 || f->sample_rate < 1000 || f->sample_rate > 192000)
            return false;
        AVChannelLayout out{};
        AVChannelLayout in{};
        av_channel_layout_default(&out, info.sound.channels);
        if (av_channel_layout_copy(&in, &f->ch_layout) < 0) return false;
        const int made = swr_alloc_set_opts2(
            &resampler, &out, AV_SAMPLE_FMT_S16, static_cast<int>(info.sound.samplesPerSecond), &in,
            static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&out);
        av_channel_layout_uninit(&in);
        if (made < 0 || swr_init(resampler) < 0) {
            // Leaves the pointer null, so the next call cannot take a half-made resampler for a
            // ready one.
            swr_free(&resampler);
            return false;
        }
        resamplerFormat = f->format;
        resamplerRate = f->sample_rate;
        av_channel_layout_copy(&resamplerLayout, &f->ch_layout);
        return true;
    }

    size_t SoundWaiting() const {
        // Counts frames, one sample for each channel: 1000 stereo samples with soundStart at 200
        // leave 400 frames. The channel count is tested first to avoid a division by zero in a
        // movie without sound.
        return info.sound.channels ? (sound16.size() - soundStart) / info.sound.channels : 0;
    }

    // Converts one decoded frame to 16-bit interleaved samples and appends it to the queue as far
    // as there is room. An empty frame is no error.
    bool KeepSound(const AVFrame* f) {
        if (f->nb_samples <= 0) return true;
        if (!PrepareResampler(f)) return Fail("the sound cannot be converted");
        // An upper bound, counting samples the resampler still holds from earlier frames;
        // swr_convert may give fewer, and only those it reports are kept.
        const int room = swr_get_out_samples(resampler, f->nb_samples);
        if (room < 0) return Fail("the sound cannot be converted");
        const size_t channels = info.sound.channels;
        const size_t limit =
            static_cast<size_t>(kMaxQueuedSoundSeconds) * info.sound.samplesPerSecond;
        // Taken sound is let go of before the queue grows.
        if (soundStart > 0 && soundStart >= sound16.size() / 2) {
            // Waiting until at least half is taken keeps the moving cheap: with 10000 samples and
            // soundStart at 6000, 4000 are moved to free 6000.
            sound16.erase(sound16.begin(), sound16.begin() + static_cast<ptrdiff_t>(soundStart));
            soundStart = 0;
        }
        std::vector<int16_t> converted(static_cast<size_t>(room) * channels);
        // The output is interleaved, so a single plane pointer is enough for all channels.
        uint8_t* out = reinterpret_cast<uint8_t*>(converted.data());
        const int got = swr_convert(resampler, &out, room,
                                    const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
        if (got < 0) return Fail("the sound cannot be converted");
        const size_t waiting = SoundWaiting();
        // Sound past the limit is dropped, not held back, so a caller that never takes sound can
        // still go on reading pictures. With a limit of 88200 frames and 88000 waiting, a frame of
        // 1024 keeps its first 200.
        const size_t keep = waiting >= limit ? 0 : std::min<size_t>(got, limit - waiting);
        sound16.insert(sound16.end(), converted.begin(),
                       converted.begin() + static_cast<ptrdiff_t>(keep * channels));
        return true;
    }

    bool KeepPicture(AVFrame* f) {
        // The size is checked again for every picture, because a stream can change it after the
        // open.
        if (f->width <= 0 || f->height <= 0 || f->width > kMaxPictureSide ||
            f->height > kMaxPictureSide)
            return Fail("a picture's size is out of bounds");
        int64_t ms = 0;
        // A picture without a timestamp follows the last one by one step: after 400 ms with a step
        // of 40 it gets 440. The first picture of a movie gets 0.
        if (!StreamMs(f->best_effort_timestamp, format->streams[videoStream], ms))
            ms = anyPicture ? lastPictureMs + pictureStepMs : 0;
        lastPictureMs = ms;
        anyPicture = true;
        // The clone holds its own reference to the same pixel buffers, so no pixels are copied,
        // and Receive can clear the shared frame for the next picture.
        FramePtr kept(av_frame_clone(f));
        if (!kept) return Fail("out of memory");
        pictures.push_back({std::move(kept), ms});
        return true;
    }

    // Takes every frame the decoder has ready; false when decoding failed.
    bool Receive(AVCodecContext* decoder, bool isVideo) {
        for (;;) {
            const int got = avcodec_receive_frame(decoder, frame.get());
            // EAGAIN means the decoder wants another packet, AVERROR_EOF that it is fully drained;
            // both are the normal end of this loop. One packet may yield no frame or several.
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
            if (got < 0) return Fail("the movie cannot be decoded (" + Describe(got) + ")");
            const bool kept = isVideo ? KeepPicture(frame.get()) : KeepSound(frame.get());
            // Let go before the result is tested, so the frame is empty for its next use on the
            // failing path too.
            av_frame_unref(frame.get());
            if (!kept) return false;
        }
    }

    // Sends one packet and at once takes all the frames it yields, so the decoder's output is
    // empty again before the next packet. A null packet tells the decoder that no more will come
    // and brings out what it still holds.
    bool Decode(AVCodecContext* decoder, const AVPacket* p, bool isVideo) {
        const int sent = avcodec_send_packet(decoder, p);
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF)
            return Fail("the movie cannot be decoded (" + Describe(sent) + ")");
        return Receive(decoder, isVideo);
    }

    // Reads at most one packet for each call. kOk means only that reading may go on, not that a
    // picture or sound has arrived; the caller looks at the queues for that.
    Status Step() {
        if (failed) return Status::kFailed;
        if (ended) return Status::kEnd;
        // With a full queue nothing is read and the answer is still kOk, so the caller has to take
        // or drop a picture to get further. The size is tested only here, so a packet with several
        // pictures can carry the queue past the limit.
        if (pictures.size() >= kMaxQueuedPictures) return Status::kOk;
        if (draining) {
            // The decoders were told the file has ended; what they held has come out.
            ended = true;
            return Status::kEnd;
        }
        const int read = av_read_frame(format, packet);
        if (read == AVERROR(EAGAIN)) return Status::kOk;
        if (read == AVERROR_EOF) {
            // The end takes two calls: this one flushes both decoders and answers kOk, so that the
            // last pictures can be taken, and a later one, once the queue is below its limit,
            // answers kEnd.
            draining = true;
            if (!Decode(video.get(), nullptr, true)) return Status::kFailed;
            if (sound && !Decode(sound.get(), nullptr, false)) return Status::kFailed;
            return Status::kOk;
        }
        if (read < 0) {
            Fail("the movie cannot be read (" + Describe(read) + ")");
            return Status::kFailed;
        }
        bool ok = true;
        // Packets of other streams, such as subtitles or a second sound track, are passed over and
        // count as success.
        if (packet->stream_index == videoStream)
            ok = Decode(video.get(), packet, true);
        else if (sound && packet->stream_index == soundStream)
            ok = Decode(sound.get(), packet, false);
        // The packet is used again for the next read, so its data is released whether or not the
        // decode worked.
        av_packet_unref(packet);
        return ok ? Status::kOk : Status::kFailed;
    }
};

MovieReader::MovieReader(std::unique_ptr<State> state) : state_(std::move(state)) {}

MovieReader::~MovieReader() = default;

// The common end of OpenFile and OpenBytes; the source must already be set in the state. On
// failure the reason is copied out before the state, with all it has opened, is destroyed on
// return.
std::unique_ptr<MovieReader> MovieReader::Open(std::unique_ptr<State> state, std::string* error) {
    if (!state->OpenContainer() || !state->OpenStreams()) {
        if (error) *error = state->error;
        return nullptr;
    }
    if (error) error->clear();
    return std::unique_ptr<MovieReader>(new MovieReader(std::move(state)));
}

std::unique_ptr<MovieReader> MovieReader::OpenFile(const std::string& path, std::string* error) {
    auto source = std::make_unique<FileSource>();
    if (!source->Open(path)) {
        if (error) *error = "the file cannot be opened as a regular file";
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->source = std::move(source);
    return Open(std::move(state), error);
}

std::unique_ptr<MovieReader> MovieReader::OpenBytes(const void* data, size_t size,
                                                    std::string* error) {
    auto state = std::make_unique<State>();
    state->source = std::make_unique<MemorySource>(data, size);
    return Open(std::move(state), error);
}

const MovieReader::Info& MovieReader::GetInfo() const { return state_->info; }

MovieReader::Status MovieReader::Read() { return state_->Step(); }

bool MovieReader::AtEnd() const { return state_->ended; }

bool MovieReader::Failed() const { return state_->failed; }

const std::string& MovieReader::LastError() const { return state_->error; }

size_t MovieReader::QueuedPictures() const { return state_->pictures.size(); }

// An index past the queue gives 0, which is also the time of a real first picture, so compare with
// QueuedPictures first.
int64_t MovieReader::PictureMs(size_t index) const {
    return index < state_->pictures.size() ? state_->pictures[index].ms : 0;
}

bool MovieReader::TakePicture(uint16_t* pixels, int32_t width, int32_t height, int32_t pitch,
                              bool layout565) {
    State& s = *state_;
    if (s.pictures.empty()) return false;
    // The picture leaves the queue before the arguments are checked, so a call that returns false
    // for a bad size or a failed conversion has used it up as well.
    FramePtr picture = std::move(s.pictures.front().frame);
    s.pictures.pop_front();
    if (!pixels || width <= 0 || height <= 0 || width > kMaxPictureSide ||
        height > kMaxPictureSide || pitch < width * 2)
        return false;
    const AVPixelFormat target = layout565 ? AV_PIX_FMT_RGB565LE : AV_PIX_FMT_RGB555LE;
    // Gives back the same scaler while sizes and formats stay the same, and otherwise frees it and
    // makes another, so the result has to replace the stored pointer.
    s.scaler = sws_getCachedContext(s.scaler, picture->width, picture->height,
                                    static_cast<AVPixelFormat>(picture->format), width, height,
                                    target, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s.scaler) return false;
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(pixels), nullptr, nullptr, nullptr};
    int strides[4] = {pitch, 0, 0, 0};
    // sws_scale returns the number of rows written; anything short of the full height counts as
    // failure.
    return sws_scale(s.scaler, picture->data, picture->linesize, 0, picture->height, planes,
                     strides) == height;
}

void MovieReader::DropPicture() {
    if (!state_->pictures.empty()) state_->pictures.pop_front();
}

size_t MovieReader::QueuedSoundFrames() const { return state_->SoundWaiting(); }

// Takes at most what is waiting, in frames: asking for 1000 when 400 stereo frames wait copies 800
// samples and returns 400. With a null out nothing is taken from the queue.
size_t MovieReader::TakeSound(int16_t* out, size_t frames) {
    State& s = *state_;
    const size_t n = std::min(frames, s.SoundWaiting());
    if (n == 0 || !out) return 0;
    const size_t samples = n * s.info.sound.channels;
    std::memcpy(out, s.sound16.data() + s.soundStart, samples * sizeof(int16_t));
    s.soundStart += samples;
    // Once everything is taken the queue starts again from the front, which spares KeepSound the
    // moving of samples.
    if (s.soundStart == s.sound16.size()) {
        s.sound16.clear();
        s.soundStart = 0;
    }
    return n;
}

}  // namespace host
