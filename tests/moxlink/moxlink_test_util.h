// Helpers of the client library's tests: running code with the dialog script and
// scripted box answers while standard error is captured, reading artefacts, and
// measuring the text drawn in a picture.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/msgbox.h"
#include "host/nullbackend.h"
#include "host/ui_form.h"
#include "host/ui_picture.h"

namespace moxtest {

// Runs work with these dialog steps and box answers; returns what it wrote to standard
// error (the "dialog:" and "box:" lines).
inline std::string Scripted(const std::string& dialogs, const std::string& boxes,
                            const std::function<void()>& work) {
    host::ui::SetScript(dialogs);
    host::null::SetAnswers(boxes);
    testing::internal::CaptureStderr();
    work();
    return testing::internal::GetCapturedStderr();
}

// The "box: ..." lines of a log, in order.
inline std::vector<std::string> BoxLines(const std::string& log) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while ((pos = log.find("box: ", pos)) != std::string::npos) {
        size_t end = log.find('\n', pos);
        lines.push_back(log.substr(pos, end - pos));
        pos = end;
    }
    return lines;
}

// A box line as the message box service writes it (line breaks as "\n").
inline std::string BoxLine(const std::string& caption, const std::string& text) {
    std::string line = "box: " + caption + ": ";
    for (char c : text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
    return line;
}

// Waits (a bounded while) until done() holds; its last answer.
inline bool Eventually(const std::function<bool()>& done, int seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

inline std::string ArtefactFolder(const std::string& sub) {
    std::string folder = std::string(TROMBLE_ARTEFACTS) + "/" + sub;
    std::system(("mkdir -p '" + folder + "'").c_str());
    return folder;
}

inline std::string ReadWhole(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

// First and last column of an area that hold dark (text) pixels; -1 when none.
inline std::pair<int, int> InkColumns(const host::ui::Picture& p, host::ui::Area a) {
    int first = -1, last = -1;
    for (int x = a.x; x < a.x + a.width; ++x)
        for (int y = a.y; y < a.y + a.height; ++y) {
            uint32_t c = p.Pixel(x, y);
            int lum = ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255);
            if ((c >> 24) != 0 && lum < 200) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    return {first, last};
}

}  // namespace moxtest
