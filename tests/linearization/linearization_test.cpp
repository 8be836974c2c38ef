// The linearization check on small files written to a temporary directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "../parse/parse_test_support.h"
#include "quire/quirelib.h"

namespace {

using parse_test::output_of;

// Each call of check() writes its bytes to a file of its own in a temporary directory that lasts
// for one test. verdict() wraps check() for input that must succeed without output; a test of a
// failure calls check() directly to see the result, the verdict and the printed text.
class linearization : public parse_test::leak_checked_test {
 protected:
  void SetUp() override {
    leak_checked_test::SetUp();
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/quire_linearization_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override {
    std::filesystem::remove_all(directory_);
    leak_checked_test::TearDown();
  }

  // Writes the bytes to a new file and runs the check on it, opened for
  // reading with its real size; gives the result and sets the verdict.
  int32_t check(const std::string &bytes, int32_t *p_is_linearized, std::string *p_output) {
    // The counter gives each call a new name (input0.pdf, input1.pdf and so on), so one test can
    // run many checks.
    const std::string path = directory_ + "/input" + std::to_string(file_count_++) + ".pdf";
    FILE *p_file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(p_file, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), p_file);
    // Closing flushes the bytes to disk before the file is opened again for reading.
    std::fclose(p_file);

    file_information input{{0, "file_name", 0, nullptr}, nullptr};
    // The size counts the terminating null, so the buffer holds a complete C string; it is freed
    // below, once the check is done.
    EXPECT_EQ(copy_data_to_buffer(&input.file_name_buffer_information, 0, path.c_str(),
                                  static_cast<uint32_t>(path.size() + 1)),
              1);
    input.p_file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(input.p_file, nullptr);
    // Neither 0 nor 1, so a result that was never assigned cannot pass for a real one.
    int32_t result = -1;
    *p_output = output_of([&] {
      result = is_pdf_file_linearized(&input, static_cast<uint32_t>(bytes.size()), p_is_linearized);
    });
    std::fclose(input.p_file);
    free_buffer(&input.file_name_buffer_information);
    last_path_ = path;
    return result;
  }

  // The verdict on a file holding the bytes; the check must succeed silently.
  int32_t verdict(const std::string &bytes) {
    // Stays -1 if the check succeeds without setting a verdict, which then matches neither 0 nor 1
    // in the callers' comparisons.
    int32_t is_linearized = -1;
    std::string output;
    EXPECT_EQ(check(bytes, &is_linearized, &output), 1);
    EXPECT_EQ(output, "");
    return is_linearized;
  }

  std::string last_path_;

 private:
  std::string directory_;
  int file_count_ = 0;
};

const std::string marker = "%\xE2\xE3\xCF\xD3\n";

TEST_F(linearization, RecognisesALinearizationDictionary) {
  // The near misses fix how strict the match is: a line feed may stand between << and the key, but
  // only a space is accepted after the key, and the value needs just a leading digit, so 1.0 and 7
  // pass while true does not.
  const struct {
    const char *name;
    std::string bytes;
    int32_t is_linearized;
  } cases[] = {
      {"as Distiller writes it", "%PDF-1.3\n" + marker + "1 0 obj\n<<\n/Linearized 1 /L 5000>>", 1},
      {"without the marker line", "%PDF-1.3\n1 0 obj\n<<\n/Linearized 1>>", 1},
      {"CR LF line ends", "%PDF-1.3\r\n" + marker + "12 0 obj\r<< /Linearized 1", 1},
      {"a real value", "%PDF-1.3\n1 0 obj\n<</Linearized 1.0>>", 1},
      {"a boolean value", "%PDF-1.3\n1 0 obj\n<</Linearized true>>", 0},
      {"line feed after the key", "%PDF-1.3\n1 0 obj\n<</Linearized\n1>>", 0},
      {"tab after the key", "%PDF-1.3\n1 0 obj\n<</Linearized\t1>>", 0},
      {"plain comment line", "%PDF-1.3\n%plain comment\n1 0 obj\n<</Linearized 1>>", 0},
      {"a catalog first", "%PDF-1.3\n1 0 obj\n<</Type/Catalog/Linearized 1>>", 0},
      {"leading white space", " %PDF-1.3\n1 0 obj\n<</Linearized 1>>", 0},
      {"obj spelled loosely", "%PDF-1.3\n1 0 jbo<< <</Linearized 7", 1},
      {"no header line end", "%PDF-1.3", 0},
      {"one byte", "%", 0},
  };
  for (const auto &each : cases) EXPECT_EQ(verdict(each.bytes), each.is_linearized) << each.name;
}

TEST_F(linearization, TestsTheDigitOnlyWhenItIsInTheBlock) {
  const std::string start = "%PDF-1.3\n1 0 obj\n<</Linearized ";
  // The data ends right after the key's space, then after the digit, then before the space; only
  // the second is complete enough to count.
  EXPECT_EQ(verdict(start), 0);
  EXPECT_EQ(verdict(start + "1"), 1);
  EXPECT_EQ(verdict(start.substr(0, start.size() - 1)), 0);
}

TEST_F(linearization, LooksAtTheFirst1024BytesOnly) {
  // A header token long enough to put the key's digit at the block's last byte.
  std::string block = "%PDF-1.3\n1 0 obj\n<</Linearized 1";
  // The start is 32 bytes long, so 992 x's go in before the header's line feed and the digit lands
  // at offset 1023.
  block.insert(8, std::string(1024 - block.size(), 'x'));
  ASSERT_EQ(block.size(), 1024u);
  EXPECT_EQ(verdict(block + ">>" + std::string(5000, ' ')), 1);
  // One byte more and the digit lies beyond the block.
  EXPECT_EQ(verdict(block.substr(0, 8) + "x" + block.substr(8) + ">>"), 0);

  // Here the whole dictionary, not just its digit, starts beyond the first 1024 bytes.
  const std::string late = "%PDF-1.3\n" + std::string(2000, ' ') + "1 0 obj\n<</Linearized 1>>";
  EXPECT_EQ(verdict(late), 0);
}

TEST_F(linearization, FailsOnAnEmptyFileWithoutAVerdict) {
  int32_t is_linearized = -1;
  std::string output;
  EXPECT_EQ(check("", &is_linearized, &output), 0);
  // The message names the file, whose path check() chose and left in last_path_.
  EXPECT_EQ(output, "ERROR - Unable to read zero bytes of file [" + last_path_ +
                        "] in read_file_block_into_buffer.\n");
  // A failed check must leave the caller's verdict as it was.
  EXPECT_EQ(is_linearized, -1);
}

}  // namespace
