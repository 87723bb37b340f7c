#include <algorithm>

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

using bills::to_paise;

Result secure_vendor_payment(CommandContext& ctx, const Args& args) {
  const std::string user = auth::guard(ctx.app, args.str("token"), {"purchases", "edit"}, msg::kInvalidSession,
                                       msg::kDenyVendorPayment);
  const std::string bill_id = args.str("billId");
  const auto amount = finance::finite_number(args.opt_json("amount"));
  const std::string mode = args.opt_str("mode").value_or("");
  const std::string notes = args.opt_str("notes").value_or("");

  return ctx.app.db.with([&](db::Connection& conn) -> Json {
    db::Transaction tx(conn);
    std::string number;
    double stored_balance = 0;
    std::optional<std::string> stored_payments;
    {
      auto st = db::prepare(conn,
                            "SELECT bill_number, COALESCE(balance_due, 0), payments FROM bills "
                            "WHERE id = ?1 AND bill_type = 'purchase'",
                            {bill_id});
      if (!st.step()) throw CommandError(msg::kPurchaseBillNotFound);
      number = st.column_text(0);
      stored_balance = st.column_double(1);
      stored_payments = db::column_text_if(st, 2);
    }
    // The balance as it is now, read in this transaction: a payment sent twice finds the first
    // already taken off.
    const double balance = std::max(0.0, to_paise(stored_balance));
    if (!amount || !(to_paise(*amount) > 0) || to_paise(*amount) > balance) {
      throw CommandError(fmt::format(fmt::runtime(msg::kInvalidVendorAmount), finance::indian_rupees(balance)));
    }
    const double paid = to_paise(*amount);
    if (!is_vendor_payment_mode(mode)) throw CommandError(msg::kChoosePaymentMode);
    auto payments = finance::stored_list(stored_payments);
    if (!payments) throw CommandError(msg::kBillPaymentsUnreadable);

    const Json entry = {{"date", local_date_time()}, {"amount", paid}, {"mode", mode}, {"notes", notes}};
    payments->push_back(entry);
    const double left = to_paise(balance - paid);
    db::execute(conn,
                "UPDATE bills SET payments = ?1, balance_due = ?2, "
                "updated_at = strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime') WHERE id = ?3",
                {bills::dump_json(*payments), left, bill_id});
    audit::write_audit_in(conn, {user, "purchases", "payment", number, "{}", bills::dump_json(entry)});
    tx.commit();
    return Json{{"billId", bill_id}, {"balanceDue", left}, {"payment", entry}};
  });
}

}  // namespace orv::trade
