// Host-side objects handed to the page by number (offered updates, downloaded bytes, ...).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "bridge/command.h"

namespace velmora::bridge {

class Resource {
 public:
  virtual ~Resource() = default;
};

class ResourceTable {
 public:
  std::uint32_t add(std::shared_ptr<Resource> resource);
  std::shared_ptr<Resource> get(std::uint32_t rid) const;
  // Refuses an unknown number with "resource id {rid} is invalid".
  Result<void> close(std::uint32_t rid);
  // The pre-exit clean-up: releases everything held for pages.
  void clear() { resources_.clear(); }
  std::size_t size() const { return resources_.size(); }

  // The command handlers of the `resources` service.
  HandlerTable commands();

 private:
  std::uint32_t next_rid_ = 1;
  std::map<std::uint32_t, std::shared_ptr<Resource>> resources_;
};

}  // namespace velmora::bridge
