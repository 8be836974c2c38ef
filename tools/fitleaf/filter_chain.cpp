// A stream's Filter and DecodeParms entries, each a single value or an array,
// applied in order; references are followed.
#include <cstdio>
#include <cstring>

#include "filters.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace fitleaf {

namespace {

// Size of the fixed steps array. add_filter_name refuses a ninth name.
constexpr uint32_t most_filters = 8;

// One filter of the chain. The parameters count as present when is_initialized is 1; a null or
// absent entry leaves it 0.
struct filter_step {
  char name[32];
  entity_information parameters;  // a dictionary, or null
};

// The list owns the parameter dictionaries moved into its steps and frees them at the end of its
// scope. Copying is deleted because two lists would free the same dictionaries.
struct filter_list {
  uint32_t count = 0;
  filter_step steps[most_filters];
  filter_list() {
    // The array has no initializers, so without this loop the destructor would test indeterminate
    // flags and might free garbage.
    for (filter_step &step : steps) {
      step.name[0] = 0;
      step.parameters.is_initialized = 0;
      step.parameters.variable_name = "filter_parameters";
    }
  }
  ~filter_list() {
    for (filter_step &step : steps) {
      if (step.parameters.is_initialized == 1) free_entity_information(&step.parameters);
    }
  }
  filter_list(const filter_list &) = delete;
  filter_list &operator=(const filter_list &) = delete;
};

// Valid for an entity of the name type alone; the callers test entity_type_code first.
const char *name_text(const entity_information &entity) {
  return reinterpret_cast<const char *>(
      entity.type_specific_entity_info.name_information.name_buffer.p_data);
}

bool is_null(const entity_information &entity) {
  return entity.entity_type_code == entity_type_object_keyword &&
         entity.type_specific_entity_info.keyword_index == pdf_keyword_null;
}

int32_t add_filter_name(filter_list &list, const entity_information &entity) {
  if (entity.entity_type_code != entity_type_name) {
    print_output("ERROR - Filter entry of stream dictionary is not a name in read_filter_list.\n");
    return 0;
  }
  // Tested before the write, since steps[8] would lie past the end of the array.
  if (list.count == most_filters) {
    print_output("ERROR - More than [%u] filters in read_filter_list.\n", most_filters);
    return 0;
  }
  // A name longer than 31 characters is cut. The longest name apply_filter knows has 15, so a cut
  // name matches none of them and ends there as unsupported.
  std::snprintf(list.steps[list.count].name, sizeof list.steps[list.count].name, "%s",
                name_text(entity));
  ++list.count;
  return 1;
}

// Gives each filter its parameters; `index` counts from 0.
int32_t set_parameters(source_document &document, filter_list &list, uint32_t index,
                       entity_information &entity) {
  if (resolve_entity(document, entity) == 0) return 0;
  // Null leaves the filter without parameters, and an element past the last filter is ignored
  // whatever its type, though its reference has been resolved by then.
  if (is_null(entity) || index >= list.count) return 1;
  if (entity.entity_type_code != entity_type_dictionary) {
    print_output(
        "ERROR - DecodeParms entry of stream dictionary is not a dictionary in "
        "read_filter_list.\n");
    return 0;
  }
  entity_information &parameters = list.steps[index].parameters;
  // The dictionary is moved, not copied: the list now frees it, and clearing the flag marks the
  // source as empty so that it is not released a second time.
  parameters = entity;
  entity.is_initialized = 0;
  return 1;
}

// Expects a fresh list. The names are read before the parameters because set_parameters checks its
// index against list.count.
int32_t read_filter_list(source_document &document, const buffer_information &dictionary,
                         filter_list &list) {
  entity_information filter{0, "filter_entry_value", 0, {}};
  entity_release_guard filter_guard(filter);
  if (get_resolved_entry(document, dictionary, "Filter", filter) == 0) return 0;
  if (filter.entity_type_code == entity_type_array) {
    entity_array_information names{0, {0, "filter_names", 0, nullptr}};
    quire::entity_array_guard names_guard(names);
    if (get_objects_from_array(&filter.type_specific_entity_info.array_information.array_buffer,
                               &names) == 0) {
      return 0;
    }
    auto *p_names = reinterpret_cast<entity_information *>(names.entity_information_buffer.p_data);
    // The elements may be references themselves, so they are resolved in place before their type
    // is tested.
    for (uint32_t index = 0; index < names.entity_count; ++index) {
      if (resolve_entity(document, p_names[index]) == 0 ||
          add_filter_name(list, p_names[index]) == 0) {
        return 0;
      }
    }
  } else if (!is_null(filter) && add_filter_name(list, filter) == 0) {
    return 0;
  }

  entity_information parameters{0, "decode_parms_entry_value", 0, {}};
  entity_release_guard parameters_guard(parameters);
  if (get_resolved_entry(document, dictionary, "DecodeParms", parameters) == 0) return 0;
  // A single dictionary, or null, belongs to the first filter.
  if (parameters.entity_type_code != entity_type_array) {
    return set_parameters(document, list, 0, parameters);
  }
  entity_array_information elements{0, {0, "decode_parms_elements", 0, nullptr}};
  quire::entity_array_guard elements_guard(elements);
  if (get_objects_from_array(&parameters.type_specific_entity_info.array_information.array_buffer,
                             &elements) == 0) {
    return 0;
  }
  auto *p_elements =
      reinterpret_cast<entity_information *>(elements.entity_information_buffer.p_data);
  // Elements pair with filters by position. With Filter [/ASCII85Decode /FlateDecode] and
  // DecodeParms [null <</Predictor 12>>], step 0 stays without parameters and step 1 gets the
  // dictionary.
  for (uint32_t index = 0; index < elements.entity_count; ++index) {
    if (set_parameters(document, list, index, p_elements[index]) == 0) return 0;
  }
  return 1;
}

// An integer parameter, or its default when absent.
int32_t read_parameter(source_document &document, const entity_information &parameters,
                       const char *key, uint32_t default_value, uint32_t *p_value) {
  *p_value = default_value;
  // No dictionary was stored for this filter, so the default already set stands.
  if (parameters.is_initialized != 1) return 1;
  const buffer_information &dictionary =
      parameters.type_specific_entity_info.dictionary_information.dictionary_buffer;
  entity_information value{0, "decode_parameter_value", 0, {}};
  entity_release_guard value_guard(value);
  if (get_resolved_entry(document, dictionary, key, value) == 0) return 0;
  if (is_null(value)) return 1;
  const number_information &number = value.type_specific_entity_info.number_information;
  // The type is tested before the number's fields are looked at. A negative value is refused
  // because the cast below would turn -1 into 4294967295.
  if (value.entity_type_code != entity_type_number || number.number_type_code != 0 ||
      number.integer_value < 0) {
    print_output("ERROR - Decode parameter [%s] is not a non-negative integer in read_parameter.\n",
                 key);
    return 0;
  }
  *p_value = static_cast<uint32_t>(number.integer_value);
  return 1;
}

// Without a dictionary this yields predictor 1, 1 color, 8 bits and 1 column. Reading stops at the
// first bad entry.
int32_t read_predictor(source_document &document, const entity_information &parameters,
                       predictor_parameters *p_predictor) {
  return read_parameter(document, parameters, "Predictor", 1, &p_predictor->predictor) &&
         read_parameter(document, parameters, "Colors", 1, &p_predictor->colors) &&
         read_parameter(document, parameters, "BitsPerComponent", 8,
                        &p_predictor->bits_per_component) &&
         read_parameter(document, parameters, "Columns", 1, &p_predictor->columns);
}

// One filter from `input` into `output`.
int32_t apply_filter(source_document &document, const filter_step &step,
                     const unsigned char *p_data, uint32_t length, byte_sink &output) {
  const char *name = step.name;
  // The short names are accepted beside the full ones. These first three filters return before the
  // entries of their parameters are read.
  if (std::strcmp(name, "ASCII85Decode") == 0 || std::strcmp(name, "A85") == 0)
    return ascii85_decode(p_data, length, output);
  if (std::strcmp(name, "ASCIIHexDecode") == 0 || std::strcmp(name, "AHx") == 0)
    return ascii_hex_decode(p_data, length, output);
  if (std::strcmp(name, "RunLengthDecode") == 0 || std::strcmp(name, "RL") == 0)
    return run_length_decode(p_data, length, output);
  const bool is_flate = std::strcmp(name, "FlateDecode") == 0 || std::strcmp(name, "Fl") == 0;
  const bool is_lzw = std::strcmp(name, "LZWDecode") == 0 || std::strcmp(name, "LZW") == 0;
  if (!is_flate && !is_lzw) {
    print_output("ERROR - Stream filter [%s] is not supported in apply_filter.\n", name);
    return 0;
  }
  predictor_parameters predictor{};
  uint32_t early_change = 1;
  // EarlyChange is read for LZW alone, so a bad one in a Flate dictionary goes unnoticed.
  if (read_predictor(document, step.parameters, &predictor) == 0 ||
      (is_lzw && read_parameter(document, step.parameters, "EarlyChange", 1, &early_change) == 0)) {
    return 0;
  }
  // Predictors 0 and 1 leave the data as they are, so decoding goes straight into the output.
  if (predictor.predictor <= 1) {
    return is_flate ? flate_decode(p_data, length, output)
                    : lzw_decode(p_data, length, static_cast<int32_t>(early_change), output);
  }
  // undo_predictor needs the whole decoded data as its input, so they are gathered in a sink of
  // their own first, held to the same bound as the output.
  byte_sink decoded("predicted_data", output.most_bytes());
  const int32_t is_decoded =
      is_flate ? flate_decode(p_data, length, decoded)
               : lzw_decode(p_data, length, static_cast<int32_t>(early_change), decoded);
  return is_decoded && undo_predictor(predictor, decoded.data(), decoded.used(), output);
}

// Joins the names with spaces, as in "ASCII85Decode FlateDecode", for the report.
void describe(const filter_list &list, filter_description *p_description) {
  if (p_description == nullptr) return;
  p_description->text[0] = 0;
  if (list.count == 0) {
    std::snprintf(p_description->text, sizeof p_description->text, "no filter");
    return;
  }
  size_t used = 0;
  // On a cut, snprintf returns the uncut length, so used reaches or passes the size of the text
  // and the loop ends. Without that test the remaining size would wrap round to a huge number.
  for (uint32_t index = 0; index < list.count && used < sizeof p_description->text; ++index) {
    const int written = std::snprintf(p_description->text + used, sizeof p_description->text - used,
                                      "%s%s", index == 0 ? "" : " ", list.steps[index].name);
    if (written < 0) break;
    used += static_cast<size_t>(written);
  }
}

}  // namespace

// The description is filled in before decoding starts, so it is set even if a filter then fails. A
// filter that is not supported is noticed when its turn comes.
int32_t decode_stream_data(source_document &document, const buffer_information &dictionary,
                           const unsigned char *p_data, uint32_t length, byte_sink &output,
                           filter_description *p_description) {
  filter_list list;
  if (read_filter_list(document, dictionary, list) == 0) return 0;
  describe(list, p_description);
  if (list.count == 0) return output.append(p_data, length);
  // Each stage within the bound of the output.
  byte_sink stage_a("filter_stage_a", output.most_bytes());
  // Two stages serve a chain of any length. With 4 filters the data go from the input to stage_a,
  // stage_b, stage_a and then output, so no filter reads the sink it writes.
  byte_sink stage_b("filter_stage_b", output.most_bytes());
  const unsigned char *p_input = p_data;
  uint32_t input_length = length;
  for (uint32_t index = 0; index < list.count; ++index) {
    byte_sink &target = index + 1 == list.count ? output : (index % 2 == 0 ? stage_a : stage_b);
    // A stage may hold the data of two filters earlier and must be emptied. The caller's output is
    // not cleared here.
    if (&target != &output) target.clear();
    if (apply_filter(document, list.steps[index], p_input, input_length, target) == 0) return 0;
    p_input = target.data();
    input_length = target.used();
  }
  return 1;
}

int32_t decode_located_stream(source_document &document, const object_location &location,
                              byte_sink &output, filter_description *p_description) {
  const buffer_information dictionary =
      view_of(location.p_value, location.p_value_end, "located_stream_dictionary");
  buffer_information data;
  name_buffer(data, "located_stream_data");
  buffer_release_guard data_guard(data);
  const unsigned char *p_bytes = nullptr;
  // The data are read first and decoded only on success. The guard releases the buffer after this
  // whole expression, so it outlives the decoding.
  return read_stream_data(document, location, &data, &p_bytes) &&
         decode_stream_data(document, dictionary, p_bytes, location.data_length, output,
                            p_description);
}

// The return value tells success; the answer goes to *p_is_plain_flate, which is not set on
// failure.
int32_t is_plain_flate_stream(source_document &document, const buffer_information &dictionary,
                              int32_t *p_is_plain_flate, filter_description *p_description) {
  filter_list list;
  if (read_filter_list(document, dictionary, list) == 0) return 0;
  describe(list, p_description);
  // The other programs read the Filter entry itself: a one-name array or a
  // reference is not the name they look for.
  entity_information filter{0, "filter_entry_value", 0, {}};
  entity_release_guard filter_guard(filter);
  // Read without following references, unlike in read_filter_list. So /Filter 12 0 R,
  // [/FlateDecode] and the short name /Fl all give 0, though decode_stream_data can decode them. A
  // parameter dictionary gives 0 too, even an empty one.
  if (get_dictionary_entry_value(&dictionary, "Filter", &filter) == 0) return 0;
  *p_is_plain_flate = filter.entity_type_code == entity_type_name &&
                      std::strcmp(name_text(filter), "FlateDecode") == 0 &&
                      list.steps[0].parameters.is_initialized == 0;
  return 1;
}

}  // namespace fitleaf
