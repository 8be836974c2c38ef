// Judging the XObjects of a page's resources by their first bytes.
#include "image_xobjects.h"

#include <cstring>
#include <string_view>

#include "content_tokens.h"
#include "tool_buffer_guard.h"

namespace {

// An image's dictionary, header included, fits in this many bytes; an
// object whose dictionary runs on past them is not judged.
constexpr uint32_t largest_read_prefix = 4096;

// A dictionary naming more objects than this is not judged: the look costs
// a read of each, and scanning the page costs about as much as a few hundred.
constexpr uint32_t largest_number_of_judged_objects = 256;

bool is_whole_number(std::string_view text) {
  if (text.empty() || text.size() > 9) return false;
  for (char character : text) {
    if (character < '0' || character > '9') return false;
  }
  return true;
}

uint32_t whole_number_value(std::string_view text) {
  uint32_t value = 0;
  for (char character : text) value = value * 10 + static_cast<uint32_t>(character - '0');
  return value;
}

// The tokens between "<<" and ">>" of a dictionary token.
content_tokenizer tokenizer_inside(const unsigned char *p_data, const content_token &dictionary) {
  return content_tokenizer(p_data + dictionary.start + 2, dictionary.length - 4);
}

bool is_closed_dictionary(const unsigned char *p_data, uint32_t size, const content_token &token) {
  const uint32_t end = token.start + token.length;
  return token.kind == token_kind::dictionary && token.length >= 4 && end < size &&
         p_data[end - 2] == '>' && p_data[end - 1] == '>';
}

// Whether the object's dictionary (the bytes of a closed "<< ... >>") says
// Subtype Image for sure. Exactly one top-level name token "/Subtype" must
// stand there, followed by "/Image": it is then either the Subtype entry, or
// the value of another key, and the dictionary has no Subtype at all; a form
// in neither case. No key may be written with "#" escapes, which could spell
// Subtype another way.
bool says_subtype_image(const unsigned char *p_data, const content_token &dictionary) {
  content_tokenizer tokenizer = tokenizer_inside(p_data, dictionary);
  uint32_t number_of_subtypes = 0;
  bool is_after_subtype = false;
  bool is_image = false;
  content_token token;
  while (true) {
    tokenizer.read_next_token(token);
    if (token.kind == token_kind::end) break;
    const std::string_view text = tokenizer.text_of(token);
    if (is_after_subtype) is_image = token.kind == token_kind::name && text == "/Image";
    is_after_subtype = false;
    if (token.kind != token_kind::name) continue;
    if (text.find('#') != std::string_view::npos) return false;
    if (text == "/Subtype") {
      ++number_of_subtypes;
      is_after_subtype = true;
    }
  }
  return number_of_subtypes == 1 && is_image;
}

// The offset of an object in use under this generation, from the first
// subsection that holds its number, as the library finds it; false when it
// would not find it.
bool find_object_offset(const xref_section_information &section, uint32_t object_number,
                        uint32_t generation_number, uint32_t *p_offset) {
  const xref_subsection_information *p_subsections = quire::subsections_of(section);
  for (uint32_t index = 0; index < section.number_of_subsections; ++index) {
    const xref_subsection_information &subsection = p_subsections[index];
    if (object_number < subsection.first_object_number ||
        object_number - subsection.first_object_number >= subsection.number_of_entries) {
      continue;
    }
    const xref_entry_information &entry =
        quire::entries_of(subsection)[object_number - subsection.first_object_number];
    if (entry.entry_type_code != xref_entry_in_use ||
        entry.generation_number != generation_number) {
      return false;
    }
    *p_offset = entry.object_offset;
    return true;
  }
  return false;
}

}  // namespace

image_xobject_check::image_xobject_check(pdf_file_information *p_input_file_information)
    : p_input_file_information_(p_input_file_information) {
  name_buffer(last_dictionary_, "last_xobject_dictionary_buffer");
}

image_xobject_check::~image_xobject_check() {
  if (last_dictionary_.is_initialized) free_buffer(&last_dictionary_);
}

int32_t image_xobject_check::is_image_object(uint32_t object_number, uint32_t generation_number,
                                             bool *p_is_image) {
  *p_is_image = false;
  const xref_and_trailer_information &table =
      p_input_file_information_->xref_and_trailer_information;
  uint32_t offset = 0;
  if (!find_object_offset(table.xref_section_information, object_number, generation_number,
                          &offset)) {
    return 1;
  }
  const uint32_t section_offset = table.trailer_information.xref_section_offset;
  const uint32_t file_size = p_input_file_information_->file_size;
  if (offset >= section_offset || section_offset > file_size) return 1;
  uint32_t length = section_offset - offset;
  if (length > largest_read_prefix) length = largest_read_prefix;

  buffer_information prefix;
  name_buffer(prefix, "xobject_prefix_buffer");
  buffer_release_guard prefix_release(prefix);
  if (read_file_block_into_buffer(&p_input_file_information_->file_information, offset, length,
                                  &prefix) == 0) {
    return 0;
  }
  // "N G obj" naming this object, then its dictionary, closed within the bytes read.
  content_tokenizer tokenizer(prefix.p_data, prefix.size);
  content_token number;
  content_token generation;
  content_token keyword;
  content_token dictionary;
  tokenizer.read_next_token(number);
  tokenizer.read_next_token(generation);
  tokenizer.read_next_token(keyword);
  tokenizer.read_next_token(dictionary);
  const bool is_header =
      number.kind == token_kind::number && generation.kind == token_kind::number &&
      tokenizer.text_of(keyword) == "obj" && is_whole_number(tokenizer.text_of(number)) &&
      whole_number_value(tokenizer.text_of(number)) == object_number;
  *p_is_image = is_header && is_closed_dictionary(prefix.p_data, prefix.size, dictionary) &&
                says_subtype_image(prefix.p_data, dictionary);
  return 1;
}

int32_t image_xobject_check::names_only_images(const buffer_information &xobject_dictionary,
                                               bool *p_is_image_only) {
  *p_is_image_only = false;
  if (last_dictionary_.is_initialized && last_dictionary_.size == xobject_dictionary.size &&
      std::memcmp(last_dictionary_.p_data, xobject_dictionary.p_data, xobject_dictionary.size) ==
          0) {
    *p_is_image_only = is_last_image_only_;
    return 1;
  }
  bool is_image_only = false;
  content_tokenizer whole(xobject_dictionary.p_data, xobject_dictionary.size);
  content_token dictionary;
  whole.read_next_token(dictionary);
  if (dictionary.kind == token_kind::dictionary && dictionary.start == 0 &&
      dictionary.length == xobject_dictionary.size && dictionary.length >= 4) {
    // Every "N G R" among the values must name an image; any other word
    // than R makes the dictionary one this look does not judge.
    is_image_only = true;
    content_tokenizer tokenizer = tokenizer_inside(xobject_dictionary.p_data, dictionary);
    content_token before_last;
    content_token last;
    content_token token;
    uint32_t number_of_judged_objects = 0;
    while (is_image_only) {
      tokenizer.read_next_token(token);
      if (token.kind == token_kind::end) break;
      if (token.kind == token_kind::operator_word) {
        const std::string_view number = tokenizer.text_of(before_last);
        const std::string_view generation = tokenizer.text_of(last);
        if (tokenizer.text_of(token) != "R" || before_last.kind != token_kind::number ||
            last.kind != token_kind::number || !is_whole_number(number) ||
            !is_whole_number(generation) ||
            ++number_of_judged_objects > largest_number_of_judged_objects) {
          is_image_only = false;
          break;
        }
        bool is_image = false;
        if (is_image_object(whole_number_value(number), whole_number_value(generation),
                            &is_image) == 0) {
          return 0;
        }
        is_image_only = is_image;
      }
      before_last = last;
      last = token;
    }
  }
  if (last_dictionary_.is_initialized) free_buffer(&last_dictionary_);
  if (copy_buffer_to_buffer(&last_dictionary_, &xobject_dictionary) == 0) return 0;
  is_last_image_only_ = is_image_only;
  *p_is_image_only = is_image_only;
  return 1;
}
