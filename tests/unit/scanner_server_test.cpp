/*
 * Runs the scanner server on a loopback port and plays both sides: phones through sockets and
 * HTTP, the desktop front end through events and commands. A scan or pairing request holds its
 * HTTP call open and raises an event with an id; mobile_respond or mobile_approve with that id
 * releases the reply. Tests therefore post from a second thread, wait for the event, answer it and
 * then collect the reply. Recorded events pile up within a test, so loops clear them or wait for
 * the nth. Input that is refused as malformed or without the right code must leave the event list
 * empty.
 */
#include <future>

#include "scanner_support.hpp"

using namespace orv;
using namespace orv::test;

namespace {

const char* kMismatch = "Pairing code does not match. Scan the QR on the desktop again.";

class ScannerServerTest : public ScannerTest {
 protected:
  void SetUp() override { start(); }

  HttpReply get(const std::string& target, std::string_view headers = {}) {
    return http_exchange(port, http_request("GET", target, {}, headers));
  }
  HttpReply post(const std::string& target, const std::string& body, std::string_view headers = {}) {
    return http_exchange(port, http_request("POST", target, body, headers));
  }
  std::future<HttpReply> post_later(const std::string& target, const std::string& body) {
    // Target and body are captured by copy because the thread may outlive the caller's
    // temporaries. The future of std::async waits in its destructor, so a test that keeps it local
    // cannot end before the thread does.
    return std::async(std::launch::async, [this, target, body] { return post(target, body); });
  }
  void expect_still_serving() {
    const auto reply = get("/ping");
    EXPECT_EQ(reply.status, "200 OK") << reply.raw;
  }
};

TEST_F(ScannerServerTest, AnswersHaveTheFixedShapeAndCloseTheConnection) {
  LoopbackSocket s(port);
  s.send(http_request("GET", "/ping?token=wrong"));
  const auto reply = parse_reply(s.read_to_close());
  EXPECT_TRUE(s.closed_by_server());
  const std::string body = reply.body;
  // The length is taken from the body received because the body holds the port, whose digits vary;
  // the content itself is checked as JSON below.
  EXPECT_EQ(reply.raw, "HTTP/1.1 200 OK\r\n"
                       "Content-Type: application/json\r\n"
                       "Access-Control-Allow-Origin: *\r\n"
                       "Access-Control-Allow-Headers: *\r\n"
                       "Access-Control-Allow-Methods: GET, POST, OPTIONS\r\n"
                       "Cache-Control: no-store\r\n"
                       "Content-Length: " +
                           std::to_string(body.size()) +
                           "\r\n"
                           "Connection: close\r\n"
                           "\r\n" +
                           body);
  // A wrong code is still a 200 here: the status route reports it as token_ok false, while a scan
  // with it is refused with 401.
  EXPECT_EQ(reply.json(),
            (Json{{"app", "orvenil"}, {"status", "ok"}, {"port", port}, {"name", kDesktop}, {"token_ok", false}}));
}

TEST_F(ScannerServerTest, StatusRouteAndCallerCode) {
  // The routing and code rules by example. /ping matches as a prefix, so /pingpong answers as
  // well, but / has to be the whole target, and with a query it is not found. The first token in
  // the query wins over a second, and a query token over the header. Spaces around the header
  // value are dropped. %43 is the letter C, yet it is not decoded, so that row gives false.
  struct Case {
    std::string method, target, headers, status;
    std::optional<bool> token_ok;  // for the status route
  } cases[] = {
      {"GET", "/ping?token=Ab12Cd34", "", "200 OK", true},
      {"GET", "/ping?x=1&token=Ab12Cd34&token=nope", "", "200 OK", true},
      {"GET", "/ping?token=ab12cd34", "", "200 OK", false},  // codes are compared exactly
      {"GET", "/ping?token=Ab12Cd345", "", "200 OK", false},
      {"GET", "/ping", "", "200 OK", false},
      {"GET", "/ping", "X-Orvenil-Token:   Ab12Cd34  \r\n", "200 OK", true},
      {"GET", "/ping", "x-orvenil-token: wrong\r\n", "200 OK", false},
      {"GET", "/ping?token=wrong", "x-orvenil-token: Ab12Cd34\r\n", "200 OK", false},  // the query comes first
      {"GET", "/ping?token=Ab12%43d34", "", "200 OK", false},                          // taken as written
      {"GET", "/pingpong", "", "200 OK", false},
      {"GET", "/", "", "200 OK", false},
      {"GET", "/?token=Ab12Cd34", "", "404 Not Found", std::nullopt},
      {"GET", "/index.html", "", "404 Not Found", std::nullopt},
      {"POST", "/ping", "", "404 Not Found", std::nullopt},
      {"HEAD", "/", "", "404 Not Found", std::nullopt},
      {"get", "/ping", "", "404 Not Found", std::nullopt},
      {"GET", "/api/scan", "", "404 Not Found", std::nullopt},
      {"OPTIONS", "/api/scan", "", "204 No Content", std::nullopt},
      {"OPTIONS", "*", "", "204 No Content", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method + " " + c.target + " " + c.headers);
    const auto reply = http_exchange(port, http_request(c.method, c.target, {}, c.headers));
    ASSERT_EQ(reply.status, c.status) << reply.raw;
    if (c.token_ok) {
      EXPECT_EQ(reply.json()["token_ok"], *c.token_ok);
    } else if (c.status == "404 Not Found") {
      EXPECT_EQ(reply.json(), (Json{{"status", "not_found"}}));
    } else {
      EXPECT_EQ(reply.body, "");
    }
  }
  EXPECT_TRUE(events.names().empty());
}

TEST_F(ScannerServerTest, ScanOverHttpIsAnsweredByTheFrontEnd) {
  auto pending = post_later(with_code("/api/scan"), R"({"barcode":"ABC"})");
  const auto request = events.wait_for("mobile-request");
  ASSERT_TRUE(request);
  // The body brought no id, so the server made one; the next test shows that an id in the body is
  // kept.
  const std::string id = (*request)["id"];
  EXPECT_TRUE(is_uuid_v4(id)) << id;
  EXPECT_EQ((*request)["action"], "scan");
  EXPECT_EQ((*request)["data"], (Json{{"barcode", "ABC"}}));
  EXPECT_EQ((*request)["peer"].get<std::string>().rfind("127.0.0.1:", 0), 0u) << *request;

  const Json answer{{"ok", true}, {"code", "added"}, {"message", "Added Ring — 4.120 g"}};
  auto r = command("mobile_respond", {{"requestId", id}, {"result", answer}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), true);
  const auto reply = pending.get();
  EXPECT_EQ(reply.status, "200 OK");
  EXPECT_EQ(reply.json(), answer);
  // Answered once: the id is gone.
  EXPECT_EQ(command("mobile_respond", {{"requestId", id}, {"result", answer}}).value(), false);
}

TEST_F(ScannerServerTest, RequestsCarryTheirOwnIdAndTheCodeMayComeAsAHeader) {
  auto pending = std::async(std::launch::async, [this] {
    return http_exchange(port, http_request("POST", "/api/request",
                                       R"({"event":"REQUEST","id":"req-7","action":"lookup","data":{"q":"R1"}})",
                                       "x-orvenil-token: Ab12Cd34\r\n"));
  });
  const auto request = events.wait_for("mobile-request");
  ASSERT_TRUE(request);
  EXPECT_EQ((*request)["id"], "req-7");
  EXPECT_EQ((*request)["action"], "lookup");
  EXPECT_EQ((*request)["data"], (Json{{"q", "R1"}}));
  // The result need not be an object: a bare string reaches the phone as a JSON string, quotes
  // included.
  EXPECT_EQ(command("mobile_respond", {{"requestId", "req-7"}, {"result", "plain text answer"}}).value(), true);
  EXPECT_EQ(pending.get().json(), "plain text answer");
}

TEST_F(ScannerServerTest, ScansWithoutTheRightCodeAreRefusedAndNotPassedOn) {
  // No code, an empty one, one that is a character short and the right one under the wrong name.
  // The body is a valid scan, so the code alone is the reason for the 401.
  for (const std::string& target : std::vector<std::string>{"/api/scan", "/api/scan?token=", "/api/request?token=Ab12Cd3", "/api/scan?t=Ab12Cd34"}) {
    const auto reply = post(target, R"({"barcode":"ABC"})");
    EXPECT_EQ(reply.status, "401 Unauthorized") << target;
    EXPECT_EQ(reply.json(), (Json{{"ok", false}, {"code", "unauthorized"}, {"message", kMismatch}})) << target;
  }
  EXPECT_TRUE(events.names().empty());
}

TEST_F(ScannerServerTest, BodiesThatAreNotRequestsAreBadRequests) {
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  // These go out with the right code, so the 400 is about the body. PING and an event without its
  // barcode are JSON but ask nothing of the front end, an action must be text, and text after the
  // JSON value spoils the whole body.
  for (const std::string& body : std::vector<std::string>{"", "not json", R"({"event":"PING"})", R"({"event":"SCAN_BARCODE"})",
                                 R"({"event":"REQUEST","action":7})", "[1,2,3]", R"("barcode")",
                                 R"({"barcode":"A"} trailing)", deep}) {
    const auto reply = post(with_code("/api/scan"), body);
    EXPECT_EQ(reply.status, "400 Bad Request") << body;
    EXPECT_EQ(reply.json(), (Json{{"ok", false}, {"code", "invalid_payload"}})) << body;
  }
  EXPECT_TRUE(events.names().empty());
}

TEST_F(ScannerServerTest, TheBodyMayArriveLaterAndContentLengthIsReadLeniently) {
  // The body {"barcode":"L1"} is 16 bytes. Letter case, a plus sign and extra spaces must not
  // change that number: read as 0 it would leave an empty body and a 400.
  for (const std::string& length : std::vector<std::string>{"Content-Length: 16", "content-length:+16", "CONTENT-LENGTH:   16  "}) {
    SCOPED_TRACE(length);
    LoopbackSocket s(port);
    s.send("POST /api/scan?token=Ab12Cd34 HTTP/1.1\r\n" + length + "\r\n\r\n");
    s.send(R"({"barcode":"L1"})");
    const auto request = events.wait_for("mobile-request", 1);
    ASSERT_TRUE(request);
    EXPECT_EQ((*request)["data"]["barcode"], "L1");
    command("mobile_respond", {{"requestId", (*request)["id"]}, {"result", {{"ok", true}}}});
    EXPECT_EQ(parse_reply(s.read_to_close()).status, "200 OK");
    events.clear();
  }
}

TEST_F(ScannerServerTest, PairingAllowedOrDenied) {
  struct Case {
    bool allow;
    Json answer;
  } cases[] = {
      {true, {{"ok", true}, {"code", "approved"}, {"token", kCode}, {"name", kDesktop}}},
      {false, {{"ok", false}, {"code", "denied"}, {"message", "The desktop declined this phone."}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.allow);
    events.clear();
    // The doubled backslash leaves the escapes to the JSON parser, so the parsed text really holds
    // a NUL and a BEL. Control characters are dropped and outer spaces trimmed before the front
    // end sees the text.
    auto pending = post_later("/api/pair", "{\"deviceId\":\" pixel-7\\u0000 \",\"deviceName\":\"Ravi\\u0007's Phone\"}");
    const auto asked = events.wait_for("mobile-pair-request");
    ASSERT_TRUE(asked);
    const std::string id = (*asked)["id"];
    EXPECT_TRUE(is_uuid_v4(id)) << id;
    EXPECT_EQ((*asked)["deviceId"], "pixel-7");
    EXPECT_EQ((*asked)["deviceName"], "Ravi's Phone");
    EXPECT_EQ((*asked)["peer"].get<std::string>().rfind("127.0.0.1:", 0), 0u);

    EXPECT_EQ(command("mobile_approve", {{"requestId", id}, {"allow", c.allow}}).value(), true);
    const auto reply = pending.get();
    EXPECT_EQ(reply.status, "200 OK");
    EXPECT_EQ(reply.json(), c.answer);
    const auto closed = events.wait_for("mobile-pair-closed");
    ASSERT_TRUE(closed);
    EXPECT_EQ(*closed, (Json{{"id", id}}));
    // The first answer uses up the id, so a declined phone cannot be let in afterwards with the
    // same one.
    EXPECT_EQ(command("mobile_approve", {{"requestId", id}, {"allow", true}}).value(), false);
  }
}

TEST_F(ScannerServerTest, PairingNeedsAUsableDeviceId) {
  // The first two ids are text but empty once control characters and blanks are gone; the other
  // bodies have no deviceId that is text, or are no JSON object at all.
  for (const std::string& body : std::vector<std::string>{R"({"deviceId":"\u0001\u0002\u001f"})", R"({"deviceId":"  \t "})",
                                 R"({"deviceName":"Phone"})", R"({"deviceId":42})", R"(["pixel"])", "pixel", ""}) {
    const auto reply = post("/api/pair", body);
    EXPECT_EQ(reply.status, "400 Bad Request") << body;
    EXPECT_EQ(reply.json(), (Json{{"ok", false}, {"code", "invalid_payload"}})) << body;
  }
  EXPECT_TRUE(events.names().empty());
}

TEST_F(ScannerServerTest, AFourthWaitingPairingIsTurnedAway) {
  std::vector<std::future<HttpReply>> waiting;
  for (int i = 0; i < 3; ++i) {
    waiting.push_back(post_later("/api/pair", R"({"deviceId":"phone-)" + std::to_string(i) + R"("})"));
  }
  std::vector<std::string> ids;
  for (std::size_t n = 1; n <= 3; ++n) {
    // Waiting for the nth event collects one id per pairing. The threads race, so the ids need not
    // be in phone order, and nothing below depends on it.
    const auto asked = events.wait_for("mobile-pair-request", n);
    ASSERT_TRUE(asked) << n;
    EXPECT_EQ((*asked)["deviceName"], "Phone");
    ids.push_back((*asked)["id"]);
  }
  const auto fourth = post("/api/pair", R"({"deviceId":"phone-4"})");
  EXPECT_EQ(fourth.status, "200 OK");
  EXPECT_EQ(fourth.json(),
            (Json{{"ok", false},
                  {"code", "busy"},
                  {"message", "The desktop already has requests waiting. Answer them on the desktop, then try again."}}));

  // All three are answered before the first get(), which would otherwise block on a pairing still
  // waiting.
  for (const auto& id : ids) EXPECT_EQ(command("mobile_approve", {{"requestId", id}, {"allow", false}}).value(), true);
  for (auto& w : waiting) EXPECT_EQ(w.get().json()["code"], "denied");
  const auto names = events.names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "mobile-pair-request"), 3);
  EXPECT_TRUE(events.wait_for("mobile-pair-closed", 3));
  // Room again once they are answered.
  auto again = post_later("/api/pair", R"({"deviceId":"phone-4"})");
  const auto asked = events.wait_for("mobile-pair-request", 4);
  ASSERT_TRUE(asked);
  command("mobile_approve", {{"requestId", (*asked)["id"]}, {"allow", true}});
  EXPECT_EQ(again.get().json()["code"], "approved");
}

TEST_F(ScannerServerTest, OverLongRequestsAreDroppedWithoutAnAnswer) {
  const std::string huge_head = "GET /ping HTTP/1.1\r\nX-Pad: " + std::string(70'000, 'a') + "\r\n\r\n";
  // Announces one byte more than 65536 and sends just one, so the drop follows from the stated
  // length and not from what arrived.
  const std::string announced = "POST /api/pair HTTP/1.1\r\nContent-Length: 65537\r\n\r\n{";
  for (const std::string& request : std::vector<std::string>{huge_head, announced}) {
    LoopbackSocket s(port);
    s.send(request);
    EXPECT_EQ(s.read_to_close(), "") << request.substr(0, 60);
    EXPECT_TRUE(s.closed_by_server());
  }
  // Just under the limit is still read and answered.
  const std::string fits = "POST /api/pair HTTP/1.1\r\nContent-Length: 65000\r\n\r\n" + std::string(64'993, ' ') + "{\"a\":1}";
  EXPECT_EQ(http_exchange(port, fits).status, "400 Bad Request");
  EXPECT_TRUE(events.names().empty());
  expect_still_serving();
}

TEST_F(ScannerServerTest, GarbageNeverStopsTheServer) {
  // The first row gives its length because it starts with a NUL, at which a plain literal would
  // end. A length of -5 or one too large for an integer gets the 400 of an empty body, not the
  // silent drop that 65537 gets. For an upgrade the code is checked first (401), and then the
  // method and the handshake headers (400).
  struct Case {
    std::string bytes;
    std::string status;  // empty: no answer expected
  } cases[] = {
      {std::string("\x00\x01\x02\xff\xfe\x80\r\n\r\n", 10), "404 Not Found"},
      {"\r\n\r\n", "404 Not Found"},
      {"GET\r\n\r\n", "404 Not Found"},
      {"GET /ping\xff\xfe?token=Ab12Cd34 HTTP/1.1\r\n\r\n", "200 OK"},
      {"GET /ping HTTP/1.1\r\nbroken header line\r\n: no name\r\n\r\n", "200 OK"},
      {"POST /api/scan?token=Ab12Cd34 HTTP/1.1\r\nContent-Length: 3\r\n\r\n\xff\xfe\xfd", "400 Bad Request"},
      {"POST /api/pair HTTP/1.1\r\nContent-Length: -5\r\n\r\n", "400 Bad Request"},
      {"POST /api/pair HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", "400 Bad Request"},
      {"GET / HTTP/1.1\r\nUpgrade: websocket\r\n\r\n", "401 Unauthorized"},
      {"POST /?token=Ab12Cd34 HTTP/1.1\r\nUpgrade: websocket\r\n\r\n", "400 Bad Request"},
      {"GET /?token=Ab12Cd34 HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n", "400 Bad Request"},
      {"GET /ping HTTP/1.1\r\nHost: 127.0.0.1", ""},  // never finished
      {std::string(5000, '\xff'), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 40));
    LoopbackSocket s(port);
    s.send(c.bytes);
    const auto reply = parse_reply(s.read_to_close());
    EXPECT_EQ(reply.status, c.status) << reply.raw;
    // For the two unfinished rows the close is the whole answer: the server gives up on a head
    // that never ends.
    EXPECT_TRUE(s.closed_by_server());
    expect_still_serving();
  }
  EXPECT_TRUE(events.names().empty());
}

TEST_F(ScannerServerTest, APhoneThatOpensAndLeavesChangesNothing) {
  // The socket is the loop body itself, so each pass connects and leaves without sending a byte.
  for (int i = 0; i < 20; ++i) LoopbackSocket s(port);
  {
    LoopbackSocket half(port);
    // Promises 40 bytes and leaves after 6, in the middle of a word, so no scan may reach the
    // front end.
    half.send("POST /api/scan?token=Ab12Cd34 HTTP/1.1\r\nContent-Length: 40\r\n\r\n{\"barc");
  }
  expect_still_serving();
  EXPECT_TRUE(events.names().empty());
}

TEST_F(ScannerServerTest, CommandsSeeTheRunningServer) {
  interfaces = {{"wlan0", "192.168.1.20"}, {"eth0", "10.0.0.5"}, {"ap0", "192.168.137.1"}};
  auto info = command("get_mobile_pairing_info", Json::object());
  ASSERT_TRUE(info.ok()) << info.error();
  EXPECT_EQ(info.value(), (Json{{"app", "orvenil"},
                                {"v", 1},
                                {"h", {"192.168.137.1", "192.168.1.20", "10.0.0.5"}},
                                {"p", port},
                                {"t", kCode}}));
  // Interfaces are looked up on each call: with none left, the running server gives an empty list
  // and not an error.
  interfaces.clear();
  EXPECT_EQ(command("get_mobile_pairing_info", Json::object()).value()["h"], Json::array());
  // Started without the secure port.
  EXPECT_EQ(command("mobile_server_status", Json::object()).value(),
            (Json{{"state", "listening"},
                  {"tls", {{"state", "error"}, {"port", 0}, {"fingerprint", ""}, {"message", "The secure phone page is off."}}}}));
}

}  // namespace
