#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "app/app_context.hpp"
#include "audit/audit.hpp"
#include "auth/permissions.hpp"
#include "bills/dues.hpp"
#include "bills/fields.hpp"
#include "core/error.hpp"
#include "core/local_time.hpp"
#include "db/bind.hpp"
#include "finance/commands.hpp"
#include "finance/messages.hpp"
#include "finance/values.hpp"

namespace orv::finance {
namespace {

using bills::to_paise;

struct Enrollment {
  std::string scheme_id;
  std::string customer_id;
  std::string status;
  std::optional<std::string> installments;
};

struct Scheme {
  std::string name;
  std::int64_t duration = 0;
  double monthly = 0;
  std::string benefit_type;
  std::string benefit_value;
};

std::optional<Enrollment> find_enrollment(db::Connection& conn, const std::string& id) {
  auto st = db::prepare(conn,
                        "SELECT COALESCE(scheme_id, ''), COALESCE(customer_id, ''), COALESCE(status, 'active'), "
                        "installments FROM scheme_enrollments WHERE id = ?1",
                        {id});
  if (!st.step()) return std::nullopt;
  return Enrollment{st.column_text(0), st.column_text(1), st.column_text(2), db::column_text_if(st, 3)};
}

std::optional<Scheme> find_scheme(db::Connection& conn, const std::string& id) {
  auto st = db::prepare(conn,
                        "SELECT name, CAST(COALESCE(duration_months, 0) AS INTEGER), COALESCE(monthly_amount, 0), "
                        "COALESCE(benefit_type, ''), COALESCE(benefit_value, '') FROM schemes WHERE id = ?1",
                        {id});
  if (!st.step()) return std::nullopt;
  return Scheme{st.column_text(0), st.column_int(1), st.column_double(2), st.column_text(3), st.column_text(4)};
}

// A month number sent as a JSON integer (or a real without a fraction); 0 for anything else.
std::int64_t month_number(const Json& value) {
  const auto v = finite_number(value);
  if (!v || *v < 1 || *v > 1e6 || std::floor(*v) != *v) return 0;
  return static_cast<std::int64_t>(*v);
}

// The benefit's multiplier as stored (text, "1" for every scheme made here); unreadable counts as 0.
double benefit_multiplier(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(v) || v < 0) return 0;
  return v;
}

bool valid_scheme_mode(const std::string& mode) {
  return mode == "cash" || mode == "upi" || mode == "card" || mode == "bank_transfer";
}

}  // namespace

Result secure_scheme_instalment(CommandContext& ctx, const Args& args) {
  const std::string user =
      auth::guard(ctx.app, args.str("token"), {"schemes", "edit"}, msg::kInvalidSession, msg::kDenyInstalment);
  const std::string id = args.str("enrollmentId");
  const std::int64_t month = month_number(args.opt_json("month"));
  const std::string mode = args.opt_str("paymentMode").value_or("");

  return ctx.app.db.with([&](db::Connection& conn) -> Json {
    db::Transaction tx(conn);
    const auto enrollment = find_enrollment(conn, id);
    if (!enrollment) throw CommandError(msg::kEnrollmentNotFound);
    const auto scheme = find_scheme(conn, enrollment->scheme_id);
    if (!scheme) throw CommandError(msg::kSchemeNotFound);
    auto installments = stored_list(enrollment->installments);
    if (!installments) throw CommandError(msg::kInstalmentsUnreadable);
    const auto count = static_cast<std::int64_t>(installments->size());

    // A month already in is named as such first: that is what a retry of a lost answer meets.
    if (month >= 1 && month <= count) throw CommandError(fmt::format(fmt::runtime(msg::kMonthAlreadyPaid), month));
    if (enrollment->status != "active") {
      throw CommandError(fmt::format(fmt::runtime(msg::kNotCollecting), enrollment->status));
    }
    if (month != count + 1) throw CommandError(fmt::format(fmt::runtime(msg::kNextMonthIs), count + 1));
    if (count + 1 > scheme->duration) {
      throw CommandError(fmt::format(fmt::runtime(msg::kAllInstalmentsPaid), scheme->duration));
    }
    if (!valid_scheme_mode(mode)) throw CommandError(msg::kChooseSchemeMode);

    std::string date = local_timestamp();
    date[10] = ' ';
    Json entry = {{"month", month},
                  {"date", date},
                  {"amount", scheme->monthly},
                  {"payment_mode", mode},
                  {"notes", args.opt_str("notes").value_or("")}};
    installments->push_back(entry);
    const std::string status =
        static_cast<std::int64_t>(installments->size()) >= scheme->duration ? "mature" : enrollment->status;
    db::execute(conn, "UPDATE scheme_enrollments SET installments = ?1, status = ?2 WHERE id = ?3",
                {bills::dump_json(*installments), status, id});
    audit::write_audit_in(conn, {user, "schemes", "instalment", id, "{}", bills::dump_json(entry)});
    tx.commit();
    return Json{{"enrollmentId", id}, {"month", month}, {"amount", scheme->monthly}, {"date", date}, {"status", status}};
  });
}

Result secure_redeem_scheme(CommandContext& ctx, const Args& args) {
  const std::string user =
      auth::guard(ctx.app, args.str("token"), {"schemes", "redeem"}, msg::kInvalidSession, msg::kDenyRedeem);
  const std::string id = args.str("enrollmentId");

  return ctx.app.db.with([&](db::Connection& conn) -> Json {
    db::Transaction tx(conn);
    const auto enrollment = find_enrollment(conn, id);
    if (!enrollment) throw CommandError(msg::kEnrollmentNotFound);
    if (enrollment->status == "redeemed") throw CommandError(msg::kAlreadyRedeemed);
    if (enrollment->status != "mature") throw CommandError(msg::kOnlyMatureRedeems);
    const auto scheme = find_scheme(conn, enrollment->scheme_id);
    if (!scheme) throw CommandError(msg::kSchemeNotFound);
    // What was paid is read from the stored list: one that cannot be read would credit nothing
    // and still close the scheme.
    const auto installments = stored_list(enrollment->installments);
    if (!installments) throw CommandError(msg::kInstalmentsUnreadable);
    std::string customer_name;
    {
      auto st = db::prepare(conn, "SELECT COALESCE(name, '') FROM customers WHERE id = ?1", {enrollment->customer_id});
      if (!st.step()) throw CommandError(msg::kSchemeCustomerNotFound);
      customer_name = st.column_text(0);
    }

    double paid = 0;
    for (const auto& e : *installments) paid += entry_number(e, "amount");
    paid = to_paise(paid);
    const double bonus = scheme->benefit_type == "free_installment"
                             ? to_paise(benefit_multiplier(scheme->benefit_value) * scheme->monthly)
                             : 0.0;
    const double credited = to_paise(paid + bonus);

    if (db::execute(conn, "UPDATE scheme_enrollments SET status = 'redeemed' WHERE id = ?1 AND status = 'mature'",
                    {id}) == 0) {
      throw CommandError(msg::kAlreadyRedeemed);
    }
    db::execute(conn, "UPDATE customers SET advance_balance = COALESCE(advance_balance, 0) + ?1 WHERE id = ?2",
                {credited, enrollment->customer_id});
    const Json after = {{"customer_id", enrollment->customer_id},
                        {"scheme", scheme->name},
                        {"paid", paid},
                        {"bonus", bonus},
                        {"credited", credited},
                        {"benefit", scheme->benefit_type}};
    audit::write_audit_in(conn, {user, "schemes", "redeem_to_advance", id, "{}", bills::dump_json(after)});
    tx.commit();
    return Json{{"enrollmentId", id},       {"customerId", enrollment->customer_id},
                {"customerName", customer_name}, {"scheme", scheme->name},
                {"paid", paid},             {"bonus", bonus},
                {"credited", credited},     {"benefit", scheme->benefit_type}};
  });
}

}  // namespace orv::finance
