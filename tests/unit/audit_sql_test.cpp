// The audit screen's statements: paging back through the log with its filters.
#include <gtest/gtest.h>

#include "db/catalogue.hpp"
#include "db_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

const auto statement = test::catalogue_statement;

class AuditStatements : public test::AppTest {
 protected:
  void SetUp() override {
    app->sessions.insert("tok", "usr_1");
    app->db.with([](db::Connection& c) {
      c.exec(R"(
        INSERT INTO users (id, employee_id, name, pin_hash, role_id, is_super_admin, created_at)
          VALUES ('usr_1', 'OWNER', 'Owner', '$2b$12$x', 'admin', 1, '2024-01-01T09:00:00');
        INSERT INTO audit_log (id, timestamp, user_id, module, action, record_ref) VALUES
          ('a', '2024-01-01T10:00:00', 'usr_1', 'billing', 'create', 'INV-001'),
          ('b', '2024-01-02T10:00:00.5+05:30', 'usr_2', 'inventory', 'delete', 'ITEM-9'),
          ('c', '2024-01-02T10:00:00.5+05:30', 'usr_1', 'billing', 'cancel', 'INV-002'),
          ('d', '2024-01-02T10:00:00.5+05:30', '', 'schemes', 'redeem_to_advance', NULL),
          ('e', '2024-01-03T08:00:00', 'usr_1', 'billing', 'Create', 'INV-003'),
          ('f', '2024-01-04T08:00:00', NULL, '', 'sign_in', 'x');
      )");
    });
  }

  // Walks the whole log page by page, as the screen does, and gives the ids in the order shown.
  std::vector<std::string> walk(const std::string& module, const std::string& search, int size) {
    std::vector<std::string> ids;
    std::string ts = "9999", id;
    for (int page = 0; page < 20; ++page) {
      auto r = call("db_query", {{"token", "tok"},
                                 {"query", statement("audit/page")},
                                 {"paramsList", Json::array({module, search, ts, id, std::to_string(size)})}});
      EXPECT_TRUE(r.ok()) << r.error();
      if (!r.ok()) break;
      const Json rows = r.value();
      for (const auto& row : rows) ids.push_back(row.at("id").get<std::string>());
      if (static_cast<int>(rows.size()) < size) break;
      ts = rows.back().at("timestamp").get<std::string>();
      id = rows.back().at("id").get<std::string>();
    }
    return ids;
  }
};

// Rows with the same timestamp split across pages are neither lost nor shown twice.
TEST_F(AuditStatements, PagesWalkTheWholeLogNewestFirst) {
  const std::vector<std::string> all = {"f", "e", "d", "c", "b", "a"};
  for (const int size : {1, 2, 4, 500}) EXPECT_EQ(walk("", "", size), all) << size;
}

TEST_F(AuditStatements, FiltersByModuleAndByTextInActionUserOrReference) {
  const struct {
    const char* module;
    const char* search;
    std::vector<std::string> ids;
  } cases[] = {
      {"billing", "", {"e", "c", "a"}},
      {"", "create", {"e", "a"}},  // the screen sends the text in lower case; stored case does not matter
      {"", "usr_2", {"b"}},
      {"", "inv-00", {"e", "c", "a"}},
      {"billing", "inv-002", {"c"}},
      {"urd", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(walk(c.module, c.search, 2), c.ids) << c.module << "/" << c.search;
}

TEST_F(AuditStatements, ModulesListsEachNamedModuleOnce) {
  auto r = call("db_query", {{"token", "tok"}, {"query", statement("audit/modules")}, {"paramsList", Json::array()}});
  ASSERT_TRUE(r.ok()) << r.error();
  std::vector<std::string> modules;
  for (const auto& row : r.value()) modules.push_back(row.at("module").get<std::string>());
  EXPECT_EQ(modules, (std::vector<std::string>{"billing", "inventory", "schemes"}));
}

}  // namespace
