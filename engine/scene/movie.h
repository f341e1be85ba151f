// The movie device: how the game plays a movie over its window. The calls are those the
// intro makes of it (a device that is there or not, open a file, play, ask the length,
// the position and the mode, close), and the modes are the old media control numbers
// the intro compares.
//
// The real player reads the file through the host's movie reader (host/movie.h): its
// pictures go into a plane laid over the whole window (which takes no events, so a
// click on the movie reaches the room beneath it) and its sound into a streaming buffer
// of the sound manager's audio output. It decodes on the game's thread, a little at a
// time in each pass of the room (the plane's doit) and whenever it is asked for its
// position or mode; the game never waits for it. A file that cannot be opened is refused
// (Open answers false); a file that fails part-way, or whose pictures stop coming,
// stops the movie (mode stopped), so whoever polls the mode sees it end.
//
// The no-movie device stands for a machine without movies: OpenDevice answers false.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

// Modes, as the intro reads them.
constexpr int32_t kMovieNotReady = 524;
constexpr int32_t kMovieStopped = 525;
constexpr int32_t kMoviePlaying = 526;
constexpr int32_t kMoviePaused = 529;

class MovieDevice {
public:
    virtual ~MovieDevice() = default;
    // Whether movies can be played; the device stays open from a true answer to
    // CloseDevice.
    virtual bool OpenDevice() = 0;
    // Opens the movie and lays its plane over the main window (black until the first
    // picture). False, with nothing laid over the window, when it is no movie that can
    // be read.
    virtual bool Open(const std::string& path) = 0;
    // Plays the open movie from its start; false without one.
    virtual bool Play() = 0;
    // Milliseconds; the length the movie file gives (INT32_MAX when it gives none until
    // the movie has ended); 0 without an open movie.
    virtual int32_t Length() = 0;
    // Milliseconds since the start of play; 0 before it.
    virtual int32_t Position() = 0;
    // kMovieNotReady without an open movie; kMovieStopped once it has ended or failed;
    // kMoviePlaying while it plays (and while it is open but not yet played).
    virtual int32_t Mode() = 0;
    // Takes the movie off the window and lets the file go.
    virtual void Close() = 0;
    virtual void CloseDevice() = 0;
};

// The program's movie device: the real player unless another was set.
MovieDevice& Movies();
// Replaces it (null: the real player again); the old device is closed and deleted.
void SetMovieDevice(std::unique_ptr<MovieDevice> device);

std::unique_ptr<MovieDevice> MakeNoMovieDevice();
std::unique_ptr<MovieDevice> MakeMoviePlayer();

// The priority of the movie's plane: above every plane of a room.
constexpr int32_t kMoviePlanePriority = 30000;
