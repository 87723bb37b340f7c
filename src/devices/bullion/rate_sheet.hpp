#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace orv::devices::bullion {

// Reading a dealer's rate sheet: a text of rows such as
// "1  GOLD 999 IMP  73,450  73,600  74,100  72,900" (serial, name, four quotes). Gold is quoted
// per 10 g of 24K, silver per kilogram. Only the rates read from it ever leave the back end.

struct SheetRow {
  std::string name;  // runs of white space made one space, trimmed
  double rate = 0;   // the first usable of the first two quotes
};

// The rows that have a serial, a name, four quotes ("-" or digits and commas with an optional
// decimal part) and a rate above 0; the name is what lies between the serial and the last four
// fields. Other lines are skipped.
std::vector<SheetRow> sheet_rows(std::string_view text);

// Rupees per gram, each rounded to the paisa.
struct LiveRates {
  double gold22 = 0;
  double gold24 = 0;
  double silver = 0;
};

// Gold: the first row in range (20,000 to 10,00,000 per 10 g) of the first of "GOLD 999 IMP",
// "GOLD COSTING", "GOLD 999" that has one; silver likewise (20,000 to 20,00,000 per kg) for
// "SILVER COSTING", "SILVER 999 … 1 KG", "SILVER 999". 22K is 24K × 0.916. Nothing without both.
std::optional<LiveRates> read_rate_sheet(std::string_view text);

// {"gold22", "gold24", "silver"}, or null for a sheet without rates.
nlohmann::json rates_json(const std::optional<LiveRates>& rates);

// Half away from zero at two decimals, the value first read at 15 significant digits (so
// 8133.185, stored as 8133.18499…, gives 8133.19), as the desk rounds rates.
double round_paise(double value);

}  // namespace orv::devices::bullion
