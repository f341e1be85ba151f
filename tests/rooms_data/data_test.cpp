// The rooms' data set: every resource the rooms ask for is in the archives, and the
// rooms' resources are the bytes they were made as. When the bytes differ, the test says
// which tools the build used differ from those the recorded bytes were made with
// (espeak-ng, FreeType, Pillow, libjpeg, the fonts), or that none does and so the
// sources changed. TROMBLE_UPDATE_GOLDEN=1 records the build's bytes and tools anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "engine/resources/resource.h"
#include "engine/resources/resourcemanager.h"
#include "host/nullbackend.h"
#include "world/rooms/floorrooms.h"
#include "world/rooms/hotelroom.h"
#include "world/rooms/layout.h"
#include "world/rooms/picker.h"

namespace {

// The first test turns the build's digest listing and the recorded one into maps, compares them in
// both directions, and reads the recorded tool list only once a difference needs explaining. The
// second test opens the built archives through ResourceManager and requests the numbers gathered
// from the room tables and from the literals below. The build's data directory is only read, while
// the two recorded files lie in the source tree and are rewritten in update mode.
const std::string kData = TROMBLE_DATA_DIR;
const std::string kRecorded = std::string(TROMBLE_DATA_SOURCE) + "/digests/rooms.txt";
const std::string kRecordedTools = std::string(TROMBLE_DATA_SOURCE) + "/digests/rooms.versions";

// A file that cannot be opened reads as an empty string, not an error. The test asserts that the
// build's listings are not empty; an absent recorded listing makes every resource count as new.
std::string ReadText(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// "name digest" by "archive name", of the rooms' areas only.
std::map<std::string, std::string> RoomsDigests(const std::string& text, bool areaColumn) {
    std::map<std::string, std::string> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string area, archive, name, digest;
        // The build's listing has a leading area column and the recorded one does not, so the flag
        // must match the text or every field shifts by one. With the flag set, "rooms a b c"
        // becomes key "a b" with digest "c".
        if (areaColumn) fields >> area;
        fields >> archive >> name >> digest;
        if (areaColumn && area != "rooms" && area != "rooms_movie") continue;
        // A blank or short line leaves the digest empty and is dropped. If a key repeats, the last
        // line wins.
        if (!digest.empty()) out[archive + " " + name] = digest;
    }
    return out;
}

// "tool value" lines as a map.
std::map<std::string, std::string> Tools(const std::string& text) {
    std::map<std::string, std::string> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Splitting at the last space lets a tool's name contain spaces: "a b 1.2" gives "a b" and
        // "1.2". The value itself cannot contain one.
        const size_t last = line.rfind(' ');
        if (last != std::string::npos) out[line.substr(0, last)] = line.substr(last + 1);
    }
    return out;
}

TEST(RoomsData, TheRoomsResourcesAreTheBytesTheyWereMadeAs) {
    const std::string built = ReadText(kData + "/digests.txt");
    const std::string tools = ReadText(kData + "/versions.txt");
    ASSERT_FALSE(built.empty()) << "the build made no digests.txt";
    ASSERT_FALSE(tools.empty()) << "the build made no versions.txt";
    const std::map<std::string, std::string> now = RoomsDigests(built, true);
    // This stands before the update branch, so a listing that was filtered down to almost nothing
    // is never recorded.
    ASSERT_GT(now.size(), 300u);
    if (const char* update = std::getenv("TROMBLE_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream out(kRecorded);
        // The area is left out here, which is why the recorded file is read back with areaColumn
        // false.
        for (const auto& [name, digest] : now) out << name << " " << digest << "\n";
        std::ofstream(kRecordedTools) << tools;
        return;
    }
    const std::map<std::string, std::string> recorded = RoomsDigests(ReadText(kRecorded), false);
    std::ostringstream differ;
    int count = 0;
    for (const auto& [name, digest] : now) {
        auto it = recorded.find(name);
        if (it == recorded.end() || it->second != digest) {
            // Every difference is counted, but only the first 20 are listed.
            if (++count <= 20)
                differ << "  " << name << (it == recorded.end() ? " (new)" : "") << "\n";
        }
    }
    // The count rises only for names absent from the build, and the limit of 20 is shared with the
    // loop above: after 18 changed entries, 5 gone ones bring the count to 23 but only 2 of them
    // are listed.
    for (const auto& [name, digest] : recorded)
        if (!now.count(name) && ++count <= 20) differ << "  " << name << " (gone)\n";
    // A changed tool alone is no failure as long as the bytes agree.
    if (count == 0) return;
    // Which tools differ from those the recorded bytes were made with.
    const std::map<std::string, std::string> was = Tools(ReadText(kRecordedTools));
    const std::map<std::string, std::string> is = Tools(tools);
    std::ostringstream toolsDiffer;
    for (const auto& [tool, value] : is) {
        auto it = was.find(tool);
        const std::string before = it == was.end() ? "none" : it->second;
        if (before != value)
            toolsDiffer << "  " << tool << ": " << before << " -> " << value << "\n";
    }
    // The loop above sees only the build's tools, so those that were recorded but are no longer
    // used are picked up here.
    for (const auto& [tool, value] : was)
        if (!is.count(tool)) toolsDiffer << "  " << tool << ": " << value << " -> none\n";
    ADD_FAILURE() << count << " of the rooms' resources differ from the recorded bytes:\n"
                  << differ.str()
                  << (toolsDiffer.str().empty()
                          ? "No tool differs from those recorded: the sources changed (run with "
                            "TROMBLE_UPDATE_GOLDEN=1 to record them).\n"
                          : "These tools differ from those recorded:\n" + toolsDiffer.str());
}

// Every number the rooms' code asks for, as a resource of the archives.
TEST(RoomsData, EveryResourceTheRoomsAskForIsThere) {
    ASSERT_TRUE(host::null::Start());
    host::null::SetAnswers("cancel");
    ResourceManager m;
    // Any key other than the first two gets the sync archive, and the second argument is ignored.
    const auto reader = [](const std::string& key, const std::string&) {
        if (key == "ResourcePath") return kData + "/resource.vol";
        if (key == "AudioPath") return kData + "/audio.vol";
        return kData + "/sync.vol";
    };
    ASSERT_EQ(m.OpenArchives(reader), 0);
    // A set, so a number found in several tables is loaded once.
    std::set<int32_t> views = {1000001, 101,   102,   3201,  32010, 34011, 335,   340,
                               2011,    2041,  2042,  2046,  2047,  23601, 23604, 23605,
                               21014,   21016, 21017, 21018, 21019, 21021, 33011, 33012,
                               33110,   33120, 33130, 34008, 34010};
    for (const RoomFigureRow& row : AllFigureRows()) views.insert(row.view);
    for (int32_t level = -1; level < 5; ++level)
        for (const HotelFigureRow* row : HotelFiguresOf(level)) views.insert(row->view);
    for (const FloorRoomRow& row : kFloorRooms) views.insert(row.picture);
    // For i = 2 this adds 203, 233, 213, 273 and 2731.
    for (int32_t i = 0; i < 5; ++i)
        for (int32_t v : {201 + i, 231 + i, 211 + i, 271 + i, 2711 + 10 * i}) views.insert(v);
    for (int32_t p = 0; p < 10; ++p) views.insert(PersonaFigureView(p));
    for (int32_t i = 0; i < kPackageCount; ++i) views.insert(Package(i).view);
    for (int32_t i = 0; i < 8; ++i) views.insert(1051 + i);
    for (int32_t v : views) {
        Resource* r = m.GetByNumber(kResView, v);
        // A view must be loaded and hold at least one byte. EXPECT lets the loop go on, so one run
        // reports every bad number.
        EXPECT_TRUE(r && r->IsLoaded() && r->Length() > 0) << "view " << v;
        if (r) m.Release(r);
    }
    std::set<int32_t> waves = {11001, 11002, 11003, 21001, 21002, 21003, 21004,
                               23001, 23010, 30005, 30006, 30008, 30009, 30010,
                               30011, 30012, 30013, 60101, 60102, 60103, 60104};
    // Fills in 23002 to 23009, between the 23001 and 23010 listed above.
    for (int32_t i = 2; i <= 9; ++i) waves.insert(23000 + i);
    for (int32_t n : {20101, 20201, 20301, 20401, 20501, 20106, 20102, 20103, 20104, 20204, 20202,
                      20203, 20205, 20305, 20302, 20303, 20304, 20402, 20403, 20404, 20405})
        waves.insert(n);
    for (int32_t w : waves) {
        Resource* r = m.GetByNumber(kResWave, w);
        // For sounds only a non-null resource is required; loading and length are not checked.
        EXPECT_NE(r, nullptr) << "sound " << w;
        if (r) m.Release(r);
    }
    for (int32_t module : {20, 200, 210, 230}) {
        Resource* r = m.GetByNumber(kResMessage, module);
        EXPECT_TRUE(r && r->IsLoaded()) << "message file " << module;
        if (r) m.Release(r);
    }
}

}  // namespace
