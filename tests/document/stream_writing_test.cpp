// Building new stream dictionaries and writing stream objects byte for byte.
#include <string>

#include "document_test_support.h"

namespace {

using namespace document_test;

// Checks the output side at three levels: the dictionary text, the object header line and the
// whole stream object, each compared byte for byte together with its reported count. The counts
// matter because a rewriting caller shifts its offsets by them. The last test closes the circle by
// handing written bytes to the reader. The length in the dictionary and the length of the data are
// set separately, so a caller has to keep them equal itself.
class stream_writing : public leak_checked_test {};

struct dictionary_case {
  uint32_t length;
  const char *filter;
  int32_t result;
  const char *expected;  // the dictionary, or the message
};

// The filter is passed without its slash, which the builder adds. The largest length accepted is
// 2147483647, the maximum of a signed 32-bit integer; one more is refused although the parameter
// is unsigned.
TEST_F(stream_writing, BuildsTheStreamDictionary) {
  const dictionary_case cases[] = {
      {1234, "FlateDecode", 1, "<<\n/Length 1234\n/Filter /FlateDecode\n>>"},
      {0, "FlateDecode", 1, "<<\n/Length 0\n/Filter /FlateDecode\n>>"},
      {2147483647u, "LZWDecode", 1, "<<\n/Length 2147483647\n/Filter /LZWDecode\n>>"},
      {2147483648u, "FlateDecode", 0,
       "ERROR - unsigned integer is greater than maximum integer in "
       "init_unsigned_int_number_info.\n"},
  };
  for (const dictionary_case &c : cases) {
    SCOPED_TRACE(c.length);
    // The caller names the buffer before the call, and the builder must keep that name, as checked
    // after a success.
    buffer_information dictionary{0, "p_output_stream_information -> dictionary_buffer", 0,
                                  nullptr};
    int32_t result = -1;
    const std::string output =
        output_of([&] { result = build_stream_dictionary(&dictionary, c.length, c.filter); });
    EXPECT_EQ(result, c.result);
    if (c.result == 1) {
      EXPECT_EQ(output, "");
      EXPECT_EQ(bytes_of(dictionary), c.expected);
      EXPECT_STREQ(dictionary.variable_name, "p_output_stream_information -> dictionary_buffer");
      free_buffer(&dictionary);
    } else {
      EXPECT_EQ(output, c.expected);
      // After a refusal there is nothing to release, which is why only the other branch frees the
      // buffer.
      EXPECT_EQ(dictionary.is_initialized, 0);
    }
  }
  buffer_information dictionary{0, "d", 0, nullptr};
  ASSERT_EQ(build_stream_dictionary(&dictionary, 1234, "FlateDecode"), 1);
  // 3 bytes for "<<" and its line feed, 13 for the Length line, 21 for the Filter line and 2 for
  // ">>" make 39, so the size counts no terminating zero.
  EXPECT_EQ(dictionary.size, 39u);
  free_buffer(&dictionary);
}

TEST_F(stream_writing, WritesTheObjectHeader) {
  output_file out;
  uint32_t written = 0;
  const indirect_object_reference reference = ref(12);
  ASSERT_EQ(write_indirect_obj_def_header(out.get(), &reference, &written), 1);
  // The number lies above the signed 32-bit range, so it must be printed as unsigned.
  const indirect_object_reference other = ref(4000000000u, 65535);
  ASSERT_EQ(write_indirect_obj_def_header(out.get(), &other, nullptr), 1);
  // "12 0 obj" and its line feed are 9 bytes. The second call got a null count pointer, which is
  // allowed, and so left this value alone.
  EXPECT_EQ(written, 9u);
  EXPECT_EQ(out.finish(), "12 0 obj\n4000000000 65535 obj\n");
}

// The two lengths are separate fields so that a case can make them differ, as the first one does
// with 1234 against 100.
struct object_case {
  const char *name;
  uint32_t dictionary_length;  // the Length written in the dictionary
  uint32_t data_length;
  std::string data;
  uint32_t expected_count;
};

TEST_F(stream_writing, WritesTheStreamObjectLayout) {
  // The 9 after the dictionary is a line feed, "stream" and CR LF; the 17 is "endstream" and
  // "endobj" with a line feed each. With Length 0 the dictionary shrinks to 36 bytes, so the
  // second case gives 9 + 36 + 9 + 17 = 71.
  const object_case cases[] = {
      // 9 + 39 + 9 + 100 + 17 bytes.
      {"39-byte dictionary and 100 data bytes", 1234, 100, std::string(100, 'z'), 174},
      {"no data", 0, 0, "", 71},
  };
  for (const object_case &c : cases) {
    SCOPED_TRACE(c.name);
    stream_information stream{};
    stream.dictionary_buffer = {0, "p_new_stream_information -> dictionary_buffer", 0, nullptr};
    stream.stream_data_buffer = {0, "p_new_stream_information -> stream_data_buffer", 0, nullptr};
    ASSERT_EQ(
        build_stream_dictionary(&stream.dictionary_buffer, c.dictionary_length, "FlateDecode"), 1);
    stream.stream_data_length = c.data_length;
    // Without data the buffer stays uninitialized, and the writer has to go by the length of 0 and
    // leave it alone.
    if (c.data_length != 0) {
      ASSERT_EQ(copy_data_to_buffer(&stream.stream_data_buffer, 0, c.data.data(), c.data_length),
                1);
    }
    output_file out;
    // These 9 bytes come first to show that the reported count covers the object alone and is not
    // the position in the file.
    const std::string prefix = "%PDF-1.3\n";
    std::fwrite(prefix.data(), 1, prefix.size(), out.get()->p_file);
    uint32_t written = 0;
    const indirect_object_reference reference = ref(12);
    ASSERT_EQ(output_of([&] {
                EXPECT_EQ(write_stream_object(out.get(), &reference, &stream, &written), 1);
              }),
              "");
    EXPECT_EQ(written, c.expected_count);
    // No line break separates the data from "endstream"; adding one would change the count and
    // with it every shifted offset.
    const std::string expected = "12 0 obj\n<<\n/Length " + std::to_string(c.dictionary_length) +
                                 "\n/Filter /FlateDecode\n>>\nstream\r\n" + c.data +
                                 "endstream\nendobj\n";
    EXPECT_EQ(out.finish(), prefix + expected);
    // Checks the case table itself, so that a wrong count there is not mistaken for a fault of the
    // writer.
    EXPECT_EQ(expected.size(), c.expected_count);
    free_stream_information(&stream);
  }
}

TEST_F(stream_writing, WrittenObjectsReadBackAsTheSameStream) {
  // A stream object written by the writer, placed in a file, reads back unchanged.
  const std::string data = quire_test::flate_compress("0.72 w 0 0 m 0 100 l S");
  stream_information stream{};
  stream.dictionary_buffer = {0, "dictionary", 0, nullptr};
  stream.stream_data_buffer = {0, "data", 0, nullptr};
  const uint32_t length = static_cast<uint32_t>(data.size());
  ASSERT_EQ(build_stream_dictionary(&stream.dictionary_buffer, length, "FlateDecode"), 1);
  ASSERT_EQ(copy_data_to_buffer(&stream.stream_data_buffer, 0, data.data(), length), 1);
  stream.stream_data_length = length;
  std::string object;
  {
    output_file out(".obj");
    // Number 2 is the one the builder will give the body below, after the catalog. Its single
    // digit also makes the header "2 0 obj" with its line feed 8 bytes long, the length cut off
    // the front; the 8 cut off the end are a line feed and the "endobj" line.
    const indirect_object_reference reference = ref(2);
    ASSERT_EQ(write_stream_object(out.get(), &reference, &stream, nullptr), 1);
    object = out.finish();
  }
  // Copied now, because the record is released before the object is read back.
  const std::string written_dictionary = bytes_of(stream.dictionary_buffer);
  free_stream_information(&stream);
  // The builder adds its own header and "endobj": strip the writer's.
  const std::string body = object.substr(8, object.size() - 8 - 8);
  quire_test::pdf_builder builder;
  builder.set_root(builder.add_object("<< /Type /Catalog >>"));
  builder.add_object(body);
  opened_document document(builder.build());
  stream_information read_back{};
  const indirect_object_reference reference = ref(2);
  ASSERT_EQ(get_stream_object(document.file(), document.xref(), &reference, &read_back), 1);
  EXPECT_EQ(bytes_of(read_back.dictionary_buffer), written_dictionary);
  EXPECT_EQ(bytes_of(read_back.stream_data_buffer), data);
  free_stream_information(&read_back);
}

}  // namespace
