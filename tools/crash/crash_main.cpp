// Crash safety: a writer process saves bills through the dispatcher, as the desk does, and is
// killed with SIGKILL at random moments; after each kill the file is opened again and checked.
//
//   orvenil_crash [--kills N] [--seed S] [--keep DIR]   run N kills (default 20), exit 0 when all hold
//   orvenil_crash writer DIR                            (the child) save bills until killed
//
// After every kill: PRAGMA integrity_check is "ok"; every bill the writer reported as saved is
// there with its old-metal purchase, its two sold pieces (one named by the line, one found by its
// HUID and recorded on its line) with their sale movements, and its audit row; no bill of the
// writer is there without all of those; the customer's points are exactly the sum the bills
// present earned, and each bill records the points it gave.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/startup.hpp"
#include "bills/loyalty.hpp"
#include "core/uuid.hpp"
#include "db/statement.hpp"
#include "ipc/dispatcher.hpp"
#include "seed/pricing.hpp"
#include "seed/seeder.hpp"

extern char** environ;

using namespace orv;
using Json = nlohmann::json;

namespace {

constexpr const char* kCustomer = "crash-customer";
constexpr const char* kNote = "crash-test";

std::string one_text(db::Connection& c, const std::string& sql) {
  db::Statement st(c, sql);
  return st.step() && st.column_type(0) != 5 ? st.column_text(0) : std::string();
}

// ---------------------------------------------------------------- the writer

int run_writer(const std::filesystem::path& dir) {
  auto app = app::initialize(dir);
  ipc::Dispatcher dispatcher(ipc::build_command_table(), *app);
  std::string user;
  app->db.with([&](db::Connection& c) { user = one_text(c, "SELECT id FROM users WHERE is_super_admin = 1"); });
  app->sessions.insert("crash-token", user);
  std::mt19937_64 rng(static_cast<std::uint64_t>(::getpid()));

  for (std::uint64_t n = 0;; ++n) {
    // Two pieces put into stock (as the inventory screen does), then sold on a bill with an
    // exchange: one line names its piece, the other only the piece's HUID.
    const std::string item = "crash-item-" + new_uuid();
    const std::string hallmarked = "crash-huid-" + new_uuid();
    // Unique across writers: a piece left in stock by a killed writer must not match.
    const std::string huid = fmt::format("H{}-{}", ::getpid(), n);
    app->db.with([&](db::Connection& c) {
      db::Statement st(c,
                       "INSERT INTO items (id, sku, name, category, metal_type, purity, gross_weight, net_weight, "
                       "huid, status, created_at) VALUES (?1, ?1, 'Crash Ring', 'Gold', 'gold', '22K', 5, 5, ?2, "
                       "'in_stock', '2026-01-01T10:00:00')");
      st.bind_text(1, item);
      st.bind_null(2);
      st.run();
      db::Statement hm(c,
                       "INSERT INTO items (id, sku, name, category, metal_type, purity, gross_weight, net_weight, "
                       "huid, status, created_at) VALUES (?1, ?1, 'Crash Stud', 'Gold', 'gold', '22K', 2, 2, ?2, "
                       "'in_stock', '2026-01-01T10:00:00')");
      hm.bind_text(1, hallmarked);
      hm.bind_text(2, huid);
      hm.run();
    });
    seed::Line l;
    l.id = new_uuid();
    l.name = "Crash Ring";
    l.category = "Gold";
    l.purity = "22K";
    l.gross = 5 + static_cast<double>(rng() % 1000) / 100;
    l.making_value = 500;
    l.metal_rate = 7000;
    std::string line = seed::line_json(l, seed::compute_line(l).amount);
    line.insert(line.size() - 1, fmt::format(R"(,"itemId":"{}")", item));
    seed::Line stud = l;
    stud.id = new_uuid();
    stud.name = "Crash Stud";
    stud.gross = 2;
    std::string stud_line = seed::line_json(stud, seed::compute_line(stud).amount);
    stud_line.insert(stud_line.size() - 1, fmt::format(R"(,"huid":"{}")", huid));
    const std::vector<seed::Exchange> old = {{"Old Chain", "Gold", "22K", 2.5, 7000, 2}};
    const auto t = seed::bill_totals({l, stud}, 0, false, old, false);
    const std::string id = new_uuid();
    const Json data = {{"id", id},
                       {"billNumber", fmt::format("C{}-{}", ::getpid(), n)},
                       {"billType", "GST Invoice"},
                       {"customerId", kCustomer},
                       {"date", "2026-12-13T12:00:00"},
                       {"items", "[" + line + "," + stud_line + "]"},
                       {"subtotal", t.subtotal},
                       {"discountAmount", 0},
                       {"cgst", t.gst / 2},
                       {"sgst", t.gst / 2},
                       {"igst", 0},
                       {"total", t.final_payable},
                       {"payments", "[]"},
                       {"oldGoldExchange", seed::exchanges_json(old)},
                       {"balanceDue", t.final_payable},
                       {"notes", kNote},
                       {"now", "2026-12-13T12:00:00"}};
    const auto r = dispatcher.call("secure_save_bill", {{"token", "crash-token"}, {"billData", data}});
    if (!r.ok()) {
      std::cerr << "save failed: " << r.error() << std::endl;
      return 1;
    }
    // Only now is the save answered.
    std::printf("%s %s %s\n", id.c_str(), item.c_str(), hallmarked.c_str());
    std::fflush(stdout);
  }
}

// ---------------------------------------------------------------- the driver

struct Saved {
  std::string bill, item, hallmarked;
};

// Starts the writer with its standard output on a pipe; returns the pid and the read end.
std::pair<pid_t, int> start_writer(const char* self, const std::filesystem::path& dir) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  const std::string dir_text = dir.string();
  char* argv[] = {const_cast<char*>(self), const_cast<char*>("writer"), const_cast<char*>(dir_text.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) throw std::runtime_error("cannot start the writer");
  return {pid, fds[0]};
}

std::vector<Saved> read_all(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  std::vector<Saved> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {  // a torn last line (no newline) was never answered
    std::istringstream words(line);
    Saved s;
    if (words >> s.bill >> s.item >> s.hallmarked && in.good()) out.push_back(s);
  }
  return out;
}

// The checks after one kill; an empty answer means all hold.
std::vector<std::string> check(const std::filesystem::path& dir, const std::vector<Saved>& answered,
                               std::int64_t base_points) {
  std::vector<std::string> faults;
  auto app = app::initialize(dir);  // opens the file as the program does, replaying the log
  app->db.with([&](db::Connection& c) {
    const std::string integrity = one_text(c, "PRAGMA integrity_check");
    if (integrity != "ok") faults.push_back("integrity_check: " + integrity);

    for (const auto& s : answered) {
      db::Statement st(c,
                       "SELECT (SELECT COUNT(*) FROM bills WHERE id = ?1), (SELECT status FROM items WHERE id = ?2), "
                       "(SELECT COUNT(*) FROM stock_movements WHERE item_id = ?2 AND movement = 'sale_out' AND "
                       "ref_id = ?1)");
      st.bind_text(1, s.bill);
      st.bind_text(2, s.item);
      st.step();
      if (st.column_int(0) != 1) faults.push_back("answered bill missing: " + s.bill);
      if (st.column_type(1) == 5 || st.column_text(1) != "sold") faults.push_back("answered piece not sold: " + s.item);
      if (st.column_int(2) != 1) faults.push_back("answered sale has no movement: " + s.bill);
      // The piece found by its HUID is sold in the same save, and the line says which it was.
      db::Statement hm(c,
                       "SELECT (SELECT status FROM items WHERE id = ?2), (SELECT COUNT(*) FROM stock_movements WHERE "
                       "item_id = ?2 AND movement = 'sale_out' AND ref_id = ?1), (SELECT COUNT(*) FROM bills b, "
                       "json_each(b.items) j WHERE b.id = ?1 AND json_extract(j.value, '$.itemId') = ?2)");
      hm.bind_text(1, s.bill);
      hm.bind_text(2, s.hallmarked);
      hm.step();
      if (hm.column_type(0) == 5 || hm.column_text(0) != "sold") faults.push_back("HUID piece not sold: " + s.hallmarked);
      if (hm.column_int(1) != 1 || hm.column_int(2) != 1) faults.push_back("HUID line not marked: " + s.bill);
    }
    // Every bill of the writer is whole: its old metal, its movement, its audit row.
    db::Statement whole(c,
                        "SELECT b.id, (SELECT COUNT(*) FROM urd_purchases u WHERE u.bill_id = b.id), (SELECT COUNT(*) "
                        "FROM stock_movements m WHERE m.ref_id = b.id AND m.movement = 'sale_out'), COALESCE(a.n, 0), "
                        "b.total, b.points_awarded FROM bills b LEFT JOIN (SELECT record_ref, COUNT(*) AS n FROM audit_log GROUP BY "
                        "record_ref) a ON a.record_ref = b.bill_number WHERE b.notes = ?1");
    whole.bind_text(1, kNote);
    std::int64_t points = base_points;
    while (whole.step()) {
      const std::string id = whole.column_text(0);
      if (whole.column_int(1) != 1 || whole.column_int(2) != 2 || whole.column_int(3) != 1) {
        faults.push_back(fmt::format("half-written bill {}: {} URD rows, {} movements, {} audit rows", id,
                                     whole.column_int(1), whole.column_int(2), whole.column_int(3)));
      }
      points += bills::loyalty_points_for(whole.column_double(4));
      if (whole.column_int(5) != bills::loyalty_points_for(whole.column_double(4))) {
        faults.push_back(fmt::format("bill {} records {} points given", id, whole.column_int(5)));
      }
    }
    const std::string stored = one_text(c, fmt::format("SELECT loyalty_points FROM customers WHERE id = '{}'", kCustomer));
    if (stored != std::to_string(points)) faults.push_back(fmt::format("points {} where the bills earned {}", stored, points));
  });
  return faults;
}

int run_driver(const char* self, int kills, std::uint64_t seed, const std::optional<std::filesystem::path>& keep) {
  const auto dir = keep.value_or(std::filesystem::temp_directory_path() / fmt::format("orvenil-crash-{}", ::getpid()));
  std::filesystem::remove_all(dir);
  {
    auto app = app::initialize(dir);
    seed::SeedOptions o;
    o.scale = *seed::scale_named("tiny");
    o.seed = seed;
    o.until = "2026-12-13";
    o.pin = "2468";
    app->db.with([&](db::Connection& c) {
      seed::seed_shop(c, o);
      db::exec_one(c, fmt::format("INSERT INTO customers (id, name, phone, loyalty_points) VALUES ('{}', 'Crash "
                                  "Customer', '9800000000', 0)",
                                  kCustomer));
    });
  }
  std::mt19937_64 rng(seed);
  std::vector<Saved> answered;
  std::size_t faults_total = 0;
  const auto started = std::chrono::steady_clock::now();
  for (int k = 1; k <= kills; ++k) {
    const auto [pid, out] = start_writer(self, dir);
    // Most kills land in the middle of saves; a few during start-up.
    std::this_thread::sleep_for(std::chrono::microseconds(5'000 + rng() % 250'000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto now = read_all(out);
    answered.insert(answered.end(), now.begin(), now.end());
    if (WIFEXITED(status)) {
      std::cerr << "the writer stopped by itself (exit " << WEXITSTATUS(status) << ")\n";
      ++faults_total;
    }
    const auto faults = check(dir, answered, 0);
    for (const auto& f : faults) std::cerr << "kill " << k << ": " << f << "\n";
    faults_total += faults.size();
    if (k % 50 == 0 || k == kills) {
      std::cerr << fmt::format("{} kills, {} bills answered, {} faults ({:.0f} s)\n", k, answered.size(), faults_total,
                               std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
  }
  if (!keep) std::filesystem::remove_all(dir);
  if (answered.empty()) {
    std::cerr << "no save was answered: the kills came too early to test anything\n";
    return 1;
  }
  std::cout << fmt::format("crash test: {} kills, {} bills answered, {} faults\n", kills, answered.size(), faults_total);
  return faults_total == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "writer") return run_writer(argv[2]);
  int kills = 20;
  std::uint64_t seed = 1;
  std::optional<std::filesystem::path> keep;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--kills") {
      kills = std::stoi(argv[i + 1]);
    } else if (flag == "--seed") {
      seed = std::stoull(argv[i + 1]);
    } else if (flag == "--keep") {
      keep = argv[i + 1];
    }
  }
  try {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    return run_driver(self.c_str(), kills, seed, keep);
  } catch (const std::exception& e) {
    std::cerr << "orvenil_crash: " << e.what() << "\n";
    return 1;
  }
}
