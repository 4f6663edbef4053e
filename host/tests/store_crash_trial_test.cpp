// write_json killed at random moments: a child process keeps replacing one document through
// the command's handler and is ended with SIGKILL after a random delay. Whatever the moment,
// the document is afterwards the whole text of the last write that completed or of the one
// that was under way, never a mix, a truncation or nothing.
//
// VELMORA_CRASH_RUNS sets the number of runs (default 100); VELMORA_CRASH_SEED repeats a trial.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "services/store/json_store.h"

namespace velmora::store {
namespace {

namespace fs = std::filesystem;
using bridge::json;

constexpr std::string_view kName = "userinfo.json";

// A document of run `run` with parity `n`: large enough that writing it takes a while (the
// kernel cuts a killed process's write short between pages), and different in every part
// from the run's other document, so that a mix of two or a cut-off one never matches either.
std::string document(int run, std::uint32_t n) {
  json doc = {{"run", run}, {"n", n % 2}};
  std::string fill;
  fill.reserve(1 << 20);
  while (fill.size() < (1 << 20)) fill += std::to_string(run) + ":" + std::to_string(n % 2) + ";";
  doc["fill"] = fill;
  return doc.dump(2);
}

std::uint64_t env_number(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// The child: announces each write's number on `announce`, then writes the run's documents in
// turn through write_json (its arguments made beforehand, so the child spends its time
// writing). Ends with 3 when a write fails; otherwise runs until it is killed.
[[noreturn]] void keep_writing(const JsonStore& store, const std::array<json, 2>& args, int announce) {
  const auto table = store.commands();
  const auto& write_json = table.at("write_json");
  for (std::uint32_t n = 1;; ++n) {
    if (::write(announce, &n, sizeof n) != sizeof n) ::_exit(4);
    bool written = false;
    write_json(args[n % 2], [&](const bridge::CommandResult& answer) { written = answer.has_value(); });
    if (!written) ::_exit(3);
  }
}

TEST(StoreCrashTrial, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewWholeDocument) {
  const fs::path app = fs::temp_directory_path() / ("velmora-crash-trial-" + std::to_string(::getpid()));
  fs::remove_all(app);
  const std::shared_ptr<void> cleanup(nullptr, [&app](void*) { fs::remove_all(app); });
  const JsonStore store([app] { return std::optional<fs::path>(app); });
  const int runs = static_cast<int>(env_number("VELMORA_CRASH_RUNS", 100));
  const auto seed = env_number("VELMORA_CRASH_SEED", std::random_device{}());
  SCOPED_TRACE("VELMORA_CRASH_SEED=" + std::to_string(seed));
  std::mt19937_64 random(seed);

  // The delays span a few writes, measured here, so kills land before, within and after them.
  std::string old_text = document(0, 0);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(store.write(kName, old_text).has_value());
  const auto one_write =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  std::uniform_int_distribution<std::int64_t> delay_us(0, std::max<std::int64_t>(3 * one_write.count(), 2000));

  int kept_old = 0, took_new = 0;
  for (int run = 1; run <= runs; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const std::array<json, 2> args{json{{"filename", kName}, {"data", document(run, 0)}},
                                   json{{"filename", kName}, {"data", document(run, 1)}}};
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_fds[0]);
      keep_writing(store, args, pipe_fds[1]);
    }
    ::close(pipe_fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended by itself with status " << status << " (3: write_json failed)";

    std::uint32_t announced = 0, n = 0;
    while (::read(pipe_fds[0], &n, sizeof n) == sizeof n) announced = n;
    ::close(pipe_fds[0]);

    // The write under way was `announced`; the one before it completed.
    const auto text = store.read(kName);
    ASSERT_TRUE(text.has_value()) << "the document is lost: " << text.error();
    const std::string under_way = announced > 0 ? document(run, announced) : old_text;
    const std::string completed = announced > 1 ? document(run, announced - 1) : old_text;
    if (*text == under_way && announced > 0) {
      ++took_new;
    } else {
      ASSERT_EQ(*text, completed) << "the document is torn: " << text->size() << " bytes, beginning "
                                  << text->substr(0, 40);
      ++kept_old;
    }
    ASSERT_FALSE(json::parse(*text, nullptr, false).is_discarded());
    old_text = *text;
  }
  std::cout << "crash trial: " << runs << " kills; the write under way had landed " << took_new
            << " times, the earlier document stood " << kept_old << " times\n";
}

}  // namespace
}  // namespace velmora::store
