// Reading stream objects and testing their filter.
#include <string>

#include "document_test_support.h"

namespace {

using namespace document_test;
using quire_test::pdf_builder;

// Puts hand-written object bodies into small built files, reads them back through the table and
// compares dictionary, data and printed message with a table of cases. One helper does the
// building, reading and releasing and hands back plain strings, so the tests never hold library
// buffers from a read. It also checks what must hold after each read, whether it succeeded or
// failed. The filter test needs no file and works on dictionary text alone.
class stream_objects : public leak_checked_test {};

// A copy of what one read produced, which stays usable after the library's buffers are released.
struct stream_read {
  // The routines return 1 or 0, so -1 shows that no call has stored a result.
  int32_t result = -1;
  std::string output;
  std::string dictionary;
  uint32_t length = 0;
  bool has_data_buffer = false;
  std::string data;
};

// Reads object 2 of a file whose object 2 has the given body.
stream_read read_stream_object(const std::string &body) {
  pdf_builder builder;
  builder.set_root(builder.add_object("<< /Type /Catalog >>"));
  // The catalog is object 1, so this body becomes object 2, and the object added after it keeps it
  // from being the last one before the table.
  const uint32_t number = builder.add_object(body);
  builder.add_object("(after)");
  opened_document document(builder.build());
  stream_information stream{};
  stream_read read;
  const indirect_object_reference reference = ref(number);
  read.output = output_of([&] {
    read.result = get_stream_object(document.file(), document.xref(), &reference, &stream);
  });
  // The record started out zeroed, so these names come from get_stream_object itself. They are
  // checked before the result is looked at, since they must be set for a refused stream too.
  EXPECT_STREQ(stream.dictionary_buffer.variable_name, "p_stream_information -> dictionary_buffer");
  EXPECT_STREQ(stream.stream_data_buffer.variable_name,
               "p_stream_information -> stream_data_buffer");
  if (read.result == 1) {
    read.dictionary = bytes_of(stream.dictionary_buffer);
    read.length = stream.stream_data_length;
    // With Length 0 the data buffer is never set up, so its bytes are fetched only when it is
    // initialized.
    read.has_data_buffer = stream.stream_data_buffer.is_initialized == 1;
    if (read.has_data_buffer) read.data = bytes_of(stream.stream_data_buffer);
    free_stream_information(&stream);
  } else {
    // A failed read must leave neither buffer allocated, because callers release the record only
    // after a success.
    EXPECT_EQ(stream.dictionary_buffer.is_initialized, 0);
    EXPECT_EQ(stream.stream_data_buffer.is_initialized, 0);
  }
  return read;
}

struct stream_case {
  const char *name;
  std::string body;
  std::string dictionary;
  std::string data;
};

// The dictionary comes back exactly as written from "<<" to ">>", without the blank or comment
// behind it. Length alone decides how much data is taken: with Length 2 and the bytes "abc" the
// result is "ab", and the leftover "c" before endstream is not an error.
TEST_F(stream_objects, ReadsDictionaryAndEncodedData) {
  const std::string deflated = quire_test::flate_compress("0 0 m 10 10 l S");
  const stream_case cases[] = {
      {"CR LF marker", quire_test::stream_object_body(deflated),
       "<</Length " + std::to_string(deflated.size()) + " /Filter /FlateDecode>>", deflated},
      {"LF marker", "<</Length 3>> stream\nabc\nendstream", "<</Length 3>>", "abc"},
      {"comment before the keyword", "<</Length 3>>%c\nstream\r\nabc\nendstream", "<</Length 3>>",
       "abc"},
      {"shorter Length", "<</Length 2>>\nstream\nabc\nendstream", "<</Length 2>>", "ab"},
  };
  for (const stream_case &c : cases) {
    SCOPED_TRACE(c.name);
    const stream_read read = read_stream_object(c.body);
    ASSERT_EQ(read.result, 1) << read.output;
    EXPECT_EQ(read.output, "");
    EXPECT_EQ(read.dictionary, c.dictionary);
    EXPECT_EQ(read.length, c.data.size());
    EXPECT_EQ(read.data, c.data);
  }
}

// A body that ends with its dictionary is therefore accepted, and its Filter entry is kept
// although there is nothing to decode.
TEST_F(stream_objects, ReadsNoDataForLengthZero) {
  // Without data the keyword "stream" is not even looked for.
  const stream_read read = read_stream_object("<</Length 0 /Filter /FlateDecode>>");
  ASSERT_EQ(read.result, 1) << read.output;
  EXPECT_EQ(read.length, 0u);
  EXPECT_FALSE(read.has_data_buffer);
  EXPECT_EQ(read.dictionary, "<</Length 0 /Filter /FlateDecode>>");
}

struct refused_stream_case {
  const char *name;
  const char *body;
  const char *output;
};

// Each body has one defect and must give exactly one message. An indirect Length is not followed
// and ends in the same message as a missing one. After the keyword only LF or CR LF will do, so a
// lone CR and a space are refused with different messages.
TEST_F(stream_objects, RefusesMalformedStreams) {
  const refused_stream_case cases[] = {
      {"indirect Length", "<</Length 4 0 R>>\nstream\r\nabc\nendstream",
       "ERROR - Dictionary entry is not a number in get_unsigned_int_dict_entry_val.\n"},
      {"no Length", "<</Filter /FlateDecode>>\nstream\r\nabc\nendstream",
       "ERROR - Dictionary entry is not a number in get_unsigned_int_dict_entry_val.\n"},
      {"CR alone", "<</Length 3>>\nstream\rabc\nendstream",
       "ERROR - line feed not found after carriage return in get_stream_object.\n"},
      {"space after the keyword", "<</Length 3>>\nstream abc\nendstream",
       "ERROR - carriage return or line feed not found after stream keyword in "
       "get_stream_object.\n"},
      {"Length past the object", "<</Length 500>>\nstream\r\nabc\nendstream",
       "ERROR - buffer is too short for stream data in get_stream_object.\n"},
      {"not a stream keyword", "<</Length 3>>\nstraem\r\nabc\nendstream",
       "ERROR - keyword not found in skip_pdf_keyword_in_buffer.\n"},
  };
  for (const refused_stream_case &c : cases) {
    SCOPED_TRACE(c.name);
    const stream_read read = read_stream_object(c.body);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.output, c.output);
  }
}

// In rows whose result is 0 the is_flate_decode value is only a filler and is not compared.
struct filter_case {
  const char *dictionary;
  int32_t result;
  int32_t is_flate_decode;
  const char *output;
};

// Another filter is a valid answer, result 1 with the flag 0, while a missing, array or string
// Filter is a failure. Names are compared whole, with case, and after decoding: #44 is the
// hexadecimal code of D, so Flate#44ecode matches, while FlateDecodeX does not.
TEST_F(stream_objects, TellsWhetherTheFilterIsFlateDecode) {
  const filter_case cases[] = {
      {"<</Length 5/Filter/FlateDecode>>", 1, 1, ""},
      {"<</Filter /Flate#44ecode>>", 1, 1, ""},
      {"<</Filter /LZWDecode>>", 1, 0, ""},
      {"<</Filter /flatedecode>>", 1, 0, ""},
      {"<</Filter /FlateDecodeX>>", 1, 0, ""},
      {"<</Filter [/FlateDecode]>>", 0, 0,
       "ERROR - Filter entry of stream dictionary is an array (which is not supported by this "
       "program) in is_stream_filter_flate_decode.\n"},
      {"<</Length 5>>", 0, 0,
       "ERROR - Filter entry of stream dictionary is not a name or array in "
       "is_stream_filter_flate_decode.\n"},
      {"<</Filter (FlateDecode)>>", 0, 0,
       "ERROR - Filter entry of stream dictionary is not a name or array in "
       "is_stream_filter_flate_decode.\n"},
  };
  for (const filter_case &c : cases) {
    SCOPED_TRACE(c.dictionary);
    const text dictionary(c.dictionary);
    int32_t is_flate_decode = -1;
    int32_t result = -1;
    const std::string output = output_of(
        [&] { result = is_stream_filter_flate_decode(dictionary.buffer(), &is_flate_decode); });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(output, c.output);
    // After a failure the flag carries no answer, so nothing is expected of it.
    if (c.result == 1) {
      EXPECT_EQ(is_flate_decode, c.is_flate_decode);
    }
  }
}

// Buffers that were never set up count as released already, so cleanup code can call this without
// checking them first.
TEST_F(stream_objects, ReleasingAnEmptyRecordPrintsNothing) {
  stream_information stream{};
  stream.dictionary_buffer = {0, "d", 0, nullptr};
  stream.stream_data_buffer = {0, "s", 0, nullptr};
  EXPECT_EQ(output_of([&] { EXPECT_EQ(free_stream_information(&stream), 1); }), "");
}

}  // namespace
