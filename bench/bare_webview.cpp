// The engine's floor for the start-up benchmark: a bare GTK window with a WebKitGTK view
// that loads the same built UI from disk and quits once it has mounted.
//
//   bare_webview <dist-dir>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Set once from the command line before the first load; serve puts request paths, which begin with
// "/", straight after it.
std::string dist;

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Chosen by suffix alone. The script type matters most, since the engine refuses module scripts
// served as HTML; a path matching none of the suffixes is sent as HTML, as "/index.html" must be.
const char* type_of(const std::string& path) {
  if (path.ends_with(".js")) return "text/javascript";
  if (path.ends_with(".css")) return "text/css";
  if (path.ends_with(".svg")) return "image/svg+xml";
  return "text/html";
}

// Reads the file anew for each request, so the disk read is part of the measured start. A file
// that can't be read is answered with an empty body, not with an error.
void serve(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";
  // The engine may read the stream after this function has returned, so the text lives on the heap
  // and belongs to the GBytes. Its free function deletes the string when the last reference goes,
  // which is why nothing here deletes it.
  auto* body = new std::string(read(dist + path));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer b) { delete static_cast<std::string*>(b); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(g_bytes_get_size(bytes)), type_of(path));
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 2) return 2;
  dist = argv[1];
  gchar* temp = g_dir_make_tmp("bare-webview-XXXXXX", nullptr);
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", temp, "base-cache-directory", temp, nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  // No user data is needed, as serve finds the folder in `dist`.
  webkit_web_context_register_uri_scheme(context, "velmora", serve, nullptr, nullptr);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Gives the page the bridge object it expects from a host. No command is carried out: invoke
  // just posts an empty message to "bench", and transformCallback returns 0 for any callback.
  const std::string shim =
      "window.__HOST_BRIDGE__={invoke:()=>window.webkit.messageHandlers.bench.postMessage(''),"
      "transformCallback:()=>0,metadata:{currentWindow:{label:'main'},currentWebview:{windowLabel:'main',label:'main'}}"
      "};";
  const std::string mount = read(MOUNT_SCRIPT);
  // Both run at document start, before the page's own scripts, so the bridge exists by the time
  // the UI looks for it. The shim is added first and the mount script second.
  for (const std::string* source : {&shim, &mount}) {
    WebKitUserScript* script = webkit_user_script_new(source->c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    // The content manager keeps its own reference to the script.
    webkit_user_script_unref(script);
  }
  // Any message on "bench" ends the run, whatever it holds, and a call of the shim's invoke counts
  // as one. The unary plus turns the lambda into a plain function pointer, which G_CALLBACK can
  // cast.
  g_signal_connect(content, "script-message-received::bench",
                   G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) { gtk_main_quit(); }),
                   nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "bench");

  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1024, 650);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "velmora://localhost/");
  gtk_main();
  std::filesystem::remove_all(temp);
  g_free(temp);
  return 0;
}
