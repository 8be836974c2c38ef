// Final barlines: "1 J 1 j", a width and "w", a move, a line and a stroke,
// rewritten as "0 J 0 j" with the new width and the line moved by half the
// change of width, numbers written without trailing zeros.
#include <charconv>
#include <cstdio>
#include <optional>

#include "content_edits.h"

namespace {

// Numbers are held as whole counts of this unit so that sums and halves need no floating point:
// .378 is 378000000.
constexpr std::int64_t kUnit = 1000000000;  // nine decimal places
constexpr std::int64_t kNewWidth = 378000000;
// The trailing space belongs to the pattern, so a line break directly after the j does not match.
constexpr std::string_view kStart = "1 J 1 j ";

// is_real records that a decimal point was read, which lets append_number write an untouched
// integer back as an integer.
struct Number {
  std::int64_t value = 0;  // in units of 10^-9
  bool is_real = false;
};

// A cursor over the content. number and keyword first skip white space and comments, then move
// past the token if it matches; after a failure the cursor stands at the start of the refused
// token.
class Tokens {
 public:
  explicit Tokens(std::string_view text) : text_(text) {}
  std::size_t position() const { return at_; }
  void skip_to(std::size_t at) { at_ = at; }

  void skip_white_space_and_comments() {
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (c == '%') {
        while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') ++at_;
      } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0') {
        ++at_;
      } else {
        break;
      }
    }
  }

  // Reads the digits before the point, scales them by kUnit, then adds each decimal at its own
  // weight: 12.5 becomes 12000000000 plus 5 times 100000000, or 12500000000.
  std::optional<Number> number() {
    skip_white_space_and_comments();
    std::size_t at = at_;
    bool is_negative = false;
    if (at < text_.size() && (text_[at] == '-' || text_[at] == '+'))
      is_negative = text_[at++] == '-';
    Number number;
    bool has_digits = false;
    while (at < text_.size() && text_[at] >= '0' && text_[at] <= '9') {
      number.value = number.value * 10 + (text_[at++] - '0');
      has_digits = true;
    }
    number.value *= kUnit;
    if (at < text_.size() && text_[at] == '.') {
      number.is_real = true;
      ++at;
      std::int64_t scale = kUnit / 10;
      // The scale reaches 0 after nine decimals, so a tenth digit stays unread and is what the
      // next call meets.
      while (at < text_.size() && text_[at] >= '0' && text_[at] <= '9' && scale > 0) {
        number.value += (text_[at++] - '0') * scale;
        scale /= 10;
        has_digits = true;
      }
    }
    if (!has_digits) return std::nullopt;
    // The sign comes last because the decimals are added to the magnitude: -1.5 is built as 1.5
    // and then negated.
    if (is_negative) number.value = -number.value;
    at_ = at;
    return number;
  }

  bool keyword(std::string_view word) {
    skip_white_space_and_comments();
    if (text_.substr(at_, word.size()) != word) return false;
    std::size_t after = at_ + word.size();
    // The word must end here, at white space, a delimiter or the end of the text; otherwise "m"
    // would match the start of a longer operator.
    if (after < text_.size()) {
      char c = text_[after];
      bool is_regular = !(c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' ||
                          c == '\0' || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' ||
                          c == ']' || c == '{' || c == '}' || c == '/' || c == '%');
      if (is_regular) return false;
    }
    at_ = after;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

void append_number(std::string &text, const Number &number) {
  char digits[40];
  if (!number.is_real) {
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, number.value / kUnit);
    (void)error;
    text.append(digits, end);
    return;
  }
  std::int64_t magnitude = number.value < 0 ? -number.value : number.value;
  std::int64_t whole = magnitude / kUnit;
  std::int64_t fraction = magnitude % kUnit;
  // Zero needs its own case, since below a zero whole part and a zero fraction both write nothing.
  if (magnitude == 0) {
    text += '0';
    return;
  }
  if (number.value < 0) text += '-';
  if (whole != 0) {
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, whole);
    (void)error;
    text.append(digits, end);
  }
  if (fraction != 0) {
    // Padding to nine digits keeps the zeros after the point: a fraction of 50000000 prints as
    // .050000000 and is cut to .05. With no whole part, -0.5 comes out as -.5.
    int length = std::snprintf(digits, sizeof digits, ".%09lld", static_cast<long long>(fraction));
    while (length > 1 && digits[length - 1] == '0') --length;
    text.append(digits, static_cast<std::size_t>(length));
  }
}

struct FinalBarline {
  Number width, start_x, start_y, end_x, end_y;
  std::size_t end = 0;
};

// Expects kStart at `start` and reads the rest in strict order; a token that is absent or
// different gives nullopt, and the caller's text is left untouched.
std::optional<FinalBarline> read_final_barline(std::string_view text, std::size_t start) {
  Tokens tokens(text);
  tokens.skip_to(start + kStart.size());
  FinalBarline barline;
  auto width = tokens.number();
  if (!width || !tokens.keyword("w")) return std::nullopt;
  auto start_x = tokens.number();
  auto start_y = tokens.number();
  if (!start_x || !start_y || !tokens.keyword("m")) return std::nullopt;
  auto end_x = tokens.number();
  auto end_y = tokens.number();
  if (!end_x || !end_y || !tokens.keyword("l") || !tokens.keyword("S")) return std::nullopt;
  barline.width = *width;
  barline.start_x = *start_x;
  barline.start_y = *start_y;
  barline.end_x = *end_x;
  barline.end_y = *end_y;
  barline.end = tokens.position();
  return barline;
}

void append_rewritten(std::string &text, const FinalBarline &old) {
  // Adding half the lost width to x keeps x plus half the width where it was. A width of .5 gives
  // a shift of .061, so x 100 becomes 100.061; a width below .378 gives a negative shift.
  std::int64_t shift = (old.width.value - kNewWidth) / 2;  // truncated toward zero
  text += "0 J 0 j ";
  append_number(text, Number{kNewWidth, true});
  text += " w\n";
  append_number(text, Number{old.start_x.value + shift, true});
  text += ' ';
  // The y values pass through with their own is_real, while the shifted x values are marked real
  // because the shift can add decimals.
  append_number(text, old.start_y);
  text += " m\n";
  append_number(text, Number{old.end_x.value + shift, true});
  text += ' ';
  append_number(text, old.end_y);
  text += " l\nS";
}

}  // namespace

std::uint64_t rewrite_final_barlines(std::string_view source, std::string &edited) {
  std::uint64_t count = 0;
  std::size_t from = 0;
  for (;;) {
    std::size_t at = source.find(kStart, from);
    if (at == std::string_view::npos) break;
    std::optional<FinalBarline> barline = read_final_barline(source, at);
    if (!barline) break;
    edited.append(source.substr(from, at - from));
    append_rewritten(edited, *barline);
    // Continuing after the S keeps the old operators out of the output, as the next append starts
    // from here.
    from = barline->end;
    ++count;
  }
  edited.append(source.substr(from));
  return count;
}
