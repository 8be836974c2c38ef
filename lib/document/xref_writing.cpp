// Writing the output file's new cross-reference table and trailer, byte for
// byte in one fixed layout, at the end of the output file.
#include "document/document_support.h"
#include "foundation/messages.h"
#include "quire/quirelib.h"

using quire::report_failure;

namespace {

// Appends the closing part of a PDF in a fixed order: the xref keyword, the subsections with their
// entries, then the trailer with startxref and the end marker. The external entry point seeks to
// the end of the file and runs the two local writers in turn, so each one relies on the stream
// standing where the previous one stopped. The result of each fprintf is checked against the byte
// count its format must give. The first failure ends the work with 0, and the bytes already
// written stay in the file. The limit below also keeps a generation number within five digits.
constexpr uint32_t largest_generation_number = 65535;

// Walks the subsections and their entries in stored order; nothing is sorted or merged here, so
// the records must already be in the order the table needs. A section without subsections writes
// nothing and succeeds.
int32_t write_entries(FILE *p_file, const xref_section_information &section) {
  const xref_subsection_information *p_subsections = quire::subsections_of(section);
  for (uint32_t i = 0; i < section.number_of_subsections; ++i) {
    const xref_subsection_information &subsection = p_subsections[i];
    // The shortest possible header, such as "0 1\n", has 4 bytes, so a smaller or negative count
    // means failure.
    if (std::fprintf(p_file, "%u %u\n", subsection.first_object_number,
                     subsection.number_of_entries) < 4) {
      quire::print_message(
          "ERROR - Unable to write subsection [%u] header in write_xref_and_trailer_info.\n", i);
      return 0;
    }
    const xref_entry_information *p_entries = quire::entries_of(subsection);
    for (uint32_t j = 0; j < subsection.number_of_entries; ++j) {
      const xref_entry_information &entry = p_entries[j];
      // Checked before formatting because %05u sets only a minimum width: 65536 would still fit in
      // five digits, but 100000 would take six and lengthen the entry.
      if (entry.generation_number > largest_generation_number) {
        quire::print_message(
            "ERROR - Generation number is too large in subsection [%u], entry [%u], "
            "entry_type_code [%u] in write_xref_and_trailer_info.\n",
            i, j, entry.entry_type_code);
        return 0;
      }
      const char *format = nullptr;
      // Both formats differ only in the letter n or f. For a free entry the PDF format expects the
      // number of the next free object in the first field, and object_offset is printed there
      // unchanged.
      if (entry.entry_type_code == xref_entry_in_use) {
        format = "%010u %05u n \n";
      } else if (entry.entry_type_code == xref_entry_free) {
        format = "%010u %05u f \n";
      } else {
        quire::print_message(
            "ERROR - Invalid entry type code, subsection [%u], entry [%u] in "
            "write_xref_and_trailer_info.\n",
            i, j);
        return 0;
      }
      // Readers find entries by multiplying, so each must be exactly 20 bytes: 10 digits, space, 5
      // digits, space, letter, space, newline. The largest 32-bit offset, 4294967295, just fills
      // the 10 digits.
      if (std::fprintf(p_file, format, entry.object_offset, entry.generation_number) != 20) {
        quire::print_message(
            "ERROR - Unable to write entry subsection [%u], entry [%u], entry_type_code [%u] in "
            "write_xref_and_trailer_info.\n",
            i, j, entry.entry_type_code);
        return 0;
      }
    }
  }
  return 1;
}

// Writes the dictionary piece by piece, with the Info and ID entries left out unless their flags
// are set. Each generation number is checked just before the line that uses it, so a refusal can
// come after the trailer keyword is already in the file.
int32_t write_trailer(file_information *p_output_file_information,
                      const trailer_information &trailer) {
  FILE *p_file = p_output_file_information->p_file;
  const trailer_dictionary_information &dictionary = trailer.trailer_dictionary_information;
  if (std::fprintf(p_file, "trailer\n") != 8) {
    return report_failure(
        "ERROR - Unable to write trailer keyword in write_xref_and_trailer_info.\n");
  }
  if (dictionary.catalog_object_reference.generation_number > largest_generation_number) {
    return report_failure(
        "ERROR - Generation number of catalog object is too large in "
        "write_xref_and_trailer_info.\n");
  }
  // With one-digit numbers this text has 23 bytes: 3 for the opening line, 8 for Size and 12 for
  // Root. More digits only make it longer, hence a lower bound instead of equality.
  if (std::fprintf(p_file, "<<\n/Size %u\n/Root %u %u R\n", dictionary.size_entry_value,
                   dictionary.catalog_object_reference.object_number,
                   dictionary.catalog_object_reference.generation_number) < 23) {
    return report_failure(
        "ERROR - Unable to write trailer size and root entries in write_xref_and_trailer_info.\n");
  }
  if (dictionary.is_info_entry_present != 0) {
    if (dictionary.info_object_reference.generation_number > largest_generation_number) {
      return report_failure(
          "ERROR - Generation number of information dictionary object is too large in "
          "write_xref_and_trailer_info.\n");
    }
    if (std::fprintf(p_file, "/Info %u %u R\n", dictionary.info_object_reference.object_number,
                     dictionary.info_object_reference.generation_number) < 12) {
      return report_failure(
          "ERROR - Unable to write trailer info entry in write_xref_and_trailer_info.\n");
    }
  }
  if (dictionary.is_id_entry_present != 0) {
    if (std::fprintf(p_file, "/ID [") != 5) {
      return report_failure(
          "ERROR - Unable to write ID entry prefix in write_xref_and_trailer_info.\n");
    }
    const file_id_strings_information &id_strings = dictionary.file_id_strings_information;
    // The strings go out permanent first, then updated, with nothing added between them. The
    // helper prints its own message on failure, so none is added here.
    if (!write_hex_string_to_file(p_output_file_information,
                                  &id_strings.permanent_id_string_buffer) ||
        !write_hex_string_to_file(p_output_file_information,
                                  &id_strings.updated_id_string_buffer)) {
      return 0;
    }
    if (std::fprintf(p_file, "]\n") != 2) {
      return report_failure(
          "ERROR - Unable to write ID entry suffix in write_xref_and_trailer_info.\n");
    }
  }
  // The offset is printed as given, not measured here. It must be the position of the xref
  // keyword, which is the end of the file at the moment write_xref_and_trailer_info is called. The
  // minimum of 21 bytes is for a one-digit offset; the four percent signs print as two.
  if (std::fprintf(p_file, ">>\nstartxref\n%u\n%%%%EOF\n", trailer.xref_section_offset) < 21) {
    return report_failure("ERROR - Unable to write startxref in write_xref_and_trailer_info.\n");
  }
  return 1;
}

}  // namespace

extern "C" {

// The seek comes first because the stream may have been left elsewhere. A result of 1 means the
// stream accepted the bytes; buffered data can still fail to reach the file when it is closed, so
// the result of closing matters too.
int32_t write_xref_and_trailer_info(file_information *p_output_file_information,
                                    const xref_and_trailer_information *p_xref_and_trailer) {
  if (!seek_end_of_file(p_output_file_information)) return 0;
  FILE *p_file = p_output_file_information->p_file;
  if (std::fprintf(p_file, "xref\n") != 5) {
    return report_failure("ERROR - Unable to write xref keyword in write_xref_and_trailer_info.\n");
  }
  if (!write_entries(p_file, p_xref_and_trailer->xref_section_information)) return 0;
  return write_trailer(p_output_file_information, p_xref_and_trailer->trailer_information);
}

// Copies the buffer's bytes unchanged: no hex conversion takes place and no delimiters are added,
// so the buffer must already hold the string in its written form. An empty buffer writes nothing
// and succeeds.
int32_t write_hex_string_to_file(file_information *p_output_file_information,
                                 const buffer_information *p_id_string_buffer) {
  return write_buffer_to_file(p_output_file_information, p_id_string_buffer);
}

}  // extern "C"
