#include "bills/bill_data.hpp"

#include "bills/messages.hpp"

namespace orv::bills {
BillData read_bill_data(const Json& d) {
  BillData b;
  b.id = text_field(d, "id");
  const auto update = d.is_object() ? d.find("isUpdate") : d.end();
  b.is_update = d.is_object() && update != d.end() && update->is_boolean() && update->get<bool>();
  b.bill_number = text_field(d, "billNumber");
  b.bill_type = text_field(d, "billType", "GST Invoice");
  b.customer_id = text_field(d, "customerId");
  b.customer = unless_blank(b.customer_id);
  b.sales_person = unless_blank(text_field(d, "salesPersonId"));
  b.status = text_field(d, "status", "final");
  b.now = text_field(d, "now");
  b.date = text_field(d, "date");
  b.items = text_field(d, "items", "[]");
  b.subtotal = number_field(d, "subtotal");
  b.discount_amount = number_field(d, "discountAmount");
  b.cgst = number_field(d, "cgst");
  b.sgst = number_field(d, "sgst");
  b.igst = number_field(d, "igst");
  b.total = number_field(d, "total");
  b.balance_due = number_field(d, "balanceDue");
  b.payments = text_field(d, "payments", "[]");
  b.old_gold_exchange = text_field(d, "oldGoldExchange");
  b.notes = text_field(d, "notes");
  b.edit_reason = text_field(d, "editReason", msg::kDefaultEditReason);
  return b;
}

}  // namespace orv::bills
