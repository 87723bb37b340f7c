// Reading the rates out of a dealer's sheet, and sharing one request of it between callers.
#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "devices/bullion/rate_sheet.hpp"
#include "devices/bullion/shared_fetch.hpp"

using namespace orv::devices::bullion;
using namespace std::chrono_literals;
using Json = nlohmann::json;

namespace {

std::string sheet(std::initializer_list<std::string> lines) {
  std::string text;
  for (const auto& line : lines) text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

const std::string kHeader = "Sr  Product               Buy      Sell     High     Low";

TEST(BullionSheet, RowsThatCount) {
  struct Case {
    std::string line;
    std::string name;  // empty: dropped
    double rate;
  } cases[] = {
      {"1  GOLD 999 IMP  73,450  73,600  74,100  72,900", "GOLD 999 IMP", 73450},
      {"  12\tSILVER   999  1 KG\t86,250.50\t86,400\t87,000\t85,900  ", "SILVER 999 1 KG", 86250.5},
      // The name is the shortest text that leaves four quotes: here it ends in 999.
      {"3 GOLD 999 73,450 73,600 74,100 72,900", "GOLD 999", 73450},
      {"4  GOLD COSTING  -  73,100  73,500  72,800", "GOLD COSTING", 73100},
      {"5  GOLD COSTING  0  73,100  -  -", "GOLD COSTING", 73100},
      // With three quotes the 999 is taken as the first of four.
      {"6  GOLD 999  73,450  73,600  74,100", "GOLD", 999},
      // Other blanks are part of the name, and made one space.
      {"7  GOLD\xc2\xa0" "999\v IMP  73,450  -  -  -", "GOLD 999 IMP", 73450},
      {kHeader, "", 0},
      {"6  GOLD 995  -  -  73,500  72,800", "", 0},  // no rate in the first two quotes
      {"7  -  73,450  73,600  74,100  72,900", "", 0},  // name "-"
      {"8  GOLD  73,450  73,600  74,100", "", 0},  // three quotes
      {"GOLD 999 IMP  73,450  73,600  74,100  72,900", "", 0},  // no serial
      {"9  GOLD 999 IMP  73.450,00  73,600  74,100  72,900", "", 0},  // not a quote
      {"10  GOLD 999  1,2.  -  -  -", "", 0},  // a decimal point without digits
      {"11  GOLD\r999  73,450  -  -  -", "", 0},  // a line break inside the line
      {"12  GOLD 999  ,,,  -  -  -", "", 0},  // commas alone are no number
      {"13  GOLD 999  " + std::string(400, '9') + "  -  -  -", "", 0},  // past any number
      {"", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto rows = sheet_rows(c.line);
    if (c.name.empty()) {
      EXPECT_TRUE(rows.empty()) << rows.front().name;
      continue;
    }
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, c.name);
    EXPECT_EQ(rows[0].rate, c.rate);
  }
}

TEST(BullionSheet, GoldAndSilverByTheFirstPatternWithARowInRange) {
  struct Case {
    const char* name;
    std::string text;
    Json rates;
  } cases[] = {
      {"patterns, not row order",
       sheet({kHeader, "1  GOLD 999 IMP  73,450  73,600  74,100  72,900", "2  GOLD COSTING  73,000  73,100  -  -",
              "3\tSILVER 999 1 KG\t86,250\t86,400\t87,000\t85,900", "4  SILVER COSTING  85,000  85,100  -  -", ""}),
       // 73450 per 10 g → 7345 per gram of 24K; × 0.916 = 6728.02; 85000 per kg → 85.
       {{"gold22", 6728.02}, {"gold24", 7345}, {"silver", 85}}},
      {"a first quote of \"-\" takes the second",
       sheet({"1  GOLD 999 IMP  -  73,600  74,100  72,900", "2  SILVER 999  -  86,400  -  -"}),
       {{"gold22", 6741.76}, {"gold24", 7360}, {"silver", 86.4}}},
      {"rows out of range are skipped",
       sheet({"1  gold 999 imp  15,000  15,100  -  -", "2  Gold Costing  73,000  73,100  -  -",
              "3  SILVER 999 5 KG  4,30,000  4,31,000  -  -", "4  SILVER 999 1 KG  19,999  20,100  -  -",
              "5  SILVER 999 1KG  86,000  86,100  -  -"}),
       {{"gold22", 6686.8}, {"gold24", 7300}, {"silver", 86}}},
      {"1 KG as words only",
       sheet({"1  GOLD 999  73,450  -  -  -", "2  SILVER 999 21 KG  95,000  -  -  -", "3  SILVER 999 1 KGS  96,000  -  -  -",
              "4  SILVER 999  87,000  -  -  -"}),
       {{"gold22", 6728.02}, {"gold24", 7345}, {"silver", 95}}},
      {"a long name: read once, not once for every SILVER 999 in it",
       sheet({"1  GOLD 999  73,450  -  -  -", [] {
                std::string row = "2  ";
                for (int i = 0; i < 20000; ++i) row += "SILVER 999 ";
                return row + "1 KG  90,000  -  -  -";
              }()}),
       {{"gold22", 6728.02}, {"gold24", 7345}, {"silver", 90}}},
      {"the edges of the ranges", sheet({"1  GOLD 999  20,000  -  -  -", "2  SILVER 999  2,000,000  -  -  -"}),
       {{"gold22", 1832}, {"gold24", 2000}, {"silver", 2000}}},
      {"gold at 10,00,000 per 10 g", sheet({"1  GOLD 999  1000000  -  -  -", "2  SILVER 999  20,000  -  -  -"}),
       {{"gold22", 91600}, {"gold24", 100000}, {"silver", 20}}},
      {"gold at 19,999", sheet({"1  GOLD 999  19,999  -  -  -", "2  SILVER 999  86,000  -  -  -"}), nullptr},
      {"gold at 1,000,001", sheet({"1  GOLD 999  1,000,001  -  -  -", "2  SILVER 999  86,000  -  -  -"}), nullptr},
      {"silver above range", sheet({"1  GOLD 999  73,450  -  -  -", "2  SILVER 999  2,000,001  -  -  -"}), nullptr},
      {"no silver", sheet({"1  GOLD 999 IMP  73,450  73,600  74,100  72,900"}), nullptr},
      {"no gold", sheet({"1  SILVER 999  86,000  -  -  -"}), nullptr},
      {"an empty answer", "", nullptr},
      {"an error page", "<html><body>502 Bad Gateway</body></html>", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rates_json(read_rate_sheet(c.text)), c.rates);
  }
}

TEST(BullionSheet, RatesRoundToThePaisaAsTheDeskDoes) {
  struct Case {
    double value, rounded;
  } cases[] = {{8133.185, 8133.19}, {7226.499999999999, 7226.5}, {7011.3388, 7011.34}, {0.005, 0.01},
               {-2.345, -2.35},     {100, 100},                    {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(round_paise(c.value), c.rounded);
  }
  EXPECT_EQ(round_paise(std::nan("")), 0);
}

// ---------------------------------------------------------------- one request at a time

// A fetch that stays under way until the test lets it answer.
class Gate {
 public:
  SheetAnswer wait_then(SheetAnswer answer) {
    ++started_;
    std::unique_lock lock(mutex_);
    open_cv_.wait(lock, [&] { return open_; });
    return answer;
  }
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    open_cv_.notify_all();
  }
  int started() const { return started_; }

 private:
  std::atomic<int> started_{0};
  std::mutex mutex_;
  std::condition_variable open_cv_;
  bool open_ = false;
};

// Waits (up to 10 s) until `ready` holds.
template <class Ready>
bool soon(Ready ready) {
  for (const auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
    if (ready()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return ready();
}

TEST(BullionSharedFetch, CallersInBetweenTakeTheAnswerOfTheRequestUnderWay) {
  SharedFetch shared(1h, 3);
  Gate gate;
  const auto ask = [&](const std::string& sheet) {
    return std::async(std::launch::async, [&, sheet] { return shared.get(sheet, [&] { return gate.wait_then(Json{{"at", sheet}}); }); });
  };
  auto first = ask("a");
  ASSERT_TRUE(soon([&] { return gate.started() == 1; }));
  auto second = ask("a");
  auto third = ask("a");
  auto other = ask("b");  // another sheet waits its turn: one request at a time
  ASSERT_TRUE(soon([&] { return shared.waiting() == 3; }));
  // One more finds the waiting room full and no earlier answer for its sheet.
  EXPECT_EQ(shared.get("a", [] { return SheetAnswer(Json("never")); }),
            SheetAnswer(std::string("Live rate feed request failed: another rate sheet request is under way; try "
                                    "again in a moment")));
  EXPECT_EQ(gate.started(), 1);
  gate.open();
  for (auto* f : {&first, &second, &third}) EXPECT_EQ(f->get(), SheetAnswer(Json{{"at", "a"}}));
  EXPECT_EQ(other.get(), SheetAnswer(Json{{"at", "b"}}));
  EXPECT_EQ(gate.started(), 2);
}

TEST(BullionSharedFetch, AnAnswerIsKeptForAWhile) {
  int fetches = 0;
  const auto count = [&] {
    ++fetches;
    return SheetAnswer(std::string("Live rate feed request failed: timeout"));
  };
  SharedFetch keeping(1h, 1);
  EXPECT_EQ(keeping.get("a", count), SheetAnswer(std::string("Live rate feed request failed: timeout")));
  keeping.get("a", count);  // failures are kept too: a dealer that hangs is not asked by every poll
  EXPECT_EQ(fetches, 1);
  keeping.get("b", count);  // another sheet
  keeping.get("a", count);  // the last answer is b's now
  EXPECT_EQ(fetches, 3);

  SharedFetch forgetting(0ms, 1);
  forgetting.get("a", count);
  forgetting.get("a", count);
  EXPECT_EQ(fetches, 5);
}

TEST(BullionSharedFetch, PastTheWaitingRoomTheLastAnswerOfTheSheetIsHandedOut) {
  SharedFetch shared(0ms, 0);  // nobody waits, nothing is kept fresh
  EXPECT_EQ(shared.get("a", [] { return SheetAnswer(Json("old")); }), SheetAnswer(Json("old")));
  Gate gate;
  auto under_way = std::async(std::launch::async, [&] { return shared.get("a", [&] { return gate.wait_then(Json("new")); }); });
  ASSERT_TRUE(soon([&] { return gate.started() == 1; }));
  EXPECT_EQ(shared.get("a", [] { return SheetAnswer(Json("never")); }), SheetAnswer(Json("old")));
  gate.open();
  EXPECT_EQ(under_way.get(), SheetAnswer(Json("new")));
}

TEST(BullionSharedFetch, AFetchThatThrowsAnswersAndLetsTheNextOneThrough) {
  SharedFetch shared(0ms, 1);
  EXPECT_EQ(shared.get("a", []() -> SheetAnswer { throw std::runtime_error("Live rate feed request failed: oops"); }),
            SheetAnswer(std::string("Live rate feed request failed: oops")));
  EXPECT_EQ(shared.get("a", [] { return SheetAnswer(Json(1)); }), SheetAnswer(Json(1)));
}

}  // namespace
