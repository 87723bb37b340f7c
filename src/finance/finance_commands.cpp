#include "finance/finance_commands.hpp"

#include "finance/commands.hpp"
#include "ipc/command_table.hpp"

namespace orv::finance {

void register_finance_commands(ipc::CommandTable& table) {
  using ipc::ArgKind;
  using ipc::optional;
  using ipc::required;
  const auto token = required("token", ArgKind::String);
  const auto text = [](const char* key) { return optional(key, ArgKind::String); };
  // Amounts and month numbers are read by the commands themselves, so that a missing or
  // unreadable one is answered in the dialog's own words.
  const auto value = [](const char* key) { return optional(key, ArgKind::Any); };

  table.add({"secure_girvi_payment",
             {token, required("loanId", ArgKind::String), value("amount"), text("type"), value("interestCovered"),
              value("principalCovered"), text("notes"), text("requestId")},
             secure_girvi_payment});
  table.add({"secure_scheme_instalment",
             {token, required("enrollmentId", ArgKind::String), value("month"), text("paymentMode"), text("notes")},
             secure_scheme_instalment});
  table.add({"secure_redeem_scheme", {token, required("enrollmentId", ArgKind::String)}, secure_redeem_scheme});
  table.add({"secure_collect_credit",
             {token, required("customerId", ArgKind::String), value("amount"), text("date"), text("mode"),
              text("note"), text("accountNote")},
             secure_collect_credit});
}

}  // namespace orv::finance
