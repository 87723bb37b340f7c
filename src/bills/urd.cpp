/*
 * Records old-metal purchases made outside a bill and moves URD rows from one status to the next
 * by hand. A purchase is checked in full before the database is touched, then gets its number and
 * its row in one transaction and starts as "received". From there a status change must follow the
 * table in allowed_transition. Both commands write their audit entry after the database callback
 * has returned, using the URD number it hands back.
 */
#include <fmt/format.h>

#include <cmath>
#include <map>
#include <set>

#include "app/app_context.hpp"
#include "audit/audit.hpp"
#include "auth/permissions.hpp"
#include "bills/commands.hpp"
#include "bills/messages.hpp"
#include "bills/old_metal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "db/bind.hpp"

namespace orv::bills {
namespace {

// Section 269ST of the Income-tax Act: no cash payment of two lakh rupees or more.
constexpr double kCashPayoutLimit = 200000;

// Where a URD row may go from each status by hand; the bill commands make rows "returned" themselves.
bool allowed_transition(const std::string& from, const std::string& to) {
  // "melted", "resold" and "returned" have no key here, so a row in one of them can go nowhere by
  // hand. Staying put is refused as well: "received" to "received" is not in the set.
  static const std::map<std::string, std::set<std::string>> kAllowed = {
      {"received", {"in_stock", "returned"}},
      {"in_stock", {"melted", "resold", "returned"}},
  };
  const auto it = kAllowed.find(from);
  return it != kAllowed.end() && it->second.contains(to);
}

}  // namespace

Result secure_save_urd_purchase(CommandContext& ctx, const Args& args) {
  const std::string user = auth::guard(ctx.app, args.str("token"),
                                       {"urd", "manage", std::pair<std::string, std::string>{"billing", "create"}},
                                       msg::kUnauthorized, msg::kDenyUrdPurchase);
  const Json& data = args.json("urdData");
  const std::string customer_id = text_field(data, "customerId");
  const std::string date = text_field(data, "date");
  const std::string payment_mode = text_field(data, "paymentMode", "cash");
  const std::string now = text_field(data, "now");

  if (date.empty()) throw CommandError(msg::kDateRequired);
  if (customer_id.empty()) throw CommandError(msg::kSellerRequired);
  if (payment_mode != "cash" && payment_mode != "bank") throw CommandError(msg::kPaymentMode);
  const OldMetalEntry e = old_metal_entry(data);
  // Written as "not above 0" so that NaN is refused too; a plain "<= 0" would let it through.
  if (!(e.gross_weight > 0) || !(e.rate_per_gram > 0)) throw CommandError(msg::kWeightAndRate);
  // The limit itself is refused: 199999.99 in cash passes, 200000 does not. A bank payment has no
  // upper limit here.
  if (payment_mode == "cash" && e.amount >= kCashPayoutLimit) throw CommandError(msg::kCashBlock);

  const std::string id = new_uuid();
  const std::string number = ctx.app.db.with([&](db::Connection& conn) {
    // The next number is read and used within one transaction, so a failed insert leaves no row
    // that holds it.
    db::Transaction tx(conn);
    const auto seller = seller_identity(conn, customer_id);
    std::string n = urd_number_text(next_urd_number(conn));
    try {
      // bill_id is NULL because no bill stands behind this purchase, and ?18 fills both created_at
      // and updated_at. Without a known seller identity the two seller columns are stored as NULL.
      db::execute(conn,
                  "INSERT INTO urd_purchases (id, urd_number, bill_id, customer_id, date, metal, purity, description, "
                  "gross_weight, deduction_pct, net_weight, fine_weight, rate_per_gram, amount, payment_mode, "
                  "seller_id_type, seller_id_ref, status, created_by, created_at, updated_at) VALUES (?1, ?2, NULL, "
                  "?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, 'received', ?17, ?18, ?18)",
                  {id, n, customer_id, date, e.metal, e.purity, e.description, e.gross_weight, e.deduction_pct,
                   e.net_weight, e.fine_weight, e.rate_per_gram, e.amount, payment_mode,
                   seller ? db::Param(seller->id_type) : db::Param(nullptr),
                   seller ? db::Param(seller->id_ref) : db::Param(nullptr), user, now});
    } catch (const db::DbError& err) {
      // Rethrown as a CommandError so that the database's text reaches the caller as the command's
      // answer.
      throw CommandError(msg::kUrdInsertError + std::string(err.what()));
    }
    tx.commit();
    return n;
  });

  audit::write_audit(ctx.app.db, {user, "urd", "purchase", number, "{}", dump_json(data)});
  // JSON has no NaN or infinity, so an amount that is not finite is answered as null.
  return Json{{"id", id}, {"urdNumber", number}, {"amount", std::isfinite(e.amount) ? Json(e.amount) : Json()}};
}

Result secure_update_urd_status(CommandContext& ctx, const Args& args) {
  const std::string user = auth::guard(ctx.app, args.str("token"),
                                       {"urd", "manage", std::pair<std::string, std::string>{"inventory", "edit"}},
                                       msg::kUnauthorized, msg::kDenyUrdStatus);
  const std::string urd_id = args.str("urdId");
  const std::string new_status = args.str("newStatus");

  // Carries the URD number and the former status out of the callback, where the audit entry needs
  // them.
  struct Change {
    std::string number, from;
  };
  const Change change = ctx.app.db.with([&](db::Connection& conn) {
    Change c;
    try {
      auto st = db::prepare(conn, "SELECT urd_number, status FROM urd_purchases WHERE id = ?1", {urd_id});
      if (!st.step()) throw CommandError(msg::kUrdNotFound);
      // A NULL status is read as empty text, which has no entry in the transition table, so every
      // change of such a row is refused.
      c = {st.column_text(0), db::column_text_if(st, 1).value_or("")};
    } catch (const db::DbError&) {
      // A failed read gets the same answer as an id without a row.
      throw CommandError(msg::kUrdNotFound);
    }
    if (!allowed_transition(c.from, new_status)) {
      throw CommandError(fmt::format(fmt::runtime(msg::kInvalidTransition), c.from, new_status));
    }
    // The former status was checked on this same connection within one callback. The time is the
    // database's own local clock, as this command takes no "now" from its caller.
    db::execute(conn,
                "UPDATE urd_purchases SET status = ?1, updated_at = strftime('%Y-%m-%dT%H:%M:%S', 'now', "
                "'localtime') WHERE id = ?2",
                {new_status, urd_id});
    return c;
  });

  audit::write_audit(ctx.app.db, {user, "urd", "status_change", change.number, dump_json(Json{{"status", change.from}}),
                                  dump_json(Json{{"status", new_status}})});
  return msg::kUrdStatusUpdated;
}

}  // namespace orv::bills
