// Helpers of the document structure tests: output capture, the live-block
// count, fixture files opened as input or output, and records set up the way
// their owners set them up.
#ifndef QUIRE_TESTS_DOCUMENT_TEST_SUPPORT_H
#define QUIRE_TESTS_DOCUMENT_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "output_capture.h"
#include "pdf_builder.h"
#include "quire/quirelib.h"
#include "quire_records.h"

namespace document_test {

using quire_test::leak_checked_test;
using quire_test::live_block_count;
using quire_test::output_of;

inline std::string bytes_of(const buffer_information &buffer) {
  return std::string(reinterpret_cast<const char *>(buffer.p_data), buffer.size);
}

// A buffer holding the given bytes, released at the end of the scope.
class text {
 public:
  explicit text(std::string_view bytes) {
    EXPECT_EQ(copy_data_to_buffer(&buffer_, 0, bytes.data(), static_cast<uint32_t>(bytes.size())),
              1);
  }
  ~text() {
    if (buffer_.is_initialized == 1) free_buffer(&buffer_);
  }
  text(const text &) = delete;
  text &operator=(const text &) = delete;
  const buffer_information *buffer() const { return &buffer_; }
  const unsigned char *at(size_t index) const { return buffer_.p_data + index; }

 private:
  buffer_information buffer_{0, "test_text_buffer", 0, nullptr};
};

// A path in the build tree unique to the running test.
inline std::string test_file_path(const std::string &suffix) {
  const auto *p_info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(p_info->test_suite_name()) + "_" + p_info->name();
  for (char &c : name) {
    if (c == '/') c = '_';
  }
  return std::string(QUIRE_BINARY_DIR) + "/tests/document_" + name + suffix;
}

// A file record with its name set the way the programs set it.
class named_file {
 public:
  explicit named_file(const std::string &path) : path_(path) {
    EXPECT_EQ(init_file_name_of_file_info(&info_, path.c_str()), 1);
  }
  ~named_file() { free_file_information(&info_); }
  named_file(const named_file &) = delete;
  named_file &operator=(const named_file &) = delete;
  file_information *get() { return &info_; }
  const std::string &path() const { return path_; }

 protected:
  file_information info_{{0, "file_information .file_name_buffer_information", 0, nullptr},
                         nullptr};
  std::string path_;
};

// The given bytes written to a file and opened as input.
class input_file : public named_file {
 public:
  explicit input_file(std::string_view bytes, const std::string &suffix = ".pdf")
      : named_file(test_file_path(suffix)), size_(static_cast<uint32_t>(bytes.size())) {
    quire_test::write_binary_file(path_, bytes);
    EXPECT_EQ(open_input_file(&info_), 1);
  }
  ~input_file() {
    if (info_.p_file != nullptr) close_input_file(&info_);
  }
  uint32_t size() const { return size_; }

 private:
  uint32_t size_;
};

// A new output file; finish() closes it and gives its bytes.
class output_file : public named_file {
 public:
  explicit output_file(const std::string &suffix = ".out") : named_file(test_file_path(suffix)) {
    EXPECT_EQ(open_output_file(&info_), 1);
  }
  ~output_file() {
    if (info_.p_file != nullptr) close_output_file(&info_);
  }
  std::string finish() {
    if (info_.p_file != nullptr) {
      close_output_file(&info_);
      info_.p_file = nullptr;
    }
    return quire_test::read_binary_file(path_);
  }
};

// An xref_and_trailer_information as its owner prepares it: nothing allocated,
// every buffer named.
inline xref_and_trailer_information blank_xref_and_trailer() {
  xref_and_trailer_information record{};
  record.xref_section_information.subsection_information_buffer = {
      0, "xref_and_trailer_information .xref_section_information .subsection_information_buffer", 0,
      nullptr};
  file_id_strings_information &ids =
      record.trailer_information.trailer_dictionary_information.file_id_strings_information;
  ids.permanent_id_string_buffer = {0, "permanent_id_string_buffer", 0, nullptr};
  ids.updated_id_string_buffer = {0, "updated_id_string_buffer", 0, nullptr};
  return record;
}

// The record released at the end of the scope.
class xref_record {
 public:
  xref_record() : record_(blank_xref_and_trailer()) {}
  ~xref_record() { free_xref_and_trailer_info(&record_); }
  xref_record(const xref_record &) = delete;
  xref_record &operator=(const xref_record &) = delete;
  xref_and_trailer_information *get() { return &record_; }
  xref_and_trailer_information &operator*() { return record_; }
  xref_and_trailer_information *operator->() { return &record_; }

 private:
  xref_and_trailer_information record_;
};

inline const xref_subsection_information &subsection(const xref_and_trailer_information &record,
                                                     uint32_t index) {
  return quire::subsections_of(record.xref_section_information)[index];
}

inline const xref_entry_information &entry(const xref_and_trailer_information &record,
                                           uint32_t subsection_index, uint32_t entry_index) {
  return quire::entries_of(subsection(record, subsection_index))[entry_index];
}

// A file read through get_xref_and_trailer_info, for the layers above it.
class opened_document {
 public:
  explicit opened_document(std::string_view pdf) : file_(pdf) {
    const std::string output = output_of(
        [&] { result_ = get_xref_and_trailer_info(file_.get(), file_.size(), xref_.get()); });
    EXPECT_EQ(result_, 1) << output;
  }
  file_information *file() { return file_.get(); }
  xref_and_trailer_information *xref() { return xref_.get(); }
  bool is_read() const { return result_ == 1; }

 private:
  input_file file_;
  xref_record xref_;
  int32_t result_ = 0;
};

inline indirect_object_reference ref(uint32_t number, uint32_t generation = 0) {
  return {number, generation};
}

}  // namespace document_test

#endif
