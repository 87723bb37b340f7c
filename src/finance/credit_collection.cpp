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

bool valid_collect_mode(const std::string& mode) {
  return mode == "Cash" || mode == "Bank" || mode == "UPI" || mode == "Cheque";
}

}  // namespace

Result secure_collect_credit(CommandContext& ctx, const Args& args) {
  const std::string user =
      auth::guard(ctx.app, args.str("token"), {"credit_payments", "collect"}, msg::kInvalidSession, msg::kDenyCollect);
  const std::string customer_id = args.str("customerId");
  const auto amount = finite_number(args.opt_json("amount"));
  const std::string mode = args.opt_str("mode").value_or("");
  const std::string date = args.opt_str("date").value_or("");
  const std::string note = args.opt_str("note").value_or("");
  const std::string account_note = args.opt_str("accountNote").value_or("");

  return ctx.app.db.with([&](db::Connection& conn) -> Json {
    db::Transaction tx(conn);
    std::string name;
    {
      auto st = db::prepare(conn, "SELECT COALESCE(name, '') FROM customers WHERE id = ?1", {customer_id});
      if (!st.step()) throw CommandError(msg::kCustomerNotFound);
      name = st.column_text(0);
    }
    if (!amount || !(to_paise(*amount) > 0)) throw CommandError(msg::kInvalidCollectAmount);
    const double total = to_paise(*amount);
    if (!valid_collect_mode(mode)) throw CommandError(msg::kChooseCollectMode);
    if (!date.empty() && !is_iso_date(date)) throw CommandError(msg::kNotADate);

    // What the bills owe now, read in this transaction: a bill paid meanwhile elsewhere counts as paid.
    const double outstanding = bills::unpaid_dues_total(conn, customer_id, "", bills::DuesScope::SaleBills);
    if (total > outstanding) throw CommandError(msg::kAboveOutstanding);

    const std::string now = local_timestamp();
    const std::string when = date.empty() ? now : date + now.substr(10);
    const Json entry = {{"type", mode}, {"date", when}, {"note", note}, {"accNote", account_note}};
    const auto applied =
        bills::collect_oldest_dues_first(conn, {customer_id, total, "", entry, now}, bills::DuesScope::SaleBills);

    Json audit_list = Json::array();
    Json answer_list = Json::array();
    for (const auto& a : applied) {
      audit_list.push_back({{"bill", a.bill_number}, {"amount", a.amount}});
      answer_list.push_back(
          {{"billId", a.bill_id}, {"bill", a.bill_number}, {"amount", a.amount}, {"balanceDue", a.balance_due}});
    }
    const Json after = {{"customer", name}, {"mode", mode}, {"total", total}, {"applied", audit_list}, {"note", note}};
    audit::write_audit_in(conn, {user, "credit_payments", "collect_payment", customer_id, "{}", bills::dump_json(after)});
    const double left = bills::unpaid_dues_total(conn, customer_id, "", bills::DuesScope::SaleBills);
    tx.commit();
    return Json{{"customerId", customer_id}, {"total", total}, {"applied", answer_list}, {"outstanding", left}};
  });
}

}  // namespace orv::finance
