// The audit screen's statements: paging back through the log with its filters.
#include <gtest/gtest.h>

#include <map>

#include "db/catalogue.hpp"
#include "db_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

class AuditStatements : public test::OwnerSignedIn {
 protected:
  void SetUp() override {
    OwnerSignedIn::SetUp();
    app->db.with([](db::Connection& c) {
      c.exec(R"(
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

  // Walks the whole log stretch by stretch, as the screen does, and gives the ids in the order
  // shown and how many stretches it took.
  std::pair<std::vector<std::string>, int> walk(const std::string& module, const std::string& search, int size) {
    std::vector<std::string> ids;
    std::string ts = "9999", id;
    int stretches = 0;
    while (stretches < 20) {
      ++stretches;
      for (const auto& row : owner_query("audit/page", Json::array({module, search, ts, id, std::to_string(size)})))
        ids.push_back(row.at("id").get<std::string>());
      const Json end = owner_query("audit/stretch_end", Json::array({ts, id, std::to_string(size - 1)}));
      if (end.empty()) break;
      ts = end[0].at("timestamp").get<std::string>();
      id = end[0].at("id").get<std::string>();
    }
    return {ids, stretches};
  }
};

// Rows with the same timestamp split across stretches are neither lost nor shown twice; a log of
// exactly one stretch ends after one more look that finds nothing.
TEST_F(AuditStatements, PagesWalkTheWholeLogNewestFirst) {
  const std::vector<std::string> all = {"f", "e", "d", "c", "b", "a"};
  const std::pair<int, int> sizes[] = {{1, 7}, {2, 4}, {4, 2}, {6, 2}, {500, 1}};
  for (const auto& [size, stretches] : sizes) {
    EXPECT_EQ(walk("", "", size).first, all) << size;
    EXPECT_EQ(walk("", "", size).second, stretches) << size;
  }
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
  // A stretch reads at most its size in rows whatever the filters keep, so a rare filter costs
  // several short reads, never one long one.
  for (const auto& c : cases) EXPECT_EQ(walk(c.module, c.search, 2), std::make_pair(c.ids, 4)) << c.module << "/" << c.search;
}

// Each row names its user as the users list has them now; a user the list no longer holds (or
// none) gives no name, and the row keeps its id. The text filter finds a row by the name too.
TEST_F(AuditStatements, RowsCarryTheirUsersNameAndAreFoundByIt) {
  std::map<std::string, Json> names;
  for (const auto& row : owner_query("audit/page", Json::array({"", "", "9999", "", "100"}))) {
    names[row.at("id").get<std::string>()] = row.at("user_name");
  }
  EXPECT_EQ(names, (std::map<std::string, Json>{
                       {"a", "Owner"}, {"b", nullptr}, {"c", "Owner"}, {"d", nullptr}, {"e", "Owner"}, {"f", nullptr}}));
  EXPECT_EQ(walk("", "owner", 2), std::make_pair(std::vector<std::string>{"e", "c", "a"}, 4));
  EXPECT_EQ(walk("billing", "own", 500).first, (std::vector<std::string>{"e", "c", "a"}));
}

TEST_F(AuditStatements, ModulesListsEachNamedModuleOnce) {
  std::vector<std::string> modules;
  for (const auto& row : owner_query("audit/modules", Json::array())) modules.push_back(row.at("module").get<std::string>());
  EXPECT_EQ(modules, (std::vector<std::string>{"billing", "inventory", "schemes"}));
}

}  // namespace
