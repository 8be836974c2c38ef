// Writing the profile: the input's header line and a binary comment line,
// every object of the plan under its number in increasing order (copied as
// it is but for a direct Length, or a page dictionary with its new Contents,
// or a content stream built anew), one cross-reference table from object 0
// and a trailer of Size, Root, Info and ID. A file that already fits is
// copied byte for byte instead.
#include <cstdio>
#include <cstring>

#include "content_building.h"
#include "content_deflate.h"
#include "conversion_plan.h"
#include "silent_scan.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace fitleaf {

namespace {

// Writes the output in one forward pass, with output_cursor counting the bytes so that each
// object's offset is known when its turn comes. write_profile_file sets up the entry array, then
// has the header lines and objects written; each object is located in the input again and goes
// through the routine its planned action names. Only then can the free entries be linked and the
// table and trailer written, since they need every offset. The first failure ends the pass and
// leaves what was written so far.
constexpr uint32_t most_header_line_length = 1024;
constexpr unsigned char binary_comment_line[] = {'%', 0xe2, 0xe3, 0xcf, 0xd3, '\n'};

// The offset is counted here and not asked from the file, so every write has to be added to it; a
// write left out would shift all later table entries. It has 64 bits so that passing the 32-bit
// limit shows instead of wrapping round.
struct output_cursor {
  file_information *p_file;
  uint64_t offset;
};

// Every offset in the output's table is 32 bits: what was written must end
// at 4294967295 bytes at most.
int32_t count_written_bytes(output_cursor &output, uint64_t length, const char *routine) {
  // The check follows the write: from 4294967290, ten more bytes give 4294967300, which fails
  // although they are already in the file.
  output.offset += length;
  if (output.offset > 0xffffffffu) {
    print_output("ERROR - The output file would pass 4294967295 bytes in %s.\n", routine);
    return 0;
  }
  return 1;
}

int32_t write_bytes(output_cursor &output, const void *p_bytes, uint32_t length) {
  if (length == 0) return 1;
  // The view borrows the caller's bytes. The const_cast only serves the record's pointer type, and
  // the view is never freed.
  const buffer_information view{1, "output_bytes", length,
                                static_cast<unsigned char *>(const_cast<void *>(p_bytes))};
  if (write_buffer_to_file(output.p_file, &view) == 0) return 0;
  return count_written_bytes(output, length, "write_bytes");
}

int32_t write_text(output_cursor &output, const char *text) {
  return write_bytes(output, text, static_cast<uint32_t>(std::strlen(text)));
}

// The generation the table gives an object (0 in an object stream): the one
// its references name, written in its header and its entry alike.
uint32_t table_generation(const source_document &document, uint32_t number) {
  // The entry is used without a null check, so the number must have one in the input's table.
  // `detail` is a generation only for an object in the file; in an object stream it is an index,
  // hence the 0.
  const object_entry &entry = *entry_of(document, number);
  return entry.kind == entry_in_file ? entry.detail : 0;
}

int32_t write_object_header(output_cursor &output, uint32_t number, uint32_t generation) {
  // Two numbers of ten digits with the spaces, "obj", the line end and the closing zero take 27
  // bytes, so 32 are enough.
  char header[32];
  std::snprintf(header, sizeof header, "%u %u obj\n", number, generation);
  return write_text(output, header);
}

// The input's bytes from `offset` on, copied in chunks.
int32_t write_source_range(const source_document &document, output_cursor &output, uint32_t offset,
                           uint32_t length) {
  if (length == 0) return 1;
  buffer_information chunk;
  name_buffer(chunk, "copied_chunk");
  // The chunk is no larger than the range, so a short copy does not allocate a full chunk.
  const uint32_t chunk_length = length < source_chunk_length ? length : source_chunk_length;
  if (allocate_buffer(&chunk, chunk_length) == 0) return 0;
  buffer_release_guard chunk_guard(chunk);
  for (uint32_t done = 0; done < length;) {
    // The last round takes what remains, which may be less than a chunk.
    const uint32_t part = length - done < chunk_length ? length - done : chunk_length;
    if (read_source_bytes(document, offset + done, part, chunk.p_data) == 0 ||
        write_bytes(output, chunk.p_data, part) == 0) {
      return 0;
    }
    done += part;
  }
  return 1;
}

int32_t write_header_lines(const source_document &document, output_cursor &output) {
  source_window head("file_head");
  if (head.load(document, 0, most_header_line_length) == 0) return 0;
  const buffer_information &file = head.text();
  uint32_t length = 0;
  // The scan is bounded by the bytes held as well as by the limit, so a short file or one without
  // a line end cannot run it past the buffer.
  while (length < file.size && length < most_header_line_length && file.p_data[length] != '\r' &&
         file.p_data[length] != '\n') {
    ++length;
  }
  if (length < 5 || std::memcmp(file.p_data, "%PDF-", 5) != 0) {
    print_output(
        "ERROR - The input file does not begin with a PDF header line in write_header_lines.\n");
    return 0;
  }
  // The line is copied without its own line end, so CR or CR LF in the input becomes a single LF.
  return write_bytes(output, file.p_data, length) && write_text(output, "\n") &&
         write_bytes(output, binary_comment_line, sizeof binary_comment_line);
}

// The object as it stands, with a direct and right Length; numbers the
// other programs refuse are fitted in stream dictionaries and the objects
// they read, and kept as they are elsewhere.
int32_t write_copied_object(source_document &document, const conversion_plan &plan,
                            output_cursor &output, uint32_t number) {
  object_location location{};
  // The object is located before its header is written, so an object that cannot be read leaves no
  // header behind.
  if (locate_object(document, number, &location) == 0 ||
      write_object_header(output, number, table_generation(document, number)) == 0) {
    return 0;
  }
  if (!location.is_stream) {
    const bool is_fitted = is_object_read_by_programs(plan, number);
    // Fitted numbers are counted only where the fitted text is written; in other objects the
    // source bytes go out and nothing was changed.
    if (is_fitted) document.counts.fitted_numbers += location.fitted_numbers;
    const unsigned char *p_value = is_fitted ? location.p_value : location.p_source_value;
    const unsigned char *p_end = is_fitted ? location.p_value_end : location.p_source_value_end;
    return write_bytes(output, p_value, static_cast<uint32_t>(p_end - p_value)) &&
           write_text(output, "\nendobj\n");
  }
  document.counts.fitted_numbers += location.fitted_numbers;
  // For a stream this is always the fitted text when there is one, whichever programs read the
  // object.
  const buffer_information dictionary =
      view_of(location.p_value, location.p_value_end, "copied_stream_dictionary");
  buffer_information new_dictionary;
  name_buffer(new_dictionary, "new_stream_dictionary");
  buffer_release_guard new_dictionary_guard(new_dictionary);
  const buffer_information *p_dictionary = &dictionary;
  // A dictionary whose direct Length proved right is written without being rebuilt.
  if (location.is_length_indirect || location.is_length_corrected) {
    entity_information length{0, "length_value", 0, {}};
    if (init_unsigned_int_entity_info(&length, location.data_length) == 0) return 0;
    const int32_t is_set =
        set_dictionary_entry_value(&dictionary, "Length", &length, &new_dictionary);
    // Released before the result is checked, so that failure and success both free it.
    free_entity_information(&length);
    if (is_set == 0) return 0;
    p_dictionary = &new_dictionary;
  }
  // The data is copied as stored, without decoding. The line end before "endstream" is added here
  // and is not counted in Length.
  return write_bytes(output, p_dictionary->p_data, p_dictionary->size) &&
         write_text(output, "\nstream\r\n") &&
         write_source_range(document, output, location.data_offset, location.data_length) &&
         write_text(output, "\nendstream\nendobj\n");
}

// The page dictionary with Contents naming the page's own stream.
int32_t write_page_dictionary(source_document &document, output_cursor &output, uint32_t number,
                              const page_plan &page) {
  object_location location{};
  if (locate_object(document, number, &location) == 0) return 0;
  document.counts.fitted_numbers += location.fitted_numbers;
  const buffer_information dictionary =
      view_of(location.p_value, location.p_value_end, "page_dictionary");
  entity_information reference{0, "contents_reference", 0, {}};
  // A page without contents gets null, which in PDF means the same as no entry, so no stream has
  // to be written for it.
  if (page.is_contents_missing) {
    if (init_object_keyword_entity_info(&reference, pdf_keyword_null) == 0) return 0;
  } else {
    if (initialize_entity_information(&reference, entity_type_indirect_object_reference) == 0)
      return 0;
    reference.type_specific_entity_info.indirect_object_reference =
        indirect_object_reference{page.stream_number, page.stream_generation};
  }
  buffer_information new_dictionary;
  name_buffer(new_dictionary, "new_page_dictionary");
  buffer_release_guard new_dictionary_guard(new_dictionary);
  const int32_t is_set =
      set_dictionary_entry_value(&dictionary, "Contents", &reference, &new_dictionary);
  free_entity_information(&reference);
  // The object header is written only when the new dictionary was made.
  return is_set && write_object_header(output, number, table_generation(document, number)) &&
         write_bytes(output, new_dictionary.p_data, new_dictionary.size) &&
         write_text(output, "\nendobj\n");
}

int32_t write_content_stream(page_deflate_pool &pool, output_cursor &output, page_plan &page) {
  stream_information stream;
  name_buffer(stream.dictionary_buffer, "p_new_stream_information -> dictionary_buffer");
  name_buffer(stream.stream_data_buffer, "p_new_stream_information -> stream_data_buffer");
  if (pool.build(page, &stream) == 0) return 0;
  const indirect_object_reference reference{page.stream_number, page.stream_generation};
  uint32_t written = 0;
  // The library writes straight to the file, past write_bytes, so the length it reports must be
  // added to the cursor afterwards or every later offset would be wrong.
  const int32_t is_written = write_stream_object(output.p_file, &reference, &stream, &written);
  free_stream_information(&stream);
  if (is_written == 0) return 0;
  return count_written_bytes(output, written, "write_content_stream");
}

// Writes objects 1 and up and fills an entry for each; entry 0 is left to link_free_entries. The
// numbers follow the plan, which also decides what is dropped.
int32_t write_objects(source_document &document, conversion_plan &plan, output_cursor &output,
                      xref_entry_information *p_entries) {
  // One pool serves the whole loop and is started before the first content stream asks it for a
  // result.
  page_deflate_pool pool(document, plan);
  pool.start();
  for (uint32_t number = 1; number < plan.number_of_objects; ++number) {
    const object_plan &object = objects_of(plan)[number];
    // A dropped number keeps its place in the table as a free entry, so the numbers after it and
    // the references to them stay as they are.
    if (object.action == action_drop) {
      p_entries[number] = xref_entry_information{xref_entry_free, 0, 0};
      continue;
    }
    // Taken before anything of the object is written, so it points at the header. The cast loses
    // nothing, because count_written_bytes stops the run beyond 32 bits.
    const auto offset = static_cast<uint32_t>(output.offset);
    int32_t is_written = 0;
    uint32_t generation = 0;
    if (object.action == action_page) {
      is_written =
          write_page_dictionary(document, output, number, pages_of(plan)[object.page_index]);
    } else if (object.action == action_content) {
      page_plan &page = pages_of(plan)[object.page_index];
      generation = page.stream_generation;
      is_written = write_content_stream(pool, output, page);
    } else {
      is_written = write_copied_object(document, plan, output, number);
    }
    if (is_written == 0) return 0;
    // A content stream has its generation from the plan, so its number is not looked up in the
    // input's table; the others take the one their header was written with.
    if (object.action != action_content) generation = table_generation(document, number);
    p_entries[number] = xref_entry_information{xref_entry_in_use, offset, generation};
  }
  return 1;
}

// Links the free entries: object 0 to the first, each to the next, the last to 0.
void link_free_entries(xref_entry_information *p_entries, uint32_t count) {
  // In a free entry, object_offset holds the number of the next free object. With 3 and 7 free,
  // entry 0 gets 3, entry 3 gets 7 and entry 7 gets 0; with none free, entry 0 names itself. 65535
  // is the generation PDF gives object 0.
  p_entries[0] = xref_entry_information{xref_entry_free, 0, 65535};
  uint32_t previous = 0;
  for (uint32_t number = 1; number < count; ++number) {
    if (p_entries[number].entry_type_code != xref_entry_free) continue;
    p_entries[previous].object_offset = number;
    previous = number;
  }
  p_entries[previous].object_offset = 0;
}

}  // namespace

int32_t write_profile_file(source_document &document, conversion_plan &plan,
                           output_pdf_file_information *p_output_file_information) {
  output_cursor output{&p_output_file_information->file_information, 0};
  // The copy brings the input's own table and trailer along, so none is built.
  if (plan.is_input_fitting) {
    return write_source_range(document, output, 0, document.file_size);
  }
  xref_and_trailer_information &table = p_output_file_information->xref_and_trailer_information;
  xref_section_information &section = table.xref_section_information;
  // The two buffers allocated here hang on the output file information and are not released in
  // this function, not even on failure.
  if (allocate_buffer(&section.subsection_information_buffer,
                      static_cast<uint32_t>(sizeof(xref_subsection_information))) == 0) {
    return 0;
  }
  section.number_of_subsections = 1;
  xref_subsection_information *p_subsection = quire::subsections_of(section);
  // A single subsection covers every number from 0 up to number_of_objects - 1, so an object's
  // number is also its index in the entry array.
  p_subsection->first_object_number = 0;
  p_subsection->number_of_entries = plan.number_of_objects;
  name_buffer(p_subsection->entry_information_buffer,
              "p_output_subsection -> entry_information_buffer");
  if (allocate_buffer(
          &p_subsection->entry_information_buffer,
          plan.number_of_objects * static_cast<uint32_t>(sizeof(xref_entry_information))) == 0) {
    return 0;
  }
  xref_entry_information *p_entries = quire::entries_of(*p_subsection);
  if (write_header_lines(document, output) == 0 ||
      write_objects(document, plan, output, p_entries) == 0) {
    return 0;
  }
  // Has to follow write_objects, which decides the entries that are free, and come before the
  // table is written.
  link_free_entries(p_entries, plan.number_of_objects);
  // The cursor stands where the table will begin, so its offset is taken before the table is
  // written.
  table.trailer_information.xref_section_offset = static_cast<uint32_t>(output.offset);
  return fill_output_trailer(document, plan,
                             table.trailer_information.trailer_dictionary_information) &&
         write_xref_and_trailer_info(output.p_file, &table);
}

}  // namespace fitleaf
