// Reading the input into a source document: the open file, the table from
// the cross-reference sections or, when they are damaged, from a scan of the
// file; an encrypted file is refused.
#include "conversion_plan.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace fitleaf {

namespace {

int32_t refuse_encrypted_file(pdf_file_information *p_input_file_information,
                              const source_document &document) {
  entity_information encrypt{0, "encrypt_entry_value", 0, {}};
  if (get_dictionary_entry_value(&document.trailer_buffer, "Encrypt", &encrypt) == 0) return 0;
  const bool is_encrypted = !(encrypt.entity_type_code == entity_type_object_keyword &&
                              encrypt.type_specific_entity_info.keyword_index == pdf_keyword_null);
  free_entity_information(&encrypt);
  if (!is_encrypted) return 1;
  print_output(
      "ERROR - The input file [%s] is encrypted. It must be decrypted first, then given to "
      "fitleaf, in read_source_document.\n",
      reinterpret_cast<const char *>(
          p_input_file_information->file_information.file_name_buffer_information.p_data));
  return 0;
}

}  // namespace

int32_t read_source_document(pdf_file_information *p_input_file_information,
                             source_document &document) {
  file_information *p_input_file = &p_input_file_information->file_information;
  if (get_file_size(p_input_file, &p_input_file_information->file_size) == 0) return 0;
  if (p_input_file_information->file_size == 0) {
    // The library's reader gives the message for an empty file.
    buffer_information nothing;
    name_buffer(nothing, "empty_input_file");
    read_file_block_into_buffer(p_input_file, 0, 0, &nothing);
    return 0;
  }
  document.p_file = p_input_file;
  document.file_size = p_input_file_information->file_size;
  const int32_t sections = read_cross_reference_sections(document);
  if (sections == read_failed) return 0;
  if (sections == read_damaged) {
    print_output(
        "The cross-reference information of the input file is damaged; the objects have been "
        "found by scanning the file.\n");
    if (repair_by_scanning(document) == 0) return 0;
  } else if (prepare_object_stream_records(document) == 0) {
    return 0;
  }
  return refuse_encrypted_file(p_input_file_information, document);
}

}  // namespace fitleaf
