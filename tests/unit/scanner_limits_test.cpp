// What one caller may take of the phone port: time, connections, guesses at the code, and
// requests waiting for the desktop.
#include <sys/resource.h>

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <future>
#include <map>
#include <thread>

#include <boost/system/error_code.hpp>

#include "devices/scanner/limits.hpp"
#include "scanner_support.hpp"

using namespace orv;
using namespace orv::test;
using devices::scanner::ConnectionLimits;
using devices::scanner::GuessLimiter;
using devices::scanner::GuessLimits;

namespace {

using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------- the guess limiter alone

TEST(ScannerGuessLimiter, LocksOutAfterTooManyWrongCodesWithinTheWindow) {
  const GuessLimits limits{3, 1000ms, 500ms, 100};
  struct Step {
    int at_ms;
    const char* peer;
    bool wrong;            // a wrong code (true) or only a look (false)
    bool locked_before;    // what locked() says first
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"three within the window lock out for the lock-out time",
       {{0, "a", true, false}, {10, "a", true, false}, {20, "a", true, false}, {21, "a", false, true},
        {519, "a", false, true}, {520, "a", false, false}, {530, "a", true, false}, {540, "a", false, false}}},
      {"the window slides: old mistakes are forgotten",
       {{0, "a", true, false}, {500, "a", true, false}, {1000, "a", true, false}, {1001, "a", false, false},
        {1400, "a", true, false}, {1401, "a", false, true}}},
      {"addresses are counted apart",
       {{0, "a", true, false}, {1, "b", true, false}, {2, "a", true, false}, {3, "b", true, false},
        {4, "a", true, false}, {5, "a", false, true}, {5, "b", false, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GuessLimiter limiter(limits);
    const auto t0 = Clock::now();
    std::size_t n = 0;
    for (const auto& step : c.steps) {
      SCOPED_TRACE(++n);
      const auto now = t0 + std::chrono::milliseconds(step.at_ms);
      EXPECT_EQ(limiter.locked(step.peer, now), step.locked_before);
      if (step.wrong) limiter.wrong(step.peer, now);
    }
  }
}

TEST(ScannerGuessLimiter, TheTableStaysBounded) {
  GuessLimiter limiter(GuessLimits{2, 1000ms, 1000ms, 4});
  const auto t0 = Clock::now();
  // "locked" is locked out; then many others, one wrong code each, pass through.
  limiter.wrong("locked", t0);
  limiter.wrong("locked", t0);
  for (int i = 0; i < 100; ++i) {
    limiter.wrong("p" + std::to_string(i), t0 + std::chrono::milliseconds(i));
    EXPECT_LE(limiter.peers(), 4u);
  }
  // The one locked out was kept over those that were not.
  EXPECT_TRUE(limiter.locked("locked", t0 + 100ms));
  // Stale entries go as soon as room is needed, and on a look.
  const auto later = t0 + 5s;
  EXPECT_EQ(limiter.peers(), 4u);
  limiter.wrong("fresh", later);
  EXPECT_EQ(limiter.peers(), 1u);
  EXPECT_FALSE(limiter.locked("fresh", later + 2s));
  EXPECT_EQ(limiter.peers(), 0u);
}

// ---------------------------------------------------------------- the running server

class ScannerLimits : public ScannerTest {
 protected:
  static bool refused_unread(LoopbackSocket& s) {
    s.send(http_request("GET", "/ping"));
    return s.read_to_close(3s).empty() && s.closed_by_server();
  }

  std::vector<std::string> accept_lines() {
    std::vector<std::string> out;
    for (const auto& line : err_lines()) {
      if (line.find("cannot accept") != std::string::npos) out.push_back(line);
    }
    return out;
  }

  // Answered 200 from `source` within `limit`, trying again while refused (a slot is given
  // back only when the server has seen the other side close).
  bool answered_within(std::chrono::milliseconds limit, const char* source = nullptr) {
    const auto until = Clock::now() + limit;
    do {
      if (http_exchange(port, http_request("GET", "/ping"), source).status == "200 OK") return true;
      std::this_thread::sleep_for(20ms);
    } while (Clock::now() < until);
    return false;
  }
};

TEST_F(ScannerLimits, ASlowClientIsCutOffAtTheDeadlineWhileOthersAreServed) {
  const std::string head = "POST /api/pair HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + std::string(200, 'a') +
                           "\r\nContent-Length: 200\r\n\r\n";
  struct Case {
    const char* what;
    std::string at_once, trickled;
    std::chrono::milliseconds head_deadline, request_deadline, cut_after;
  } cases[] = {
      {"the head", "", head, 800ms, 5s, 800ms},
      {"the body", head, std::string(200, ' '), 800ms, 1500ms, 1500ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto config = test_config();
    config.head_deadline = c.head_deadline;
    config.request_deadline = c.request_deadline;
    config.read_timeout = 1s;  // each byte comes well within it: only a deadline can end this
    start(config);

    auto slow = std::async(std::launch::async, [this, &c] {
      LoopbackSocket s(port);
      s.send(c.at_once);
      const auto began = Clock::now();
      for (char byte : c.trickled) {
        if (Clock::now() - began > 4s) break;  // far past the deadline: no need to go on
        if (!s.send(std::string_view(&byte, 1))) break;
        // Waits for the next byte's turn, and notices the server closing meanwhile.
        if (!s.fill(100ms) && s.closed_by_server()) break;
      }
      return std::pair{Clock::now() - began, s.inbox()};
    });
    std::this_thread::sleep_for(300ms);
    const auto other = http_exchange(port, http_request("GET", with_code("/ping")));
    EXPECT_EQ(other.status, "200 OK");
    EXPECT_EQ(other.json()["token_ok"], true);

    const auto [lasted, got] = slow.get();
    EXPECT_EQ(got, "");  // cut off without an answer
    EXPECT_GE(lasted, c.cut_after - 100ms);
    EXPECT_LT(lasted, c.cut_after + 1500ms);  // the rest would have taken 20 s
    server.reset();
  }
}

TEST_F(ScannerLimits, ConnectionsOverACapAreClosedUnread) {
  struct Case {
    const char* name;
    ConnectionLimits limits;
    std::vector<const char*> held;  // open connections, from these addresses
    const char* probe;              // one more, from here
    bool answered;
  } cases[] = {
      {"the per-peer cap", {64, 2}, {"127.0.0.1", "127.0.0.1"}, "127.0.0.1", false},
      {"another address is not held back", {64, 2}, {"127.0.0.1", "127.0.0.1"}, "127.0.0.2", true},
      {"the per-peer cap counts the address, not the port", {64, 3}, {"127.0.0.1", "127.0.0.1", "127.0.0.1"},
       "127.0.0.1", false},
      {"under both caps", {3, 2}, {"127.0.0.1", "127.0.0.2"}, "127.0.0.1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto config = test_config();
    config.connections = c.limits;
    config.read_timeout = 5s;  // the held ones stay while the probe comes
    start(config);
    std::vector<std::unique_ptr<LoopbackSocket>> held;
    for (const char* from : c.held) {
      held.push_back(std::make_unique<LoopbackSocket>(port, from));
      held.back()->send("GET /ping HTTP/1.1\r\n");  // and not a byte more
    }
    if (c.answered) {
      EXPECT_EQ(http_exchange(port, http_request("GET", "/ping"), c.probe).status, "200 OK");
    } else {
      LoopbackSocket probe(port, c.probe);
      EXPECT_TRUE(refused_unread(probe));
      // Room again once one of those held goes.
      held.pop_back();
      EXPECT_TRUE(answered_within(3s, c.probe));
    }
    held.clear();
    server.reset();
  }
}

TEST_F(ScannerLimits, AtTheTotalCapANewConnectionTakesThePlaceOfOneStillSendingItsRequest) {
  auto config = test_config();
  config.connections = {3, 8};
  config.head_deadline = 30s;  // only making room ends them here
  config.read_timeout = 30s;
  start(config);
  std::vector<std::unique_ptr<LoopbackSocket>> held;
  for (const char* from : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) {
    held.push_back(std::make_unique<LoopbackSocket>(port, from));
    held.back()->send("GET /ping HTTP/1.1\r\n");  // and not a byte more
  }
  EXPECT_EQ(http_exchange(port, http_request("GET", "/ping"), "127.0.0.4").status, "200 OK");
  // The first of them made room, the others are still waiting.
  EXPECT_EQ(held[0]->read_to_close(3s), "");
  EXPECT_TRUE(held[0]->closed_by_server());
  for (std::size_t i = 1; i < held.size(); ++i) {
    EXPECT_FALSE(held[i]->fill(0ms));
    EXPECT_FALSE(held[i]->closed_by_server()) << i;
  }
}

TEST_F(ScannerLimits, WhileEveryPlaceIsServedANewConnectionWaitsItsTurn) {
  auto config = test_config();
  config.connections = {3, 8};
  start(config);
  std::vector<std::unique_ptr<WsClient>> phones;
  for (const char* from : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) {
    phones.push_back(std::make_unique<WsClient>(port, with_code("/"), from));
    ASSERT_TRUE(phones.back()->open());
  }
  LoopbackSocket waiting(port, "127.0.0.4");
  waiting.send(http_request("GET", "/ping"));
  EXPECT_FALSE(waiting.fill(500ms));  // not taken, not refused: in the system's queue
  EXPECT_FALSE(waiting.closed_by_server());
  phones.front()->close();
  EXPECT_EQ(parse_reply(waiting.read_to_close(5s)).status, "200 OK");
  // The other phones were never disturbed.
  for (std::size_t i = 1; i < phones.size(); ++i) {
    EXPECT_EQ((*phones[i]->next_json())["event"], "HELLO");
    phones[i]->send_json({{"event", "PING"}});
    EXPECT_EQ(phones[i]->next_json(), (Json{{"event", "PONG"}}));
  }
}

TEST_F(ScannerLimits, AnOpenPhoneCountsAgainstItsAddress) {
  auto config = test_config();
  config.connections = {64, 1};
  start(config);
  WsClient phone(port, with_code("/"));
  ASSERT_TRUE(phone.open());
  LoopbackSocket probe(port);
  EXPECT_TRUE(refused_unread(probe));
  EXPECT_EQ(http_exchange(port, http_request("GET", "/ping"), "127.0.0.2").status, "200 OK");
  phone.close();
  EXPECT_TRUE(answered_within(3s));
}

// ---------------------------------------------------------------- guessing the code

class ScannerGuessing : public ScannerLimits {
 protected:
  static constexpr const char* kWrong = "Zz00Zz00";
  static constexpr auto kLockout = 1000ms;
  const char* kTooMany =
      "Too many wrong pairing codes from this device. Wait a minute, then scan the QR on the desktop again.";

  void SetUp() override {
    auto config = test_config();
    config.guesses = GuessLimits{3, 5s, kLockout, 4096};
    start(config);
  }


 public:  // named by member pointers in the tests
  // One try on each route that checks a code: the HTTP status, or "101" for an open WebSocket.
  std::string try_status(const std::string& code, const char* source) {
    return http_exchange(port, http_request("GET", "/ping?token=" + code), source).status;
  }
  std::string try_scan(const std::string& code, const char* source) {
    return http_exchange(port, http_request("POST", "/api/scan?token=" + code, R"({"event":"PING"})"), source).status;
  }
  std::string try_socket(const std::string& code, const char* source) {
    WsClient phone(port, "/?token=" + code, source);
    return phone.open() ? "101" : phone.refusal().status;
  }

 protected:
  // Every route that checks a code answers 429, whatever code comes, the right one too.
  void expect_locked_out(const char* source) {
    for (const std::string& code : {std::string(kWrong), std::string(kCode), std::string()}) {
      SCOPED_TRACE("code " + code);
      const auto status = http_exchange(port, http_request("GET", "/ping?token=" + code), source);
      EXPECT_EQ(status.status, "429 Too Many Requests");
      EXPECT_EQ(status.json(), (Json{{"ok", false}, {"code", "too_many_attempts"}, {"message", kTooMany}}));
      EXPECT_EQ(try_scan(code, source), "429 Too Many Requests");
      WsClient phone(port, "/?token=" + code, source);
      EXPECT_FALSE(phone.open());
      EXPECT_EQ(phone.refusal().status, "429 Too Many Requests");
      EXPECT_EQ(phone.refusal().json()["code"], "too_many_attempts");
    }
  }

  void expect_let_in(const char* source) {
    const auto status = http_exchange(port, http_request("GET", with_code("/ping")), source);
    EXPECT_EQ(status.status, "200 OK");
    EXPECT_EQ(status.json()["token_ok"], true);
    EXPECT_EQ(try_socket(kCode, source), "101");
  }
};

TEST_F(ScannerGuessing, WrongCodesOnAnyRouteLockTheAddressOutOfEveryRoute) {
  struct Case {
    const char* route;
    std::string (ScannerGuessing::*guess)(const std::string&, const char*);
    std::string refused;  // what a wrong code gets before the lock-out
    const char* from;     // one address per case
  } cases[] = {
      {"status", &ScannerGuessing::try_status, "200 OK", "127.0.0.11"},
      {"scan", &ScannerGuessing::try_scan, "401 Unauthorized", "127.0.0.12"},
      {"WebSocket", &ScannerGuessing::try_socket, "401 Unauthorized", "127.0.0.13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    EXPECT_EQ((this->*c.guess)(kWrong, c.from), c.refused);
    EXPECT_EQ(try_status(kCode, c.from), "200 OK");  // a right code in between changes nothing
    EXPECT_EQ((this->*c.guess)(kWrong, c.from), c.refused);
    EXPECT_EQ((this->*c.guess)(kWrong, c.from), c.refused);  // the third: locked out from now on
    expect_locked_out(c.from);
    // Other addresses are not.
    expect_let_in("127.0.0.1");
  }
  // After the lock-out the right code is taken again.
  std::this_thread::sleep_for(kLockout + 50ms);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    expect_let_in(c.from);
  }
  // Nothing was handed to the desktop meanwhile.
  const auto names = events.names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "mobile-request"), 0);
}

TEST_F(ScannerGuessing, NoCodeIsNoGuessAndPairingIsNotLocked) {
  for (int i = 0; i < 10; ++i) ASSERT_EQ(try_status("", nullptr), "200 OK");
  expect_let_in(nullptr);
  for (int i = 0; i < 3; ++i) try_status(kWrong, nullptr);
  expect_locked_out(nullptr);
  // Asking to pair checks no code: still passed to the desktop.
  auto pending = std::async(std::launch::async, [this] {
    return http_exchange(port, http_request("POST", "/api/pair", R"({"deviceId":"pixel"})"));
  });
  const auto asked = events.wait_for("mobile-pair-request");
  ASSERT_TRUE(asked);
  EXPECT_TRUE(command("mobile_approve", {{"requestId", (*asked)["id"]}, {"allow", false}}).ok());
  EXPECT_EQ(pending.get().json()["code"], "denied");
}

// ---------------------------------------------------------------- requests waiting for the desktop

TEST_F(ScannerLimits, APhoneMayHaveThirtyTwoRequestsWaiting) {
  start();
  WsClient phone(port, with_code("/"));
  WsClient other(port, with_code("/"));
  ASSERT_TRUE(phone.open());
  ASSERT_TRUE(other.open());
  ASSERT_TRUE(phone.next_json());  // HELLO
  ASSERT_TRUE(other.next_json());  // HELLO
  for (int i = 0; i < 32; ++i) {
    phone.send_json({{"event", "REQUEST"}, {"id", "q" + std::to_string(i)}, {"action", "scan"}, {"data", i}});
  }
  ASSERT_TRUE(events.wait_for("mobile-request", 32));

  // The 33rd is answered at once, and the desktop never sees it.
  phone.send_json({{"event", "REQUEST"}, {"id", "q32"}, {"action", "scan"}, {"data", 32}});
  EXPECT_EQ(phone.next_json(),
            (Json{{"event", "RESPONSE"},
                  {"id", "q32"},
                  {"result",
                   {{"ok", false},
                    {"code", "too_many_waiting"},
                    {"message", "Too many scans are waiting for the desktop. Wait for the answers, then scan again."}}}}));
  // A plain scan without an id too.
  phone.send_json({{"barcode", "B"}});
  const auto refused = phone.next_json();
  ASSERT_TRUE(refused);
  EXPECT_EQ((*refused)["result"]["code"], "too_many_waiting");
  EXPECT_FALSE(events.wait_for("mobile-request", 33, 200ms));

  // Another phone has room of its own.
  other.send_json({{"event", "REQUEST"}, {"id", "o1"}, {"action", "scan"}, {"data", 1}});
  const auto from_other = events.wait_for("mobile-request", 33);
  ASSERT_TRUE(from_other);
  EXPECT_EQ((*from_other)["id"], "o1");

  // One answered: room for one more.
  EXPECT_EQ(command("mobile_respond", {{"requestId", "q0"}, {"result", "done"}}).value(), true);
  EXPECT_EQ(phone.next_json(), (Json{{"event", "RESPONSE"}, {"id", "q0"}, {"result", "done"}}));
  phone.send_json({{"event", "REQUEST"}, {"id", "q33"}, {"action", "scan"}, {"data", 33}});
  const auto let_in = events.wait_for("mobile-request", 34);
  ASSERT_TRUE(let_in);
  EXPECT_EQ((*let_in)["id"], "q33");
  phone.send_json({{"event", "REQUEST"}, {"id", "q34"}, {"action", "scan"}, {"data", 34}});
  EXPECT_EQ((*phone.next_json())["result"]["code"], "too_many_waiting");
}

TEST_F(ScannerLimits, RequestsThatTimeOutMakeRoomToo) {
  auto config = test_config();
  config.scan_wait = 300ms;
  config.max_waiting_per_phone = 2;
  start(config);
  WsClient phone(port, with_code("/"));
  ASSERT_TRUE(phone.open());
  ASSERT_TRUE(phone.next_json());  // HELLO
  for (const char* id : {"a", "b", "c"}) {
    phone.send_json({{"event", "REQUEST"}, {"id", id}, {"action", "scan"}});
  }
  std::map<std::string, std::string> codes;
  for (int i = 0; i < 3; ++i) {
    const auto answer = phone.next_json();
    ASSERT_TRUE(answer);
    codes[(*answer)["id"]] = (*answer)["result"]["code"];
  }
  EXPECT_EQ(codes, (std::map<std::string, std::string>{{"a", "timeout"}, {"b", "timeout"}, {"c", "too_many_waiting"}}));
  phone.send_json({{"event", "REQUEST"}, {"id", "d"}, {"action", "scan"}});
  EXPECT_EQ((*phone.next_json())["result"]["code"], "timeout");
}

// ---------------------------------------------------------------- out of descriptors

std::vector<int> open_descriptors() {
  std::vector<int> fds;
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return fds;
  const int own = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = std::atoi(entry->d_name);
    if (fd != own) fds.push_back(fd);
  }
  ::closedir(dir);
  return fds;
}

// Lowers the descriptor limit to just above what is open, takes what is left, and puts all
// back when it goes.
class DescriptorDrought {
 public:
  DescriptorDrought() {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    const auto open = open_descriptors();
    const int highest = open.empty() ? 2 : *std::max_element(open.begin(), open.end());
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(highest + 8);
    ok_ = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    for (;;) {
      const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (fd < 0) break;
      held_.push_back(fd);
    }
  }
  ~DescriptorDrought() {
    release();
    ::setrlimit(RLIMIT_NOFILE, &saved_);
  }
  bool ok() const { return ok_ && !held_.empty(); }
  // One descriptor free for the caller's next socket().
  void spare_one() {
    ::close(held_.back());
    held_.pop_back();
  }
  void release() {
    for (int fd : held_) ::close(fd);
    held_.clear();
  }

 private:
  rlimit saved_{};
  std::vector<int> held_;
  bool ok_ = false;
};

TEST_F(ScannerLimits, OutOfDescriptorsTheServerSaysSoOnceAndRecovers) {
  start();
  // One request first. The sanitizers check a type the first time they meet it, and need
  // descriptors to do so: meeting the server's timers first in the drought fails there.
  (void)boost::system::error_code(EMFILE, boost::system::system_category()).message();
  const auto before = open_descriptors().size();
  ASSERT_EQ(http_exchange(port, http_request("GET", "/ping")).status, "200 OK");
  // The server lets go of that connection a little after the answer; the descriptor freed
  // then would let an accept through the drought.
  for (const auto until = Clock::now() + 3s; open_descriptors().size() > before && Clock::now() < until;) {
    std::this_thread::sleep_for(10ms);
  }
  // Fewer is fine (something of the start-up closed meanwhile): the drought takes what is left.
  ASSERT_LE(open_descriptors().size(), before);

  std::optional<std::string> reply;
  {
    DescriptorDrought drought;
    ASSERT_TRUE(drought.ok());
    drought.spare_one();
    LoopbackSocket waiting(port);  // connected, but the server cannot accept it
    waiting.send(http_request("GET", with_code("/ping")));
    std::this_thread::sleep_for(450ms);  // four or five failed accepts
    EXPECT_EQ(accept_lines(), std::vector<std::string>{
                                  "⚠️ Mobile Bridge Server cannot accept new connections: Too many open files — retrying."});
    EXPECT_FALSE(waiting.fill(0ms));  // nothing answered yet

    drought.release();  // the limit is still low, but there is room again
    reply = waiting.read_to_close(3s);
    EXPECT_EQ(http_exchange(port, http_request("GET", "/ping")).status, "200 OK");
  }
  EXPECT_EQ(parse_reply(*reply).status, "200 OK");
  EXPECT_EQ(parse_reply(*reply).json()["token_ok"], true);
  EXPECT_EQ(accept_lines().size(), 1u);
}

}  // namespace
