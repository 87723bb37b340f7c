// The phone page the scanner server hands to a phone's browser: the embedded files under
// "phone/", and nothing else new.
#include "devices/scanner/http_wire.hpp"
#include "scanner_support.hpp"
#include "shell/assets.hpp"
#include "shell/assets_index.hpp"

using namespace orv;
using namespace orv::test;
using devices::scanner::phone_asset_path;

namespace {

// Compared byte for byte, both in the head built directly and in the served reply, so a change of
// even one space in the server's policy has to be made here too. 'wasm-unsafe-eval' is what lets
// the page compile WebAssembly under a policy that otherwise allows scripts from its own origin
// only.
const char* kPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; img-src 'self' "
    "data: blob:; media-src 'self' blob:; connect-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action "
    "'none'";

// phone_asset_path turns a request target into an embedded file's name:
// /phone/assets/reader.wasm?v=2 loses its query and leading slash and becomes
// phone/assets/reader.wasm. The /phone prefix has to be followed by a slash, a question mark or
// the end of the target, which is why /phonebook gets nullopt.
TEST(ScannerPhonePage, TargetsAndTheFilesTheyName) {
  struct Case {
    const char* target;
    std::optional<std::string> file;
  } cases[] = {
      {"/phone", "phone/index.html"},
      {"/phone/", "phone/index.html"},
      {"/phone/index.html", "phone/index.html"},
      {"/phone?token=x", "phone/index.html"},  // the query string is not looked at
      {"/phone/?a=1&b=2", "phone/index.html"},
      {"/phone/assets/index-1.js", "phone/assets/index-1.js"},
      {"/phone/assets/reader.wasm?v=2", "phone/assets/reader.wasm"},
      {"/phonebook", std::nullopt},
      {"/phonex", std::nullopt},
      {"/Phone", std::nullopt},
      {"//phone", std::nullopt},
      {"/api/phone", std::nullopt},
      {"/phone/../index.html", std::nullopt},
      {"/phone/assets/..", std::nullopt},
      {"/phone/%2e%2e/x", std::nullopt},  // never decoded, and refused rather than looked up
      {"/phone/assets%2Findex.js", std::nullopt},
      {"/phone/..\\x", std::nullopt},
      {"/phone\\x", std::nullopt},
      {"/phone/assets\\index.js", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(phone_asset_path(c.target), c.file) << c.target;
}

// The path decides how long a browser may keep the file. Names under phone/assets/ get 31536000
// seconds, which is 365 days, because a hashed name changes with its content; the page itself is
// asked for again. The policy goes out with the HTML page and not with the wasm file.
TEST(ScannerPhonePage, FileAnswerHeads) {
  EXPECT_EQ(devices::scanner::static_answer_head("phone/index.html", "text/html; charset=utf-8", 400),
            std::string("HTTP/1.1 200 OK\r\n"
                        "Content-Type: text/html; charset=utf-8\r\n"
                        "Content-Length: 400\r\n"
                        "Connection: close\r\n"
                        "X-Content-Type-Options: nosniff\r\n"
                        "Referrer-Policy: no-referrer\r\n"
                        "Cache-Control: no-cache\r\n"
                        "Content-Security-Policy: ") +
                kPolicy + "\r\n\r\n");
  EXPECT_EQ(devices::scanner::static_answer_head("phone/assets/a-1.wasm", "application/wasm", 9),
            "HTTP/1.1 200 OK\r\n"
            "Content-Type: application/wasm\r\n"
            "Content-Length: 9\r\n"
            "Connection: close\r\n"
            "X-Content-Type-Options: nosniff\r\n"
            "Referrer-Policy: no-referrer\r\n"
            "Cache-Control: public, max-age=31536000, immutable\r\n"
            "\r\n");
  // A file outside assets/ is not hashed: asked again each time.
  EXPECT_NE(devices::scanner::static_answer_head("phone/icon.svg", "image/svg+xml", 1).find("Cache-Control: no-cache\r\n"),
            std::string::npos);
}

// Checks what comes over the socket against the files embedded in this build. Expected bytes and
// names are taken from the bundle, since a hashed name written here would stop matching once that
// file changes.
class ScannerPhonePageServed : public ScannerTest {
 protected:
  void SetUp() override { start(); }

  // The header lines of a reply after its status line, in order.
  static std::vector<std::string> headers_of(const HttpReply& reply) {
    // Dropping the first line needs one to be there; both callers assert the status before they
    // come here.
    return {reply.header_lines.begin() + 1, reply.header_lines.end()};
  }

  // A missing file and an empty one both give an empty string, which is why the page is asserted
  // to be non-empty before it is compared.
  static std::string embedded(std::string_view path) {
    const auto asset = shell::find_asset(path);
    return asset ? std::string(asset->bytes) : std::string();
  }

  // The built phone page's first hashed file, e.g. "phone/assets/index-B9WDlfKi.js".
  static std::string some_asset() {
    for (const auto& file : shell::embedded_assets()) {
      if (file.path.rfind("phone/assets/", 0) == 0) return std::string(file.path);
    }
    // Reached when the bundle holds nothing under phone/assets/; the caller turns the empty name
    // into a failure with its own message.
    return {};
  }
};

TEST_F(ScannerPhonePageServed, ThePageAndItsFilesComeAsEmbedded) {
  const std::string page = embedded("phone/index.html");
  ASSERT_FALSE(page.empty()) << "the phone page is not in the bundle";
  for (const std::string target : {"/phone", "/phone/", "/phone/index.html", "/phone?x=1"}) {
    SCOPED_TRACE(target);
    // No pairing code is sent, so the page also loads on a phone that has none.
    const auto reply = http_exchange(port, http_request("GET", target));
    ASSERT_EQ(reply.status, "200 OK");
    // Whole lists are compared, so order counts and an extra header fails too, such as the
    // Access-Control ones the JSON answers carry.
    EXPECT_EQ(headers_of(reply), (std::vector<std::string>{
                                     "Content-Type: text/html; charset=utf-8",
                                     "Content-Length: " + std::to_string(page.size()),
                                     "Connection: close",
                                     "X-Content-Type-Options: nosniff",
                                     "Referrer-Policy: no-referrer",
                                     "Cache-Control: no-cache",
                                     std::string("Content-Security-Policy: ") + kPolicy,
                                 }));
    EXPECT_EQ(reply.body, page);
  }

  const std::string asset = some_asset();
  ASSERT_FALSE(asset.empty()) << "the phone page has no hashed files";
  const std::string bytes = embedded(asset);
  // Bundle names have no leading slash while targets need one; the query plays no part in finding
  // the file.
  const auto reply = http_exchange(port, http_request("GET", "/" + asset + "?v=1"));
  ASSERT_EQ(reply.status, "200 OK");
  EXPECT_EQ(headers_of(reply), (std::vector<std::string>{
                                   "Content-Type: " + std::string(shell::content_type_for(asset)),
                                   "Content-Length: " + std::to_string(bytes.size()),
                                   "Connection: close",
                                   "X-Content-Type-Options: nosniff",
                                   "Referrer-Policy: no-referrer",
                                   "Cache-Control: public, max-age=31536000, immutable",
                               }));
  EXPECT_EQ(reply.body, bytes);  // larger files go out in pieces; all of them arrive
  EXPECT_TRUE(events.names().empty());
}

TEST_F(ScannerPhonePageServed, EverythingElseIsTheUsualNotFound) {
  // The rows miss for different reasons: /phone/missing.js is a well-formed name with no file
  // behind it, /phone/../index.html is refused as a path, and POST and HEAD fail because the page
  // is given to GET alone.
  struct Case {
    std::string method, target, status;
  } cases[] = {
      {"GET", "/phonex", "404 Not Found"},
      {"GET", "/phonebook", "404 Not Found"},
      {"GET", "/phone/../x", "404 Not Found"},
      {"GET", "/phone/..%2findex.html", "404 Not Found"},
      {"GET", "/phone/%2e%2e/x", "404 Not Found"},
      {"GET", "/phone/missing.js", "404 Not Found"},
      {"GET", "/phone/assets/", "404 Not Found"},
      {"GET", "/phone/../index.html", "404 Not Found"},  // the desktop's own page stays out of reach
      {"GET", "/index.html", "404 Not Found"},
      {"POST", "/phone", "404 Not Found"},
      {"HEAD", "/phone", "404 Not Found"},
      {"OPTIONS", "/phone", "204 No Content"},  // the routes before it are checked first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method + " " + c.target);
    const auto reply = http_exchange(port, http_request(c.method, c.target));
    ASSERT_EQ(reply.status, c.status) << reply.raw;
    if (c.status == "404 Not Found") {
      EXPECT_EQ(reply.json(), (Json{{"status", "not_found"}}));
    }
    // Holds for the 204 too. The JSON type shows that the answer came from the usual routes and
    // not from the embedded files.
    EXPECT_NE(std::find(reply.header_lines.begin(), reply.header_lines.end(), "Content-Type: application/json"),
              reply.header_lines.end());
  }
  // A WebSocket on the page's path is a WebSocket as on any path.
  WsClient phone(port, "/phone?token=" + std::string(kCode));
  EXPECT_TRUE(phone.open());
}

}  // namespace
