#include "bridge/resources.h"

#include "bridge/args.h"

namespace velmora::bridge {

std::uint32_t ResourceTable::add(std::shared_ptr<Resource> resource) {
  const std::uint32_t rid = next_rid_++;
  resources_[rid] = std::move(resource);
  return rid;
}

std::shared_ptr<Resource> ResourceTable::get(std::uint32_t rid) const {
  auto it = resources_.find(rid);
  return it == resources_.end() ? nullptr : it->second;
}

CommandResult ResourceTable::close(std::uint32_t rid) {
  if (resources_.erase(rid) == 0) return CommandResult::fail("resource id " + std::to_string(rid) + " is invalid");
  return CommandResult::ok();
}

HandlerTable ResourceTable::commands() {
  HandlerTable table;
  table["close"] = sync([this](const json& args) {
    auto rid = u32_arg(args, "close", "rid");
    if (!rid) return CommandResult::fail(rid.refusal());
    return close(*rid);
  });
  return table;
}

}  // namespace velmora::bridge
