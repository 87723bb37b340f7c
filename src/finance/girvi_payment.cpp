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

struct Loan {
  std::string receipt;
  double amount = 0;
  std::string status;
  std::optional<std::string> payments;
};

std::optional<Loan> find_loan(db::Connection& conn, const std::string& id) {
  auto st = db::prepare(conn, "SELECT receipt_number, loan_amount, COALESCE(status, 'active'), payments FROM girvi WHERE id = ?1",
                        {id});
  if (!st.step()) return std::nullopt;
  return Loan{st.column_text(0), st.column_double(1), st.column_text(2), db::column_text_if(st, 3)};
}

double principal_paid(const Json& payments) {
  double paid = 0;
  for (const auto& e : payments) paid += entry_number(e, "principal_covered");
  return to_paise(paid);
}

Json answer(const std::string& loan_id, const std::string& status, const Json& entry, std::size_t position) {
  return {{"loanId", loan_id}, {"status", status}, {"entry", entry}, {"position", position}};
}

}  // namespace

Result secure_girvi_payment(CommandContext& ctx, const Args& args) {
  const std::string user =
      auth::guard(ctx.app, args.str("token"), {"girvi", "edit"}, msg::kInvalidSession, msg::kDenyGirviPayment);
  const std::string loan_id = args.str("loanId");
  const auto request_id = args.opt_str("requestId");
  const auto amount = finite_number(args.opt_json("amount"));
  const auto interest = finite_number(args.opt_json("interestCovered"));
  const auto principal = finite_number(args.opt_json("principalCovered"));
  const std::string type = args.opt_str("type").value_or("");

  return ctx.app.db.with([&](db::Connection& conn) -> Json {
    db::Transaction tx(conn);
    const auto loan = find_loan(conn, loan_id);
    if (!loan) throw CommandError(msg::kLoanNotFound);
    std::optional<Json> payments = stored_list(loan->payments);

    // The dialog sends the same request id again when its first answer was lost: that payment is
    // already in, so the answer is given again and nothing is added.
    if (payments && request_id && !request_id->empty()) {
      for (std::size_t i = 0; i < payments->size(); ++i) {
        const Json& e = (*payments)[i];
        if (e.is_object() && bills::text_field(e, "requestId") == *request_id) {
          return answer(loan_id, loan->status, e, i + 1);
        }
      }
    }

    if (loan->status == "closed") throw CommandError(msg::kLoanClosed);
    if (!amount || !(to_paise(*amount) > 0)) throw CommandError(msg::kInvalidGirviAmount);
    if ((type != "interest" && type != "principal" && type != "both") || !interest || !principal ||
        *interest < 0 || *principal < 0 || to_paise(*interest + *principal) != to_paise(*amount)) {
      throw CommandError(msg::kPartsDoNotAddUp);
    }
    if (!payments) throw CommandError(msg::kLoanPaymentsUnreadable);

    const double owed = std::max(0.0, to_paise(loan->amount - principal_paid(*payments)));
    if (to_paise(*principal) > owed) {
      throw CommandError(fmt::format(fmt::runtime(msg::kPrincipalAboveOwed), indian_rupees(owed)));
    }

    Json entry = {{"date", local_timestamp()},
                  {"amount", *amount},
                  {"type", type},
                  {"interest_covered", *interest},
                  {"principal_covered", *principal},
                  {"notes", args.opt_str("notes").value_or("")}};
    if (request_id && !request_id->empty()) entry["requestId"] = *request_id;
    payments->push_back(entry);
    const std::string status = principal_paid(*payments) >= to_paise(loan->amount) ? "closed" : loan->status;
    db::execute(conn, "UPDATE girvi SET payments = ?1, status = ?2 WHERE id = ?3",
                {bills::dump_json(*payments), status, loan_id});
    audit::write_audit_in(conn, {user, "girvi", "payment", loan->receipt, "{}", bills::dump_json(entry)});
    tx.commit();
    return answer(loan_id, status, entry, payments->size());
  });
}

}  // namespace orv::finance
