#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "engine/prefs/preference_store.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

using ::test_support::TempFolder;

constexpr int kKills = 200;
constexpr std::uint32_t kSeed = 0x5eed;
constexpr int kShortestDelayUs = 300;
constexpr int kLongestDelayUs = 6000;
// The child never gets near this before it is killed; reaching it is a failure.
constexpr std::uint32_t kMaxWrites = 1'000'000;

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string Key(std::uint32_t index) { return Widen("key " + std::to_string(index)); }

// Starts with its run so a survivor from an earlier run can be recognised; its length varies so
// replacing it moves pages; the lone surrogate and NUL make a torn or re-encoded value visible.
std::u16string Value(std::uint32_t index, int run) {
  std::u16string value = Widen("run " + std::to_string(run) + " key " + std::to_string(index) + " ");
  value += std::u16string{0xD800, 0};
  value.append(((index * 7 + static_cast<std::uint32_t>(run)) % 13) * 97,
               static_cast<char16_t>(u'a' + run % 26));
  return value;
}

// The run a stored value was written in, or -1 when it has no run prefix.
int RunOf(const std::u16string& value) {
  const std::u16string prefix = u"run ";
  if (value.compare(0, prefix.size(), prefix) != 0) {
    return -1;
  }
  int run = 0;
  for (size_t i = prefix.size(); i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i) {
    run = run * 10 + (value[i] - u'0');
  }
  return run;
}

enum ChildExit : int { kReportFailed = 2, kThrew, kReadAValueNotYetWritten, kRanOut };

// In the child: an index goes down the pipe only after its SetString returned, so whatever the
// parent has read is a write the store promised to keep. Each write follows a read of the same key,
// as the game reads a count before storing the next.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& file, int run, int reportFd) {
  try {
    auto store = PreferenceStore::Open(file);
    for (std::uint32_t i = 0; i < kMaxWrites; ++i) {
      if (store->GetString(Key(i), u"") == Value(i, run)) {
        _exit(kReadAValueNotYetWritten);
      }
      store->SetString(Key(i), Value(i, run));
      if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
        _exit(kReportFailed);
      }
    }
  } catch (...) {
    _exit(kThrew);
  }
  _exit(kRanOut);
}

// Each report is one 4-byte write, which a pipe never splits. Reads until `until` reports have come
// in all or the pipe is closed; returns the count so far.
std::uint32_t ReadReports(int fd, std::uint32_t count, std::uint32_t until) {
  std::uint32_t index = 0;
  while (count < until && read(fd, &index, sizeof index) == static_cast<ssize_t>(sizeof index)) {
    EXPECT_EQ(index, count) << "reports out of order";
    ++count;
  }
  return count;
}

// Reported writes read back from this run; anything after them is absent or intact from any run.
void CheckStore(const std::filesystem::path& file, int run, std::uint32_t reported,
                std::uint32_t keysTouched) {
  std::unique_ptr<PreferenceStore> store;
  ASSERT_NO_THROW(store = PreferenceStore::Open(file));
  for (std::uint32_t i = 0; i < reported; ++i) {
    ASSERT_EQ(store->GetString(Key(i), u"absent"), Value(i, run)) << "key " << i;
  }
  for (std::uint32_t i = reported; i < keysTouched; ++i) {
    if (store->HasKey(Key(i))) {
      const std::u16string value = store->GetString(Key(i), u"");
      const int writtenIn = RunOf(value);
      ASSERT_TRUE(writtenIn >= 0 && writtenIn <= run) << "key " << i;
      ASSERT_EQ(value, Value(i, writtenIn)) << "key " << i;
    }
  }
}

// Odd runs time the kill from the fork, so it can land in the open and its recovery of the last
// kill; even runs time it from the first reported write, so it lands among writes even when a
// loaded machine makes opening slow.
TEST(PreferenceStoreCrash, KilledWriterNeverLosesAReportedWrite) {
  TempFolder folder{"prefs"};
  const std::filesystem::path file = folder.Path() / "prefs.db";
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int> delayUs(kShortestDelayUs, kLongestDelayUs);
  std::uint32_t keysTouched = 0;

  for (int run = 0; run < kKills; ++run) {
    SCOPED_TRACE("run " + std::to_string(run) + " of seed " + std::to_string(kSeed));
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // The test process runs no other threads here, so the child gets a consistent copy of it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      WriteUntilKilled(file, run, pipeFds[1]);
    }
    close(pipeFds[1]);
    std::uint32_t reported = ReadReports(pipeFds[0], 0, run % 2 == 0 ? 1 : 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    reported = ReadReports(pipeFds[0], reported, UINT32_MAX);
    close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child ended by itself with " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

    // The write in flight at the kill may or may not have landed.
    keysTouched = std::max(keysTouched, reported + 1);
    ASSERT_NO_FATAL_FAILURE(CheckStore(file, run, reported, keysTouched));
  }
}

}  // namespace
}  // namespace engine
