// Black made pure: RGB black (0 0 0) and every four-ink colour with a full
// black component (rich and registration black) become the gray 0.
//
// Writing "0 g" in place of an RGB or CMYK colour also sets the output's
// current colour space to DeviceGray, while the rest of the stream still
// assumes the space it set. A later sc or scn in that space that is not
// black is therefore written with rg or k (RG, K), which set the same colour
// in the same space again.
#include "content_rewrite.h"

namespace {

colour_space_kind space_named(std::string_view name_token) {
  if (name_token == "/DeviceRGB") return colour_space_kind::device_rgb;
  if (name_token == "/DeviceCMYK") return colour_space_kind::device_cmyk;
  if (name_token == "/DeviceGray") return colour_space_kind::device_gray;
  return colour_space_kind::other;
}

bool is_upper_case(char character) {
  return character >= 'A' && character <= 'Z';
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
  ++counts_.number_of_pure_blacks;
  return 1;
}

int32_t content_rewriter::rename_operator(const content_token &operator_token,
                                          std::string_view new_name) {
  if (copy_source_up_to(operator_token.start) == 0 || builder_.add_text(new_name) == 0) return 0;
  copied_up_to_ = operator_token.start + operator_token.length;
  return 1;
}

int32_t content_rewriter::handle_colour_operator(std::string_view name,
                                                 const content_token &operator_token) {
  const bool is_stroking = !name.empty() && is_upper_case(name[0]);
  colour_state &colour =
      is_stroking ? states_.current().stroking_colour : states_.current().filling_colour;

  if (name == "g" || name == "G") {
    colour = colour_state{colour_space_kind::device_gray, false};
    return 1;
  }
  if (name == "cs" || name == "CS") {
    const bool is_named = has_one_name_operand();
    colour = colour_state{
        is_named ? space_named(tokenizer_.text_of(operands_[0])) : colour_space_kind::other, false};
    return 1;
  }
  if (name == "rg" || name == "RG") {
    colour = colour_state{colour_space_kind::device_rgb, false};
    if (are_operands_numbers(3) && operand_value(0) == 0 && operand_value(1) == 0 &&
        operand_value(2) == 0) {
      return write_pure_black(operator_token, is_stroking);
    }
    return 1;
  }
  if (name == "k" || name == "K") {
    colour = colour_state{colour_space_kind::device_cmyk, false};
    if (are_operands_numbers(4) && operand_value(3) == billion) {
      return write_pure_black(operator_token, is_stroking);
    }
    return 1;
  }
  if (name == "sc" || name == "scn" || name == "SC" || name == "SCN") {
    if (colour.space == colour_space_kind::device_rgb && are_operands_numbers(3)) {
      if (operand_value(0) == 0 && operand_value(1) == 0 && operand_value(2) == 0) {
        return write_pure_black(operator_token, is_stroking);
      }
      if (colour.is_written_as_gray) {
        colour.is_written_as_gray = false;
        return rename_operator(operator_token, is_stroking ? "RG" : "rg");
      }
      return 1;
    }
    if (colour.space == colour_space_kind::device_cmyk && are_operands_numbers(4)) {
      if (operand_value(3) == billion) return write_pure_black(operator_token, is_stroking);
      if (colour.is_written_as_gray) {
        colour.is_written_as_gray = false;
        return rename_operator(operator_token, is_stroking ? "K" : "k");
      }
    }
    return 1;
  }
  return 1;
}
