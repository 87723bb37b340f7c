// libFuzzer: arbitrary bytes as the JSON text fields of a bill (its lines, payments and old metal),
// read by every reader the bill save and its reversal use. Each must answer or refuse, never
// crash, recurse without bound or read out of bounds.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bills/bill_checks.hpp"
#include "bills/bill_data.hpp"
#include "bills/fields.hpp"
#include "bills/old_metal.hpp"
#include "bills/refunds.hpp"
#include "bills/settlement.hpp"
#include "core/error.hpp"

namespace {

// The input cut at its first two NUL bytes: lines, payments, old metal.
std::array<std::string, 3> fields_of(std::string_view text) {
  std::array<std::string, 3> out;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto cut = i + 1 < out.size() ? text.find('\0') : std::string_view::npos;
    out[i] = std::string(text.substr(0, cut));
    text = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orv::bills;
  const auto [items, payments, exchange] = fields_of({reinterpret_cast<const char*>(data), size});
  for (const auto& text : {items, payments, exchange}) (void)dump_json(parse_json(text));
  for (const Json& entry : exchange_entries(exchange)) (void)old_metal_entry(entry);
  (void)read_payments(payments);
  (void)keep_collections(payments, items);
  (void)received_for_bill(payments, 1000, 10, 5);

  const Json bill_data = {{"id", "b1"},  {"billNumber", "1"},    {"items", items},  {"payments", payments},
                          {"total", 100}, {"subtotal", 100},     {"balanceDue", 100}, {"oldGoldExchange", exchange}};
  try {
    const BillData b = read_bill_data(bill_data);
    check_bill(bill_data, b, read_settlement(bill_data), false);
  } catch (const orv::CommandError&) {
    // A refusal: the answer a caller would get.
  }
  return 0;
}
