/*
 * Puts three signal handlers between WebKit and the portable policy in webview::decide. Before a
 * load, a new window or a response goes ahead, on_decide_policy translates WebKit's decision
 * object into a PolicyQuestion and applies the verdict. Once a document has committed,
 * on_load_changed asks the policy again about the address that is really showing and calls the
 * owner back on a refusal. Downloads are cancelled as they start. guard_navigation connects the
 * handlers and gives the two on the view their own heap data.
 */
#include "platform/linux/navigation_guard.h"

#include "platform/linux/glib_handles.h"
#include "webview/navigation_policy.h"

namespace velmora::platform {

namespace {

// The libsoup call returns false when there is no usable Content-Disposition header, which counts
// as not an attachment. The type is compared without regard to case, so "Attachment" matches too.
bool is_attachment(SoupMessageHeaders* headers) {
  char* disposition = nullptr;
  if (!headers || !soup_message_headers_get_content_disposition(headers, &disposition, nullptr)) return false;
  const GTextHandle kind(disposition);
  return g_ascii_strcasecmp(kind.get(), "attachment") == 0;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer own_origin) {
  using Kind = webview::PolicyQuestion::Kind;
  webview::PolicyQuestion question;
  const char* uri = nullptr;
  // Only a response carries the main-document, displayable and attachment facts; a navigation or
  // new-window question leaves them at their defaults.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* answer = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(answer);
    uri = webkit_uri_response_get_uri(response);
    question.kind = Kind::answer;
    question.main_document = webkit_response_policy_decision_is_main_frame_main_resource(answer);
    question.displayable = webkit_response_policy_decision_is_mime_type_supported(answer);
    question.attachment = is_attachment(webkit_uri_response_get_http_headers(response));
  } else {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    question.kind = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ? Kind::new_window : Kind::navigation;
  }
  question.url = uri ? uri : "";
  if (webview::decide(question, *static_cast<const std::string*>(own_origin)) == webview::Verdict::allow) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  // TRUE tells WebKit that the decision has been answered here, so its default handling does not
  // run after it.
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) { webkit_download_cancel(download); }

struct CommitGuard {
  std::string own_origin;
  std::function<void()> on_foreign_document;
};

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  // Earlier load events are passed over because the new document has not yet replaced the old one
  // in the view.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const auto* guard = static_cast<const CommitGuard*>(data);
  const char* uri = webkit_web_view_get_uri(view);
  webview::PolicyQuestion question;
  question.kind = webview::PolicyQuestion::Kind::main_document;
  question.url = uri ? uri : "";
  if (webview::decide(question, guard->own_origin) == webview::Verdict::refuse) guard->on_foreign_document();
}

}  // namespace

void guard_navigation(WebKitWebView* view, WebKitWebContext* context, std::string own_origin,
                      std::function<void()> on_foreign_document) {
  // This handler gets a copy of the origin and the next one takes the string itself, so the copy
  // must come first. Each closure deletes its own data when the handler goes away.
  g_signal_connect_data(
      view, "decide-policy", G_CALLBACK(on_decide_policy), new std::string(own_origin),
      [](gpointer origin, GClosure*) { delete static_cast<std::string*>(origin); }, GConnectFlags{});
  g_signal_connect_data(
      view, "load-changed", G_CALLBACK(on_load_changed),
      new CommitGuard{std::move(own_origin), std::move(on_foreign_document)},
      [](gpointer guard, GClosure*) { delete static_cast<CommitGuard*>(guard); }, GConnectFlags{});
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace velmora::platform
