// The permission set: which service commands the main window's pages may call, and the
// scopes that restrict some commands' arguments.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::bridge {

struct Scope {
  std::string command;                // full name, e.g. "plugin:opener|open_url"
  std::string argument;               // the argument tested against the patterns
  std::vector<std::string> patterns;  // glob patterns; a value must match one
};

class PermissionSet {
 public:
  PermissionSet(std::string window_label, std::string origin, std::set<std::string, std::less<>> granted,
                std::vector<Scope> scopes);

  // The set of this program for the pages of `origin` in the window `window_label`: every
  // granted command and the two opener scopes, built from the deployment's website addresses.
  static PermissionSet standard(std::string window_label, std::string origin, std::string_view website_url,
                                std::string_view alt_website_url);

  // Whether `command` ("plugin:<service>|<name>") may be called by `window` from a page of `origin`.
  bool allows(std::string_view command, std::string_view window, std::string_view origin) const;
  const Scope* scope_of(std::string_view command) const;
  std::size_t size() const { return granted_.size(); }
  // Every granted command, by its full name.
  const std::set<std::string, std::less<>>& granted() const { return granted_; }
  // The one window and page origin the set applies to.
  const std::string& window_label() const { return window_label_; }
  const std::string& origin() const { return origin_; }

 private:
  std::string window_label_;
  std::string origin_;
  std::set<std::string, std::less<>> granted_;
  std::vector<Scope> scopes_;
};

// "Command {} not allowed by ACL"
std::string not_allowed(std::string_view command);
// "Command {} not found"
std::string not_found(std::string_view command);

}  // namespace velmora::bridge
