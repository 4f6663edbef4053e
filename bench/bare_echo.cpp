// The floor of the bridge round trip: a bare WebKitGTK view whose page posts the same
// command message to a message handler with reply that answers with what it got, timed by
// the same page code as the app (bench/round-trip.js). Prints the result as JSON.
//
//   bare_echo
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

gboolean echo(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  webkit_script_message_reply_return_value(reply, value);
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
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-with-reply-received::echo", G_CALLBACK(echo), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "echo", nullptr);
  g_signal_connect(content, "script-message-received::done", G_CALLBACK(done), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "done");

  const std::string page = "<!doctype html><script>" + read(ROUND_TRIP_SCRIPT) +
                           "\ntimeRoundTrips(() => window.webkit.messageHandlers.echo.postMessage("
                           "{cmd: 'plugin:app|version', args: {}}))"
                           ".then((r) => JSON.stringify(r), (e) => JSON.stringify({error: String(e)}))"
                           ".then((t) => window.webkit.messageHandlers.done.postMessage(t));</script>";
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1024, 650);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page.c_str(), "http://localhost/");
  gtk_main();
  gtk_widget_destroy(window);
  g_object_unref(content);
  g_object_unref(context);
  g_object_unref(data);
  std::filesystem::remove_all(temp);
  g_free(temp);
  return 0;
}
