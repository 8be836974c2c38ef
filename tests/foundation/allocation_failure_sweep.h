// Makes each allocation of a scenario fail in turn, in a child process of its
// own, and checks that every such failure leaves no live block behind. This
// needs a library built with QUIRE_ALLOCATION_FAILURE_INJECTION; with any other
// build the sweep is skipped.
#ifndef QUIRE_TESTS_FOUNDATION_ALLOCATION_FAILURE_SWEEP_H
#define QUIRE_TESTS_FOUNDATION_ALLOCATION_FAILURE_SWEEP_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "foundation_test_util.h"

#if GTEST_HAS_DEATH_TEST && !defined(_WIN32)
#define QUIRE_HAS_ALLOCATION_FAILURE_SWEEP 1

namespace foundation_test {

// Sets an environment variable for the scope and removes it afterwards.
class scoped_environment_variable {
 public:
  scoped_environment_variable(const char *name, const std::string &value) : name_(name) {
    setenv(name, value.c_str(), 1);
  }
  ~scoped_environment_variable() { unsetenv(name_); }
  scoped_environment_variable(const scoped_environment_variable &) = delete;
  scoped_environment_variable &operator=(const scoped_environment_variable &) = delete;

 private:
  const char *name_;
};

// Runs the scenario with its messages discarded: they are expected, and many.
template <typename Scenario>
void run_quietly(Scenario &scenario) {
  std::fflush(stdout);
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::exit(2);
  scenario();
}

// Runs `scenario` once to learn how many allocations it makes, then once per
// allocation with that one failing. Each run happens in a fresh child process
// (the library reads the failing number once per process) and must end with a
// live-block count of 0.
//
// The children re-run the test from its start, so what they need from the
// parent comes through the environment they inherit: the name of the file
// that receives the allocation count, and then the count itself.
template <typename Scenario>
void sweep_allocation_failures(Scenario scenario) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr const char *count_file_variable = "QUIRE_ALLOCATION_COUNT_FILE";
  constexpr const char *known_count_variable = "QUIRE_SWEEP_ALLOCATION_COUNT";
  const char *known_count = std::getenv(known_count_variable);
  const char *inherited_count_file = std::getenv(count_file_variable);
  const std::string count_file =
      inherited_count_file != nullptr
          ? std::string(inherited_count_file)
          : (std::filesystem::temp_directory_path() /
             ("quire_allocation_count_" + std::to_string(std::random_device{}())))
                .string();

  long allocation_count = -1;
  {
    std::optional<scoped_environment_variable> count_file_setting;
    if (known_count == nullptr) count_file_setting.emplace(count_file_variable, count_file);
    EXPECT_EXIT(
        {
          run_quietly(scenario);
          std::exit(live_block_count() == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << "the scenario leaks without any failure";
  }
  if (known_count != nullptr) {
    allocation_count = std::strtol(known_count, nullptr, 10);
  } else {
    std::ifstream count_stream(count_file);
    if (!(count_stream >> allocation_count)) allocation_count = -1;
    count_stream.close();
    std::error_code error;
    std::filesystem::remove(count_file, error);
  }
  if (allocation_count < 0) {
    GTEST_SKIP() << "the library was built without QUIRE_ALLOCATION_FAILURE_INJECTION";
  }
  EXPECT_GT(allocation_count, 0);
  const scoped_environment_variable count_setting(known_count_variable,
                                                  std::to_string(allocation_count));
  for (long failing = 1; failing <= allocation_count; ++failing) {
    const scoped_environment_variable failing_setting("QUIRE_FAIL_ALLOCATION",
                                                      std::to_string(failing));
    EXPECT_EXIT(
        {
          run_quietly(scenario);
          std::exit(live_block_count() == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << "live blocks left when allocation " << failing << " of " << allocation_count << " fails";
  }
}

}  // namespace foundation_test

#endif
#endif
