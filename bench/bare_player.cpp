// The floor of the memory while a stream plays: a bare GTK window of the app's size with a
// WebKitGTK view made with the app's own engine settings, whose page plays one HLS stream
// with the app's built hls.js chunk and the player's engine settings (hlsConfig.js), and
// nothing else. Prints one JSON line when the video first plays and one when SECONDS of
// playing have passed (position and frames, dropped ones too), then quits; a fatal
// engine error is printed and ends it early.
//
//   bare_player <built UI folder> <hlsConfig.js> <stream URL> <seconds>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/linux/engine_settings.h"

namespace {

// Both are filled by main before the view loads and stay unchanged afterwards. serve hands the
// engine their bytes without copying, so a later write to either string could pull memory from
// under a running load.
std::string hls_chunk;
std::string hls_config;

// A file that can't be opened gives an empty string, which main takes as missing.
std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds the page by joining raw string pieces around two values. The delay is in milliseconds, so
// 30 seconds becomes setTimeout(..., 30000). The "playing" listener is registered with once,
// because the event fires again after each stall and would otherwise start another timer and send
// another first report. The page imports its modules by absolute path, so they come back through
// serve on the page's own origin.
std::string page(const std::string& stream, int seconds) {
  return R"(<!doctype html><meta charset="utf-8">
<style>html, body { margin: 0; height: 100%; background: #000; overflow: hidden }
video { width: 100%; height: 100%; display: block }</style>
<video autoplay></video>
<script type="module">
import Hls from "/hls.js";
import { HLS_CONFIG } from "/hlsConfig.js";
const report = (m) => window.webkit.messageHandlers.bench.postMessage(JSON.stringify(m));
const video = document.querySelector("video");
const hls = new Hls({ ...HLS_CONFIG });
hls.on(Hls.Events.ERROR, (_, data) => data.fatal && report({ error: data.details }));
video.addEventListener("playing", () => {
  report({ playing: true, height: video.videoHeight });
  setTimeout(() => {
    const q = video.getVideoPlaybackQuality();
    report({ done: true, position: video.currentTime, frames: q.totalVideoFrames, dropped: q.droppedVideoFrames });
  }, )" + std::to_string(seconds * 1000) +
         R"();
}, { once: true });
hls.loadSource(")" +
         stream + R"(");
hls.attachMedia(video);
</script>)";
}

// Answers the page's requests from memory. `data` is the HTML that main registered, and it is the
// body for every path except the two module paths, which swap in their own text and a JavaScript
// type, as module scripts are refused under an HTML type.
void serve(WebKitURISchemeRequest* request, gpointer data) {
  const std::string path = webkit_uri_scheme_request_get_path(request);
  const std::string* body = static_cast<const std::string*>(data);
  const char* type = "text/html";
  if (path == "/hls.js") body = &hls_chunk, type = "text/javascript";
  if (path == "/hlsConfig.js") body = &hls_config, type = "text/javascript";
  // The bytes stay owned by the string. That holds because the HTML lives in main's frame until
  // after the loop, and the other two are globals.
  GBytes* bytes = g_bytes_new_static(body->data(), body->size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(body->size()), type);
  // The request and the stream hold references of their own, so these drop only the local ones.
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// Prints each report as it comes and picks out the first one by its "playing" key. A report
// without that key, the final figures or a fatal error, ends the main loop and lets main clean up.
void on_report(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  gchar* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  std::printf("%s\n", text);
  // Standard output is fully buffered when it goes to a pipe, so without the flush a reader
  // waiting for the first line would get it only at exit.
  std::fflush(stdout);
  const std::string line = text;
  g_free(text);
  if (line.find("\"playing\"") == std::string::npos) gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  // Counted after gtk_init, which takes GTK's own options out of argv.
  if (argc != 5) return 2;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(argv[1]) / "assets")) {
    const std::string name = entry.path().filename().string();
    // The chunk carries a build hash, so it is found by its ends: "hls-1a2b.js" matches,
    // "hls-1a2b.js.map" does not.
    if (name.starts_with("hls-") && name.ends_with(".js")) hls_chunk = read(entry.path().string());
  }
  hls_config = read(argv[2]);
  if (hls_chunk.empty() || hls_config.empty()) {
    std::printf("{\"error\": \"no hls.js chunk in %s/assets or no %s\"}\n", argv[1], argv[2]);
    return 1;
  }
  const std::string html = page(argv[3], std::stoi(argv[4]));

  gchar* temp = g_dir_make_tmp("bare-player-XXXXXX", nullptr);
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", temp, "base-cache-directory", temp, nullptr);
  auto context = velmora::platform::make_web_context(data);
  // The user data parameter is a plain void pointer, hence the cast; serve turns it back to const
  // and only reads it. The scheme has to be known to the context before the view loads an address
  // that uses it.
  webkit_web_context_register_uri_scheme(context.get(), "velmora", serve, const_cast<std::string*>(&html), nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Connected before the handler is registered, so no message can arrive without a listener.
  g_signal_connect(content, "script-message-received::bench", G_CALLBACK(on_report), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "bench");
  // The video is not muted, and WebKitGTK's default policy lets only silent media start by itself.
  // Without this policy "playing" might not fire, and the run would have nothing to end it.
  WebKitWebsitePolicies* policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);

  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager",
                                            content, "website-policies", policies, nullptr));
  velmora::platform::configure_view(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1024, 650);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "velmora://localhost/");
  gtk_main();
  // Destroying the window releases the view it contains, before the folder holding the view's data
  // is deleted.
  gtk_widget_destroy(window);
  g_object_unref(policies);
  g_object_unref(content);
  g_object_unref(data);
  std::filesystem::remove_all(temp);
  g_free(temp);
  return 0;
}
