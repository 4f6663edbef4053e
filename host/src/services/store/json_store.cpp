#include "services/store/json_store.h"

#include <system_error>

#include "bridge/binder.h"
#include "platform/files.h"
#include "text/utf8.h"

namespace velmora::store {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNoAppData = "Не удалось получить путь к AppData";
constexpr std::string_view kNoCacheFolder = "Не удалось создать папку cache";
constexpr std::string_view kNotFound = "Файл не найден";
constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";

}  // namespace

bool is_plain_file_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

JsonStore::JsonStore(std::function<std::optional<fs::path>()> app_data) : app_data_(std::move(app_data)) {}

Result<fs::path> JsonStore::locate(std::string_view filename) const {
  const auto app_data = app_data_();
  if (!app_data || app_data->empty()) return Failure{std::string(kNoAppData)};
  const fs::path folder = *app_data / "cache";
  if (!platform::create_private_folders(folder)) return Failure{std::string(kNoCacheFolder)};
  if (!is_plain_file_name(filename)) {
    return Failure{"Недопустимое имя файла: \"" + std::string(filename) + "\" (нужно простое имя без папок)"};
  }
  return folder / fs::path(std::string(filename));
}

Result<std::string> JsonStore::read(std::string_view filename) const {
  const auto path = locate(filename);
  if (!path) return path.failure();
  std::error_code ec;
  if (!fs::exists(*path, ec) || ec) return Failure{std::string(kNotFound)};
  // A link placed in the store must not lead the page to a file outside it.
  auto text = platform::read_whole_file(*path, platform::Links::Refuse);
  if (text && !text::is_valid_utf8(*text)) return Failure{std::string(kNotUtf8)};
  return text;
}

Result<void> JsonStore::write(std::string_view filename, std::string_view data) const {
  const auto path = locate(filename);
  if (!path) return path.failure();
  // Never in place: a crash or a full disk mid-write must not destroy the document.
  return platform::write_file_atomically(*path, data);
}

int JsonStore::clean_up_at_start() const {
  const auto app_data = app_data_();
  if (!app_data || app_data->empty()) return 0;
  const fs::path folder = *app_data / "cache";
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return 0;  // made by the first call, as ever
  platform::create_private_folders(folder);
  return platform::remove_stale_temporaries(folder);
}

bridge::HandlerTable JsonStore::commands() const {
  bridge::HandlerTable table;
  bridge::add_command(table, "read_json", {"filename"}, [this](const std::string& filename) { return read(filename); });
  // The document is read in place: a big one is not copied once more on its way to the disk.
  bridge::add_command(table, "write_json", {"filename", "data"},
                      [this](const std::string& filename, std::string_view data) { return write(filename, data); });
  return table;
}

}  // namespace velmora::store
