// The part of the command line that all programs share: the help request, the
// parameter count, the option loop, the file names and the help hint.
#include <cstdio>
#include <cstring>

#include "tool_framework.h"
#include "tool_output.h"

namespace {

// An empty parameter is no option, since its first character is the terminator. File names may
// start with a slash too, so the option loop must keep them away from this test.
bool is_option_text(const char *parameter) {
  return parameter[0] == '/' || parameter[0] == '-';
}

// The block can be read as a C string only because copy_file_name_to_record stores the terminator
// as well. The pointer is of no use once the buffer has been freed.
const char *file_name_of(const file_information &file) {
  return reinterpret_cast<const char *>(file.file_name_buffer_information.p_data);
}

}  // namespace

int32_t is_help_request(int32_t argument_count, char *argument_texts[]) {
  // The count is tested first, so argument_texts[1] is read only when it exists. A lone "/" is
  // harmless: its second character is the terminator, which is not '?'.
  return argument_count == 2 && is_option_text(argument_texts[1]) && argument_texts[1][1] == '?';
}

int32_t check_parameter_count(int32_t argument_count, int32_t number_of_file_names) {
  // argument_count includes the program name, hence the - 1. Options count as well, so this is
  // just a lower bound: with two file names, one parameter fails and two or more pass.
  if (argument_count - 1 >= number_of_file_names) return 1;
  if (number_of_file_names == 1) {
    print_output("ERROR - There must be at least 1 command-line parameter.\n");
  } else {
    print_output("ERROR - There must be at least %d command-line parameters.\n",
                 static_cast<int>(number_of_file_names));
  }
  return 0;
}

// Hands each option to the program's handler and stops at the first one refused. The handler has
// printed the reason by then, so nothing is printed here.
int32_t examine_options(int32_t argument_count, char *argument_texts[],
                        int32_t number_of_file_names, option_letter_handler handle_option_letter,
                        command_line_option *p_command_line_option) {
  // The last number_of_file_names arguments are file names and never options. With five arguments
  // and two file names, only indexes 1 and 2 are examined, so a path such as /tmp/a.pdf in last
  // place is not taken for an option.
  for (int32_t index = 1; index < argument_count - number_of_file_names; ++index) {
    const char *parameter = argument_texts[index];
    if (!is_option_text(parameter)) continue;
    // A lone "/" has no letter: the letter is then the terminator, which no
    // program knows, and the value is empty.
    const char *option_value = parameter[1] == '\0' ? parameter + 1 : parameter + 2;
    // The letter arrives in upper case, so handlers compare with capitals only. "/p12" gives the
    // letter P and the value "12", while the whole parameter goes along for error messages.
    if (handle_option_letter(to_upper_ascii(parameter[1]), parameter, option_value,
                             p_command_line_option) == 0) {
      return 0;
    }
  }
  return 1;
}

// The result is 0 so that a handler can print the message and refuse the option in one return
// statement.
int32_t print_unrecognized_parameter(const char *parameter) {
  print_output("ERROR - Unrecognized command-line parameter [%s].\n", parameter);
  return 0;
}

// Changes only a to z and, unlike toupper, doesn't depend on the locale or need a cast for
// negative char values. Everything else, the terminator included, comes back unchanged.
char to_upper_ascii(char character) {
  return (character >= 'a' && character <= 'z') ? static_cast<char>(character - 'a' + 'A')
                                                : character;
}

int32_t get_page_number_option_value(const char *option_value, uint32_t *p_selected_page_number) {
  // The value must follow the letter directly, as in /p12; an empty value means that the option
  // ended after its letter.
  if (option_value[0] == '\0') {
    print_output("ERROR - Page number missing after option /p.\n");
    return 0;
  }
  *p_selected_page_number = static_cast<uint32_t>(read_decimal_int32(option_value));
  return 1;
}

// Must run before the options are examined, or it would wipe out a page number given on the
// command line.
int32_t set_default_page_option(command_line_option *p_command_line_option) {
  p_command_line_option->selected_page_number = 0;
  return 1;
}

// A ready-made handler for programs whose one option is /p; any other letter is reported as
// unrecognized.
int32_t handle_page_option_letter(char option_letter, const char *parameter,
                                  const char *option_value,
                                  command_line_option *p_command_line_option) {
  if (option_letter != 'P') return print_unrecognized_parameter(parameter);
  return get_page_number_option_value(option_value, &p_command_line_option->selected_page_number);
}

int32_t copy_file_name_to_record(file_information *p_file_information, const char *file_name) {
  // The + 1 copies the terminator too, which file_name_of and the comparison of the names depend
  // on.
  return copy_data_to_buffer(&p_file_information->file_name_buffer_information, 0, file_name,
                             static_cast<uint32_t>(strlen(file_name) + 1));
}

int32_t copy_file_names(int32_t argument_count, char *argument_texts[],
                        pdf_file_information *p_input_file_information,
                        output_pdf_file_information *p_output_file_information) {
  // The input name comes second to last and the output name last, so check_parameter_count must
  // have passed before. If the second copy fails, the first name stays allocated until
  // fail_command_line frees it.
  return copy_file_name_to_record(&p_input_file_information->file_information,
                                  argument_texts[argument_count - 2]) != 0 &&
         copy_file_name_to_record(&p_output_file_information->file_information,
                                  argument_texts[argument_count - 1]) != 0;
}

int32_t check_file_names_not_equal(const pdf_file_information *p_input_file_information,
                                   const output_pdf_file_information *p_output_file_information) {
  const char *input_file_name = file_name_of(p_input_file_information->file_information);
  int32_t is_equal = 0;
  // The return value tells whether the comparison worked, and is_equal holds its outcome. Case is
  // ignored, so In.pdf and IN.PDF count as the same file and are refused.
  if (compare_strings_case_insensitiv(input_file_name,
                                      file_name_of(p_output_file_information->file_information),
                                      &is_equal) == 0) {
    return 0;
  }
  if (is_equal) {
    print_output("ERROR - The input file name and output file name [%s] are equal.\n",
                 input_file_name);
    return 0;
  }
  return 1;
}

int32_t print_help_hint(void) {
  // The leading line feed sets the hint apart from the error message printed before it.
  print_output(
      "\nFor help, run the command \"%s /? |more\" or run the command\n\"%s /? >help.txt\" and "
      "open the file help.txt in a text editor.\n",
      this_program.program_name, this_program.program_name);
  return 1;
}

int32_t fail_command_line(pdf_file_information *p_input_file_information,
                          output_pdf_file_information *p_output_file_information) {
  buffer_information &input_name =
      p_input_file_information->file_information.file_name_buffer_information;
  buffer_information &output_name =
      p_output_file_information->file_information.file_name_buffer_information;
  // A refusal can come before either name was copied, and programs with one file name never fill
  // the output name. Both records must therefore arrive with a valid is_initialized flag.
  if (input_name.is_initialized) free_buffer(&input_name);
  if (output_name.is_initialized) free_buffer(&output_name);
  print_help_hint();
  return 0;
}

int32_t get_common_command_line(int32_t argument_count, char *argument_texts[],
                                int32_t *p_is_help_requested,
                                pdf_file_information *p_input_file_information,
                                output_pdf_file_information *p_output_file_information,
                                command_line_option *p_command_line_option,
                                const command_line_rules &rules) {
  // Help is tested before anything else, because a lone /? would fail the parameter count of a
  // program that needs two file names.
  if (is_help_request(argument_count, argument_texts)) {
    *p_is_help_requested = 1;
    // Success here means only that help was asked for: no defaults, options or file names have
    // been set. The caller must look at the help flag before using them.
    return 1;
  }
  const int32_t number_of_file_names = rules.number_of_file_names;
  // The lambda is called at once, so each refusal inside it is a plain return false that leads to
  // the single cleanup below.
  const bool is_accepted = [&] {
    if (check_parameter_count(argument_count, number_of_file_names) == 0) return false;
    // Defaults come first so that the options examined next can replace them.
    if (rules.set_default_options(p_command_line_option) == 0) return false;
    if (examine_options(argument_count, argument_texts, number_of_file_names,
                        rules.handle_option_letter, p_command_line_option) == 0) {
      return false;
    }
    // Runs after the whole loop, when combinations of options can be judged. A null pointer means
    // that the program has no such check.
    if (rules.check_options != nullptr && rules.check_options(p_command_line_option) == 0) {
      return false;
    }
    // With one file name the last argument is the input. The output record stays untouched, and
    // the checks on pairs of names are skipped.
    if (number_of_file_names == 1) {
      return copy_file_name_to_record(&p_input_file_information->file_information,
                                      argument_texts[argument_count - 1]) != 0;
    }
    // The names must be copied before they are compared, since the comparison reads them from the
    // two records.
    if (copy_file_names(argument_count, argument_texts, p_input_file_information,
                        p_output_file_information) == 0 ||
        check_file_names_not_equal(p_input_file_information, p_output_file_information) == 0) {
      return false;
    }
    return rules.check_file_names == nullptr ||
           rules.check_file_names(p_input_file_information, p_output_file_information) != 0;
  }();
  if (!is_accepted) {
    // Also reached when the parameter count failed, before any defaults were set, so the caller
    // must pass in an option record that can already be freed. The help flag is not written on
    // this path.
    free_command_line_option(p_command_line_option);
    return fail_command_line(p_input_file_information, p_output_file_information);
  }
  *p_is_help_requested = 0;
  return 1;
}

int32_t get_command_line_options(int32_t argument_count, char *argument_texts[],
                                 int32_t *p_is_help_requested,
                                 pdf_file_information *p_input_file_information,
                                 output_pdf_file_information *p_output_file_information,
                                 command_line_option *p_command_line_option) {
  // program_command_line_rules supplies what differs between programs: the number of file names,
  // the defaults, the option handler and the optional checks.
  return get_common_command_line(argument_count, argument_texts, p_is_help_requested,
                                 p_input_file_information, p_output_file_information,
                                 p_command_line_option, program_command_line_rules);
}
