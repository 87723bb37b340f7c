// The customer screens' catalogue statements that decide something themselves: the delete that
// refuses while anything refers to the customer, the picker's search, the directory's pages, the
// dialog's duplicate check, and the permissions the reads and writes name.
#include <gtest/gtest.h>

#include <set>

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

class CustomerSearch : public CustomerStatements {
 protected:
  void SetUp() override {
    CustomerStatements::SetUp();
    app->db.with([](db::Connection& c) {
      c.exec(R"(
        UPDATE customers SET city = 'Pune', tier = 'platinum', loyalty_points = 120, created_at = '2024-03-01T10:00:00'
          WHERE id = 'c1';
        UPDATE customers SET city = 'Nashik', tier = 'Wholesale', loyalty_points = 40 WHERE id = 'c2';
        INSERT INTO customers (id, name, phone, city, tier, loyalty_points, created_at) VALUES
          ('c3', 'Ravindra Shah', '+91 90000-12345', 'Pune', NULL, 40, '2025-06-01T12:00:00'),
          ('c4', 'Asha Ravi', '8000000001', 'Surat', '', 0, NULL),
          ('c5', 'Ravi', '7000000005', NULL, 'VIP', 500, '2023-01-01T08:00:00'),
          ('c6', 'Pooja Desai', '7000000006', 'Aurangabad', 'platinum', 5, '2022-01-01T08:00:00');
      )");
    });
  }

  // The ids a statement answers, in its order.
  std::string ids(const std::string& name, Json params) {
    auto r = run("db_query", owner, statement(name), std::move(params));
    if (!r.ok()) return "error: " + r.error();
    std::string out;
    for (const auto& row : r.value()) out += (out.empty() ? "" : ",") + row["id"].get<std::string>();
    return out;
  }
};

TEST_F(CustomerSearch, FindsByWordsOfTheNamePhoneDigitsAndCityExactNameFirst) {
  struct Case {
    const char* text;
    const char* found;
  } cases[] = {
      {"asha", "c1,c4"},            // a word of the name starts with it, any case
      {"ASH", "c1,c4"},
      {"ravi", "c2,c5,c3,c4"},      // exactly "Ravi" first, then names starting with it, then name order
      {"rav sh", "c3"},             // every word typed, in any column
      {"shah rav", "c3"},
      {"sha", "c3"},
      {"avi", ""},                  // the middle of a word is no start
      {"98765", "c1"},              // the phone's first digits
      {"43210", "c1"},              // its last five, as "98765 43210" shows it
      {"3210", "c1"},               // its last four
      {"9000012345", "c3"},         // digits of a phone stored with +91 and a dash
      {"12345", "c3"},
      {"pune", "c1,c3"},            // the city
      {"nashik ravi", "c2"},
      {"  asha   ravi ", "c4"},     // blanks around and between words
      {"as\"ha", ""},              // a quote is text, not search syntax
      {"asha*", "c1,c4"},
      {"zzz", ""},
      // One or two letters: read in name order along the name index.
      {"ra", "c4,c2,c5,c3"},
      {"r", "c4,c2,c5,c3"},
      {"p", "c1,c6,c3"},                 // a name's word, or the city
      {"zz", ""},
  };
  for (const auto& k : cases) EXPECT_EQ(ids("customers/search", {k.text, "50"}), k.found) << k.text;
  EXPECT_EQ(ids("customers/search", {"ravi", "2"}), "c2,c5");  // at most the limit
  EXPECT_EQ(ids("customers/search", {"r", "2"}), "c4,c2");

  // A customer named exactly one or two letters still comes first, however they are typed.
  app->db.with([](db::Connection& c) {
    c.exec("INSERT INTO customers (id, name, phone) VALUES ('c7', 'Om', '7000000007'), ('c8', 'Aarti Om', "
           "'7000000008'), ('c9', 'Omkar', '7000000009')");
  });
  for (const char* typed : {"om", "OM", " Om "}) EXPECT_EQ(ids("customers/search", {typed, "50"}), "c7,c8,c9") << typed;
  EXPECT_EQ(ids("customers/search", {"om", "2"}), "c7,c8");
}

TEST_F(CustomerSearch, DirectoryPagesFilterSortAndCountTheSameCustomers) {
  const std::string null = "__SQL_NULL__";
  struct Case {
    const char* sort;
    std::string words, type, least, limit, offset;
    const char* found;
    int count;
  } cases[] = {
      {"name", "", "", null, "100", "0", "c1,c4,c6,c2,c5,c3", 6},
      {"name", "", "", null, "2", "2", "c6,c2", 6},  // the third and fourth
      {"name", "", "", null, "100", "6", "", 6},
      {"name", "ravi", "", null, "100", "0", "c4,c2,c5,c3", 4},
      {"name", "", "Retail", null, "100", "0", "c4,c3", 2},  // no type (NULL or blank) reads as Retail
      {"name", "", "platinum", null, "100", "0", "c1,c6", 2},
      {"name", "", "Wholesale", null, "100", "0", "c2", 1},
      {"name", "", "VIP", null, "100", "0", "c5", 1},
      {"name", "", "", "40", "100", "0", "c1,c2,c5,c3", 4},
      {"name", "", "", "501", "100", "0", "", 0},
      {"name", "pune", "platinum", "100", "100", "0", "c1", 1},
      {"points", "", "", null, "100", "0", "c5,c1,c2,c3,c6,c4", 6},  // equal points in name order
      {"newest", "", "", null, "100", "0", "c3,c1,c2,c5,c6,c4", 6},  // no creation time last
  };
  for (const auto& k : cases) {
    const std::string what = std::string(k.sort) + " '" + k.words + "' '" + k.type + "' " + k.least + " " + k.offset;
    EXPECT_EQ(ids(std::string("customers/directory_by_") + k.sort, {k.words, k.type, k.least, k.limit, k.offset}),
              k.found)
        << what;
    auto n = run("db_query", owner, statement("customers/directory_count"), {k.words, k.type, k.least});
    ASSERT_TRUE(n.ok()) << n.error();
    EXPECT_EQ(n.value().at(0)["n"], k.count) << what;
  }
}

TEST_F(CustomerSearch, TypesAreTheStoredOnesWithTheirCounts) {
  auto r = run("db_query", owner, statement("customers/tiers"), Json::array());
  ASSERT_TRUE(r.ok()) << r.error();
  std::string seen;
  for (const auto& row : r.value()) {
    seen += (row["tier"].is_null() ? std::string("(none)") : row["tier"].get<std::string>()) + "=" +
            std::to_string(row["n"].get<int>()) + " ";
  }
  EXPECT_EQ(seen, "(none)=1 =1 VIP=1 Wholesale=1 platinum=2 ");
}

TEST_F(CustomerSearch, SameKeysFindsOtherCustomersWithThePhonePanOrGstin) {
  app->db.with([](db::Connection& c) {
    c.exec("UPDATE customers SET pan_number = ' abcde1234f', gstin = '27ABCDE1234F1Z5' WHERE id = 'c2'");
  });
  struct Case {
    std::string phone, pan, gstin, except;
    const char* found;
  } cases[] = {
      {"9876543210", "", "", "", "c1"},
      {"9876543210", "", "", "c1", ""},  // the customer being edited is no duplicate of itself
      {"", "ABCDE1234F", "", "", "c2"},  // the stored PAN trimmed and in upper case
      {"", "", "27ABCDE1234F1Z5", "", "c2"},
      {"9876543210", "ABCDE1234F", "", "", "c1,c2"},
      {"", "", "", "", ""},  // nothing to compare finds nobody, not everyone
      {"7000000000", "ZZZZZ9999Z", "", "", ""},
  };
  for (const auto& k : cases) {
    auto r = run("db_query", owner, statement("customers/same_keys"), {k.phone, k.pan, k.gstin, k.except});
    ASSERT_TRUE(r.ok()) << r.error();
    std::set<std::string> found;
    for (const auto& row : r.value()) found.insert(row["id"].get<std::string>());
    std::string out;
    for (const auto& id : found) out += (out.empty() ? "" : ",") + id;
    EXPECT_EQ(out, k.found) << k.phone << " " << k.pan << " " << k.gstin << " except " << k.except;
  }
}

}  // namespace
