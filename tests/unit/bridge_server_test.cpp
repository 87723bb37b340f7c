// The browser bridge running in this process: deadlines, the connection cap, the accept loop
// out of descriptors, and the event stream's per-page queue.
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <variant>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "bridge_support.hpp"

using namespace orv;
using namespace orv::test;
using namespace std::chrono_literals;
using shell::web::BridgeLimits;
using Clock = std::chrono::steady_clock;

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

std::chrono::microseconds cpu_time() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto us = [](const timeval& t) { return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec); };
  return us(usage.ru_utime) + us(usage.ru_stime);
}

// Sends `request` a byte at a time, one every 300 ms, until the server closes or answers.
struct Trickled {
  std::chrono::milliseconds lasted{};
  std::size_t sent = 0;
  bool closed = false;
  std::string answer;
};
Trickled trickle(std::uint16_t port, const std::string& prefix, const std::string& slow_part) {
  LoopbackSocket s(port);
  Trickled out;
  s.send(prefix);
  const auto started = Clock::now();
  for (char c : slow_part) {
    if (!s.send(std::string_view(&c, 1))) {
      out.closed = true;
      break;
    }
    ++out.sent;
    s.fill(300ms);
    if (s.closed_by_server() || !s.inbox().empty()) break;
  }
  out.closed = out.closed || s.closed_by_server();
  out.lasted = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
  out.answer = s.inbox();
  return out;
}

using BridgeServerTest = BridgeTest;

TEST_F(BridgeServerTest, AnswersCallsAndTheGateOnTheWire) {
  start();
  const auto ok = greet();
  EXPECT_EQ(ok.status, "200 OK") << ok.raw;
  EXPECT_EQ(ok.json()["value"], "Hello, Asha! You've been greeted by Orvenil.");

  // Two Host headers: 400, whichever comes first.
  const auto two_hosts = exchange("POST /ipc/greet HTTP/1.1\r\nHost: " + host() + "\r\nHost: evil.example\r\nX-Orvenil-Key: " +
                                  kBridgeSecret + "\r\nContent-Length: 2\r\n\r\n{}");
  EXPECT_EQ(two_hosts.status, "400 Bad Request") << two_hosts.raw;

  // Arguments nested too deep: a command answer, not an HTTP error.
  const std::string deep = R"({"name":)" + std::string(100, '[') + std::string(100, ']') + "}";
  const auto refused = exchange(keyed_post("/ipc/greet", deep));
  EXPECT_EQ(refused.status, "200 OK") << refused.raw;
  EXPECT_EQ(refused.json(), (Json{{"ok", false}, {"error", "invalid args for command `greet`: nesting too deep"}}));
  EXPECT_EQ(exchange(keyed_post("/ipc/greet", R"({"name":)")).status, "400 Bad Request");

  // No cookie anywhere, and no ready-URL redirect.
  const auto page = exchange("GET /?key=" + kBridgeSecret + " HTTP/1.1\r\nHost: " + host() + "\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(page.status, "200 OK") << page.raw.substr(0, 300);
  EXPECT_EQ(count_of(page.raw, "Set-Cookie"), 0u);
  EXPECT_EQ(count_of(page.raw, "Location"), 0u);
}

TEST_F(BridgeServerTest, ASlowClientIsCutOffAtTheDeadlineWhileCallsGoOn) {
  BridgeLimits limits;
  limits.request_deadline = 1500ms;
  start(limits);

  const std::string request = keyed_post("/ipc/greet", R"({"name":"Slow"})");
  auto slow_header = std::async(std::launch::async, [&] { return trickle(port, "", request); });
  const auto head_end = request.find("\r\n\r\n") + 4;
  auto slow_body = std::async(std::launch::async,
                              [&] { return trickle(port, request.substr(0, head_end), request.substr(head_end)); });

  // Meanwhile calls are answered at once.
  std::this_thread::sleep_for(400ms);
  for (int i = 0; i < 3; ++i) {
    const auto started = Clock::now();
    const auto reply = greet("Quick");
    EXPECT_EQ(reply.status, "200 OK") << reply.raw;
    EXPECT_LT(Clock::now() - started, 1s);
    std::this_thread::sleep_for(200ms);
  }

  for (auto* slow : {&slow_header, &slow_body}) {
    const auto t = slow->get();
    EXPECT_TRUE(t.closed);
    EXPECT_EQ(t.answer, "");
    EXPECT_GE(t.lasted, 1200ms);
    EXPECT_LT(t.lasted, 4000ms);
  }
}

TEST_F(BridgeServerTest, ARefusalComesBeforeALargeBodyIsRead) {
  start();
  // 60 MB announced, none sent: the 401 comes at once and the connection ends.
  LoopbackSocket s(port);
  s.send("POST /ipc/save_item_photo HTTP/1.1\r\nHost: " + host() +
         "\r\nContent-Type: application/json\r\nContent-Length: 60000000\r\n\r\n");
  const auto started = Clock::now();
  const auto reply = parse_reply(s.read_to_close(5s));
  EXPECT_LT(Clock::now() - started, 2s);
  EXPECT_EQ(reply.status, "401 Unauthorized") << reply.raw;
  EXPECT_TRUE(s.closed_by_server());
  // And the server takes none of the body any more.
  const std::string chunk(1 << 20, 'x');
  bool took_it_all = true;
  for (int i = 0; i < 60 && took_it_all; ++i) took_it_all = s.send(chunk);
  EXPECT_FALSE(took_it_all);

  // With the key but past the body limit: 413, also before the body.
  const auto too_big = exchange("POST /ipc/save_item_photo HTTP/1.1\r\nHost: " + host() + "\r\nX-Orvenil-Key: " +
                                    kBridgeSecret + "\r\nContent-Length: 70000000\r\n\r\n",
                                5s);
  EXPECT_EQ(too_big.status, "413 Payload Too Large") << too_big.raw;

  // With the key and in limits the server waits for the body instead.
  LoopbackSocket waiting(port);
  waiting.send("POST /ipc/greet HTTP/1.1\r\nHost: " + host() + "\r\nX-Orvenil-Key: " + kBridgeSecret +
               "\r\nContent-Length: 1000\r\n\r\n");
  EXPECT_FALSE(waiting.fill(500ms));
  EXPECT_FALSE(waiting.closed_by_server());
}

TEST_F(BridgeServerTest, AtTheCapSilentConnectionsMakeRoomForCalls) {
  BridgeLimits limits;
  limits.max_connections = 4;
  start(limits);

  std::vector<std::unique_ptr<LoopbackSocket>> idle;
  for (int i = 0; i < 4; ++i) idle.push_back(std::make_unique<LoopbackSocket>(port));

  // Accepted after the four (the backlog is first come, first served): the first of the four,
  // which has sent nothing, is closed to make room, and the call is answered.
  const auto reply = greet("Fifth");
  EXPECT_EQ(reply.status, "200 OK") << reply.raw;
  EXPECT_EQ(idle.front()->read_to_close(5s), "");
  EXPECT_TRUE(idle.front()->closed_by_server());
  // (Calls while every place is being served: BridgeSlowClients.ConnectionsBeingServedAreNeverPushedOut.)

  // All gone: four at once are served.
  idle.clear();
  std::this_thread::sleep_for(200ms);
  std::vector<std::future<HttpReply>> calls;
  for (int i = 0; i < 4; ++i) calls.push_back(std::async(std::launch::async, [this] { return greet("Many"); }));
  for (auto& call : calls) EXPECT_EQ(call.get().status, "200 OK");
}

TEST_F(BridgeServerTest, OutOfDescriptorsTheAcceptLoopWaitsAndLogsOnce) {
  start();
  ASSERT_EQ(greet().status, "200 OK");
  // The sanitizers check a polymorphic type the first time a call goes through it, and that
  // check needs a descriptor of its own: make the calls the refusal's log line makes while
  // descriptors are still free.
  std::cerr << std::endl;
  (void)boost::system::error_code(EMFILE, boost::system::system_category()).message();

  testing::internal::CaptureStderr();
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 256);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);

  // Every descriptor taken but one, which the client's socket takes. The warm-up call's
  // socket may still be closing on the server's side: take what it frees too.
  std::vector<int> fillers;
  const auto fill = [&] {
    for (int i = 0; i < 4096; ++i) {
      const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (fd < 0) break;
      fillers.push_back(fd);
    }
  };
  fill();
  std::this_thread::sleep_for(200ms);
  fill();
  ASSERT_FALSE(fillers.empty());
  ::close(fillers.back());
  fillers.pop_back();
  auto client = std::make_unique<LoopbackSocket>(port);
  client->send(keyed_post("/ipc/greet", R"({"name":"Patient"})"));

  // The server cannot accept it: a second of that is about ten tries (one per 100 ms), not
  // a core spinning through tries (which the processor time shows too, when the machine is idle).
  const auto cpu_before = cpu_time();
  const auto failures_before = bridge().accept_failures();
  std::this_thread::sleep_for(1s);
  const auto cpu_spent = cpu_time() - cpu_before;
  const auto failures = bridge().accept_failures() - failures_before;

  for (int fd : fillers) ::close(fd);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  const auto reply = parse_reply(client->read_to_close(5s));
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_GE(failures, 5u);
  EXPECT_LE(failures, 15u);
  EXPECT_LT(cpu_spent, 250ms) << "processor time spent while unable to accept: " << cpu_spent.count() << " µs";
  EXPECT_EQ(reply.status, "200 OK") << reply.raw;
  EXPECT_EQ(reply.json()["value"], "Hello, Patient! You've been greeted by Orvenil.");
  EXPECT_EQ(count_of(err, "cannot accept a connection"), 1u) << err;
  EXPECT_EQ(count_of(err, "Too many open files"), 1u) << err;
}

// A page's end of the event stream, with the key in the protocol list as a browser sends it.
class EventPage {
 public:
  EventPage(std::uint16_t port, bool small_buffer) {
    auto& socket = ws_.next_layer();
    socket.open(tcp::v4());
    if (small_buffer) socket.set_option(asio::socket_base::receive_buffer_size(4096));
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    const std::string host = "127.0.0.1:" + std::to_string(port);
    ws_.set_option(websocket::stream_base::decorator([host](websocket::request_type& req) {
      req.set(http::field::sec_websocket_protocol, "orvenil, orvenil-key." + kBridgeSecret);
      req.set(http::field::origin, "http://" + host);
    }));
    websocket::response_type res;
    ws_.handshake(res, host, "/events");
    protocol_ = std::string(res[http::field::sec_websocket_protocol]);
    // Reads give up after 5 s instead of hanging the test.
    timeval limit{5, 0};
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  }

  const std::string& protocol() const { return protocol_; }

  // The next message, or the error that ended the stream.
  std::variant<Json, beast::error_code> next() {
    beast::flat_buffer buffer;
    beast::error_code ec;
    ws_.read(buffer, ec);
    if (ec) return ec;
    return Json::parse(beast::buffers_to_string(buffer.data()));
  }

  void shut() { ::shutdown(ws_.next_layer().native_handle(), SHUT_RDWR); }

 private:
  asio::io_context ioc_;
  websocket::stream<tcp::socket> ws_{ioc_};
  std::string protocol_;
};

TEST_F(BridgeServerTest, APageThatStopsReadingIsDroppedAndTheOthersGoOn) {
  BridgeLimits limits;
  limits.events_outbox = 8;
  start(limits);

  EventPage stalled(port, true);
  EventPage reader(port, false);
  EXPECT_EQ(stalled.protocol(), "orvenil");
  EXPECT_EQ(reader.protocol(), "orvenil");

  std::mutex mutex;
  std::condition_variable changed;
  int received = 0;
  std::thread reading([&] {
    for (;;) {
      auto message = reader.next();
      if (!std::holds_alternative<Json>(message)) break;
      std::lock_guard lock(mutex);
      if (std::get<Json>(message)["payload"]["i"] == received) ++received;
      changed.notify_all();
    }
  });

  // Each event waits until the reading page has it: only the stalled page's queue grows.
  constexpr int kEvents = 120;
  const std::string pad(256 * 1024, 'x');
  testing::internal::CaptureStderr();
  for (int i = 0; i < kEvents; ++i) {
    app->events.emit("tick", Json{{"i", i}, {"pad", pad}});
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 5s, [&] { return received > i; })) << "event " << i;
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(count_of(err, "dropped a browser event stream"), 1u) << err;

  // The stalled page finds what its socket held, then the end.
  int got = 0;
  beast::error_code end;
  for (;;) {
    auto message = stalled.next();
    if (auto* ec = std::get_if<beast::error_code>(&message)) {
      end = *ec;
      break;
    }
    ++got;
  }
  EXPECT_LT(got, kEvents);
  EXPECT_NE(end, beast::error_code(asio::error::would_block)) << "still open: " << end.message();
  EXPECT_NE(end, beast::error_code(asio::error::try_again)) << "still open: " << end.message();

  reader.shut();
  reading.join();
  EXPECT_EQ(received, kEvents);
}

}  // namespace
