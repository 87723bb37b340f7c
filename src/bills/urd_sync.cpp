/*
 * Matches the URD rows of a bill to its exchange entries by position. The bill's rows are read
 * first and sorted into those that may still be rewritten, those to ignore and those that stop the
 * save; only then does writing begin. Entries take over the kept rows in number order, surplus
 * entries become new rows and surplus rows are marked returned. No transaction is opened here, so
 * after a throw midway it is the caller's transaction that must undo the rows already written.
 */
#include "bills/urd_sync.hpp"

#include "bills/messages.hpp"
#include "bills/old_metal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "db/bind.hpp"

namespace orv::bills {
namespace {

struct UrdRow {
  std::string id;
  std::string number;
  std::optional<std::string> status;
};

std::vector<UrdRow> rows_of_bill(db::Connection& conn, const std::string& bill_id) {
  // Sorts by the number from the fifth character on, so that 10 follows 9. The order must be
  // stable between saves, because entry i is paired with row i.
  auto st = db::prepare(conn,
                        "SELECT id, urd_number, status FROM urd_purchases WHERE bill_id = ?1 "
                        "ORDER BY CAST(substr(urd_number, 5) AS INTEGER) ASC",
                        {bill_id});
  std::vector<UrdRow> rows;
  while (st.step()) rows.push_back({st.column_text(0), st.column_text(1), db::column_text_if(st, 2)});
  return rows;
}

}  // namespace

std::vector<std::string> sync_bill_urd_purchases(db::Connection& conn, const BillUrdInput& in) {
  // Read once and written to every row below, so all rows of the bill show the same seller
  // identity.
  const auto seller = seller_identity(conn, in.customer_id);
  const db::Param id_type = seller ? db::Param(seller->id_type) : db::Param(nullptr);
  const db::Param id_ref = seller ? db::Param(seller->id_ref) : db::Param(nullptr);

  std::vector<UrdRow> kept;
  for (auto& row : rows_of_bill(conn, in.bill_id)) {
    if (row.status == "received") {
      // Returned rows are passed over: they are neither revived nor rewritten, and their numbers
      // stay with them.
      kept.push_back(std::move(row));
    } else if (row.status != "returned") {
      // A NULL status ends up here too, as it equals neither text. The throw comes before the
      // first write.
      throw CommandError(msg::kUrdLocked);
    }
  }

  // Read once and counted up locally for each new row. With 1 kept row and 3 entries, the first
  // entry rewrites the row and the other two take next and next + 1.
  std::int64_t next = next_urd_number(conn);
  std::vector<std::string> numbers;
  for (std::size_t i = 0; i < in.entries.size(); ++i) {
    const OldMetalEntry e = old_metal_entry(in.entries[i]);
    if (i < kept.size()) {
      try {
        // Payment mode, status, creator and creation time are left as they were; the row keeps its
        // id and URD number.
        db::execute(conn,
                    "UPDATE urd_purchases SET customer_id = ?1, date = ?2, metal = ?3, purity = ?4, "
                    "description = ?5, gross_weight = ?6, deduction_pct = ?7, net_weight = ?8, fine_weight = ?9, "
                    "rate_per_gram = ?10, amount = ?11, seller_id_type = ?12, seller_id_ref = ?13, updated_at = ?14 "
                    "WHERE id = ?15",
                    {in.customer_id, in.bill_date, e.metal, e.purity, e.description, e.gross_weight, e.deduction_pct,
                     e.net_weight, e.fine_weight, e.rate_per_gram, e.amount, id_type, id_ref, in.now, kept[i].id});
      } catch (const db::DbError& err) {
        throw CommandError(msg::kUrdUpdateError + std::string(err.what()));
      }
      numbers.push_back(kept[i].number);
      continue;
    }
    const std::string number = urd_number_text(next++);
    try {
      db::execute(conn,
                  "INSERT INTO urd_purchases (id, urd_number, bill_id, customer_id, date, metal, purity, description, "
                  "gross_weight, deduction_pct, net_weight, fine_weight, rate_per_gram, amount, payment_mode, "
                  "seller_id_type, seller_id_ref, status, created_by, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, "
                  "?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, 'adjustment', ?15, ?16, 'received', ?17, ?18, ?18)",
                  {new_uuid(), number, in.bill_id, in.customer_id, in.bill_date, e.metal, e.purity, e.description,
                   e.gross_weight, e.deduction_pct, e.net_weight, e.fine_weight, e.rate_per_gram, e.amount, id_type,
                   id_ref, in.user_id, in.now});
    } catch (const db::DbError& err) {
      throw CommandError(msg::kUrdInsertError + std::string(err.what()));
    }
    numbers.push_back(number);
  }

  // Runs only when there are fewer entries than kept rows: with 3 rows and 2 entries, the third
  // becomes "returned". The row is not deleted, so its number stays on record.
  for (std::size_t i = in.entries.size(); i < kept.size(); ++i) {
    db::execute(conn, "UPDATE urd_purchases SET status = 'returned', updated_at = ?1 WHERE id = ?2",
                {in.now, kept[i].id});
  }
  return numbers;
}

}  // namespace orv::bills
