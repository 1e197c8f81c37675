// One HTTP(S) POST, blocking, for the uploader's own thread: libcurl on the
// desktop. Only http and https are spoken, redirects are not followed, and the
// whole exchange is bounded by a timeout.
#pragma once
#include <string>
#include <vector>

namespace engine {

struct HttpResponse {
  long status = 0;    // the HTTP status; 0 when no answer came
  std::string error;  // why not, when status is 0
};

HttpResponse HttpPost(const std::string& url, const std::string& body, const std::vector<std::string>& headers,
                      long timeoutMs);

}  // namespace engine
