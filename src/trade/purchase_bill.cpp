#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "app/app_context.hpp"
#include "audit/audit.hpp"
#include "auth/permissions.hpp"
#include "bills/dues.hpp"
#include "bills/fields.hpp"
#include "core/error.hpp"
#include "db/bind.hpp"
#include "finance/values.hpp"
#include "trade/commands.hpp"
#include "trade/messages.hpp"
#include "trade/payment_modes.hpp"
#include "trade/values.hpp"

namespace orv::trade {
namespace {

using bills::to_paise;

// Both halves of the GST on what the shop buys: 1.5 % (15 in a thousand) each, whatever the
// sales configuration.
constexpr long long kHalfGstPerThousand = 15;

struct Line {
  std::string description;
  double quantity = 1;
  double weight = 0;  // grams, to the milligram
  double rate = 0;    // rupees, to the paisa
  long long amount_paise = 0;
};

// In whole numbers, so that no half paisa is lost to binary fractions: `thousandths` × `paise`
// over 1000, rounded half up. Split at the thousand so that even a subtotal of the largest lines
// times 15 cannot overflow.
long long paise_of(long long thousandths, long long paise) {
  return (thousandths / 1000) * paise + ((thousandths % 1000) * paise + 500) / 1000;
}

double rupees(long long paise) { return static_cast<double>(paise) / 100.0; }

const Json& field(const Json& object, const char* key) {
  static const Json none;
  const auto it = object.find(key);
  return it == object.end() ? none : *it;
}

// The lines as typed; the amounts are the back end's own: weight × rate when a weight is given,
// quantity × rate otherwise.
std::vector<Line> read_lines(const Json& items) {
  if (!items.is_array() || items.empty()) throw CommandError(msg::kNoItems);
  if (items.size() > kMaxPurchaseLines) {
    throw CommandError(fmt::format(fmt::runtime(msg::kTooManyItems), kMaxPurchaseLines));
  }
  std::vector<Line> lines;
  for (const Json& item : items) {
    const std::string description = item.is_object() ? bills::trimmed(bills::text_field(item, "description")) : "";
    if (description.empty()) throw CommandError(msg::kItemNeedsDescription);
    lines.push_back({description});
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Json& item = items[i];
    Line& line = lines[i];
    line.quantity = checked_number(field(item, "quantity"), msg::kFieldQuantity, kMaxQuantity, 1.0);
    line.weight = to_milligrams(checked_number(field(item, "weight"), msg::kFieldWeight, kMaxWeightGrams, 0.0));
    line.rate = to_paise(checked_number(field(item, "rate"), msg::kFieldRate, kMaxRate, 0.0));
    const long long rate_paise = std::llround(line.rate * 100.0);
    line.amount_paise = line.weight > 0 ? paise_of(milligrams(line.weight), rate_paise)
                                        : paise_of(std::llround(line.quantity * 1000.0), rate_paise);
  }
  return lines;
}

Json line_json(const Line& l) {
  return {{"description", l.description},
          {"quantity", l.quantity},
          {"weight", l.weight},
          {"rate", l.rate},
          {"amount", rupees(l.amount_paise)}};
}

}  // namespace

Result secure_save_purchase_bill(CommandContext& ctx, const Args& args) {
  const std::string user = auth::guard(ctx.app, args.str("token"), {"purchases", "create"}, msg::kInvalidSession,
                                       msg::kDenyPurchaseBill);
  const Json& bill = args.json("bill");
  const std::string vendor_id = bills::text_field(bill, "vendorId");
  const std::string date = bills::text_field(bill, "date");
  const std::string invoice = bills::trimmed(bills::text_field(bill, "invoiceNumber"));
  const std::string notes = bills::text_field(bill, "notes");
  const Json& payment = field(bill, "initialPayment");

  return ctx.app.db.with([&](db::Connection& conn) -> Json {
    db::Transaction tx(conn);
    if (bills::is_blank(vendor_id)) throw CommandError(msg::kSelectVendor);
    {
      auto st = db::prepare(conn, "SELECT 1 FROM vendors WHERE id = ?1", {vendor_id});
      if (!st.step()) throw CommandError(msg::kSelectVendor);
    }
    const auto lines = read_lines(field(bill, "items"));
    if (invoice.empty()) throw CommandError(msg::kNeedInvoiceNumber);
    {
      auto st = db::prepare(conn,
                            "SELECT 1 FROM bills WHERE bill_type = 'purchase' AND vendor_id = ?1 AND "
                            "vendor_bill_number = ?2 LIMIT 1",
                            {vendor_id, invoice});
      if (st.step()) throw CommandError(fmt::format(fmt::runtime(msg::kInvoiceTaken), invoice));
    }
    if (!finance::is_iso_date(date)) throw CommandError(msg::kNeedInvoiceDate);

    long long subtotal_paise = 0;
    Json items = Json::array();
    for (const auto& l : lines) {
      subtotal_paise += l.amount_paise;
      items.push_back(line_json(l));
    }
    const long long half_gst_paise = paise_of(subtotal_paise, kHalfGstPerThousand);
    const double subtotal = rupees(subtotal_paise);
    const double cgst = rupees(half_gst_paise);
    const double sgst = cgst;
    const double total = rupees(subtotal_paise + 2 * half_gst_paise);

    const Json none = Json::object();
    const Json& paid_now = payment.is_object() ? payment : none;
    const double paid = to_paise(checked_number(field(paid_now, "amount"), msg::kFieldInitialPayment,
                                                   std::numeric_limits<double>::max(), 0.0));
    Json payments = Json::array();
    if (paid > 0) {
      const std::string mode = bills::text_field(paid_now, "mode");
      if (!is_vendor_payment_mode(mode)) throw CommandError(msg::kChoosePaymentMode);
      if (paid > total) throw CommandError(msg::kPaymentAboveTotal);
      payments.push_back({{"date", date}, {"amount", paid}, {"mode", mode}, {"notes", msg::kInitialPaymentNote}});
    }
    const double balance = to_paise(total - paid);

    const std::string id = new_time_id(conn, "pb_", "bills");
    const std::string number = "PUR-" + id;
    db::execute(conn,
                "INSERT INTO bills (id, bill_number, vendor_bill_number, bill_type, vendor_id, date, items, subtotal, "
                "discount_amount, cgst, sgst, igst, total, payments, balance_due, notes, created_at, updated_at) "
                "VALUES (?1, ?2, ?3, 'purchase', ?4, ?5, ?6, ?7, 0, ?8, ?9, 0, ?10, ?11, ?12, ?13, "
                "strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'), strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'))",
                {id, number, invoice, vendor_id, date, bills::dump_json(items), subtotal, cgst, sgst, total,
                 bills::dump_json(payments), balance, notes});
    const Json after = {{"vendorId", vendor_id}, {"invoiceNumber", invoice}, {"date", date},
                        {"items", items},        {"subtotal", subtotal},     {"cgst", cgst},
                        {"sgst", sgst},          {"total", total},           {"payments", payments},
                        {"balanceDue", balance}};
    audit::write_audit_in(conn, {user, "purchases", "create", number, "{}", bills::dump_json(after)});
    tx.commit();
    return Json{{"id", id},     {"billNumber", number}, {"subtotal", subtotal},  {"cgst", cgst},
                {"sgst", sgst}, {"total", total},       {"balanceDue", balance}};
  });
}

}  // namespace orv::trade
