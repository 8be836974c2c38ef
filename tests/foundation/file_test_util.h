// Helpers of the file tests: a scratch directory per test and file records
// that close and free themselves.
#ifndef QUIRE_TESTS_FOUNDATION_FILE_TEST_UTIL_H
#define QUIRE_TESTS_FOUNDATION_FILE_TEST_UTIL_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "quire/quirelib.h"

namespace foundation_test {

// A directory of its own for each test, removed afterwards.
class scratch_directory_test : public testing::Test {
 protected:
  void SetUp() override {
    std::string test_name = testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameterised tests have names such as "Reads/WholeFile".
    std::replace(test_name.begin(), test_name.end(), '/', '_');
    std::string unique = std::to_string(std::random_device{}());
    directory_ = std::filesystem::temp_directory_path() / ("quire_" + test_name + "_" + unique);
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override {
    std::error_code error;
    std::filesystem::remove_all(directory_, error);
  }

  std::string path(const std::string &name) const { return (directory_ / name).string(); }

  std::string make_file(const std::string &name, std::string_view bytes) const {
    const std::string file_path = path(name);
    std::ofstream stream(file_path, std::ios::binary);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(stream.good()) << file_path;
    return file_path;
  }

  static std::string contents_of(const std::string &file_path) {
    std::ifstream stream(file_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
  }

  std::filesystem::path directory_;
};

// A file record with its name set as the programs set it. A stream still open
// at the end of the scope is closed directly, so a test that closes through
// the library clears p_file afterwards.
struct test_file : file_information {
  explicit test_file(const std::string &name) {
    file_name_buffer_information = {0,
                                    "p_input_file_information -> file_information "
                                    ".file_name_buffer_information",
                                    0, nullptr};
    p_file = nullptr;
    EXPECT_EQ(init_file_name_of_file_info(this, name.c_str()), 1);
  }
  ~test_file() {
    if (p_file != nullptr) std::fclose(p_file);
    free_file_information(this);
  }
  test_file(const test_file &) = delete;
  test_file &operator=(const test_file &) = delete;
};

}  // namespace foundation_test

#endif
