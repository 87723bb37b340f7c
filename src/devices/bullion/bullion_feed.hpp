#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "devices/bullion/messages.hpp"

namespace orv::devices::bullion {

inline constexpr const char* kSettingKey = "bullion_feed";

// Where the dealer's rate sheet lives; kept in shop_config under "bullion_feed" as
// {"baseUrl": "https://host[:port][/path]", "sheetId": "…", "siteUrl": "https://host[:port]"}.
struct FeedSource {
  std::string base_url;
  std::string sheet_id;
  std::string site_url;
};

// The source from the setting's JSON text, written the one way it is fetched, or the reason it
// cannot be used. Each address is read by the HTTP client's own URL parser: https only, no user
// name or password, no query or fragment, a host of letters, digits, - and . (or an IPv6
// address), a path of letters, digits, -, _, . and /; the sheet's host is the dealer site's.
std::variant<FeedSource, std::string> parse_source(const std::optional<std::string>& setting);

// The source behind the sheet's full address, as a dealer gives it:
// https://host[:port][/…]/VOTSBroadcastStreaming/Services/xml/GetLiveRateByTemplateID/<sheet id>
// (a query or fragment after it is dropped). The dealer's site (the origin and referer sent) is
// the address's scheme, host and port. Answers the reason when it would not be fetched.
std::variant<FeedSource, std::string> parse_sheet_address(std::string_view address);

// The setting's JSON text for a source: {"baseUrl","sheetId","siteUrl"}.
nlohmann::json source_json(const FeedSource& source);

struct FeedRequest {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // lower-case names, in sending order
};

// The request for the sheet at `now_ms` (milliseconds since 1970, the cache-buster).
FeedRequest build_request(const FeedSource& source, std::int64_t now_ms);

struct FetchLimits {
  std::chrono::milliseconds total = std::chrono::seconds(10);
  long max_redirects = 5;
  std::size_t max_body = 10 * 1024 * 1024;
};

// One GET of an https:// address without a user name or password (read again here by the
// HTTP client's URL parser, which the request then uses as it is). A redirect is followed only
// over https to the same host. The body as text, or the failure text the command answers with.
std::variant<std::string, std::string> fetch(const FeedRequest& request, const FetchLimits& limits = {});
inline bool fetched(const std::variant<std::string, std::string>& r) { return r.index() == 0; }

// Tests only: fetches from now on trust the certificates of this PEM file (a test's own
// authority) instead of the system's; empty: the system's again. Checking them stays on.
void trust_only_for_tests(std::string pem_file);

}  // namespace orv::devices::bullion
