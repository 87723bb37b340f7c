#pragma once

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "db/catalogue.hpp"
#include "db/connection.hpp"
#include "db/executor.hpp"
#include "support.hpp"

namespace orv::test {

// The text of the exception `f` throws, or "(no error)".
inline std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

// Rows of `sql` as JSON objects.
inline ipc::Json rows(db::Connection& c, const std::string& sql, const std::vector<std::string>& params = {}) {
  return db::run_query(c, sql, params);
}

// One value: the first column of the first row (null when there is none).
inline ipc::Json scalar(db::Connection& c, const std::string& sql, const std::vector<std::string>& params = {}) {
  const auto r = rows(c, sql, params);
  if (r.empty() || r[0].empty()) return nullptr;
  return r[0].begin().value();
}

// Everything in a file that start-up could change: its objects and every row of every table.
inline std::string dump(db::Connection& c) {
  std::string out;
  for (const auto& obj : rows(c, "SELECT type, name, sql FROM sqlite_master ORDER BY name")) {
    out += obj.dump() + "\n";
    if (obj["type"] == "table") {
      // Tables without a rowid (the search index keeps some) in the order of their key.
      const bool rowid = obj["sql"].is_string() && obj["sql"].get<std::string>().find("WITHOUT ROWID") == std::string::npos;
      out += rows(c, "SELECT * FROM \"" + obj["name"].get<std::string>() + "\" ORDER BY " + (rowid ? "rowid" : "1"))
                 .dump() +
             "\n";
    }
  }
  return out;
}

// Sets the process's time zone for the life of the object, then puts the old one back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> old_;
};

// A catalogue statement's text, as the front end sends it.
inline std::string catalogue_statement(std::string_view name) {
  for (const auto& e : db::catalogue_entries()) {
    if (e.name == name) return std::string(e.sql);
  }
  throw std::runtime_error("no catalogue statement " + std::string(name));
}

// An app whose super admin "usr_1" is signed in with the token "tok": the caller of the
// statements a screen sends.
class OwnerSignedIn : public AppTest {
 protected:
  void SetUp() override {
    app->sessions.insert("tok", "usr_1");
    app->db.with([](db::Connection& c) {
      c.exec("INSERT INTO users (id, employee_id, name, pin_hash, role_id, is_super_admin, created_at) "
             "VALUES ('usr_1', 'OWNER', 'Owner', '$2b$12$x', 'admin', 1, '2024-01-01T09:00:00')");
    });
  }

  // The rows the catalogue statement `name` gives the owner through db_query; none when it fails
  // (the failure is reported).
  ipc::Json owner_query(std::string_view name, const ipc::Json& params) {
    auto r = call("db_query", {{"token", "tok"}, {"query", catalogue_statement(name)}, {"paramsList", params}});
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? r.value() : ipc::Json::array();
  }
};

}  // namespace orv::test
