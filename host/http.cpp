/*
 * Sends one blocking POST through a libcurl handle made for that call alone. The address is
 * checked first, then the options are set, and the reply's body arrives piece by piece through a
 * callback that enforces the size limit. Failures leave a text in the reply's error, and the
 * checks after the transfer run from the most specific cause to the most general.
 */
#include "host/http.h"

#include <curl/curl.h>

#include <mutex>

namespace host::http {

namespace {

struct Sink {
    std::string* body;
    size_t limit;
    bool tooLarge = false;
};

// libcurl may call this many times for one reply. Returning fewer bytes than were offered makes it
// abort with a write error, and the flag records that the limit was the cause.
size_t Append(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->body->size() + n > sink->limit) {
        sink->tooLarge = true;
        return 0;  // ends the transfer
    }
    sink->body->append(data, n);
    return n;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool AllowedUrl(std::string_view url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

bool SendPost(const PostRequest& request, Reply* reply) {
    *reply = Reply{};
    if (!AllowedUrl(request.url)) {
        reply->error = "only http and https addresses are taken";
        return false;
    }
    // The library's global setup must run once before any handle is used, even when several
    // threads send their first request together.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) {
        reply->error = "no request could be made";
        return false;
    }
    curl_slist* headers = nullptr;
    for (const std::string& h : request.headers) headers = curl_slist_append(headers, h.c_str());
    // Nothing of the library's own beyond what the caller gave.
    headers = curl_slist_append(headers, "Content-Type:");
    // A name with a colon and no value tells libcurl to leave out the header it would add itself.
    headers = curl_slist_append(headers, "Expect:");
    Sink sink{&reply->body, request.maxReply};
    // Rounded up to whole seconds, as the low-speed option takes no finer unit: 5000 gives 5 and
    // 5001 gives 6.
    const long stepSeconds = static_cast<long>((request.stepTimeoutMs + 999) / 1000);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1");
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying, so the body must stay unchanged until the
    // transfer ends. The explicit size lets it contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.stepTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stepSeconds < 1 ? 1L : stepSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply->status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // Tested before the transfer result, which would otherwise report just a general write error.
    // The partial body is dropped.
    if (sink.tooLarge) {
        reply->error = "the reply is larger than the limit";
        reply->body.clear();
        return false;
    }
    if (result != CURLE_OK) {
        reply->error = curl_easy_strerror(result);
        return false;
    }
    // A redirect such as 302 ends here as a failure, because it is not followed. The body stays in
    // the reply for the caller.
    if (reply->status < 200 || reply->status > 299) {
        reply->error = "the server answered " + std::to_string(reply->status);
        return false;
    }
    return true;
}

}  // namespace host::http
