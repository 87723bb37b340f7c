#include "devices/bullion/bullion_feed.hpp"

#include <curl/curl.h>

#include <memory>

#include "db/executor.hpp"

namespace orv::devices::bullion {
namespace {

constexpr const char* kPath = "/VOTSBroadcastStreaming/Services/xml/GetLiveRateByTemplateID/";
constexpr const char* kUserAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10.15; rv:152.0) Gecko/20100101 Firefox/152.0";

std::string without_trailing_slash(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

// HTTPS, or plain HTTP to this computer only (a local test server).
bool acceptable_address(const std::string& url) {
  if (url.rfind("https://", 0) == 0) return url.size() > 8;
  for (const char* local : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
    const std::string prefix = local;
    if (url.rfind(prefix, 0) == 0 && (url.size() == prefix.size() || url[prefix.size()] == ':' ||
                                      url[prefix.size()] == '/')) {
      return true;
    }
  }
  return false;
}

struct Body {
  std::string text;
  std::size_t cap;
  bool too_large = false;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const size_t n = size * count;
  if (body->text.size() + n > body->cap) {
    body->too_large = true;
    return 0;  // makes curl stop with a write error
  }
  body->text.append(data, n);
  return n;
}

}  // namespace

std::variant<FeedSource, std::string> parse_source(const std::optional<std::string>& setting) {
  if (!setting) return std::string(kNoSource);
  const auto json = nlohmann::json::parse(*setting, nullptr, false);
  if (!json.is_object()) return std::string("the live rate source setting is not readable");
  FeedSource s{json.value("baseUrl", std::string()), json.value("sheetId", std::string()),
               json.value("siteUrl", std::string())};
  s.base_url = without_trailing_slash(s.base_url);
  s.site_url = without_trailing_slash(s.site_url);
  if (s.base_url.empty() || s.sheet_id.empty()) return std::string(kNoSource);
  if (!acceptable_address(s.base_url)) return std::string("the live rate source must be an https:// address");
  for (char c : s.sheet_id) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!safe) return std::string("the live rate sheet id may hold only letters, digits, - and _");
  }
  return s;
}

std::variant<FeedSource, std::string> parse_sheet_address(std::string_view address) {
  const auto first = address.find_first_not_of(" \t\r\n");
  const auto last = address.find_last_not_of(" \t\r\n");
  const std::string text = first == std::string_view::npos ? std::string() : std::string(address.substr(first, last - first + 1));
  const auto at = text.find(kPath);
  if (at == std::string::npos || at == 0) {
    return std::string("the address must end in /VOTSBroadcastStreaming/Services/xml/GetLiveRateByTemplateID/ and the sheet id");
  }
  FeedSource s;
  s.base_url = without_trailing_slash(text.substr(0, at));
  s.sheet_id = text.substr(at + std::string_view(kPath).size());
  s.sheet_id = s.sheet_id.substr(0, s.sheet_id.find_first_of("?#"));
  while (!s.sheet_id.empty() && s.sheet_id.back() == '/') s.sheet_id.pop_back();
  if (s.sheet_id.empty()) return std::string("the address has no sheet id after GetLiveRateByTemplateID/");
  const auto scheme_end = s.base_url.find("://");
  const auto host_end = scheme_end == std::string::npos ? std::string::npos : s.base_url.find('/', scheme_end + 3);
  s.site_url = s.base_url.substr(0, host_end);
  // The same checks as a stored setting gets before every fetch.
  return parse_source(source_json(s).dump());
}

nlohmann::json source_json(const FeedSource& source) {
  return {{"baseUrl", source.base_url}, {"sheetId", source.sheet_id}, {"siteUrl", source.site_url}};
}

FeedRequest build_request(const FeedSource& source, std::int64_t now_ms) {
  FeedRequest r;
  r.url = source.base_url + kPath + source.sheet_id + "?_=" + std::to_string(now_ms);
  r.headers = {{"accept", "text/plain, */*; q=0.01"},
               {"origin", source.site_url},
               {"referer", source.site_url + "/"},
               {"user-agent", kUserAgent}};
  return r;
}

std::variant<std::string, std::string> fetch(const FeedRequest& request, const FetchLimits& limits) {
  using Answer = std::variant<std::string, std::string>;
  auto failed = [](std::string prefix, std::string text) { return Answer(std::in_place_index<1>, prefix + text); };
  if (!acceptable_address(request.url)) return failed(kRequestFailed, "the address must use https://");

  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!ready) return failed(kRequestFailed, "the HTTP client could not start");
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return failed(kRequestFailed, "the HTTP client could not start");

  curl_slist* raw_headers = nullptr;
  for (const auto& [name, value] : request.headers) {
    raw_headers = curl_slist_append(raw_headers, (name + ": " + value).c_str());
  }
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(raw_headers, curl_slist_free_all);

  Body body{{}, limits.max_body};
  char error[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, limits.max_redirects);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https,http");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total.count()));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_body));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);

  const CURLcode rc = curl_easy_perform(c);
  if (body.too_large || rc == CURLE_FILESIZE_EXCEEDED) {
    return failed(kReadFailed, "the answer is larger than " + std::to_string(limits.max_body) + " bytes");
  }
  if (rc != CURLE_OK) return failed(kRequestFailed, error[0] ? error : curl_easy_strerror(rc));
  if (!db::is_valid_utf8(body.text)) return failed(kReadFailed, "the answer is not UTF-8 text");
  return Answer(std::in_place_index<0>, std::move(body.text));
}

}  // namespace orv::devices::bullion
