// The customer screens' catalogue statements that decide something themselves: the delete that
// refuses while anything refers to the customer, and the permissions the writes name.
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

TEST_F(CustomerStatements, WritesNeedTheirCustomerPermissionAndReadsDoNot) {
  const std::string denied = "PERMISSION_DENIED: Your role does not allow this.";
  const std::string null = "__SQL_NULL__";
  struct Case {
    std::string name;
    Json params;
    const char* grant;
  } cases[] = {
      {"customers/insert",
       {"cust_1", "Kiran", "9000000001", null, null, null, null, null, "Walk-in", null, "Gujarat", "1990-05-01"},
       R"({"customers":{"create":true}})"},
      {"customers/update",
       {"Asha M", "9876543210", null, null, null, null, null, "Regular", null, null, null, "c1"},
       R"({"customers":{"edit":true}})"},
      {"customers/delete", {"c2"}, R"({"customers":{"delete":true}})"},
  };
  for (const auto& k : cases) {
    app->db.with([](db::Connection& c) {
      c.exec(R"(DELETE FROM roles; INSERT INTO roles (id, name, permissions) VALUES ('cashier', 'Cashier',
                  '{"customers":{"view":true},"billing":{"create":true}}'))");
    });
    EXPECT_EQ(run("db_execute", cashier, statement(k.name), k.params).error(), denied) << k.name;
    app->db.with([&](db::Connection& c) {
      db::execute(c, "UPDATE roles SET permissions = ? WHERE id = 'cashier'", {std::string(k.grant)});
    });
    auto r = run("db_execute", cashier, statement(k.name), k.params);
    ASSERT_TRUE(r.ok()) << k.name << ": " << r.error();
    EXPECT_EQ(r.value(), 1) << k.name;
  }
  EXPECT_EQ(db_scalar("SELECT state || ' ' || dob || ' ' || tier FROM customers WHERE id = 'cust_1'"),
            "Gujarat 1990-05-01 Walk-in");
  EXPECT_EQ(db_scalar("SELECT name || ' ' || tier FROM customers WHERE id = 'c1'"), "Asha M Regular");

  app->db.with([](db::Connection& c) { c.exec("DELETE FROM roles"); });
  for (const char* read : {"customers/page", "customers/search", "customers/bills_of_customer", "customers/linked_bills"}) {
    const std::string name = read;
    Json params = Json::array({"c1"});
    if (name == "customers/page") params = Json::array({"", "", "100"});
    if (name == "customers/search") params = Json::array({"asha", "50"});
    const auto r = run("db_query", cashier, statement(read), params);
    EXPECT_TRUE(r.ok()) << read << ": " << (r.ok() ? "" : r.error());
  }
}

}  // namespace
