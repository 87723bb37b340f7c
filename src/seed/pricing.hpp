#pragma once

#include <optional>
#include <string>
#include <vector>

// The billing desk's arithmetic, for bills written outside the desk (the seeded shop): a line's
// amount, the bill's totals, an old-metal entry's value and the day's desk rates. The order of
// every sum and product follows the desk's, so the same inputs give the same doubles.
namespace orv::seed {

struct Line {
  std::string id, name, category, purity;
  int pcs = 1;
  double gross = 0, stone = 0;
  double stored_net = 0, stored_fine = 0;  // 0 on desk lines; stock lines carry the piece's
  std::string making_type = "per_gram";
  double making_value = 0, extra = 0, discount = 0;
  std::string hsn;
  double metal_rate = 0;
  std::optional<std::string> huid, sku;
};

struct LinePrice {
  double net = 0, metal = 0, making = 0, extra = 0, discount = 0, amount = 0;
};

LinePrice compute_line(const Line& line);

struct Exchange {
  std::string description, metal, purity;
  double weight = 0, rate = 0, deduction = 0;
};

double exchange_value(const Exchange& e);

struct GstComponent {
  bool enabled = true;
  double rate = 3;
};
struct GstConfig {
  GstComponent metal, making, extra;
  bool net_off = false;  // "Deduct old gold, then GST"
};

struct BillTotals {
  double subtotal = 0, metal = 0, making = 0, extra = 0;
  double discount = 0, gst = 0, grand = 0, old_metal = 0;
  double net_payable = 0;     // max(0, grand − old metal), unrounded
  double final_payable = 0;   // rounded to whole rupees, halves up
  double round_off = 0;
};

BillTotals bill_totals(const std::vector<Line>& lines, double discount_entered, bool discount_is_percent,
                       const std::vector<Exchange>& exchanges, bool quotation, const GstConfig& gst = {});

// Rounding as the front end does it: whole rupees and two decimals, halves up.
double round_whole(double x);
double round2(double x);

// The rates a day's row gives the desk (97% of the board rates) and the rate of a desk line.
struct DayRates {
  double gold22 = 0, gold24 = 0, silver = 0;
};
DayRates desk_rates(const DayRates& day);
double desk_line_rate(const DayRates& desk, const std::string& metal, const std::string& purity);
// The rate the old-metal dialog proposes from the day's own rates.
double exchange_rate(const DayRates& day, const std::string& metal, const std::string& purity);

// The stored JSON texts.
std::string line_json(const Line& line, double total_value);
std::string exchanges_json(const std::vector<Exchange>& list);

}  // namespace orv::seed
