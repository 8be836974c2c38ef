#include "stroke_trace.h"

#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "pdf_checks.h"
#include "program_runner.h"

namespace quire_test {

namespace {

// The value of attribute `name` in a trace line, "" when it has none.
std::string attribute(const std::string &line, const std::string &name) {
  // The leading blank and the =" make the match exact: asking for width cannot hit linewidth.
  const std::string key = " " + name + "=\"";
  const size_t start = line.find(key);
  if (start == std::string::npos) return "";
  const size_t value_start = start + key.size();
  return line.substr(value_start, line.find('"', value_start) - value_start);
}

// How far past the minimum a raised stroke may look: the raised width is
// written to nine decimal places and rounded up, and mutool prints widths and
// transformations to six significant digits.
constexpr double raised_width_tolerance = 1e-5;

// Calls `visit` with every line of mutool trace's listing of the file,
// without its indentation (paintings inside a clip, a group or a mask are
// indented), and the number of the page it belongs to.
template <typename visitor>
void for_each_traced_line(const std::string &pdf_path, visitor visit) {
  const program_result trace = run_program(required_tool("mutool"), {"trace", pdf_path});
  if (trace.exit_status != 0) throw std::runtime_error("mutool trace failed: " + trace.output);
  std::istringstream lines(trace.output);
  std::string line;
  unsigned page = 0;
  while (std::getline(lines, line)) {
    line.erase(0, line.find_first_not_of(' '));
    if (line.rfind("<page ", 0) == 0)
      page = static_cast<unsigned>(std::stoul(attribute(line, "number")));
    visit(line, page);
  }
}

}  // namespace

bool is_black(const traced_colour &colour) {
  const std::string &space = colour.colour_space;
  const bool is_special = space.rfind("Separation", 0) == 0 || space.rfind("DeviceN", 0) == 0 ||
                          space.rfind("Indexed", 0) == 0;
  if (is_special) return false;
  std::istringstream values(colour.components);
  std::vector<double> components;
  double value = 0;
  while (values >> value) components.push_back(value);
  if (space.find("Gray") != std::string::npos) return components.size() == 1 && components[0] == 0;
  if (space.find("RGB") != std::string::npos) {
    return components.size() == 3 && components[0] == 0 && components[1] == 0 && components[2] == 0;
  }
  if (space.find("CMYK") != std::string::npos) return components.size() == 4 && components[3] == 1;
  return false;
}

bool is_pure_black(const traced_colour &colour) {
  return colour.colour_space == "DeviceGray" && colour.components == "0";
}

double traced_path::page_width() const {
  // The matrix has two scales; s is the sum of their squares and the determinant their product.
  // For a = 2, d = 3, s is 13 and the determinant 6, so the larger scale is sqrt((13 + 5) / 2) = 3
  // and the smaller 6 / 3 = 2. fmax stops rounding from putting a negative number under the root;
  // an all-zero matrix gives width 0.
  const double s = a * a + b * b + c * c + d * d;
  const double determinant = std::fabs(a * d - b * c);
  const double larger =
      std::sqrt((s + std::sqrt(std::fmax(0.0, s * s - 4 * determinant * determinant))) / 2);
  return larger == 0 ? 0 : line_width * determinant / larger;
}

std::vector<traced_path> trace_painted_paths(const std::string &pdf_path) {
  std::vector<traced_path> paths;
  for_each_traced_line(pdf_path, [&paths](const std::string &line, unsigned page) {
    const bool is_stroke = line.rfind("<stroke_path ", 0) == 0;
    if (!is_stroke && line.rfind("<fill_path ", 0) != 0) return;
    traced_path path;
    path.is_stroke = is_stroke;
    path.page = page;
    if (is_stroke) path.line_width = std::stod("0" + attribute(line, "linewidth"));
    std::istringstream transform(attribute(line, "transform"));
    transform >> path.a >> path.b >> path.c >> path.d;
    paths.push_back(path);
  });
  return paths;
}

std::string judge_widened_strokes(const std::vector<traced_path> &before,
                                  const std::vector<traced_path> &after, double minimum) {
  if (before.size() != after.size()) {
    return "painted paths: " + std::to_string(before.size()) + " before, " +
           std::to_string(after.size()) + " after";
  }
  // For each pair of old and new line width of raised strokes: the path
  // that is thinnest on the page, and its width there.
  std::map<std::pair<double, double>, std::pair<size_t, double>> thinnest_raised;
  for (size_t index = 0; index < before.size(); ++index) {
    const traced_path &old_path = before[index];
    const traced_path &new_path = after[index];
    const std::string where = "path " + std::to_string(index + 1) + ": ";
    if (old_path.is_stroke != new_path.is_stroke) return where + "stroke and fill exchanged";
    if (old_path.page != new_path.page) return where + "painted on another page";
    if (!new_path.is_stroke) continue;
    if (new_path.page_width() < minimum * (1 - 1e-6)) {
      return where + "stroke " + std::to_string(new_path.page_width()) + " wide on the page";
    }
    if (old_path.page_width() >= minimum) {
      if (old_path.line_width != new_path.line_width) {
        return where + "a wide enough stroke changed its width";
      }
    } else {
      // The same content (a form) may be painted at several scales and gets
      // the width its smallest one needs: of the strokes raised from one
      // width to another, the thinnest on the page is exactly the minimum.
      const auto [entry, is_new] = thinnest_raised.try_emplace(
          std::make_pair(old_path.line_width, new_path.line_width), index, new_path.page_width());
      if (!is_new && new_path.page_width() < entry->second.second) {
        entry->second = {index, new_path.page_width()};
      }
    }
  }
  for (const auto &[widths, thinnest] : thinnest_raised) {
    if (thinnest.second > minimum * (1 + raised_width_tolerance)) {
      return "path " + std::to_string(thinnest.first + 1) + ": a thin stroke raised to " +
             std::to_string(thinnest.second) + " on the page, past the minimum";
    }
  }
  return "";
}

std::vector<traced_colour> trace_painted_colours(const std::string &pdf_path) {
  std::vector<traced_colour> colours;
  for_each_traced_line(pdf_path, [&colours](const std::string &line, unsigned page) {
    if (line.empty() || line[0] != '<' || line.find(" colorspace=\"") == std::string::npos) return;
    traced_colour colour;
    colour.operation = line.substr(1, line.find(' ') - 1);
    colour.colour_space = attribute(line, "colorspace");
    colour.components = attribute(line, "color");
    colour.page = page;
    colours.push_back(colour);
  });
  return colours;
}

std::string judge_pure_black(const std::vector<traced_colour> &before,
                             const std::vector<traced_colour> &after) {
  if (before.size() != after.size()) {
    return "coloured paintings: " + std::to_string(before.size()) + " before, " +
           std::to_string(after.size()) + " after";
  }
  for (size_t index = 0; index < before.size(); ++index) {
    const traced_colour &old_colour = before[index];
    const traced_colour &new_colour = after[index];
    const std::string where = "painting " + std::to_string(index + 1) + " (" +
                              new_colour.operation + " " + new_colour.colour_space + " " +
                              new_colour.components + "): ";
    if (old_colour.operation != new_colour.operation || old_colour.page != new_colour.page) {
      return where + "another painting than " + old_colour.operation;
    }
    if (is_black(new_colour) && !is_pure_black(new_colour)) return where + "black left";
    const bool is_same = old_colour.colour_space == new_colour.colour_space &&
                         old_colour.components == new_colour.components;
    if (!is_same && !(is_black(old_colour) && is_pure_black(new_colour))) {
      return where + "was " + old_colour.colour_space + " " + old_colour.components;
    }
  }
  return "";
}

}  // namespace quire_test
