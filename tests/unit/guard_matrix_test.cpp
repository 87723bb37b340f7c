// Every command that asks a permission, against each kind of caller: the super admin, a role
// that grants exactly what the command needs, a role that grants everything else, and nobody.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "auth/messages.hpp"
#include "auth_support.hpp"
#include "backup/messages.hpp"
#include "bills/messages.hpp"
#include "db/catalogue.hpp"
#include "db_support.hpp"
#include "db/messages.hpp"
#include "devices/bullion/bullion_feed.hpp"
#include "finance/messages.hpp"
#include "trade/messages.hpp"

using namespace orv;
using ipc::Json;

namespace {

using Permission = std::pair<std::string, std::string>;

// Every module and action the commands below ask about.
const std::set<Permission> kAllPermissions = {
    {"billing", "create"},   {"billing", "edit"},   {"billing", "delete"}, {"urd", "manage"},
    {"inventory", "create"}, {"inventory", "edit"}, {"inventory", "delete"}, {"settings", "edit"},
    {"users", "view"},       {"audit", "view"},     {"billing", "approve_credit"},
    {"girvi", "edit"},       {"schemes", "edit"},   {"schemes", "redeem"}, {"credit_payments", "collect"},
    {"purchases", "create"}, {"purchases", "edit"}, {"karigars", "edit"},  {"repairs", "edit"},
};

const auto statement = test::catalogue_statement;

Json role_map(const std::set<Permission>& grants) {
  Json map = Json::object();
  for (const auto& [module, action] : grants) map[module][action] = true;
  return map;
}

struct Row {
  std::string command;
  Json args;  // besides the token
  Permission needs;
  std::optional<Permission> or_else;  // a second permission that also lets the caller through
  std::string no_session;
  std::string denial;
};

std::vector<Row> rows() {
  namespace m = bills::msg;
  const auto sql = [](const char* name, Json params) {
    return Json{{"query", statement(name)}, {"paramsList", std::move(params)}};
  };
  return {
      {"secure_save_bill", {{"billData", Json::object()}}, {"billing", "create"}, {}, m::kUnauthorized,
       "UNAUTHORIZED_IPC_CALL: You do not have permission to create bills."},
      {"bill_dependencies", {{"billId", "bill_1"}}, {"billing", "delete"}, {}, m::kInvalidSession,
       m::kDenyDeleteOrCancel},
      {"secure_process_return", {{"returnData", Json::object()}}, {"billing", "delete"}, {}, m::kInvalidSession,
       m::kDenyReturns},
      {"secure_cancel_bill", {{"billId", "bill_1"}}, {"billing", "delete"}, {}, m::kInvalidSession,
       m::kDenyDeleteOrCancel},
      {"secure_delete_bill", {{"billId", "bill_1"}}, {"billing", "delete"}, {}, m::kInvalidSession,
       m::kDenyDeleteOrCancel},
      {"secure_duplicate_bill", {{"originalBillId", "bill_1"}}, {"billing", "create"}, {}, m::kInvalidSession,
       m::kDenyDuplicate},
      {"secure_save_urd_purchase", {{"urdData", Json::object()}}, {"urd", "manage"}, Permission{"billing", "create"},
       m::kUnauthorized, m::kDenyUrdPurchase},
      {"secure_update_urd_status", {{"urdId", "urd_1"}, {"newStatus", "melted"}}, {"urd", "manage"},
       Permission{"inventory", "edit"}, m::kUnauthorized, m::kDenyUrdStatus},
      {"secure_move_stock",
       {{"itemId", "itm_1"}, {"movement", "out"}, {"refType", "bill"}, {"refId", "bill_1"}, {"toStatus", "sold"}},
       {"inventory", "edit"}, {}, m::kUnauthorized, m::kDenyMoveStock},
      {"secure_delete_inventory_item", {{"itemId", "itm_1"}}, {"inventory", "delete"}, {}, m::kInvalidItemSession,
       m::kDenyDeleteItem},
      {"secure_import_items", {{"items", Json::array()}}, {"inventory", "create"}, {}, m::kUnauthorized,
       m::kDenyImportItems},
      {"secure_save_delivery_challan", {{"dcData", Json::object()}}, {"inventory", "edit"}, {}, m::kInvalidSession,
       m::kDenyChallan},
      {"db_execute", sql("shop_config/save_gst_config", {"{}"}), {"settings", "edit"}, {}, db::kUnauthorized,
       db::kPermissionDenied},
      {"db_execute", sql("shop_config/save_print_settings", {"{}"}), {"settings", "edit"}, {}, db::kUnauthorized,
       db::kPermissionDenied},
      {"db_execute", sql("shop_config/save_bullion_feed", {"{}"}), {"settings", "edit"}, {}, db::kUnauthorized,
       db::kPermissionDenied},
      {"test_live_bullion_feed", {{"address", "not a sheet"}}, {"settings", "edit"}, {}, devices::bullion::kUnauthorized,
       devices::bullion::kDenySettings},
      // A backup carries every PIN hash and PAN away under a password of the caller's choosing.
      {"trigger_backup", {{"password", "abc"}}, {"settings", "edit"}, {}, backup::msg::kUnauthorized,
       backup::msg::kDenied},
      {"mobile_new_pairing_code", Json::object(), {"settings", "edit"}, {}, ipc::kSessionRequired,
       auth::msg::kDenySettings},
      {"save_item_photo", {{"itemId", "itm_1"}, {"dataBase64", "QUJD"}}, {"inventory", "edit"}, {}, m::kUnauthorized,
       m::kDenyItemPhoto},
      {"db_query", sql("users/list", Json::array()), {"users", "view"}, {}, db::kUnauthorized, db::kPermissionDenied},
      {"db_query", sql("roles/list", Json::array()), {"users", "view"}, {}, db::kUnauthorized, db::kPermissionDenied},
      {"db_query", sql("audit/modules", Json::array()), {"audit", "view"}, {}, db::kUnauthorized,
       db::kPermissionDenied},
      {"secure_girvi_payment", {{"loanId", "grv_1"}, {"amount", 100}}, {"girvi", "edit"}, {},
       finance::msg::kInvalidSession, finance::msg::kDenyGirviPayment},
      {"secure_scheme_instalment", {{"enrollmentId", "s_en_1"}, {"month", 1}}, {"schemes", "edit"}, {},
       finance::msg::kInvalidSession, finance::msg::kDenyInstalment},
      {"secure_redeem_scheme", {{"enrollmentId", "s_en_1"}}, {"schemes", "redeem"}, {}, finance::msg::kInvalidSession,
       finance::msg::kDenyRedeem},
      {"secure_collect_credit", {{"customerId", "cust_1"}, {"amount", 100}}, {"credit_payments", "collect"}, {},
       finance::msg::kInvalidSession, finance::msg::kDenyCollect},
      {"secure_save_purchase_bill", {{"bill", Json::object()}}, {"purchases", "create"}, {},
       trade::msg::kInvalidSession, trade::msg::kDenyPurchaseBill},
      {"secure_vendor_payment", {{"billId", "pb_1"}, {"amount", 100}}, {"purchases", "edit"}, {},
       trade::msg::kInvalidSession, trade::msg::kDenyVendorPayment},
      {"secure_receive_karigar_job", {{"jobId", "kjob_1"}, {"receivedWeight", 1}}, {"karigars", "edit"}, {},
       trade::msg::kInvalidSession, trade::msg::kDenyReceiveJob},
      {"secure_update_repair_status", {{"repairId", "rep_1"}, {"status", "ready"}}, {"repairs", "edit"}, {},
       trade::msg::kInvalidSession, trade::msg::kDenyRepairStatus},
  };
}

class GuardMatrix : public test::AuthTest {
 protected:
  void SetUp() override {
    add_user({.id = "usr_owner", .employee_id = "OWNER", .super_admin = true, .role_id = "admin"});
    add_user({.id = "usr_granted", .employee_id = "G1", .role_id = "granted"});
    add_user({.id = "usr_lacking", .employee_id = "L1", .role_id = "lacking"});
  }

  void set_role(const std::string& id, const Json& map) {
    app->db.with([&](db::Connection& c) {
      db::execute(c, "INSERT OR REPLACE INTO roles (id, name, permissions) VALUES (?, ?, ?)", {id, id, map.dump()});
    });
  }

  ipc::Result as(const std::string& token, const Row& row) {
    Json args = row.args;
    args["token"] = token;
    return call(row.command, args);
  }
};

TEST_F(GuardMatrix, EachCallerIsLetThroughOrRefusedWithTheCommandsOwnWords) {
  const std::string owner = session_for("usr_owner");
  const std::string granted = session_for("usr_granted");
  const std::string lacking = session_for("usr_lacking");
  for (const auto& row : rows()) {
    SCOPED_TRACE(row.command + " " + row.args.dump().substr(0, 80));
    std::set<Permission> others = kAllPermissions;
    others.erase(row.needs);
    if (row.or_else) others.erase(*row.or_else);
    set_role("granted", role_map({row.needs}));
    set_role("lacking", role_map(others));

    const auto let_through = [&](const ipc::Result& r) {
      EXPECT_TRUE(r.ok() || (r.error() != row.denial && r.error() != row.no_session)) << r.error();
    };
    let_through(as(owner, row));
    let_through(as(granted, row));
    if (row.or_else) {
      set_role("granted", role_map({*row.or_else}));
      let_through(as(granted, row));
    }
    EXPECT_EQ(as(lacking, row).error(), row.denial);
    EXPECT_EQ(as("tok-nobody", row).error(), row.no_session);
    Json without = row.args;
    EXPECT_FALSE(call(row.command, without).ok());
  }
}

TEST_F(GuardMatrix, TheRolesStartUpAddsPassWhatTheirMapsGrant) {
  const std::set<Permission> cashier = {{"billing", "create"},
                                        {"inventory", "edit"},
                                        {"urd", "manage"},
                                        {"schemes", "edit"},
                                        {"credit_payments", "collect"},
                                        {"repairs", "edit"}};
  std::set<Permission> manager = cashier;
  manager.insert({{"billing", "edit"},
                  {"billing", "delete"},
                  {"inventory", "delete"},
                  {"girvi", "edit"},
                  {"schemes", "redeem"},
                  {"purchases", "create"},
                  {"purchases", "edit"},
                  {"karigars", "edit"}});
  add_user({.id = "usr_role_admin", .employee_id = "RA", .role_id = "admin"});
  add_user({.id = "usr_role_manager", .employee_id = "RM", .role_id = "manager"});
  add_user({.id = "usr_role_cashier", .employee_id = "RC", .role_id = "cashier"});
  const std::string admin = session_for("usr_role_admin");
  const std::string boss = session_for("usr_role_manager");
  const std::string till = session_for("usr_role_cashier");
  for (const auto& row : rows()) {
    SCOPED_TRACE(row.command + " " + row.args.dump().substr(0, 80));
    const auto passes = [&](const std::string& token) {
      const auto r = as(token, row);
      return r.ok() || r.error() != row.denial;
    };
    const auto grants = [&](const std::set<Permission>& map) {
      return map.count(row.needs) > 0 || (row.or_else && map.count(*row.or_else) > 0);
    };
    EXPECT_TRUE(passes(admin));
    EXPECT_EQ(passes(boss), grants(manager));
    EXPECT_EQ(passes(till), grants(cashier));
  }
}

TEST_F(GuardMatrix, AMissingOrMalformedRoleGrantsNothing) {
  const std::string lacking = session_for("usr_lacking");
  const Row row = rows().front();  // creating a bill
  for (const char* map : {"", "not json", "[]", R"({"billing":true})", R"({"billing":{"create":1}})",
                          R"({"billing":{"create":"true"}})"}) {
    app->db.with([&](db::Connection& c) {
      db::execute(c, "INSERT OR REPLACE INTO roles (id, name, permissions) VALUES ('lacking', 'x', ?)",
                  {std::string(map)});
    });
    EXPECT_EQ(as(lacking, row).error(), row.denial) << map;
  }
  app->db.with([&](db::Connection& c) { c.exec("DELETE FROM roles"); });
  EXPECT_EQ(as(lacking, row).error(), row.denial);
}

}  // namespace
