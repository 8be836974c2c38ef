// Finding the forms the pages draw, and rewriting each of them once.
#include "form_xobjects.h"

#include <cstring>

#include "content_rewrite.h"
#include "image_xobjects.h"
#include "page_resources.h"
#include "resource_entries.h"
#include "stream_edit.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"
#include "widerule_report.h"

namespace {

// One form the pages draw.
struct drawn_form {
  indirect_object_reference reference;
  uint32_t first_page_number;  // the first page in file order that draws it
  int64_t smallest_scale;      // billionths
  // Whether it strokes with the width it is drawn with, and the smallest
  // scale of its own transformation at such a stroke.
  int32_t has_inherited_strokes;
  int64_t smallest_inherited_scale;
  // Whether it sets colours in the filling or stroking colour space it is
  // drawn with (looked for with /k only).
  bool uses_inherited_filling_space;
  bool uses_inherited_stroking_space;
};

// The forms of the run, kept from the listing before the pass to its end.
buffer_information drawn_forms_buffer = {0, "drawn_forms_buffer", 0, nullptr};

drawn_form *drawn_forms() {
  return reinterpret_cast<drawn_form *>(drawn_forms_buffer.p_data);
}
uint32_t number_of_drawn_forms() {
  return drawn_forms_buffer.is_initialized ? drawn_forms_buffer.size / sizeof(drawn_form) : 0;
}

bool is_same_reference(const indirect_object_reference &first,
                       const indirect_object_reference &second) {
  return first.object_number == second.object_number &&
         first.generation_number == second.generation_number;
}

drawn_form *find_drawn_form(const indirect_object_reference &reference) {
  for (uint32_t index = 0; index < number_of_drawn_forms(); ++index) {
    if (is_same_reference(drawn_forms()[index].reference, reference)) return &drawn_forms()[index];
  }
  return nullptr;
}

// Adds one record at the end of a list buffer, which is not initialised while
// the list is empty.
int32_t add_record(buffer_information &list, const void *p_record, uint32_t size) {
  return list.is_initialized == 0 ? copy_data_to_buffer(&list, 0, p_record, size)
                                  : append_data_to_buffer(&list, list.size, p_record, size);
}

// Notes one "Do" of a form: a new record, or the smaller scale.
int32_t note_form_use(const indirect_object_reference &reference, uint32_t page_number,
                      int64_t scale) {
  drawn_form *p_form = find_drawn_form(reference);
  if (p_form != nullptr) {
    if (scale < p_form->smallest_scale) p_form->smallest_scale = scale;
    return 1;
  }
  const drawn_form form = {reference, page_number, scale, 0, 0, false, false};
  return add_record(drawn_forms_buffer, &form, sizeof form);
}

class page_form_recorder : public form_use_recorder {
 public:
  page_form_recorder(const page_resources &resources, uint32_t page_number)
      : resources_(resources), page_number_(page_number) {}

  int32_t record_form_use(std::string_view name_token, const width_matrix &matrix,
                          int64_t) override {
    int32_t is_form = 0;
    indirect_object_reference reference;
    width_matrix form_matrix;
    if (find_form_xobject(&resources_, name_token, &is_form, &reference, &form_matrix) == 0) {
      return 0;
    }
    if (is_form == 0) return 1;
    const int64_t scale = smaller_scale_of(concatenate_matrices(form_matrix, matrix));
    // A form drawn at no size at all draws nothing to raise.
    if (scale == 0) return 1;
    return note_form_use(reference, page_number_, scale);
  }
  void record_inherited_stroke(const width_matrix &) override {}
  void record_inherited_colour_space(bool) override {}

 private:
  const page_resources &resources_;
  uint32_t page_number_;
};

// The strokes of a form's own stream that keep the width it is drawn with.
class inherited_stroke_recorder : public form_use_recorder {
 public:
  explicit inherited_stroke_recorder(drawn_form &form) : form_(form) {}
  int32_t record_form_use(std::string_view, const width_matrix &, int64_t) override { return 1; }
  void record_inherited_stroke(const width_matrix &matrix) override {
    const int64_t scale = smaller_scale_of(matrix);
    if (form_.has_inherited_strokes == 0 || scale < form_.smallest_inherited_scale) {
      form_.smallest_inherited_scale = scale;
    }
    form_.has_inherited_strokes = 1;
  }
  void record_inherited_colour_space(bool is_stroking) override {
    (is_stroking ? form_.uses_inherited_stroking_space : form_.uses_inherited_filling_space) = true;
  }

 private:
  drawn_form &form_;
};

void name_stream(stream_information &stream, const char *dictionary_name, const char *data_name) {
  name_buffer(stream.dictionary_buffer, dictionary_name);
  name_buffer(stream.stream_data_buffer, data_name);
  stream.stream_data_length = 0;
}

// *p_is_flate becomes whether the stream's Filter is the name FlateDecode.
int32_t is_flate_filtered(const buffer_information &dictionary, bool *p_is_flate) {
  *p_is_flate = false;
  entity_information filter;
  filter.is_initialized = 0;
  filter.variable_name = "filter_entry_value";
  if (get_entry(&dictionary, "Filter", filter) == 0) return 0;
  entity_release_guard filter_release(filter);
  *p_is_flate =
      filter.entity_type_code == entity_type_name &&
      std::strcmp(reinterpret_cast<const char *>(
                      filter.type_specific_entity_info.name_information.name_buffer.p_data),
                  "FlateDecode") == 0;
  return 1;
}

// Reads a stream object and scans its inflated data with the recorder.
// Streams the pass could not edit (no data, another filter) are not looked
// into; the pass reports them where it must. Data that do not inflate end
// the run here, with the library's message, as the pass would end it.
int32_t scan_stream_object(pdf_file_information *p_input_file_information,
                           const indirect_object_reference &reference,
                           const page_resources &resources, form_use_recorder &recorder,
                           bool is_form_stream, bool is_pure_black_requested) {
  stream_information stream;
  name_stream(stream, "scanned_stream_dictionary_buffer", "scanned_stream_data_buffer");
  if (get_stream_object(&p_input_file_information->file_information,
                        &p_input_file_information->xref_and_trailer_information, &reference,
                        &stream) == 0) {
    return 0;
  }
  stream_release_guard stream_release(stream);
  if (stream.stream_data_length == 0) return 1;
  bool is_flate = false;
  if (is_flate_filtered(stream.dictionary_buffer, &is_flate) == 0) return 0;
  if (!is_flate) return 1;
  buffer_information inflated;
  name_buffer(inflated, "uncompressed_stream_data_buffer");
  buffer_release_guard inflated_release(inflated);
  int32_t is_empty = 0;
  if (uncompress_data(&stream.stream_data_buffer, &is_empty, &inflated) == 0) return 0;
  if (is_empty == 1) return 1;

  line_width_rules rules = {0, is_pure_black_requested, &resources};
  rules.p_form_use_recorder = &recorder;
  rules.is_width_inherited = is_form_stream;
  rules.is_colour_space_inherited = is_form_stream;
  buffer_information unused;
  name_buffer(unused, "unused_stream_data_buffer");
  content_edit_counts counts;
  int32_t is_unchanged = 1;
  return rewrite_content_stream(&inflated, rules, counts, &is_unchanged, &unused);
}

// The scan of one selected page for the forms it draws. A page whose
// XObjects are all images draws none; its content stream object is still
// read, so that one that cannot be read is reported here, before the pass.
int32_t note_forms_of_page(pdf_file_information *p_input_file_information,
                           const page_object_information &page, image_xobject_check &images) {
  page_resources resources;
  if (get_page_resources(p_input_file_information, &page, &resources) == 0) return 0;
  page_resources_release resources_release(resources);
  if (resources.xobject_dictionary_buffer.is_initialized == 0) return 1;
  bool is_image_only = false;
  if (images.names_only_images(resources.xobject_dictionary_buffer, &is_image_only) == 0) {
    return 0;
  }
  if (is_image_only) {
    stream_information stream;
    name_stream(stream, "scanned_stream_dictionary_buffer", "scanned_stream_data_buffer");
    stream_release_guard stream_release(stream);
    return get_stream_object(&p_input_file_information->file_information,
                             &p_input_file_information->xref_and_trailer_information,
                             &page.content_stream_object_reference, &stream);
  }
  page_form_recorder recorder(resources, page.page_number);
  return scan_stream_object(p_input_file_information, page.content_stream_object_reference,
                            resources, recorder, false, false);
}

// The scan of a form for its strokes of the width it is drawn with and,
// with /k, for colours set in the space it is drawn with.
int32_t note_inherited_strokes(pdf_file_information *p_input_file_information, drawn_form &form,
                               bool is_pure_black_requested) {
  page_resources resources;
  name_page_resources(p_input_file_information, &resources);
  inherited_stroke_recorder recorder(form);
  return scan_stream_object(p_input_file_information, form.reference, resources, recorder, true,
                            is_pure_black_requested);
}

int32_t list_drawn_forms(pdf_file_information *p_input_file_information,
                         command_line_option *p_command_line_option,
                         buffer_information *p_extra_objects) {
  const page_objects_information &pages = p_input_file_information->page_objects_information;
  const page_object_information *page_records = page_records_of(pages);
  const uint32_t selected_page_number = p_command_line_option->selected_page_number;
  image_xobject_check images(p_input_file_information);
  for (uint32_t index = 0; index < pages.number_of_page_objects; ++index) {
    const page_object_information &page = page_records[index];
    if (!is_page_edited_by_pass(page, selected_page_number)) continue;
    if (note_forms_of_page(p_input_file_information, page, images) == 0) return 0;
  }
  for (uint32_t index = 0; index < number_of_drawn_forms(); ++index) {
    if (note_inherited_strokes(p_input_file_information, drawn_forms()[index],
                               p_command_line_option->is_pure_black_requested != 0) == 0) {
      return 0;
    }
  }
  for (uint32_t index = 0; index < number_of_drawn_forms(); ++index) {
    extra_stream_object object;
    object.object_reference = drawn_forms()[index].reference;
    object.program_index = index;
    if (get_object_offset(&p_input_file_information->xref_and_trailer_information,
                          &object.object_reference, &object.object_offset) == 0 ||
        get_indirect_object_def_length(&p_input_file_information->xref_and_trailer_information,
                                       &object.object_reference, &object.object_length) == 0 ||
        add_record(*p_extra_objects, &object, sizeof object) == 0) {
      if (p_extra_objects->is_initialized) free_buffer(p_extra_objects);
      return 0;
    }
  }
  return 1;
}

// A form's own resources or, when its dictionary has none, those of the
// first page that draws it.
int32_t get_drawn_form_resources(pdf_file_information *p_input_file_information,
                                 const drawn_form &form, const buffer_information &dictionary,
                                 page_resources *p_resources) {
  int32_t has_resources = 0;
  if (get_form_resources(p_input_file_information, &dictionary, &has_resources, p_resources) == 0) {
    return 0;
  }
  if (has_resources == 1) return 1;
  const page_objects_information &pages = p_input_file_information->page_objects_information;
  const page_object_information *page_records = page_records_of(pages);
  for (uint32_t index = 0; index < pages.number_of_page_objects; ++index) {
    if (page_records[index].page_number == form.first_page_number) {
      return get_page_resources(p_input_file_information, &page_records[index], p_resources);
    }
  }
  return 1;
}

// The form being edited with the resources its operators name: the context
// of the data editor below.
struct edited_form {
  const drawn_form *p_form;
  const page_resources *p_resources;
};

int32_t raise_line_widths_in_form(const void *p_edited_form,
                                  const buffer_information *p_source_buffer, uint32_t,
                                  const command_line_option *p_command_line_option,
                                  int32_t *p_is_data_unchanged,
                                  buffer_information *p_destination_buffer) {
  const edited_form &edited = *static_cast<const edited_form *>(p_edited_form);
  const drawn_form &form = *edited.p_form;
  line_width_rules rules = {billionths_from_number(p_command_line_option->minimum_line_width),
                            p_command_line_option->is_pure_black_requested != 0,
                            edited.p_resources};
  rules.initial_matrix = width_matrix{form.smallest_scale, 0, 0, form.smallest_scale};
  rules.is_width_inherited = true;
  rules.is_colour_space_inherited = true;
  rules.find_inherited_colour_use = find_inherited_colour_use;
  return rewrite_and_report(p_source_buffer, rules, form.first_page_number,
                            form.reference.object_number, p_command_line_option,
                            p_is_data_unchanged, p_destination_buffer);
}

int32_t edit_drawn_form(pdf_file_information *p_input_file_information,
                        const extra_stream_object *p_extra_object,
                        command_line_option *p_command_line_option,
                        page_edit_information *p_page_edit, int32_t *p_is_stream_object_unchanged) {
  const drawn_form &form = drawn_forms()[p_extra_object->program_index];
  stream_information &old_stream = p_page_edit->old_stream_information;
  name_stream(old_stream, "p_input_stream_information -> dictionary_buffer",
              "p_input_stream_information -> stream_data_buffer");
  if (get_stream_object(&p_input_file_information->file_information,
                        &p_input_file_information->xref_and_trailer_information, &form.reference,
                        &old_stream) == 0) {
    return 0;
  }
  // Forms stored without a filter or with another one are left as they are.
  bool is_flate = false;
  if (old_stream.stream_data_length != 0 &&
      is_flate_filtered(old_stream.dictionary_buffer, &is_flate) == 0) {
    return 0;
  }
  if (!is_flate) {
    *p_is_stream_object_unchanged = 1;
    return 1;
  }
  page_resources resources;
  if (get_drawn_form_resources(p_input_file_information, form, old_stream.dictionary_buffer,
                               &resources) == 0) {
    return 0;
  }
  page_resources_release resources_release(resources);
  const edited_form edited = {&form, &resources};
  return edit_inflated_stream_data(
      &old_stream, form.first_page_number, p_command_line_option, p_is_stream_object_unchanged,
      &p_page_edit->new_stream_information, raise_line_widths_in_form, &edited, "edit_drawn_form");
}

int32_t release_drawn_forms(void) {
  if (drawn_forms_buffer.is_initialized) free_buffer(&drawn_forms_buffer);
  return 1;
}

}  // namespace

namespace {

// The form that "Do" with the name operand draws: *p_is_form 0 when it is
// none, else its Matrix and its record (nullptr when no page draws it).
int32_t find_form_named(const page_resources *p_page_resources, std::string_view name_token,
                        int32_t *p_is_form, width_matrix *p_form_matrix,
                        const drawn_form **pp_form) {
  *pp_form = nullptr;
  indirect_object_reference reference;
  if (find_form_xobject(p_page_resources, name_token, p_is_form, &reference, p_form_matrix) == 0) {
    return 0;
  }
  if (*p_is_form == 1) *pp_form = find_drawn_form(reference);
  return 1;
}

}  // namespace

int32_t find_width_for_form(const page_resources *p_page_resources, std::string_view name_token,
                            const width_matrix &matrix, int64_t minimum_width,
                            int64_t *p_needed_width) {
  *p_needed_width = 0;
  int32_t is_form = 0;
  width_matrix form_matrix;
  const drawn_form *p_form = nullptr;
  if (find_form_named(p_page_resources, name_token, &is_form, &form_matrix, &p_form) == 0) {
    return 0;
  }
  if (p_form == nullptr || p_form->has_inherited_strokes == 0) return 1;
  const int64_t scale =
      page_width_under(smaller_scale_of(concatenate_matrices(form_matrix, matrix)),
                       p_form->smallest_inherited_scale);
  if (scale != 0) *p_needed_width = raised_line_width(scale, minimum_width);
  return 1;
}

int32_t find_inherited_colour_use(const page_resources *p_page_resources,
                                  std::string_view name_token, bool *p_uses_filling_space,
                                  bool *p_uses_stroking_space) {
  *p_uses_filling_space = false;
  *p_uses_stroking_space = false;
  int32_t is_form = 0;
  width_matrix form_matrix;
  const drawn_form *p_form = nullptr;
  if (find_form_named(p_page_resources, name_token, &is_form, &form_matrix, &p_form) == 0) {
    return 0;
  }
  if (is_form == 0) return 1;
  // A form drawn by forms only was not scanned: it may use either space.
  *p_uses_filling_space = p_form == nullptr || p_form->uses_inherited_filling_space;
  *p_uses_stroking_space = p_form == nullptr || p_form->uses_inherited_stroking_space;
  return 1;
}

const extra_stream_hooks form_xobject_hooks = {list_drawn_forms, edit_drawn_form,
                                               release_drawn_forms};
