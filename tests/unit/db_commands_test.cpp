/*
 * Exercises the two database commands from the call down to the stored rows, then the statement
 * catalogue they check against. The command tests sign in a super admin by putting a token in the
 * session table, send a statement's text with its parameters, and compare both the answer and the
 * database afterwards. They pin the order of refusals: malformed parameters, then the session,
 * then the catalogue. The last two tests look at the catalogue directly, for well-formed entries
 * and for how exactly a query must match.
 */
#include <set>

#include <gtest/gtest.h>

#include "db/bind.hpp"
#include "db/catalogue.hpp"
#include "db/statement.hpp"
#include "db_support.hpp"

using namespace orv;
using ipc::Json;
using test::scalar;

namespace {

// The statements as the front end sends them: the file's text, line end included.
const std::string kLoadSettings =
    "SELECT key, value FROM shop_config WHERE key IN ('print_settings', 'gst_config', 'shortcuts', 'credit_config')\n";
// The "needs" line is part of the text that must match, so it is sent as well. ?1 appears twice
// but is one parameter, which is why a call with none reports "needed 1".
const std::string kSaveGst =
    "-- needs: settings.edit\n"
    "INSERT INTO shop_config (key, value) VALUES ('gst_config', ?1) ON CONFLICT(key) DO UPDATE SET value = ?1\n";
const std::string kListUsers =
    "-- needs: users.view\n"
    "SELECT id, employee_id, name, role_id, is_super_admin, is_active, created_at, last_login FROM users "
    "ORDER BY created_at DESC\n";

// Starts each test with two users: usr_1, a super admin with a live session, and usr_2, a plain
// cashier that tests sign in when they need one.
class DbCommands : public test::AppTest {
 protected:
  const std::string token = "5f0c9a7e-2b1d-4c3e-9f8a-7b6c5d4e3f2a";

  void SetUp() override {
    app->sessions.insert(token, "usr_1");
    app->db.with([](db::Connection& c) {
      c.exec(R"(
        INSERT INTO users (id, employee_id, name, pin_hash, role_id, is_super_admin, created_at)
          VALUES ('usr_1', 'OWNER', 'Owner', '$2b$12$x', 'admin', 1, '2024-01-01T09:00:00'),
                 ('usr_2', 'C1', 'Cashier', '$2b$12$y', 'cashier', 0, '2024-02-01T09:00:00');
      )");
    });
  }

  // Takes the token and text as given, so tests can pass unknown sessions and statements outside
  // the catalogue through the same path as good ones.
  ipc::Result run(const std::string& command, const std::string& tok, const std::string& sql, Json params) {
    return call(command, {{"token", tok}, {"query", sql}, {"paramsList", std::move(params)}});
  }
  // Reads the database directly, past the session and catalogue checks, so a test can confirm what
  // a command really stored or left alone.
  Json db_scalar(const std::string& sql) {
    return app->db.with([&](db::Connection& c) { return scalar(c, sql); });
  }
};

TEST_F(DbCommands, CataloguedStatementsReadAndWrite) {
  auto r = run("db_execute", token, kSaveGst, {R"({"metal":{"enabled":true,"rate":3}})"});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), 1);
  // The key exists by now, so this takes the ON CONFLICT branch; an update through the upsert
  // counts as 1 changed row just like the insert.
  r = run("db_execute", token, kSaveGst, {R"({"metal":{"enabled":false,"rate":3}})"});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), 1);

  r = run("db_query", token, kLoadSettings, Json::array());
  ASSERT_TRUE(r.ok()) << r.error();
  // Four keys are asked for but only gst_config was saved, so one row comes back, and its value is
  // still JSON text, not a parsed object.
  EXPECT_EQ(r.value(), Json::parse(R"([{"key":"gst_config","value":"{\"metal\":{\"enabled\":false,\"rate\":3}}"}])"));

  r = run("db_query", token, kListUsers, Json::array());
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_EQ(r.value().size(), 2u);
  EXPECT_EQ(r.value()[0]["employee_id"], "C1");  // newest first
  EXPECT_EQ(r.value()[1], Json::parse(R"({"id":"usr_1","employee_id":"OWNER","name":"Owner","role_id":"admin",
      "is_super_admin":1,"is_active":1,"created_at":"2024-01-01T09:00:00","last_login":null})"));

  // The front end's NULL sentinel reaches the engine as NULL.
  r = run("db_execute", token, kSaveGst, {"__SQL_NULL__"});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(db_scalar("SELECT typeof(value) FROM shop_config WHERE key = 'gst_config'"), "null");
}

// Each case fails at one known check, and the cases that break two rules at once show which is
// reported: an unknown session with an uncatalogued DELETE is "Unauthorized", and the same with a
// boolean parameter is an argument error.
TEST_F(DbCommands, RefusalsComeInOrderAndRunNothing) {
  const std::string signed_out = "0e7d6c5b-4a39-4281-9706-f5e4d3c2b1a0";
  app->sessions.insert(signed_out, "usr_2");
  // Inserted and then removed, so the token was once valid; it must be refused exactly like one
  // that never existed.
  app->sessions.remove(signed_out);
  const std::string catalogued = kSaveGst;

  struct Case {
    std::string token, sql;
    Json params;
    std::string error;
  } cases[] = {
      {"not-a-session", catalogued, {"{}"}, "Unauthorized"},
      {signed_out, catalogued, {"{}"}, "Unauthorized"},
      {"", catalogued, {"{}"}, "Unauthorized"},
      {"not-a-session", "DELETE FROM users", Json::array(), "Unauthorized"},
      {token, "DELETE FROM users", Json::array(), "Statement not allowed"},
      {token, "UPDATE users SET is_super_admin = 1", Json::array(), "Statement not allowed"},
      {token, catalogued + "; DELETE FROM users", {"{}"}, "Statement not allowed"},
      {token, " " + catalogued, {"{}"}, "Statement not allowed"},
      {token, "insert into shop_config (key, value) values ('gst_config', ?1) on conflict(key) do update set value = ?1",
       {"{}"}, "Statement not allowed"},
      {token, "", Json::array(), "Statement not allowed"},
      {token, catalogued, {5}, "invalid args `paramsList` for command `{}`: invalid type: integer `5`, expected a string"},
      {token, catalogued, {nullptr}, "invalid args `paramsList` for command `{}`: invalid type: null, expected a string"},
      {"not-a-session", "DELETE FROM users", {true},
       "invalid args `paramsList` for command `{}`: invalid type: boolean `true`, expected a string"},
  };
  // The refusals must be the same for both commands, so a write sent through db_query is turned
  // away just as it is through db_execute.
  for (const std::string command : {"db_query", "db_execute"}) {
    for (const auto& k : cases) {
      const auto r = run(command, k.token, k.sql, k.params);
      ASSERT_FALSE(r.ok()) << k.sql;
      std::string expected = k.error;
      // Only the argument errors carry the "{}" placeholder; it becomes the name of the command
      // being tried.
      if (auto at = expected.find("{}"); at != std::string::npos) expected.replace(at, 2, command);
      EXPECT_EQ(r.error(), expected) << command << ": " << k.sql;
    }
    // Checked after each command's cases: a refusal message alone would not show that the DELETE
    // and the UPDATE of users never ran.
    EXPECT_EQ(db_scalar("SELECT COUNT(*) FROM users"), 2) << command;
    EXPECT_EQ(db_scalar("SELECT COUNT(*) FROM users WHERE is_super_admin = 1"), 1) << command;
    EXPECT_EQ(db_scalar("SELECT COUNT(*) FROM shop_config"), 0) << command;
  }
  // Leaving the key out is a different error from sending a list with a wrong type in it.
  EXPECT_EQ(call("db_query", {{"token", token}, {"query", kListUsers}}).error(),
            "command db_query missing required key paramsList");
}

TEST_F(DbCommands, ExecutorFailuresPassThroughAndLeaveTheDatabaseUsable) {
  auto r = run("db_execute", token, kListUsers, Json::array());
  EXPECT_EQ(r.error(), "Execute returned results - did you mean to call query?");
  r = run("db_execute", token, kSaveGst, Json::array());
  EXPECT_EQ(r.error(), "Wrong number of parameters passed to query. Got 0, needed 1");
  // The text is still in the catalogue and passes every check, so the error now comes from the
  // engine, which no longer finds the table.
  app->db.with([](db::Connection& c) { c.exec("DROP TABLE shop_config"); });
  r = run("db_query", token, kLoadSettings, Json::array());
  EXPECT_EQ(r.error(), "no such table: shop_config");

  // An ordinary SQL error must not mark the connection as unusable; the query after it proves that
  // it still answers.
  EXPECT_FALSE(app->db.poisoned());
  r = run("db_query", token, kListUsers, Json::array());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().size(), 2u);
}

// Takes each statement through three states of the cashier's role: no row, a near miss, and the
// exact grant. Only the last may run.
TEST_F(DbCommands, StatementsThatNameAPermissionAskTheCallersRole) {
  const std::string cashier = "tok-cashier";
  app->sessions.insert(cashier, "usr_2");
  const std::string kAuditLog = test::catalogue_statement("audit/modules");
  const std::string denied = "PERMISSION_DENIED: Your role does not allow this.";
  struct Case {
    const char* command;
    std::string sql;
    Json params;
    const char* grant;  // the role map that lets a cashier run it
  } cases[] = {
      {"db_execute", kSaveGst, {"{}"}, R"({"settings":{"edit":true}})"},
      {"db_query", kListUsers, Json::array(), R"({"users":{"view":true}})"},
      {"db_query", kAuditLog, Json::array(), R"({"audit":{"view":true}})"},
  };
  for (const auto& c : cases) {
    // Removes the previous case's grant along with any other roles, so each case begins with a
    // role_id that points at nothing.
    app->db.with([](db::Connection& conn) { conn.exec("DELETE FROM roles"); });
    EXPECT_EQ(run(c.command, cashier, c.sql, c.params).error(), denied) << c.sql;
    // A map that grants something else, or says "true" as text, is still a no.
    app->db.with([](db::Connection& conn) {
      // One near miss for each statement: settings.edit is the text "true" and not the boolean,
      // users has edit but not view, and audit is an empty map.
      conn.exec(R"(INSERT INTO roles (id, name, permissions) VALUES ('cashier', 'Cashier',
                   '{"settings":{"view":true,"edit":"true"},"users":{"edit":true},"audit":{}}'))");
    });
    EXPECT_EQ(run(c.command, cashier, c.sql, c.params).error(), denied) << c.sql;
    app->db.with([&](db::Connection& conn) {
      db::execute(conn, "UPDATE roles SET permissions = ? WHERE id = 'cashier'", {std::string(c.grant)});
    });
    EXPECT_TRUE(run(c.command, cashier, c.sql, c.params).ok()) << c.sql;
    // The roles table has no admin row at this point, so it is the super admin flag, not a role
    // map, that lets this through.
    EXPECT_TRUE(run(c.command, token, c.sql, c.params).ok()) << c.sql;  // the super admin
  }
  // Nothing was written by the refused calls: only the allowed saves of "{}".
  EXPECT_EQ(db_scalar("SELECT value FROM shop_config WHERE key = 'gst_config'"), "{}");
  // The settings every screen reads at sign-in need no permission.
  app->db.with([](db::Connection& conn) { conn.exec("DELETE FROM roles"); });
  EXPECT_TRUE(run("db_query", cashier, kLoadSettings, Json::array()).ok());
}

// Compiles each entry against a freshly initialized database without running it, so a misspelt
// table or column fails here and not when a screen first uses it.
TEST(Catalogue, EveryStatementIsNamedAndCompilesAsOneStatementOnTheCurrentSchema) {
  // Declared before the app so that it is destroyed after it, and the directory outlives the open
  // database.
  test::TempDir dir;
  auto app = app::initialize(dir.path());
  const auto entries = db::catalogue_entries();
  ASSERT_FALSE(entries.empty());
  std::set<std::string_view> names;
  app->db.with([&](db::Connection& c) {
    for (const auto& e : entries) {
      EXPECT_TRUE(names.insert(e.name).second) << e.name;
      const auto slash = e.name.find('/');
      // A name needs text on both sides of its first slash, as in "audit/page"; "/page" and
      // "audit/" both fail.
      EXPECT_TRUE(slash != std::string_view::npos && slash > 0 && slash + 1 < e.name.size()) << e.name;
      EXPECT_EQ(e.sql.find_last_not_of(" \t\r\n"), e.sql.size() - 1) << e.name;
      EXPECT_NO_THROW({ db::Statement st(c, e.sql); }) << e.name;
    }
  });
}

// Pins how literal the match is: extra blanks at the end are forgiven, while a leading line break,
// an added semicolon or comment, or one missing character is not.
TEST(Catalogue, LookUpIgnoresOnlyTrailingBlanks) {
  const auto& first = db::catalogue_entries().front();
  const std::string sql(first.sql);
  struct Case {
    std::string query;
    bool found;
  } cases[] = {
      {sql, true},
      {sql + "\n", true},
      {sql + " \t\r\n\n", true},
      {"\n" + sql, false},
      {sql + ";", false},
      {sql + " -- note", false},
      {sql.substr(0, sql.size() - 1), false},
      {"", false},
  };
  for (const auto& k : cases) {
    const auto found = db::find_in_catalogue(k.query);
    // Dumped as JSON so that line breaks and tabs in the query appear as escapes in a failure
    // message.
    EXPECT_EQ(found.has_value(), k.found) << Json(k.query).dump();
    if (found) {
      EXPECT_EQ(found->name, first.name);
    }
  }
}

}  // namespace
