#include <fmt/format.h>

#include <cctype>

#include "app/app_context.hpp"
#include "audit/audit.hpp"
#include "auth/admin_pin.hpp"
#include "auth/permissions.hpp"
#include "bills/bill_checks.hpp"
#include "bills/bill_data.hpp"
#include "bills/bill_stock.hpp"
#include "bills/commands.hpp"
#include "bills/dues.hpp"
#include "bills/loyalty.hpp"
#include "bills/messages.hpp"
#include "bills/old_metal.hpp"
#include "bills/settlement.hpp"
#include "bills/urd_sync.hpp"
#include "core/error.hpp"
#include "core/json_bounds.hpp"
#include "core/uuid.hpp"
#include "db/bind.hpp"

namespace orv::bills {
namespace {

// Runs `write`, answering a database failure as `prefix` followed by the engine's message.
template <class F>
void prefixed(const char* prefix, F&& write) {
  try {
    write();
  } catch (const db::DbError& e) {
    throw CommandError(prefix + std::string(e.what()));
  }
}

void insert_bill(db::Connection& conn, const BillData& b, const std::string& user) {
  prefixed(msg::kBillInsertError, [&] {
    db::execute(conn,
                "INSERT INTO bills (id, bill_number, bill_type, customer_id, date, items, subtotal, discount_amount, "
                "cgst, sgst, igst, total, payments, old_gold_exchange, balance_due, notes, billed_by_user_id, "
                "sales_person_id, status, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
                "?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?20)",
                {b.id,          b.bill_number,
                 b.bill_type,   db::text_or_null(b.customer),
                 b.date,        b.items,
                 b.subtotal,    b.discount_amount,
                 b.cgst,        b.sgst,
                 b.igst,        b.total,
                 b.payments,    b.old_gold_exchange,
                 b.balance_due, b.notes,
                 user,          db::text_or_null(b.sales_person),
                 b.status,      b.now});
  });
  db::execute(conn, "DELETE FROM freed_bill_numbers WHERE bill_number = ?1", {b.bill_number});
}

// The stored bill as it was before the change, for the edit history and the audit row.
std::string before_state(db::Connection& conn, const std::string& id) {
  std::string state;
  prefixed(msg::kBillNotFoundPrefix, [&] {
    auto st = db::prepare(conn,
                          "SELECT json_object('id', id, 'bill_number', bill_number, 'bill_type', bill_type, "
                          "'customer_id', customer_id, 'date', date, 'items', items, 'subtotal', subtotal, "
                          "'discount_amount', discount_amount, 'cgst', cgst, 'sgst', sgst, 'igst', igst, 'total', "
                          "total, 'payments', payments, 'old_gold_exchange', old_gold_exchange, 'balance_due', "
                          "balance_due, 'notes', notes, 'status', status) FROM bills WHERE id = ?1",
                          {id});
    if (!st.step()) throw db::DbError(msg::kNoRows);
    state = st.column_text(0);
  });
  return state;
}

// `biller` is who the bill names as billed by: the first biller of a final bill; whoever finalises a
// draft. `user` (the editor) goes to the edit history.
void update_bill(db::Connection& conn, const BillData& b, const std::string& user, const std::string& biller,
                 const std::string& before) {
  prefixed(msg::kBillUpdateError, [&] {
    db::execute(conn,
                "UPDATE bills SET bill_number = ?1, bill_type = ?2, customer_id = ?3, date = ?4, items = ?5, "
                "subtotal = ?6, discount_amount = ?7, cgst = ?8, sgst = ?9, igst = ?10, total = ?11, payments = ?12, "
                "old_gold_exchange = ?13, balance_due = ?14, notes = ?15, billed_by_user_id = ?16, "
                "sales_person_id = ?17, status = ?18, updated_at = ?19 WHERE id = ?20",
                {b.bill_number,
                 b.bill_type,
                 db::text_or_null(b.customer),
                 b.date,
                 b.items,
                 b.subtotal,
                 b.discount_amount,
                 b.cgst,
                 b.sgst,
                 b.igst,
                 b.total,
                 b.payments,
                 b.old_gold_exchange,
                 b.balance_due,
                 b.notes,
                 biller,
                 db::text_or_null(b.sales_person),
                 b.status,
                 b.now,
                 b.id});
  });
  prefixed(msg::kBillEditLogError, [&] {
    db::execute(conn,
                "INSERT INTO bill_edits (id, bill_id, edited_by, edited_at, before_state, reason) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                {new_uuid(), b.id, user, b.now, before, b.edit_reason});
  });
}

// Cash limits are about money received: a purchase pays out, and is not checked here.
bool receives_money(const BillData& b) {
  std::string type = b.bill_type;
  for (auto& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return type != "purchase";
}

// The admin a `creditOverride` {employeeId, pin} names, when their PIN checks out. Checked before
// the save takes the database lock (bcrypt takes a fifth of a second).
std::optional<std::string> override_admin(ipc::CommandContext& ctx, const std::string& caller, const Json& override) {
  if (!override.is_object()) return std::nullopt;
  return auth::check_admin_pin(ctx.app, caller, text_field(override, "employeeId"), text_field(override, "pin"))
      .admin_id;
}

// The customer's advance and older dues, in the bill's transaction. An edit first undoes what the
// stored bill did to the advance; money toward older dues is never taken again by an edit (the
// caller refuses it), so what the bill once paid there stays paid.
void settle(db::Connection& conn, const BillData& b, const Settlement& s, const StoredBill& old,
            const std::string& user, const std::string& mode) {
  const bool undone = b.is_update && old.customer && (old.advance_used > 0 || old.advance_added > 0);
  if (undone) undo_advance(conn, *old.customer, old.advance_used, old.advance_added);
  if (b.customer && (s.advance_used > 0 || s.advance_added > 0 || (undone && old.customer == b.customer))) {
    apply_advance(conn, *b.customer, s.advance_used, s.advance_added);
  }
  if (undone && old.customer != b.customer) apply_advance(conn, *old.customer, 0, 0);
  if (b.is_update || s.advance_used > 0 || s.advance_added > 0) {
    db::execute(conn, "UPDATE bills SET advance_used = ?1, advance_added = ?2 WHERE id = ?3",
                {s.advance_used, s.advance_added, b.id});
  }
  if (!(s.dues_paid > 0)) return;

  const Json entry = {{"type", mode.empty() ? "Cash" : mode},
                      {"date", b.now},
                      {"note", fmt::format(fmt::runtime(msg::kPaidWithBill), b.bill_number)},
                      {"accNote", ""},
                      {"paidWithBillId", b.id}};
  const auto applied = collect_oldest_dues_first(conn, {*b.customer, s.dues_paid, b.id, entry, b.now});
  db::execute(conn, "UPDATE bills SET dues_paid = ?1 WHERE id = ?2", {s.dues_paid, b.id});
  Json list = Json::array();
  for (const auto& a : applied) list.push_back({{"bill", a.bill_number}, {"amount", a.amount}});
  audit::write_audit_in(conn, {user, "credit_payments", "collect_payment", *b.customer, "{}",
                               dump_json({{"mode", entry["type"]},
                                          {"total", s.dues_paid},
                                          {"applied", std::move(list)},
                                          {"note", entry["note"]},
                                          {"paidWithBill", b.bill_number}})});
}

// A final sale that leaves the customer owing more than the shop's limit needs an admin: the
// biller, or the one whose PIN came with the save. An edit that does not raise what the same
// customer owes on the bill was allowed when it was first saved.
void check_credit_limit(db::Connection& conn, const BillData& b, const StoredBill& old, const std::string& user,
                        const std::optional<std::string>& admin) {
  if (!b.is_final() || b.is_estimate() || !b.customer || !(to_paise(b.balance_due) > 0)) return;
  if (b.is_update && !old.draft && old.customer == b.customer &&
      to_paise(b.balance_due) <= to_paise(old.balance_due)) {
    return;
  }
  const double limit = credit_limit(conn);
  if (!(limit > 0)) return;
  const double debt = previous_dues(conn, *b.customer, b.id) + b.balance_due;
  if (to_paise(debt) <= to_paise(limit)) return;
  if (auth::is_admin(conn, user)) return;
  if (!admin) throw CommandError(msg::kCreditLimit);
  audit::write_audit_in(conn, {user, "billing", "credit_override", b.bill_number, "{}",
                               dump_json({{"authorizedBy", *admin}, {"debt", debt}, {"limit", limit}})});
}

}  // namespace

namespace {

std::string stored_biller(db::Connection& conn, const std::string& bill_id, const std::string& fallback) {
  auto st = db::prepare(conn, "SELECT billed_by_user_id FROM bills WHERE id = ?1", {bill_id});
  if (!st.step()) return fallback;
  const auto biller = db::column_text_if(st, 0);
  return biller && !biller->empty() ? *biller : fallback;
}

}  // namespace

Result secure_save_bill(CommandContext& ctx, const Args& args) {
  const Json& raw = args.json("billData");
  BillData b = read_bill_data(raw);
  const char* action = b.is_update ? "edit" : "create";
  const auto need = b.is_update
                        ? auth::Need{"billing", "edit", std::pair<std::string, std::string>{"billing", "create"}}
                        : auth::Need{"billing", "create"};
  const std::string user = auth::guard(ctx.app, args.str("token"), need, msg::kUnauthorized,
                                       fmt::format(fmt::runtime(msg::kDenyBills), action));

  // JSON text nested past the reader's limit would be stored, then read as unreadable forever.
  for (const auto& [name, text] : {std::pair<const char*, const std::string*>{"items", &b.items},
                                   {"payments", &b.payments},
                                   {"oldGoldExchange", &b.old_gold_exchange}}) {
    JsonTextProblem problem = JsonTextProblem::None;
    if (!parse_bounded_json(*text, &problem) && problem == JsonTextProblem::TooDeep) {
      throw CommandError(fmt::format(fmt::runtime(msg::kTextTooDeep), name));
    }
  }
  Settlement settlement = read_settlement(raw);
  const PaymentsRead paid = read_payments(b.payments);
  if (!same_rupees(settlement.advance_used, paid.advance_credit)) throw CommandError(msg::kAdvanceUsedMismatch);
  if (receives_money(b) && cash_limit_reached(paid.cash)) throw CommandError(msg::kCashReceiptBlock);
  if (settlement.any() && !b.customer) throw CommandError(msg::kSettlementNeedsCustomer);
  const auto admin = override_admin(ctx, user, args.opt_json("creditOverride"));

  std::string before = "{}";
  std::vector<std::string> urd_numbers;
  ctx.app.db.with([&](db::Connection& conn) {
    db::Transaction tx(conn);
    StoredBill old;
    std::string biller = user;
    if (b.is_update) {
      before = before_state(conn, b.id);
      old = stored_bill(conn, b.id);
      if (!old.draft) {
        // Changing a stored bill is an edit, whatever the role may create.
        if (!auth::has_permission(conn, user, "billing", "edit")) {
          throw CommandError(fmt::format(fmt::runtime(msg::kDenyBills), "edit"));
        }
        if (old.status == "cancelled" || old.bill_type == "returned" || old.has_returns) {
          throw CommandError(fmt::format(fmt::runtime(msg::kNotEditable), b.bill_number));
        }
        // A stored final bill's money toward older dues was booked when it was first saved.
        if (settlement.dues_paid > 0) throw CommandError(msg::kDuesOnEdit);
        biller = stored_biller(conn, b.id, user);
        // The edit replaces the bill's own payments; what was collected on it since stays, and
        // the balance and any money beyond the bill follow from all of them.
        const EditedPayments payments = keep_collections(old.payments, b.payments);
        b.payments = payments.text;
        const double owed = to_paise(std::max(0.0, b.total - payments.collected));
        b.balance_due = to_paise(std::max(0.0, owed - payments.own));
        settlement.advance_added = to_paise(std::max(0.0, payments.own - owed));
      }
    }

    check_bill(raw, b, settlement, b.is_update && !old.draft);
    const bool books_effects = b.is_final() && !b.is_estimate();
    Json lines = parse_json(b.items);
    if (lines.is_array()) {
      const BillStockInput stock{b.id, b.bill_number, user, b.now, books_effects,
                                 old.booked_stock() && old.items ? std::optional<Json>(parse_json(*old.items))
                                                                 : std::nullopt};
      if (mark_bill_stock(conn, stock, lines)) b.items = dump_json(lines);
    }

    if (b.is_update) {
      update_bill(conn, b, user, biller, before);
    } else {
      insert_bill(conn, b, user);
    }

    if (books_effects) {
      auto entries = exchange_entries(b.old_gold_exchange);
      if (!entries.empty() || b.is_update) {
        urd_numbers = sync_bill_urd_purchases(conn, {b.id, b.customer_id, b.date, user, b.now, std::move(entries)});
      }
    }
    const std::int64_t points = points_earned(b.bill_type, b.status, b.customer.has_value(), b.total);
    settle_points(conn, b.id, old.customer, old.points_awarded, b.customer, points);
    if (b.is_final() && b.bill_type == "GST Invoice" && b.customer) update_tier(conn, *b.customer);
    settle(conn, b, settlement, old, user, paid.mode);
    check_credit_limit(conn, b, old, user, admin);
    audit::write_audit_in(conn, {user, "billing", action, b.bill_number, before, dump_json(raw)});
    tx.commit();
  });

  return Json{{"message", msg::kBillSaved}, {"urdNumbers", urd_numbers}};
}

}  // namespace orv::bills
