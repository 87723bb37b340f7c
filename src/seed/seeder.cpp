#include "seed/seeder.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "auth/pin_hash.hpp"
#include "bills/loyalty.hpp"
#include "bills/old_metal.hpp"
#include "db/schema.hpp"
#include "db/statement.hpp"
#include "seed/pricing.hpp"
#include "seed/rng.hpp"

namespace orv::seed {

// ---------------------------------------------------------------- days

std::int64_t days_from_civil(int y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

namespace {

struct Civil {
  int y;
  unsigned m, d;
};

Civil civil_from_days(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

}  // namespace

std::string civil_text(std::int64_t day) {
  const Civil c = civil_from_days(day);
  return fmt::format("{:04}-{:02}-{:02}", c.y, c.m, c.d);
}

std::optional<std::int64_t> parse_day(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  int parts[3] = {0, 0, 0};
  const std::pair<std::size_t, std::size_t> spans[3] = {{0, 4}, {5, 2}, {8, 2}};
  for (int i = 0; i < 3; ++i) {
    for (std::size_t k = 0; k < spans[i].second; ++k) {
      const char c = t[spans[i].first + k];
      if (c < '0' || c > '9') return std::nullopt;
      parts[i] = parts[i] * 10 + (c - '0');
    }
  }
  if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31) return std::nullopt;
  const auto day = days_from_civil(parts[0], static_cast<unsigned>(parts[1]), static_cast<unsigned>(parts[2]));
  if (civil_text(day) != t) return std::nullopt;  // 31 April and the like
  return day;
}

std::optional<Scale> scale_named(std::string_view name) {
  if (name == "tiny") return Scale{"tiny", 20, 12, 40, 60, 12, 3, 2, 4, 4, 4, 2, 4, 2, 3};
  if (name == "small") return Scale{"small", 1826, 500, 2000, 10'000, 3000, 10, 5, 60, 60, 50, 3, 40, 15, 4};
  if (name == "five-year") {
    return Scale{"five-year", 1826, 50'000, 200'000, 1'000'000, 300'000, 300, 40, 6000, 3000, 5000, 6, 4000, 1500, 8};
  }
  return std::nullopt;
}

namespace {

// ---------------------------------------------------------------- writing

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// One prepared insert, bound and run per row.
class Insert {
 public:
  Insert(db::Connection& conn, std::string_view sql) : st_(conn, sql) {}

  template <class... V>
  void operator()(const V&... values) {
    int position = 0;
    (bind(++position, values), ...);
    st_.run();
    st_.reset();
  }

 private:
  template <class T>
  void bind(int i, const T& v) {
    if constexpr (std::is_same_v<T, std::nullptr_t>) {
      st_.bind_null(i);
    } else if constexpr (is_optional<T>::value) {
      if (v) {
        bind(i, *v);
      } else {
        st_.bind_null(i);
      }
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
      st_.bind_text(i, std::string_view(v));
    } else if constexpr (std::is_floating_point_v<T>) {
      st_.bind_double(i, static_cast<double>(v));
    } else {
      static_assert(std::is_integral_v<T>);
      st_.bind_int(i, static_cast<std::int64_t>(v));
    }
  }
  db::Statement st_;
};

// Commits every `every` rows, so the write-ahead log stays small and nothing is one huge transaction.
class Batches {
 public:
  Batches(db::Connection& conn, int every) : conn_(conn), every_(every) { db::exec_one(conn_, "BEGIN"); }
  ~Batches() {
    if (open_) {
      try {
        db::exec_one(conn_, "ROLLBACK");
      } catch (...) {
      }
    }
  }
  void row() {
    if (++rows_ < every_) return;
    rows_ = 0;
    db::exec_one(conn_, "COMMIT");
    db::exec_one(conn_, "BEGIN");
  }
  void finish() {
    db::exec_one(conn_, "COMMIT");
    open_ = false;
  }

 private:
  db::Connection& conn_;
  int every_;
  int rows_ = 0;
  bool open_ = true;
};

std::string stamp(std::int64_t day, int seconds) {
  return fmt::format("{}T{:02}:{:02}:{:02}", civil_text(day), seconds / 3600, seconds / 60 % 60, seconds % 60);
}
// Milliseconds since 1970 of a shop-local (UTC+5:30) moment, for ids made from the clock.
std::int64_t epoch_ms(std::int64_t day, int seconds) { return ((day * 86400 + seconds) - 19800) * 1000; }

std::string audit_stamp(std::int64_t day, int seconds, int nanos) {
  return fmt::format("{}.{:09}+05:30", stamp(day, seconds), nanos);
}

// ---------------------------------------------------------------- names

constexpr std::array kFirstNames = {
    "Aarav", "Vivaan", "Aditya", "Vihaan", "Arjun", "Sai", "Reyansh", "Krishna", "Ishaan", "Rohan", "Rahul",
    "Amit", "Suresh", "Ramesh", "Mahesh", "Rajesh", "Vikram", "Sanjay", "Anil", "Sunil", "Deepak", "Manoj",
    "Ananya", "Diya", "Aadhya", "Saanvi", "Pari", "Anika", "Navya", "Priya", "Pooja", "Neha", "Kavita",
    "Sunita", "Anita", "Rekha", "Lakshmi", "Meena", "Geeta", "Savita", "Shobha", "Radha", "Sita", "Usha",
    "Farhan", "Imran", "Ayesha", "Fatima", "Harpreet", "Gurpreet", "Simran", "Jaspreet", "Joseph", "Mary"};
constexpr std::array kLastNames = {
    "Sharma", "Verma", "Gupta", "Agarwal", "Jain", "Patel", "Shah", "Mehta", "Desai", "Joshi", "Kulkarni",
    "Deshpande", "Patil", "Pawar", "Shinde", "Jadhav", "More", "Reddy", "Rao", "Naidu", "Iyer", "Nair",
    "Menon", "Pillai", "Singh", "Kaur", "Gill", "Khan", "Shaikh", "Qureshi", "Das", "Bose", "Ghosh",
    "Chatterjee", "Banerjee", "Mishra", "Tiwari", "Pandey", "Yadav", "Soni", "Sonar", "Verma", "Chauhan"};
constexpr std::array kCities = {"Pune", "Mumbai", "Nashik", "Nagpur", "Aurangabad", "Kolhapur", "Satara",
                                "Solapur", "Thane", "Ahmednagar"};
constexpr std::array kStreets = {"MG Road", "Station Road", "Shivaji Nagar", "Laxmi Road", "Camp",
                                 "Kothrud", "Deccan", "Market Yard", "Gandhi Chowk", "Tilak Road"};
// A few customers come from other states (inter-state supplies in GSTR-1).
constexpr std::array kOtherStates = {"Gujarat", "Karnataka", "Goa", "Madhya Pradesh", "Telangana", "Rajasthan"};
constexpr const char* kHomeState = "Maharashtra";
constexpr std::array kGoldPieces = {"Gold Ring", "Gold Chain", "Bangles", "Necklace", "Earrings", "Mangalsutra",
                                    "Pendant", "Nose Pin", "Bracelet", "Gold Coin", "Kada", "Jhumka"};
constexpr std::array kSilverPieces = {"Silver Payal", "Silver Chain", "Silver Coin", "Silver Glass", "Bichiya",
                                      "Silver Bracelet", "Silver Plate", "Kamarbandh"};
constexpr std::array kExchangeNames = {"Old Chain", "2 Bangles", "Old Ring", "Broken Earrings",
                                       "Old Metal Exchange", "Old Necklace", "Silver Payal Pair"};
constexpr std::array kSubcategories = {"Ring", "Chain", "Bangle", "Necklace", "Earring", "Mangalsutra",
                                       "Pendant", "Nose Pin", "Bracelet", "Coin"};
constexpr std::array kBanks = {"State Bank of India", "HDFC Bank", "ICICI Bank", "Axis Bank", "Kotak Mahindra Bank",
                               "Bank of Baroda", "Canara Bank", "Saraswat Co-operative Bank"};
constexpr std::array kUpiApps = {"Google Pay (GPay)", "PhonePe", "Paytm", "BHIM UPI"};
constexpr std::array kCancelReasons = {"Customer changed mind", "Wrong weight entered", "Duplicate bill",
                                       "Bill cancelled"};
// Cash of this much or more is refused for one bill and for one old-metal payout (§269ST).
constexpr double kCashLimit = 200000;
constexpr const char* kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const char* kDigits = "0123456789";
constexpr const char* kAlnum = "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789";

std::string person(Rng& rng) { return fmt::format("{} {}", rng.pick(kFirstNames), rng.pick(kLastNames)); }
std::string phone(Rng& rng) { return std::to_string(rng.between(6, 9)) + rng.chars(9, kDigits); }
std::string pan(Rng& rng) { return rng.chars(5, kUpper) + rng.chars(4, kDigits) + rng.chars(1, kUpper); }

// ---------------------------------------------------------------- the shop

struct Customer {
  std::string id, pan, aadhaar;
  std::int64_t first_day = -1;
  std::int64_t points = 0;
  double lifetime = 0, advance = 0;
};

struct Staff {
  std::string id;
};

class ShopWriter {
 public:
  ShopWriter(db::Connection& conn, const SeedOptions& o)
      : conn_(conn), o_(o), s_(o.scale), rng_(o.seed ^ 0x4F5256454E494CULL) {
    const auto last = parse_day(o.until);
    if (!last) throw std::runtime_error("the last day must be a date as YYYY-MM-DD");
    last_day_ = *last;
    first_day_ = last_day_ - s_.days + 1;
  }

  SeedSummary run() {
    refuse_a_real_shop();
    say(fmt::format("seeding a {} shop ({} days up to {}, seed {})", s_.name, s_.days, o_.until, o_.seed));
    db::exec_one(conn_, "PRAGMA synchronous = OFF");
    db::exec_one(conn_, "PRAGMA cache_size = -524288");
    db::exec_one(conn_, "PRAGMA temp_store = MEMORY");
    // Building the speed indexes once at the end is much quicker than keeping them up to date
    // row by row.
    for (const auto name : db::speed_index_names()) db::exec_one(conn_, "DROP INDEX IF EXISTS " + std::string(name));
    write_users();
    write_rates();
    plan_customers();
    write_vendors_and_karigars();
    write_bills();
    write_schemes();
    write_girvi();
    write_job_work_and_repairs();
    write_customers();  // last: their loyalty, advance and first visit come from the rows above
    write_stock_left();
    db::add_speed_indexes(conn_);
    say("indexes built");
    db::Statement checkpoint(conn_, "PRAGMA wal_checkpoint(TRUNCATE)");
    while (checkpoint.step()) {
    }
    say("done");
    return sum_;
  }

 private:
  void say(const std::string& line) {
    if (o_.progress) o_.progress(line);
  }

  void refuse_a_real_shop() {
    for (const char* sql : {"SELECT (SELECT COUNT(*) FROM customers) + (SELECT COUNT(*) FROM bills) + "
                            "(SELECT COUNT(*) FROM items)",
                            "SELECT COUNT(*) > 1 FROM users"}) {
      db::Statement st(conn_, sql);
      if (st.step() && st.column_int(0) > 0) {
        throw std::runtime_error("this data folder already holds a shop; seed into an empty folder");
      }
    }
  }

  // ---- users and roles
  void write_users() {
    db::exec_one(conn_, "DELETE FROM users");  // at most the one set-up account, checked above
    Batches tx(conn_, 1000);
    // The roles are the shop's defaults, made when the folder was opened.
    Insert user(conn_,
                "INSERT INTO users (id, employee_id, name, pin_hash, role_id, is_super_admin, is_active, created_at) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 1, ?7)");
    const std::string hash = auth::hash_pin(o_.pin);
    for (int i = 0; i < s_.staff; ++i) {
      Staff st{"usr_" + rng_.uuid()};
      const std::string employee = i == 0 ? "admin" : fmt::format("E{:03}", i);
      const char* role_id = i == 0 ? "admin" : (i == 1 ? "manager" : "cashier");
      user(st.id, employee, i == 0 ? std::string("Shop Owner") : person(rng_), hash, role_id, i == 0 ? 1 : 0,
           stamp(first_day_ - 1, 10 * 3600 + i * 60));
      staff_.push_back(std::move(st));
    }
    tx.finish();
  }
  const std::string& someone() { return staff_[static_cast<std::size_t>(rng_.between(0, s_.staff - 1))].id; }

  // ---- one rates row per day, a slow walk with the odd jump
  void write_rates() {
    Batches tx(conn_, 5000);
    Insert rate(conn_,
                "INSERT INTO gold_rates (id, date, gold_22k, gold_24k, silver_999, platinum, recorded_by, created_at, "
                "gold_l_rate, gold_l_type, silver_l_rate, silver_l_type) VALUES (?1, ?2, ?3, ?4, ?5, NULL, ?6, ?7, ?8, "
                "'per_gram', ?9, 'per_gram')");
    // Gold went from about 4,600 to 11,800 a gram (22K) and silver from 62 to 150 over five years;
    // the walk ends near today's level whatever the length of the history.
    const double gold_drift = std::pow(11800.0 / 4600.0, 1.0 / 1826);
    const double silver_drift = std::pow(150.0 / 62.0, 1.0 / 1826);
    double g22 = 11800 / std::pow(gold_drift, s_.days), silver = 150 / std::pow(silver_drift, s_.days);
    for (std::int64_t day = first_day_; day <= last_day_; ++day) {
      g22 = std::max(1000.0, g22 * gold_drift * (1 + rng_.real(-0.006, 0.006)));
      silver = std::max(20.0, silver * silver_drift * (1 + rng_.real(-0.01, 0.01)));
      DayRates r{std::round(g22), std::round(g22 / 0.916), std::round(silver * 10) / 10};
      const double gold_l = 450 + 25 * std::floor(static_cast<double>(day - first_day_) / 365);
      rate(rng_.uuid(), civil_text(day), r.gold22, r.gold24, r.silver, staff_[0].id,
           stamp(day, 10 * 3600 + static_cast<int>(rng_.between(0, 1800))), gold_l, 12.0);
      day_rates_.push_back(r);
      l_rates_.push_back(gold_l);
      ++sum_.rates;
      tx.row();
    }
    tx.finish();
    say(fmt::format("rates: {} days", sum_.rates));
  }
  const DayRates& rates_of(std::int64_t day) const { return day_rates_[static_cast<std::size_t>(day - first_day_)]; }

  // ---- customers: drawn now so bills can refer to them, written once their history is known
  void plan_customers() {
    customers_.resize(static_cast<std::size_t>(s_.customers));
    for (auto& c : customers_) {
      c.id = rng_.uuid();
      if (rng_.chance(0.10)) c.pan = pan(rng_);
      if (rng_.chance(0.25)) c.aadhaar = rng_.chars(4, kDigits);
    }
  }
  // One visit in five is a regular's: the first twentieth of the list comes back about five times
  // as often as anyone else.
  Customer& pick_customer(std::int64_t day) {
    const std::size_t n = customers_.size();
    const std::size_t regulars = std::max<std::size_t>(1, n / 20);
    const std::size_t i = rng_.chance(0.2) ? static_cast<std::size_t>(rng_.next() % regulars)
                                           : static_cast<std::size_t>(rng_.next() % n);
    Customer& c = customers_[i];
    if (c.first_day < 0 || day < c.first_day) c.first_day = day;
    return c;
  }

  void write_customers() {
    Batches tx(conn_, 20000);
    Insert insert(conn_,
                  "INSERT INTO customers (id, name, phone, phone2, email, address, city, state, pincode, dob, "
                  "anniversary, pan_number, aadhaar_last4, gstin, loyalty_points, tier, notes, advance_balance, "
                  "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, "
                  "?18, ?19)");
    for (auto& c : customers_) {
      const std::string name = person(rng_);
      const bool with_address = rng_.chance(0.6);
      const bool elsewhere = rng_.chance(0.03);
      const std::optional<std::string> state =
          with_address || elsewhere ? std::optional<std::string>(elsewhere ? rng_.pick(kOtherStates) : kHomeState)
                                    : std::nullopt;
      std::optional<std::string> gstin;
      if (!c.pan.empty() && rng_.chance(0.2)) {
        gstin = fmt::format("{}{}{}Z{}", elsewhere ? "24" : "27", c.pan, rng_.between(1, 9), rng_.chars(1, kAlnum));
      }
      auto optional_text = [&](double p, auto make) -> std::optional<std::string> {
        return rng_.chance(p) ? std::optional<std::string>(make()) : std::nullopt;
      };
      const auto dob = optional_text(0.4, [&] {
        return civil_text(days_from_civil(static_cast<int>(rng_.between(1950, 2004)), 1, 1) + rng_.between(0, 364));
      });
      const auto anniversary = optional_text(0.1, [&] { return civil_text(first_day_ - rng_.between(100, 9000)); });
      const std::int64_t joined = c.first_day >= 0 ? c.first_day - rng_.between(0, 30)
                                                   : rng_.between(first_day_, last_day_);
      insert(c.id, name, phone(rng_), optional_text(0.1, [&] { return phone(rng_); }),
             optional_text(0.15, [&] {
               std::string mail = name;
               std::replace(mail.begin(), mail.end(), ' ', '.');
               std::transform(mail.begin(), mail.end(), mail.begin(), [](unsigned char ch) { return std::tolower(ch); });
               return mail + "@example.in";
             }),
             with_address ? std::optional<std::string>(fmt::format("{}, {}", rng_.between(1, 400), rng_.pick(kStreets)))
                          : std::nullopt,
             with_address ? std::optional<std::string>(rng_.pick(kCities)) : std::nullopt, state,
             with_address ? std::optional<std::string>(fmt::format("41{:04}", rng_.between(1, 9999))) : std::nullopt,
             dob, anniversary, c.pan.empty() ? std::nullopt : std::optional<std::string>(c.pan),
             c.aadhaar.empty() ? std::nullopt : std::optional<std::string>(c.aadhaar), gstin, c.points,
             bills::tier_for(c.lifetime), std::optional<std::string>{}, c.advance,
             stamp(std::max(first_day_ - 60, joined), static_cast<int>(rng_.between(10 * 3600, 19 * 3600))));
      ++sum_.customers;
      tx.row();
    }
    tx.finish();
    say(fmt::format("customers: {}", sum_.customers));
  }

  void write_vendors_and_karigars() {
    Batches tx(conn_, 5000);
    Insert vendor(conn_,
                  "INSERT INTO vendors (id, name, phone, gstin, address, bank_details, created_at) VALUES "
                  "(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    for (int i = 0; i < s_.vendors; ++i) {
      vendors_.push_back(rng_.uuid());
      vendor(vendors_.back(), fmt::format("{} {}", rng_.pick(kLastNames), rng_.pick({"Jewellers", "Bullion",
                                                                                     "Gold House", "Ornaments"})),
             phone(rng_), fmt::format("27{}1Z{}", pan(rng_), rng_.chars(1, kAlnum)),
             fmt::format("{}, {}", rng_.pick(kStreets), rng_.pick(kCities)),
             fmt::format("A/C {}, {}", rng_.chars(12, kDigits), rng_.pick(kBanks)), stamp(first_day_ - 30, 11 * 3600));
    }
    Insert karigar(conn_,
                   "INSERT INTO karigars (id, name, phone, specialization, rate_per_gram, is_active, created_at) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    for (int i = 0; i < s_.karigars; ++i) {
      const std::int64_t day = first_day_ + rng_.between(0, std::max(0, s_.days / 2));
      karigars_.push_back(fmt::format("krg_{}", epoch_ms(day, 11 * 3600) + i));
      karigar(karigars_.back(), person(rng_), phone(rng_),
              rng_.pick({"Bangles", "Chains", "Stone setting", "Casting", "Polish", "Filigree"}),
              rng_.real(0.5, 3.0), rng_.chance(0.9) ? 1 : 0, stamp(day, 11 * 3600));
    }
    tx.finish();
  }

  // ---- bills, with their stock, old-metal purchases, loyalty and audit rows

  enum class Kind { Invoice, Estimate, Draft, Cancelled, Returned, Purchase };

  Kind draw_kind() {
    // The first bills are one of each kind, so even the tiny shop has them all.
    static constexpr std::array kFirst = {Kind::Invoice, Kind::Purchase, Kind::Estimate, Kind::Draft,
                                          Kind::Cancelled, Kind::Returned};
    if (drawn_ < kFirst.size()) return kFirst[drawn_++];
    const double u = rng_.unit();
    if (u < 0.02) return Kind::Purchase;
    if (u < 0.16) return Kind::Estimate;
    if (u < 0.17) return Kind::Draft;
    if (u < 0.185) return Kind::Cancelled;
    if (u < 0.195) return Kind::Returned;
    return Kind::Invoice;
  }

  int line_count() {
    const double u = rng_.unit();
    if (u < 0.35) return 1;
    if (u < 0.60) return 2;
    if (u < 0.78) return 3;
    if (u < 0.88) return 4;
    if (u < 0.95) return 5;
    return 6;
  }

  Line desk_line(std::int64_t day) {
    Line l;
    l.id = rng_.uuid();
    const bool silver = rng_.chance(0.15);
    l.category = silver ? "Silver" : "Gold";
    if (silver) {
      l.purity = rng_.chance(0.6) ? "999 Silver" : "925 Silver";
      l.name = rng_.pick(kSilverPieces);
      l.gross = std::round(rng_.real(5, 250) * 1000) / 1000;
      l.making_value = 12;
    } else {
      const double u = rng_.unit();
      l.purity = u < 0.75 ? "22K" : (u < 0.9 ? "18K" : "24K");
      l.name = rng_.pick(kGoldPieces);
      const double w = rng_.unit();
      l.gross = std::round((1 + 59 * w * w * w) * 1000) / 1000;
      l.making_value = rng_.chance(0.8) ? l_rates_[static_cast<std::size_t>(day - first_day_)]
                                        : std::round(rng_.real(300, 900));
      if (rng_.chance(0.1)) {
        l.making_type = "percent";
        l.making_value = static_cast<double>(rng_.between(8, 16));
      }
    }
    if (rng_.chance(0.2)) l.stone = std::round(std::min(l.gross * 0.3, rng_.real(0.1, 2.0)) * 1000) / 1000;
    if (l.name == "Bangles" || l.name == "Silver Payal") l.pcs = static_cast<int>(rng_.between(1, 4));
    if (rng_.chance(0.12)) l.extra = std::round(rng_.real(100, 3000));
    l.metal_rate = desk_line_rate(desk_rates(rates_of(day)), l.category, l.purity);
    return l;
  }

  // A desk line sold from the stock list: the piece becomes an items row, sold by this bill.
  void from_stock(Line& l, std::int64_t day, int seconds, const std::string& user) {
    const std::string item_id = rng_.uuid();
    const std::string sku = fmt::format("{}{:06}", l.category == "Silver" ? "SL" : "GL", ++sku_serial_);
    const double factor = bills::purity_factor(l.purity);
    const double net = std::max(0.0, l.gross - l.stone);
    l.stored_net = net;
    l.stored_fine = std::round(net * factor * 1000) / 1000;
    l.hsn = "7113";
    l.sku = sku;
    if (l.category == "Gold") l.huid = rng_.chars(6, kAlnum);
    const std::int64_t made = std::max(first_day_ - 200, day - rng_.between(1, 400));
    (*insert_item_)(item_id, sku, sku, l.name, l.category, rng_.pick(kSubcategories),
                    l.category == "Silver" ? "silver" : "gold", l.purity, l.gross, l.stone, net, l.stored_fine,
                    l.making_type, l.making_value, "7113", l.huid, std::round(net * l.metal_rate * 0.9),
                    0.0, rng_.pick(vendors_), "sold", stamp(made, static_cast<int>(rng_.between(10 * 3600, 18 * 3600))));
    (*insert_move_)(rng_.uuid(), item_id, "SALE", "BILL", l.id, "in_stock", "sold", user, stamp(day, seconds + 5));
    ++sum_.items;
    ++sum_.stock_movements;
  }

  // A sold line that matched nothing in stock: the negative "unregistered" row the desk records.
  void unregistered(const Line& l, std::int64_t day, int seconds) {
    std::int64_t ms = epoch_ms(day, seconds) + rng_.between(0, 999);
    std::string sku;
    do {
      sku = fmt::format("UNREG-{:06}", ms % 1'000'000);
      ++ms;
    } while (!unreg_skus_.insert(sku).second);
    const double net = std::max(0.0, l.gross - l.stone);
    (*insert_item_)(fmt::format("unreg_{}_{}", ms - 1, rng_.between(0, 999)), sku, sku, l.name, l.category,
                    "General", l.category, l.purity, -l.gross, 0.0, -net, 0.0, "per_gram", 0.0, "7113",
                    l.huid.value_or(""), 0.0, 0.0, "", "unregistered", stamp(day, seconds));
    ++sum_.items;
  }

  std::vector<Exchange> draw_exchanges(std::int64_t day) {
    std::vector<Exchange> list;
    const int n = rng_.chance(0.85) ? 1 : 2;
    for (int i = 0; i < n; ++i) {
      Exchange e;
      e.description = rng_.pick(kExchangeNames);
      const bool silver = rng_.chance(0.1);
      e.metal = silver ? "Silver" : "Gold";
      e.purity = silver ? "999 Silver" : (rng_.chance(0.8) ? "22K" : "18K");
      e.weight = std::round(rng_.real(silver ? 20 : 1.5, silver ? 300 : 30) * 1000) / 1000;
      e.rate = exchange_rate(rates_of(day), e.metal, e.purity);
      e.deduction = rng_.chance(0.8) ? 2 : static_cast<double>(rng_.between(0, 5));
      list.push_back(std::move(e));
    }
    return list;
  }

  std::string payment(const std::string& type, double amount, const std::string& when) {
    std::string details;
    if (type == "UPI") {
      details = fmt::format(R"(,"details":{{"upiApp":"{}","reference":"{}"}})", rng_.pick(kUpiApps),
                            rng_.chars(12, kDigits));
    } else if (type == "Card") {
      details = fmt::format(R"(,"details":{{"cardType":"{}","bankName":"{}","last4":"{}"}})",
                            rng_.chance(0.7) ? "Debit Card" : "Credit Card", rng_.pick(kBanks), rng_.chars(4, kDigits));
    } else if (type == "NEFT/RTGS") {
      details = fmt::format(R"(,"details":{{"bankName":"{}","reference":"UTR{}"}})", rng_.pick(kBanks),
                            rng_.chars(10, kDigits));
    }
    return fmt::format(R"({{"type":"{}","amount":{},"date":"{}"{}}})", type, amount, when, details);
  }

  // Paid in one or two modes; now and then part is left on credit, mostly settled weeks later.
  struct Paid {
    std::string json;
    double total = 0;
    std::string collected_at;  // when the later collection came in; empty when none did
  };
  Paid pay(double due, std::int64_t day, const std::string& when, bool allow_credit) {
    Paid p;
    if (due <= 0) {
      p.json = "[]";
      return p;
    }
    double paying = due;
    if (allow_credit && rng_.chance(0.06)) paying = std::floor(due * rng_.real(0.3, 0.9) / 100) * 100;
    std::vector<std::string> entries;
    const double u = rng_.unit();
    const char* first = u < 0.45 ? "Cash" : (u < 0.8 ? "UPI" : (u < 0.95 ? "Card" : "NEFT/RTGS"));
    // The bill save refuses cash of ₹2,00,000 or more for one bill: larger sums go by bank.
    if (std::string(first) == "Cash" && paying >= kCashLimit) first = "NEFT/RTGS";
    double cash_taken = 0;
    if (paying > 50000 && rng_.chance(0.4)) {
      const double cash = std::min(kCashLimit - 100, std::floor(paying * rng_.real(0.1, 0.5) / 100) * 100);
      entries.push_back(payment("Cash", cash, when));
      entries.push_back(payment(std::string(first) == "Cash" ? "UPI" : first, paying - cash, when));
      cash_taken = cash;
    } else if (paying > 0) {
      entries.push_back(payment(first, paying, when));
      if (std::string(first) == "Cash") cash_taken = paying;
    }
    p.total = paying;
    // Dues are collected: nearly always within three months, so what is still owed is recent.
    if (paying < due && rng_.chance(last_day_ - day > 90 ? 0.97 : 0.5)) {
      const std::int64_t later = day + rng_.between(7, 90);
      if (later <= last_day_) {
        // As the credit payments screen records it: a collection entry, and the bill's updated_at
        // moves to it (the cash book finds later payments on older bills by that).
        p.collected_at = stamp(later, static_cast<int>(rng_.between(11, 19)) * 3600);
        entries.push_back(fmt::format(R"({{"type":"{}","amount":{},"date":"{}","kind":"collection","note":"","accNote":""}})",
                                      cash_taken + (due - paying) < kCashLimit ? "Cash" : "NEFT/RTGS", due - paying,
                                      p.collected_at));
        p.total = due;
      }
    }
    p.json = "[";
    for (std::size_t i = 0; i < entries.size(); ++i) p.json += (i ? "," : "") + entries[i];
    p.json += "]";
    return p;
  }

  void write_bills() {
    Insert bill(conn_,
                "INSERT INTO bills (id, bill_number, bill_type, customer_id, vendor_id, date, items, subtotal, "
                "discount_amount, cgst, sgst, igst, total, payments, old_gold_exchange, balance_due, notes, "
                "billed_by_user_id, sales_person_id, status, vendor_bill_number, created_at, updated_at) VALUES (?1, "
                "?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23)");
    Insert urd(conn_,
               "INSERT INTO urd_purchases (id, urd_number, bill_id, customer_id, date, metal, purity, description, "
               "gross_weight, deduction_pct, net_weight, fine_weight, rate_per_gram, amount, payment_mode, "
               "seller_id_type, seller_id_ref, status, created_by, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, "
               "?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21)");
    Insert audit(conn_,
                 "INSERT INTO audit_log (id, timestamp, user_id, module, action, record_ref, before_state, "
                 "after_state, hostname) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 'COUNTER-PC')");
    Insert item(conn_,
                "INSERT INTO items (id, sku, barcode, name, category, subcategory, metal_type, purity, gross_weight, "
                "stone_weight, net_weight, fine_weight, making_charge_type, making_charge_value, hsn_code, huid, "
                "purchase_price, mrp, vendor_id, status, photo_path, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                "?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, '', ?21)");
    Insert move(conn_,
                "INSERT INTO stock_movements (id, item_id, movement, ref_type, ref_id, from_status, to_status, "
                "created_by, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    insert_item_ = &item;
    insert_move_ = &move;

    // Each day gets its share of the bills: busier towards the end, at weekends and in the festive months.
    std::vector<double> weight(static_cast<std::size_t>(s_.days));
    double weight_sum = 0;
    for (int i = 0; i < s_.days; ++i) {
      const Civil c = civil_from_days(first_day_ + i);
      const bool festive = c.m == 10 || c.m == 11 || (c.m == 4 && c.d < 20);
      const int weekday = static_cast<int>((first_day_ + i + 4) % 7);  // 0 = Sunday
      weight[static_cast<std::size_t>(i)] = (0.7 + 0.6 * i / std::max(1, s_.days)) * (festive ? 1.6 : 1.0) *
                                            (weekday == 0 || weekday == 6 ? 1.3 : 1.0) * rng_.real(0.8, 1.2);
      weight_sum += weight[static_cast<std::size_t>(i)];
    }
    // Pieces sold from stock: enough lines of final invoices to leave about a tenth of the items in stock.
    const double lines_expected = s_.bills * 0.805 * 2.35;
    stock_target_ = static_cast<std::int64_t>(s_.items * 0.89);
    const double stock_share = std::min(1.0, static_cast<double>(stock_target_) / std::max(1.0, lines_expected));
    const double urd_per_day_standalone = std::max(0.0, (s_.urd_purchases - s_.bills * 0.805 * 0.2 * 1.15) / s_.days);

    Batches tx(conn_, 5000);
    double placed = 0;
    std::int64_t written = 0;
    int last_percent = -1;
    for (int i = 0; i < s_.days; ++i) {
      const std::int64_t day = first_day_ + i;
      placed += weight[static_cast<std::size_t>(i)] / weight_sum * s_.bills;
      const std::int64_t upto = i == s_.days - 1 ? s_.bills : static_cast<std::int64_t>(std::llround(placed));
      const std::int64_t today = std::max<std::int64_t>(0, upto - written);
      for (std::int64_t k = 0; k < today; ++k) {
        const int seconds =
            10 * 3600 + static_cast<int>((static_cast<double>(k) + rng_.unit()) / static_cast<double>(today) * 36000);
        write_one_bill(bill, urd, audit, day, seconds, stock_share);
        ++written;
        tx.row();
      }
      // Old metal bought over the counter, not against a bill.
      const int standalone = static_cast<int>(urd_per_day_standalone + rng_.unit());
      for (int k = 0; k < standalone && sum_.urd_purchases < s_.urd_purchases; ++k) {
        Customer& c = pick_customer(day);
        Exchange e = draw_exchanges(day).front();
        write_urd(urd, "", c, e, day, static_cast<int>(rng_.between(10 * 3600, 20 * 3600)), someone(),
                  rng_.chance(0.7) ? "cash" : "bank_transfer", "received");
        tx.row();
      }
      const int percent = static_cast<int>(written * 100 / std::max(1, s_.bills));
      if (percent / 10 != last_percent / 10) {
        last_percent = percent;
        say(fmt::format("bills: {}% ({} of {})", percent, written, s_.bills));
      }
    }
    tx.finish();
    insert_item_ = nullptr;
    insert_move_ = nullptr;
  }

  void write_urd(Insert& urd, const std::string& bill_id, const Customer& c, const Exchange& e, std::int64_t day,
                 int seconds, const std::string& user, const char* mode, const char* status) {
    nlohmann::json entry = {{"metal", e.metal},   {"purity", e.purity},      {"description", e.description},
                            {"weight", e.weight}, {"deductionPercent", e.deduction}, {"metalRate", e.rate}};
    const bills::OldMetalEntry m = bills::old_metal_entry(entry);
    std::optional<std::string> id_type, id_ref;
    if (!c.pan.empty()) {
      id_type = "PAN";
      id_ref = c.pan;
    } else if (!c.aadhaar.empty()) {
      id_type = "Aadhaar";
      id_ref = c.aadhaar;
    }
    const std::string when = stamp(day, seconds);
    // A cash payout of ₹2,00,000 or more is refused by the purchase command.
    if (std::string(mode) == "cash" && m.amount >= kCashLimit) mode = "bank_transfer";
    urd(rng_.uuid(), bills::urd_number_text(++urd_serial_), bill_id.empty() ? std::optional<std::string>{} : bill_id,
        c.id, when, m.metal, m.purity, m.description, m.gross_weight, m.deduction_pct, m.net_weight, m.fine_weight,
        m.rate_per_gram, m.amount, mode, id_type, id_ref, status, user, when, when);
    ++sum_.urd_purchases;
  }

  void write_one_bill(Insert& bill, Insert& urd, Insert& audit, std::int64_t day, int seconds, double stock_share) {
    const Kind kind = draw_kind();
    const std::string when = stamp(day, seconds);
    const std::string& user = someone();
    if (kind == Kind::Purchase) return write_purchase(bill, day, seconds);

    const std::string id = rng_.uuid();
    Customer& c = pick_customer(day);
    std::vector<Line> lines;
    const int n = line_count();
    const bool final_invoice = kind == Kind::Invoice;
    for (int i = 0; i < n; ++i) {
      lines.push_back(desk_line(day));
      Line& l = lines.back();
      if (final_invoice && sum_.items < stock_target_ && rng_.chance(stock_share)) {
        from_stock(l, day, seconds, user);
      } else if (final_invoice && rng_.chance(0.0005)) {
        unregistered(l, day, seconds);
      }
    }
    std::string items = "[";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i) items += ',';
      items += line_json(lines[i], compute_line(lines[i]).amount);
    }
    items += ']';

    const bool quotation = kind == Kind::Estimate;
    std::vector<Exchange> exchanges;
    if (!quotation && kind != Kind::Draft && rng_.chance(0.2)) exchanges = draw_exchanges(day);
    double discount = 0;
    bool percent = false;
    if (rng_.chance(0.1)) {
      percent = rng_.chance(0.3);
      discount = percent ? static_cast<double>(rng_.between(1, 5)) : std::round(rng_.real(1, 50)) * 100;
    }
    const BillTotals t = bill_totals(lines, discount, percent, exchanges, quotation);

    std::string number, type = quotation ? "Estimate" : "GST Invoice", status = "final", notes;
    std::string payments = "[]", exchange_text = exchanges.empty() ? "[]" : exchanges_json(exchanges);
    double total = t.final_payable, balance = 0;
    std::optional<std::string> sales_person = user;
    std::string updated = when;
    switch (kind) {
      case Kind::Draft:
        number = "DRAFT-" + id.substr(0, 8);
        std::transform(number.begin(), number.end(), number.begin(), [](unsigned char ch) { return std::toupper(ch); });
        status = "draft";
        total = t.grand;
        balance = t.final_payable;
        exchange_text = "";
        sales_person.reset();
        break;
      case Kind::Estimate:
        number = fmt::format("EST-{}", ++est_serial_);
        payments = pay(total, day, when, false).json;
        break;
      default: {
        number = std::to_string(++inv_serial_);
        const Paid p = pay(total, day, when, kind == Kind::Invoice);
        payments = p.json;
        if (!p.collected_at.empty()) updated = std::max(updated, p.collected_at);
        balance = std::max(0.0, total - std::min(p.total, total));
        break;
      }
    }
    if (kind == Kind::Cancelled) {
      status = "cancelled";
      balance = 0;
      notes = fmt::format("[CANCELLED: {}]", rng_.pick(kCancelReasons));
      updated = std::max(when, stamp(std::min(last_day_, day + rng_.between(0, 3)), 19 * 3600));  // never before the sale
    } else if (kind == Kind::Returned) {
      type = "returned";
      balance = 0;
      notes = "Returned";
      updated = stamp(std::min(last_day_, day + rng_.between(1, 20)), 18 * 3600);
    }

    bill(id, number, type, c.id, nullptr, when, items, t.subtotal, t.discount, t.gst / 2, t.gst / 2, 0.0, total,
         payments, exchange_text, balance, notes, user, sales_person, status, nullptr, when, updated);
    ++sum_.bills;

    // What saving the final bill booked: old metal bought, loyalty points.
    const bool booked = kind == Kind::Invoice || kind == Kind::Cancelled || kind == Kind::Returned;
    if (booked) {
      const char* urd_status = kind == Kind::Invoice ? "received" : "returned";
      for (const auto& e : exchanges) write_urd(urd, id, c, e, day, seconds, user, "adjustment", urd_status);
    }
    if (kind == Kind::Invoice) {
      c.points += bills::loyalty_points_for(total);
      c.lifetime += total;
    }
    if (kind != Kind::Draft) {
      audit(rng_.uuid(), audit_stamp(day, seconds + 1, static_cast<int>(rng_.between(0, 999'999'999))), user,
            "billing", "create", number, "{}",
            fmt::format(R"({{"id":"{}","billNumber":"{}","total":{}}})", id, number, total));
      ++sum_.audit;
    }
  }

  void write_purchase(Insert& bill, std::int64_t day, int seconds) {
    const std::string id = fmt::format("pb_{}", epoch_ms(day, seconds) + rng_.between(0, 999));
    std::string items = "[";
    double subtotal = 0;
    const int n = static_cast<int>(rng_.between(1, 4));
    for (int i = 0; i < n; ++i) {
      const double weight = std::round(rng_.real(10, 500) * 1000) / 1000;
      const double rate = std::round(rates_of(day).gold22 * rng_.real(0.95, 1.05));
      const double amount = weight * rate;
      subtotal += amount;
      items += fmt::format(R"({}{{"description":"{}","quantity":1,"weight":{},"rate":{},"amount":{}}})",
                           i ? "," : "", rng_.pick(kGoldPieces), weight, rate, amount);
    }
    items += ']';
    const double cgst = subtotal * 0.015;
    const double total = subtotal + cgst + cgst;
    // Paid with the invoice, or partly and the rest within two months (the last weeks' may still be open).
    const double initial = rng_.chance(0.7) ? total : std::floor(total * rng_.real(0, 0.8));
    const std::string date = civil_text(day);
    std::string payments = "[";
    if (initial > 0) {
      payments += fmt::format(R"({{"date":"{}","amount":{},"mode":"bank_transfer","notes":"Initial Payment"}})", date,
                              initial);
    }
    double paid = initial;
    const std::int64_t later = day + rng_.between(10, 60);
    std::string updated = stamp(day, seconds);
    if (paid < total && later <= last_day_) {
      payments += fmt::format(R"({}{{"date":"{} 12:00:00","amount":{},"mode":"bank_transfer","notes":""}})",
                              initial > 0 ? "," : "", civil_text(later), total - paid);
      paid = total;
      updated = stamp(later, 12 * 3600);  // logging the payment stamps the bill
    }
    payments += "]";
    bill(id, "PUR-" + id, "purchase", nullptr, rng_.pick(vendors_), date, items, subtotal, 0.0, cgst, cgst, 0.0,
         total, payments, nullptr, total - paid, "", nullptr, nullptr, "final",
         fmt::format("INV/{}/{}", civil_from_days(day).y % 100, ++vendor_invoice_serial_), stamp(day, seconds),
         updated);
    ++sum_.bills;
  }

  // ---- what is still in the shop: pieces in stock, a few sent out on challans
  void write_stock_left() {
    Batches tx(conn_, 20000);
    Insert item(conn_,
                "INSERT INTO items (id, sku, barcode, name, category, subcategory, metal_type, purity, gross_weight, "
                "stone_weight, net_weight, fine_weight, making_charge_type, making_charge_value, hsn_code, huid, "
                "purchase_price, mrp, vendor_id, status, photo_path, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                "?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, '', ?21)");
    Insert challan(conn_,
                   "INSERT INTO delivery_challans (id, challan_number, date, destination_name, destination_address, "
                   "destination_gstin, transport_mode, vehicle_number, items, total_weight, total_value, created_by, "
                   "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    const std::int64_t left = std::max<std::int64_t>(0, s_.items - sum_.items);
    // About a tenth of what is left went out on challans of two pieces each (at least one challan).
    const std::int64_t transferred =
        std::min<std::int64_t>(left / 2, std::max<std::int64_t>(s_.challans, std::min<std::int64_t>(left / 10, s_.challans * 2)));
    std::vector<std::string> challan_lines;
    double challan_weight = 0, challan_value = 0;
    int challans = 0;
    for (std::int64_t i = 0; i < left; ++i) {
      const std::int64_t day = last_day_ - rng_.between(0, std::min<std::int64_t>(s_.days - 1, 700));
      Line l = desk_line(day);
      const std::string id = rng_.uuid();
      const std::string sku = fmt::format("{}{:06}", l.category == "Silver" ? "SL" : "GL", ++sku_serial_);
      const double net = std::max(0.0, l.gross - l.stone);
      const double fine = std::round(net * bills::purity_factor(l.purity) * 1000) / 1000;
      const bool sent = i < transferred;
      const std::optional<std::string> huid =
          l.category == "Gold" ? std::optional<std::string>(rng_.chars(6, kAlnum)) : std::nullopt;
      item(id, sku, sku, l.name, l.category, rng_.pick(kSubcategories), l.category == "Silver" ? "silver" : "gold",
           l.purity, l.gross, l.stone, net, fine, l.making_type, l.making_value, "7113", huid,
           std::round(net * l.metal_rate * 0.9), 0.0, rng_.pick(vendors_), sent ? "transferred" : "in_stock",
           stamp(day, static_cast<int>(rng_.between(10 * 3600, 18 * 3600))));
      ++sum_.items;
      if (sent) {
        const double value = compute_line(l).amount;
        challan_lines.push_back(fmt::format(
            R"({{"id":"{}","sku":"{}","name":"{}","hsnCode":"7113","grossWeight":{},"netWeight":{},"totalValue":{}}})", id,
            sku, l.name, l.gross, net, value));
        challan_weight += l.gross;
        challan_value += value;
      }
      if (!challan_lines.empty() && (challan_lines.size() == 2 || i + 1 == transferred)) {
        std::string text = "[";
        for (std::size_t k = 0; k < challan_lines.size(); ++k) text += (k ? "," : "") + challan_lines[k];
        text += "]";
        const std::int64_t cday = last_day_ - rng_.between(0, 300);
        challan(rng_.uuid(), fmt::format("DC-{}", ++challans), civil_text(cday),
                fmt::format("{} Jewellers", rng_.pick(kLastNames)), rng_.pick(kCities), nullptr, "Road",
                fmt::format("MH12{}{}", rng_.chars(2, kUpper), rng_.chars(4, kDigits)), text, challan_weight,
                challan_value, someone(), stamp(cday, 12 * 3600));
        ++sum_.challans;
        challan_lines.clear();
        challan_weight = challan_value = 0;
      }
      tx.row();
    }
    tx.finish();
    say(fmt::format("items: {} ({} still in stock or out on challans)", sum_.items, left));
  }

  // ---- pledge loans with their repayments
  void write_girvi() {
    Batches tx(conn_, 5000);
    Insert loan(conn_,
                "INSERT INTO girvi (id, receipt_number, customer_id, items, valuation, loan_amount, interest_type, "
                "interest_rate, interest_frequency, pledge_date, due_date, status, payments, transfer_details, notes, "
                "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'simple', ?7, 'monthly', ?8, '', ?9, ?10, '', '', ?11)");
    Insert audit(conn_,
                 "INSERT INTO audit_log (id, timestamp, user_id, module, action, record_ref, before_state, "
                 "after_state, hostname) VALUES (?1, ?2, ?3, 'girvi', 'create', ?4, '{}', ?5, 'COUNTER-PC')");
    std::unordered_set<std::string> receipts;
    for (int i = 0; i < s_.girvi; ++i) {
      const std::int64_t day = first_day_ + rng_.between(0, s_.days - 1);
      const int seconds = static_cast<int>(rng_.between(10 * 3600, 19 * 3600));
      std::int64_t ms = epoch_ms(day, seconds);
      std::string receipt;
      do {
        receipt = fmt::format("R-{:06}", ms % 1'000'000);
        ++ms;
      } while (!receipts.insert(receipt).second);
      const double valuation = std::round(rng_.real(20'000, 400'000) / 100) * 100;
      const double principal = std::round(valuation * rng_.real(0.5, 0.75) / 100) * 100;
      const double rate = rng_.pick({1.5, 2.0, 2.0, 2.5, 3.0});
      std::string payments = "[";
      std::int64_t months = (last_day_ - day) / 30;
      const bool closes = months > 3 && rng_.chance(0.7);
      const std::int64_t paid_months = closes ? rng_.between(3, std::min<std::int64_t>(months, 24))
                                              : std::min<std::int64_t>(months, rng_.between(0, 6));
      const double interest = std::round(principal * rate / 100);
      for (std::int64_t m = 1; m <= paid_months; ++m) {
        const bool last = closes && m == paid_months;
        const double amount = last ? interest + principal : interest;
        payments += fmt::format(
            R"({}{{"date":"{}","amount":{},"type":"{}","interest_covered":{},"principal_covered":{},"notes":""}})",
            m > 1 ? "," : "", stamp(day + m * 30, seconds), amount, last ? "both" : "interest", interest,
            last ? principal : 0.0);
      }
      payments += "]";
      loan(fmt::format("grv_{}", ms - 1), receipt, pick_customer(day).id,
           fmt::format("{} ({:.1f} g)", rng_.pick(kGoldPieces), rng_.real(5, 80)), valuation, principal, rate,
           civil_text(day), closes ? "closed" : "active", payments, stamp(day, seconds));
      audit(rng_.uuid(), audit_stamp(day, seconds, 0), someone(), receipt,
            fmt::format(R"({{"loanAmount":{}}})", principal));
      ++sum_.girvi;
      ++sum_.audit;
      tx.row();
    }
    tx.finish();
    say(fmt::format("girvi loans: {}", sum_.girvi));
  }

  // ---- saving schemes and enrolments
  void write_schemes() {
    Batches tx(conn_, 5000);
    Insert scheme(conn_,
                  "INSERT INTO schemes (id, name, duration_months, monthly_amount, benefit_type, benefit_value, "
                  "is_active, created_at) VALUES (?1, ?2, 11, ?3, 'free_installment', '1', 1, ?4)");
    Insert enrol(conn_,
                 "INSERT INTO scheme_enrollments (id, scheme_id, customer_id, start_date, installments, status, "
                 "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    std::vector<std::pair<std::string, double>> schemes;
    for (int i = 0; i < s_.schemes; ++i) {
      const double monthly = std::array{1000.0, 2000.0, 2500.0, 5000.0, 10000.0, 3000.0}[static_cast<std::size_t>(i % 6)];
      schemes.emplace_back(fmt::format("sch_{}", epoch_ms(first_day_, 11 * 3600) + i), monthly);
      scheme(schemes.back().first, fmt::format("Swarna Nidhi 11+1 (₹{:.0f})", monthly), monthly,
             stamp(first_day_, 11 * 3600));
    }
    for (int i = 0; i < s_.enrolments && !schemes.empty(); ++i) {
      const auto& [scheme_id, monthly] = schemes[static_cast<std::size_t>(rng_.between(0, s_.schemes - 1))];
      const std::int64_t start = first_day_ + rng_.between(0, s_.days - 1);
      const std::int64_t due = std::min<std::int64_t>(11, (last_day_ - start) / 30 + 1);
      const std::int64_t paid = rng_.chance(0.85) ? due : rng_.between(0, due);
      std::string list = "[";
      for (std::int64_t m = 1; m <= paid; ++m) {
        const std::int64_t day = start + (m - 1) * 30;
        list += fmt::format(R"({}{{"month":{},"date":"{} {:02}:{:02}:00","amount":{},"payment_mode":"{}","notes":""}})",
                            m > 1 ? "," : "", m, civil_text(day), rng_.between(10, 19), rng_.between(0, 59), monthly,
                            rng_.pick({"cash", "upi", "card", "bank_transfer"}));
      }
      list += "]";
      Customer& c = pick_customer(start);
      std::string status = paid == 11 ? "mature" : "active";
      if (paid == 11 && rng_.chance(0.6)) {
        status = "redeemed";
        c.advance += 12 * monthly;  // eleven instalments and the free one, credited to the advance
      }
      enrol(fmt::format("s_en_{}", epoch_ms(start, 12 * 3600) + i), scheme_id, c.id, civil_text(start), list, status,
            stamp(start, 12 * 3600));
      ++sum_.enrolments;
      tx.row();
    }
    tx.finish();
    say(fmt::format("scheme enrolments: {}", sum_.enrolments));
  }

  // ---- metal out to karigars and repairs in from customers
  void write_job_work_and_repairs() {
    Batches tx(conn_, 5000);
    Insert job(conn_,
               "INSERT INTO karigar_jobs (id, karigar_id, customer_id, description, metal_issued_weight, "
               "metal_issued_purity, issued_date, expected_return, received_weight, wastage, labour_charge, status, "
               "notes, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, '', ?13)");
    for (int i = 0; i < s_.karigar_jobs && !karigars_.empty(); ++i) {
      const std::int64_t day = first_day_ + rng_.between(0, s_.days - 1);
      const double issued = std::round(rng_.real(10, 200) * 1000) / 1000;
      const bool done = day < last_day_ - 20 || rng_.chance(0.3);
      const double received = done ? std::round(issued * rng_.real(0.96, 1.0) * 1000) / 1000 : 0;
      job(fmt::format("kjob_{}", epoch_ms(day, 12 * 3600) + i), rng_.pick(karigars_),
          rng_.chance(0.3) ? std::optional<std::string>(pick_customer(day).id) : std::nullopt,
          fmt::format("{} order", rng_.pick(kGoldPieces)), issued, rng_.chance(0.8) ? "22K" : "24K", civil_text(day),
          civil_text(day + rng_.between(7, 30)), done ? std::optional<double>(received) : std::nullopt,
          done ? std::optional<double>(issued - received) : std::nullopt,
          done ? std::optional<double>(std::round(issued * rng_.real(200, 600))) : std::nullopt,
          done ? "completed" : "pending", stamp(day, 12 * 3600));
      ++sum_.karigar_jobs;
      tx.row();
    }
    Insert repair(conn_,
                  "INSERT INTO repairs (id, receipt_number, customer_id, karigar_id, item_description, "
                  "issue_description, received_date, expected_date, delivery_date, estimated_cost, actual_cost, "
                  "status, notes, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, '', ?13)");
    std::vector<int> numbers(9000);
    for (int k = 0; k < 9000; ++k) numbers[static_cast<std::size_t>(k)] = 1000 + k;
    const int repairs = std::min(s_.repairs, 9000);
    for (int i = 0; i < repairs; ++i) {  // distinct receipt numbers: a partial shuffle
      std::swap(numbers[static_cast<std::size_t>(i)], numbers[static_cast<std::size_t>(rng_.between(i, 8999))]);
      const std::int64_t day = first_day_ + rng_.between(0, s_.days - 1);
      const bool delivered = day < last_day_ - 15 || rng_.chance(0.2);
      const double estimate = std::round(rng_.real(100, 3000) / 50) * 50;
      const std::string stage = delivered ? "delivered" : rng_.pick({"received", "in_progress", "ready"});
      repair(fmt::format("rep_{}", epoch_ms(day, 13 * 3600) + i), fmt::format("REP-{}", numbers[static_cast<std::size_t>(i)]),
             pick_customer(day).id, karigars_.empty() ? std::optional<std::string>{} : rng_.pick(karigars_),
             rng_.pick(kGoldPieces), rng_.pick({"Broken clasp", "Polish", "Resize", "Stone missing", "Solder joint"}),
             civil_text(day), civil_text(day + 7),
             delivered ? std::optional<std::string>(stamp(std::min(last_day_, day + rng_.between(3, 14)), 17 * 3600))
                       : std::nullopt,
             estimate, delivered ? estimate : 0.0, stage, stamp(day, 13 * 3600));
      ++sum_.repairs;
      tx.row();
    }
    tx.finish();
    say(fmt::format("karigar jobs: {}, repairs: {}", sum_.karigar_jobs, sum_.repairs));
  }

  db::Connection& conn_;
  const SeedOptions& o_;
  const Scale& s_;
  Rng rng_;
  std::int64_t first_day_ = 0, last_day_ = 0;
  SeedSummary sum_;
  std::vector<Staff> staff_;
  std::vector<DayRates> day_rates_;
  std::vector<double> l_rates_;
  std::vector<Customer> customers_;
  std::vector<std::string> vendors_, karigars_;
  std::unordered_set<std::string> unreg_skus_;
  Insert* insert_item_ = nullptr;
  Insert* insert_move_ = nullptr;
  std::int64_t stock_target_ = 0, sku_serial_ = 0, urd_serial_ = 0, inv_serial_ = 0, est_serial_ = 0;
  std::int64_t vendor_invoice_serial_ = 0;
  std::size_t drawn_ = 0;
};

}  // namespace

SeedSummary seed_shop(db::Connection& conn, const SeedOptions& options) {
  if (options.scale.days < 1) throw std::runtime_error("unknown scale");
  if (options.pin.empty()) throw std::runtime_error("a PIN is needed for the seeded staff");
  return ShopWriter(conn, options).run();
}

}  // namespace orv::seed
