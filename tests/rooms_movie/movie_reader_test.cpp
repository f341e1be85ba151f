// The host's movie reader over the data set's title film, over files that are no movie
// or that name other files, and over a film damaged part-way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/movie.h"
#include "tests/support/golden.h"

namespace {

const std::string kMovie = std::string(TROMBLE_DATA_DIR) + "/tromble.avi";

std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class Folder {
public:
    Folder() {
        path_ = std::filesystem::temp_directory_path() /
                ("rooms-movie-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Reads a whole movie: the picture times and the sound frames, and how it ended.
struct Reading {
    std::vector<int64_t> pictureMs;
    size_t soundFrames = 0;
    host::MovieReader::Status last = host::MovieReader::Status::kOk;
};

Reading ReadAll(host::MovieReader& reader) {
    Reading r;
    std::vector<int16_t> sound(4096);
    for (int i = 0; i < 100000; ++i) {
        r.last = reader.Read();
        while (reader.QueuedPictures() > 0) {
            r.pictureMs.push_back(reader.PictureMs(0));
            reader.DropPicture();
        }
        while (size_t got = reader.TakeSound(sound.data(), 1024)) r.soundFrames += got;
        if (r.last != host::MovieReader::Status::kOk) break;
    }
    return r;
}

TEST(MovieReader, TheTitleFilmHasItsPicturesAndSound) {
    std::string error;
    auto reader = host::MovieReader::OpenFile(kMovie, &error);
    ASSERT_TRUE(reader) << error;
    const host::MovieReader::Info& info = reader->GetInfo();
    EXPECT_EQ(info.container, "avi");
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    EXPECT_DOUBLE_EQ(info.framesPerSecond, 15.0);
    EXPECT_EQ(info.durationMs, 4000);
    ASSERT_TRUE(info.hasSound);
    EXPECT_EQ(info.sound.channels, 1);
    EXPECT_EQ(info.sound.samplesPerSecond, 22050u);
    EXPECT_EQ(info.sound.bitsPerSample, 16);

    const Reading r = ReadAll(*reader);
    EXPECT_EQ(r.last, host::MovieReader::Status::kEnd);
    EXPECT_TRUE(reader->AtEnd());
    EXPECT_FALSE(reader->Failed());
    ASSERT_EQ(r.pictureMs.size(), 60u);
    for (size_t i = 0; i < r.pictureMs.size(); ++i)
        EXPECT_EQ(r.pictureMs[i], std::llround(static_cast<double>(i) * 1000 / 15)) << i;
    EXPECT_EQ(r.soundFrames, 88200u);
    // Once ended, it stays ended.
    EXPECT_EQ(reader->Read(), host::MovieReader::Status::kEnd);
}

TEST(MovieReader, PicturesConvertToTheFramesLayoutAtAnySize) {
    auto reader = host::MovieReader::OpenFile(kMovie);
    ASSERT_TRUE(reader);
    // The picture at three seconds: the name over the skyline.
    while (reader->QueuedPictures() == 0 || reader->PictureMs(0) < 3000) {
        if (reader->QueuedPictures() > 0) reader->DropPicture();
        ASSERT_EQ(reader->Read(), host::MovieReader::Status::kOk);
    }
    ASSERT_EQ(reader->PictureMs(0), 3000);
    std::vector<uint16_t> frame(640 * 480);
    ASSERT_TRUE(reader->TakePicture(frame.data(), 640, 480, 640 * 2, true));
    EXPECT_TRUE(testsupport::MatchesGolden(frame.data(), 640, 480, 640 * 2, "rooms/movie_3s",
                                           testsupport::kWholeFrame));

    // Half the size into a wider row, in the 555 layout: the row's tail is left alone.
    while (reader->QueuedPictures() == 0) ASSERT_EQ(reader->Read(), host::MovieReader::Status::kOk);
    std::vector<uint16_t> small(400 * 240, 0xBEEF);
    ASSERT_TRUE(reader->TakePicture(small.data(), 320, 240, 400 * 2, false));
    for (int y = 0; y < 240; ++y)
        for (int x = 320; x < 400; ++x) ASSERT_EQ(small[y * 400 + x], 0xBEEF) << x << "," << y;
    // Top bit clear in every 555 pixel; the gold of the name crosses the row through its
    // middle (red high, blue low in the 555 layout).
    int gold = 0;
    for (int x = 0; x < 320; ++x) {
        const uint16_t p = small[57 * 400 + x];
        ASSERT_EQ(p & 0x8000, 0);
        if (((p >> 10) & 31) > 20 && (p & 31) < 14) ++gold;
    }
    EXPECT_GT(gold, 40);

    // A size of nothing, or a row too short, is refused.
    while (reader->QueuedPictures() == 0) ASSERT_EQ(reader->Read(), host::MovieReader::Status::kOk);
    EXPECT_FALSE(reader->TakePicture(small.data(), 320, 240, 300, true));
    EXPECT_FALSE(reader->TakePicture(small.data(), 0, 240, 800, true));
}

TEST(MovieReader, WhatIsNoMovieOrNamesOtherFilesIsRefused) {
    Folder dir;
    const std::string movie = ReadBytes(kMovie);
    ASSERT_GT(movie.size(), 100000u);
    WriteBytes(dir / "empty.avi", "");
    WriteBytes(dir / "text.avi", "This is not a movie at all, only words.\n");
    // Lists that would make the reader open the movie under another name.
    WriteBytes(dir / "list.m3u8",
               "#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXTINF:4,\n" + kMovie + "\n#EXT-X-ENDLIST\n");
    WriteBytes(dir / "list.ffconcat", "ffconcat version 1.0\nfile '" + kMovie + "'\n");
    WriteBytes(dir / "list.sdp",
               "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=x\nc=IN IP4 127.0.0.1\n"
               "t=0 0\nm=video 5004 RTP/AVP 26\n");
    // A picture file of its own is no movie either.
    WriteBytes(dir / "picture.png", ReadBytes(testsupport::GoldenPath("rooms/movie_3s")));
    ASSERT_EQ(::symlink(kMovie.c_str(), (dir / "link.avi").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo.avi").c_str(), 0600), 0);
    std::filesystem::create_directories(dir / "folder.avi");

    for (const char* name : {"missing.avi", "empty.avi", "text.avi", "list.m3u8", "list.ffconcat",
                             "list.sdp", "picture.png", "link.avi", "fifo.avi", "folder.avi"}) {
        std::string error;
        EXPECT_EQ(host::MovieReader::OpenFile(dir / name, &error), nullptr) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    // The same bytes in memory are refused the same way; the movie itself is not.
    EXPECT_EQ(host::MovieReader::OpenBytes(movie.data(), 30), nullptr);
    EXPECT_NE(host::MovieReader::OpenBytes(movie.data(), movie.size()), nullptr);
}

// Where the n-th picture chunk of the film starts (its "00dc" tag), searching the bytes.
size_t PictureChunk(const std::string& movie, int n) {
    size_t at = movie.find("movi");
    for (int i = 0; i <= n && at != std::string::npos; ++i) at = movie.find("00dc", at + 4);
    return at;
}

TEST(MovieReader, AFilmCutShortEndsEarlyAndAScrambledOneFailsPartWay) {
    const std::string movie = ReadBytes(kMovie);
    // Its header alone: a movie of no pictures, which ends at once.
    auto header = host::MovieReader::OpenBytes(movie.data(), movie.find("movi") + 4);
    ASSERT_TRUE(header);
    const Reading none = ReadAll(*header);
    EXPECT_EQ(none.last, host::MovieReader::Status::kEnd);
    EXPECT_TRUE(none.pictureMs.empty());

    // Cut in the middle of the 30th picture: the reader ends with what it could read.
    const size_t cut = PictureChunk(movie, 30) + 500;
    auto cutShort = host::MovieReader::OpenBytes(movie.data(), cut);
    ASSERT_TRUE(cutShort);
    const Reading shortRead = ReadAll(*cutShort);
    EXPECT_NE(shortRead.last, host::MovieReader::Status::kOk);
    EXPECT_GE(shortRead.pictureMs.size(), 29u);
    EXPECT_LE(shortRead.pictureMs.size(), 31u);

    // The 20th picture's data scrambled: the decoder refuses it, and nothing after it is read.
    std::string scrambled = movie;
    const size_t at = PictureChunk(movie, 20) + 8;
    for (size_t i = 0; i < 4000; ++i) scrambled[at + i] = static_cast<char>((i * 37 + 11) & 0xFF);
    auto broken = host::MovieReader::OpenBytes(scrambled.data(), scrambled.size());
    ASSERT_TRUE(broken);
    const Reading r = ReadAll(*broken);
    EXPECT_EQ(r.last, host::MovieReader::Status::kFailed);
    EXPECT_TRUE(broken->Failed());
    EXPECT_FALSE(broken->LastError().empty());
    EXPECT_EQ(r.pictureMs.size(), 20u);
    EXPECT_EQ(broken->Read(), host::MovieReader::Status::kFailed);
}

TEST(MovieReader, PicturesWaitInABoundedQueue) {
    auto reader = host::MovieReader::OpenFile(kMovie);
    ASSERT_TRUE(reader);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(reader->Read(), host::MovieReader::Status::kOk);
    EXPECT_EQ(reader->QueuedPictures(), host::MovieReader::kMaxQueuedPictures);
    // Sound read on the way waits too (the film interleaves a picture's sound before it).
    EXPECT_EQ(reader->QueuedSoundFrames(), 8u * 1470);
    reader->DropPicture();
    ASSERT_EQ(reader->Read(), host::MovieReader::Status::kOk);
    EXPECT_EQ(reader->QueuedPictures(), host::MovieReader::kMaxQueuedPictures - 1);
}

}  // namespace
