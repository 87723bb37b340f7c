/*
 * Checks which customers are returned as having a birthday on a given day, by direct query and
 * through the command that answers for today. The fixture rows cover a leap day, a missing date
 * and an empty phone, which does not exclude a customer.
 */
#include <gtest/gtest.h>

#include "customers/birthday_commands.hpp"
#include "db/bind.hpp"
#include "db_support.hpp"

using namespace orv;

namespace {

class Birthdays : public test::AppTest {
 protected:
  void SetUp() override {
    app->db.with([](db::Connection& c) {
      c.exec(
          "INSERT INTO customers (id, name, phone, dob) VALUES "
          "('c1', 'Leap Baby', '9000000001', '2000-02-29'), "
          "('c2', 'March One', '9000000002', '1990-03-01'), "
          "('c3', 'Feb 28', '9000000003', '1985-02-28'), "
          "('c4', 'No Date', '9000000004', NULL), "
          "('c5', 'Also March', '', '1979-03-01')");
    });
  }
  std::vector<std::string> names_on(const std::string& day) {
    std::vector<std::string> out;
    app->db.with([&](db::Connection& c) {
      for (const auto& row : customers::birthdays_on(c, day)) out.push_back(row["name"]);
    });
    // Sorted so that the tests do not depend on the order of the query's rows.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(Birthdays, MonthAndDayMatchAndTheLeapDayOnlyInLeapYears) {
  EXPECT_EQ(names_on("2024-02-29"), (std::vector<std::string>{"Leap Baby"}));
  // Leap Baby is moved neither to 28 February nor to 1 March in 2025.
  EXPECT_EQ(names_on("2025-02-28"), (std::vector<std::string>{"Feb 28"}));
  EXPECT_EQ(names_on("2025-03-01"), (std::vector<std::string>{"Also March", "March One"}));
  EXPECT_EQ(names_on("2025-07-15"), (std::vector<std::string>{}));
}

TEST_F(Birthdays, TheCommandAnswersTodaysRows) {
  app->db.with([](db::Connection& c) {
    // SQLite's local date keeps this row due on whichever day the test runs.
    c.exec("INSERT INTO customers (id, name, phone, dob) VALUES ('today', 'Today', '1', date('now', 'localtime'))");
  });
  const auto answer = call("get_birthday_alerts", {{"token", signed_in()}});
  ASSERT_TRUE(answer.ok()) << answer.error();
  std::vector<ipc::Json> todays;
  for (const auto& row : answer.value()) {
    // Picks the row by id, since fixture customers also match when the test runs on 1 March, for
    // example.
    if (row["id"] == "today") todays.push_back(row);
  }
  ASSERT_EQ(todays.size(), 1u);
  EXPECT_EQ(todays[0]["name"], "Today");
  EXPECT_EQ(todays[0]["phone"], "1");
  // Ten characters is the length of YYYY-MM-DD.
  EXPECT_EQ(todays[0]["dob"].get<std::string>().size(), 10u);
}

}  // namespace
