// In-process measurements on a seeded shop: the bill save through the dispatcher against the
// same writes as one bare transaction, and the screens' statements with and without the speed
// indexes. Prints one JSON document; tools/bench/run.mjs runs it and puts it in the table.
//
//   orvenil_bench --data-dir DIR [--saves N]
//   orvenil_bench --print-bill          one such bill's data as JSON
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/startup.hpp"
#include "bench/screen_statements.hpp"
#include "bills/loyalty.hpp"
#include "core/uuid.hpp"
#include "db/schema.hpp"
#include "db/statement.hpp"
#include "ipc/dispatcher.hpp"
#include "seed/pricing.hpp"

using namespace orv;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// The result keeps its fraction, so a statement that takes 0.4 ms does not come out as 0. The
// steady clock is not moved by changes to the system time.
double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Nearest-rank percentile: the answer is one of the measured values, never a mean of two. With p =
// 50, five values give ceil(2.5) - 1 = 2, the middle one, and two values give index 0, the faster
// one. The vector is taken by value because it is sorted here. No values give 0.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto at = static_cast<std::size_t>(std::min<double>(v.size() - 1, std::ceil(p / 100 * v.size()) - 1));
  return v[at];
}

// Returns an empty string both for no row and for NULL, which is what MAX gives on an empty table,
// so callers cannot tell the two apart.
std::string one_text(db::Connection& c, const std::string& sql) {
  db::Statement st(c, sql);
  return st.step() && st.column_type(0) != SQLITE_NULL ? st.column_text(0) : std::string();
}

// The bill a cashier saves: five desk lines, one old-gold exchange, paid in cash.
Json bill_data(const std::string& number, const std::string& customer, const std::string& user, double rate22) {
  std::vector<seed::Line> lines;
  std::string items = "[";
  for (int i = 0; i < 5; ++i) {
    seed::Line l;
    l.id = new_uuid();
    l.name = "Gold Ring";
    l.category = "Gold";
    l.purity = "22K";
    // The gross weights run from 4.25 to 8.25, so the five lines have different amounts.
    l.gross = 4.25 + i;
    l.stone = 0.1;
    l.making_value = 550;
    l.metal_rate = rate22;
    lines.push_back(l);
    items += (i ? "," : "") + seed::line_json(l, seed::compute_line(l).amount);
  }
  items += "]";
  // The weight 6.5 and the deduction of 2 percent are repeated as constants in the hand-written
  // urd_purchases insert of bill_saves. Change both together, or the two measurements no longer
  // write the same purchase.
  const std::vector<seed::Exchange> old = {{"Old Chain", "Gold", "22K", 6.5, rate22, 2}};
  // Totals come from the same lines as the items text, so the two agree. The one payment below
  // covers the full payable amount, which is why balanceDue is 0.
  const auto t = seed::bill_totals(lines, 0, false, old, false);
  const std::string now = "2026-12-13T12:00:00";
  return {{"id", new_uuid()},
          {"isUpdate", false},
          {"billNumber", number},
          {"billType", "GST Invoice"},
          {"customerId", customer},
          {"date", now},
          {"items", items},
          {"subtotal", t.subtotal},
          {"discountAmount", t.discount},
          {"cgst", t.gst / 2},
          {"sgst", t.gst / 2},
          {"igst", 0},
          {"total", t.final_payable},
          // Over ₹2 lakh: paid by UPI, as cash of that size is refused for one bill.
          {"payments", fmt::format(R"([{{"type":"UPI","amount":{},"date":"{}"}}])", t.final_payable, now)},
          {"oldGoldExchange", seed::exchanges_json(old)},
          {"balanceDue", 0},
          {"notes", ""},
          {"salesPersonId", user},
          {"now", now}};
}

// Times the same kind of bill twice, first through the dispatcher and then as bare SQL, and
// returns the median and 99th percentile of both in milliseconds. Both loops do ten extra rounds
// whose times are dropped, so caches are warm when counting starts. The bills saved through the
// dispatcher stay in the database: 300 saves add 310 bills.
Json bill_saves(app::AppContext& app, int saves) {
  ipc::Dispatcher dispatcher(ipc::build_command_table(), app);
  std::string user;
  std::vector<std::string> customers;  // each save for another customer, as at the counter
  std::int64_t next_number = 0;
  double rate22 = 0;
  app.db.with([&](db::Connection& c) {
    user = one_text(c, "SELECT id FROM users WHERE is_super_admin = 1 LIMIT 1");
    db::Statement some(c, "SELECT id FROM customers ORDER BY random() LIMIT ?1");
    // One customer for each round, including the ten warm-up ones. If the shop has fewer, the
    // modulo in the loops starts again from the first.
    some.bind_int(1, saves + 10);
    while (some.step()) customers.push_back(some.column_text(0));
    // Looks only at numbers made entirely of digits and compares them as integers, since as text
    // "999" would sort above "1000". If the highest is 1042, the first new bill is 1043; with
    // none, numbering starts at 1.
    const std::string top = one_text(c,
                                     "SELECT bill_number FROM bills WHERE bill_type != 'purchase' AND bill_number GLOB "
                                     "'[0-9]*' AND bill_number NOT GLOB '*[^0-9]*' ORDER BY CAST(bill_number AS "
                                     "INTEGER) DESC LIMIT 1");
    next_number = (top.empty() ? 0 : std::stoll(top)) + 1;
    // std::stod throws on an empty text, so the database needs at least one row in gold_rates.
    rate22 = std::stod(one_text(c, "SELECT gold_22k FROM gold_rates ORDER BY date DESC LIMIT 1"));
  });
  // Puts the session in place directly, so no PIN is needed and no login is part of the
  // measurement.
  app.sessions.insert("bench-token", user);

  std::vector<double> through, bare;
  for (int i = 0; i < saves + 10; ++i) {
    // The bill is built before the clock starts, so its ids and JSON are not counted as part of
    // the save.
    Json data = bill_data(std::to_string(next_number++), customers[static_cast<std::size_t>(i) % customers.size()],
                          user, rate22);
    const auto start = Clock::now();
    const auto r = dispatcher.call("secure_save_bill", {{"token", "bench-token"}, {"billData", data}});
    const double took = ms_since(start);
    // A refused save could return early and make the figures look too good, so one failure ends
    // the whole run.
    if (!r.ok()) throw std::runtime_error("secure_save_bill failed: " + r.error());
    if (i >= 10) through.push_back(took);
  }

  // The same rows written by hand: the bill, its old-metal purchase, the points and tier, the
  // audit row, in one transaction with statements prepared once.
  app.db.with([&](db::Connection& c) {
    db::Statement bill(c,
                       "INSERT INTO bills (id, bill_number, bill_type, customer_id, date, items, subtotal, "
                       "discount_amount, cgst, sgst, igst, total, payments, old_gold_exchange, balance_due, notes, "
                       "billed_by_user_id, sales_person_id, status, created_at, updated_at) VALUES (?1, ?2, 'GST "
                       "Invoice', ?3, ?4, ?5, ?6, 0, ?7, ?7, 0, ?8, ?9, ?10, 0, '', ?11, ?11, 'final', ?4, ?4)");
    db::Statement urd(c,
                      "INSERT INTO urd_purchases (id, urd_number, bill_id, customer_id, date, metal, purity, "
                      "description, gross_weight, deduction_pct, net_weight, fine_weight, rate_per_gram, amount, "
                      "payment_mode, status, created_by, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, 'Gold', "
                      "'22K', 'Old Chain', 6.5, 2, 6.37, 5.83, ?6, ?7, 'adjustment', 'received', ?8, ?5, ?5)");
    db::Statement points(c, "UPDATE customers SET loyalty_points = COALESCE(loyalty_points, 0) + ?1 WHERE id = ?2");
    db::Statement tier(c, "UPDATE customers SET tier = ?1 WHERE id = ?2");
    db::Statement audit(c,
                        "INSERT INTO audit_log (id, timestamp, user_id, module, action, record_ref, before_state, "
                        "after_state, hostname) VALUES (?1, ?2, ?3, 'billing', 'create', ?4, '{}', ?5, 'bench')");
    // Starts high so that the cleanup below can find these purchases by number.
    std::int64_t urd_number = 10'000'000;
    for (int i = 0; i < saves + 10; ++i) {
      // The letter sets these bills apart from the all-digit ones and is what the cleanup looks
      // for. The counter runs on from the first loop, while i starts again at 0, so the customers
      // come in the same order as before.
      const Json d = bill_data("B" + std::to_string(next_number++),
                               customers[static_cast<std::size_t>(i) % customers.size()], user, rate22);
      const std::string after = d.dump();
      const auto start = Clock::now();
      // Takes the write lock at once instead of at the first insert. The time measured runs from
      // here through COMMIT, so it includes making the transaction durable.
      db::exec_one(c, "BEGIN IMMEDIATE");
      const std::string id = d["id"], number = d["billNumber"], date = d["date"], items = d["items"];
      const std::string payments = d["payments"], exchange = d["oldGoldExchange"];
      bill.bind_text(1, id);
      bill.bind_text(2, number);
      const std::string who = d["customerId"];
      bill.bind_text(3, who);
      bill.bind_text(4, date);
      bill.bind_text(5, items);
      bill.bind_double(6, d["subtotal"]);
      bill.bind_double(7, d["cgst"]);
      bill.bind_double(8, d["total"]);
      bill.bind_text(9, payments);
      bill.bind_text(10, exchange);
      bill.bind_text(11, user);
      bill.run();
      // SQLite does not accept new bindings on a statement that has run until it is reset, so each
      // of the five is reset for the next round.
      bill.reset();
      urd.bind_text(1, new_uuid());
      urd.bind_text(2, "URD-" + std::to_string(urd_number++));
      urd.bind_text(3, id);
      urd.bind_text(4, who);
      urd.bind_text(5, date);
      urd.bind_double(6, rate22);
      // 6.37 is the gross 6.5 less its 2 percent deduction, the same net weight as in the insert
      // text.
      urd.bind_double(7, 6.37 * rate22);
      urd.bind_text(8, user);
      urd.run();
      urd.reset();
      points.bind_int(1, bills::loyalty_points_for(d["total"]));
      points.bind_text(2, who);
      points.run();
      points.reset();
      tier.bind_text(1, "gold");
      tier.bind_text(2, who);
      tier.run();
      tier.reset();
      audit.bind_text(1, new_uuid());
      audit.bind_text(2, date);
      audit.bind_text(3, user);
      audit.bind_text(4, number);
      audit.bind_text(5, after);
      audit.run();
      audit.reset();
      db::exec_one(c, "COMMIT");
      const double took = ms_since(start);
      if (i >= 10) bare.push_back(took);
    }
    // The hand-written rows are not the shop's: leave the file as the saves above left it.
    db::exec_one(c, "DELETE FROM bills WHERE bill_number LIKE 'B%'");
    // Position 5 is the first character after "URD-", so "URD-10000003" is compared as 10000003
    // and purchases with lower numbers are kept.
    db::exec_one(c, "DELETE FROM urd_purchases WHERE CAST(substr(urd_number, 5) AS INTEGER) >= 10000000");
    db::exec_one(c, "DELETE FROM audit_log WHERE hostname = 'bench'");
  });
  return {{"saves", saves},
          {"p50", percentile(through, 50)},
          {"p99", percentile(through, 99)},
          {"bare_p50", percentile(bare, 50)},
          {"bare_p99", percentile(bare, 99)}};
}

// Runs a statement to its end, reading every value as the answer would.
double run_statement(db::Connection& c, std::string_view sql, const std::map<std::string, std::string>& params,
                     std::size_t* rows_out = nullptr) {
  // The clock starts before the statement is prepared, so parsing and planning count as well.
  const auto start = Clock::now();
  db::Statement st(c, sql);
  for (const auto& [name, value] : params) {
    const int at = sqlite3_bind_parameter_index(st.handle(), name.c_str());
    // SQLite gives index 0 for a name that the statement does not use. Skipping those lets one map
    // of parameters serve all the statements.
    if (at > 0) st.bind_text(at, value);
  }
  std::size_t rows = 0, bytes = 0;
  while (st.step()) {
    ++rows;
    // Asks for the bytes of every column, so the time covers fetching the values and not just
    // stepping over rows.
    for (int i = 0; i < st.column_count(); ++i) bytes += st.column_bytes(i, false).size();
  }
  if (rows_out) *rows_out = rows;
  (void)bytes;
  return ms_since(start);
}

// Measures each screen statement with the speed indexes in place and again with them dropped, on
// the same connection and with the same parameters. The first pass creates one JSON entry per
// statement and the second adds before_ms to it.
Json screen_statements(app::AppContext& app) {
  Json out = Json::array();
  app.db.with([&](db::Connection& c) {
    // The seeded history's last day (the screen timings may have recorded today's rates).
    const std::string last = one_text(c, "SELECT MAX(date) FROM gold_rates WHERE id NOT LIKE 'bench-rates-%'");
    const std::string month_ago = one_text(c, "SELECT date('" + last + "', '-30 days')");
    // The customer with the most bills makes the per-customer statements do the most work.
    const std::string customer = one_text(c,
                                          "SELECT customer_id FROM bills WHERE customer_id IS NOT NULL GROUP BY "
                                          "customer_id ORDER BY COUNT(*) DESC LIMIT 1");
    const std::string huid = one_text(c, "SELECT UPPER(TRIM(huid)) FROM items WHERE status = 'in_stock' AND huid != '' "
                                         "ORDER BY rowid DESC LIMIT 1");
    const std::string line = one_text(c, "SELECT ref_id FROM stock_movements WHERE movement = 'SALE' ORDER BY rowid "
                                         "DESC LIMIT 1");
    // A month's range for the statements that serve a month, the last day for the others.
    const auto params_for = [&](const auto& s) {
      // Decided by the word "month" in the statement's description. With a last day of 2026-12-13
      // a month statement starts at 2026-11-13, and the others cover that one day.
      const bool month = s.serves.find("month") != std::string_view::npos;
      return std::map<std::string, std::string>{
          {":from", month ? month_ago : last}, {":to", last}, {":customer", customer}, {":bill", ""}, {":line", line}, {":after", ""}, {":huid", huid}};
    };
    for (const auto& s : bench::kScreenStatements) {
      const auto params = params_for(s);
      std::vector<double> after;
      std::size_t rows = 0;
      run_statement(c, s.sql, params);  // warm the cache
      for (int i = 0; i < 5; ++i) after.push_back(run_statement(c, s.sql, params, &rows));
      out.push_back({{"id", s.id}, {"serves", s.serves}, {"index", s.index}, {"rows", rows},
                     {"after_ms", percentile(after, 50)}});
    }
    // Without the indexes, inside a transaction that is rolled back: the file keeps them.
    db::exec_one(c, "BEGIN");
    // SQLite can undo a DROP INDEX within a transaction. The statements have to run on this same
    // connection, before the ROLLBACK, to see the tables without the indexes.
    for (const auto name : db::speed_index_names()) db::exec_one(c, "DROP INDEX IF EXISTS " + std::string(name));
    std::size_t i = 0;
    for (const auto& s : bench::kScreenStatements) {
      const auto params = params_for(s);
      std::vector<double> before;
      run_statement(c, s.sql, params);
      // Two timed runs instead of five, after one that warms the cache; the percentile of two
      // values is the faster one.
      for (int k = 0; k < 2; ++k) before.push_back(run_statement(c, s.sql, params));
      // Entries are matched by position, so both loops must go through kScreenStatements in the
      // same order and skip nothing.
      out[i++]["before_ms"] = percentile(before, 50);
    }
    db::exec_one(c, "ROLLBACK");
  });
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Handled before anything else, as this mode opens no database. It is recognised only as the
  // sole argument; number, customer and user stay empty for the reader of the JSON to fill in.
  if (argc == 2 && std::string(argv[1]) == "--print-bill") {  // a desk-shaped bill for saves elsewhere
    std::cout << bill_data("", "", "", 7000).dump() << std::endl;
    return 0;
  }
  std::string data_dir;
  int saves = 300;
  // Arguments are read in pairs, so a last flag without a value is ignored, and so is an unknown
  // flag together with its value.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--data-dir") data_dir = argv[i + 1];
    if (flag == "--saves") saves = std::stoi(argv[i + 1]);
  }
  if (data_dir.empty()) {
    std::cerr << "usage: orvenil_bench --data-dir DIR [--saves N]\n";
    return 2;
  }
  try {
    auto app = app::initialize(data_dir);
    Json out;
    // The saves come first, so the screen statements run on a database that already holds the new
    // bills.
    out["save"] = bill_saves(*app, saves);
    out["statements"] = screen_statements(*app);
    std::cout << out.dump(2) << std::endl;
    return 0;
  } catch (const std::exception& e) {
    // Errors go to stderr, which leaves stdout with nothing but the JSON document. The exit code
    // is 1 for a failed run and 2 for a missing data folder argument.
    std::cerr << "orvenil_bench: " << e.what() << "\n";
    return 1;
  }
}
