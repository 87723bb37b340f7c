#include <array>

#include <fmt/format.h>

#include "db/schema.hpp"
#include "db/statement.hpp"

namespace orv::db {
namespace {

struct AddedColumn {
  std::string_view table, column, type_clause;
};

// Columns that older files lack, tested and added in this order.
constexpr std::array<AddedColumn, 9> kAddedColumns = {{
    {"bills", "status", "TEXT DEFAULT 'final'"},
    {"bills", "sales_person_id", "TEXT"},
    {"customers", "referred_by", "TEXT"},
    {"customers", "advance_balance", "REAL DEFAULT 0.0"},
    {"gold_rates", "gold_l_rate", "REAL"},
    {"gold_rates", "gold_l_type", "TEXT"},
    {"gold_rates", "silver_l_rate", "REAL"},
    {"gold_rates", "silver_l_type", "TEXT"},
    {"bills", "vendor_bill_number", "TEXT"},
}};

struct TimestampColumn {
  std::string_view table, column;
};

// Columns that older versions filled with the engine's UTC form "YYYY-MM-DD HH:MM:SS".
constexpr std::array<TimestampColumn, 20> kTimestampColumns = {{
    {"customers", "created_at"},
    {"vendors", "created_at"},
    {"karigars", "created_at"},
    {"karigar_jobs", "created_at"},
    {"items", "created_at"},
    {"repairs", "created_at"},
    {"repairs", "delivery_date"},
    {"girvi", "created_at"},
    {"schemes", "created_at"},
    {"scheme_enrollments", "created_at"},
    {"bills", "created_at"},
    {"bills", "updated_at"},
    {"stock_movements", "created_at"},
    {"urd_purchases", "created_at"},
    {"urd_purchases", "updated_at"},
    {"freed_bill_numbers", "freed_at"},
    {"users", "created_at"},
    {"users", "last_login"},
    {"delivery_challans", "created_at"},
    {"audit_log", "timestamp"},
}};

bool has_column(Connection& conn, std::string_view table, std::string_view column) {
  Statement st(conn, "SELECT COUNT(*) > 0 FROM pragma_table_info(?1) WHERE name = ?2");
  st.bind_text(1, table);
  st.bind_text(2, column);
  return st.step() && st.column_int(0) != 0;
}

}  // namespace

void migrate(Connection& conn) {
  for (const auto& c : kAddedColumns) {
    if (!has_column(conn, c.table, c.column)) {
      exec_one(conn, fmt::format("ALTER TABLE {} ADD COLUMN {} {}", c.table, c.column, c.type_clause));
    }
  }

  // An old purchase bill kept the vendor's own number in bill_number: move it to
  // vendor_bill_number and give the row the shop's own number. Runs once per row.
  exec_one(conn,
           "UPDATE bills SET vendor_bill_number = bill_number, bill_number = 'PUR-' || id "
           "WHERE bill_type = 'purchase' AND vendor_bill_number IS NULL");

  // A value in the engine's UTC form is read as UTC and rewritten as local time with a T; the
  // rewritten value no longer matches, so each value changes once.
  for (const auto& t : kTimestampColumns) {
    exec_one(conn, fmt::format("UPDATE {0} SET {1} = strftime('%Y-%m-%dT%H:%M:%S', {1}, 'localtime') "
                               "WHERE {1} GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] "
                               "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]'",
                               t.table, t.column));
  }
}

void bring_up_to_date(Connection& conn) {
  create_schema(conn);
  migrate(conn);
}

}  // namespace orv::db
