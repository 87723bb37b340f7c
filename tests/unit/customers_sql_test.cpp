// The customer screens' catalogue statements that decide something themselves: the delete that
// refuses while anything refers to the customer, and the permissions the reads and writes name.
#include <gtest/gtest.h>

#include "db/bind.hpp"
#include "db/catalogue.hpp"
#include "db_support.hpp"

using namespace orv;
using ipc::Json;
using test::scalar;

namespace {

const auto statement = test::catalogue_statement;

class CustomerStatements : public test::AppTest {
 protected:
  const std::string owner = "tok-owner";
  const std::string cashier = "tok-cashier";

  void SetUp() override {
    app->sessions.insert(owner, "usr_1");
    app->sessions.insert(cashier, "usr_2");
    app->db.with([](db::Connection& c) {
      c.exec(R"(
        INSERT INTO users (id, employee_id, name, pin_hash, role_id, is_super_admin, created_at)
          VALUES ('usr_1', 'OWNER', 'Owner', '$2b$12$x', 'admin', 1, '2024-01-01T09:00:00'),
                 ('usr_2', 'C1', 'Cashier', '$2b$12$y', 'cashier', 0, '2024-02-01T09:00:00');
        INSERT INTO customers (id, name, phone, created_at) VALUES
          ('c1', 'Asha', '9876543210', '2024-01-01T10:00:00'),
          ('c2', 'Ravi', '9123456780', '2024-01-01T10:00:00');
      )");
    });
  }

  ipc::Result run(const std::string& command, const std::string& tok, const std::string& sql, Json params) {
    return call(command, {{"token", tok}, {"query", sql}, {"paramsList", std::move(params)}});
  }
  Json db_scalar(const std::string& sql) {
    return app->db.with([&](db::Connection& c) { return scalar(c, sql); });
  }
};

TEST_F(CustomerStatements, DeleteRefusesWhileAnythingRefersToTheCustomer) {
  const std::string del = statement("customers/delete");
  struct Case {
    const char* what;
    const char* link;  // a row that refers to c1
  } cases[] = {
      {"a bill", "INSERT INTO bills (id, bill_number, bill_type, customer_id, date, items) VALUES "
                 "('b1', '1', 'GST Invoice', 'c1', '2024-03-01T10:00:00', '[]')"},
      {"a cancelled bill", "INSERT INTO bills (id, bill_number, bill_type, customer_id, date, items, status) VALUES "
                           "('b1', '1', 'GST Invoice', 'c1', '2024-03-01T10:00:00', '[]', 'cancelled')"},
      {"a loan", "INSERT INTO girvi (id, receipt_number, customer_id) VALUES ('g1', 'R-1', 'c1')"},
      {"a closed loan", "INSERT INTO girvi (id, receipt_number, customer_id, status) VALUES ('g1', 'R-1', 'c1', 'closed')"},
      {"a scheme enrolment", "INSERT INTO scheme_enrollments (id, scheme_id, customer_id) VALUES ('e1', 's1', 'c1')"},
      {"a repair", "INSERT INTO repairs (id, receipt_number, customer_id) VALUES ('r1', 'RP-1', 'c1')"},
  };
  for (const auto& k : cases) {
    app->db.with([&](db::Connection& c) { c.exec(k.link); });
    auto r = run("db_execute", owner, del, {"c1"});
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value(), 0) << k.what;
    EXPECT_EQ(db_scalar("SELECT COUNT(*) FROM customers WHERE id = 'c1'"), 1) << k.what;
    app->db.with([](db::Connection& c) {
      c.exec("DELETE FROM bills; DELETE FROM girvi; DELETE FROM scheme_enrollments; DELETE FROM repairs;");
    });
  }
  // Another customer's records do not hold this one, and old-metal purchases are no link.
  app->db.with([](db::Connection& c) {
    c.exec(R"(INSERT INTO bills (id, bill_number, bill_type, customer_id, date, items)
                VALUES ('b2', '2', 'GST Invoice', 'c2', '2024-03-01T10:00:00', '[]'))");
  });
  auto r = run("db_execute", owner, del, {"c1"});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), 1);
  EXPECT_EQ(db_scalar("SELECT group_concat(id) FROM customers"), "c2");
}

// Customer records hold phone numbers, PAN and dates of birth: reading them needs customers.view
// as writing needs its own action. A map that grants every other customer action (and billing)
// is still a no.
TEST_F(CustomerStatements, ReadsAndWritesNeedTheirCustomerPermission) {
  const std::string denied = "PERMISSION_DENIED: Your role does not allow this.";
  const std::string null = "__SQL_NULL__";
  struct Case {
    std::string name;
    const char* command;
    Json params;
    const char* action;
    size_t count;  // rows read, or changed
  } cases[] = {
      {"customers/insert", "db_execute",
       {"cust_1", "Kiran", "9000000001", null, null, null, null, null, "Walk-in", null, "Gujarat", "1990-05-01"},
       "create", 1},
      {"customers/update", "db_execute",
       {"Asha M", "9876543210", null, null, null, null, null, "Regular", null, null, null, "c1"}, "edit", 1},
      {"customers/update_pan", "db_execute", {"ABCDE1234F", "c1"}, "edit", 1},
      {"customers/delete", "db_execute", {"c2"}, "delete", 1},
      {"customers/page", "db_query", {"", "", "100"}, "view", 2},
      {"customers/search", "db_query", {"asha", "50"}, "view", 1},
      {"customers/by_id", "db_query", {"c1"}, "view", 1},
      {"customers/bills_of_customer", "db_query", {"c1"}, "view", 0},
  };
  const auto set_role = [&](const Json& map) {
    app->db.with([&](db::Connection& c) {
      db::execute(c, "INSERT OR REPLACE INTO roles (id, name, permissions) VALUES ('cashier', 'Cashier', ?)", {map.dump()});
    });
  };
  for (const auto& k : cases) {
    Json others = {{"billing", {{"create", true}}}};
    for (const char* action : {"view", "create", "edit", "delete"}) others["customers"][action] = action != std::string(k.action);
    Json grant;
    grant["customers"][k.action] = true;
    set_role(others);
    auto r = run(k.command, cashier, statement(k.name), k.params);
    EXPECT_EQ(r.ok() ? "(ran)" : r.error(), denied) << k.name;
    set_role(grant);
    r = run(k.command, cashier, statement(k.name), k.params);
    ASSERT_TRUE(r.ok()) << k.name << ": " << r.error();
    EXPECT_EQ(r.value().is_array() ? r.value().size() : r.value().get<size_t>(), k.count) << k.name;
  }
  EXPECT_EQ(db_scalar("SELECT state || ' ' || dob || ' ' || tier FROM customers WHERE id = 'cust_1'"),
            "Gujarat 1990-05-01 Walk-in");
  EXPECT_EQ(db_scalar("SELECT name || ' ' || tier || ' ' || pan_number FROM customers WHERE id = 'c1'"),
            "Asha M Regular ABCDE1234F");

  // No role row at all grants no read either.
  app->db.with([](db::Connection& c) { c.exec("DELETE FROM roles"); });
  EXPECT_EQ(run("db_query", cashier, statement("customers/page"), {"", "", "100"}).error(), denied);
}

}  // namespace
