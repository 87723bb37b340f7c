#pragma once

namespace orv::ipc {
class CommandTable;
}

namespace orv::finance {

// secure_girvi_payment, secure_scheme_instalment, secure_redeem_scheme, secure_collect_credit:
// the customer-finance writes that move money, each in one transaction with its audit row.
void register_finance_commands(ipc::CommandTable& table);

}  // namespace orv::finance
