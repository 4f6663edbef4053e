/*
 * Keeps host objects alive under numbers a page can hold, until it closes them. Numbers count up
 * from 1 and are not reused after a close.
 */
#include "bridge/resources.h"

#include "bridge/binder.h"

namespace velmora::bridge {

std::uint32_t ResourceTable::add(std::shared_ptr<Resource> resource) {
  const std::uint32_t rid = next_rid_++;
  resources_[rid] = std::move(resource);
  return rid;
}

// The caller shares ownership, so an object in use survives a `close`; an unknown number gives
// null.
std::shared_ptr<Resource> ResourceTable::get(std::uint32_t rid) const {
  auto it = resources_.find(rid);
  return it == resources_.end() ? nullptr : it->second;
}

Result<void> ResourceTable::close(std::uint32_t rid) {
  if (resources_.erase(rid) == 0) return Failure{"resource id " + std::to_string(rid) + " is invalid"};
  return ok();
}

HandlerTable ResourceTable::commands() {
  HandlerTable table;
  add_command(table, "close", {"rid"}, [this](std::uint32_t rid) { return close(rid); });
  return table;
}

}  // namespace velmora::bridge
