/*
 * Answers what depends on a bill, and returns, cancels or deletes it. Each command checks the
 * permission first and then works from one dependency_report taken inside a transaction. The three
 * that change data must take that report before their first write, because it names the pieces,
 * points and money to undo as they stood. They commit last, so an exception on the way leaves the
 * bill as it was, and they write the audit entry only after the commit.
 */
#include <fmt/format.h>

#include "app/app_context.hpp"
#include "audit/audit.hpp"
#include "auth/permissions.hpp"
#include "bills/bill_numbers.hpp"
#include "bills/commands.hpp"
#include "bills/messages.hpp"
#include "bills/credit_note.hpp"
#include "bills/dues.hpp"
#include "bills/loyalty.hpp"
#include "bills/refunds.hpp"
#include "bills/reverse.hpp"
#include "core/error.hpp"
#include "db/bind.hpp"

namespace orv::bills {
namespace {

std::string guard_delete(CommandContext& ctx, const Args& args, const char* denial) {
  return auth::guard(ctx.app, args.str("token"), {"billing", "delete"}, msg::kInvalidSession, denial);
}

// fmt checks format strings at compile time; runtime() is needed because these messages arrive as
// plain pointers.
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

namespace {

// The lines a return takes back, by index into the bill's lines: those `wanted` names (ids), or
// every line not returned yet when it names none.
std::vector<std::size_t> lines_to_return(const DependencyReport& report, const EarlierReturns& earlier,
                                         const Json& wanted) {
  // Indexes are kept, not copies of the lines, because the caller uses the same index to find the
  // line's piece in report.line_pieces.
  std::vector<std::size_t> remaining;
  for (std::size_t i = 0; i < report.lines.size(); ++i) {
    if (earlier.line_ids.count(text_field(report.lines[i], "id")) == 0) remaining.push_back(i);
  }
  // No list at all means everything left. An empty list is different: it chooses nothing, which
  // the caller refuses while any line is left to return.
  if (wanted.is_null()) return remaining;
  if (!wanted.is_array()) throw CommandError(msg::kReturnLines);
  std::vector<std::size_t> chosen;
  for (const Json& id : wanted) {
    // The search covers only lines not returned yet, so an unknown id, an empty one or one
    // returned before refuses the whole request instead of being skipped.
    const auto it = std::find_if(remaining.begin(), remaining.end(), [&](std::size_t i) {
      return id.is_string() && !id.get<std::string>().empty() && text_field(report.lines[i], "id") == id;
    });
    if (it == remaining.end()) throw CommandError(msg::kReturnLines);
    // An id named twice takes its line back once.
    if (std::find(chosen.begin(), chosen.end(), *it) == chosen.end()) chosen.push_back(*it);
  }
  return chosen;
}

// Takes off what was credited before, separately for the taxable value and each tax. The floor at
// zero matters when earlier credits, each rounded to paise, add up to slightly more than the bill:
// 1000.00 less 1000.01 gives 0, not -0.01.
ReturnValue less(ReturnValue a, const ReturnValue& b) {
  a.taxable = std::max(0.0, to_paise(a.taxable - b.taxable));
  a.cgst = std::max(0.0, to_paise(a.cgst - b.cgst));
  a.sgst = std::max(0.0, to_paise(a.sgst - b.sgst));
  a.igst = std::max(0.0, to_paise(a.igst - b.igst));
  return a;
}

// `mode` is null when the money is kept as advance, since nothing is paid out then.
Json money_json(const MoneyBack& back, const SettleChoice& choice) {
  return {{"advanceRestored", back.advance},
          {"amount", back.money},
          {"settlement", choice.settlement},
          {"mode", choice.settlement == "refund" ? Json(choice.mode) : Json()}};
}

}  // namespace

Result secure_process_return(CommandContext& ctx, const Args& args) {
  const std::string user = guard_delete(ctx, args, msg::kDenyReturns);
  const Json& return_data = args.json("returnData");
  const std::string bill_id = text_field(return_data, "originalBillId");
  const SettleChoice choice = read_settle_choice(return_data);
  // A missing `lines` becomes null, which lines_to_return reads as every line left. value() works
  // only on a JSON object, hence the test.
  const Json wanted = return_data.is_object() ? return_data.value("lines", Json()) : Json();
  const std::string reason = text_field(return_data, "notes");
  Json answer;
  ctx.app.db.with([&](db::Connection& conn) {
    db::Transaction tx(conn);
    const DependencyReport report = dependency_report(conn, bill_id);
    // Cancelling is recorded in the bill's status but a full return in its type, so both fields
    // have to be looked at.
    if (report.status == "cancelled") throw CommandError(format(msg::kAlreadyCancelledReturn, report.number));
    if (report.type == "returned") throw CommandError(format(msg::kAlreadyReturned, report.number));
    if (report.status == "draft") throw CommandError(msg::kDraftNotCancellable);
    // Both are read before this return is recorded, so `earlier` holds only the returns made
    // before it.
    const ReturnedBill bill = returned_bill(conn, bill_id);
    const EarlierReturns earlier = earlier_returns(conn, bill_id);
    const auto chosen = lines_to_return(report, earlier, wanted);
    // Choosing the last lines left also counts as a whole return: with three lines and one
    // returned earlier, choosing the other two gives 2 == 2, and the bill is closed.
    std::size_t remaining = 0;
    for (const Json& line : report.lines) remaining += earlier.line_ids.count(text_field(line, "id")) == 0 ? 1 : 0;
    // A bill whose lines cannot be read is returned whole.
    const bool whole = chosen.size() == remaining;
    if (!whole && chosen.empty()) throw CommandError(format(msg::kNothingToReturn, report.number));

    Json lines = Json::array();
    for (const std::size_t i : chosen) lines.push_back(report.lines[i]);
    // A whole return credits the bill's value less the earlier credits, not the sum of its last
    // lines, so rounding cannot leave a remainder: 1000.00 with 333.33 credited before leaves
    // 666.67.
    const ReturnValue value = whole ? less(whole_bill_value(bill), earlier.value) : lines_value(bill, lines);
    const RecordedReturn recorded = record_return(conn, bill, lines, whole, value, reason, user);

    MoneyBack back;
    if (whole) {
      // These sums already leave out what earlier returns gave back, because money_back subtracted
      // it when the report was made.
      back = {report.advance_to_restore, report.money_to_settle};
      reverse_bill_effects(conn, bill_id, report, "sale_return", user);
      // The note replaces the bill's notes here, while a cancellation adds to them. The status is
      // left alone; the type is what blocks a second return.
      db::execute(conn,
                  "UPDATE bills SET bill_type = 'returned', notes = ?1, balance_due = 0, "
                  "updated_at = strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime') WHERE id = ?2",
                  {std::string(msg::kReturnedNote), bill_id});
    } else {
      for (const std::size_t i : chosen) {
        // A line without a registered piece has an empty entry and nothing to put back in stock.
        if (i < report.line_pieces.size() && report.line_pieces[i]) {
          put_piece_back(conn, *report.line_pieces[i], bill_id, "sale_return", user);
        }
      }
      // The goods first clear what is still owed on the bill; only the rest is money to give back.
      const double owed_off = std::min(report.balance_due, to_paise(value.total()));
      back = money_back_up_to(conn, bill_id, report.money, to_paise(value.total() - owed_off));
      db::execute(conn,
                  "UPDATE bills SET balance_due = MAX(0, ROUND(COALESCE(balance_due, 0) - ?1, 2)), "
                  "updated_at = strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime') WHERE id = ?2",
                  {owed_off, bill_id});
      if (report.points_awarded > 0 && bill.customer) {
        // What the customer keeps decides the points: a total of 10000 with 2000 returned before
        // and 3000 now leaves 5000. The min caps the result at the points already awarded, so a
        // return cannot raise them.
        const double kept = std::max(0.0, report.total - earlier.value.total() - value.total());
        const std::int64_t points = std::min(report.points_awarded, loyalty_points_for(kept));
        settle_points(conn, bill_id, bill.customer, report.points_awarded, bill.customer, points);
      }
    }
    // When nothing is left to give back, this writes no refund row.
    give_money_back(conn, {bill_id, report.number, bill.customer, "return", user, recorded.id}, back, choice);
    tx.commit();
    // Built inside the callback because credit_note_json still needs the connection.
    answer = {{"message", msg::kReturnProcessed},
              {"returnId", recorded.id},
              {"creditNoteNumber", recorded.credit_note_number.empty() ? Json() : Json(recorded.credit_note_number)},
              {"whole", whole},
              {"value", to_paise(value.total())},
              {"money", money_json(back, choice)},
              {"creditNote", recorded.credit_note_number.empty() ? Json() : credit_note_json(conn, recorded.id)}};
  });
  // Reached only when the callback has returned without throwing, so a refused return leaves no
  // audit entry here.
  audit::write_audit(ctx.app.db, {user, "billing", "delete", bill_id, "{}", dump_json(return_data)});
  return answer;
}

Result secure_cancel_bill(CommandContext& ctx, const Args& args) {
  const std::string user = guard_delete(ctx, args, msg::kDenyDeleteOrCancel);
  const std::string bill_id = args.str("billId");
  const std::string reason = args.opt_str("reason").value_or(msg::kDefaultCancelReason);
  const SettleChoice choice = read_settle_choice(args.raw());
  // The report is handed out of the callback because the audit entry and the answer need the bill
  // as it stood before cancelling.
  const DependencyReport report = ctx.app.db.with([&](db::Connection& conn) {
    db::Transaction tx(conn);
    DependencyReport r = dependency_report(conn, bill_id);
    if (r.status == "draft") throw CommandError(msg::kDraftNotCancellable);
    if (r.status == "cancelled") throw CommandError(format(msg::kAlreadyCancelled, r.number));
    reverse_bill_effects(conn, bill_id, r, "bill_cancellation", user);
    // The amounts come from the report, taken before the reversal, so undoing stock and points
    // does not alter them.
    give_money_back(conn, {bill_id, r.number, r.customer_id, "cancel", user, std::nullopt},
                    {r.advance_to_restore, r.money_to_settle}, choice);
    // Notes "Gift" and reason "Wrong item" become "Gift [CANCELLED: Wrong item]". COALESCE is
    // needed because NULL joined to text is NULL in SQL, and TRIM drops the leading space when
    // there were no notes.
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
  const SettleChoice choice = read_settle_choice(args.raw());
  const DependencyReport report = ctx.app.db.with([&](db::Connection& conn) {
    db::Transaction tx(conn);
    DependencyReport r = dependency_report(conn, bill_id);
    // A cancelled bill's effects were undone when it was cancelled.
    if (r.status != "cancelled") reverse_bill_effects(conn, bill_id, r, "bill_deletion_reversal", user);
    give_money_back(conn, {bill_id, r.number, r.customer_id, "delete", user, std::nullopt},
                    {r.advance_to_restore, r.money_to_settle}, choice);
    // The edit rows go first, while the bill they refer to still exists.
    db::execute(conn, "DELETE FROM bill_edits WHERE bill_id = ?1", {bill_id});
    db::execute(conn, "DELETE FROM bills WHERE id = ?1", {bill_id});
    // Only a number that bill_series recognises is offered for reuse. OR REPLACE lets a number
    // that was freed before be freed again with a new time.
    if (const auto series = bill_series(r.number)) {
      db::execute(conn,
                  "INSERT OR REPLACE INTO freed_bill_numbers (bill_number, series, freed_at) "
                  "VALUES (?1, ?2, strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'))",
                  {r.number, *series});
    }
    tx.commit();
    return r;
  });
  // The row is gone by now, so the audit entry relies on the report to describe what was deleted.
  audit::write_audit(ctx.app.db, {user, "billing", "delete", report.number, dump_json(report.json),
                                  dump_json(Json{{"reason", reason}})});
  return format(msg::kBillDeleted, report.number);
}

}  // namespace orv::bills
