// What the pages may do with the window: its main frame stays on the app's own origin (a
// document of any other that gets there anyway is replaced by the app's page), no page opens
// a window of its own, and the engine saves nothing to disk. Every question the
// web view asks is answered here, so that the rules are one table, tested without a web view.
#pragma once

#include <string_view>

namespace velmora::webview {

enum class Verdict { allow, refuse };

struct PolicyQuestion {
  enum class Kind {
    // A frame is about to navigate. The engine does not say which frame: the main frame's
    // navigations are held at their answer, where it does.
    navigation,
    new_window,  // target "_blank", window.open and the like
    answer,      // an answer has arrived and is about to be shown
    // The main frame has a new document. The engine commits some without an answer to ask
    // about (about:blank, data:): refused, the app's own page is loaded again.
    main_document,
  };
  Kind kind = Kind::navigation;
  std::string_view url;
  // For an answer:
  bool main_document = false;  // it would become the main frame's document
  bool displayable = false;    // the engine can show its content type
  bool attachment = false;     // it asks to be saved (Content-Disposition: attachment)
};

// Whether `url` lies on `own_origin` ("scheme://host", no port or user).
bool is_own_origin(std::string_view url, std::string_view own_origin);

Verdict decide(const PolicyQuestion& question, std::string_view own_origin);

}  // namespace velmora::webview
