#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <variant>

#include "app/app_info.hpp"
#include "app/options.hpp"
#include "app/restore_command.hpp"
#include "app/startup.hpp"
#include "backup/data_folder_lock.hpp"
#include "backup/drive_watcher.hpp"
#include "core/random.hpp"
#include "devices/bullion/bullion_feed.hpp"
#include "devices/scanner/pairing_code.hpp"
#include "devices/scanner/server.hpp"
#include "devices/scanner/system_hub.hpp"
#include "ipc/dispatcher.hpp"
#include "platform/data_folder.hpp"
#include "platform/fingerprint.hpp"
#include "seed/seed_command.hpp"
#include "shell/desktop/desktop_shell.hpp"
#include "shell/web/bridge.hpp"

using namespace orv;

namespace {

int serve_in_browser(ipc::Dispatcher& dispatcher, app::AppContext& ctx, const app::Options& opts) {
  const std::string secret = random_hex(32);
  shell::web::WebBridge bridge(dispatcher, ctx, secret);
  std::uint16_t port = 0;
  try {
    port = bridge.listen(opts.port);
  } catch (const std::exception& e) {
    std::cerr << "orvenil: cannot listen on 127.0.0.1:" << opts.port << ": " << e.what() << std::endl;
    return 1;
  }
  // One write: the scanner's thread prints its own lines meanwhile, and tests read this one whole.
  // The key rides in the fragment, which a browser never sends to any server; the page moves it
  // to its session storage and sends it as a header.
  const std::string ready = "Orvenil ready: http://127.0.0.1:" + std::to_string(port) + "/#key=" + secret + "\n";
  std::cout << ready << std::flush;
  bridge.run();
  return 0;
}

// The pairing code, then the phone scanner's server on a thread of its own, with the phone
// page over TLS on a second port (its certificate kept in the data folder). A server that
// cannot listen says so and stays down; the program goes on without it.
std::unique_ptr<devices::scanner::ScannerServer> start_phone_scanner(app::AppContext& ctx, const app::Options& opts) {
  auto loaded = devices::scanner::load_or_create_pairing_code(ctx.data_dir);
  if (loaded.warning) std::cerr << *loaded.warning << std::endl;
  ctx.scanner = devices::scanner::make_system_hub(std::move(loaded.code), opts.scanner_port, ctx.data_dir);
  devices::scanner::ServerConfig config;
  config.port = opts.scanner_port;
  if (const auto secure = app::secure_scanner_port(opts)) {
    config.tls = devices::scanner::TlsSetup{*secure, ctx.data_dir};
  } else {
    config.tls_off_reason = devices::scanner::msg::kTlsNoPort;
    std::cerr << (std::string("⚠️ ") + devices::scanner::msg::kTlsNoPort + "\n") << std::flush;
  }
  auto server = std::make_unique<devices::scanner::ScannerServer>(ctx, std::move(config));
  server->start();
  return server;
}

bool has_display() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "restore") {
    return app::run_restore_command(std::vector<std::string>(argv + 2, argv + argc));
  }
  if (argc > 1 && std::string(argv[1]) == "seed") {
    return seed::run_seed_command(std::vector<std::string>(argv + 2, argv + argc));
  }
  auto parsed = app::parse_options(std::vector<std::string>(argv + 1, argv + argc));
  if (auto* err = std::get_if<app::OptionsError>(&parsed)) {
    std::cerr << "orvenil: " << err->message << "\n" << app::kUsage;
    return 2;
  }
  const auto& opts = std::get<app::Options>(parsed);
  if (opts.help) {
    std::cout << app::kUsage;
    return 0;
  }
  if (opts.version) {
    std::cout << app::kProductName << " " << app::kVersion << "\n";
    return 0;
  }

  // The windows come first, so the splash is on screen while the database opens.
  std::unique_ptr<shell::desktop::DesktopShell> desktop;
  if (!opts.serve) {
    if (has_display()) desktop = shell::desktop::DesktopShell::create();
    if (!desktop) std::cerr << "orvenil: no display found; serving the interface to a browser instead." << std::endl;
  }
  if (desktop) desktop->create_windows();

  std::unique_ptr<app::AppContext> ctx;
  std::optional<backup::DataFolderLock> in_use;  // held for the whole run: no restore meanwhile
  try {
    const auto data_dir = platform::resolve_data_folder(opts.data_dir, app::kAppIdentifier);
    in_use = backup::DataFolderLock::shared(data_dir);
    if (!in_use) throw std::runtime_error(backup::kRestoreRunning);
    ctx = app::initialize(data_dir);
  } catch (const std::exception& e) {
    std::cerr << app::kInitFailed << ": " << e.what() << std::endl;
    return 1;
  }

  if (opts.fake_fingerprint) ctx->fingerprint = platform::fake_fingerprint_verifier(*opts.fake_fingerprint);
  if (opts.fake_drives) ctx->drives = platform::listed_drive_lister(*opts.fake_drives);
  if (opts.trust_feed_ca) devices::bullion::trust_only_for_tests(*opts.trust_feed_ca);

  ipc::Dispatcher dispatcher(ipc::build_command_table(), *ctx);
  const auto scanner = start_phone_scanner(*ctx, opts);
  const auto drive_watcher = backup::start_drive_watcher(*ctx);
  int code = 0;
  if (desktop) {
    if (opts.smoke_report) desktop->enable_smoke_report(*opts.smoke_report);
    desktop->attach(dispatcher, *ctx);
    code = desktop->run();
  } else {
    code = serve_in_browser(dispatcher, *ctx, opts);
  }
  // Nothing is torn down at the end of a run: sessions are dropped with the process and the
  // database replays its write-ahead log on the next start. Leaving at once also spares
  // answers still in flight from reaching a transport that is already gone.
  std::fflush(nullptr);
  std::_Exit(code);
}
