#include "devices/bullion/bullion_commands.hpp"

#include <chrono>
#include <memory>

#include "app/app_context.hpp"
#include "auth/permissions.hpp"
#include "db/bind.hpp"
#include "devices/bullion/bullion_feed.hpp"
#include "devices/bullion/rate_sheet.hpp"
#include "devices/bullion/shared_fetch.hpp"
#include "ipc/command_table.hpp"

namespace orv::devices::bullion {
namespace {

// How long an answer of the sheet is handed out again: the rates dialog polls every 15 s, so
// windows polling at once share one request.
constexpr auto kKeepAnswer = std::chrono::seconds(5);
// Callers that wait for a request under way: with the one making it, two of the four device
// threads at most, however slow the dealer; printers keep the others.
constexpr std::size_t kMaxWaiting = 1;

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The rates read from the sheet, never the sheet itself: whatever else the address answers
// stays in the back end.
SheetAnswer rates_of(const FeedSource& source) {
  auto body = fetch(build_request(source, now_ms()));
  if (!fetched(body)) return std::get<1>(std::move(body));
  return rates_json(read_rate_sheet(std::get<0>(body)));
}

SheetAnswer shared_rates(SharedFetch& shared, const FeedSource& source) {
  return shared.get(source_json(source).dump(), [&] { return rates_of(source); });
}

ipc::Result fetch_live_bullion_feed(SharedFetch& shared, ipc::CommandContext& ctx) {
  const auto setting = ctx.app.db.with([](db::Connection& conn) -> std::optional<std::string> {
    auto st = db::prepare(conn, "SELECT value FROM shop_config WHERE key = ?", {kSettingKey});
    if (!st.step()) return std::nullopt;
    return db::column_text_if(st, 0);
  });
  const auto source = parse_source(setting);
  if (const auto* reason = std::get_if<std::string>(&source)) return ipc::Result::fail(kRequestFailed + *reason);
  auto answer = shared_rates(shared, std::get<FeedSource>(source));
  if (auto* failure = std::get_if<std::string>(&answer)) return ipc::Result::fail(std::move(*failure));
  return std::get<ipc::Json>(std::move(answer));
}

// Tries a rate sheet address before it is saved: the source it stands for and the rates read
// from it. Only someone who may change the settings may make the back end fetch an address.
ipc::Result test_live_bullion_feed(SharedFetch& shared, ipc::CommandContext& ctx, const ipc::Args& args) {
  auth::guard(ctx.app, args.str("token"), {"settings", "edit"}, kUnauthorized, kDenySettings);
  const auto source = parse_sheet_address(args.str("address"));
  if (const auto* reason = std::get_if<std::string>(&source)) return ipc::Result::fail(kRequestFailed + *reason);
  const auto& feed = std::get<FeedSource>(source);
  auto answer = shared_rates(shared, feed);
  if (auto* failure = std::get_if<std::string>(&answer)) return ipc::Result::fail(std::move(*failure));
  return ipc::Json{{"source", source_json(feed)}, {"rates", std::get<ipc::Json>(std::move(answer))}};
}

}  // namespace

void register_bullion_commands(ipc::CommandTable& table) {
  // A slow dealer must not hold up the counter: the request runs off the command thread, one
  // at a time (see SharedFetch).
  auto shared = std::make_shared<SharedFetch>(kKeepAnswer, kMaxWaiting);
  table.add({"fetch_live_bullion_feed",
             {},
             [shared](ipc::CommandContext& ctx, const ipc::Args&) { return fetch_live_bullion_feed(*shared, ctx); },
             ipc::RunsOn::Device});
  table.add({"test_live_bullion_feed",
             {ipc::required("token", ipc::ArgKind::String), ipc::required("address", ipc::ArgKind::String)},
             [shared](ipc::CommandContext& ctx, const ipc::Args& args) { return test_live_bullion_feed(*shared, ctx, args); },
             ipc::RunsOn::Device});
}

}  // namespace orv::devices::bullion
