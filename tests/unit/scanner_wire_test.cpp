#include <gtest/gtest.h>

#include "core/json_bounds.hpp"
#include "devices/scanner/answers.hpp"
#include "devices/scanner/http_wire.hpp"
#include "devices/scanner/phone_request.hpp"

using namespace orv::devices::scanner;
using Json = nlohmann::json;

namespace {

// Pins what counts as a request. SCAN_BARCODE needs a data key, though its value may be null;
// REQUEST needs a non-null action, and missing data becomes null. The string id "r9" is kept,
// while the number 9 is replaced by a generated id. The barcode shorthand applies only when there
// is no event key at all, so even a null event rules it out. Event names are case-sensitive.
TEST(ScannerRequests, Normalisation) {
  struct Case {
    Json in;
    std::optional<Json> out;  // with ids "new-1", "new-2", … for requests that bring none
  } cases[] = {
      {{{"event", "SCAN_BARCODE"}, {"data", {{"barcode", "A1"}}}},
       Json{{"id", "new-1"}, {"action", "scan"}, {"data", {{"barcode", "A1"}}}}},
      {{{"event", "SCAN_BARCODE"}, {"data", nullptr}}, Json{{"id", "new-1"}, {"action", "scan"}, {"data", nullptr}}},
      {{{"event", "SCAN_BARCODE"}}, std::nullopt},
      {{{"event", "REQUEST"}, {"id", "r9"}, {"action", "registry_save"}, {"data", {{"barcode", "B"}}}},
       Json{{"id", "r9"}, {"action", "registry_save"}, {"data", {{"barcode", "B"}}}}},
      {{{"event", "REQUEST"}, {"id", 9}, {"action", "switch_mode"}},
       Json{{"id", "new-1"}, {"action", "switch_mode"}, {"data", nullptr}}},
      {{{"event", "REQUEST"}, {"data", 1}}, std::nullopt},
      {{{"event", "REQUEST"}, {"action", nullptr}}, std::nullopt},
      {{{"barcode", "C3"}, {"qty", 2}}, Json{{"id", "new-1"}, {"action", "scan"}, {"data", {{"barcode", "C3"}, {"qty", 2}}}}},
      {{{"barcode", nullptr}}, Json{{"id", "new-1"}, {"action", "scan"}, {"data", {{"barcode", nullptr}}}}},
      {{{"event", "PING"}, {"barcode", "C3"}}, std::nullopt},
      {{{"event", nullptr}, {"barcode", "C3"}}, std::nullopt},
      {{{"event", "scan_barcode"}, {"data", 1}}, std::nullopt},
      {{{"code", "C3"}}, std::nullopt},
      {Json::array({"barcode"}), std::nullopt},
      {"barcode", std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    // The counter restarts for each case, so a generated id comes out as "new-1". It also shows
    // that no more than one id is drawn per message.
    int made = 0;
    const auto out = normalize_request(c.in, [&] { return "new-" + std::to_string(++made); });
    EXPECT_EQ(out, c.out) << c.in;
    EXPECT_LE(made, 1) << c.in;
  }
}

TEST(ScannerRequests, JsonFromPhones) {
  // Whitespace around the value is dropped, including the no-break space (bytes c2 a0), which JSON
  // itself does not allow there.
  EXPECT_EQ(parse_phone_json("  {\"a\":1}\r\n"), (Json{{"a", 1}}));
  EXPECT_EQ(parse_phone_json("\xc2\xa0[1]\xc2\xa0"), Json::array({1}));
  // Bad bytes are replaced, as everywhere else a phone's text is read.
  EXPECT_EQ(parse_phone_json("{\"a\":\"\xff\"}"), (Json{{"a", "\xef\xbf\xbd"}}));
  // Text left over after the value, single quotes and a raw control character inside a string are
  // refused just like cut-off input.
  for (const std::string bad : {"", "   ", "{", "{\"a\":1} x", "nul", "{'a':1}", "\"\x01\""}) {
    EXPECT_FALSE(parse_phone_json(bad)) << bad;
  }
  // Builds as many closing brackets as opening ones, so nested(2) is [[]].
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // The one limit for all outside JSON.
  EXPECT_TRUE(parse_phone_json(nested(orv::kMaxJsonDepth)));
  EXPECT_FALSE(parse_phone_json(nested(orv::kMaxJsonDepth + 1)));
  // An object counts as a level too: one object around kMaxJsonDepth arrays is one level over.
  EXPECT_FALSE(parse_phone_json("{\"a\":" + nested(orv::kMaxJsonDepth) + "}"));
  EXPECT_FALSE(parse_phone_json(nested(30000)));
}

// Pairs each chunk with the state expected after it. A request is complete once the blank line and
// the declared body length have arrived; the blank line may be split between chunks, and bytes
// past the declared length do not hold it up. A WebSocket upgrade is complete at the blank line
// even when it declares a length of 10.
TEST(ScannerWire, AssemblingRequests) {
  using S = RequestAssembler::State;
  // The declared length 18446744073709551615 is the largest 64-bit value. Adding the size of the
  // head to it would wrap round to a small number, so the limit check must not rest on that sum.
  // Without a blank line, 65536 bytes are still within the limit and one more is not.
  struct Case {
    std::vector<std::string> chunks;
    std::vector<S> states;
    bool websocket;
  } cases[] = {
      {{"GET /ping HTTP/1.1\r\n\r\n"}, {S::Complete}, false},
      {{"GET /ping HTTP/1.1\r", "\n\r", "\n"}, {S::NeedMore, S::NeedMore, S::Complete}, false},
      {{"POST /api/scan HTTP/1.1\r\nContent-Length: 4\r\n\r\n", "ab", "cd"}, {S::NeedMore, S::NeedMore, S::Complete}, false},
      {{"POST / HTTP/1.1\r\nContent-Length: 2\r\n\r\nabcdef"}, {S::Complete}, false},
      {{"POST / HTTP/1.1\r\n\r\n{\"barcode\":1}"}, {S::Complete}, false},
      {{"GET / HTTP/1.1\r\nUPGRADE: WebSocket\r\nContent-Length: 10\r\n\r\n"}, {S::Complete}, true},
      {{"GET / HTTP/1.1\r\nUpgrade:websocket\r\n\r\n"}, {S::Complete}, false},
      {{"POST / HTTP/1.1\r\nContent-Length: 65537\r\n\r\n"}, {S::TooLong}, false},
      {{"POST / HTTP/1.1\r\nContent-Length: 18446744073709551615\r\n\r\n"}, {S::TooLong}, false},
      {{std::string(65536, 'a')}, {S::NeedMore}, false},
      {{std::string(65536, 'a'), "b"}, {S::NeedMore, S::TooLong}, false},
  };
  for (const auto& c : cases) {
    RequestAssembler a;
    ASSERT_EQ(c.chunks.size(), c.states.size());
    for (std::size_t i = 0; i < c.chunks.size(); ++i) {
      // Only the new bytes are passed, so the assembler has to keep what came before. The message
      // is cut to 50 characters because some chunks are 65536 bytes long.
      EXPECT_EQ(a.feed(c.chunks[i]), c.states[i]) << c.chunks[0].substr(0, 50) << " #" << i;
    }
    EXPECT_EQ(a.websocket(), c.websocket) << c.chunks[0].substr(0, 50);
  }
  // The limit covers head and body together: this head is 39 bytes, and 80 of body make 119, over
  // the 100 allowed. It is refused on the declared length, before any body arrives.
  RequestAssembler small(100);
  EXPECT_EQ(small.feed("POST / HTTP/1.1\r\nContent-Length: 80\r\n\r\n"), S::TooLong);
}

// The name matches in any case but only as a whole, so X-Content-Length does not count. Spaces and
// tabs around the number and a single plus sign are accepted; a negative, malformed, empty or
// overflowing number reads as 0, the same as no header.
TEST(ScannerWire, ContentLength) {
  struct Case {
    const char* head;
    std::size_t length;
  } cases[] = {
      {"POST / HTTP/1.1\r\nContent-Length: 12\r\n", 12},
      {"POST / HTTP/1.1\r\ncontent-length:+12\r\n", 12},
      {"POST / HTTP/1.1\r\nCONTENT-LENGTH: \t 7 \r\n", 7},
      {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n", 0},
      {"POST / HTTP/1.1\r\n", 0},
      {"POST / HTTP/1.1\r\nContent-Length: -3\r\n", 0},
      {"POST / HTTP/1.1\r\nContent-Length: 1e3\r\n", 0},
      {"POST / HTTP/1.1\r\nContent-Length: ++3\r\n", 0},
      {"POST / HTTP/1.1\r\nContent-Length: \r\n", 0},
      {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n", 0},
      {"POST / HTTP/1.1\r\nX-Content-Length: 5\r\n", 0},
      {"POST /Content-Length: 5 HTTP/1.1\r\n", 0},  // the request line is not a header
  };
  for (const auto& c : cases) EXPECT_EQ(content_length(c.head), c.length) << c.head;
}

TEST(ScannerWire, ParsingRequests) {
  // The second argument of parse_request is the offset of the blank line, and the body starts four
  // bytes later. Header values are trimmed, but the body keeps its outer spaces. A line without a
  // colon is skipped and does not spoil the request, and the bad byte ff becomes the three-byte
  // replacement character.
  const std::string raw = "POST /api/scan?token=Ab12Cd34 HTTP/1.1\r\nHost: 10.0.0.2:8080\r\nX-Orvenil-Token:  T1 \r\n"
                          "bad line\r\n\r\n {\"barcode\":\"\xff\"} ";
  const auto req = parse_request(raw, raw.find("\r\n\r\n"));
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.target, "/api/scan?token=Ab12Cd34");
  EXPECT_EQ(req.header("x-orvenil-token"), "T1");
  EXPECT_EQ(req.header("HOST"), "10.0.0.2:8080");
  EXPECT_EQ(req.header("bad line"), std::nullopt);
  EXPECT_EQ(req.body, " {\"barcode\":\"\xef\xbf\xbd\"} ");

  // The blank line sits at offset 0, so there is no request line at all; the result is empty
  // fields, not an error.
  const std::string odd = "\r\n\r\n";
  const auto empty = parse_request(odd, 0);
  EXPECT_EQ(empty.method, "");
  EXPECT_EQ(empty.target, "");
  EXPECT_TRUE(empty.headers.empty());
}

// The query comes before the header, and an empty token in it still wins: "token=" with header
// "zzz" gives "". The first of two tokens counts, and its text is not percent-decoded. The query
// begins at the first question mark, so a later one belongs to the value, and a fragment is not
// searched.
TEST(ScannerWire, PresentedCode) {
  struct Case {
    std::string target, header, code;
  } cases[] = {
      {"/ping?token=abc", "", "abc"},
      {"/ping?a=1&token=abc&token=def", "", "abc"},
      {"/ping?token=a%20b", "", "a%20b"},
      {"/ping?token=", "zzz", ""},
      {"/ping?mytoken=abc", "", ""},
      {"/ping?mytoken=abc", "  hdr  ", "hdr"},
      {"/ping", "hdr", "hdr"},
      {"/ping#token=abc", "", ""},
      {"/token=abc", "", ""},
      {"/ping?token=abc?x=1", "", "abc?x=1"},
  };
  for (const auto& c : cases) {
    HttpRequest req;
    req.target = c.target;
    // An empty header in the table means that no header is sent, not one with an empty value.
    if (!c.header.empty()) req.headers.emplace_back("X-ORVENIL-TOKEN", c.header);
    EXPECT_EQ(presented_code(req), c.code) << c.target << " / " << c.header;
  }
}

TEST(ScannerWire, Routes) {
  struct Case {
    const char* method;
    const char* target;
    Route route;
  } cases[] = {
      {"GET", "/", Route::Status},           {"GET", "/ping", Route::Status},
      {"GET", "/ping/x?y", Route::Status},   {"GET", "/?x", Route::NotFound},
      {"GET", "", Route::NotFound},          {"POST", "/api/pair", Route::Pair},
      {"POST", "/api/pairing", Route::Pair}, {"GET", "/api/pair", Route::NotFound},
      {"POST", "/api/scan?token=x", Route::Scan}, {"POST", "/api/request", Route::Scan},
      {"POST", "/api/requests/1", Route::Scan},   {"PUT", "/api/scan", Route::NotFound},
      {"OPTIONS", "/anything", Route::Preflight}, {"OPTIONS", "", Route::Preflight},
      {"post", "/api/scan", Route::NotFound},     {"POST", "/api", Route::NotFound},
      {"GET", "/phone", Route::Phone},            {"GET", "/phone/x/y.js?z", Route::Phone},
      {"GET", "/phone?x", Route::Phone},          {"GET", "/phonebook", Route::NotFound},
      {"POST", "/phone", Route::NotFound},        {"OPTIONS", "/phone", Route::Preflight},
  };
  for (const auto& c : cases) EXPECT_EQ(route_of(c.method, c.target), c.route) << c.method << " " << c.target;
}

TEST(ScannerWire, AnswerText) {
  // The whole text is compared, so header order and spelling are fixed here too. The body is 22
  // bytes long.
  EXPECT_EQ(http_answer("404 Not Found", R"({"status":"not_found"})"),
            "HTTP/1.1 404 Not Found\r\nContent-Type: application/json\r\nAccess-Control-Allow-Origin: *\r\n"
            "Access-Control-Allow-Headers: *\r\nAccess-Control-Allow-Methods: GET, POST, OPTIONS\r\n"
            "Cache-Control: no-store\r\nContent-Length: 22\r\nConnection: close\r\n\r\n{\"status\":\"not_found\"}");
  // The length counts bytes.
  EXPECT_NE(http_answer("200 OK", "₹").find("Content-Length: 3\r\n"), std::string::npos);
  // An answer without a body still states its length and ends with the blank line.
  EXPECT_NE(http_answer("204 No Content", "").find("Content-Length: 0\r\nConnection: close\r\n\r\n"), std::string::npos);
}

// The id is required, the name is not. Control characters do not count as content, so an id made
// of them is refused and such a name falls back to "Phone", as does one that is not a string.
// Longer texts are cut: 70 characters of id to 64, 50 of name to 40.
TEST(ScannerWire, PairingAsks) {
  struct Case {
    Json body;
    std::optional<std::pair<std::string, std::string>> ask;
  } cases[] = {
      {{{"deviceId", "pixel-7"}, {"deviceName", "Ravi"}}, std::pair{"pixel-7", "Ravi"}},
      {{{"deviceId", "pixel-7"}}, std::pair{"pixel-7", "Phone"}},
      {{{"deviceId", "pixel-7"}, {"deviceName", "\x01 "}}, std::pair{"pixel-7", "Phone"}},
      {{{"deviceId", "pixel-7"}, {"deviceName", 12}}, std::pair{"pixel-7", "Phone"}},
      {{{"deviceId", std::string(70, 'd')}, {"deviceName", std::string(50, 'n')}},
       std::pair{std::string(64, 'd'), std::string(40, 'n')}},
      {{{"deviceId", std::string("\x00\x1f", 2)}}, std::nullopt},
      {{{"deviceId", ""}}, std::nullopt},
      {{{"deviceId", nullptr}}, std::nullopt},
      {{{"device", "x"}}, std::nullopt},
      {Json::array({"x"}), std::nullopt},
  };
  for (const auto& c : cases) {
    const auto ask = answers::read_pairing_ask(c.body);
    // ASSERT, not EXPECT: the block below reads c.ask whenever ask has a value, which is valid
    // only if both agree.
    ASSERT_EQ(ask.has_value(), c.ask.has_value()) << c.body;
    if (ask) {
      EXPECT_EQ(ask->device_id, c.ask->first);
      EXPECT_EQ(ask->device_name, c.ask->second);
    }
  }
}

}  // namespace
