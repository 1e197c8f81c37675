/*
 * Sends one POST through libcurl and reduces the outcome to a status or an error text; with
 * PHONERUN_NO_CURL defined, a stub with the same signature fails every call instead.
 */
#include "engine/net/HttpPost.h"

#ifndef PHONERUN_NO_CURL
#include <curl/curl.h>
#endif

namespace engine {

#ifdef PHONERUN_NO_CURL

HttpResponse HttpPost(const std::string&, const std::string&, const std::vector<std::string>&, long) {
  return {0, "no HTTP client in this build"};
}

#else

namespace {

// Claiming every byte as consumed keeps the transfer going; a smaller count would make libcurl
// abort with a write error.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlGlobal() { curl_global_cleanup(); }
};

}  // namespace

HttpResponse HttpPost(const std::string& url, const std::string& body, const std::vector<std::string>& headers,
                      long timeoutMs) {
  // Built once, on the first call, even if threads race here; cleanup waits for program exit.
  static CurlGlobal global;
  HttpResponse r;
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "libcurl could not start";
    return r;
  }
  curl_slist* list = nullptr;
  for (const std::string& h : headers) list = curl_slist_append(list, h.c_str());
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  // libcurl keeps only the pointer, so body must outlive the perform call; the explicit size lets
  // it contain zero bytes.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  const CURLcode rc = curl_easy_perform(curl);
  // Any HTTP answer counts as success here: a 302 or 500 sets status and leaves error empty.
  if (rc == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  } else {
    // The buffer can stay empty on failure, hence the generic text.
    r.error = error[0] ? error : curl_easy_strerror(rc);
  }
  curl_slist_free_all(list);
  curl_easy_cleanup(curl);
  return r;
}

#endif

}  // namespace engine
