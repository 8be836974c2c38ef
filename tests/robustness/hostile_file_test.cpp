// Hostile variants of the fixture, one table row each, run through every
// editing program. Each run must keep the rule of robust_support.h; a row
// also says whether the program must refuse the file, and whether it must do
// so before it opens its output.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include "pdf_builder.h"
#include "pdf_checks.h"
#include "robust_support.h"

namespace {

using quire_robust::build_score;
using quire_robust::fixture_parts;
using quire_robust::fixture_pdf;
using quire_robust::flate_stream_body;
using quire_robust::object_offset;
using quire_robust::program_spec;
using quire_robust::score_parts;
using quire_robust::set_entry_offset;
using quire_robust::set_startxref_text;

// What a program must do with a hostile file.
enum class expected {
  refusal_before_output,  // exit 1, and the existing output untouched
  refusal,                // exit 1, at whatever stage
  either,                 // exit 1, or exit 0 with a correct output
};

struct hostile_case {
  // Joined to the program's name to form the test name, so only letters, digits and underscores
  // will do, and no two rows may share it.
  const char *name;
  // Run once for each program that tests the row, and only then, so the inputs of many megabytes
  // are not all held in memory by the table.
  std::function<std::string()> make_input;
  expected for_putleaf;  // putleaf never reads the old content streams
  expected for_editors;  // seekswap and thinrule inflate them
  std::map<std::string, std::string> extra_files = {};  // replace or add files in the folder
  // takeleaf reads the streams as the editors do, but writes no PDF file, so
  // damage to what only an output PDF file would carry does not concern it.
  std::optional<expected> for_takeleaf = std::nullopt;  // for_editors when not given
};

// The fixture with the object bodies changed by `edit`.
std::function<std::string()> with_parts(std::function<void(score_parts &)> edit) {
  // `edit` is captured by value because the returned function outlives this call. The change comes
  // before build_score, so offsets and table are worked out for the edited bodies and the damage
  // is confined to what `edit` did.
  return [edit] {
    score_parts parts = fixture_parts();
    edit(parts);
    return build_score(parts);
  };
}

// The built fixture with its bytes changed by `edit` (the table stays as built).
std::function<std::string()> with_bytes(std::function<void(std::string &)> edit) {
  // Here the change comes after the build. Offsets are not worked out again, so an edit has to
  // keep the length or lie behind everything whose offset matters.
  return [edit] {
    std::string pdf = fixture_pdf();
    edit(pdf);
    return pdf;
  };
}

// The content stream of page 1 (object 7) with the given dictionary and data.
std::function<std::string()> stream_with_length(const std::string &length) {
  // The length is taken as text so that a row can write numbers no integer type holds. Several are
  // picked for what a narrow type makes of them: 4294967296 and -4294967296 both become 0 in 32
  // bits, and 2147483648 turns negative when signed. The data and endstream stay correct, so the
  // length is the only damage.
  return with_parts([length](score_parts &parts) {
    const std::string data = quire_test::flate_compress(quire_robust::score_page(1));
    parts.bodies[7] =
        "<</Length " + length + " /Filter /FlateDecode>>\nstream\r\n" + data + "\nendstream";
  });
}

// The fixture with the header line of its table's subsection replaced.
std::function<std::string()> subsection_header(const std::string &header) {
  // The edit lies behind the start of the table, so startxref still points at it. The row names
  // count 12 bytes a record: 357913942 entries take 4294967304 bytes, which 32-bit arithmetic
  // would see as 8. A count of 4294967305 cut to 32 bits is 9, the number of entries for objects 0
  // to 8, so a reader that truncates would notice nothing.
  return with_bytes([header](std::string &pdf) {
    const size_t start = quire_test::read_startxref_offset(pdf) + 5;  // after "xref\n"
    pdf.replace(start, pdf.find('\n', start) - start, header);
  });
}

// nested("[", "]", 3) gives "[[[]]]". At a depth of a million, a reader that calls itself for each
// level would use up its stack. With "<</A " the innermost key is left without a value.
std::string nested(const std::string &open, const std::string &close, size_t depth) {
  std::string text;
  text.reserve(depth * (open.size() + close.size()));
  for (size_t i = 0; i < depth; ++i) text += open;
  for (size_t i = 0; i < depth; ++i) text += close;
  return text;
}

// Page 1's dictionary with an extra entry.
std::function<std::string()> page_with_entry(std::function<std::string()> entry) {
  // `entry` is a function so that its megabytes are made only when the test runs. The extra value
  // stands ahead of MediaBox and Contents, so a reader going through the dictionary in order must
  // get past it to find them.
  return with_parts([entry](score_parts &parts) {
    parts.bodies[4] = "<< /Type /Page /Parent 2 0 R /Junk " + entry() +
                      " /Resources << >> /MediaBox [0 0 612 792] /Contents 7 0 R >>";
  });
}

// The kids are the three real pages, so only a Count of 3 would be right. It is passed as text to
// allow "3.0" and "-3".
std::function<std::string()> root_with_count(const std::string &count) {
  return with_parts([count](score_parts &parts) {
    parts.bodies[2] = "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count " + count + " >>";
  });
}

// A chain of `levels` page tree nodes (objects 10 on) below the root, each
// listing the next one `repeats` times; the last lists page 1 that often.
std::function<std::string()> repeated_subtree(uint32_t levels, uint32_t repeats) {
  // With 20 levels and 8 repeats, 20 small nodes describe 8^20, about 10^18, ways down to page 1.
  // There is no cycle, so a check that only looks for a node among its own ancestors does not stop
  // the walk; the work itself has to be bounded.
  return with_parts([levels, repeats](score_parts &parts) {
    parts.bodies[2] = "<< /Type /Pages /Kids [10 0 R] /Count 3 >>";
    for (uint32_t level = 0; level < levels; ++level) {
      // For 20 levels, level 18 (object 28) points to object 29, and level 19, the last, points to
      // page object 4.
      const uint32_t child = level + 1 < levels ? 10 + level + 1 : 4;
      std::string kids;
      for (uint32_t i = 0; i < repeats; ++i) kids += std::to_string(child) + " 0 R ";
      parts.bodies[10 + level] = "<< /Type /Pages /Kids [" + kids + "] /Count 3 >>";
    }
  });
}

// A fixed start value makes the same bytes on every run, so a failure can be repeated. Deflate
// finds nothing to shorten in them, which keeps the compressed size above the limit that the row
// using them is meant to cross.
std::string incompressible_bytes(size_t size) {
  std::string bytes(size, '\0');
  uint32_t state = 12345;
  for (char &byte : bytes) {
    state = state * 1103515245u + 12345u;
    // Takes the top eight bits, because the low bits of such a generator repeat after very few
    // steps and would compress. The multiplication wraps, which is well defined for unsigned
    // numbers.
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

constexpr expected before_output = expected::refusal_before_output;
constexpr expected refusal = expected::refusal;
constexpr expected either = expected::either;

const std::vector<hostile_case> &hostile_cases() {
  // Built on the first call and shared afterwards, so the returned reference stays valid until the
  // program ends.
  static const std::vector<hostile_case> cases = {
      // Length of a content stream.
      {"length_largest_unsigned", stream_with_length("4294967295"), either, refusal},
      {"length_past_32_bits", stream_with_length("4294967296"), either, refusal},
      {"length_of_twenty_digits", stream_with_length("99999999999999999999"), either, refusal},
      {"length_past_signed_32_bits", stream_with_length("2147483648"), either, refusal},
      {"length_negative", stream_with_length("-1"), either, refusal},
      {"length_most_negative", stream_with_length("-4294967296"), either, refusal},
      {"length_real", stream_with_length("120.5"), either, refusal},
      {"length_indirect_reference", with_parts([](score_parts &parts) {
         const std::string data = quire_test::flate_compress(quire_robust::score_page(1));
         parts.bodies[7] =
             "<</Length 9 0 R /Filter /FlateDecode>>\nstream\r\n" + data + "\nendstream";
         // Object 9 holds the true length, so this is valid PDF. The editors must still refuse it:
         // the row is about the indirect form, not a wrong value.
         parts.bodies[9] = std::to_string(data.size());
       }),
       either, refusal},
      {"length_past_the_object", with_parts([](score_parts &parts) {
         const std::string data = quire_test::flate_compress(quire_robust::score_page(1));
         // 200 bytes too many carry the stream past its own endstream and into whatever follows
         // it.
         parts.bodies[7] = "<</Length " + std::to_string(data.size() + 200) +
                           " /Filter /FlateDecode>>\nstream\r\n" + data + "\nendstream";
       }),
       either, refusal},
      {"length_missing", with_parts([](score_parts &parts) {
         const std::string data = quire_test::flate_compress(quire_robust::score_page(1));
         parts.bodies[7] = "<</Filter /FlateDecode>>\nstream\r\n" + data + "\nendstream";
       }),
       either, refusal},

      // Offsets past the end of the file or into the middle of objects.
      {"startxref_past_end",
       with_bytes([](std::string &pdf) { set_startxref_text(pdf, "99999999"); }), before_output,
       before_output},
      {"startxref_largest_unsigned",
       with_bytes([](std::string &pdf) { set_startxref_text(pdf, "4294967295"); }), before_output,
       before_output},
      {"startxref_into_the_table", with_bytes([](std::string &pdf) {
         // "xref" and its newline take 5 bytes, so 7 lands two bytes into the subsection's header
         // line.
         set_startxref_text(pdf, std::to_string(quire_test::read_startxref_offset(pdf) + 7));
       }),
       before_output, before_output},
      {"startxref_at_an_object", with_bytes([](std::string &pdf) {
         // The offset is a true one and readable text starts there, but it is an object and not a
         // table.
         set_startxref_text(pdf, std::to_string(object_offset(pdf, 2)));
       }),
       before_output, before_output},
      {"catalog_past_end",
       with_bytes([](std::string &pdf) { set_entry_offset(pdf, 1, 3000000000u); }), before_output,
       before_output},
      {"page_past_end", with_bytes([](std::string &pdf) { set_entry_offset(pdf, 4, 99999999); }),
       before_output, before_output},
      {"content_stream_past_end",
       with_bytes([](std::string &pdf) { set_entry_offset(pdf, 7, 4294967295u); }), before_output,
       before_output},
      {"page_into_another_object",
       with_bytes([](std::string &pdf) { set_entry_offset(pdf, 4, object_offset(pdf, 5) + 9); }),
       before_output, before_output},
      {"content_stream_into_its_own_data",
       with_bytes([](std::string &pdf) { set_entry_offset(pdf, 7, object_offset(pdf, 7) + 30); }),
       refusal, refusal},
      {"content_stream_at_a_page",
       with_bytes([](std::string &pdf) { set_entry_offset(pdf, 7, object_offset(pdf, 5)); }),
       refusal, refusal},
      // Contents naming an object that is no stream: putleaf would put the
      // page's data in the place of a page object or the catalog.
      {"contents_naming_another_page", with_parts([](score_parts &parts) {
         parts.bodies[6] = "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>";
       }),
       refusal, refusal},
      {"contents_naming_its_own_page", with_parts([](score_parts &parts) {
         parts.bodies[6] = "<< /Type /Page /Parent 2 0 R /Contents 6 0 R >>";
       }),
       refusal, refusal},
      {"contents_naming_the_catalog", with_parts([](score_parts &parts) {
         parts.bodies[6] = "<< /Type /Page /Parent 2 0 R /Contents 1 0 R >>";
       }),
       refusal, refusal},
      {"contents_naming_the_page_tree_root", with_parts([](score_parts &parts) {
         parts.bodies[6] = "<< /Type /Page /Parent 2 0 R /Contents 2 0 R >>";
       }),
       refusal, refusal},
      {"two_content_streams_at_one_offset",
       with_bytes([](std::string &pdf) { set_entry_offset(pdf, 8, object_offset(pdf, 7)); }),
       refusal, refusal},
      {"info_into_another_object",
       with_bytes([](std::string &pdf) { set_entry_offset(pdf, 3, object_offset(pdf, 2) + 4); }),
       refusal, refusal},
      // Objects that no program reads but every output's table lists.
      {"info_past_end",
       with_bytes([](std::string &pdf) { set_entry_offset(pdf, 3, 99999999); }),
       refusal,
       refusal,
       {},
       either},
      {"info_into_its_own_body",
       with_bytes([](std::string &pdf) { set_entry_offset(pdf, 3, object_offset(pdf, 3) + 3); }),
       refusal,
       refusal,
       {},
       either},
      {"info_generation_differs",
       with_bytes([](std::string &pdf) {
         // Looks up object 3's line by its offset, then the generation behind it. Six characters
         // replace six, so no other byte moves, and the entry stays marked as in use.
         const size_t entry =
             pdf.find(" 00000 n", pdf.find(quire_robust::entry_text(object_offset(pdf, 3))));
         pdf.replace(entry, 6, " 00001");
       }),
       refusal,
       refusal,
       {},
       either},
      {"info_with_a_broken_dictionary",
       with_parts([](score_parts &parts) {
         // After the Title the dictionary should continue with a name or end; the 17 stands where
         // a key belongs.
         parts.bodies[3] = "<< /Producer (quire test fixture) /Title (Score) 17 >>";
       }),
       refusal,
       refusal,
       {},
       either},
      {"info_names_a_missing_object", with_parts([](score_parts &parts) {
         // PDF treats a reference to an object that does not exist as null, so a program may go on
         // as if there were no Info.
         parts.trailer_override = "<<\n/Size 9\n/Root 1 0 R\n/Info 99 0 R\n>>\n";
       }),
       either, either},
      {"size_below_the_objects",
       with_parts([](score_parts &parts) {
         // The highest object number is 8, so the right Size is 9; with 8 the last content stream
         // falls outside.
         parts.trailer_override = "<<\n/Size 8\n/Root 1 0 R\n/Info 3 0 R\n>>\n";
       }),
       refusal,
       refusal,
       {},
       either},
      {"size_above_the_objects",
       with_parts([](score_parts &parts) {
         // The opposite error: the table lists objects 0 to 8, while Size promises numbers up to
         // 19.
         parts.trailer_override = "<<\n/Size 20\n/Root 1 0 R\n/Info 3 0 R\n>>\n";
       }),
       refusal,
       refusal,
       {},
       either},
      {"id_with_bytes_that_are_not_hexadecimal",
       with_parts([](score_parts &parts) {
         // One '@' among the digits of the first string is the only damage; the second string is
         // well formed.
         parts.trailer_override =
             "<<\n/Size 9\n/Root 1 0 R\n/Info 3 0 R\n/ID [<8A1F3C5D9E2B4F60@1829304A5B6C7D8>"
             "<8A1F3C5D9E2B4F6071829304A5B6C7D8>]\n>>\n";
       }),
       refusal,
       refusal,
       {},
       either},

      // Counts whose record sizes overflow 32 bits.
      {"subsection_of_1999999999_entries", subsection_header("0 1999999999"), before_output,
       before_output},
      {"subsection_whose_entries_take_3_6_GB", subsection_header("0 300000077"), before_output,
       before_output},
      {"subsection_whose_entries_take_4_GiB_less_4_bytes", subsection_header("0 357913941"),
       before_output, before_output},
      {"subsection_whose_entries_take_4_GiB_and_8_bytes", subsection_header("0 357913942"),
       before_output, before_output},
      {"subsection_whose_entries_take_16_GiB_and_8_bytes", subsection_header("0 1431655766"),
       before_output, before_output},
      {"subsection_numbers_past_32_bits", subsection_header("1999999999 1999999999"), before_output,
       before_output},
      {"subsection_count_past_32_bits", subsection_header("0 4294967305"), before_output,
       before_output},

      // Deep nesting in a page dictionary.
      {"million_nested_arrays", page_with_entry([] { return nested("[", "]", 1000000); }),
       before_output, before_output},
      {"million_unclosed_arrays", page_with_entry([] { return std::string(1000000, '['); }),
       before_output, before_output},
      {"million_nested_dictionaries",
       page_with_entry([] { return nested("<</A ", ">>", 1000000); }), before_output,
       before_output},

      // Page tree shapes.
      {"kids_list_their_own_node", with_parts([](score_parts &parts) {
         // The node stands among its own kids, between two real pages. Count 3 matches the number
         // of entries, so the loop has to be noticed in the walk.
         parts.bodies[2] = "<< /Type /Pages /Kids [4 0 R 2 0 R 6 0 R] /Count 3 >>";
       }),
       before_output, before_output},
      {"kids_cycle_through_two_nodes", with_parts([](score_parts &parts) {
         // The loop runs from 10 to 11 and back to 10. Neither node lists itself and the root is
         // not part of it, so comparing a kid with its parent or with the root is not enough.
         parts.bodies[2] = "<< /Type /Pages /Kids [4 0 R 10 0 R] /Count 3 >>";
         parts.bodies[10] = "<< /Type /Pages /Kids [6 0 R 11 0 R] /Count 2 >>";
         parts.bodies[11] = "<< /Type /Pages /Kids [10 0 R] /Count 1 >>";
       }),
       before_output, before_output},
      {"repeated_subtree_8_times_over_20_levels", repeated_subtree(20, 8), before_output,
       before_output},
      {"page_listed_100000_times", with_parts([](score_parts &parts) {
         // Count agrees with the list, so a check of the count passes. Unlike the page listed
         // twice, this one must be refused before the output is opened.
         std::string kids;
         for (int i = 0; i < 100000; ++i) kids += "4 0 R ";
         parts.bodies[2] = "<< /Type /Pages /Kids [" + kids + "] /Count 100000 >>";
       }),
       before_output, before_output},
      {"page_listed_twice",
       with_parts([](score_parts &parts) {
         // Four entries for three pages, with a Count that agrees. An editor would have to write
         // page 1 twice, while takeleaf, which writes no PDF, may accept it.
         parts.bodies[2] = "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R 4 0 R] /Count 4 >>";
       }),
       refusal,
       refusal,
       {},
       either},
      {"page_tree_2000_levels_deep", with_parts([](score_parts &parts) {
         parts.bodies[2] = "<< /Type /Pages /Kids [10 0 R] /Count 3 >>";
         for (uint32_t level = 0; level < 2000; ++level) {
           // Level 0 is object 10 and points to 11; level 1999 is object 2009 and lists the three
           // pages. Every Count of 3 is right and nothing repeats, so depth is the only thing
           // wrong with this tree.
           const std::string child =
               level + 1 < 2000 ? std::to_string(11 + level) + " 0 R" : "4 0 R 5 0 R 6 0 R";
           parts.bodies[10 + level] = "<< /Type /Pages /Kids [" + child + "] /Count 3 >>";
         }
       }),
       before_output, before_output},
      {"count_too_small", root_with_count("2"), before_output, before_output},
      {"count_too_large", root_with_count("4"), before_output, before_output},
      {"count_zero", root_with_count("0"), before_output, before_output},
      {"count_largest_unsigned", root_with_count("4294967295"), before_output, before_output},
      {"count_negative", root_with_count("-3"), before_output, before_output},
      {"count_real", root_with_count("3.0"), before_output, before_output},
      {"count_indirect", with_parts([](score_parts &parts) {
         // The value behind the reference is correct, so this is valid PDF; as with the indirect
         // length, the form is what gets refused.
         parts.bodies[2] = "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count 9 0 R >>";
         parts.bodies[9] = "3";
       }),
       before_output, before_output},
      {"count_missing", with_parts([](score_parts &parts) {
         parts.bodies[2] = "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R] >>";
       }),
       before_output, before_output},
      {"no_pages", with_parts([](score_parts &parts) {
         // Count and Kids agree on an empty document, so both a refusal and a correct empty result
         // are accepted.
         parts.bodies[2] = "<< /Type /Pages /Kids [] /Count 0 >>";
       }),
       either, either},

      // Streams and data past the 4 MiB limit.
      {"stream_inflating_past_4_MiB", with_parts([](score_parts &parts) {
         // One byte past the limit, to catch a comparison that is off by one. Spaces mean nothing
         // in a content stream and compress to very little, so neither the syntax nor the file
         // size can be the reason for refusal.
         parts.bodies[7] = flate_stream_body(std::string(4194304 + 1, ' '));
       }),
       either, refusal},
      {"stream_inflating_to_16_MiB", with_parts([](score_parts &parts) {
         parts.bodies[7] = flate_stream_body(std::string(16 * 1048576, '0'));
       }),
       either, refusal},
      {"stream_that_does_not_inflate", with_parts([](score_parts &parts) {
         // The bytes go in uncompressed although the filter says otherwise. 'x' is a common first
         // byte of zlib data, but the first two bytes read as a number give 30840, which is not a
         // multiple of 31 as the zlib header requires, so inflating fails at once.
         parts.bodies[7] =
             quire_test::stream_object_body(std::string(300, 'x'), " /Filter /FlateDecode");
       }),
       either, refusal},
      {"page_data_deflating_past_4_MiB",
       [] { return fixture_pdf(); },
       refusal,
       either,
       {{"in1.dat", incompressible_bytes(4194304 + 4096)}}},

      // Profiles the programs refuse.
      {"linearized", with_parts([](score_parts &parts) {
         // The linearization dictionary takes number 1, so the catalog moves to 9.
         parts.bodies[1] = "<< /Linearized 1 /L 2000 /H [100 200] /O 4 /E 900 /N 3 /T 1500 >>";
         parts.bodies[9] = "<< /Type /Catalog /Pages 2 0 R >>";
         // Object 1 has to come first in the file, because a linearized file is recognized by its
         // first object.
         parts.file_order = {1, 9, 2, 3, 4, 5, 6, 8, 7};
       }),
       before_output, before_output},
      {"trailer_with_prev", with_parts([](score_parts &parts) { parts.trailer_extra = "/Prev 9"; }),
       before_output, before_output},
      {"trailer_with_encrypt",
       with_parts([](score_parts &parts) { parts.trailer_extra = "/Encrypt 3 0 R"; }),
       before_output, before_output},
  };
  return cases;
}

// GoogleTest finds this function by the argument's type and prints the row's name in a failure;
// without it, it would dump the raw bytes of the struct.
void PrintTo(const hostile_case &hostile, std::ostream *p_stream) {
  *p_stream << hostile.name;
}

// What a program must do with a hostile input, by its kind: a program that
// extracts reads the streams as the editors do; one that copies reads them
// no more than putleaf does, and is refused only where the reading stages
// and the input checks refuse (what only the one-pass rewriter notices, such
// as a page listed twice, does not concern it).
expected expectation_for(const program_spec &program, const hostile_case &hostile) {
  switch (program.kind) {
    case quire_test::program_kind::extracts:
      return hostile.for_takeleaf.value_or(hostile.for_editors);
    case quire_test::program_kind::copies:
      return hostile.for_putleaf == expected::refusal ? expected::either : hostile.for_putleaf;
    default:
      return program.name == "putleaf" ? hostile.for_putleaf : hostile.for_editors;
  }
}

class hostile_file : public testing::TestWithParam<std::tuple<program_spec, hostile_case>> {};

TEST_P(hostile_file, keeps_the_rule) {
  const auto &[program, hostile] = GetParam();
  if (program.path.empty()) GTEST_SKIP() << program.name << " is not built";
  const expected expectation = expectation_for(program, hostile);
  quire_robust::rule_check check;
  check.is_refusal_required = expectation != expected::either;
  check.stage = expectation == expected::refusal_before_output
                    ? quire_robust::refusal::before_output
                    : quire_robust::refusal::by_library_reading;

  const quire_robust::run_folder folder(hostile.make_input());
  for (const auto &[name, bytes] : hostile.extra_files) {
    quire_test::write_binary_file(folder.file(name), bytes);
  }
  quire_robust::check_rule(program, folder, hostile.name, check);
}

INSTANTIATE_TEST_SUITE_P(cases, hostile_file,
                         testing::Combine(testing::ValuesIn(quire_robust::programs_under_test()),
                                          testing::ValuesIn(hostile_cases())),
                         [](const auto &info) {
                           // Every row runs once for each program, so the program's name goes in
                           // front to keep the test names apart, as in putleaf_count_zero.
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
