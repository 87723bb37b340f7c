/*
 * Drives the scanner server over real WebSocket connections and checks both ends of the link
 * between phones and the desktop. A phone connects with the pairing code, is greeted with a HELLO
 * carrying the current context, and sends messages; those that count as requests surface as a
 * "mobile-request" event, which the desktop answers through mobile_respond, quoting the event's
 * id. Context changes and broadcasts travel the other way, to the connected phones. Messages are
 * read from a phone in sequence, so HELLO must be consumed first, and a PING followed directly by
 * its PONG shows that nothing unexpected was sent in between.
 */
#include <map>

#include "scanner_support.hpp"

using namespace orv;
using namespace orv::test;

namespace {

class ScannerWebSocket : public ScannerTest {
 protected:
  void SetUp() override { start(); }

  // Opens with the right code in the query. A failed open is reported with EXPECT because ASSERT
  // returns without a value and cannot be used in a function that returns one; the caller gets a
  // client object even when the connection failed.
  std::unique_ptr<WsClient> connect_phone() {
    auto phone = std::make_unique<WsClient>(port, with_code("/"));
    EXPECT_TRUE(phone->open());
    return phone;
  }
};

TEST_F(ScannerWebSocket, APhoneIsGreetedKeptUpToDateAndAnswered) {
  auto phone = connect_phone();
  ASSERT_TRUE(phone->open());
  EXPECT_EQ(phone->next_json(), (Json{{"event", "HELLO"}, {"app", "orvenil"}, {"context", nullptr}}));
  const auto connected = events.wait_for("mobile-device-connected");
  ASSERT_TRUE(connected);
  const std::string peer = (*connected)["peer"];
  // With start 0, rfind looks at position 0 alone, so this is a starts-with test. The port after
  // the colon is not known in advance.
  EXPECT_EQ(peer.rfind("127.0.0.1:", 0), 0u) << peer;
  EXPECT_EQ(out_lines().back(), "📱 Mobile scanner connected from " + peer);

  const Json context{{"page", "billing"}, {"mode", "billing"}, {"label", "Instant Billing"}};
  ASSERT_TRUE(command("mobile_set_context", {{"context", context}}).ok());
  EXPECT_EQ(phone->next_json(), (Json{{"event", "CONTEXT"}, {"context", context}}));

  phone->send_json({{"event", "PING"}});
  EXPECT_EQ(phone->next_json(), (Json{{"event", "PONG"}}));

  // This message brings no id, so the one in the event was made on the server's side. It is what
  // ties the request to its RESPONSE, which must carry it back unchanged.
  phone->send_json({{"event", "SCAN_BARCODE"}, {"data", {{"barcode", "TAG-1"}}}});
  const auto request = events.wait_for("mobile-request");
  ASSERT_TRUE(request);
  EXPECT_EQ((*request)["action"], "scan");
  EXPECT_EQ((*request)["data"], (Json{{"barcode", "TAG-1"}}));
  EXPECT_EQ((*request)["peer"], peer);
  const Json answer{{"ok", true}, {"code", "qty_increased"}, {"pcs", 2}};
  EXPECT_EQ(command("mobile_respond", {{"requestId", (*request)["id"]}, {"result", answer}}).value(), true);
  EXPECT_EQ(phone->next_json(), (Json{{"event", "RESPONSE"}, {"id", (*request)["id"]}, {"result", answer}}));

  const Json row{{"event", "ROW_UPDATE"}, {"barcode", "TAG-1"}, {"details", {{"name", "Ring"}}}};
  ASSERT_TRUE(command("mobile_broadcast", {{"message", row}}).ok());
  EXPECT_EQ(phone->next_json(), row);

  phone->close();
  const auto gone = events.wait_for("mobile-device-disconnected");
  ASSERT_TRUE(gone);
  EXPECT_EQ(*gone, (Json{{"peer", peer}}));
  // Searched for anywhere in the output, unlike the connect line, which had to be the last one.
  const auto lines = out_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "📱 Mobile scanner disconnected from " + peer), lines.end());
}

TEST_F(ScannerWebSocket, WhatIsNotARequestIsIgnoredAndTheSessionGoesOn) {
  auto phone = connect_phone();
  ASSERT_TRUE(phone->next_json());  // HELLO
  // In order: text that does not parse, an event that is not a request, an array, a scan without
  // data, a bare number, a request without an action, and arrays nested 100 deep.
  for (const std::string& junk : std::vector<std::string>{"not json", "{\"event\":\"HELLO\"}", "[1,2]", "{\"event\":\"SCAN_BARCODE\"}", "42",
                                 "{\"event\":\"REQUEST\"}", std::string(100, '[') + std::string(100, ']')}) {
    phone->send_text(junk);
  }
  // Sent as text, an object like this counts as a scan, as the tests below show; in a binary frame
  // it must not.
  phone->send_binary(R"({"barcode":"BIN-1"})");
  phone->send_json({{"event", "PING"}});
  // The next thing the phone hears is the PONG: nothing before it was answered or passed on.
  EXPECT_EQ(phone->next_json(), (Json{{"event", "PONG"}}));
  // Counted only after the PONG, which answers the last message sent, so the earlier ones have had
  // their turn.
  const auto names = events.names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "mobile-request"), 0);
}

TEST_F(ScannerWebSocket, SeveralRequestsInFlightAreAnsweredEachByItsId) {
  auto phone = connect_phone();
  ASSERT_TRUE(phone->next_json());  // HELLO
  phone->send_json({{"event", "REQUEST"}, {"id", "r1"}, {"action", "registry_save"}, {"data", {{"barcode", "A"}}}});
  // An object with a barcode and no event is shorthand for a scan: the whole object becomes the
  // data, and an id is made for it.
  phone->send_json({{"barcode", "B"}});
  // Keyed by action so that the test does not depend on which of the two events is raised first.
  std::map<std::string, Json> by_action;
  for (std::size_t n = 1; n <= 2; ++n) {
    const auto request = events.wait_for("mobile-request", n);
    ASSERT_TRUE(request) << n;
    by_action[(*request)["action"]] = *request;
  }
  // Had the same request been reported twice, the second would have overwritten the first and left
  // one entry.
  ASSERT_EQ(by_action.size(), 2u);
  EXPECT_EQ(by_action["registry_save"]["id"], "r1");
  const std::string scan_id = by_action["scan"]["id"];
  EXPECT_NE(scan_id, "r1");
  EXPECT_EQ(by_action["scan"]["data"], (Json{{"barcode", "B"}}));
  // Answered in the other order than asked.
  EXPECT_EQ(command("mobile_respond", {{"requestId", scan_id}, {"result", "second"}}).value(), true);
  EXPECT_EQ(phone->next_json(), (Json{{"event", "RESPONSE"}, {"id", scan_id}, {"result", "second"}}));
  EXPECT_EQ(command("mobile_respond", {{"requestId", "r1"}, {"result", "first"}}).value(), true);
  EXPECT_EQ(phone->next_json(), (Json{{"event", "RESPONSE"}, {"id", "r1"}, {"result", "first"}}));
}

TEST_F(ScannerWebSocket, ContextAndBroadcastsReachEveryPhoneAndAnswersOnlyTheAsker) {
  const Json context{{"page", "inventory"}, {"mode", "registry"}};
  ASSERT_TRUE(command("mobile_set_context", {{"context", context}}).ok());
  auto first = connect_phone();
  auto second = connect_phone();
  // A phone that connects later is greeted with the context in force.
  EXPECT_EQ(first->next_json(), (Json{{"event", "HELLO"}, {"app", "orvenil"}, {"context", context}}));
  EXPECT_EQ(second->next_json(), (Json{{"event", "HELLO"}, {"app", "orvenil"}, {"context", context}}));
  // The 2 asks for the second connect event, so both phones are known to be connected before
  // anything is broadcast.
  ASSERT_TRUE(events.wait_for("mobile-device-connected", 2));

  ASSERT_TRUE(command("mobile_broadcast", {{"message", {{"event", "ROW_SAVED"}, {"sku", "GOL26-1001"}}}}).ok());
  ASSERT_TRUE(command("mobile_set_context", {{"context", nullptr}}).ok());
  // Both phones must see the two messages in the order the commands were given, and a cleared
  // context is sent as an explicit null.
  for (auto* phone : {first.get(), second.get()}) {
    EXPECT_EQ(phone->next_json(), (Json{{"event", "ROW_SAVED"}, {"sku", "GOL26-1001"}}));
    EXPECT_EQ(phone->next_json(), (Json{{"event", "CONTEXT"}, {"context", nullptr}}));
  }

  first->send_json({{"barcode", "ONLY-FIRST"}});
  const auto request = events.wait_for("mobile-request");
  ASSERT_TRUE(request);
  command("mobile_respond", {{"requestId", (*request)["id"]}, {"result", "yours"}});
  EXPECT_EQ((*first->next_json())["event"], "RESPONSE");
  // Had the answer also gone to the second phone, it would be waiting ahead of this PONG and the
  // comparison would fail.
  second->send_json({{"event", "PING"}});
  EXPECT_EQ(second->next_json(), (Json{{"event", "PONG"}}));
}

TEST_F(ScannerWebSocket, TheHandshakeNeedsTheCode) {
  // No code, a wrong code, and the right code with its last character missing: Ab12Cd3 instead of
  // Ab12Cd34.
  for (const std::string& target : std::vector<std::string>{"/", "/?token=wrong", "/socket?token=Ab12Cd3"}) {
    WsClient phone(port, target);
    EXPECT_FALSE(phone.open()) << target;
    EXPECT_EQ(phone.refusal().status, "401 Unauthorized") << target;
    EXPECT_EQ(phone.refusal().json(),
              (Json{{"status", "unauthorized"},
                    {"message", "Pairing code does not match. Scan the QR on the desktop again."}}));
  }
  // Any path will do when the code is right.
  WsClient phone(port, "/any/path?token=Ab12Cd34");
  EXPECT_TRUE(phone.open());
  EXPECT_TRUE(events.wait_for("mobile-device-connected"));
  // The whole list is compared, so the three refused handshakes must have raised no event.
  EXPECT_EQ(events.names(), std::vector<std::string>{"mobile-device-connected"});
}

TEST_F(ScannerWebSocket, AnOverLongOrBrokenMessageEndsOnlyThatPhone) {
  // Over the request limit, and text that is not UTF-8 (which WebSocket itself forbids).
  const std::string messages[] = {"{\"barcode\":\"" + std::string(70'000, 'x') + "\"}", "{\"barcode\":\"\xff\xfe\"}"};
  auto bystander = connect_phone();
  ASSERT_TRUE(bystander->next_json());  // HELLO
  // Counts disconnects across the loop: the first message waits for the first such event, the
  // second for the second. The bystander stays connected and adds none.
  std::size_t n = 0;
  for (const auto& message : messages) {
    SCOPED_TRACE(message.substr(0, 20));
    auto phone = connect_phone();
    ASSERT_TRUE(phone->next_json());  // HELLO
    phone->send_text(message);
    EXPECT_FALSE(phone->next_text());  // the server's close frame
    phone.reset();                     // and the phone hangs up, as told
    EXPECT_TRUE(events.wait_for("mobile-device-disconnected", ++n));
  }
  bystander->send_json({{"event", "PING"}});
  EXPECT_EQ(bystander->next_json(), (Json{{"event", "PONG"}}));
  const auto names = events.names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "mobile-request"), 0);
}

TEST_F(ScannerWebSocket, ALateAnswerAfterThePhoneLeftIsRefusedGracefully) {
  auto phone = connect_phone();
  ASSERT_TRUE(phone->next_json());  // HELLO
  phone->send_json({{"barcode", "GONE"}});
  const auto request = events.wait_for("mobile-request");
  ASSERT_TRUE(request);
  // Destroying the client drops the connection. Waiting for the event below makes sure the answer
  // is given after the server has noticed, not in a race with it.
  phone.reset();
  ASSERT_TRUE(events.wait_for("mobile-device-disconnected"));
  // The request itself still waits for its answer; handing it over is fine, nobody is told.
  EXPECT_EQ(command("mobile_respond", {{"requestId", (*request)["id"]}, {"result", 1}}).value(), true);
  // The first thing a new phone hears is its own greeting, not the answer meant for the one that
  // left.
  auto next = connect_phone();
  EXPECT_EQ((*next->next_json())["event"], "HELLO");
}

}  // namespace
