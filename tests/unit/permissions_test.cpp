/*
 * Seeds a database with users whose roles hold well-formed, odd, broken, absent or very deeply
 * nested permission maps, then checks who is let through. One test asks has_permission directly by
 * user id. The other goes through the guards, which start from a session or a user id and throw
 * the caller's own message on refusal. Both tests rely on the rows SetUp writes before each of
 * them.
 */
#include <gtest/gtest.h>

#include "auth/permissions.hpp"
#include "auth_support.hpp"

using namespace orv;

namespace {

class Permissions : public test::AuthTest {
 protected:
  void SetUp() override {
    add_user({.id = "usr_boss", .employee_id = "BOSS", .super_admin = true, .active = false, .role_id = "nothing"});
    add_user({.id = "usr_cash", .employee_id = "CASH", .role_id = "clerk"});  // no roles row
    add_user({.id = "usr_stock", .employee_id = "STOCK", .role_id = "stock"});
    add_user({.id = "usr_odd", .employee_id = "ODD", .role_id = "odd"});
    add_user({.id = "usr_bad", .employee_id = "BAD", .role_id = "broken"});
    add_user({.id = "usr_null", .employee_id = "NULL", .role_id = "nullperm"});
    add_user({.id = "usr_norole", .employee_id = "NOROLE", .role_id = ""});
    add_user({.id = "usr_deep", .employee_id = "DEEP", .role_id = "deep"});
    // The deep map is balanced, well-formed JSON, so its nesting is the only thing that sets it
    // apart from the stock role's working grant.
    app->db.with([](db::Connection& c) {
      // A map nested 100,000 deep under a grant that would otherwise count: read as no map at all.
      db::execute(c, "INSERT INTO roles (id, name, permissions) VALUES ('deep', 'Deep', ?1)",
                  {R"({"inventory": {"edit": true}, "x": )" + std::string(100000, '[') + std::string(100000, ']') + "}"});
      // The broken map holds the same inventory.edit grant as stock but stops before its closing
      // braces, so a reader that accepted partial JSON would fail the test. In odd, urd is a bare
      // true where the other modules have an object of actions.
      db::execute(c,
                  "INSERT INTO roles (id, name, permissions) VALUES "
                  "('stock', 'Stock', '{\"inventory\": {\"edit\": true}}'), "
                  "('odd', 'Odd', '{\"billing\": {\"delete\": \"true\", \"create\": 1}, \"urd\": true}'), "
                  "('broken', 'Broken', '{\"inventory\": {\"edit\": true'), "
                  "('nullperm', 'Null', NULL)");
    });
  }

  // Takes a user id and needs no session, so the cases can also name usr_nobody, whom SetUp never
  // adds.
  bool may(const std::string& user, const std::string& module, const std::string& action) {
    return app->db.with([&](db::Connection& c) { return auth::has_permission(c, user, module, action); });
  }
};

TEST_F(Permissions, OnlyTheJsonValueTrueGrants) {
  struct Case {
    const char* user;
    const char* module;
    const char* action;
    bool allowed;
  } cases[] = {
      // A super admin passes everything, inactive or not, with no roles row of its own.
      {"usr_boss", "billing", "delete", true},  {"usr_boss", "anything", "at_all", true},
      // A role id without a roles row grants nothing.
      {"usr_cash", "billing", "create", false},
      {"usr_stock", "inventory", "edit", true}, {"usr_stock", "inventory", "delete", false},
      {"usr_stock", "billing", "delete", false}, {"usr_stock", "urd", "manage", false},
      // Strings, numbers and non-objects do not grant.
      {"usr_odd", "billing", "delete", false},  {"usr_odd", "billing", "create", false},
      {"usr_odd", "urd", "manage", false},
      // Malformed or missing maps deny quietly.
      {"usr_bad", "inventory", "edit", false},  {"usr_null", "inventory", "edit", false},
      {"usr_deep", "inventory", "edit", false},
      {"usr_norole", "inventory", "edit", false}, {"usr_nobody", "inventory", "edit", false},
  };
  for (const auto& c : cases) EXPECT_EQ(may(c.user, c.module, c.action), c.allowed) << c.user << " " << c.module << "." << c.action;
}

TEST_F(Permissions, TheGuardFindsTheCallerAndTriesTheAlternative) {
  const auto stock = session_for("usr_stock");
  const auto cash = session_for("usr_cash");
  // usr_stock has no urd entry and passes only through the inventory.edit alternative; usr_cash
  // has neither grant.
  const auth::Need urd_status{"urd", "manage", std::pair<std::string, std::string>{"inventory", "edit"}};
  const std::string denial = "UNAUTHORIZED_IPC_CALL: You do not have permission to update URD stock.";

  // On success the guard returns the id of the user behind the session.
  EXPECT_EQ(auth::guard(*app, stock, urd_status, "Unauthorized", denial), "usr_stock");
  EXPECT_EQ(test::error_of([&] { auth::guard(*app, cash, urd_status, "Unauthorized", denial); }), denial);
  // An unknown session gives the fourth argument as the error, while a known user without the
  // grant gives the fifth.
  EXPECT_EQ(test::error_of([&] { auth::guard(*app, "nope", urd_status, "Unauthorized", denial); }), "Unauthorized");
  // With no alternative in the need, holding inventory.edit does not help with inventory.delete.
  EXPECT_EQ(test::error_of([&] {
              auth::guard(*app, stock, {"inventory", "delete"}, "Unauthorized",
                          "UNAUTHORIZED_IPC_CALL: You do not have permission to delete inventory items.");
            }),
            "UNAUTHORIZED_IPC_CALL: You do not have permission to delete inventory items.");
  // guard_user takes the user id itself, so the inactive super admin is checked here without a
  // session.
  EXPECT_NO_THROW(auth::guard_user(*app, "usr_boss", {"billing", "create"}, "denied"));
}

}  // namespace
