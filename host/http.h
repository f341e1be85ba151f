// HTTP requests of the client library (the results server's posts), on libcurl. Only
// http and https addresses are taken, redirects are not followed, every wait for the
// server (connecting, sending, each stretch of the reply) is bounded, and a reply
// larger than the limit fails instead of growing without end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/api.h"

namespace host::http {

struct PostRequest {
    std::string url;                   // http:// or https://
    std::vector<std::string> headers;  // "Name: value" lines, sent as given
    std::string body;
    uint32_t stepTimeoutMs = 5000;    // connecting, and any stretch without progress
    uint32_t totalTimeoutMs = 60000;  // the whole request
    size_t maxReply = 1 << 20;        // bytes of the reply's body
};

struct Reply {
    long status = 0;  // the HTTP status, 0 when none came
    std::string body;
    std::string error;  // why it failed (empty on success)
};

// True for an http or https address.
HOST_API bool AllowedUrl(std::string_view url);
// Sends the post and reads the whole reply; true when the server answered with a 2xx
// status within the limits.
HOST_API bool SendPost(const PostRequest& request, Reply* reply);

}  // namespace host::http
