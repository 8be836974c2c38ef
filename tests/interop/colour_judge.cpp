/*
 * Finds the operators that set black by other means than g or G in the page and form content
 * streams of a PDF. One tokenizer reads both object syntax and content streams. The colour space
 * names of the whole file are first gathered into a map from name to family; the scan then follows
 * the fill and stroke families through each stream and tests the operands of colour operators
 * against the family in force. Tokens and object bodies are views, so the file's bytes and a
 * stream's data must outlive their readers.
 */
#include "colour_judge.h"

#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "pdf_builder.h"
#include "pdf_checks.h"
#include "pdf_reading.h"
#include "program_runner.h"

namespace interop {

namespace {

// A token of content stream or object syntax. Strings, hex strings and
// inline image data are skipped whole.
struct token {
  enum class kind { number, name, keyword, open_array, close_array, open_dictionary, other };
  kind type = kind::other;
  // A view into the data being read. A name comes without its slash, a string with its
  // parentheses.
  std::string_view text;
};

bool is_white(char byte) {
  return byte == ' ' || byte == '\n' || byte == '\r' || byte == '\t' || byte == '\f' ||
         byte == '\0';
}
bool is_delimiter(char byte) {
  return std::string_view("()<>[]{}/%").find(byte) != std::string_view::npos;
}

// A forward reader that holds a view and a position, so assigning a new one to a variable moves
// the reading to other data, as read_resource_entries does.
class tokens {
 public:
  explicit tokens(std::string_view data) : data_(data) {}

  std::optional<token> next() {
    skip_white_and_comments();
    if (position_ >= data_.size()) return std::nullopt;
    const size_t start = position_;
    const char byte = data_[position_];
    token result;
    if (byte == '(') {
      // The position still stands on the opening parenthesis, which skip_string counts as depth 1.
      skip_string();
    } else if (byte == '<' && position_ + 1 < data_.size() && data_[position_ + 1] == '<') {
      // Tested ahead of the single "<", or a dictionary would be skipped as a hex string up to its
      // first ">".
      position_ += 2;
      result.type = token::kind::open_dictionary;
    } else if (byte == '<') {
      const size_t end = data_.find('>', position_);
      position_ = end == std::string_view::npos ? data_.size() : end + 1;
    } else if (byte == '[' || byte == ']') {
      ++position_;
      result.type = byte == '[' ? token::kind::open_array : token::kind::close_array;
    } else if (byte == '/') {
      ++position_;
      while (position_ < data_.size() && !is_white(data_[position_]) &&
             !is_delimiter(data_[position_])) {
        ++position_;
      }
      result.type = token::kind::name;
      result.text = data_.substr(start + 1, position_ - start - 1);
      return result;
    } else if (is_delimiter(byte)) {
      ++position_;  // ">", ")", "{", "}"; a ">>" comes as two of them
    } else {
      // The first byte is neither white space nor a delimiter here, so the loop takes at least one
      // byte and text[0] below exists.
      while (position_ < data_.size() && !is_white(data_[position_]) &&
             !is_delimiter(data_[position_])) {
        ++position_;
      }
      result.text = data_.substr(start, position_ - start);
      const char first = result.text[0];
      const bool is_number =
          (first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.';
      result.type = is_number ? token::kind::number : token::kind::keyword;
      // The bytes after ID are raw image data and could look like operators. The caller still gets
      // the ID token; the next one comes from behind EI.
      if (result.text == "ID") skip_inline_image();
      return result;
    }
    result.text = data_.substr(start, position_ - start);
    return result;
  }

 private:
  void skip_white_and_comments() {
    while (position_ < data_.size()) {
      if (is_white(data_[position_])) {
        ++position_;
      } else if (data_[position_] == '%') {
        // Stops at the line end, which the outer loop then takes as white space.
        while (position_ < data_.size() && data_[position_] != '\n' && data_[position_] != '\r') {
          ++position_;
        }
      } else {
        return;
      }
    }
  }
  void skip_string() {
    // Balanced parentheses nest without escapes: in (a(b)c) the depth goes 1, 2, 1, 0, and the
    // string ends at the last one.
    int depth = 0;
    while (position_ < data_.size()) {
      const char byte = data_[position_++];
      if (byte == '\\') {
        // An escaped parenthesis must not count. After a backslash as the last byte the position
        // is one past the end, which next() allows for by comparing with >= and by substr, which
        // clips the length.
        ++position_;
      } else if (byte == '(') {
        ++depth;
      } else if (byte == ')' && --depth == 0) {
        return;
      }
    }
  }
  // Inline image data end at "EI" between white space.
  void skip_inline_image() {
    // Starts at the byte right after ID. The white space ahead of EI is required, so the letters
    // inside a longer run of data do not end the image; EI as the last two bytes of the data is
    // accepted.
    for (size_t at = position_; at + 2 < data_.size(); ++at) {
      if (is_white(data_[at]) && data_[at + 1] == 'E' && data_[at + 2] == 'I' &&
          (at + 3 == data_.size() || is_white(data_[at + 3]))) {
        position_ = at + 3;
        return;
      }
    }
    // Without an EI the rest of the stream counts as image data and the reading ends.
    position_ = data_.size();
  }

  std::string_view data_;
  size_t position_ = 0;
};

// The colour families the black rule covers, and the rest.
enum class family { gray, rgb, cmyk, other, unknown };

class colour_spaces {
 public:
  // The entries are read in the body because following a reference goes through body(), which
  // needs pdf_ and extents_ filled.
  explicit colour_spaces(std::string_view pdf) : pdf_(pdf), extents_(object_extents(pdf)) {
    for (const auto &[number, extent] : extents_) {
      const std::string_view object = object_bytes(pdf_, extent);
      for (size_t at = object.find("/ColorSpace"); at != std::string_view::npos;
           at = object.find("/ColorSpace", at + 1)) {
        // 11 is the length of "/ColorSpace". The key also stands in image dictionaries, as in
        // /ColorSpace /DeviceGray; there no dictionary follows, and read_resource_entries returns
        // without an entry.
        read_resource_entries(object.substr(at + 11));
      }
    }
  }

  // The family a name given to cs or CS stands for.
  family of_name(std::string_view name) const {
    // Device names are tried first, so a resource entry of the same name does not change their
    // meaning.
    if (const std::optional<family> device = device_family(name)) return *device;
    const auto found = named_.find(std::string(name));
    return found == named_.end() ? family::unknown : found->second;
  }

  // The object's body: what stands between "obj" and "endobj" or "stream".
  std::string_view body(uint32_t number) const {
    const auto found = extents_.find(number);
    // A missing object gives an empty view, which yields no tokens, so a reference to it ends as
    // an unknown family.
    if (found == extents_.end()) return {};
    std::string_view object = object_bytes(pdf_, found->second);
    const size_t start = object.find("obj");
    if (start == std::string_view::npos) return {};
    object.remove_prefix(start + 3);
    // npos is the largest value, so min picks whichever word is found, or the earlier of both;
    // with neither, substr takes the rest.
    return object.substr(0, std::min(object.find("endobj"), object.find("stream")));
  }

  const std::map<uint32_t, object_extent> &extents() const { return extents_; }

 private:
  static std::optional<family> device_family(std::string_view name) {
    if (name == "DeviceGray" || name == "G" || name == "CalGray") return family::gray;
    if (name == "DeviceRGB" || name == "RGB" || name == "CalRGB") return family::rgb;
    if (name == "DeviceCMYK" || name == "CMYK") return family::cmyk;
    if (name == "Pattern" || name == "Separation" || name == "DeviceN" || name == "Indexed" ||
        name == "I" || name == "Lab") {
      return family::other;
    }
    // Not a family by its name alone: ICCBased, which needs its stream, or a resource name such as
    // CS0.
    return std::nullopt;
  }

  // An object reference "N G R" read from the tokens, or nothing.
  static std::optional<uint32_t> reference(tokens &in, token first) {
    // Nothing is read unless the first token is a number, so a caller can go on to try the same
    // token as a name or an array. After a number two more tokens are consumed, even when they
    // make no reference.
    if (first.type != token::kind::number) return std::nullopt;
    const std::optional<token> generation = in.next();
    const std::optional<token> r = in.next();
    if (!generation || !r || r->text != "R") return std::nullopt;
    return static_cast<uint32_t>(std::stoul(std::string(first.text)));
  }

  // The entries of a ColorSpace resource dictionary, direct or referenced.
  void read_resource_entries(std::string_view after_key) {
    tokens in(after_key);
    std::optional<token> first = in.next();
    if (!first) return;
    // For a referenced dictionary the reader moves to that object's body, and the loop below takes
    // the entries from there.
    if (const std::optional<uint32_t> number = reference(in, *first)) {
      in = tokens(body(*number));
      first = in.next();
    }
    if (!first || first->type != token::kind::open_dictionary) return;
    while (const std::optional<token> key = in.next()) {
      if (key->type != token::kind::name) return;  // the dictionary's end
      const std::optional<token> value = in.next();
      if (!value) return;
      // Has to consume the whole value, so that the next token is a key again: in /CS0 [/ICCBased
      // 9 0 R] /CS1 8 0 R the reader must stand behind the bracket to see CS1.
      const family found = family_of_value(in, *value, 0);
      const std::string name(key->text);
      const auto [entry, is_new] = named_.emplace(name, found);
      // Names are pooled over the whole file, not kept per page. If CS0 is gray in one dictionary
      // and RGB in another, it becomes unknown and stays so, and black set through it is not
      // reported.
      if (!is_new && entry->second != found) entry->second = family::unknown;
    }
  }

  // The family of a colour space value: a name, an array, or a reference to
  // either.
  family family_of_value(tokens &in, token value, int depth) const {
    // Ends the recursion when references or Alternate entries lead back to themselves; depths 0 to
    // 4 are followed.
    if (depth > 4) return family::unknown;
    if (value.type == token::kind::name) return device_family(value.text).value_or(family::unknown);
    if (const std::optional<uint32_t> number = reference(in, value)) {
      // A separate reader follows the reference, so the caller's reader stays just behind the R.
      tokens referenced(body(*number));
      const std::optional<token> first = referenced.next();
      return first ? family_of_value(referenced, *first, depth + 1) : family::unknown;
    }
    if (value.type != token::kind::open_array) return family::unknown;
    const std::optional<token> kind = in.next();
    if (!kind || kind->type != token::kind::name) return family::unknown;
    // The first name decides for an array: [/CalRGB ...] is RGB and [/Indexed ...] is other,
    // whatever its base space.
    std::optional<family> result = device_family(kind->text);
    if (kind->text == "ICCBased") {
      const std::optional<token> stream = in.next();
      const std::optional<uint32_t> number =
          stream ? reference(in, *stream) : std::optional<uint32_t>();
      result = number ? icc_family(*number, depth) : family::unknown;
    }
    // The rest of the array.
    for (int open = 1; open > 0;) {
      const std::optional<token> rest = in.next();
      if (!rest) break;
      if (rest->type == token::kind::open_array) ++open;
      if (rest->type == token::kind::close_array) --open;
    }
    return result.value_or(family::unknown);
  }

  // An ICC-based space by its N, or its Alternate where N is missing.
  family icc_family(uint32_t number, int depth) const {
    tokens in(body(number));
    while (const std::optional<token> item = in.next()) {
      if (item->type != token::kind::name) continue;
      if (item->text == "N") {
        const std::optional<token> count = in.next();
        if (!count) break;
        if (count->text == "1") return family::gray;
        if (count->text == "3") return family::rgb;
        if (count->text == "4") return family::cmyk;
        return family::other;
      }
      if (item->text == "Alternate") {
        const std::optional<token> alternate = in.next();
        if (alternate) return family_of_value(in, *alternate, depth + 1);
      }
    }
    return family::unknown;
  }

  std::string_view pdf_;
  std::map<uint32_t, object_extent> extents_;
  std::map<std::string, family> named_;
};

// The number of operands must fit the family, and the comparison is exact: 0 0 0.01 is not black.
// In CMYK a full K is enough, so 0 0 0 1 and 0.5 0.4 0.4 1 both count.
bool is_black_in(family space, const std::vector<double> &operands) {
  switch (space) {
    case family::gray:
      return operands.size() == 1 && operands[0] == 0;
    case family::rgb:
      return operands.size() == 3 && operands[0] == 0 && operands[1] == 0 && operands[2] == 0;
    case family::cmyk:
      return operands.size() == 4 && operands[3] == 1;
    case family::other:
    case family::unknown:
      break;
  }
  return false;
}

// The colour operators of one content stream that set black in a form other
// than g or G. A page starts in DeviceGray; a form in its caller's colour
// space, which is not known here, until it sets one.
void scan_content(std::string_view data, const colour_spaces &spaces, family initial,
                  const std::string &where, std::vector<std::string> &found) {
  // Fill and stroke have separate colour spaces, and q and Q save and restore them together.
  struct state {
    family fill, stroke;
  };
  std::vector<state> saved;
  state current{initial, initial};
  std::vector<double> operands;
  std::string_view last_name;
  tokens in(data);
  while (const std::optional<token> item = in.next()) {
    if (item->type == token::kind::number) {
      operands.push_back(std::stod(std::string(item->text)));
      continue;
    }
    if (item->type == token::kind::name) {
      last_name = item->text;
      continue;
    }
    // Strings and brackets leave the operands in place; numbers inside an array are collected too,
    // and go when the operator that follows clears them.
    if (item->type != token::kind::keyword) continue;
    const std::string_view op = item->text;
    // The stroking colour operators are the ones in capitals: G, RG, K, CS, SC, SCN.
    const bool is_stroke = !op.empty() && op[0] >= 'A' && op[0] <= 'Z';
    family &target = is_stroke ? current.stroke : current.fill;
    std::optional<family> set_by_operator;
    if (op == "g" || op == "G") {
      // Changes the family but leaves set_by_operator empty, so 0 g is not reported, while a later
      // 0 sc is.
      target = family::gray;
    } else if (op == "rg" || op == "RG") {
      set_by_operator = target = family::rgb;
    } else if (op == "k" || op == "K") {
      set_by_operator = target = family::cmyk;
    } else if (op == "cs" || op == "CS") {
      target = spaces.of_name(last_name);
    } else if (op == "sc" || op == "scn" || op == "SC" || op == "SCN") {
      // The operands belong to the space in force. With CS0 an RGB space in object 9, /CS0 cs 0 0
      // 0 scn is reported as "object 9: 0 0 0 scn".
      set_by_operator = target;
    } else if (op == "q") {
      // A Q without a matching q is ignored, since back() on an empty vector is undefined.
      saved.push_back(current);
    } else if (op == "Q" && !saved.empty()) {
      current = saved.back();
      saved.pop_back();
    }
    if (set_by_operator && is_black_in(*set_by_operator, operands)) {
      std::string text = where + ":";
      for (double operand : operands) {
        // A stream prints 0.5 where std::to_string would give 0.500000; the report shows values,
        // not their spelling, so 0.0 appears as 0.
        std::ostringstream number;
        number << operand;
        text += " " + number.str();
      }
      found.push_back(text + " " + std::string(op));
    }
    // Every operator ends its operand list, also those not followed here; otherwise the 0.12 of
    // 0.12 w would count among the operands of the next rg.
    operands.clear();
    last_name = {};
  }
}

// Whether the stream object's dictionary names it a form.
bool is_form(std::string_view body) {
  // The first Subtype found decides, so images and other streams are left out and their bytes are
  // not read as operators.
  tokens in(body);
  while (const std::optional<token> item = in.next()) {
    if (item->type == token::kind::name && item->text == "Subtype") {
      const std::optional<token> value = in.next();
      return value && value->type == token::kind::name && value->text == "Form";
    }
  }
  return false;
}

// A content stream's data: inflated, or as they stand when the stream has
// no filter.
std::string stream_data(std::string_view pdf, const object_extent &extent, uint32_t number) {
  const stream_parts parts = read_stream_object(object_bytes(pdf, extent));
  if (parts.dictionary.find("/Filter") == std::string::npos) return parts.data;
  return quire_test::inflated_stream_data(pdf, number);
}

}  // namespace

std::vector<std::string> impure_black_operators(const std::string &pdf_path) {
  const std::string pdf = quire_test::read_binary_file(pdf_path);
  // Keeps views into pdf, which must stay unchanged as long as spaces is used.
  const colour_spaces spaces(pdf);
  // A set, so a stream shared by several pages is looked up by number and scanned once.
  std::set<uint32_t> page_contents;
  for (const page_reference &page : qpdf_pages(pdf_path)) {
    if (page.content_object != 0) page_contents.insert(page.content_object);
  }
  std::vector<std::string> found;
  // The map runs by object number, so the findings come in that order, not in page order.
  for (const auto &[number, extent] : spaces.extents()) {
    const bool is_page = page_contents.count(number) != 0;
    if (!is_page && !is_form(spaces.body(number))) continue;
    scan_content(stream_data(pdf, spaces.extents().at(number), number), spaces,
                 is_page ? family::gray : family::unknown, "object " + std::to_string(number),
                 found);
  }
  return found;
}

}  // namespace interop
