/*
 * Passes the page's playback state to the platform's media controls. The controls are looked up
 * again on each call rather than kept, so they may appear or go between calls.
 */
#include "services/media/media_controls_service.h"

#include "bridge/binder.h"
#include "services/media/now_playing_arg.h"

namespace velmora::services {

bridge::Service media_controls_service(std::function<platform::MediaControls*()> controls) {
  // The player of a page that went is no longer on the desktop.
  bridge::Service service{"media-controls", {}, {}, {}, [controls] {
                            if (platform::MediaControls* shown = controls()) shown->hide();
                          }};
  bridge::add_command(service.commands, "update", {"state"},
                      [controls](const std::optional<platform::NowPlaying>& state) {
                        platform::MediaControls* shown = controls();
                        // Without controls the update still succeeds and does nothing, so the page
                        // need not know whether they exist.
                        if (!shown) return;
                        if (state) {
                          shown->show(*state);
                        } else {
                          shown->hide();
                        }
                      });
  return service;
}

}  // namespace velmora::services
