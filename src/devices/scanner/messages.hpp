#pragma once

// The phone scanner's own texts: console lines, answers to phones, command errors.
namespace orv::devices::scanner::msg {

// Console. Placeholders as named.
inline constexpr const char* kCodeNotPersisted = "⚠️ Could not persist mobile pairing code: {}";  // error
inline constexpr const char* kListening = "📱 Mobile Scanner Bridge Server listening on http://{}";  // address:port
inline constexpr const char* kPairingHosts = "📱 Pairing hosts (best first): ";
inline constexpr const char* kNoLanAddress =
    "⚠️ No LAN IPv4 address found — phone pairing will not work until this machine joins a Wi-Fi network or a "
    "hotspot.";
inline constexpr const char* kPortInUse = "Port {} is already in use by another program or a second copy of Orvenil.";
inline constexpr const char* kBindFailed = "⚠️ Failed to bind Mobile Bridge Server on port {}: {}";  // port, message
inline constexpr const char* kPhoneConnected = "📱 Mobile scanner connected from ";
inline constexpr const char* kPhoneDisconnected = "📱 Mobile scanner disconnected from ";
// Once when accepting starts failing (out of descriptors or the like), not once per failure.
inline constexpr const char* kAcceptFailing =
    "⚠️ Mobile Bridge Server cannot accept new connections: {} — retrying.";  // message

// The secure port (TLS) of the phone page.
inline constexpr const char* kTlsListening = "📱 Phone page (secure) on https://{}/phone";  // address:port
inline constexpr const char* kTlsBindFailed = "⚠️ Failed to bind the secure phone page on port {}: {}";  // port, message
inline constexpr const char* kTlsCertificateMade = "🔒 Made a certificate for the secure phone page, SHA-256 {}";
inline constexpr const char* kTlsCertificateReplaced =
    "⚠️ Replaced the secure phone page's certificate: {}.";  // the reason
inline constexpr const char* kTlsCertificateFailed = "Could not make the secure phone page's certificate: {}";  // error
inline constexpr const char* kTlsNotStarted = "⚠️ The secure phone page is off: {}";  // message
inline constexpr const char* kTlsContextFailed = "The certificate could not be used: {}";  // error
inline constexpr const char* kTlsOff = "The secure phone page is off.";
inline constexpr const char* kTlsNoPort =
    "There is no port after 65535 for the secure phone page; choose one with --scanner-tls-port.";
inline constexpr const char* kTlsNeedsServer = "The phone scanner server is not running.";

// Answers to phones.
inline constexpr const char* kCodeMismatch = "Pairing code does not match. Scan the QR on the desktop again.";
inline constexpr const char* kScanNotDelivered = "The desktop could not receive the scan.";
inline constexpr const char* kScanTimeout = "The desktop did not answer. Make sure Orvenil is open and logged in.";
inline constexpr const char* kPairBusy =
    "The desktop already has requests waiting. Answer them on the desktop, then try again.";
inline constexpr const char* kPairNotDelivered = "The desktop could not show the request.";
inline constexpr const char* kPairDenied = "The desktop declined this phone.";
inline constexpr const char* kPairTimeout = "Nobody answered on the desktop. Click Allow on the desktop when asked.";
inline constexpr const char* kTooManyGuesses =
    "Too many wrong pairing codes from this device. Wait a minute, then scan the QR on the desktop again.";
inline constexpr const char* kTooManyWaiting =
    "Too many scans are waiting for the desktop. Wait for the answers, then scan again.";
// The reason in the WebSocket close frame (at most 123 bytes) of a phone whose code was replaced.
inline constexpr const char* kCodeReplaced = "The pairing code changed. Scan the new QR on the desktop.";

// The context phones see while nobody is signed in on the desktop, and the answer they get.
inline constexpr const char* kLockedLabel = "Desktop is locked";
inline constexpr const char* kLockedHint = "Log in on the desktop to start scanning.";

// Names used when nothing better is known.
inline constexpr const char* kDefaultDesktopName = "Orvenil Desktop";
inline constexpr const char* kDefaultPhoneName = "Phone";

// Commands called before start-up has set the scanner up (only tools and tests can do that).
inline constexpr const char* kNotStarted = "The phone scanner has not been started.";
// mobile_new_pairing_code when the new code cannot be written; the old code stays in force.
inline constexpr const char* kNewCodeNotSaved = "Could not save the new pairing code: {}";  // error

}  // namespace orv::devices::scanner::msg
