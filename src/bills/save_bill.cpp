#include <fmt/format.h>

#include "app/app_context.hpp"
#include "audit/audit.hpp"
#include "auth/permissions.hpp"
#include "bills/bill_data.hpp"
#include "bills/bill_stock.hpp"
#include "bills/commands.hpp"
#include "bills/loyalty.hpp"
#include "bills/messages.hpp"
#include "bills/old_metal.hpp"
#include "bills/urd_sync.hpp"
#include "core/error.hpp"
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

void update_bill(db::Connection& conn, const BillData& b, const std::string& user, const std::string& before) {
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
                 user,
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

}  // namespace

Result secure_save_bill(CommandContext& ctx, const Args& args) {
  const Json& raw = args.json("billData");
  const BillData b = read_bill_data(raw);
  const char* action = b.is_update ? "edit" : "create";
  const auto need = b.is_update
                        ? auth::Need{"billing", "edit", std::pair<std::string, std::string>{"billing", "create"}}
                        : auth::Need{"billing", "create"};
  const std::string user = auth::guard(ctx.app, args.str("token"), need, msg::kUnauthorized,
                                       fmt::format(fmt::runtime(msg::kDenyBills), action));

  std::string before = "{}";
  std::vector<std::string> urd_numbers;
  ctx.app.db.with([&](db::Connection& conn) {
    db::Transaction tx(conn);
    if (b.is_update) {
      before = before_state(conn, b.id);
      update_bill(conn, b, user, before);
    } else {
      insert_bill(conn, b, user);
    }

    const bool books_effects = b.is_final() && !b.is_estimate();
    if (books_effects) {
      auto entries = exchange_entries(b.old_gold_exchange);
      if (!entries.empty() || b.is_update) {
        urd_numbers = sync_bill_urd_purchases(conn, {b.id, b.customer_id, b.date, user, b.now, std::move(entries)});
      }
    }
    if (!b.is_update && b.is_final() && b.bill_type == "GST Invoice" && b.customer) {
      award_loyalty(conn, *b.customer, b.total);
    }
    if (books_effects) mark_bill_stock(conn, {b.id, user, b.now, b.items, b.is_update});
    audit::write_audit_in(conn, {user, "billing", action, b.bill_number, before, dump_json(raw)});
    tx.commit();
  });

  return Json{{"message", msg::kBillSaved}, {"urdNumbers", urd_numbers}};
}

}  // namespace orv::bills
