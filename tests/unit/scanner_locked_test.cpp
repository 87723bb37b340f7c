// A desktop nobody is signed in on: the front end may still tell phones so, and nothing more.
#include <future>

#include "scanner_support.hpp"

using namespace orv;
using namespace orv::test;

namespace {

// Stands in for whatever context the front end gives while there is no session. It is compared
// whole, so the null attachTarget has to be there: a missing key would make the two unequal.
const Json kLocked{{"page", "login"},
                   {"mode", "idle"},
                   {"label", "Desktop is locked"},
                   {"hint", "Log in on the desktop to start scanning."},
                   {"attachTarget", nullptr}};
// What the phone gets in place of the front end's answer. The desktop side does not notice the
// swap, since mobile_respond still returns true.
const Json kLoggedOut{{"ok", false}, {"code", "logged_out"}, {"message", "Log in on the desktop to start scanning."}};

class ScannerLockedDesktop : public ScannerTest {
 protected:
  void SetUp() override { start(); }

  // A scan sent over HTTP, waiting for the desktop; the request id the front end was told.
  std::pair<std::future<HttpReply>, std::string> scan_waiting() {
    // The POST stays open until mobile_respond answers it, so it needs its own thread; sent from
    // the test's thread it would block before the event could be read.
    auto reply = std::async(std::launch::async, [this] {
      return http_exchange(port, http_request("POST", with_code("/api/scan"), R"({"barcode":"TAG-1"})"));
    });
    const auto request = events.wait_for("mobile-request");
    // Emptied so that the next round's wait cannot pick up this round's request, whose id is
    // already used.
    events.clear();
    return {std::move(reply), request ? (*request)["id"].get<std::string>() : std::string()};
  }
};

TEST_F(ScannerLockedDesktop, WithoutASessionPhonesOnlyHearThatTheDesktopIsLocked) {
  WsClient phone(port, with_code("/ws"));
  // Messages are read in order, so the greeting has to be taken before the CONTEXT checks below.
  ASSERT_TRUE(phone.next_json());  // HELLO
  const Json billing{{"page", "billing"}, {"mode", "billing"}, {"label", "Instant Billing"}, {"hint", "Scan."},
                     {"attachTarget", nullptr}};
  const Json answer{{"ok", true}, {"code", "added"}, {"message", "Added Ring — 4.120 g"}};
  struct Case {
    const char* name;
    Json token;  // absent when null
  } cases[] = {
      {"no token", nullptr},
      {"an unknown token", "tok-unknown"},
      {"a token that is not text", 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json args{{"context", billing}};
    if (!c.token.is_null()) args["token"] = c.token;
    const auto set = call("mobile_set_context", args);
    // The refusal ends this round before a scan is started, which nothing here would answer.
    if (c.token.is_number()) {  // a wrong kind is refused as for any argument
      EXPECT_FALSE(set.ok());
      continue;
    }
    ASSERT_TRUE(set.ok()) << set.error();
    EXPECT_EQ(app->scanner->context(), kLocked);
    // The second round sets the same locked context again and the phone still hears it: CONTEXT
    // goes out even when nothing changed.
    EXPECT_EQ(phone.next_json(), (Json{{"event", "CONTEXT"}, {"context", kLocked}}));

    auto [reply, id] = scan_waiting();
    ASSERT_FALSE(id.empty());
    Json respond{{"requestId", id}, {"result", answer}};
    if (!c.token.is_null()) respond["token"] = c.token;
    const auto r = call("mobile_respond", respond);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value(), true);
    EXPECT_EQ(reply.get().json(), kLoggedOut);
  }
}

TEST_F(ScannerLockedDesktop, WithASessionWhatIsGivenPassesAsGiven) {
  // Has no hint or attachTarget and one extra key, so equality shows that nothing is filled in or
  // stripped.
  const Json registry{{"page", "inventory"}, {"mode", "registry"}, {"label", "Tag Registry"}, {"extra", {1, 2}}};
  ASSERT_TRUE(command("mobile_set_context", {{"context", registry}}).ok());
  EXPECT_EQ(app->scanner->context(), registry);

  auto [reply, id] = scan_waiting();
  const Json answer{{"ok", false}, {"code", "invalid"}, {"message", "INVALID — this tag is not in inventory."}};
  EXPECT_EQ(command("mobile_respond", {{"requestId", id}, {"result", answer}}).value(), true);
  EXPECT_EQ(reply.get().json(), answer);

  // Signed out again (the session ended): the next context is the locked one.
  app->sessions.remove("tok-signed-in");
  // An ended session is not an error here, unlike for mobile_approve and mobile_broadcast below:
  // the call succeeds and the given context is replaced.
  ASSERT_TRUE(call("mobile_set_context", {{"token", "tok-signed-in"}, {"context", registry}}).ok());
  EXPECT_EQ(app->scanner->context(), kLocked);
}

TEST_F(ScannerLockedDesktop, ALockedDesktopCannotLetAPhoneInNorBroadcast) {
  auto pairing = std::async(std::launch::async, [this] {
    return http_exchange(port, http_request("POST", "/api/pair", R"({"deviceId":"pixel","deviceName":"Ravi"})"));
  });
  const auto asked = events.wait_for("mobile-pair-request");
  ASSERT_TRUE(asked);
  const std::string id = (*asked)["id"];
  // A null token is left out of the mobile_approve call but sent as null to mobile_broadcast; both
  // count as no session.
  for (const Json& token : {Json(), Json("tok-unknown")}) {
    Json args{{"requestId", id}, {"allow", true}};
    if (!token.is_null()) args["token"] = token;
    EXPECT_EQ(call("mobile_approve", args).error(), ipc::kSessionRequired);
    EXPECT_EQ(call("mobile_broadcast", {{"token", token}, {"message", {{"event", "X"}}}}).error(), ipc::kSessionRequired);
  }
  // Still waiting: a signed-in desktop decides.
  EXPECT_EQ(command("mobile_approve", {{"requestId", id}, {"allow", false}}).value(), true);
  // The denial can come only from the signed-in answer: had a refused mobile_approve gone through,
  // the code would be approved.
  EXPECT_EQ(pairing.get().json()["code"], "denied");
}

}  // namespace
