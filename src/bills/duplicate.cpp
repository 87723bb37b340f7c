/*
 * Checks whether a bill may be copied, without making the copy: the bill must exist and none of
 * its lines may carry the SKU of a sold item. The audit entry comes after the checks, because a
 * thrown CommandError leaves the function before reaching it.
 */
#include <fmt/format.h>

#include "app/app_context.hpp"
#include "audit/audit.hpp"
#include "bills/caller.hpp"
#include "bills/commands.hpp"
#include "bills/fields.hpp"
#include "bills/messages.hpp"
#include "core/error.hpp"
#include "db/bind.hpp"

namespace orv::bills {

Result secure_duplicate_bill(CommandContext& ctx, const Args& args) {
  const std::string user = session_caller(ctx, args, {"billing", "create"}, msg::kDenyDuplicate);
  const std::string original = args.str("originalBillId");
  ctx.app.db.with([&](db::Connection& conn) {
    std::string items;
    {
      auto st = db::prepare(conn, "SELECT items FROM bills WHERE id = ?", {original});
      if (!st.step()) throw CommandError(msg::kOriginalNotFound);
      items = db::column_text_if(st, 0).value_or("[]");
    }
    const Json lines = parse_json(items);
    // This return leaves only the lambda: with no readable list there are no SKUs to look up, and
    // the audit entry and answer still follow.
    if (!lines.is_array()) return;
    for (const Json& line : lines) {
      const std::string sku = text_field(line, "sku");
      if (sku.empty()) continue;
      auto st = db::prepare(conn, "SELECT status FROM items WHERE sku = ?", {sku});
      if (st.step() && db::column_text_if(st, 0) == "sold") {
        throw CommandError(fmt::format(fmt::runtime(msg::kSkuAlreadySold), sku));
      }
    }
  });
  audit::write_audit(ctx.app.db, {user, "billing", "create", original, "{}", msg::kDuplicateInitiated});
  return msg::kReadyToDuplicate;
}

}  // namespace orv::bills
