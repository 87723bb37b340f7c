#pragma once

#include <optional>
#include <string>
#include <vector>

#include "auth_support.hpp"
#include "core/json_bounds.hpp"

namespace orv::test {

// The error text of a result, or "(ok)".
inline std::string error_text(const ipc::Result& r) { return r.ok() ? "(ok)" : r.error(); }

// An application with a super admin, a cashier whose role grants nothing, and roles that grant
// one permission each; helpers to put customers, stock pieces and bills in place.
class BillTest : public AuthTest {
 protected:
  std::string admin;    // super admin
  std::string cashier;  // role "cashier" without a roles row: refused everywhere

  void SetUp() override {
    add_user({.id = "usr_admin", .employee_id = "ADMIN1", .super_admin = true, .role_id = "admin"});
    add_user({.id = "usr_cash", .employee_id = "CASH", .role_id = "cashier"});
    exec("DELETE FROM roles");  // the roles start-up adds; the cases below set their own
    exec(
        "INSERT INTO roles (id, name, permissions) VALUES "
        "('creator', 'Creator', '{\"billing\": {\"create\": true}}'), "
        "('editor', 'Editor', '{\"billing\": {\"edit\": true}}'), "
        "('stock', 'Stock', '{\"inventory\": {\"edit\": true}}'), "
        "('urd', 'URD', '{\"urd\": {\"manage\": true}}'), "
        "('deleter', 'Deleter', '{\"billing\": {\"delete\": true}}')");
    admin = session_for("usr_admin");
    cashier = session_for("usr_cash");
  }

  // A user with role `role` and a session for them.
  std::string session_with_role(const std::string& role) {
    add_user({.id = "usr_" + role, .employee_id = "E_" + role, .role_id = role});
    return session_for("usr_" + role);
  }

  void exec(const std::string& sql, std::initializer_list<db::Param> params = {}) {
    app->db.with([&](db::Connection& c) { db::execute(c, sql, params); });
  }

  void add_customer(const std::string& id, std::int64_t points = 0, std::optional<std::string> pan = std::nullopt,
                    std::optional<std::string> aadhaar = std::nullopt) {
    exec(
        "INSERT INTO customers (id, name, phone, loyalty_points, pan_number, aadhaar_last4) "
        "VALUES (?1, ?2, '9800000000', ?3, ?4, ?5)",
        {id, "Customer " + id, points, db::text_or_null(pan), db::text_or_null(aadhaar)});
  }

  void add_item(const std::string& id, const std::string& sku, const std::string& status = "in_stock",
                const std::string& name = "Ring") {
    exec("INSERT INTO items (id, sku, name, category, status) VALUES (?1, ?2, ?3, 'Gold', ?4)",
         {id, sku, name, status});
  }

  // A sale movement as the desk writes it after a save ("SALE" to "sold", referring to a line).
  void desk_sale(const std::string& item_id, const std::string& line_id) {
    exec("UPDATE items SET status = 'sold' WHERE id = ?1", {item_id});
    exec(
        "INSERT INTO stock_movements (id, item_id, movement, ref_type, ref_id, from_status, to_status, created_by, "
        "created_at) VALUES (?1, ?2, 'SALE', 'BILL', ?3, 'in_stock', 'sold', 'usr_admin', '2026-01-01T10:00:00')",
        {"desk-sale-" + std::to_string(++desk_sales_), item_id, line_id});
  }

  // A final GST invoice as the desk sends it, nothing paid yet; `extra` overrides or adds keys.
  static ipc::Json bill(const std::string& id, const std::string& number, double total, ipc::Json extra = {}) {
    ipc::Json b = {{"id", id},
                   {"billNumber", number},
                   {"billType", "GST Invoice"},
                   {"customerId", ""},
                   {"date", "2026-02-10T11:00:00"},
                   {"items", "[]"},
                   {"subtotal", total},
                   {"total", total},
                   {"payments", "[]"},
                   {"balanceDue", total},
                   {"now", "2026-02-10T11:00:00"}};
    if (extra.is_object()) b.update(extra);
    // The subtotal the total follows from, old metal taken in and taxes counted, unless given.
    if (!extra.is_object() || !extra.contains("subtotal")) {
      double exchange = 0;
      if (b.contains("oldGoldExchange") && b.at("oldGoldExchange").is_string()) {
        // Bounded: some cases send text nested far too deep on purpose.
        const auto parsed = parse_bounded_json(b.at("oldGoldExchange").get<std::string>());
        const ipc::Json list = parsed ? *parsed : ipc::Json();
        for (const auto& e : list.is_array() ? list : ipc::Json::array({list})) {
          if (!e.is_object()) continue;
          exchange += e.value("weight", 0.0) * e.value("metalRate", 0.0) * (1 - e.value("deductionPercent", 0.0) / 100);
        }
      }
      const double taxes = b.value("cgst", 0.0) + b.value("sgst", 0.0) + b.value("igst", 0.0);
      b["subtotal"] = b["total"].get<double>() + exchange - taxes;
    }
    return b;
  }

  ipc::Result save(const ipc::Json& bill_data, const std::string& token = "") {
    return call("secure_save_bill", {{"token", token.empty() ? admin : token}, {"billData", bill_data}});
  }

  std::string item_status(const std::string& id) {
    const auto v = value("SELECT status FROM items WHERE id = ?", {id});
    return v.is_string() ? v.get<std::string>() : "(none)";
  }

  std::int64_t count(const std::string& sql, const std::vector<std::string>& params = {}) {
    return value(sql, params).get<std::int64_t>();
  }

  int desk_sales_ = 0;

  // Runs `act` once with each trigger in place that makes one write of it fail with `error`:
  // every time the answer is that error and the file is as it was.
  template <class F>
  void each_failure_changes_nothing(std::initializer_list<const char*> triggers, const char* error, F&& act) {
    for (const char* trigger : triggers) {
      exec(std::string("CREATE TRIGGER fail_midway ") + trigger);
      const auto before = snapshot();
      EXPECT_EQ(error_text(act()), error) << trigger;
      EXPECT_EQ(snapshot(), before) << trigger;
      exec("DROP TRIGGER fail_midway");
    }
  }

  // Every object and row of the file, for "nothing changed" checks.
  std::string snapshot() {
    return app->db.with([](db::Connection& c) { return dump(c); });
  }
};

}  // namespace orv::test
