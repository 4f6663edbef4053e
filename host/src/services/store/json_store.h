// The JSON store: named text documents in the per-user "cache" folder, read and written
// whole by the commands read_json and write_json.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/command.h"

namespace velmora::store {

class JsonStore {
 public:
  // `app_data` gives the per-user application-data folder of the program (the store is
  // its "cache" sub-folder), or nullopt when the system cannot tell it.
  explicit JsonStore(std::function<std::optional<std::filesystem::path>()> app_data);

  Result<std::string> read(std::string_view filename) const;
  Result<void> write(std::string_view filename, std::string_view data) const;

  // Run at start: removes what writes killed half-way left in the store folder (their
  // temporaries only) and narrows the folder, when it exists, to the owner. Answers how
  // many temporaries were removed.
  int clean_up_at_start() const;

  // The handlers of read_json and write_json, arguments taken in table order.
  bridge::HandlerTable commands() const;

 private:
  // The file's place in the store, creating the folder when needed.
  Result<std::filesystem::path> locate(std::string_view filename) const;

  std::function<std::optional<std::filesystem::path>()> app_data_;
};

// One plain file name: not empty, not "." or "..", without "/", "\", ":" or NUL.
bool is_plain_file_name(std::string_view name);

}  // namespace velmora::store
