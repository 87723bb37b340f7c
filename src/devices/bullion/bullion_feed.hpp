#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace orv::devices::bullion {

inline constexpr const char* kRequestFailed = "Live rate feed request failed: ";
inline constexpr const char* kReadFailed = "Live rate feed read failed: ";
inline constexpr const char* kNoSource = "no live rate source is set up";
inline constexpr const char* kSettingKey = "bullion_feed";
inline constexpr const char* kUnauthorized = "Unauthorized";
inline constexpr const char* kDenySettings = "UNAUTHORIZED_IPC_CALL: You do not have permission to change settings.";

// Where the dealer's rate sheet lives; kept in shop_config under "bullion_feed" as
// {"baseUrl": "https://…", "sheetId": "…", "siteUrl": "https://…"}.
struct FeedSource {
  std::string base_url;
  std::string sheet_id;
  std::string site_url;
};

// The source from the setting's JSON text, or the reason it cannot be used.
std::variant<FeedSource, std::string> parse_source(const std::optional<std::string>& setting);

// The source behind the sheet's full address, as a dealer gives it:
// https://host[/…]/VOTSBroadcastStreaming/Services/xml/GetLiveRateByTemplateID/<sheet id>.
// The dealer's site (the origin and referer sent) is the address's scheme and host. Answers the
// reason when the address is not of that form or would not be fetched.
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

// One GET: the body as text, or the failure text the command answers with.
std::variant<std::string, std::string> fetch(const FeedRequest& request, const FetchLimits& limits = {});
inline bool fetched(const std::variant<std::string, std::string>& r) { return r.index() == 0; }

}  // namespace orv::devices::bullion
