// Building a page's own content stream.
#include "content_building.h"

#include "byte_sink.h"
#include "filters.h"
#include "tool_output.h"

namespace fitleaf {

namespace {

// Makes the one content stream the output writes for a page. build_page_content_stream chooses
// between two paths: a copy of a shared stream that needs no decoding goes through copy_flate_data
// with its deflated bytes unchanged, and any other page goes through decode_page_content and is
// deflated again. decode_page_content also serves callers that only want the decoded bytes, such
// as the survey and the deflating workers. Each function gives 0 on failure.
int32_t copy_flate_data(source_document &document, page_plan &page, uint32_t part,
                        stream_information *p_stream) {
  object_location location{};
  if (locate_object(document, part, &location) == 0) return 0;
  p_stream->stream_data_length = location.data_length;
  const unsigned char *p_bytes = nullptr;
  if (read_stream_data(document, location, &p_stream->stream_data_buffer, &p_bytes) == 0) return 0;
  uint64_t count = 0;
  const int32_t counted = count_inflated_bytes(p_bytes, location.data_length, &count);
  if (counted == inflate_failed_with_message) return 0;
  if (counted == inflate_out_of_memory) {
    print_output(
        "ERROR - Not enough memory to inflate the content of page [%u] in copy_flate_data.\n",
        page.page_number);
    return 0;
  }
  // Any other result leaves content_size as it was, and the bytes are copied all the same.
  if (counted == 1) page.content_size = count;
  return build_stream_dictionary(&p_stream->dictionary_buffer, location.data_length, "FlateDecode");
}

}  // namespace

int32_t decode_page_content(source_document &document, conversion_plan &plan, const page_plan &page,
                            byte_sink &content, uint32_t *p_largest_part_length) {
  for (uint32_t index = 0; index < page.number_of_parts; ++index) {
    const uint32_t part = parts_of(plan)[page.first_part + index];
    object_location location{};
    if (locate_object(document, part, &location) == 0) return 0;
    if (!location.is_stream) {
      print_output(
          "ERROR - Contents of page [%u] name object [%u], which is not a stream, in "
          "decode_parts.\n",
          page.page_number, part);
      return 0;
    }
    // The value is only ever raised, so it has to hold 0 beforehand to end as the largest length.
    if (p_largest_part_length != nullptr && location.data_length > *p_largest_part_length)
      *p_largest_part_length = location.data_length;
    // The line end keeps the last token of one part from running into the next: parts `q` and `BT`
    // give `q`, a line end and `BT`, not `qBT`.
    if ((index != 0 && content.append_byte('\n') == 0) ||
        decode_located_stream(document, location, content, nullptr) == 0) {
      return 0;
    }
  }
  return 1;
}

int32_t build_page_content_stream(source_document &document, conversion_plan &plan, page_plan &page,
                                  stream_information *p_stream) {
  p_stream->stream_data_length = 0;
  if (page.is_shared_copy && !page.is_decoded) {
    const int32_t is_built =
        copy_flate_data(document, page, parts_of(plan)[page.first_part], p_stream);
    // copy_flate_data can fail after it has filled the data buffer, so all its failures are
    // released here.
    if (is_built == 0) free_stream_information(p_stream);
    return is_built;
  }
  byte_sink content("page_content_data");
  if (decode_page_content(document, plan, page, content) == 0) return 0;
  page.content_size = content.used();
  const buffer_information data = content.view();
  if (compress_data(&data, content.used() == 0 ? 1 : 0, &p_stream->stream_data_buffer) == 0)
    return 0;
  return add_deflated_stream_dictionary(p_stream);
}

int32_t add_deflated_stream_dictionary(stream_information *p_stream) {
  // Taken from the buffer, so it also holds for data a worker deflated.
  p_stream->stream_data_length = p_stream->stream_data_buffer.size;
  if (build_stream_dictionary(&p_stream->dictionary_buffer, p_stream->stream_data_length,
                              "FlateDecode") == 0) {
    free_stream_information(p_stream);
    return 0;
  }
  return 1;
}

}  // namespace fitleaf
