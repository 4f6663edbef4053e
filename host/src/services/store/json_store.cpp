#include "services/store/json_store.h"

#include <system_error>

#include "bridge/args.h"
#include "platform/files.h"
#include "text/utf8.h"

namespace velmora::store {

namespace fs = std::filesystem;
using bridge::CommandResult;

namespace {

constexpr std::string_view kNoAppData = "Не удалось получить путь к AppData";
constexpr std::string_view kNoCacheFolder = "Не удалось создать папку cache";
constexpr std::string_view kNotFound = "Файл не найден";
constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";

}  // namespace

bool is_plain_file_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

JsonStore::JsonStore(std::function<std::optional<fs::path>()> app_data) : app_data_(std::move(app_data)) {}

JsonStore::Location JsonStore::locate(std::string_view filename) const {
  const auto app_data = app_data_();
  if (!app_data || app_data->empty()) return {{}, std::string(kNoAppData)};
  const fs::path folder = *app_data / "cache";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) return {{}, std::string(kNoCacheFolder)};
  if (!is_plain_file_name(filename)) {
    return {{}, "Недопустимое имя файла: \"" + std::string(filename) + "\" (нужно простое имя без папок)"};
  }
  return {folder / fs::path(std::string(filename)), std::nullopt};
}

CommandResult JsonStore::read(std::string_view filename) const {
  const Location at = locate(filename);
  if (at.error) return CommandResult::fail(*at.error);
  std::error_code ec;
  if (!fs::exists(at.path, ec) || ec) return CommandResult::fail(std::string(kNotFound));
  auto text = platform::read_whole_file(at.path);
  if (text.error) return CommandResult::fail(*text.error);
  if (!text::is_valid_utf8(text.bytes)) return CommandResult::fail(std::string(kNotUtf8));
  return CommandResult::ok(std::move(text.bytes));
}

CommandResult JsonStore::write(std::string_view filename, std::string_view data) const {
  const Location at = locate(filename);
  if (at.error) return CommandResult::fail(*at.error);
  // Never in place: a crash or a full disk mid-write must not destroy the document.
  if (auto failure = platform::write_file_atomically(at.path, data)) return CommandResult::fail(*failure);
  return CommandResult::ok();
}

bridge::HandlerTable JsonStore::commands() const {
  bridge::HandlerTable table;
  table["read_json"] = bridge::sync([this](const bridge::json& args) {
    auto filename = bridge::string_arg(args, "read_json", "filename");
    if (!filename) return CommandResult::fail(filename.refusal());
    return read(*filename);
  });
  table["write_json"] = bridge::sync([this](const bridge::json& args) {
    auto filename = bridge::string_arg(args, "write_json", "filename");
    if (!filename) return CommandResult::fail(filename.refusal());
    auto data = bridge::string_arg(args, "write_json", "data");
    if (!data) return CommandResult::fail(data.refusal());
    return write(*filename, *data);
  });
  return table;
}

}  // namespace velmora::store
