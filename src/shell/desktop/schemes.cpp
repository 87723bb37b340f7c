/*
 * Answers the web view's requests for two custom schemes: app for the embedded front end and photo
 * for image files on disk. register_schemes ties each scheme to its handler, and a handler turns
 * the address into bytes or an error status. Every path through a handler ends in one call of
 * finish_bytes or finish_status, which completes the request. Only the photo handler needs the
 * shared State, for the data folder.
 */
#include <fstream>
#include <iterator>
#include <string>

#include "app/app_context.hpp"
#include "shell/assets.hpp"
#include "shell/desktop/state.hpp"
#include "shell/photo_path.hpp"

namespace orv::shell::desktop {
namespace {

void finish_bytes(WebKitURISchemeRequest* request, std::string bytes, std::string_view content_type,
                  bool shareable = false) {
  // The string moves to the heap because WebKit may read the stream after this function returns.
  // The GBytes points into it and deletes it when its last reference goes.
  auto* owned = new std::string(std::move(bytes));
  GBytes* gbytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                              [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(gbytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(gbytes)));
  webkit_uri_scheme_response_set_content_type(response, std::string(content_type).c_str());
  if (shareable) {
    // Photos are drawn into canvases (labels, printed invoices): let the app's page read them.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "app://orvenil");
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  }
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(gbytes);
}

// The body is an empty stream of length 0; only the status and reason tell the page what happened.
void finish_status(WebKitURISchemeRequest* request, int status, const char* reason) {
  GInputStream* stream = g_memory_input_stream_new();
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, 0);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), reason);
  webkit_uri_scheme_response_set_content_type(response, "text/plain");
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// app://orvenil/<file>: the front end embedded in the executable.
void serve_app(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  // "/" becomes "index.html". Below, "/items/42" has no dot and falls back to the same page, while
  // an unknown "/missing.js" gets a 404.
  if (path.empty() || path.back() == '/') path += "index.html";
  auto asset = find_asset(path);
  // Screen addresses without a file extension belong to the single-page app.
  if (!asset && path.find('.') == std::string::npos) asset = find_asset("index.html");
  if (!asset) return finish_status(request, 404, "Not Found");
  // The type comes from the asset found, not the address asked for, so a screen address is still
  // delivered as HTML.
  finish_bytes(request, std::string(asset->bytes), content_type_for(asset->path));
}

// photo://orvenil/<path under photos/>: item photos, and nothing outside that folder.
void serve_photo(WebKitURISchemeRequest* request, gpointer data) {
  auto* state = static_cast<State*>(data);
  if (!state->app) return finish_status(request, 503, "Service Unavailable");
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  // Decoding comes before resolving, so "%2e%2e/x" is judged as "../x". Text that cannot be
  // decoded gets the same 404 as a photo that cannot be resolved.
  const auto decoded = percent_decode(path);
  const auto file = decoded ? resolve_photo(state->app->data_dir / "photos", *decoded) : std::nullopt;
  if (!file) return finish_status(request, 404, "Not Found");
  std::ifstream in(*file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened has its fail bit set without end of file and ends here; an
  // empty file passes and is served with no bytes.
  if (!in.good() && !in.eof()) return finish_status(request, 500, "Internal Server Error");
  finish_bytes(request, std::move(bytes), content_type_for(file->string()), true);
}

}  // namespace

void register_schemes(State& state) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(state.context);
  for (const char* scheme : {"app", kPhotoScheme}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    // The page's app origin differs from the photo origin, so its fetches of photos are
    // cross-origin and need the scheme enabled for CORS.
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }
  webkit_web_context_register_uri_scheme(state.context, "app", serve_app, nullptr, nullptr);
  // The handler keeps the address of the state, which must therefore outlive the web context.
  webkit_web_context_register_uri_scheme(state.context, kPhotoScheme, serve_photo, &state, nullptr);
}

}  // namespace orv::shell::desktop
