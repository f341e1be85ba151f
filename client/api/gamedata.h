// The game data kept over HTTP on the results server: the global data of a game
// (GetGlobalGameData) and the results of a finished game (SaveGameResultData). Both are
// one POST each, with a binary body sent as letters (EncodeLetters), to the results
// server named by the setting "ResultsServer" (moxlink.ini, section "Service": an http
// or https address, by default http://results.moxnet.example).
#pragma once
#include <cstdint>
#include <string>

namespace api {

// Every byte as two lower-case letters: 'a' plus its low four bits, then 'a' plus its
// high four bits ("abc" becomes "bgcgdg").
std::string EncodeLetters(const uint8_t* data, size_t length);

// A request's number: 1 to 255, anything else 0.
int32_t RequestNumber(int32_t number);

// The global data request's binary body: the number and the key's length (32-bit,
// little-endian), then the key's bytes.
std::string GlobalDataBody(const std::string& key, int32_t number);
// The results post's binary body: the 16-byte id, the number, the three texts (each its
// 32-bit little-endian length and its bytes) and the results with their length.
std::string ResultsBody(const uint8_t id[16], int32_t number, const std::string& game,
                        const std::string& key, const std::string& member, const uint8_t* results,
                        uint32_t length);

// The request as the results server takes it: the header lines after the request line
// and the encoded body.
struct ResultsRequest {
    std::string path;
    std::string headers[3];
    std::string body;
};
ResultsRequest MakeRequest(const char* path, const std::string& binaryBody);

// The global data reply: the bytes after the marker "GP data follows:" copied into the
// buffer (at most size); 0 when there are none or size is below 1, -1 for a reply
// without the marker.
int32_t CopyGlobalData(const std::string& reply, uint8_t* buffer, int32_t size);
// True when the results server's reply says that the results were posted.
bool ResultsPosted(const std::string& reply);

// The results server's address ("ResultsServer"), without a trailing slash.
std::string ResultsServer();
// One POST to the results server: true with its reply's body when it answered.
bool PostToResultsServer(const ResultsRequest& request, std::string* reply);

constexpr const char* kGlobalDataPath = "/cgi-bin/GetZOLKGPData.exe";
constexpr const char* kResultsPath = "/cgi-bin/PostZOLKResults.exe";

}  // namespace api
