// The browser bridge's judging of a request from its raw bytes, without a socket: the gate,
// header-first reading, the routes, the body limit and the JSON depth bound.
#include <gtest/gtest.h>

#include <string>

#include "core/json_bounds.hpp"
#include "shell/web/http_rules.hpp"
#include "shell/web/request_judge.hpp"

using namespace orv::shell::web;
namespace http = boost::beast::http;

namespace {

// The wrong keys below are also 64 characters long, so they differ from this one in content and
// not in length.
const std::string kSecret(64, 'c');
constexpr std::uint16_t kPort = 4321;
const std::string kHost = "Host: 127.0.0.1:4321\r\n";
const std::string kKey = "X-Orvenil-Key: " + kSecret + "\r\n";

// Takes the limit as a parameter so that a test can go past it with a small body, as the chunked
// case does with 1000 bytes.
RawJudgement judge(const std::string& raw, std::uint64_t max_body = kMaxCommandBody) {
  return judge_raw_request(raw, GateConfig{kPort, kSecret, max_body});
}

// Content-Length is counted from the body, so the two agree. Tests that need a missing, partial or
// chunked body write the raw request themselves.
std::string post(const std::string& target, const std::string& headers, const std::string& body) {
  return "POST " + target + " HTTP/1.1\r\n" + headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
         body;
}

std::string get(const std::string& target, const std::string& headers) {
  return "GET " + target + " HTTP/1.1\r\n" + headers + "\r\n";
}

// For example, nested(3) gives "[[[]]]": valid JSON with exactly that many levels.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A refusal must be settled by the header alone: the head is complete and carries the status, and
// the body is neither to be read nor judged. The why text names the failing case, as many share
// one test.
void expect_refused(const RawJudgement& j, http::status status, const std::string& why) {
  EXPECT_TRUE(j.head_complete) << why;
  EXPECT_EQ(j.head.route, Route::Refused) << why;
  EXPECT_EQ(j.head.status, status) << why << ": " << j.head.text;
  EXPECT_FALSE(j.head.read_body) << why;
  EXPECT_FALSE(j.body) << why;
}

TEST(BridgeJudge, ACommandCallWithTheKeyGoesThrough) {
  const auto j = judge(post("/ipc/greet", kHost + kKey, R"({"name":"Asha"})"));
  ASSERT_EQ(j.head.route, Route::Command) << j.head.text;
  EXPECT_EQ(j.head.target, "greet");
  EXPECT_TRUE(j.head.read_body);
  EXPECT_EQ(j.head.body_limit, kMaxCommandBody);
  ASSERT_TRUE(j.body_complete);
  ASSERT_TRUE(j.body && j.body->args);
  EXPECT_EQ(*j.body->args, (nlohmann::json{{"name", "Asha"}}));

  // The name localhost is accepted as well as the address, and an Origin naming the same host and
  // port passes.
  const auto localhost = judge(post("/ipc/greet", "Host: localhost:4321\r\nOrigin: http://localhost:4321\r\n" + kKey, "{}"));
  EXPECT_EQ(localhost.head.route, Route::Command) << localhost.head.text;
  // No Content-Length means no body, which counts as an empty argument object and not as broken
  // JSON.
  const auto empty = judge("POST /ipc/session_check HTTP/1.1\r\n" + kHost + kKey + "\r\n");
  ASSERT_TRUE(empty.body && empty.body->args);
  EXPECT_EQ(*empty.body->args, nlohmann::json::object());
}

// A missing or wrong key gives 401, and a bad Host or Origin gives 403. The Host and Origin cases
// send the right key, so the key cannot be what refused them.
TEST(BridgeJudge, TheGateRefusesFromTheHeader) {
  const std::string body = R"({"name":"x"})";
  expect_refused(judge(post("/ipc/greet", kHost, body)), http::status::unauthorized, "no key");
  expect_refused(judge(post("/ipc/greet", kHost + "X-Orvenil-Key: " + std::string(64, 'd') + "\r\n", body)),
                 http::status::unauthorized, "wrong key");
  // The right key with one character added, so a comparison of just the first 64 characters would
  // let it in.
  expect_refused(judge(post("/ipc/greet", kHost + "X-Orvenil-Key: " + kSecret + "0\r\n", body)),
                 http::status::unauthorized, "longer key");
  expect_refused(judge(post("/ipc/greet", kHost + "Cookie: orvenil_key_4321=" + kSecret + "\r\n", body)),
                 http::status::unauthorized, "a cookie is no key");
  expect_refused(judge(post("/ipc/greet?key=" + kSecret, kHost, body)), http::status::unauthorized,
                 "the query key counts for photos only");
  expect_refused(judge(post("/ipc/greet", "Host: evil.example:4321\r\n" + kKey, body)), http::status::forbidden,
                 "foreign Host");
  // The address is right but the port is one off: Host must match on both.
  expect_refused(judge(post("/ipc/greet", "Host: 127.0.0.1:4322\r\n" + kKey, body)), http::status::forbidden,
                 "other port");
  expect_refused(judge(post("/ipc/greet", kKey, body)), http::status::forbidden, "no Host");
  expect_refused(judge(post("/ipc/greet", kHost + "Origin: http://evil.example\r\n" + kKey, body)),
                 http::status::forbidden, "foreign Origin");
  // Browsers send the literal word null for pages with an opaque origin, such as sandboxed frames,
  // so it must not be taken for an absent header.
  expect_refused(judge(post("/ipc/greet", kHost + "Origin: null\r\n" + kKey, body)), http::status::forbidden,
                 "null Origin");
  expect_refused(judge(post("/shell/app_info", kHost, "{}")), http::status::unauthorized, "app info without key");
}

// Two values would leave it open which one was checked, so a repeat is a 400 whatever the order,
// even when both are equal. That comes ahead of the 403 that a foreign Host gets by itself.
TEST(BridgeJudge, DuplicateGateHeadersAreRefused) {
  const std::string body = "{}";
  expect_refused(judge(post("/ipc/greet", kHost + "Host: 127.0.0.1:4321\r\n" + kKey, body)),
                 http::status::bad_request, "two equal Hosts");
  expect_refused(judge(post("/ipc/greet", kHost + "Host: evil.example\r\n" + kKey, body)), http::status::bad_request,
                 "good Host then foreign Host");
  expect_refused(judge(post("/ipc/greet", "Host: evil.example\r\n" + kHost + kKey, body)), http::status::bad_request,
                 "foreign Host then good Host");
  // Static files need no key, but the rule on repeated headers holds for them too.
  expect_refused(judge(get("/", kHost + kHost)), http::status::bad_request, "two Hosts on a static file");
  expect_refused(
      judge(post("/ipc/greet", kHost + "Origin: http://127.0.0.1:4321\r\nOrigin: http://evil.example\r\n" + kKey, body)),
      http::status::bad_request, "two Origins");
  expect_refused(judge(post("/ipc/greet", kHost + kKey + "X-Orvenil-Key: nope\r\n", body)), http::status::bad_request,
                 "two keys");
}

TEST(BridgeJudge, TheHeaderIsJudgedBeforeAnyBodyArrives) {
  // Only the header has arrived, announcing 60 MB: the refusal needs none of it.
  const std::string big = "Content-Length: 60000000\r\n";
  const auto refused = judge("POST /ipc/save_item_photo HTTP/1.1\r\n" + kHost + big + "\r\n");
  expect_refused(refused, http::status::unauthorized, "no key, large body announced");

  // With the key, over the limit: 413, still from the header.
  expect_refused(judge("POST /ipc/save_item_photo HTTP/1.1\r\n" + kHost + kKey + "Content-Length: 70000000\r\n\r\n"),
                 http::status::payload_too_large, "over the command body limit");
  // 71,680 bytes would be small for a command, so this shows that app info has a much lower limit
  // of its own.
  expect_refused(judge(post("/shell/app_info", kHost + kKey, std::string(70 * 1024, ' '))),
                 http::status::payload_too_large, "app info body over its limit");

  // With the key and in limits: the body is to be read, and here it has not all come yet.
  const auto waiting = judge("POST /ipc/save_item_photo HTTP/1.1\r\n" + kHost + kKey + big + "\r\n{\"token\":");
  // The same 60,000,000 bytes that were refused without the key are accepted here, while
  // 70,000,000 were too many, so the command limit lies between them.
  EXPECT_EQ(waiting.head.route, Route::Command);
  EXPECT_TRUE(waiting.head.read_body);
  EXPECT_FALSE(waiting.body_complete);
  // No verdict on the body may be given from the fragment that has arrived.
  EXPECT_FALSE(waiting.body);

  // A chunked body past the limit is stopped while it is read.
  const std::string chunk(300, 'x');
  std::string chunked = "POST /ipc/greet HTTP/1.1\r\n" + kHost + kKey + "Transfer-Encoding: chunked\r\n\r\n";
  // 12c is hexadecimal for 300, so five chunks carry 1500 bytes against the limit of 1000. Chunked
  // transfer announces no total, so the header cannot reveal the excess.
  for (int i = 0; i < 5; ++i) chunked += "12c\r\n" + chunk + "\r\n";
  chunked += "0\r\n\r\n";
  const auto over = judge(chunked, 1000);
  // The header passed, so the 413 is found in the body's verdict and not in the head's.
  ASSERT_TRUE(over.body);
  EXPECT_EQ(over.body->status, http::status::payload_too_large);
  EXPECT_FALSE(over.body->args);

  // An incomplete header is nothing yet; an oversized one is refused.
  EXPECT_FALSE(judge("POST /ipc/greet HTTP/1.1\r\nHost: 127.0").head_complete);
  // The padding alone is 20,000 bytes, which exceeds what the header reader accepts.
  const auto huge = judge("GET / HTTP/1.1\r\n" + kHost + "X-Pad: " + std::string(20000, 'p') + "\r\n\r\n");
  EXPECT_TRUE(huge.head_error);
  EXPECT_EQ(huge.head.status, http::status::request_header_fields_too_large);
  // The Host line lacks its colon, so parsing fails and no gate rule is reached.
  const auto garbage = judge("GET / HTTP/1.1\r\nHost 127.0.0.1:4321\r\n\r\n");
  EXPECT_TRUE(garbage.head_error);
  EXPECT_EQ(garbage.head.status, http::status::bad_request);
}

TEST(BridgeJudge, DeepArgumentsAreAnsweredWithoutBuildingThem) {
  // The object around the brackets adds a level, making 66. The answer is a 200 because the
  // request itself was sound; the failure travels inside the JSON envelope.
  const auto deep = judge(post("/ipc/greet", kHost + kKey, R"({"name":)" + nested(65) + "}"));
  ASSERT_TRUE(deep.body);
  EXPECT_FALSE(deep.body->args);
  EXPECT_EQ(deep.body->status, http::status::ok);
  EXPECT_EQ(deep.body->content_type, "application/json");
  // The dispatcher's envelope, as for any refused call.
  EXPECT_EQ(nlohmann::json::parse(deep.body->text),
            (nlohmann::json{{"ok", false}, {"error", "invalid args for command `greet`: nesting too deep"}}));
  // Compares the exact text as well, built with the shared wording, so the bridge and the
  // dispatcher cannot drift apart.
  EXPECT_EQ(deep.body->text, nlohmann::json({{"ok", false}, {"error", orv::nesting_too_deep_text("greet")}}).dump());

  // A megabyte of brackets: refused at the 65th, no stack spent on the rest.
  EXPECT_FALSE(judge_body("db_query", nested(512 * 1024)).args);
  // These brackets are never closed, which would be a 400 for invalid JSON if parsing ran to the
  // end. The 200 shows that the depth limit stops it first.
  EXPECT_EQ(judge_body("db_query", std::string(1 << 20, '[')).status, http::status::ok);

  // 64 deep is still fine; text that is not JSON is a 400 as before.
  const auto fine = judge_body("greet", nested(63).insert(0, R"({"a":)") + "}");
  // One object around 63 arrays makes 64 levels, the deepest that is accepted.
  ASSERT_TRUE(fine.args);
  EXPECT_EQ(judge_body("greet", nested(64)).args.has_value(), true);
  // A cut-off object, a bare word, two documents in one body, and a byte that is not valid UTF-8.
  for (const char* bad : {"{\"name\":", "nope", "{} {}", "\xff"}) {
    const auto v = judge_body("greet", bad);
    EXPECT_FALSE(v.args) << bad;
    EXPECT_EQ(v.status, http::status::bad_request) << bad;
    EXPECT_EQ(v.text, "The body is not valid JSON");
  }
}

TEST(BridgeJudge, TheFrontEndNeedsNoKeyButOnlyReads) {
  // A path without a file extension, such as /dashboard, is still a static request, and a key in
  // the query is neither needed nor a hindrance.
  for (const char* target : {"/", "/index.html", "/assets/main-x.js", "/splash/index.html", "/dashboard", "/?key=abc"}) {
    const auto j = judge(get(target, kHost));
    EXPECT_EQ(j.head.route, Route::Static) << target;
    EXPECT_FALSE(j.head.read_body);
    EXPECT_FALSE(j.head.close_after);
  }
  // The query is cut from the target, so it cannot become part of the file name.
  EXPECT_EQ(judge(get("/assets/x.js?v=1", kHost)).head.target, "/assets/x.js");
  expect_refused(judge(post("/", kHost, "{}")), http::status::method_not_allowed, "POST to a file");
  // No key is asked for here, which leaves the Host check to stop a foreign name that resolves to
  // this machine.
  expect_refused(judge(get("/", "Host: evil.example:4321\r\n")), http::status::forbidden, "rebinding to the page");
  expect_refused(judge(get("/../etc/passwd", kHost)), http::status::bad_request, "climbing out");
  expect_refused(judge(get("http://127.0.0.1:4321/", kHost)), http::status::bad_request, "absolute form");
  // This and the next two calls carry the key, so the refusal is about the method or the route and
  // not about access.
  expect_refused(judge(get("/ipc/greet", kHost + kKey)), http::status::method_not_allowed, "GET of a command");
  expect_refused(judge(get("/shell/app_info", kHost + kKey)), http::status::method_not_allowed, "GET of app info");
  expect_refused(judge(post("/shell/other", kHost + kKey, "{}")), http::status::not_found, "unknown shell call");

  // A GET that comes with a body is answered, and the connection ends after it.
  const auto with_body = judge("GET / HTTP/1.1\r\n" + kHost + "Content-Length: 5\r\n\r\nhello");
  EXPECT_EQ(with_body.head.route, Route::Static);
  // The five body bytes are left unread; on a connection kept open they would be taken for the
  // start of the next request.
  EXPECT_TRUE(with_body.head.close_after);
}

TEST(BridgeJudge, PhotosTakeTheKeyInTheQuery) {
  const auto by_query = judge(get("/photos/items/ring%201.jpg?key=" + kSecret, kHost));
  ASSERT_EQ(by_query.head.route, Route::Photo) << by_query.head.text;
  // The path is percent-decoded, so %20 has become a space, and the /photos/ prefix is gone.
  EXPECT_EQ(by_query.head.target, "items/ring 1.jpg");
  EXPECT_EQ(judge(get("/photos/items/x.jpg", kHost + kKey)).head.route, Route::Photo);
  // The key is found among other parameters, not just in first place.
  EXPECT_EQ(judge(get("/photos/items/x.jpg?v=2&key=" + kSecret, kHost)).head.route, Route::Photo);
  expect_refused(judge(get("/photos/items/x.jpg", kHost)), http::status::unauthorized, "no key");
  expect_refused(judge(get("/photos/items/x.jpg?key=" + std::string(64, 'd'), kHost)), http::status::unauthorized,
                 "wrong key");
  // A valid key does not make up for a foreign Host.
  expect_refused(judge(get("/photos/items/x.jpg?key=" + kSecret, "Host: evil.example:4321\r\n")),
                 http::status::forbidden, "foreign Host");
  expect_refused(judge(post("/photos/items/x.jpg?key=" + kSecret, kHost, "x")), http::status::method_not_allowed,
                 "POST");
  // %zz is no valid escape. The key is right, so the request passes the gate and fails as a photo
  // that does not exist.
  expect_refused(judge(get("/photos/items/%zz.jpg?key=" + kSecret, kHost)), http::status::not_found, "bad escape");
  // Decoded names that climb are caught by resolve_photo, after the gate.
  EXPECT_EQ(judge(get("/photos/%2e%2e/orvenil.db?key=" + kSecret, kHost)).head.target, "../orvenil.db");
}

TEST(BridgeJudge, TheEventStreamTakesTheKeyInItsProtocolList) {
  // Browser scripts cannot set their own headers on a WebSocket, so the key is offered as an extra
  // subprotocol. These are the remaining headers of a valid handshake, with an Origin from the
  // bridge's own address.
  const std::string upgrade =
      "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nOrigin: http://127.0.0.1:4321\r\n";
  const auto offered = judge(get("/events", kHost + upgrade + "Sec-WebSocket-Protocol: orvenil, orvenil-key." + kSecret + "\r\n"));
  ASSERT_EQ(offered.head.route, Route::Events) << offered.head.text;
  // The protocol chosen for the answer is the plain name, so the entry holding the key is not
  // echoed back.
  EXPECT_EQ(offered.head.subprotocol, "orvenil");

  // HTTP allows a list to be spread over repeated header lines. Here the key comes first and on
  // its own line, so both the joining and the order are tested.
  const auto split = judge(get("/events", kHost + upgrade + "Sec-WebSocket-Protocol: orvenil-key." + kSecret +
                                              "\r\nSec-WebSocket-Protocol: orvenil\r\n"));
  EXPECT_EQ(split.head.route, Route::Events) << split.head.text;
  EXPECT_EQ(split.head.subprotocol, "orvenil");

  const auto by_header = judge(get("/events", kHost + upgrade + kKey));
  EXPECT_EQ(by_header.head.route, Route::Events);
  // With the key in its own header no protocol was offered, so none may be chosen.
  EXPECT_EQ(by_header.head.subprotocol, "");

  expect_refused(judge(get("/events", kHost + upgrade + "Sec-WebSocket-Protocol: orvenil, orvenil-key." +
                                          std::string(64, 'd') + "\r\n")),
                 http::status::unauthorized, "wrong key protocol");
  expect_refused(judge(get("/events", kHost + upgrade + "Sec-WebSocket-Protocol: orvenil\r\n")),
                 http::status::unauthorized, "no key protocol");
  // The query key that opens photos does not open the event stream.
  expect_refused(judge(get("/events?key=" + kSecret, kHost + upgrade)), http::status::unauthorized, "query key");
  // The key is right but the handshake headers are missing, which gives 426 and not 401.
  expect_refused(judge(get("/events", kHost + kKey)), http::status::upgrade_required, "not an upgrade");
  expect_refused(judge(get("/elsewhere", kHost + upgrade + kKey)), http::status::not_found, "upgrade elsewhere");
  // Asking for an upgrade does not get round the key: this GET of a command is a 401 without it,
  // where the same GET with the key was a 405.
  expect_refused(judge(get("/ipc/greet", kHost + upgrade)), http::status::unauthorized, "upgrade on a command");
  // Spelled out because the shared upgrade text already has a good Origin, and a second one would
  // give a 400 for the repeat and not the 403 wanted here.
  expect_refused(judge(get("/events", "Host: 127.0.0.1:4321\r\n" + std::string("Upgrade: websocket\r\nConnection: Upgrade\r\n"
                                                                                "Sec-WebSocket-Version: 13\r\n"
                                                                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                                                                "Origin: http://evil.example\r\n") +
                                          kKey)),
                 http::status::forbidden, "foreign page");
}

TEST(HttpRules, HeaderLists) {
  // The views point into the text passed in, here string literals, which outlive the comparison.
  EXPECT_EQ(header_list("orvenil, orvenil-key.abc"), (std::vector<std::string_view>{"orvenil", "orvenil-key.abc"}));
  // Spaces and tabs around an entry are trimmed and empty entries dropped, so stray commas yield
  // no blank protocol names.
  EXPECT_EQ(header_list(" a ,, b\t,"), (std::vector<std::string_view>{"a", "b"}));
  EXPECT_TRUE(header_list("").empty());
  EXPECT_TRUE(header_list(" , ").empty());
}

}  // namespace
