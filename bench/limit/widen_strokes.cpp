// Thin strokes widened, by the direct rule the generator's content allows: it
// strokes only at its own scale (its one "cm" draws an image), so a stroke is
// too thin when the width last set is below the default minimum of .25. Such
// a path gets ".25 w" before it and the width it was drawn with back after
// its painting operator, as widerule writes them.
#include <charconv>
#include <vector>

#include "content_edits.h"

namespace {

constexpr double kMinimumWidth = 0.25;
constexpr std::string_view kRaisedWidth = ".25 w\n";

struct LineWidth {
  std::string_view text = "1";  // the operand as written, put back after a raised stroke
  bool is_thin = false;
  bool is_scaled = false;  // a "cm" since the state was saved: outside the rule
};

bool is_white_space(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool is_delimiter(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
         c == '}' || c == '/' || c == '%';
}

bool is_operator_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'' || c == '"';
}

// The position after the literal string that starts at `at` (nested
// parentheses and escapes included).
std::size_t end_of_string(std::string_view source, std::size_t at) {
  int depth = 0;
  for (; at < source.size(); ++at) {
    if (source[at] == '\\') {
      ++at;
    } else if (source[at] == '(') {
      ++depth;
    } else if (source[at] == ')' && --depth == 0) {
      return at + 1;
    }
  }
  return at;
}

std::size_t end_of_token(std::string_view source, std::size_t at) {
  if (source[at] == '(') return end_of_string(source, at);
  std::size_t end = at + 1;
  while (end < source.size() && !is_white_space(source[end]) && !is_delimiter(source[end])) ++end;
  return end;
}

bool is_stroking_paint(std::string_view name) {
  return name == "S" || name == "s" || name == "b" || name == "B" || name == "b*" || name == "B*";
}

bool is_non_stroking_paint(std::string_view name) {
  return name == "f" || name == "F" || name == "f*" || name == "n";
}

}  // namespace

bool widen_thin_strokes(std::string_view source, std::string &edited, std::uint64_t &raised) {
  raised = 0;
  std::vector<LineWidth> saved;
  LineWidth width;
  std::string_view last_operand;
  std::size_t operands_start = std::string_view::npos;
  std::size_t path_start = 0;
  bool is_in_path = false;
  std::size_t copied = 0;
  std::size_t at = 0;
  while (true) {
    while (at < source.size() && is_white_space(source[at])) ++at;
    if (at == source.size()) break;
    if (source[at] == '%') {
      while (at < source.size() && source[at] != '\n' && source[at] != '\r') ++at;
      continue;
    }
    const std::size_t end = end_of_token(source, at);
    const std::string_view token = source.substr(at, end - at);
    at = end;
    if (!is_operator_start(token[0])) {
      if (operands_start == std::string_view::npos) operands_start = end - token.size();
      last_operand = token;
      continue;
    }
    const std::size_t first_operand =
        operands_start == std::string_view::npos ? end - token.size() : operands_start;
    operands_start = std::string_view::npos;
    if (token == "w") {
      double value = 0;
      const char *last = last_operand.data() + last_operand.size();
      if (std::from_chars(last_operand.data(), last, value).ptr != last) return false;
      width.text = last_operand;
      width.is_thin = value < kMinimumWidth;
    } else if (token == "q") {
      saved.push_back(width);
    } else if (token == "Q") {
      if (saved.empty()) return false;
      width = saved.back();
      saved.pop_back();
    } else if (token == "cm") {
      width.is_scaled = true;
    } else if (token == "m" || token == "re") {
      if (!is_in_path) path_start = first_operand;
      is_in_path = true;
    } else if (is_stroking_paint(token)) {
      if (is_in_path && width.is_thin) {
        if (width.is_scaled) return false;
        edited.append(source.substr(copied, path_start - copied));
        edited.append(kRaisedWidth);
        edited.append(source.substr(path_start, end - path_start));
        edited.append("\n");
        edited.append(width.text);
        edited.append(" w");
        copied = end;
        ++raised;
      }
      is_in_path = false;
    } else if (is_non_stroking_paint(token)) {
      is_in_path = false;
    }
  }
  edited.append(source.substr(copied));
  return true;
}
