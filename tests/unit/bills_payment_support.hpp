#pragma once

#include <string>

#include "bills_support.hpp"

namespace orv::test {

// Bills with payments, customers with an advance, and older unpaid bills.
class BillPaymentTest : public BillTest {
 protected:
  static ipc::Json pay(const char* type, double amount) { return {{"type", type}, {"amount", amount}}; }
  static ipc::Json from_advance(double amount) {
    return {{"type", "Cash"},
            {"amount", amount},
            {"details", {{"note", "Advance Credit Applied"}}},
            {"isAdvanceCredit", true}};
  }

  // A final GST invoice for `customer` paid with `payments` (the balance they leave); `extra`
  // overrides or adds keys.
  static ipc::Json sale(const std::string& id, const std::string& number, double total, const std::string& customer,
                        const ipc::Json& payments, ipc::Json extra = ipc::Json::object()) {
    extra["customerId"] = customer;
    extra["payments"] = payments.dump();
    // What the payments leave owed on the bill, unless the case says otherwise.
    if (!extra.contains("balanceDue")) {
      double paid = 0;
      for (const auto& p : payments) paid += p.value("amount", 0.0);
      extra["balanceDue"] = std::max(0.0, total - std::min(paid, total));
    }
    return bill(id, number, total, extra);
  }

  void set_advance(const std::string& customer, double amount) {
    exec("UPDATE customers SET advance_balance = ?1 WHERE id = ?2", {amount, customer});
  }
  double advance(const std::string& customer) {
    return value("SELECT advance_balance FROM customers WHERE id = ?", {customer}).get<double>();
  }

  // An unpaid bill from before, with its own payments list as stored.
  void older_bill(const std::string& id, const std::string& customer, const std::string& date, double balance,
                  const std::string& status = "final", const std::string& payments = "[]") {
    exec(
        "INSERT INTO bills (id, bill_number, bill_type, customer_id, date, items, total, balance_due, payments, "
        "status, created_at) VALUES (?1, 'OLD-' || ?1, 'GST Invoice', ?2, ?3, '[]', ?4, ?4, ?5, ?6, ?3)",
        {id, customer, date, balance, payments, status});
  }
  double balance(const std::string& bill_id) {
    return value("SELECT balance_due FROM bills WHERE id = ?", {bill_id}).get<double>();
  }
  ipc::Json settlement(const std::string& bill_id) {
    return query("SELECT advance_used, advance_added, dues_paid FROM bills WHERE id = ?", {bill_id}).at(0);
  }
};

}  // namespace orv::test
