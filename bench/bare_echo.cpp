// The floors of the page bridge and the host's socket: a bare WebKitGTK view made with the
// app's engine settings, timed by the same page code as the app. Prints the result as JSON.
//   - round trips (bench/round-trip.js): the handler answers with the message it got;
//   - bulk text (bench/bulk-text.js), "bulk": a write hands the handler a document, which
//     takes its text as UTF-8 bytes (as any native consumer must) and answers null; a read
//     answers those bytes as a string. No file is touched: the raw file I/O is measured
//     apart;
//   - a socket (bench/socket-run.js), "socket": the engine's own WebSocket against the
//     bench's server, as the app's figure times the host's.
//
//   bare_echo [bulk | socket URL COUNT SIZE]
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/linux/engine_settings.h"

namespace {

std::string read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

gboolean echo(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  webkit_script_message_reply_return_value(reply, value);
  return TRUE;
}

// The document of the last bulk write, as UTF-8 bytes.
GBytes* stored = nullptr;

gboolean bulk(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  JSCContext* context = jsc_value_get_context(message);
  JSCValue* data = jsc_value_object_get_property(message, "data");
  if (jsc_value_is_string(data)) {
    if (stored) g_bytes_unref(stored);
    stored = jsc_value_to_string_as_bytes(data);
    JSCValue* null = jsc_value_new_null(context);
    webkit_script_message_reply_return_value(reply, null);
    g_object_unref(null);
  } else {
    JSCValue* text = jsc_value_new_string_from_bytes(context, stored);
    webkit_script_message_reply_return_value(reply, text);
    g_object_unref(text);
  }
  g_object_unref(data);
  return TRUE;
}

void done(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  gchar* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  std::printf("%s\n", text);
  g_free(text);
  gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  gchar* temp = g_dir_make_tmp("bare-echo-XXXXXX", nullptr);
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", temp, "base-cache-directory", temp, nullptr);
  auto context = velmora::platform::make_web_context(data);
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool bulk_text = mode == "bulk";
  if (mode == "socket" && (argc != 5 || std::string(argv[2]).find_first_of("'\\\n") != std::string::npos)) {
    std::fprintf(stderr, "usage: bare_echo socket URL COUNT SIZE (a URL without quotes or backslashes)\n");
    return 2;
  }
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-with-reply-received::echo", G_CALLBACK(bulk_text ? bulk : echo), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "echo", nullptr);
  g_signal_connect(content, "script-message-received::done", G_CALLBACK(done), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "done");

  std::string measure;
  if (bulk_text) {
    measure = read(BULK_TEXT_SCRIPT) +
              "\nconst echo = window.webkit.messageHandlers.echo;"
              "\ntimeBulkText((data) => echo.postMessage({filename: 'animes.json', data}),"
              " () => echo.postMessage({filename: 'animes.json'}))";
  } else if (mode == "socket") {
    // The address is the bench's own loopback server; the numbers are checked as numbers.
    measure = read(SOCKET_RUN_SCRIPT) + "\ntimeSocket('page', '" + std::string(argv[2]) + "', " +
              std::to_string(std::stoul(argv[3])) + ", " + std::to_string(std::stoul(argv[4])) + ")";
  } else {
    measure = read(ROUND_TRIP_SCRIPT) +
              "\ntimeRoundTrips(() => window.webkit.messageHandlers.echo.postMessage("
              "{cmd: 'plugin:app|version', args: {}}))";
  }
  const std::string page = "<!doctype html><meta charset=utf-8><script>" + measure +
                           ".then((r) => JSON.stringify(r), (e) => JSON.stringify({error: String(e)}))"
                           ".then((t) => window.webkit.messageHandlers.done.postMessage(t));</script>";
  GtkWidget* view = GTK_WIDGET(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager", content, nullptr));
  velmora::platform::configure_view(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1024, 650);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page.c_str(), "http://localhost/");
  gtk_main();
  gtk_widget_destroy(window);
  g_object_unref(content);
  g_object_unref(data);
  std::filesystem::remove_all(temp);
  g_free(temp);
  if (stored) g_bytes_unref(stored);
  return 0;
}
