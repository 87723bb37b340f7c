/*
 * Turns a stored setting or a pasted sheet address into a checked source, builds the request for
 * it and runs that request with libcurl. Both ways in end in parse_source, and read_url checks
 * each address before it is contacted, redirect targets included. Failures come back as text in
 * the second alternative of a variant instead of being thrown. Calls share only curl's one-time
 * start and the test certificate path, which has its own lock.
 */
#include "devices/bullion/bullion_feed.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include <fmt/format.h>

#include "core/json_bounds.hpp"
#include "db/executor.hpp"

namespace orv::devices::bullion {
namespace {

// Begins and ends with a slash, so it joins a base without a trailing slash directly to a sheet
// id.
constexpr std::string_view kPath = "/VOTSBroadcastStreaming/Services/xml/GetLiveRateByTemplateID/";
constexpr const char* kUserAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10.15; rv:152.0) Gecko/20100101 Firefox/152.0";

std::mutex test_trust_mutex;
std::string test_trust;  // a PEM file; empty: the system's certificates

// The static runs curl's global start once, even when threads race here; a failed start is
// remembered, and read_url then answers kClientFailed from that point on.
bool ready() {
  static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return started;
}

bool alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// True for an empty string, so callers that need some text check for that themselves.
bool only(std::string_view s, std::string_view extra) {
  return std::all_of(s.begin(), s.end(), [&](char c) { return alnum(c) || extra.find(c) != std::string_view::npos; });
}

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// An address as the HTTP client itself reads it, and what is used of it.
struct Url {
  std::unique_ptr<CURLU, void (*)(CURLU*)> handle{curl_url(), curl_url_cleanup};
  std::string host;  // lower case; an IPv6 address in brackets
  std::string port;  // empty: https's own
  std::string path;

  // Curl allocates the text, so it is copied and freed here. With flags 0 a port that was not
  // written counts as missing instead of being reported as 443.
  std::optional<std::string> part(CURLUPart what) const {
    char* text = nullptr;
    if (curl_url_get(handle.get(), what, &text, 0) != CURLUE_OK || !text) return std::nullopt;
    std::string out(text);
    curl_free(text);
    return out;
  }
  std::string origin() const { return "https://" + host + (port.empty() ? "" : ":" + port); }
};

// The address read and checked: https, no user name, password or login options, a plain host.
std::variant<std::unique_ptr<Url>, std::string> read_url(const std::string& text) {
  if (!ready()) return std::string(kClientFailed);
  auto url = std::make_unique<Url>();
  if (!url->handle) return std::string(kClientFailed);
  // Flags 0 make curl guess no scheme, so an address without one ends in kHttpsOnly. Plain http
  // still parses, which is why the scheme is compared again below.
  const CURLUcode rc = curl_url_set(url->handle.get(), CURLUPART_URL, text.c_str(), 0);
  if (rc == CURLUE_UNSUPPORTED_SCHEME || rc == CURLUE_BAD_SCHEME || rc == CURLUE_NO_SCHEME) return std::string(kHttpsOnly);
  if (rc != CURLUE_OK) return std::string(kAddressUnreadable);
  if (lower(url->part(CURLUPART_SCHEME).value_or("")) != "https") return std::string(kHttpsOnly);
  if (url->part(CURLUPART_USER) || url->part(CURLUPART_PASSWORD) || url->part(CURLUPART_OPTIONS)) {
    return std::string(kNoUserInfo);
  }
  url->host = lower(url->part(CURLUPART_HOST).value_or(""));
  const bool ipv6 = url->host.size() > 2 && url->host.front() == '[' && url->host.back() == ']' &&
                    only(url->host.substr(1, url->host.size() - 2), ":.");
  // Curl keeps the zone of an IPv6 address such as [fe80::1%eth0] apart from the host, so the host
  // check alone would not notice it.
  if (url->part(CURLUPART_ZONEID) || (!ipv6 && (url->host.empty() || !only(url->host, "-.")))) {
    return std::string(kBadHost);
  }
  url->port = url->part(CURLUPART_PORT).value_or("");
  url->path = url->part(CURLUPART_PATH).value_or("/");
  return url;
}

std::string without_trailing_slash(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

// A stored address: read and checked, with nothing after its path.
std::variant<std::unique_ptr<Url>, std::string> stored_url(const std::string& text) {
  auto read = read_url(text);
  if (const auto* reason = std::get_if<std::string>(&read)) return *reason;
  auto& url = std::get<std::unique_ptr<Url>>(read);
  // build_request appends the sheet's path and its own query to the base; after a ? or # they
  // would no longer be part of the path.
  if (url->part(CURLUPART_QUERY) || url->part(CURLUPART_FRAGMENT)) return std::string(kQueryOrFragment);
  if (!only(url->path, "-_./")) return std::string(kBadPath);
  return std::move(url);
}

struct Body {
  std::string text;
  std::size_t cap;
  bool too_large = false;
};

// Takes a chunk whole or not at all: with a cap of 10 and 8 bytes held, 2 more fit but 3 are
// refused. The too_large flag lets fetch tell this stop from other write errors.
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
  const auto parsed = parse_bounded_json(*setting);
  // Text that does not parse becomes a discarded value, which is not an object, so it gets the
  // same answer as JSON of the wrong shape.
  const auto json = parsed ? *parsed : nlohmann::json(nlohmann::json::value_t::discarded);
  if (!json.is_object()) return std::string(kSettingUnreadable);
  // A missing key and a value that is not a string both read as empty.
  const auto text = [&](const char* key) {
    const auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  const std::string base = text("baseUrl"), sheet = text("sheetId"), site = text("siteUrl");
  if (base.empty() || sheet.empty()) return std::string(kNoSource);
  auto base_url = stored_url(base);
  if (const auto* reason = std::get_if<std::string>(&base_url)) return *reason;
  if (!only(sheet, "-_")) return std::string(kBadSheetId);
  auto site_url = stored_url(site);
  // An empty siteUrl cannot pass stored_url; it is reported as a missing dealer site, not as a
  // malformed address.
  if (const auto* reason = std::get_if<std::string>(&site_url)) return site.empty() ? std::string(kNotTheDealer) : *reason;
  const Url& b = *std::get<std::unique_ptr<Url>>(base_url);
  const Url& s = *std::get<std::unique_ptr<Url>>(site_url);
  if (b.host != s.host || s.path != "/") return std::string(kNotTheDealer);
  return FeedSource{without_trailing_slash(b.origin() + b.path), sheet, s.origin()};
}

// Cuts the path at the first kPath: a path of "/x", kPath and "12/" gives a base ending in "/x"
// and the id "12". An id with a slash inside, such as "12/34", is left for parse_source to refuse.
std::variant<FeedSource, std::string> parse_sheet_address(std::string_view address) {
  const auto first = address.find_first_not_of(" \t\r\n");
  const auto last = address.find_last_not_of(" \t\r\n");
  const std::string text = first == std::string_view::npos ? std::string() : std::string(address.substr(first, last - first + 1));
  auto read = read_url(text);
  if (const auto* reason = std::get_if<std::string>(&read)) return *reason;
  const Url& url = *std::get<std::unique_ptr<Url>>(read);
  // The sheet's path as the client reads it: a path hidden in a query or fragment is no path.
  const auto at = url.path.find(kPath);
  if (at == std::string::npos) return std::string(kNotASheet);
  const std::string sheet = without_trailing_slash(url.path.substr(at + kPath.size()));
  if (sheet.empty()) return std::string(kNoSheetId);
  const FeedSource source{url.origin() + url.path.substr(0, at), sheet, url.origin()};
  // The same checks as a stored setting gets before every fetch.
  return parse_source(source_json(source).dump());
}

// The keys must match those parse_source looks up, because parse_sheet_address sends its result
// back through it.
nlohmann::json source_json(const FeedSource& source) {
  return {{"baseUrl", source.base_url}, {"sheetId", source.sheet_id}, {"siteUrl", source.site_url}};
}

FeedRequest build_request(const FeedSource& source, std::int64_t now_ms) {
  FeedRequest r;
  r.url = source.base_url + std::string(kPath) + source.sheet_id + "?_=" + std::to_string(now_ms);
  r.headers = {{"accept", "text/plain, */*; q=0.01"},
               {"origin", source.site_url},
               {"referer", source.site_url + "/"},
               {"user-agent", kUserAgent}};
  return r;
}

std::variant<std::string, std::string> fetch(const FeedRequest& request, const FetchLimits& limits) {
  using Answer = std::variant<std::string, std::string>;
  // Both alternatives are strings, so the index has to be named: 0 is the body, 1 a failure, and
  // fetched() tests just that.
  auto failed = [](const char* prefix, std::string text) { return Answer(std::in_place_index<1>, prefix + text); };
  auto read = read_url(request.url);
  if (const auto* reason = std::get_if<std::string>(&read)) return failed(kRequestFailed, *reason);
  std::unique_ptr<Url> url = std::move(std::get<std::unique_ptr<Url>>(read));
  const std::string host = url->host;

  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return failed(kRequestFailed, kClientFailed);
  curl_slist* raw_headers = nullptr;
  for (const auto& [name, value] : request.headers) {
    raw_headers = curl_slist_append(raw_headers, (name + ": " + value).c_str());
  }
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(raw_headers, curl_slist_free_all);

  Body body{{}, limits.max_body};
  char error[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Turns statuses of 400 and above into curl errors, so an error page is not returned as a sheet.
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  // Stops early when the server announces too large a size; collect enforces the same limit on the
  // bytes that really arrive.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_body));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  std::string trust;
  {
    // Copied under the lock, so a slow transfer does not hold it and a later change does not
    // affect this fetch.
    std::lock_guard lock(test_trust_mutex);
    trust = test_trust;
  }
  if (!trust.empty()) {
    curl_easy_setopt(c, CURLOPT_CAINFO, trust.c_str());
    curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
  }

  // Redirects are followed here rather than by the client, so that each target is checked.
  const auto deadline = std::chrono::steady_clock::now() + limits.total;
  // Counts redirects already followed: with a limit of 5, up to six requests are made, and a
  // redirect from the sixth fails.
  for (long redirects = 0;; ++redirects) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // All hops share one deadline: if the first takes 7 of 10 seconds, the next gets 3. The floor
    // of 1 matters because curl takes 0 as no timeout.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, std::max<long>(1, static_cast<long>(left.count())));
    curl_easy_setopt(c, CURLOPT_CURLU, url->handle.get());
    // Otherwise the body of a redirect answer would stay in front of the sheet and count towards
    // the cap.
    body.text.clear();
    error[0] = '\0';
    const CURLcode rc = curl_easy_perform(c);
    // Tested before the general error, since a stop by collect also reaches rc, as a write error.
    if (body.too_large || rc == CURLE_FILESIZE_EXCEEDED) {
      return failed(kReadFailed, fmt::format(fmt::runtime(kTooLarge), limits.max_body));
    }
    if (rc != CURLE_OK) return failed(kRequestFailed, error[0] ? error : curl_easy_strerror(rc));
    long status = 0;
    char* target = nullptr;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &target);
    // A 3xx answer without a target also leaves the loop, and its body is returned like any other.
    if (status < 300 || status > 399 || !target) break;
    if (redirects == limits.max_redirects) {
      return failed(kRequestFailed, fmt::format(fmt::runtime(kTooManyRedirects), limits.max_redirects));
    }
    // The target text belongs to the curl handle and lasts until its next use; read_url copies
    // what it needs.
    auto next = read_url(target);
    if (std::holds_alternative<std::string>(next) || std::get<std::unique_ptr<Url>>(next)->host != host) {
      return failed(kRequestFailed, kRedirectElsewhere);
    }
    url = std::move(std::get<std::unique_ptr<Url>>(next));
  }
  if (!db::is_valid_utf8(body.text)) return failed(kReadFailed, kNotText);
  return Answer(std::in_place_index<0>, std::move(body.text));
}

void trust_only_for_tests(std::string pem_file) {
  std::lock_guard lock(test_trust_mutex);
  test_trust = std::move(pem_file);
}

}  // namespace orv::devices::bullion
