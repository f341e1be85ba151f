/*
 * Builds the requests for a game's global data and results, posts them and reads the text replies.
 * A body function packs the fields into a binary string, MakeRequest turns that into letters with
 * a path and headers, and PostToResultsServer sends it. The reply body then goes to CopyGlobalData
 * or ResultsPosted, which look for a fixed marker in it.
 */
#include "client/api/gamedata.h"

#include <algorithm>
#include <cstring>

#include "host/http.h"
#include "host/ini.h"
#include "lobby/settings.h"

namespace api {

namespace {

constexpr char kDataMarker[] = "GP data follows:";
constexpr char kPostedMarker[] = "Results posted";

// Shifting out the low byte first fixes the byte order whatever the host's own: 258 gives 02 01 00
// 00.
void PutLittle32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutText(std::string& out, const std::string& text) {
    PutLittle32(out, static_cast<uint32_t>(text.size()));
    out += text;
}

}  // namespace

std::string EncodeLetters(const uint8_t* data, size_t length) {
    std::string out;
    out.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        out += static_cast<char>('a' + (data[i] & 0x0F));
        out += static_cast<char>('a' + (data[i] >> 4));
    }
    return out;
}

int32_t RequestNumber(int32_t number) { return number >= 1 && number <= 255 ? number : 0; }

std::string GlobalDataBody(const std::string& key, int32_t number) {
    std::string body;
    PutLittle32(body, static_cast<uint32_t>(RequestNumber(number)));
    PutText(body, key);
    return body;
}

// With three empty texts and no results the body is still 16 + 4 + 3 * 4 + 4 = 36 bytes, because
// each length is written even when it is 0.
std::string ResultsBody(const uint8_t id[16], int32_t number, const std::string& game,
                        const std::string& key, const std::string& member, const uint8_t* results,
                        uint32_t length) {
    std::string body(reinterpret_cast<const char*>(id), 16);
    PutLittle32(body, static_cast<uint32_t>(RequestNumber(number)));
    PutText(body, game);
    PutText(body, key);
    PutText(body, member);
    PutLittle32(body, length);
    if (length) body.append(reinterpret_cast<const char*>(results), length);
    return body;
}

ResultsRequest MakeRequest(const char* path, const std::string& binaryBody) {
    ResultsRequest r;
    r.path = path;
    r.body = EncodeLetters(reinterpret_cast<const uint8_t*>(binaryBody.data()), binaryBody.size());
    r.headers[0] = "Accept: text/plain";
    r.headers[1] = "User-Agent: ZOLK 4.0.0.0";
    // Counts the encoded letters, not the binary bytes: a 36-byte body gives 72.
    r.headers[2] = "Content-length: " + std::to_string(r.body.size());
    return r;
}

int32_t CopyGlobalData(const std::string& reply, uint8_t* buffer, int32_t size) {
    const size_t at = reply.find(kDataMarker);
    if (reply.empty() || at == std::string::npos) return -1;
    // sizeof counts the marker's closing NUL, so 1 is taken off: the data starts 16 characters
    // after the marker's first.
    const size_t start = at + sizeof kDataMarker - 1;
    if (size < 1) return 0;
    // A reply that ends right at the marker gives n = 0, so nothing is copied and the answer is 0,
    // not -1.
    const size_t n = std::min(reply.size() - start, static_cast<size_t>(size));
    if (n) std::memcpy(buffer, reply.data() + start, n);
    return static_cast<int32_t>(n);
}

bool ResultsPosted(const std::string& reply) {
    return reply.find(kPostedMarker) != std::string::npos;
}

std::string ResultsServer() {
    std::string server =
        host::GetPrivateProfileString("Service", "ResultsServer", "http://results.moxnet.example",
                                      lobby::WindowsFolder() + "/moxlink.ini");
    while (!server.empty() && server.back() == '/') server.pop_back();
    return server;
}

bool PostToResultsServer(const ResultsRequest& request, std::string* reply) {
    host::http::PostRequest post;
    post.url = ResultsServer() + request.path;
    post.headers.assign(std::begin(request.headers), std::end(request.headers));
    post.body = request.body;
    host::http::Reply answer;
    // The body is handed over whatever ok is, so reply must not be null and its earlier text is
    // replaced on failure too.
    const bool ok = host::http::SendPost(post, &answer);
    *reply = std::move(answer.body);
    return ok;
}

}  // namespace api
