/*
 * Prices bill lines, sums them into a bill's totals and writes lines and old-metal entries as JSON
 * text. bill_totals calls compute_line for each line and exchange_value for each old-metal entry,
 * then applies the discount and GST. The functions share no state, and a bill's money stays
 * unrounded until the final payable.
 */
#include "seed/pricing.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace orv::seed {

// Halves go up towards plus infinity, unlike std::round: 2.5 gives 3 and -2.5 gives -2.
double round_whole(double x) { return std::floor(x + 0.5); }
double round2(double x) { return std::floor(x * 100 + 0.5) / 100; }

LinePrice compute_line(const Line& line) {
  LinePrice p;
  p.net = std::max(0.0, line.gross - line.stone);
  p.metal = p.net * line.metal_rate;
  // A line with a piece count of 0 is charged as one piece.
  const int pieces = line.pcs == 0 ? 1 : line.pcs;
  if (line.making_type == "per_gram") {
    p.making = line.making_value * p.net;
  } else if (line.making_type == "per_piece") {
    p.making = line.making_value * pieces;
  } else if (line.making_type == "percent") {
    p.making = p.metal * line.making_value / 100;
  }
  p.extra = line.extra;
  p.discount = line.discount;
  // Clamped so that a discount larger than the line cannot pull the bill's subtotal down; metal
  // and making are returned unreduced.
  p.amount = std::max(0.0, p.metal + p.making + p.extra - p.discount);
  return p;
}

double exchange_value(const Exchange& e) {
  return e.weight * e.rate - e.weight * e.rate * e.deduction / 100;
}

BillTotals bill_totals(const std::vector<Line>& lines, double discount_entered, bool discount_is_percent,
                       const std::vector<Exchange>& exchanges, bool quotation, const GstConfig& gst) {
  BillTotals t;
  for (const auto& line : lines) {
    const LinePrice p = compute_line(line);
    t.subtotal += p.amount;
    t.metal += p.metal;
    t.making += p.making;
    t.extra += p.extra;
  }
  const double wanted = discount_is_percent ? t.subtotal * discount_entered / 100 : discount_entered;
  // A negative discount becomes 0 and one above the subtotal becomes the subtotal.
  t.discount = std::clamp(wanted, 0.0, std::max(0.0, t.subtotal));
  for (const auto& e : exchanges) t.old_metal += exchange_value(e);

  if (!quotation && t.subtotal > 0) {
    // The share of the subtotal that carries no GST. For a subtotal of 1000 and a discount of 100
    // it is 0.1; with net_off and 300 of old metal it is 1 - 600/1000 = 0.4, so each part is taxed
    // on 60%.
    double share = std::min(1.0, t.discount / t.subtotal);
    if (gst.net_off) share = 1 - std::max(0.0, t.subtotal - t.discount - t.old_metal) / t.subtotal;
    const auto part = [&](const GstComponent& c, double total) {
      return c.enabled ? total * (1 - share) * c.rate / 100 : 0.0;
    };
    t.gst = part(gst.metal, t.metal) + part(gst.making, t.making) + part(gst.extra, t.extra);
  }
  t.grand = std::max(0.0, t.subtotal - t.discount) + t.gst;
  t.net_payable = std::max(0.0, t.grand - t.old_metal);
  t.final_payable = round_whole(t.net_payable);
  // Signed: a net of 1234.60 is paid as 1235 with a round-off of 0.40, one of 1234.40 as 1234 with
  // -0.40.
  t.round_off = t.final_payable - t.net_payable;
  return t;
}

DayRates desk_rates(const DayRates& day) {
  DayRates d;
  d.gold22 = round2(0.97 * day.gold22);
  // Without a 24K rate it is derived from 22K: 9160 / 0.916 = 10000, which gives a desk rate of
  // 9700.
  const double base24 = day.gold24 > 0 ? day.gold24 : (day.gold22 > 0 ? round2(day.gold22 / 0.916) : 0);
  d.gold24 = round2(0.97 * base24);
  d.silver = round2(0.97 * day.silver);
  return d;
}

namespace {
double gold_base(const DayRates& r) { return r.gold24 > 0 ? r.gold24 : (r.gold22 > 0 ? r.gold22 / 0.916 : 0); }
}  // namespace

double desk_line_rate(const DayRates& desk, const std::string& metal, const std::string& purity) {
  if (metal == "Silver") return purity == "925 Silver" ? round2(desk.silver * 0.925) : desk.silver;
  const double base = gold_base(desk);
  if (purity == "24K") return round2(base);
  if (purity == "18K") return round2(base * 0.75);
  // 22K ends here, and so does a gold purity not named above.
  return desk.gold22 > 0 ? desk.gold22 : round2(base * 0.916);
}

double exchange_rate(const DayRates& day, const std::string& metal, const std::string& purity) {
  if (metal == "Silver") return purity == "925 Silver" ? round2(day.silver * 0.925) : day.silver;
  const double base = gold_base(day);
  if (purity == "24K") return round2(base);
  if (purity == "18K") return round2(base * 0.75);
  return day.gold22;
}

std::string line_json(const Line& l, double total_value) {
  std::string out = fmt::format(
      R"({{"id":"{}","name":"{}","category":"{}","purity":"{}","pcs":{},"grossWeight":{},"stoneWeight":{},)"
      R"("netWeight":{},"fineWeight":{},"makingChargeType":"{}","makingChargeValue":{},"extraCharges":{},)"
      R"("hsnCode":"{}","discount":{},"discountType":"flat","metalRate":{},"totalValue":{},"gstAmount":0)",
      l.id, l.name, l.category, l.purity, l.pcs, l.gross, l.stone, l.stored_net, l.stored_fine, l.making_type,
      l.making_value, l.extra, l.hsn, l.discount, l.metal_rate, total_value);
  // The optional keys follow the fixed ones, so the object is closed only after them.
  if (l.huid) out += fmt::format(R"(,"huid":"{}")", *l.huid);
  if (l.sku) out += fmt::format(R"(,"sku":"{}")", *l.sku);
  out += '}';
  return out;
}

std::string exchanges_json(const std::vector<Exchange>& list) {
  std::string out = "[";
  for (const auto& e : list) {
    if (out.size() > 1) out += ',';
    out += fmt::format(
        R"({{"description":"{}","weight":{},"metal":"{}","purity":"{}","metalRate":{},"deductionPercent":{}}})",
        e.description, e.weight, e.metal, e.purity, e.rate, e.deduction);
  }
  out += ']';
  return out;
}

}  // namespace orv::seed
