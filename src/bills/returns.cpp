#include <fmt/format.h>

#include "app/app_context.hpp"
#include "audit/audit.hpp"
#include "auth/permissions.hpp"
#include "bills/bill_numbers.hpp"
#include "bills/commands.hpp"
#include "bills/messages.hpp"
#include "bills/reverse.hpp"
#include "core/error.hpp"
#include "db/bind.hpp"

namespace orv::bills {
namespace {

std::string guard_delete(CommandContext& ctx, const Args& args, const char* denial) {
  return auth::guard(ctx.app, args.str("token"), {"billing", "delete"}, msg::kInvalidSession, denial);
}

std::string format(const char* text, const std::string& number) { return fmt::format(fmt::runtime(text), number); }

}  // namespace

Result bill_dependencies(CommandContext& ctx, const Args& args) {
  guard_delete(ctx, args, msg::kDenyDeleteOrCancel);
  const std::string bill_id = args.str("billId");
  return ctx.app.db.with([&](db::Connection& conn) {
    db::Transaction tx(conn);  // read only: rolled back as it goes out of scope
    return dependency_report(conn, bill_id).json;
  });
}

Result secure_process_return(CommandContext& ctx, const Args& args) {
  const std::string user = guard_delete(ctx, args, msg::kDenyReturns);
  const Json& return_data = args.json("returnData");
  const std::string bill_id = text_field(return_data, "originalBillId");
  ctx.app.db.with([&](db::Connection& conn) {
    db::Transaction tx(conn);
    const DependencyReport report = dependency_report(conn, bill_id);
    if (report.status == "cancelled") throw CommandError(format(msg::kAlreadyCancelledReturn, report.number));
    if (report.type == "returned") throw CommandError(format(msg::kAlreadyReturned, report.number));
    reverse_bill_effects(conn, bill_id, report, "sale_return", user);
    db::execute(conn,
                "UPDATE bills SET bill_type = 'returned', notes = ?1, balance_due = 0, "
                "updated_at = strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime') WHERE id = ?2",
                {std::string(msg::kReturnedNote), bill_id});
    tx.commit();
  });
  audit::write_audit(ctx.app.db, {user, "billing", "delete", bill_id, "{}", dump_json(return_data)});
  return msg::kReturnProcessed;
}

Result secure_cancel_bill(CommandContext& ctx, const Args& args) {
  const std::string user = guard_delete(ctx, args, msg::kDenyDeleteOrCancel);
  const std::string bill_id = args.str("billId");
  const std::string reason = args.opt_str("reason").value_or(msg::kDefaultCancelReason);
  const DependencyReport report = ctx.app.db.with([&](db::Connection& conn) {
    db::Transaction tx(conn);
    DependencyReport r = dependency_report(conn, bill_id);
    if (r.status == "draft") throw CommandError(msg::kDraftNotCancellable);
    if (r.status == "cancelled") throw CommandError(format(msg::kAlreadyCancelled, r.number));
    reverse_bill_effects(conn, bill_id, r, "bill_cancellation", user);
    db::execute(conn,
                "UPDATE bills SET status = 'cancelled', balance_due = 0, notes = TRIM(COALESCE(notes, '') || "
                "' [CANCELLED: ' || ?1 || ']'), updated_at = strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime') "
                "WHERE id = ?2",
                {reason, bill_id});
    tx.commit();
    return r;
  });
  audit::write_audit(ctx.app.db, {user, "billing", "cancel", report.number, dump_json(report.json),
                                  dump_json(Json{{"reason", reason}})});
  return format(msg::kBillCancelled, report.number);
}

Result secure_delete_bill(CommandContext& ctx, const Args& args) {
  const std::string user = guard_delete(ctx, args, msg::kDenyDeleteOrCancel);
  const std::string bill_id = args.str("billId");
  const std::string reason = args.opt_str("reason").value_or(msg::kDefaultDeleteReason);
  const DependencyReport report = ctx.app.db.with([&](db::Connection& conn) {
    db::Transaction tx(conn);
    DependencyReport r = dependency_report(conn, bill_id);
    // A cancelled bill's effects were undone when it was cancelled.
    if (r.status != "cancelled") reverse_bill_effects(conn, bill_id, r, "bill_deletion_reversal", user);
    db::execute(conn, "DELETE FROM bill_edits WHERE bill_id = ?1", {bill_id});
    db::execute(conn, "DELETE FROM bills WHERE id = ?1", {bill_id});
    if (const auto series = bill_series(r.number)) {
      db::execute(conn,
                  "INSERT OR REPLACE INTO freed_bill_numbers (bill_number, series, freed_at) "
                  "VALUES (?1, ?2, strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'))",
                  {r.number, *series});
    }
    tx.commit();
    return r;
  });
  audit::write_audit(ctx.app.db, {user, "billing", "delete", report.number, dump_json(report.json),
                                  dump_json(Json{{"reason", reason}})});
  return format(msg::kBillDeleted, report.number);
}

}  // namespace orv::bills
