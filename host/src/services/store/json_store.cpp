#include "services/store/json_store.h"

#include <system_error>

#include "bridge/args.h"
#include "platform/files.h"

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

bool is_valid_utf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;   // no overlong forms
      if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
      return false;
    }
    if (i + length > n || s[i + 1] < low || s[i + 1] > high) return false;
    for (size_t k = 2; k < length; ++k) {
      if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
    }
    i += length;
  }
  return true;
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
  if (!is_valid_utf8(text.bytes)) return CommandResult::fail(std::string(kNotUtf8));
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
