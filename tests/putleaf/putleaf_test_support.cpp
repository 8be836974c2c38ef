/*
 * Rebuilds the expected body from the input by swapping in the new stream objects, compares it
 * with the output, then checks the cross-reference table, the inflated data and the file end
 * before qpdf reads the result. A failed ASSERT leaves only this helper, so the calling test
 * carries on.
 */
#include "putleaf_test_support.h"

#include <filesystem>

namespace putleaf_test {

void putleaf_run::expect_replaced(const std::string &input, const std::string &output,
                                  const std::map<uint32_t, std::string> &new_data) const {
  std::map<uint32_t, std::string> new_objects;
  for (const auto &[number, data] : new_data) {
    new_objects[number] = quire_test::new_stream_object(number, quire_test::flate_compress(data));
  }
  const std::string expected_body = quire_test::replace_object_definitions(input, new_objects);
  // The table must begin right where the rebuilt body ends.
  ASSERT_EQ(quire_test::read_startxref_offset(output), expected_body.size());
  const std::string body = output.substr(0, expected_body.size());
  if (body != expected_body) {
    size_t first_difference = 0;
    while (body[first_difference] == expected_body[first_difference]) ++first_difference;
    ADD_FAILURE() << "output differs from the expected bytes at offset " << first_difference;
  }
  EXPECT_EQ(quire_test::check_xref_entries(output), "");
  std::vector<uint32_t> input_objects;
  std::vector<uint32_t> output_objects;
  // Only object numbers are compared, since offsets shift when a stream changes length.
  for (const auto &[number, offset] : quire_test::read_xref_offsets(input)) {
    input_objects.push_back(number);
  }
  for (const auto &[number, offset] : quire_test::read_xref_offsets(output)) {
    output_objects.push_back(number);
  }
  EXPECT_EQ(output_objects, input_objects);
  for (const auto &[number, data] : new_data) {
    EXPECT_EQ(quire_test::inflated_stream_data(output, number), data) << "object " << number;
  }
  EXPECT_TRUE(output.ends_with("%%EOF\n"));

  const std::string checked_copy = path("qpdf_checked.pdf");
  quire_test::write_binary_file(checked_copy, output);
  const quire_test::program_result check = quire_test::run_qpdf_check(checked_copy);
  EXPECT_EQ(check.exit_status, 0) << check.output;
  // The check above is an EXPECT, so the copy is removed even when qpdf rejects it.
  std::filesystem::remove(checked_copy);
}

}  // namespace putleaf_test
