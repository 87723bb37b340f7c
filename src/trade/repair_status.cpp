#include <array>

#include <fmt/format.h>

#include "app/app_context.hpp"
#include "audit/audit.hpp"
#include "auth/permissions.hpp"
#include "bills/dues.hpp"
#include "bills/fields.hpp"
#include "core/error.hpp"
#include "db/bind.hpp"
#include "trade/commands.hpp"
#include "trade/messages.hpp"
#include "trade/values.hpp"

namespace orv::trade {
namespace {

struct Stage {
  const char* status;
  const char* label;
};

// A ticket's stages in their usual order, with the names the board shows.
constexpr std::array<Stage, 4> kStages = {{
    {"received", "Received"},
    {"in_progress", "In Progress"},
    {"ready", "Ready for Pickup"},
    {"delivered", "Delivered"},
}};

const Stage* find_stage(const std::string& status) {
  for (const auto& s : kStages) {
    if (status == s.status) return &s;
  }
  return nullptr;
}

}  // namespace

Result secure_update_repair_status(CommandContext& ctx, const Args& args) {
  const std::string user = auth::guard(ctx.app, args.str("token"), {"repairs", "edit"}, msg::kInvalidSession,
                                       msg::kDenyRepairStatus);
  const std::string repair_id = args.str("repairId");
  const std::string target = args.opt_str("status").value_or("");
  const Json& cost_value = args.opt_json("actualCost");

  return ctx.app.db.with([&](db::Connection& conn) -> Json {
    db::Transaction tx(conn);
    std::string receipt;
    std::string current;
    {
      auto st = db::prepare(conn,
                            "SELECT receipt_number, COALESCE(NULLIF(status, ''), 'received') FROM repairs WHERE id = ?1",
                            {repair_id});
      if (!st.step()) throw CommandError(msg::kRepairNotFound);
      receipt = st.column_text(0);
      current = st.column_text(1);
    }
    const Stage* stage = find_stage(target);
    if (!stage) throw CommandError(fmt::format(fmt::runtime(msg::kUnknownStage), target));
    if (current == target) throw CommandError(fmt::format(fmt::runtime(msg::kAlreadyAtStage), stage->label));
    if (current == "delivered") throw CommandError(msg::kDeliveredIsFinal);

    Json after = {{"status", target}};
    if (target == "delivered") {
      const double cost =
          bills::to_paise(checked_number(cost_value, msg::kFieldActualCost, kMaxAmount, std::nullopt));
      db::execute(conn,
                  "UPDATE repairs SET status = ?1, delivery_date = strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'), "
                  "actual_cost = ?2 WHERE id = ?3",
                  {target, cost, repair_id});
      after["actual_cost"] = cost;
    } else {
      db::execute(conn, "UPDATE repairs SET status = ?1 WHERE id = ?2", {target, repair_id});
    }
    audit::write_audit_in(conn, {user, "repairs", "status", receipt, bills::dump_json({{"status", current}}),
                                 bills::dump_json(after)});
    tx.commit();
    return Json{{"repairId", repair_id}, {"status", target}};
  });
}

}  // namespace orv::trade
