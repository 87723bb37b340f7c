#include "devices/bullion/bullion_commands.hpp"

#include <chrono>

#include "app/app_context.hpp"
#include "auth/permissions.hpp"
#include "db/bind.hpp"
#include "devices/bullion/bullion_feed.hpp"
#include "ipc/command_table.hpp"

namespace orv::devices::bullion {
namespace {

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

ipc::Result fetch_live_bullion_feed(ipc::CommandContext& ctx, const ipc::Args&) {
  const auto setting = ctx.app.db.with([](db::Connection& conn) -> std::optional<std::string> {
    auto st = db::prepare(conn, "SELECT value FROM shop_config WHERE key = ?", {kSettingKey});
    if (!st.step()) return std::nullopt;
    return db::column_text_if(st, 0);
  });
  const auto source = parse_source(setting);
  if (const auto* reason = std::get_if<std::string>(&source)) return ipc::Result::fail(kRequestFailed + *reason);

  auto answer = fetch(build_request(std::get<FeedSource>(source), now_ms()));
  if (fetched(answer)) return std::get<0>(std::move(answer));
  return ipc::Result::fail(std::get<1>(std::move(answer)));
}

// Tries a rate sheet address before it is saved: the source it stands for and the sheet's text.
// Only someone who may change the settings may make the back end fetch an address.
ipc::Result test_live_bullion_feed(ipc::CommandContext& ctx, const ipc::Args& args) {
  auth::guard(ctx.app, args.str("token"), {"settings", "edit"}, kUnauthorized, kDenySettings);
  const auto source = parse_sheet_address(args.str("address"));
  if (const auto* reason = std::get_if<std::string>(&source)) return ipc::Result::fail(kRequestFailed + *reason);
  const auto& feed = std::get<FeedSource>(source);
  auto answer = fetch(build_request(feed, now_ms()));
  if (!fetched(answer)) return ipc::Result::fail(std::get<1>(std::move(answer)));
  return ipc::Json{{"source", source_json(feed)}, {"text", std::get<0>(std::move(answer))}};
}

}  // namespace

void register_bullion_commands(ipc::CommandTable& table) {
  // A slow dealer must not hold up the counter: the request runs off the command thread.
  table.add({"fetch_live_bullion_feed", {}, fetch_live_bullion_feed, ipc::RunsOn::Device});
  table.add({"test_live_bullion_feed",
             {ipc::required("token", ipc::ArgKind::String), ipc::required("address", ipc::ArgKind::String)},
             test_live_bullion_feed, ipc::RunsOn::Device});
}

}  // namespace orv::devices::bullion
