// Black made pure: black in every gray, RGB or CMYK colour space (0, 0 0 0,
// and every four-ink colour with a full black component: rich and
// registration black) becomes the gray 0. A black in DeviceGray is pure
// already and stays as it is.
//
// Writing "0 g" in place of a colour also sets the output's current colour
// space to DeviceGray, while the rest of the stream still assumes the space
// it set. A later sc or scn in that space that is not black is therefore
// written with g, rg or k (G, RG, K) when the space is a device space, which
// set the same colour in the same space again, or after the space's own "cs"
// (CS) otherwise. A form drawn while the output's space is DeviceGray that
// sets colours in the space it is drawn with gets the stream's own black
// back around its "Do".
#include "content_rewrite.h"

namespace {

bool is_upper_case(char character) {
  return character >= 'A' && character <= 'Z';
}

// The components of a colour in the family.
uint32_t component_count(colour_family family) {
  switch (family) {
    case colour_family::gray:
      return 1;
    case colour_family::rgb:
      return 3;
    case colour_family::cmyk:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

int32_t content_rewriter::write_pure_black(const content_token &operator_token, bool is_stroking) {
  if (copy_source_up_to(operands_.first_start()) == 0 ||
      builder_.add_text(is_stroking ? "0 G" : "0 g") == 0) {
    return 0;
  }
  copied_up_to_ = operator_token.start + operator_token.length;
  colour_state &colour =
      is_stroking ? states_.current().stroking_colour : states_.current().filling_colour;
  colour.is_written_as_gray = true;
  colour.black_start = operands_.first_start();
  colour.black_length = copied_up_to_ - colour.black_start;
  ++counts_.number_of_pure_blacks;
  return 1;
}

int32_t content_rewriter::rename_operator(const content_token &operator_token,
                                          std::string_view new_name) {
  if (copy_source_up_to(operator_token.start) == 0 || builder_.add_text(new_name) == 0) return 0;
  copied_up_to_ = operator_token.start + operator_token.length;
  return 1;
}

int32_t content_rewriter::write_in_own_space(const content_token &operator_token,
                                             bool is_stroking) {
  colour_state &colour =
      is_stroking ? states_.current().stroking_colour : states_.current().filling_colour;
  colour.is_written_as_gray = false;
  if (colour.space.is_device) {
    static constexpr std::string_view filling_names[] = {"g", "rg", "k"};
    static constexpr std::string_view stroking_names[] = {"G", "RG", "K"};
    const uint32_t index = component_count(colour.space.family) / 2;  // 1, 3, 4: 0, 1, 2
    return rename_operator(operator_token,
                           is_stroking ? stroking_names[index] : filling_names[index]);
  }
  return copy_source_up_to(operands_.first_start()) != 0 &&
                 builder_.add_bytes(source_.p_data + colour.space_name_start,
                                    colour.space_name_length) != 0 &&
                 builder_.add_text(is_stroking ? " CS " : " cs ") != 0
             ? 1
             : 0;
}

int32_t content_rewriter::add_black_as_written(const colour_state &colour, bool is_stroking) {
  if (colour.space_name_length != 0 && (builder_.add_bytes(source_.p_data + colour.space_name_start,
                                                           colour.space_name_length) == 0 ||
                                        builder_.add_text(is_stroking ? " CS " : " cs ") == 0)) {
    return 0;
  }
  return builder_.add_bytes(source_.p_data + colour.black_start, colour.black_length);
}

int32_t content_rewriter::set_colour_space(colour_state &colour) {
  colour = colour_state{};
  colour.space = {colour_family::other, false};
  if (!has_one_name_operand()) return 1;
  const std::string_view name_token = tokenizer_.text_of(operands_[0]);
  const colour_space *p_space = colour_spaces_.find(name_token);
  if (p_space == nullptr) {
    colour_space space;
    if (find_colour_space(rules_.p_page_resources, name_token, &space) == 0) return 0;
    colour_spaces_.keep(name_token, space);
    p_space = colour_spaces_.find(name_token);
  }
  colour.space = *p_space;
  colour.space_name_start = operands_[0].start;
  colour.space_name_length = operands_[0].length;
  return 1;
}

int32_t content_rewriter::set_colour(const content_token &operator_token, bool is_stroking) {
  const colour_state &colour =
      is_stroking ? states_.current().stroking_colour : states_.current().filling_colour;
  const uint32_t components = component_count(colour.space.family);
  if (components == 0 || !are_operands_numbers(components)) return 1;
  bool is_black = false;
  switch (colour.space.family) {
    case colour_family::gray:
      is_black = !colour.space.is_device && operand_value(0) == 0;
      break;
    case colour_family::rgb:
      is_black = operand_value(0) == 0 && operand_value(1) == 0 && operand_value(2) == 0;
      break;
    default:
      is_black = operand_value(3) == billion;
      break;
  }
  if (is_black) return write_pure_black(operator_token, is_stroking);
  return colour.is_written_as_gray ? write_in_own_space(operator_token, is_stroking) : 1;
}

int32_t content_rewriter::handle_colour_operator(std::string_view name,
                                                 const content_token &operator_token) {
  const bool is_stroking = !name.empty() && is_upper_case(name[0]);
  colour_state &colour =
      is_stroking ? states_.current().stroking_colour : states_.current().filling_colour;

  // Only the colour operators come here: the first byte in lower case tells
  // them apart (g, rg, k, cs; sc and scn set a colour in the current space).
  switch (name[0] | 0x20) {
    case 'g':
      colour = colour_state{};
      return 1;
    case 'c':
      return set_colour_space(colour);
    case 'r':
      colour = colour_state{};
      colour.space = {colour_family::rgb, true};
      if (are_operands_numbers(3) && operand_value(0) == 0 && operand_value(1) == 0 &&
          operand_value(2) == 0) {
        return write_pure_black(operator_token, is_stroking);
      }
      return 1;
    case 'k':
      colour = colour_state{};
      colour.space = {colour_family::cmyk, true};
      if (are_operands_numbers(4) && operand_value(3) == billion) {
        return write_pure_black(operator_token, is_stroking);
      }
      return 1;
    default:
      break;
  }
  return set_colour(operator_token, is_stroking);
}

void content_rewriter::note_colour_operator(std::string_view name) {
  const bool is_stroking = !name.empty() && is_upper_case(name[0]);
  colour_state &colour =
      is_stroking ? states_.current().stroking_colour : states_.current().filling_colour;
  // sc, scn, SC and SCN; every other colour operator sets a space.
  const char last = name.back();
  if (last == 'c' || last == 'n' || last == 'C' || last == 'N') {
    if (colour.space.family == colour_family::inherited) {
      rules_.p_form_use_recorder->record_inherited_colour_space(is_stroking);
    }
    return;
  }
  colour.space = {colour_family::other, false};
}
