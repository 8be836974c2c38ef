// The output rewriter: one forward pass over the input. Unchanged stretches are
// copied in blocks, each replaced content stream object is written in the place
// of the old one, and a corrected cross-reference section and trailer end the
// file. When no page changed, the input is copied whole.
#include <algorithm>
#include <cstdio>

#include "look_ahead.h"
#include "tool_buffer_guard.h"
#include "tool_framework.h"
#include "tool_output.h"

namespace {

// Where the pass has got to.
struct rewrite_position {
  uint32_t input_file_offset = 0;   // first input byte neither copied nor replaced
  uint32_t output_file_offset = 0;  // bytes written so far
  // Set by a replaced extra object as well as by a page. While it is 0 nothing has been written
  // and both offsets are 0, because the pass copies only when a replacement or the end of a
  // changed file calls for it.
  int32_t is_any_page_modified = 0;
};

// An edit step may fail or find nothing to do before it fills a stream, and the record is freed in
// those cases too, so the flags need a defined value beforehand.
void mark_stream_not_initialized(stream_information &stream) {
  stream.dictionary_buffer.is_initialized = 0;
  stream.stream_data_buffer.is_initialized = 0;
  stream.stream_data_length = 0;
}

// Marks everything an edit step fills not initialised.
void prepare_page_edit(page_edit_information &page_edit) {
  mark_stream_not_initialized(page_edit.new_stream_information);
  mark_stream_not_initialized(page_edit.old_stream_information);
  name_buffer(page_edit.data_file_name_buffer_info, "data_file_name_buffer_info");
}

// Frees whatever the page's edit step left: data file name, new stream, old stream.
void free_page_edit(page_edit_information &page_edit) {
  // The data file name is filled only by some runs of the edit step, so the flag decides whether
  // there is a block to free.
  if (page_edit.data_file_name_buffer_info.is_initialized) {
    free_buffer(&page_edit.data_file_name_buffer_info);
  }
  free_stream_information(&page_edit.new_stream_information);
  free_stream_information(&page_edit.old_stream_information);
}

// Copies the input up to `end_offset`, where the pass goes on.
int32_t copy_up_to(pdf_file_information *p_input_file_information,
                   output_pdf_file_information *p_output_file_information,
                   rewrite_position &position, uint32_t end_offset) {
  // Nothing lies between the pass and the target, as when two replaced objects adjoin. Returning
  // here also keeps the subtraction below from wrapping.
  if (position.input_file_offset >= end_offset) return 1;
  const uint32_t stretch_length = end_offset - position.input_file_offset;
  if (cpy_in_file_block_to_out_file(p_input_file_information, p_output_file_information,
                                    position.input_file_offset, stretch_length) == 0) {
    return 0;
  }
  // The offsets move only after the copy has succeeded, and by the same amount, so the distance
  // between them changes only at a replaced object.
  position.input_file_offset += stretch_length;
  position.output_file_offset += stretch_length;
  return 1;
}

// Writes the new stream object in the place of the old one and shifts the
// offsets of everything after it.
int32_t replace_stream_object(pdf_file_information *p_input_file_information,
                              output_pdf_file_information *p_output_file_information,
                              const indirect_object_reference &reference, uint32_t object_offset,
                              uint32_t object_length, const page_edit_information &edit,
                              rewrite_position &position) {
  // The bytes before the object go out first; after that `output_file_offset` is the place where
  // the new object begins.
  if (copy_up_to(p_input_file_information, p_output_file_information, position, object_offset) ==
      0) {
    return 0;
  }
  uint32_t number_of_bytes_written = 0;
  if (write_stream_object(&p_output_file_information->file_information, &reference,
                          &edit.new_stream_information, &number_of_bytes_written) == 0) {
    return 0;
  }
  // The start is given as an output offset because earlier replacements have already shifted the
  // table. If an object of 400 bytes becomes 300, a later one at input offset 2000 is at 1900 in
  // the output. The call has to come before `output_file_offset` moves past the new object.
  if (adjust_xref_and_trailer_offsets(&p_output_file_information->xref_and_trailer_information,
                                      position.output_file_offset, object_length,
                                      number_of_bytes_written) == 0) {
    return 0;
  }
  // The old object is passed over by its own length without being copied, while the output
  // advances by what was really written.
  position.input_file_offset += object_length;
  position.output_file_offset += number_of_bytes_written;
  position.is_any_page_modified = 1;
  return 1;
}

// The page is reported only once its new object is written and the table adjusted, so a failed
// replacement is not announced as done.
int32_t replace_page_object(pdf_file_information *p_input_file_information,
                            output_pdf_file_information *p_output_file_information,
                            const page_object_information &page, const page_edit_information &edit,
                            rewrite_position &position) {
  if (replace_stream_object(p_input_file_information, p_output_file_information,
                            page.content_stream_object_reference, page.content_stream_object_offset,
                            page.content_stream_object_length, edit, position) == 0) {
    return 0;
  }
  report_replaced_page(&page, &edit);
  return 1;
}

// The stream objects besides the pages' content streams that the program
// replaces, sorted by their offset, and how far the pass has got in them.
struct extra_objects_in_pass {
  buffer_information records;
  uint32_t count = 0;
  uint32_t next_index = 0;

  extra_objects_in_pass() { name_buffer(records, "extra_stream_objects_buffer"); }
  ~extra_objects_in_pass() {
    if (records.is_initialized) free_buffer(&records);
    // The hook is called on every way out of the pass, including a listing that failed, so the
    // program can let go of what it gathered.
    if (this_program.p_extra_stream_hooks != nullptr) {
      this_program.p_extra_stream_hooks->release_extra_stream_objects();
    }
  }
  // The destructor frees the records, so a copy would free the same block twice.
  extra_objects_in_pass(const extra_objects_in_pass &) = delete;
  extra_objects_in_pass &operator=(const extra_objects_in_pass &) = delete;

  extra_stream_object *begin() const {
    return reinterpret_cast<extra_stream_object *>(records.p_data);
  }
};

// Having no hooks, or hooks that leave the records not initialised, means no extra objects and is
// a success. Otherwise the count follows from the size of the buffer in bytes, which holds the
// records back to back.
int32_t list_extra_objects(pdf_file_information *p_input_file_information,
                           command_line_option *p_command_line_option,
                           extra_objects_in_pass &extras) {
  const extra_stream_hooks *p_hooks = this_program.p_extra_stream_hooks;
  if (p_hooks == nullptr) return 1;
  if (p_hooks->list_extra_stream_objects(p_input_file_information, p_command_line_option,
                                         &extras.records) == 0) {
    return 0;
  }
  if (extras.records.is_initialized == 0) return 1;
  extras.count = extras.records.size / static_cast<uint32_t>(sizeof(extra_stream_object));
  // The pass cannot go back in the input, so the objects have to be met in file order whatever
  // order the hook listed them in.
  std::sort(extras.begin(), extras.begin() + extras.count,
            [](const extra_stream_object &first, const extra_stream_object &second) {
              return first.object_offset < second.object_offset;
            });
  return 1;
}

// The extra objects of the pass that begin before `end_offset`, in order.
int32_t rewrite_extra_objects_before(pdf_file_information *p_input_file_information,
                                     command_line_option *p_command_line_option,
                                     output_pdf_file_information *p_output_file_information,
                                     uint32_t end_offset, extra_objects_in_pass &extras,
                                     rewrite_position &position) {
  // The index lives in `extras`, so a later call resumes where this one stopped. With extra
  // objects at 500 and 3000 and pages at 1000 and 4000, the first page's call handles 500, the
  // second page's call handles 3000, and the final call finds none left.
  for (; extras.next_index < extras.count; ++extras.next_index) {
    const extra_stream_object &object = extras.begin()[extras.next_index];
    // The index still points at this object, which leaves it for the next call.
    if (object.object_offset >= end_offset) return 1;
    // The object begins inside bytes already replaced, as an overlapping object or a second record
    // of a replaced one would. Its place in the output has gone by.
    if (position.input_file_offset > object.object_offset) {
      print_output(
          "ERROR - input_file_offset greater than stream object offset in "
          "write_output_pdf_file.\n");
      return 0;
    }
    page_edit_information edit;
    prepare_page_edit(edit);
    int32_t is_stream_object_unchanged = 0;
    int32_t is_ok = this_program.p_extra_stream_hooks->run_extra_stream_edit_step(
        p_input_file_information, &object, p_command_line_option, &edit,
        &is_stream_object_unchanged);
    // An unchanged object needs no action: the input offset stays before it, and the next copied
    // stretch takes it along.
    if (is_ok != 0 && is_stream_object_unchanged == 0) {
      is_ok = replace_stream_object(p_input_file_information, p_output_file_information,
                                    object.object_reference, object.object_offset,
                                    object.object_length, edit, position);
    }
    // Freed before the result is tested, so that a failed step or write does not leave its buffers
    // behind.
    free_page_edit(edit);
    if (is_ok == 0) return 0;
  }
  return 1;
}

// One page of the pass; 0 ends the pass.
int32_t rewrite_page(pdf_file_information *p_input_file_information,
                     command_line_option *p_command_line_option,
                     output_pdf_file_information *p_output_file_information,
                     const page_object_information &page, uint32_t record_index,
                     rewrite_position &position) {
  // A page that is not selected counts as done; its object stays in the input stretch still to be
  // copied.
  if (!is_page_selected(p_command_line_option->selected_page_number, page.page_number)) return 1;
  if (page.has_content_stream == 0) {
    report_page_without_content_stream(&page);
    return 1;
  }
  // The page records have to come in the order of their content streams. A page that shares the
  // stream of an earlier, replaced page also ends the pass here, since that object has already
  // been written.
  if (position.input_file_offset > page.content_stream_object_offset) {
    print_output(
        "ERROR - input_file_offset greater than content_stream_object_offset in "
        "write_output_pdf_file.\n");
    return 0;
  }

  page_edit_information page_edit;
  prepare_page_edit(page_edit);

  // The look-ahead is told the position in the page records, not the page number, and before the
  // edit step runs for that page.
  enter_look_ahead_page(record_index);
  int32_t is_stream_object_unchanged = 0;
  int32_t is_ok = run_page_edit_step(p_input_file_information, &page, p_command_line_option,
                                     &page_edit, &is_stream_object_unchanged);
  // An unchanged object reaches the output later, as part of an unchanged stretch.
  if (is_ok != 0 && is_stream_object_unchanged == 0) {
    is_ok = replace_page_object(p_input_file_information, p_output_file_information, page,
                                page_edit, position);
  }
  free_page_edit(page_edit);
  return is_ok;
}

// A worker's run of the edit step on a page the pass will come to: what the
// pass can take is kept by the look-ahead's calls in the step (the deflated
// new data, or a stream edit's verdict or edited stream with its report
// lines); everything else is let go.
void edit_page_ahead(pdf_file_information *p_worker_input_file_information,
                     const page_object_information *p_page_object_information,
                     command_line_option *p_worker_command_line_option) {
  // The worker has an edit record of its own, so it shares none of these buffers with the pass.
  page_edit_information page_edit;
  prepare_page_edit(page_edit);
  int32_t is_stream_object_unchanged = 0;
  // The result is ignored because the pass runs the step itself when it reaches the page, and that
  // run decides whether the program fails.
  run_page_edit_step(p_worker_input_file_information, p_page_object_information,
                     p_worker_command_line_option, &page_edit, &is_stream_object_unchanged);
  free_page_edit(page_edit);
}

int32_t write_pages_and_xref(pdf_file_information *p_input_file_information,
                             command_line_option *p_command_line_option,
                             output_pdf_file_information *p_output_file_information,
                             extra_objects_in_pass &extras) {
  rewrite_position position;
  const page_objects_information &pages = p_input_file_information->page_objects_information;
  const auto *page_records = page_records_of(pages);
  for (uint32_t index = 0; index < pages.number_of_page_objects; ++index) {
    const page_object_information &page = page_records[index];
    if (page.has_content_stream != 0 &&
        rewrite_extra_objects_before(p_input_file_information, p_command_line_option,
                                     p_output_file_information, page.content_stream_object_offset,
                                     extras, position) == 0) {
      return 0;
    }
    if (rewrite_page(p_input_file_information, p_command_line_option, p_output_file_information,
                     page, index, position) == 0) {
      return 0;
    }
  }
  if (rewrite_extra_objects_before(p_input_file_information, p_command_line_option,
                                   p_output_file_information, UINT32_MAX, extras, position) == 0) {
    return 0;
  }

  if (position.is_any_page_modified == 0) {
    if (copy_whole_input_file(p_input_file_information, p_output_file_information) == 0) {
      return 0;
    }
    print_output("%s", this_program.nothing_modified_line);
    return 1;
  }

  const uint32_t xref_section_offset = p_input_file_information->xref_and_trailer_information
                                           .trailer_information.xref_section_offset;
  if (position.input_file_offset > xref_section_offset) {
    print_output(
        "ERROR - input_file_offset greater than xref_section_offset in write_output_pdf_file.\n");
    return 0;
  }
  if (copy_up_to(p_input_file_information, p_output_file_information, position,
                 xref_section_offset) == 0) {
    return 0;
  }
  return write_xref_and_trailer_info(&p_output_file_information->file_information,
                                     &p_output_file_information->xref_and_trailer_information);
}

}  // namespace

int32_t write_output_pdf_file(pdf_file_information *p_input_file_information,
                              command_line_option *p_command_line_option,
                              output_pdf_file_information *p_output_file_information) {
  // What the program learns while listing its extra objects is in place
  // before any look-ahead worker runs an edit step.
  extra_objects_in_pass extras;
  if (list_extra_objects(p_input_file_information, p_command_line_option, extras) == 0) return 0;
  start_look_ahead(p_input_file_information, p_command_line_option, edit_page_ahead);
  const int32_t is_written = write_pages_and_xref(p_input_file_information, p_command_line_option,
                                                  p_output_file_information, extras);
  // Called whether or not the pass succeeded, and before `extras` is destroyed, so the hook's
  // release runs only after the look-ahead has been stopped.
  stop_look_ahead();
  return is_written;
}
