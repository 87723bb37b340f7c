// Every statement of the catalogue, run through db_query / db_execute by a role that grants
// nothing, by each role start-up adds and by the super admin, against the table of who may run it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "auth_support.hpp"
#include "db/catalogue.hpp"
#include "db/messages.hpp"

using namespace orv;
using ipc::Json;

namespace {

// The callers besides the super admin, who may run everything.
enum Caller : unsigned { kNobody = 1, kCashier = 2, kManager = 4, kAdmin = 8 };
constexpr unsigned kAnyone = kNobody | kCashier | kManager | kAdmin;
constexpr unsigned kCashierUp = kCashier | kManager | kAdmin;
constexpr unsigned kManagerUp = kManager | kAdmin;
constexpr unsigned kAdminOnly = kAdmin;

enum Kind { kQuery, kExecute };

struct Row {
  const char* name;
  const char* needs;  // the file's "-- needs:" permission, "" when it names none
  unsigned who;
  Kind kind;
  std::vector<std::string> params;
  int count;  // rows read or changed when the caller may run it, on the fixture below
};

const std::string kNull = "__SQL_NULL__";
const std::string kDraftId = "a1b2c3d4-0000-4000-8000-000000000001";

// `today` is the back end's local date: the rates statement records only around it.
std::vector<Row> table(const std::string& today) {
  const std::string t = "2026-03-01T10:00:00";
  return {
      {"analytics/bills", "reports.view", kAdminOnly, kQuery, {"2026-03-01", "2026-03-31"}, 5},
      {"analytics/lines", "reports.view", kAdminOnly, kQuery, {"2024-11-01", "2024-11-30"}, 2},
      {"analytics/urd_days", "reports.view", kAdminOnly, kQuery, {"2026-03-01", "2026-03-31"}, 1},
      {"audit/modules", "audit.view", kAdminOnly, kQuery, {}, 1},
      {"audit/page", "audit.view", kAdminOnly, kQuery, {"", "", "9999", "", "100"}, 1},
      {"audit/stretch_end", "audit.view", kAdminOnly, kQuery, {"9999", "", "0"}, 1},
      {"bills/by_number", "billing.view", kAdminOnly, kQuery, {"1"}, 1},
      {"bills/draft_insert", "billing.create", kCashierUp, kExecute,
       {kDraftId, "DRAFT-A1B2C3D4", "GST Invoice", "c1", t, "[]", "0", "0", "0", "0", "0", "0", "[]", "", "0", "",
        "usr_cashier", t, t},
       1},
      {"bills/draft_update", "billing.create", kCashierUp, kExecute,
       {"c1", t, "[]", "0", "0", "0", "0", "0", "0", "[]", "", "0", "", "usr_cashier", t, "GST Invoice", "d1"},
       1},
      {"bills/freed_number_est", "billing.create", kCashierUp, kQuery, {"EST"}, 1},
      {"bills/freed_number_inv", "billing.create", kCashierUp, kQuery, {"INV"}, 1},
      {"bills/highest_number_est", "billing.create", kCashierUp, kQuery, {}, 1},
      {"bills/highest_number_inv", "billing.create", kCashierUp, kQuery, {}, 1},
      {"bills/mark_printed", "billing.create", kCashierUp, kExecute, {"b1"}, 1},
      {"bills/previous_dues", "billing.create", kCashierUp, kQuery, {"c1", ""}, 1},
      {"bills/sales_person_name", "billing.create", kCashierUp, kQuery, {"b1"}, 1},
      {"challans/by_id", "inventory.view", kAdminOnly, kQuery, {"dc1"}, 1},
      {"challans/highest_number", "inventory.view", kAdminOnly, kQuery, {}, 1},
      {"challans/list_count", "inventory.view", kAdminOnly, kQuery, {"", "%%"}, 1},
      {"challans/list_page", "inventory.view", kAdminOnly, kQuery, {"branch", "%branch%", "50", "0"}, 1},
      {"challans/stock_search", "inventory.view", kAdminOnly, kQuery, {"ring", "%ring%", "51", "0"}, 1},
      {"challans/tag_lookup", "inventory.view", kAdminOnly, kQuery, {"G-1"}, 1},
      {"credit/debtors", "credit_payments.view", kCashierUp, kQuery, {"2026-03-01", "2026-03-31", "usr_cashier"}, 2},
      {"credit/sales_people", "credit_payments.view", kCashierUp, kQuery, {}, 5},
      {"credit/unpaid_bills", "credit_payments.view", kCashierUp, kQuery, {"", "", "", R"(["c1","c2","c3"])"}, 1},
      {"customers/advance", "billing.create", kCashierUp, kQuery, {"c1"}, 1},
      {"customers/bills_of_customer", "customers.view", kCashierUp, kQuery, {"c1"}, 2},
      {"customers/by_id", "customers.view", kCashierUp, kQuery, {"c1"}, 1},
      {"customers/delete", "customers.delete", kManagerUp, kExecute, {"c3"}, 1},
      {"customers/directory_by_name", "customers.view", kCashierUp, kQuery, {"", "", kNull, "100", "0"}, 3},
      {"customers/directory_by_newest", "customers.view", kCashierUp, kQuery, {"", "", kNull, "100", "0"}, 3},
      {"customers/directory_by_points", "customers.view", kCashierUp, kQuery, {"", "", kNull, "100", "0"}, 3},
      {"customers/directory_count", "customers.view", kCashierUp, kQuery, {"ravi", "", kNull}, 1},
      {"customers/girvi_of_customer", "customers.view", kCashierUp, kQuery, {"c1"}, 1},
      {"customers/insert", "customers.create", kCashierUp, kExecute,
       {"c9", "Meena", "9000000009", kNull, kNull, kNull, kNull, kNull, "Regular", kNull, kNull, kNull}, 1},
      {"customers/linked_bills", "customers.delete", kManagerUp, kQuery, {"c1"}, 2},
      {"customers/linked_girvi", "customers.delete", kManagerUp, kQuery, {"c1"}, 1},
      {"customers/linked_repairs", "customers.delete", kManagerUp, kQuery, {"c1"}, 1},
      {"customers/linked_schemes", "customers.delete", kManagerUp, kQuery, {"c1"}, 1},
      {"customers/page", "customers.view", kCashierUp, kQuery, {"", "", "100"}, 3},
      {"customers/same_keys", "customers.view", kCashierUp, kQuery, {"9876543210", "", "", ""}, 1},
      {"customers/schemes_of_customer", "customers.view", kCashierUp, kQuery, {"c1"}, 1},
      {"customers/search", "customers.view", kCashierUp, kQuery, {"asha", "10"}, 1},
      {"customers/tiers", "customers.view", kCashierUp, kQuery, {}, 1},
      {"customers/update", "customers.edit", kCashierUp, kExecute,
       {"Asha M", "9876543210", kNull, kNull, kNull, kNull, kNull, "Regular", kNull, kNull, kNull, "c1"}, 1},
      {"customers/update_pan", "customers.edit", kCashierUp, kExecute, {"ABCDE1234F", "c1"}, 1},
      {"customers/urd_of_customer", "customers.view", kCashierUp, kQuery, {"c1"}, 1},
      {"daybook/bill", "billing.view", kAdminOnly, kQuery, {"b1"}, 1},
      {"daybook/count", "billing.view", kAdminOnly, kQuery, {"2026-03-01", "2026-03-01", ""}, 1},
      {"daybook/page", "billing.view", kAdminOnly, kQuery, {"2026-03-01", "2026-03-01", "ash", "100", "0"}, 2},
      {"girvi/active_positions", "girvi.view", kManagerUp, kQuery, {}, 1},
      {"girvi/by_id", "girvi.view", kManagerUp, kQuery, {"g1"}, 1},
      {"girvi/close", "girvi.edit", kManagerUp, kExecute, {"g1"}, 1},
      {"girvi/count", "girvi.view", kManagerUp, kQuery, {"closed", ""}, 1},
      {"girvi/insert", "girvi.create", kManagerUp, kExecute,
       {"grv_1", "R-000001", "c1", "Ring (5 g)", "30000", "20000", "simple", "2", "monthly", "2026-03-01", "", ""}, 1},
      {"girvi/load_config", "girvi.view", kManagerUp, kQuery, {}, 1},
      {"girvi/page", "girvi.view", kManagerUp, kQuery, {"active", "ash", "50", "0"}, 1},
      {"girvi/save_config", "settings.edit", kAdminOnly, kExecute, {"{}"}, 1},
      {"girvi/tab_counts", "girvi.view", kManagerUp, kQuery, {}, 1},
      {"items/by_id", "inventory.view", kAdminOnly, kQuery, {"itm_1"}, 1},
      {"items/huid_match", "billing.create", kCashierUp, kQuery, {"AB12CD"}, 1},
      {"items/insert", "inventory.create", kAdminOnly, kExecute,
       {"itm_2", "G-2", "G2", "Chain", "Gold", "Chain", "Gold", "22K", "10", "0", "10", "9.16", "per_gram", "0", "7113",
        kNull, "0", "0", kNull, kNull},
       1},
      {"items/label_search", "inventory.view", kAdminOnly, kQuery, {"%ab12%"}, 1},
      {"items/list_count", "inventory.view", kAdminOnly, kQuery, {"in_stock", "", "", "", "", "0"}, 1},
      {"items/list_page", "inventory.view", kAdminOnly, kQuery, {"in_stock", "Gold", "", "5.5", "%5.5%", "0", "100", "0"}, 1},
      {"items/pool_rows", "inventory.view", kAdminOnly, kQuery, {"in_stock", "", "", "", ""}, 1},
      {"items/registry_by_sku", "inventory.view", kAdminOnly, kQuery, {"G-1"}, 1},
      {"items/registry_lookup", "inventory.view", kAdminOnly, kQuery, {"AB12CD"}, 1},
      {"items/registry_update", "inventory.edit", kCashierUp, kExecute,
       {"Ring", "Gold", "Ring", "22K", "5.5", "0", "5.5", "5.038", "AB12CD", "G-1"}, 1},
      {"items/set_barcode", "inventory.edit", kCashierUp, kExecute, {"G1", "itm_1"}, 1},
      {"items/stock_search", "billing.create", kCashierUp, kQuery, {"ring", "%ring%", "50", "0"}, 1},
      {"items/stock_summary", "inventory.view", kAdminOnly, kQuery, {}, 1},
      {"items/subcategories", "inventory.view", kAdminOnly, kQuery, {}, 0},
      {"items/tab_counts", "inventory.view", kAdminOnly, kQuery, {}, 1},
      {"items/tag_lookup", "billing.create", kCashierUp, kQuery, {"G-1"}, 1},
      {"items/update", "inventory.edit", kCashierUp, kExecute,
       {"G-1", "G1", "Ring", "Gold", "Ring", "Gold", "22K", "5.5", "0", "5.5", "5.038", "per_gram", "0", "7113", "AB12CD",
        "0", "0", "in_stock", kNull, kNull, "itm_1"},
       1},
      {"karigars/active", "karigars.view", kManagerUp, kQuery, {}, 1},
      {"karigars/completed_recent", "karigars.view", kManagerUp, kQuery, {}, 1},
      {"karigars/counts", "karigars.view", kManagerUp, kQuery, {}, 1},
      {"karigars/directory_page", "karigars.view", kManagerUp, kQuery, {"24", "0"}, 2},
      {"karigars/insert", "karigars.create", kManagerUp, kExecute, {"krg_9", "Mohan Soni", "9800000001", "Chains", "12.5"}, 1},
      {"karigars/issue_job", "karigars.create", kManagerUp, kExecute,
       {"kjob_9", "k1", "5x Gold Bangles", "50.000", "22K", "2026-03-01 10:00:00", "2026-03-04"}, 1},
      {"karigars/long_out", "karigars.view", kManagerUp, kQuery, {"2026-01-01"}, 1},
      {"karigars/pending_page", "karigars.view", kManagerUp, kQuery, {"20", "0"}, 2},
      {"purchases/bill_count", "purchases.view", kManagerUp, kQuery, {"inv-7"}, 1},
      {"purchases/bill_page", "purchases.view", kManagerUp, kQuery, {"", "50", "0"}, 2},
      {"purchases/summary", "purchases.view", kManagerUp, kQuery, {}, 1},
      {"purchases/vendor_insert", "purchases.create", kManagerUp, kExecute,
       {"ven_9", "Sona Gold", "9800000009", "", "", ""}, 1},
      {"purchases/vendor_page", "purchases.view", kManagerUp, kQuery, {"50", "0"}, 2},
      {"purchases/vendors", "purchases.view", kManagerUp, kQuery, {}, 2},
      {"rates/for_bill_date", "", kAnyone, kQuery, {today}, 1},
      {"rates/insert", "billing.create", kCashierUp, kExecute,
       {"rate_9", today, "7450", "8133.19", "90", "usr_cashier", t, "0", "per_gram", "0", "per_gram"}, 1},
      {"rates/l_rates", "", kAnyone, kQuery, {}, 1},
      {"rates/today", "", kAnyone, kQuery, {today}, 1},
      {"repairs/any_customer", "repairs.view", kCashierUp, kQuery, {}, 1},
      {"repairs/board_column", "repairs.view", kCashierUp, kQuery, {"in_progress", "RAVI", "10"}, 1},
      {"repairs/by_id", "repairs.view", kCashierUp, kQuery, {"r3"}, 1},
      {"repairs/free_number", "repairs.create", kCashierUp, kQuery, {}, 1},
      {"repairs/insert", "repairs.create", kCashierUp, kExecute,
       {"rep_1", "REP-5000", "c1", "", "Ring", "Resize", "2026-03-01", "2026-03-04", "250.5", ""}, 1},
      {"repairs/karigars", "repairs.create", kCashierUp, kQuery, {}, 2},
      {"repairs/page", "repairs.view", kCashierUp, kQuery, {"asha", "50", "0"}, 1},
      {"repairs/stage_counts", "repairs.view", kCashierUp, kQuery, {"bangle"}, 1},
      {"reports/bill_payments", "reports.view", kAdminOnly, kQuery, {"2025-06-15", "2025-06-30"}, 1},
      {"reports/bill_refunds", "reports.view", kAdminOnly, kQuery, {"2026-03-01", "2026-03-31"}, 1},
      {"reports/girvi", "reports.view", kAdminOnly, kQuery, {}, 2},
      {"reports/job_work", "reports.view", kAdminOnly, kQuery, {"2026-03-31"}, 2},
      {"reports/outstanding", "reports.view", kAdminOnly, kQuery, {today}, 1},
      {"reports/purchase_register", "reports.view", kAdminOnly, kQuery, {"2025-06-01", "2025-06-30"}, 1},
      {"reports/repairs_delivered", "reports.view", kAdminOnly, kQuery, {"2025-06-01", "2025-06-30"}, 1},
      {"reports/sales_register", "reports.view", kAdminOnly, kQuery, {"2026-03-01", "2026-03-31", "0"}, 1},
      {"reports/sales_register_count", "reports.view", kAdminOnly, kQuery, {"2026-03-01", "2026-03-31", "0"}, 1},
      {"reports/scheme_installments", "reports.view", kAdminOnly, kQuery, {}, 2},
      {"reports/statement_bills", "reports.view", kAdminOnly, kQuery, {"c1"}, 1},
      {"reports/statement_customer", "reports.view", kAdminOnly, kQuery, {"c1"}, 1},
      {"reports/statement_girvi", "reports.view", kAdminOnly, kQuery, {"c1"}, 1},
      {"reports/statement_refunds", "reports.view", kAdminOnly, kQuery, {"c1", "2026-03-01", "2026-03-31"}, 1},
      {"reports/statement_schemes", "reports.view", kAdminOnly, kQuery, {"c1"}, 1},
      {"reports/statement_urd", "reports.view", kAdminOnly, kQuery, {"c1", "2026-03-01", "2026-03-31"}, 1},
      {"reports/stock_in_hand", "reports.view", kAdminOnly, kQuery, {}, 1},
      {"reports/urd_paid", "reports.view", kAdminOnly, kQuery, {"2025-06-01", "2025-06-30"}, 1},
      {"roles/list", "users.view", kAdminOnly, kQuery, {}, 4},
      {"schemes/enroll", "schemes.create", kManagerUp, kExecute, {"s_en_9", "s1", "c2", "2026-03-01"}, 1},
      // e2's scheme type is gone: no card for it.
      {"schemes/enrollments_page", "schemes.view", kCashierUp, kQuery, {"", "24", "0"}, 1},
      {"schemes/enrollments_summary", "schemes.view", kCashierUp, kQuery, {"mature"}, 1},
      {"schemes/insert_template", "schemes.create", kManagerUp, kExecute,
       {"sch_9", "Swarna Nidhi 11+1", "11", "5000", "free_installment", "1"}, 1},
      {"schemes/templates", "schemes.view", kCashierUp, kQuery, {}, 1},
      {"shop_config/load_bullion_feed", "billing.create", kCashierUp, kQuery, {}, 1},
      {"shop_config/load_label_settings", "", kAnyone, kQuery, {}, 1},
      {"shop_config/load_settings", "", kAnyone, kQuery, {}, 1},
      {"shop_config/save_bullion_feed", "settings.edit", kAdminOnly, kExecute, {"{}"}, 1},
      {"shop_config/save_credit_config", "settings.edit", kAdminOnly, kExecute, {"{}"}, 1},
      {"shop_config/save_gst_config", "settings.edit", kAdminOnly, kExecute, {"{}"}, 1},
      {"shop_config/save_label_settings", "settings.edit", kAdminOnly, kExecute, {"{}"}, 1},
      {"shop_config/save_print_settings", "settings.edit", kAdminOnly, kExecute, {"{}"}, 1},
      {"shop_config/save_shortcuts", "settings.edit", kAdminOnly, kExecute, {"{}"}, 1},
      // URD-1 and URD-10 hold "URD-1"; URD-2 does not.
      {"urd/page", "urd.manage", kCashierUp, kQuery, {kNull, kNull, kNull, kNull, "%URD-1%", "50", "0"}, 2},
      {"urd/summary", "urd.manage", kCashierUp, kQuery, {"2026-02-01", "2026-03-31", kNull, kNull, kNull}, 3},
      {"users/active", "billing.create", kCashierUp, kQuery, {}, 5},
      {"users/list", "users.view", kAdminOnly, kQuery, {}, 5},
      {"whatsapp/clear", "settings.edit", kAdminOnly, kExecute, {"919000000003"}, 1},
      {"whatsapp/not_on_whatsapp", "customers.view", kCashierUp, kQuery, {}, 1},
      {"whatsapp/record_status", "customers.view", kCashierUp, kExecute, {"919876543210", "no"}, 1},
      {"whatsapp/status", "customers.view", kCashierUp, kQuery, {"919123456780"}, 1},
  };
}

class CatalogueWalk : public test::AuthTest {
 protected:
  std::string today;

  void SetUp() override {
    // The roles start-up added (cashier, manager, admin), and one that grants nothing.
    add_user({.id = "usr_nobody", .employee_id = "N1", .role_id = "trainee"});
    add_user({.id = "usr_cashier", .employee_id = "C1", .role_id = "cashier"});
    add_user({.id = "usr_manager", .employee_id = "M1", .role_id = "manager"});
    add_user({.id = "usr_admin", .employee_id = "A1", .role_id = "admin"});
    add_user({.id = "usr_owner", .employee_id = "OWNER", .super_admin = true, .role_id = "admin"});
    today = value("SELECT date('now', 'localtime')").get<std::string>();
    app->db.with([&](db::Connection& c) {
      c.exec(R"(
        INSERT INTO roles (id, name, permissions) VALUES ('trainee', 'Trainee', '{}');
        INSERT INTO customers (id, name, phone, advance_balance, created_at) VALUES
          ('c1', 'Asha', '9876543210', 2000, '2024-01-01T10:00:00'),
          ('c2', 'Ravi', '9123456780', 0, '2024-01-01T10:00:00'),
          ('c3', 'Kiran', '9000000003', 0, '2024-01-01T10:00:00');
        INSERT INTO bills (id, bill_number, bill_type, customer_id, date, items, total, balance_due, status,
                           sales_person_id) VALUES
          ('b1', '1', 'GST Invoice', 'c1', '2026-03-01T10:00:00', '[]', 10000, 500, 'final', 'usr_cashier'),
          ('b2', 'EST-2', 'Estimate', 'c2', '2026-03-01T11:00:00', '[]', 800, 0, 'final', NULL),
          ('d1', 'DRAFT-D1000000', 'GST Invoice', 'c1', '2026-03-01T12:00:00', '[]', 300, 300, 'draft', NULL);
        INSERT INTO freed_bill_numbers (bill_number, series) VALUES ('7', 'INV'), ('EST-3', 'EST');
        INSERT INTO girvi (id, receipt_number, customer_id) VALUES ('g1', 'R-1', 'c1');
        INSERT INTO repairs (id, receipt_number, customer_id) VALUES ('r1', 'RP-1', 'c1');
        INSERT INTO scheme_enrollments (id, scheme_id, customer_id) VALUES ('e1', 's1', 'c1');
        INSERT INTO urd_purchases (id, urd_number, customer_id, date, metal, purity, gross_weight, net_weight,
                                   rate_per_gram, amount) VALUES
          ('u1', 'URD-1', 'c1', '2026-03-01', 'Gold', '22K', 2, 2, 7000, 14000);
        INSERT INTO items (id, sku, name, category, purity, gross_weight, huid, status, created_at) VALUES
          ('itm_1', 'G-1', 'Ring', 'Gold', '22K', 5.5, 'AB12CD', 'in_stock', '2024-01-02T10:00:00');
        INSERT INTO shop_config (key, value) VALUES ('gst_config', '{}'), ('bullion_feed', '{}'),
          ('label_settings', '{"profiles":[]}');
        INSERT INTO audit_log (id, timestamp, user_id, module, action, record_ref) VALUES
          ('a1', '2026-03-01T10:00:00', 'usr_owner', 'billing', 'create', '1');
        -- reports: a walk-in bill of June 2025 collected ten days later, a vendor bill, money given
        -- back on b1, old gold bought for cash, a delivered repair.
        INSERT INTO vendors (id, name) VALUES ('v1', 'Sona Traders');
        INSERT INTO bills (id, bill_number, bill_type, customer_id, vendor_id, date, items, total, payments,
                           balance_due, status, created_at, updated_at) VALUES
          ('rb1', '90', 'GST Invoice', NULL, NULL, '2025-06-10T11:00:00', '[]', 1000,
           '[{"type":"Cash","amount":600,"date":"2025-06-10T11:00:00"},{"type":"UPI","amount":400,"date":"2025-06-20T10:00:00","kind":"collection"}]',
           0, 'final', '2025-06-10T11:00:00', '2025-06-20T10:00:00'),
          ('rp1', 'PUR-rp1', 'purchase', NULL, 'v1', '2025-06-12', '[]', 5000,
           '[{"date":"2025-06-12","amount":5000,"mode":"bank_transfer","notes":"Initial Payment"}]',
           0, 'final', '2025-06-12T12:00:00', '2025-06-12T12:00:00');
        INSERT INTO bill_refunds (id, bill_id, bill_number, customer_id, action, settlement, mode, amount, date)
          VALUES ('rf1', 'b1', '1', 'c1', 'cancel', 'refund', 'Cash', 200, '2026-03-02T10:00:00');
        INSERT INTO urd_purchases (id, urd_number, customer_id, date, metal, purity, gross_weight, net_weight,
                                   rate_per_gram, amount, payment_mode) VALUES
          ('u2', 'URD-2', 'c2', '2025-06-15', 'Gold', '22K', 1, 1, 7000, 7000, 'cash');
        INSERT INTO repairs (id, receipt_number, customer_id, item_description, delivery_date, actual_cost, status)
          VALUES ('r2', 'RP-2', 'c2', 'Chain', '2025-06-15T17:00:00', 300, 'delivered');
        -- analytics: a walk-in sale of November 2024 with a ring and a chain.
        INSERT INTO bills (id, bill_number, bill_type, date, items, total, balance_due, status) VALUES
          ('an1', 'AN-1', 'GST Invoice', '2024-11-05T12:00:00',
           '[{"name":"Ring","grossWeight":4.2,"totalValue":30000},{"name":"Chain","grossWeight":8,"totalValue":60000}]',
           90000, 0, 'final');
        -- whatsapp: one number that opened, one marked as not on WhatsApp.
        INSERT INTO whatsapp_numbers (phone, status, checked_at) VALUES
          ('919123456780', 'yes', '2026-03-01T10:00:00'), ('919000000003', 'no', '2026-03-02T10:00:00');
        -- girvi: a closed loan beside the active one, and the shop's girvi settings.
        INSERT INTO girvi (id, receipt_number, customer_id, loan_amount, status, payments) VALUES
          ('g2', 'R-2', 'c2', 5000, 'closed', '[]');
        INSERT INTO shop_config (key, value) VALUES ('girvi_config', '{}');
        -- schemes: e1's type, and an enrolment of Ravi's whose type was removed.
        INSERT INTO schemes (id, name, duration_months, monthly_amount, benefit_type, benefit_value, is_active,
                             created_at) VALUES
          ('s1', 'Swarna 3', 3, 5000, 'free_installment', '1', 1, '2026-01-01T10:00:00');
        INSERT INTO scheme_enrollments (id, scheme_id, customer_id, start_date, installments, status, created_at)
          VALUES ('e2', 'gone', 'c2', '2026-01-01', '[{"month":1,"amount":5000}]', 'active', '2026-01-01T10:00:00');
        -- credit payments: Kiran holds an advance and owes nothing; a cancelled bill of Ravi's still
        -- shows a balance, which nobody owes.
        UPDATE customers SET advance_balance = 1000 WHERE id = 'c3';
        INSERT INTO bills (id, bill_number, bill_type, customer_id, date, items, total, balance_due, status) VALUES
          ('cr1', 'CR-1', 'GST Invoice', 'c2', '2025-01-15T10:00:00', '[]', 400, 400, 'cancelled');
        -- purchases: a second vendor, with an invoice still owed on.
        INSERT INTO vendors (id, name, phone, gstin) VALUES ('ven_2', 'Ratan Bullion', '9800000002', '');
        INSERT INTO bills (id, bill_number, vendor_bill_number, bill_type, vendor_id, date, items, total, payments,
                           balance_due, created_at, updated_at) VALUES
          ('pb_2', 'PUR-pb_2', 'INV-7', 'purchase', 'ven_2', '2024-02-10', '[{"description":"Chain"}]', 6000, '[]',
           1200, '2024-02-10T10:00:00', '2024-02-10T10:00:00');
        -- repairs: a ticket of Ravi's at the karigar.
        INSERT INTO repairs (id, receipt_number, customer_id, item_description, expected_date, status, created_at)
          VALUES ('r3', 'REP-1234', 'c2', 'Bangle', '2026-03-04', 'in_progress', '2026-03-01T10:00:00');
        -- challans: one challan sent to a branch, with a number outside the DC- series beside it.
        INSERT INTO delivery_challans (id, challan_number, date, destination_name, items, total_weight, total_value)
          VALUES ('dc1', 'DC-4', '2026-03-01', 'Mehta Branch', '[]', 5.5, 40000),
                 ('dc2', 'OLD/7', '2026-02-01', 'Karigar Ramesh', '[]', 1, 100);
        -- urd register: a silver purchase of ₹2,50,000 in stock without a seller ID.
        INSERT INTO urd_purchases (id, urd_number, customer_id, date, metal, purity, description, gross_weight,
                                   net_weight, rate_per_gram, amount, payment_mode, status) VALUES
          ('u10', 'URD-10', 'c3', '2026-02-05', 'Silver', '999 Silver', 'Anklets', 2500, 2500, 100, 250000, 'bank',
           'in_stock');
        -- karigars: an active karigar and one no longer given work; two jobs out with the first (one
        -- since 2025) and one received back.
        INSERT INTO karigars (id, name, phone, specialization, rate_per_gram, is_active, created_at) VALUES
          ('k1', 'Ramesh Soni', '9800000011', 'Bangles', 12.5, 1, '2024-01-01T10:00:00'),
          ('k2', 'Zubin Karigar', '9800000012', 'Chains', 10, 0, '2024-01-01T10:00:00');
        INSERT INTO karigar_jobs (id, karigar_id, customer_id, description, metal_issued_weight, metal_issued_purity,
                                  issued_date, expected_return, received_weight, wastage, labour_charge, status,
                                  created_at) VALUES
          ('kj1', 'k1', '', 'Kada', 40, '22K', '2025-01-10 10:00:00', '2025-01-20', NULL, NULL, NULL, 'pending',
           '2025-01-10T10:00:00'),
          ('kj2', 'k1', '', 'Chain', 20.5, '24K', '2026-03-01 10:00:00', '2026-03-04', NULL, NULL, NULL, 'pending',
           '2026-03-01T10:00:00'),
          ('kj3', 'k2', '', 'Ring', 5, '22K', '2024-06-01 10:00:00', '2024-06-05', 4.9, 0.1, 500, 'completed',
           '2024-06-01T10:00:00');
      )");
      db::execute(c,
                  "INSERT INTO gold_rates (id, date, gold_22k, gold_24k, silver_999, created_at, gold_l_rate, "
                  "gold_l_type) VALUES ('rate_1', ?, 7450, 8133.19, 90, '2026-03-01T04:00:00Z', 450, 'per_gram')",
                  {today});
    });
  }

  // Runs the row's statement as `token` and undoes whatever it wrote, so every caller meets the
  // same fixture.
  ipc::Result run_as(const std::string& token, const Row& row) {
    Json params = Json::array();
    for (const auto& p : row.params) params.push_back(p);
    app->db.with([](db::Connection& c) { c.exec("SAVEPOINT walk"); });
    auto r = call(row.kind == kQuery ? "db_query" : "db_execute",
                  {{"token", token}, {"query", test::catalogue_statement(row.name)}, {"paramsList", params}});
    app->db.with([](db::Connection& c) { c.exec("ROLLBACK TO walk; RELEASE walk"); });
    return r;
  }
};

TEST_F(CatalogueWalk, EveryStatementHasARowAndEveryRowAStatement) {
  const auto rows = table(today);
  std::set<std::string> in_table;
  for (const auto& row : rows) EXPECT_TRUE(in_table.insert(row.name).second) << "two rows for " << row.name;
  std::set<std::string> in_catalogue;
  for (const auto& e : db::catalogue_entries()) {
    in_catalogue.emplace(e.name);
    EXPECT_TRUE(in_table.count(std::string(e.name))) << "sql/" << e.name << ".sql has no row: say who may run it";
  }
  for (const auto& name : in_table) EXPECT_TRUE(in_catalogue.count(name)) << name << " is not in the catalogue";
}

TEST_F(CatalogueWalk, EachCallerRunsWhatTheTableAllowsAndNothingElse) {
  const std::pair<Caller, std::string> callers[] = {
      {kNobody, session_for("usr_nobody")},
      {kCashier, session_for("usr_cashier")},
      {kManager, session_for("usr_manager")},
      {kAdmin, session_for("usr_admin")},
  };
  const std::string owner = session_for("usr_owner");
  for (const auto& row : table(today)) {
    SCOPED_TRACE(row.name);
    const auto entry = db::find_in_catalogue(test::catalogue_statement(row.name));
    ASSERT_TRUE(entry.has_value());
    const std::string needs =
        entry->needs_module.empty() ? "" : std::string(entry->needs_module) + "." + std::string(entry->needs_action);
    EXPECT_EQ(needs, row.needs);

    const auto expect_runs = [&](const ipc::Result& r, const char* who) {
      ASSERT_TRUE(r.ok()) << who << ": " << r.error();
      const Json& v = r.value();
      EXPECT_EQ(v.is_array() ? static_cast<int>(v.size()) : v.get<int>(), row.count) << who;
    };
    for (const auto& [caller, token] : callers) {
      const char* who = caller == kNobody ? "nobody" : caller == kCashier ? "cashier" : caller == kManager ? "manager" : "admin";
      const auto r = run_as(token, row);
      if (row.who & caller) {
        expect_runs(r, who);
      } else {
        EXPECT_EQ(r.ok() ? std::string("(ran)") : r.error(), db::kPermissionDenied) << who;
      }
    }
    expect_runs(run_as(owner, row), "super admin");
  }
}

// The karigar inserts store nothing when a value they check is bad, so the screen's change count
// tells it so; the good values are the table's rows above.
TEST_F(CatalogueWalk, KarigarInsertsStoreNothingForABadValue) {
  const std::string token = session_for("usr_manager");
  const std::vector<std::pair<const char*, std::vector<std::string>>> refused = {
      {"karigars/insert", {"krg_8", "  ", "", "", "12"}},
      {"karigars/insert", {"krg_8", "Mohan", "", "", "-1"}},
      {"karigars/insert", {"krg_8", "Mohan", "", "", "1.2.3"}},
      {"karigars/insert", {"krg_8", "Mohan", "", "", ""}},
      {"karigars/insert", {"krg_8", "Mohan", "", "", "abc"}},
      {"karigars/issue_job", {"kjob_8", "k2", "Ring", "5", "22K", "2026-03-01 10:00:00", ""}},  // inactive
      {"karigars/issue_job", {"kjob_8", "k9", "Ring", "5", "22K", "2026-03-01 10:00:00", ""}},  // unknown
      {"karigars/issue_job", {"kjob_8", "k1", " ", "5", "22K", "2026-03-01 10:00:00", ""}},
      {"karigars/issue_job", {"kjob_8", "k1", "Ring", "0", "22K", "2026-03-01 10:00:00", ""}},
      {"karigars/issue_job", {"kjob_8", "k1", "Ring", "-5", "22K", "2026-03-01 10:00:00", ""}},
      {"karigars/issue_job", {"kjob_8", "k1", "Ring", "5", "916", "2026-03-01 10:00:00", ""}},
      {"karigars/issue_job", {"kjob_8", "k1", "Ring", "5", "22K", "01/03/2026", ""}},
      {"karigars/issue_job", {"kjob_8", "k1", "Ring", "5", "22K", "2026-02-30 10:00:00", ""}},
      {"karigars/issue_job", {"kjob_8", "k1", "Ring", "5", "22K", "2026-03-01 10:00:00", "2026-13-01"}},
  };
  for (const auto& [name, params] : refused) {
    SCOPED_TRACE(testing::Message() << name << " " << testing::PrintToString(params));
    const auto r = run_as(token, {name, "", 0, kExecute, params, 0});
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().get<int>(), 0);
  }
  // An empty expected return day is allowed.
  const auto r = run_as(token, {"karigars/issue_job", "", 0, kExecute,
                                {"kjob_8", "k1", "Ring", "5", "Fine Silver", "2026-03-01 10:00:00", ""}, 1});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().get<int>(), 1);
}

}  // namespace
