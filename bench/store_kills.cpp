// Writes of the JSON store killed half-way (SIGKILL at a random moment of a 10 MB write),
// then the clean-up the program runs at start; and documents with names of 248 to 255
// bytes. Prints what stayed behind. Built and run by bench/store_kills.sh.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// Totals over the files found next to the document.
struct Leftovers {
  int files = 0;
  std::uintmax_t bytes = 0;
};

// Counts every entry but the document itself. Paths are compared as text, which works because both
// arguments are built from the same folder path. Sizes are added as they stand, so a half-written
// file counts with the bytes it reached.
Leftovers leftovers(const fs::path& folder, const fs::path& document) {
  Leftovers left;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path() == document) continue;
    ++left.files;
    left.bytes += entry.file_size();
  }
  return left;
}

}  // namespace

int main(int argc, char** argv) {
  const int trials = argc > 1 ? std::atoi(argv[1]) : 40;
  // The process id keeps runs at the same time in separate folders.
  const fs::path folder = fs::temp_directory_path() / ("velmora-store-kills-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path document = folder / "animes.json";
  const std::string text(10u << 20, 'x');
  // Puts a small complete document in place before the first kill, and stops at once if the folder
  // can't be written.
  if (!velmora::platform::write_file_atomically(document, "{}")) return 1;

  // The fixed seed repeats the same list of delays, from 0 to 60 ms, in each run; where in a write
  // a kill lands still depends on the machine.
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> moment_us(0, 60000);
  for (int i = 0; i < trials; ++i) {
    const pid_t writer = ::fork();
    if (writer == 0) {
      // The child writes without end and never reaches the parent's code, so it is still at work
      // when the signal comes. The parent then waits for it, so no writer is alive during the next
      // round or the count.
      for (;;) (void)velmora::platform::write_file_atomically(document, text);
    }
    ::usleep(static_cast<useconds_t>(moment_us(random)));
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
  }
  // Must be taken before the clean-up. One whole 10,485,760-byte leftover prints as 10 MB.
  const Leftovers killed = leftovers(folder, document);
  std::printf("killed writes: %d, files left beside the document: %d (%.0f MB)\n", trials, killed.files,
              static_cast<double>(killed.bytes) / 1e6);
#ifdef WITHOUT_START_CLEANUP
  std::printf("after the start's clean-up: no clean-up in this build\n");
#else
  velmora::platform::remove_stale_temporaries(folder);
  const Leftovers started = leftovers(folder, document);
  std::printf("after the start's clean-up: %d files (%.0f MB)\n", started.files,
              static_cast<double>(started.bytes) / 1e6);
#endif

  int written = 0;
  // Eight lengths, matching the "of 8" below. Common Linux file systems stop at 255 bytes a name,
  // so a temporary name longer than its document's may not fit. Only the failure at 255 is
  // printed; others show up just in the count.
  for (std::size_t length = 248; length <= 255; ++length) {
    const auto result = velmora::platform::write_file_atomically(folder / std::string(length, 'n'), "{}");
    if (result) {
      ++written;
    } else if (length == 255) {
      std::printf("255-byte name: %s\n", result.error().c_str());
    }
  }
  std::printf("names of 248 to 255 bytes written: %d of 8\n", written);
  fs::remove_all(folder);
  return 0;
}
