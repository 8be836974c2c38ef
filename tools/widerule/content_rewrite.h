// The one forward scan over a content stream that raises the width of thin
// strokes and, when asked, writes black as pure black.
//
// A stroke that would come out thinner on the page than the minimum gets the
// raised width set just before its path begins (graphics state operators may
// not stand inside a path) and the width it had restored right after its
// painting operator, so that everything after it sees the width it saw
// before. Widths are taken under the transformation current at the stroke,
// by its smaller scale (see scale_arithmetic.h).
#ifndef QUIRE_WIDERULE_CONTENT_REWRITE_H
#define QUIRE_WIDERULE_CONTENT_REWRITE_H

#include <cstdint>
#include <string_view>

#include "content_tokens.h"
#include "graphics_state.h"
#include "lookup_cache.h"
#include "number_token.h"
#include "page_resources.h"
#include "stream_builder.h"

// What a scan that only looks (before the pass) is told: of each "Do", the
// name operand and the transformation and line width current there; of each
// stroke of the width a form starts with, the transformation.
class form_use_recorder {
 public:
  virtual int32_t record_form_use(std::string_view name_token, const width_matrix &matrix,
                                  int64_t line_width) = 0;
  virtual void record_inherited_stroke(const width_matrix &matrix) = 0;
  // A form's sc, scn, SC or SCN in the colour space it is drawn with.
  virtual void record_inherited_colour_space(bool is_stroking) = 0;

 protected:
  ~form_use_recorder() = default;
};

struct line_width_rules {
  int64_t minimum_width;  // billionths of a point on the page
  bool is_pure_black_requested;
  const page_resources *p_page_resources;  // for "gs" and "Do"
  // A form's stream starts with the transformation of whatever draws it
  // (its smallest scale is taken) and the drawer's line width: strokes of
  // that width are left to the drawer, which raises the width around "Do".
  width_matrix initial_matrix = {};
  bool is_width_inherited = false;
  // A form's stream also starts with the colour spaces of its drawer.
  bool is_colour_space_inherited = false;
  // For a page: the width that "Do" of the named form needs at this
  // transformation (0 when it needs none).
  int32_t (*find_width_for_form)(const page_resources *p_page_resources,
                                 std::string_view name_token, const width_matrix &matrix,
                                 int64_t minimum_width, int64_t *p_needed_width) = nullptr;
  // Whether "Do" of the named XObject draws a form that sets colours in the
  // filling or stroking colour space it is drawn with (when a black of the
  // drawer was written as gray, that form needs the drawer's space back).
  int32_t (*find_inherited_colour_use)(const page_resources *p_page_resources,
                                       std::string_view name_token, bool *p_uses_filling_space,
                                       bool *p_uses_stroking_space) = nullptr;
  // When set, the scan only records the forms drawn and rewrites nothing.
  form_use_recorder *p_form_use_recorder = nullptr;
};

struct content_edit_counts {
  uint32_t number_of_raised_widths = 0;
  uint32_t number_of_pure_blacks = 0;
};

// Scans `source` and builds the new data in `destination` (not initialised).
// *p_is_data_unchanged is 1 when nothing was raised or made black; the
// destination is then released again.
int32_t rewrite_content_stream(const buffer_information *p_source, const line_width_rules &rules,
                               content_edit_counts &counts, int32_t *p_is_data_unchanged,
                               buffer_information *p_destination);

// The operands met since the last operator: the first few kept, all counted.
// Every operator the scan reads operands for takes fewer than `capacity`, so
// one with more is passed over whatever they are.
class operand_list {
 public:
  static constexpr uint32_t capacity = 8;
  void clear() { count_ = 0; }
  void add(const content_token &token) {
    if (count_ < capacity) tokens_[count_] = token;
    ++count_;
  }
  uint32_t count() const { return count_; }
  // For a reader that fills the list itself: the places, and the count it found.
  content_token *places() { return tokens_; }
  void set_count(uint32_t count) { count_ = count; }
  // The start of the first operand (valid when count() is not 0).
  uint32_t first_start() const { return tokens_[0].start; }
  // Operand `index`, below count() and capacity.
  const content_token &operator[](uint32_t index) const { return tokens_[index]; }

 private:
  content_token tokens_[capacity];
  uint32_t count_ = 0;
};

class content_rewriter {
 public:
  content_rewriter(const buffer_information &source, const line_width_rules &rules,
                   buffer_information &destination)
      : source_(source),
        rules_(rules),
        tokenizer_(source.p_data, source.size),
        // The new data are a little longer than the old.
        builder_(destination, source.size + source.size / 16),
        is_colour_edited_(rules.is_pure_black_requested && rules.p_form_use_recorder == nullptr) {
    graphics_state &state = states_.current();
    state.matrix = rules.initial_matrix;
    state.is_width_inherited = rules.is_width_inherited;
    if (rules.is_colour_space_inherited) {
      state.filling_colour.space = {colour_family::inherited, false};
      state.stroking_colour.space = {colour_family::inherited, false};
    }
  }

  int32_t run(content_edit_counts &counts);

 public:
  // The operators the scan acts on; every other one is passed over.
  enum class operator_code : uint8_t {
    other,
    path_start,          // m, re
    path_construction,   // l, c, v, y, h
    stroking_paint,      // S, s, b, b*, B, B*
    non_stroking_paint,  // f, F, f*, n
    line_width,          // w
    draw_object,         // Do
    save_state,          // q
    restore_state,       // Q
    concatenate,         // cm
    graphics_state,      // gs
    colour,              // g G rg RG k K cs CS sc SC scn SCN
  };

 private:
  int32_t handle_operator(const content_token &operator_token, operator_code code);
  // The operands between the last operator and this one.
  void read_operands(const content_token &operator_token);
  // The same when the operands are known to be numbers: false where the
  // data end too near for reading sixteen bytes at a time.
  bool read_number_operands(uint32_t end);
  // Numbers and names, then whatever the tokenizer reads, up to `end`.
  void read_operands_one_by_one(uint32_t end);
  // Widths (line_width_rewrite.cpp).
  int32_t paint_path(const content_token &operator_token, bool is_stroke);
  int32_t set_line_width_from_graphics_state();
  int32_t record_form_use();
  int32_t draw_form(const content_token &operator_token);
  // `width` set from `start` to the end of the operator, the current width
  // set again after it; one raised width counted.
  int32_t set_width_around(uint32_t start, const content_token &operator_token, int64_t width);
  // The width as the stream set it: its own bytes, or the compact form.
  int32_t add_current_width();
  void concatenate_matrix();
  // Colours (pure_black.cpp).
  int32_t handle_colour_operator(std::string_view name, const content_token &operator_token);
  // What a form's scan before the pass notes of a colour operator.
  void note_colour_operator(std::string_view name);
  int32_t set_colour_space(colour_state &colour);
  int32_t set_colour(const content_token &operator_token, bool is_stroking);
  int32_t write_pure_black(const content_token &operator_token, bool is_stroking);
  // A colour that is not black, set in the space the stream set, while the
  // output's space is DeviceGray: the space is set again.
  int32_t write_in_own_space(const content_token &operator_token, bool is_stroking);
  int32_t rename_operator(const content_token &operator_token, std::string_view new_name);
  // Before "Do" of a form that sets colours in the space it is drawn with:
  // the black that was written as gray, in the stream's own space and words.
  int32_t add_black_as_written(const colour_state &colour, bool is_stroking);

  // The source up to `position` that has not been added yet.
  int32_t copy_source_up_to(uint32_t position);
  bool are_operands_numbers(uint32_t expected_count) const;
  bool has_one_name_operand() const;
  int64_t operand_value(uint32_t index) const;

  const buffer_information &source_;
  const line_width_rules &rules_;
  content_tokenizer tokenizer_;
  stream_builder builder_;
  graphics_state_stack states_;
  operand_list operands_;
  uint32_t operands_start_ = 0;  // where the current operator's operands begin
  uint32_t copied_up_to_ = 0;
  // What "cs", "CS" and "gs" looked up.
  struct graphics_state_width {
    int32_t has_line_width = 0;
    int64_t line_width = 0;
  };
  lookup_cache<colour_space> colour_spaces_;
  lookup_cache<graphics_state_width> graphics_state_widths_;
  // Colours are rewritten (with "/k", and not in a scan that only looks).
  const bool is_colour_edited_;
  bool is_in_path_ = false;
  uint32_t path_start_ = 0;
  content_edit_counts counts_;
};

// Small and called for nearly every operator acted on: defined here, so
// that the colour and width handlers of both files take them inline.
inline int32_t content_rewriter::copy_source_up_to(uint32_t position) {
  if (position <= copied_up_to_) return 1;
  if (builder_.add_bytes(source_.p_data + copied_up_to_, position - copied_up_to_) == 0) return 0;
  copied_up_to_ = position;
  return 1;
}

inline bool content_rewriter::are_operands_numbers(uint32_t expected_count) const {
  if (operands_.count() != expected_count) return false;
  for (uint32_t index = 0; index < expected_count; ++index) {
    if (operands_[index].kind != token_kind::number) return false;
  }
  return true;
}

inline bool content_rewriter::has_one_name_operand() const {
  return operands_.count() == 1 && operands_[0].kind == token_kind::name;
}

inline int64_t content_rewriter::operand_value(uint32_t index) const {
  const content_token &operand = operands_[index];
  // One digit, the most common operand ("0 0 0 SCN"), is its value at once.
  if (operand.length == 1) {
    const unsigned char byte = source_.p_data[operand.start];
    if (byte >= '0' && byte <= '9') return (byte - '0') * billion;
  }
  return number_token_value(tokenizer_.text_of(operand));
}

#endif
