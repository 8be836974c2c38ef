// The report: one line per page whose content stream changed, in page
// order; then one line per kind of change with its count, a warning for each
// page whose content is more than the other programs can edit, and the
// closing line.
#include <cstring>

#include "conversion_plan.h"
#include "tool_output.h"

namespace fitleaf {

namespace {

// The comparison with this limit is strict, so a page whose content is exactly this large gets no
// warning.
constexpr uint64_t editable_content_limit = QUIRE_FLATE_DATA_LIMIT;

// A count of zero prints nothing, so the report names just the kinds of change that took place.
// The format must hold a single %u, as count is the one argument passed.
void print_count(uint32_t count, const char *format) {
  if (count != 0) print_output(format, count);
}

}  // namespace

// Runs before the output is opened, so it may use nothing that is found out during writing. The
// content_size of a kept page may still be unmeasured here.
int32_t print_page_lines(conversion_plan &plan) {
  for (uint32_t index = 0; index < plan.number_of_pages; ++index) {
    const page_plan &page = pages_of(plan)[index];
    if (page.is_contents_missing) {
      print_output("Page %u: Contents names no content stream; the page is left empty.\n",
                   page.page_number);
      continue;
    }
    // A page that keeps its own stream has no line here.
    if (!page.is_stream_built) continue;
    // The order of the tests decides the wording, since one line is printed per page. An array of
    // 3 streams is reported as joined, even if is_shared_copy or is_decoded is set too.
    if (page.is_contents_array) {
      print_output("Page %u: content stream array of %u streams joined into one stream.\n",
                   page.page_number, page.number_of_parts);
    } else if (page.is_shared_copy && page.is_decoded) {
      print_output(
          "Page %u: shared content stream copied into a stream of its own, decoded from %s and "
          "deflated.\n",
          page.page_number, page.description.text);
    } else if (page.is_shared_copy) {
      print_output("Page %u: shared content stream copied into a stream of its own.\n",
                   page.page_number);
    } else if (std::strcmp(page.description.text, "no filter") == 0) {
      // The text compared above is the one describe() in filter_chain.cpp writes for an empty
      // filter list. Both must change together, or such a page would be reported as "decoded from
      // no filter".
      print_output("Page %u: content stream without a filter deflated.\n", page.page_number);
    } else {
      print_output("Page %u: content stream decoded from %s and deflated.\n", page.page_number,
                   page.description.text);
    }
  }
  return 1;
}

// Must run after the output is written and measure.finish() has succeeded, because the warnings
// below need the content_size of the kept pages.
int32_t print_change_lines(const source_document &document, conversion_plan &plan) {
  const conversion_counts &counts = document.counts;
  if (!plan.is_input_fitting) {
    // One table and 2 cross-reference streams print "joined into one table: 3" and then "replaced
    // by a table: 2". A single section joins nothing and gets no joined line.
    const uint32_t sections = counts.classic_sections + counts.xref_streams;
    if (sections > 1) {
      print_output("Cross-reference sections joined into one table: %u.\n", sections);
    }
    print_count(counts.xref_streams, "Cross-reference streams replaced by a table: %u.\n");
    print_count(counts.object_streams, "Object streams removed: %u.\n");
    print_count(counts.objects_from_object_streams, "Objects taken out of object streams: %u.\n");
    print_count(counts.linearization_dictionaries, "Linearization dictionaries removed: %u.\n");
    print_count(counts.hint_streams, "Hint streams removed: %u.\n");
    print_count(counts.indirect_lengths, "Indirect Length entries made direct: %u.\n");
    print_count(counts.corrected_lengths, "Wrong Length entries corrected: %u.\n");
    print_count(counts.joined_arrays, "Content stream arrays joined: %u.\n");
    print_count(counts.shared_copies, "Shared content streams copied: %u.\n");
    print_count(counts.missing_contents, "Contents entries naming no stream set to null: %u.\n");
    print_count(counts.decoded_streams, "Content streams decoded and deflated: %u.\n");
    print_count(counts.rewritten_headers, "Object headers given white space: %u.\n");
    print_count(counts.dropped_trailer_entries, "Trailer entries left out: %u.\n");
    print_count(counts.rewritten_identifiers, "File identifiers written in hexadecimal: %u.\n");
    print_count(counts.rewritten_tables,
                "Cross-reference tables written anew from object 0: %u.\n");
    print_count(counts.fitted_numbers,
                "Numbers written as the nearest number the other programs read: %u.\n");
  }
  // This loop stands outside the test above, so large pages are warned about even when the input
  // is written as a byte copy.
  for (uint32_t index = 0; index < plan.number_of_pages; ++index) {
    const page_plan &page = pages_of(plan)[index];
    if (page.content_size > editable_content_limit) {
      print_output(
          "WARNING - Page %u: the content stream inflates to %u bytes, more than the %u "
          "bytes the other programs can edit.\n",
          page.page_number, static_cast<uint32_t>(page.content_size),
          static_cast<uint32_t>(editable_content_limit));
    }
  }
  if (plan.is_input_fitting) {
    // The line goes through "%s", so a percent sign in it would be printed as it stands.
    print_output("%s", this_program.nothing_modified_line);
  } else {
    print_output("The output file has been written in the profile the other programs read.\n");
  }
  return 1;
}

}  // namespace fitleaf
