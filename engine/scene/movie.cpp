#include "engine/scene/movie.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/platform/bitmap.h"
#include "engine/platform/framebuffer.h"
#include "engine/platform/pixelformat.h"
#include "engine/platform/timer.h"
#include "engine/platform/window.h"
#include "engine/scene/game.h"
#include "engine/scene/plane.h"
#include "engine/scene/qorsound.h"
#include "engine/scene/room.h"
#include "engine/sound/soundmanager.h"
#include "host/audio.h"
#include "host/movie.h"

namespace {

// Packets read at most in one pump, so that no pass of the game waits long on the file.
constexpr int kMaxReadsPerPump = 48;
// The sound kept written ahead of the play cursor, and the streaming buffer's length.
constexpr uint32_t kSoundBufferMs = 1000;
constexpr uint32_t kSoundLeadMs = 600;
// Silence is written only when less than this is ahead (the movie's own sound is late).
constexpr uint32_t kSoundLowMs = 150;
// A picture due this long after the one shown before it means the timing is broken.
constexpr int64_t kMaxPictureGapMs = 10000;

class NoMovieDevice : public MovieDevice {
public:
    bool OpenDevice() override { return false; }
    bool Open(const std::string&) override { return false; }
    bool Play() override { return false; }
    int32_t Length() override { return 0; }
    int32_t Position() override { return 0; }
    int32_t Mode() override { return kMovieNotReady; }
    void Close() override {}
    void CloseDevice() override {}
};

class MoviePlayer;

// The movie's plane over the window: it shows the latest picture and runs the player
// once a pass; it takes no events.
class MoviePlane : public qorPlane {
public:
    MoviePlane(MoviePlayer* player, Bitmap* picture)
        : qorPlane(nullptr, false, kMoviePlanePriority), player_(player) {
        SetImage(picture);
    }
    ~MoviePlane() override;

    bool HandleEvent(qorEvent&) override { return false; }
    void Doit() override;

    // The player has let go of the plane.
    void Forget() { player_ = nullptr; }

private:
    MoviePlayer* player_;
};

class MoviePlayer : public MovieDevice {
public:
    ~MoviePlayer() override { Close(); }

    bool OpenDevice() override {
        deviceOpen_ = true;
        return true;
    }

    bool Open(const std::string& path) override {
        Close();
        reader_ = host::MovieReader::OpenFile(path);
        if (!reader_) return false;
        const host::Rect area =
            Window::Main() ? Window::Main()->drawingArea : host::Rect{0, 0, 640, 480};
        width_ = std::max(1, area.Width());
        height_ = std::max(1, area.Height());
        picture_ = new Bitmap(static_cast<uint16_t>(width_), static_cast<uint16_t>(height_), 16);
        const PixelFormat* format = PixelFormat::Current();
        layout565_ = !format || format->Masks().green != 0x03E0;
        if (Window::Main()) {
            plane_ = new MoviePlane(this, picture_);
            // The room runs its planes: so the movie advances with every pass.
            if (qorGame* game = qorGame::Instance())
                if (qorRoom* room = game->Room()) room->AddPlane(plane_);
            plane_->Invalidate();
        } else {
            ownPicture_.reset(picture_);
        }
        mode_ = kMoviePlaying;
        return true;
    }

    bool Play() override {
        if (!reader_) return false;
        playing_ = true;
        startMs_ = Timer::NowMs();
        Pump();
        OpenSound();
        return true;
    }

    int32_t Length() override {
        if (!reader_) return 0;
        const int64_t duration = reader_->GetInfo().durationMs;
        if (duration >= 0) return static_cast<int32_t>(std::min<int64_t>(duration, INT32_MAX));
        return mode_ == kMovieStopped ? Position() : INT32_MAX;
    }

    int32_t Position() override {
        if (!reader_) return 0;
        Pump();
        return static_cast<int32_t>(std::min<int64_t>(Elapsed(), INT32_MAX));
    }

    int32_t Mode() override {
        if (!reader_) return kMovieNotReady;
        Pump();
        return mode_;
    }

    void Close() override {
        if (sound_) sound_->Stop();
        sound_.reset();
        if (plane_) {
            MoviePlane* plane = plane_;
            plane_ = nullptr;
            plane->Forget();
            delete plane;  // leaves its room and the window, whose area is drawn again
        }
        ownPicture_.reset();
        picture_ = nullptr;
        reader_.reset();
        playing_ = false;
        mode_ = kMovieNotReady;
        stoppedAtMs_ = -1;
    }

    void CloseDevice() override { deviceOpen_ = false; }

    // The plane went with its room.
    void PlaneGone(MoviePlane* plane) {
        if (plane_ == plane) {
            plane_ = nullptr;
            picture_ = nullptr;
        }
    }

    // Reads what the time asks for, shows the picture that is due and keeps the sound
    // fed; finds the end.
    void Pump() {
        if (!reader_ || !playing_ || mode_ != kMoviePlaying || pumping_) return;
        pumping_ = true;
        const int64_t now = Elapsed();
        ReadAhead(now);
        ShowDue(now);
        FeedSound();
        // A file that fails part-way still shows the pictures read before the failure.
        if ((reader_->AtEnd() || reader_->Failed()) && reader_->QueuedPictures() == 0 &&
            now >= EndMs())
            Stop(now);
        pumping_ = false;
    }

private:
    int64_t Elapsed() const {
        if (!playing_) return 0;
        if (stoppedAtMs_ >= 0) return stoppedAtMs_;
        return static_cast<uint32_t>(Timer::NowMs() - startMs_);
    }

    void Stop(int64_t now) {
        mode_ = kMovieStopped;
        stoppedAtMs_ = now;
        if (sound_) sound_->Stop();
    }

    // When the last picture and the last sound are over (after a failure, the sound is
    // not waited for).
    int64_t EndMs() const {
        const host::MovieReader::Info& info = reader_->GetInfo();
        const int64_t step =
            info.framesPerSecond >= 1 ? static_cast<int64_t>(1000 / info.framesPerSecond) : 40;
        int64_t end = shownAny_ ? lastShownMs_ + step : 0;
        if (soundFormat_.samplesPerSecond && !reader_->Failed())
            end = std::max<int64_t>(
                end, static_cast<int64_t>(soundFrames_ * 1000 / soundFormat_.samplesPerSecond));
        return end;
    }

    void ReadAhead(int64_t now) {
        const size_t lead =
            sound_ ? static_cast<size_t>(soundFormat_.samplesPerSecond) * kSoundLeadMs / 1000 : 0;
        for (int i = 0; i < kMaxReadsPerPump; ++i) {
            if (reader_->AtEnd() || reader_->Failed()) return;
            const size_t queued = reader_->QueuedPictures();
            if (queued >= host::MovieReader::kMaxQueuedPictures) return;
            const bool wantPicture = queued == 0 || reader_->PictureMs(queued - 1) <= now;
            const bool wantSound = sound_ && reader_->QueuedSoundFrames() < lead;
            if (!wantPicture && !wantSound) return;
            reader_->Read();
        }
    }

    void ShowDue(int64_t now) {
        bool shown = false;
        while (reader_->QueuedPictures() > 0 && reader_->PictureMs(0) <= now) {
            const int64_t due = reader_->PictureMs(0);
            if (shownAny_ && due - lastShownMs_ > kMaxPictureGapMs) {
                Stop(now);
                return;
            }
            // A later picture is due too: this one is late and is passed over.
            if (reader_->QueuedPictures() > 1 && reader_->PictureMs(1) <= now) {
                reader_->DropPicture();
                lastShownMs_ = std::max(lastShownMs_, due);
                continue;
            }
            if (picture_) {
                if (!reader_->TakePicture(reinterpret_cast<uint16_t*>(picture_->Pixels()), width_,
                                          height_, picture_->Stride(), layout565_)) {
                    Stop(now);
                    return;
                }
            } else {
                reader_->DropPicture();
            }
            lastShownMs_ = std::max(lastShownMs_, due);
            shownAny_ = shown = true;
            break;
        }
        if (shown && plane_) plane_->Invalidate();
        // Pictures that stop coming while the file still has some are a broken file too.
        if (!shown && reader_->QueuedPictures() > 0 && shownAny_ &&
            reader_->PictureMs(0) - lastShownMs_ > kMaxPictureGapMs)
            Stop(now);
    }

    void OpenSound() {
        const host::MovieReader::Info& info = reader_->GetInfo();
        if (!info.hasSound) return;
        SoundManager* manager = qorSound::EnsureManager();
        host::AudioDevice* device = manager ? manager->Device() : nullptr;
        if (!device) return;  // the movie plays without its sound
        soundFormat_ = info.sound;
        const uint32_t frames = soundFormat_.samplesPerSecond * kSoundBufferMs / 1000;
        bufferBytes_ = frames * soundFormat_.BlockAlign();
        sound_ = device->CreateBuffer(soundFormat_, bufferBytes_, false);
        if (!sound_) return;
        written_ = played_ = 0;
        lastCursor_ = 0;
        FeedSound();
        if (!sound_->Play(true)) sound_.reset();
    }

    // Keeps the streaming buffer written ahead of its play cursor: the movie's sound
    // while there is some; silence when the sound is late and the cursor is about to
    // reach what was written (so that the buffer never plays old sound again).
    void FeedSound() {
        if (!sound_ || mode_ != kMoviePlaying) return;
        const uint32_t cursor = sound_->GetCurrentPosition();
        played_ += (cursor + bufferBytes_ - lastCursor_) % bufferBytes_;
        lastCursor_ = cursor;
        // The game fell behind the buffer: start again at the cursor.
        if (played_ > written_) written_ = played_;
        const uint32_t block = soundFormat_.BlockAlign();
        const uint64_t target = static_cast<uint64_t>(bufferBytes_) * kSoundLeadMs / kSoundBufferMs;
        const uint64_t low = static_cast<uint64_t>(bufferBytes_) * kSoundLowMs / kSoundBufferMs;
        std::vector<int16_t> samples;
        while (written_ - played_ + block <= target) {
            const uint64_t ahead = written_ - played_;
            const size_t frames = static_cast<size_t>((target - ahead) / block);
            samples.assign(frames * soundFormat_.channels, 0);
            size_t got = reader_->TakeSound(samples.data(), frames);
            soundFrames_ += got;
            if (got == 0) {
                if (ahead >= low) return;
                got = static_cast<size_t>((low - ahead + block - 1) / block);  // silence
            }
            const uint32_t bytes = static_cast<uint32_t>(got * block);
            if (!sound_->Write(static_cast<uint32_t>(written_ % bufferBytes_), samples.data(),
                               bytes))
                return;
            written_ += bytes;
        }
    }

    std::unique_ptr<host::MovieReader> reader_;
    MoviePlane* plane_ = nullptr;
    Bitmap* picture_ = nullptr;  // the plane's (or, without a window, ownPicture_)
    std::unique_ptr<Bitmap> ownPicture_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool layout565_ = true;
    bool deviceOpen_ = false;
    bool playing_ = false;
    bool pumping_ = false;
    int32_t mode_ = kMovieNotReady;
    uint32_t startMs_ = 0;
    int64_t stoppedAtMs_ = -1;
    bool shownAny_ = false;
    int64_t lastShownMs_ = 0;

    std::unique_ptr<host::AudioBuffer> sound_;
    host::PcmFormat soundFormat_{1, 0, 16};
    uint32_t bufferBytes_ = 0;
    uint64_t written_ = 0;
    uint64_t played_ = 0;
    uint32_t lastCursor_ = 0;
    uint64_t soundFrames_ = 0;  // of the movie's own sound, written so far
};

MoviePlane::~MoviePlane() {
    if (player_) player_->PlaneGone(this);
}

void MoviePlane::Doit() {
    qorPlane::Doit();
    if (player_) player_->Pump();
}

std::unique_ptr<MovieDevice>& Slot() {
    static std::unique_ptr<MovieDevice> device;
    return device;
}

}  // namespace

MovieDevice& Movies() {
    if (!Slot()) Slot() = MakeMoviePlayer();
    return *Slot();
}

void SetMovieDevice(std::unique_ptr<MovieDevice> device) {
    if (Slot()) {
        Slot()->Close();
        Slot()->CloseDevice();
    }
    Slot() = std::move(device);
}

std::unique_ptr<MovieDevice> MakeNoMovieDevice() { return std::make_unique<NoMovieDevice>(); }

std::unique_ptr<MovieDevice> MakeMoviePlayer() { return std::make_unique<MoviePlayer>(); }
