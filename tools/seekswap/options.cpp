// seekswap's command line: /fs or /ff the data to find, /rs, /rf or /rn what
// to put in their place, /p the page, /o the occurrence on each page. The
// output may be neither the find nor the replace file.
//
// A find option counts as given once the search data are in their buffer, a
// replacement option once the replacement data are (or /rn was seen): a
// failed option leaves its buffer not initialised.
#include <cstdio>
#include <cstring>

#include "tool_buffer_guard.h"
#include "tool_framework.h"
#include "tool_output.h"

namespace {

// The names of the find and replace files read (texts of the command line,
// which live for the whole run); null when the data came another way.
const char *p_find_file_name = nullptr;
const char *p_replace_file_name = nullptr;

uint32_t text_length(const char *text) {
  return static_cast<uint32_t>(std::strlen(text));
}

bool is_find_option_accepted(const command_line_option *p_command_line_option) {
  return p_command_line_option->search_data_buffer_info.is_initialized == 1;
}

bool is_replace_option_accepted(const command_line_option *p_command_line_option) {
  return p_command_line_option->replace_data_buffer_info.is_initialized == 1 ||
         p_command_line_option->is_replace_with_no_data == 1;
}

// Reads the whole file named file_name into p_data. The name is held for the
// read in a temporary buffer named name_buffer_variable; an empty file is
// refused with empty_file_format, which shows the name.
int32_t read_data_file(const char *file_name, const char *name_buffer_variable,
                       const char *empty_file_format, buffer_information *p_data) {
  buffer_information file_name_buffer_info;
  name_buffer(file_name_buffer_info, name_buffer_variable);
  buffer_release_guard file_name_release(file_name_buffer_info);
  if (copy_data_to_buffer(&file_name_buffer_info, 0, file_name, text_length(file_name) + 1) == 0) {
    return 0;
  }
  const char *p_name = reinterpret_cast<const char *>(file_name_buffer_info.p_data);
  int32_t is_file_empty = 0;
  if (read_file_into_buffer(p_name, &is_file_empty, p_data) == 0) return 0;
  if (is_file_empty == 1) {
    print_output(empty_file_format, p_name);
    return 0;
  }
  return 1;
}

// /fs or /ff: kind is the letter after the "f", data the text after that.
int32_t handle_find_option(const char *parameter, char kind, const char *data,
                           command_line_option *p_command_line_option) {
  if (is_find_option_accepted(p_command_line_option)) {
    print_output("ERROR - Only one /f option may be specified.\n");
    return 0;
  }
  buffer_information *p_search_data = &p_command_line_option->search_data_buffer_info;
  switch (kind) {
    case 'S':
      if (data[0] == '\0') {
        print_output("ERROR - Find string missing after option /fs.\n");
        return 0;
      }
      return copy_data_to_buffer(p_search_data, 0, data, text_length(data));
    case 'F':
      if (data[0] == '\0') {
        print_output("ERROR - Find file name missing after option /ff.\n");
        return 0;
      }
      p_find_file_name = data;
      return read_data_file(data, "search_file_name_buffer_info",
                            "ERROR - The size of the find file [%s] is zero.\n", p_search_data);
    default:
      return print_unrecognized_parameter(parameter);
  }
}

// /rs, /rf or /rn: kind is the letter after the "r", data the text after that.
int32_t handle_replace_option(const char *parameter, char kind, const char *data,
                              command_line_option *p_command_line_option) {
  if (is_replace_option_accepted(p_command_line_option)) {
    print_output("ERROR - Only one /r option may be specified.\n");
    return 0;
  }
  buffer_information *p_replace_data = &p_command_line_option->replace_data_buffer_info;
  switch (kind) {
    case 'S':
      if (data[0] == '\0') {
        print_output("ERROR - Replacement string missing after option /rs.\n");
        return 0;
      }
      if (copy_data_to_buffer(p_replace_data, 0, data, text_length(data)) == 0) return 0;
      p_command_line_option->is_replace_with_no_data = 0;
      return 1;
    case 'F':
      if (data[0] == '\0') {
        print_output("ERROR - Replacement file name missing after option /rf.\n");
        return 0;
      }
      p_replace_file_name = data;
      if (read_data_file(data, "replace_file_name_buffer_info",
                         "ERROR - The size of the replacement file [%s] is zero.\n",
                         p_replace_data) == 0) {
        return 0;
      }
      p_command_line_option->is_replace_with_no_data = 0;
      return 1;
    case 'N':
      // Anything after /rn is ignored.
      p_command_line_option->is_replace_with_no_data = 1;
      return 1;
    default:
      return print_unrecognized_parameter(parameter);
  }
}

int32_t handle_option_letter(char option_letter, const char *parameter, const char *option_value,
                             command_line_option *p_command_line_option) {
  switch (option_letter) {
    case 'F':
    case 'R': {
      // The kind letter; at the end of the text it is the terminator, which
      // no kind matches, and the data are then not looked at.
      const char kind = to_upper_ascii(option_value[0]);
      const char *data = option_value[0] == '\0' ? option_value : option_value + 1;
      return option_letter == 'F'
                 ? handle_find_option(parameter, kind, data, p_command_line_option)
                 : handle_replace_option(parameter, kind, data, p_command_line_option);
    }
    case 'P':
      p_command_line_option->selected_page_number =
          static_cast<uint32_t>(read_decimal_int32(option_value));
      return 1;
    case 'O':
      p_command_line_option->selected_occurrence_number =
          static_cast<uint32_t>(read_decimal_int32(option_value));
      return 1;
    default:
      return print_unrecognized_parameter(parameter);
  }
}

// Every page, every occurrence; the data buffers are named by
// init_command_line_option and filled by the options.
int32_t set_default_options(command_line_option *p_command_line_option) {
  p_command_line_option->selected_page_number = 0;
  p_command_line_option->selected_occurrence_number = 0;
  p_command_line_option->is_replace_with_no_data = 0;
  p_find_file_name = nullptr;
  p_replace_file_name = nullptr;
  return 1;
}

// The options are checked for completeness before the file names are looked
// at.
int32_t check_find_and_replace_options(const command_line_option *p_command_line_option) {
  if (!is_find_option_accepted(p_command_line_option)) {
    print_output("ERROR - One of the following options must be specified: /fs or /ff.\n");
    return 0;
  }
  if (!is_replace_option_accepted(p_command_line_option)) {
    print_output("ERROR - One of the following options must be specified: /rs or /rf or /rn.\n");
    return 0;
  }
  return 1;
}

}  // namespace

int32_t check_output_is_no_option_file(const pdf_file_information *, const command_line_option *,
                                       const char *output_file_name) {
  for (const char *p_file_name : {p_find_file_name, p_replace_file_name}) {
    if (p_file_name != nullptr && are_names_of_one_file(output_file_name, p_file_name)) {
      print_output("ERROR - The output file [%s] is the same file as the input file [%s].\n",
                   output_file_name, p_file_name);
      return 0;
    }
  }
  return 1;
}

const command_line_rules program_command_line_rules = {
    .number_of_file_names = 2,
    .set_default_options = set_default_options,
    .handle_option_letter = handle_option_letter,
    .check_options = check_find_and_replace_options,
};

int32_t init_command_line_option(command_line_option *p_command_line_option) {
  name_buffer(p_command_line_option->search_data_buffer_info,
              "p_command_line_option -> search_data_buffer_info");
  name_buffer(p_command_line_option->replace_data_buffer_info,
              "p_command_line_option -> replace_data_buffer_info");
  return 1;
}

int32_t free_command_line_option(command_line_option *p_command_line_option) {
  if (p_command_line_option->search_data_buffer_info.is_initialized == 1) {
    free_buffer(&p_command_line_option->search_data_buffer_info);
  }
  if (p_command_line_option->replace_data_buffer_info.is_initialized == 1) {
    free_buffer(&p_command_line_option->replace_data_buffer_info);
  }
  return 1;
}
