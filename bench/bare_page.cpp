// The floor of the memory of a page: a bare GTK window of the app's size with a WebKitGTK
// view made with the app's own engine settings, showing one address until it is ended.
//
//   bare_page <URL>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/linux/engine_settings.h"

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 2) return 2;
  gchar* temp = g_dir_make_tmp("bare-page-XXXXXX", nullptr);
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", temp, "base-cache-directory", temp, nullptr);
  auto context = velmora::platform::make_web_context(data);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), nullptr));
  velmora::platform::configure_view(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1024, 650);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_main();
  return 0;
}
