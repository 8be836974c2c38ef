// Whole program runs for the program-stage fuzz targets. Each target is one
// program's sources (the framework, the output rewriter and the program's own
// part) compiled in with its entry point renamed to quire_program_main. A run
// writes the fuzzer's bytes to in.pdf in a private folder, runs the program on
// in.pdf and out.pdf (takeleaf: on in.pdf alone, writing in<N>.dat) with fixed
// options, and then requires:
//   - the live-block count back at zero (no leak, no double free);
//   - in.pdf unchanged;
//   - an exit status of 0 or 1;
//   - after exit status 0, an input that the library reads, and an output PDF
//     file that it reads again (table, trailer, page tree) with as many pages
//     as the input (fitleaf, which reads what the library refuses: an output
//     that the library reads). With
//     QUIRE_FUZZ_STRICT_OUTPUT=1 also every in-use table entry of the output
//     must point at its own "N G obj" header.
// Any breach aborts, which libFuzzer reports as a crash with the input.
#ifndef QUIRE_FUZZ_PROGRAM_TARGET_H
#define QUIRE_FUZZ_PROGRAM_TARGET_H

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "quire_records.h"
#include "target_support.h"

int quire_program_main(int argument_count, char *argument_texts[]);

namespace quire_fuzz_program {

struct program_setup {
  const char *program_name;
  std::vector<std::string> options;          // before the file names
  std::map<std::string, std::string> files;  // written once into the folder
  bool writes_pdf = true;                    // false: takeleaf, which writes page data files
  // fitleaf: any input may succeed; its output must then read back.
  bool reads_inputs_outside_profile = false;
};

inline std::string read_whole_file(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void write_whole_file(const std::string &path, const uint8_t *data, size_t size) {
  std::FILE *p_file = std::fopen(path.c_str(), "wb");
  if (p_file == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, p_file) != size) std::abort();
  std::fclose(p_file);
}

[[noreturn]] inline void fail(const char *what) {
  std::fprintf(stderr, "program-stage check failed: %s\n", what);
  std::abort();
}

// The library's reading stages on a file: the number of pages, or -1 when
// they refuse it. With is_strict set, every in-use table entry must also
// point at its own header.
inline long read_back(const std::string &path, bool is_strict) {
  file_information file;
  quire::name_buffer(file.file_name_buffer_information, "file .file_name_buffer_information");
  if (!init_file_name_of_file_info(&file, path.c_str())) return -1;
  xref_and_trailer_information table;
  quire::name_xref_and_trailer_buffers(table, "subsections", "permanent_id", "updated_id");
  page_objects_information pages;
  quire::name_page_list(pages, "pages");

  long result = -1;
  if (open_input_file(&file)) {
    uint32_t file_size = 0;
    int32_t is_linearized = 0;
    if (get_file_size(&file, &file_size) &&
        is_pdf_file_linearized(&file, file_size, &is_linearized) && !is_linearized &&
        get_xref_and_trailer_info(&file, file_size, &table) &&
        get_page_objects_information(&file, &table, &pages)) {
      result = pages.number_of_page_objects;
    }
    if (result >= 0 && is_strict) {
      const xref_subsection_information *p_subsections =
          quire::subsections_of(table.xref_section_information);
      for (uint32_t i = 0; i < table.xref_section_information.number_of_subsections; ++i) {
        const xref_entry_information *p_entries = quire::entries_of(p_subsections[i]);
        for (uint32_t j = 0; j < p_subsections[i].number_of_entries; ++j) {
          if (p_entries[j].entry_type_code != 0) continue;
          const indirect_object_reference reference{p_subsections[i].first_object_number + j,
                                                    p_entries[j].generation_number};
          entity_information object;
          object.is_initialized = 0;
          object.variable_name = "object";
          if (!get_indirect_object(&file, &table, &reference, &object)) {
            result = -1;
          } else {
            free_entity_information(&object);
          }
        }
      }
    }
    if (pages.page_object_information_buffer.is_initialized) {
      free_buffer(&pages.page_object_information_buffer);
    }
    close_input_file(&file);
  }
  free_xref_and_trailer_info(&table);
  free_file_information(&file);
  return result;
}

inline int run_program_stages(const uint8_t *data, size_t size, const program_setup &setup) {
  static const std::string folder = [&setup] {
    char pattern[] = "/tmp/quire_fuzz_program_XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    const std::string path = pattern;
    for (const auto &[name, bytes] : setup.files) {
      write_whole_file(path + "/" + name, reinterpret_cast<const uint8_t *>(bytes.data()),
                       bytes.size());
    }
    return path;
  }();
  static const bool is_strict = [] {
    const char *p_text = std::getenv("QUIRE_FUZZ_STRICT_OUTPUT");
    return p_text != nullptr && std::strcmp(p_text, "1") == 0;
  }();
  quire_fuzz::silence_standard_output();

  const std::string input_path = folder + "/in.pdf";
  const std::string output_path = folder + "/out.pdf";
  write_whole_file(input_path, data, size);
  unlink(output_path.c_str());

  std::vector<std::string> texts{setup.program_name};
  texts.insert(texts.end(), setup.options.begin(), setup.options.end());
  texts.push_back(input_path);
  if (setup.writes_pdf) texts.push_back(output_path);
  std::vector<char *> argv;
  for (std::string &text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  const int exit_status = quire_program_main(static_cast<int>(texts.size()), argv.data());
  std::fflush(stdout);
  quire_fuzz::require_balanced_allocations();
  if (exit_status != 0 && exit_status != 1) fail("exit status other than 0 or 1");
  const std::string input_after = read_whole_file(input_path);
  if (input_after.size() != size ||
      (size != 0 && std::memcmp(input_after.data(), data, size) != 0)) {
    fail("the input file changed");
  }
  if (exit_status == 0 && setup.reads_inputs_outside_profile) {
    if (read_back(output_path, is_strict) < 0)
      fail("success with an output that does not read back");
    quire_fuzz::require_balanced_allocations();
  } else if (exit_status == 0) {
    const long input_pages = read_back(input_path, false);
    quire_fuzz::require_balanced_allocations();
    if (input_pages < 0) fail("success on an input the reading stages refuse");
    if (setup.writes_pdf) {
      const long output_pages = read_back(output_path, is_strict);
      quire_fuzz::require_balanced_allocations();
      if (output_pages != input_pages) fail("success with an output that does not read back");
    }
  }
  unlink(output_path.c_str());
  if (!setup.writes_pdf) {
    // takeleaf's data files go, so that the next run starts with none.
    for (int page = 1; page <= 64; ++page) {
      unlink((folder + "/in" + std::to_string(page) + ".dat").c_str());
    }
  }
  return 0;
}

}  // namespace quire_fuzz_program

#endif
