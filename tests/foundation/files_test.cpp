// Files: names, opening and closing, sizes, positioned block reads, writes and
// whole-file reads, with every failure leaving the live-block count balanced.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "file_test_util.h"
#include "foundation_test_util.h"
#include "quire/quirelib.h"

namespace {

using foundation_test::balanced_count_check;
using foundation_test::live_block_count;
using foundation_test::output_of;
using foundation_test::test_buffer;
using foundation_test::test_file;

// Plain tests that need only the scratch directory; the block reads with parameters have a class
// of their own below.
class Files : public foundation_test::scratch_directory_test {};

// 100 bytes: 0, 1, 2, ... 99.
std::string hundred_bytes() {
  // Each byte equals its offset, so a block read from the wrong place cannot compare equal: five
  // bytes from offset 10 must be 10, 11, 12, 13, 14.
  std::string bytes;
  for (int value = 0; value < 100; ++value) bytes.push_back(static_cast<char>(value));
  return bytes;
}

TEST_F(Files, FileNameIsCopiedWithItsTerminatorAndFreedAgain) {
  balanced_count_check count_check;
  const long count_before = live_block_count();
  file_information record{{0, "file_information .file_name_buffer_information", 0, nullptr},
                          nullptr};
  ASSERT_EQ(init_file_name_of_file_info(&record, "in.pdf"), 1);
  // Six characters and the terminating zero, which the name needs because it is also used as a C
  // string.
  EXPECT_EQ(record.file_name_buffer_information.size, 7u);
  EXPECT_STREQ(reinterpret_cast<char *>(record.file_name_buffer_information.p_data), "in.pdf");
  // The name is a copy in exactly one new block, so the record must be given to
  // free_file_information later.
  EXPECT_EQ(live_block_count(), count_before + 1);
  EXPECT_EQ(output_of([&] { EXPECT_EQ(free_file_information(&record), 1); }), "");
  EXPECT_EQ(record.file_name_buffer_information.is_initialized, 0);
  // Freeing a record without a name does nothing and says nothing.
  EXPECT_EQ(output_of([&] { EXPECT_EQ(free_file_information(&record), 1); }), "");
  EXPECT_EQ(live_block_count(), count_before);
}

// Setting a name twice is an error that also costs the first name: the record ends up without any,
// and the block of "first.pdf" is released. A caller must free the record before giving it a new
// name.
TEST_F(Files, FileNameIntoANameThatIsSetFailsAndLeavesNoName) {
  balanced_count_check count_check;
  const long count_before = live_block_count();
  file_information record{{0, "file_information .file_name_buffer_information", 0, nullptr},
                          nullptr};
  ASSERT_EQ(init_file_name_of_file_info(&record, "first.pdf"), 1);
  const std::string output =
      output_of([&] { EXPECT_EQ(init_file_name_of_file_info(&record, "second.pdf"), 0); });
  EXPECT_EQ(output,
            "ERROR - Unable to allocate buffer.\nThe variable file_information "
            ".file_name_buffer_information has already been initialized.");
  EXPECT_EQ(record.file_name_buffer_information.is_initialized, 0);
  // The count is back where it was before the first name, so neither the old block nor a part of
  // the new one remains.
  EXPECT_EQ(live_block_count(), count_before);
}

TEST_F(Files, OpeningAFileThatCannotBeOpenedNamesIt) {
  // Declared first so that it is destroyed last, after the two records below have released their
  // names.
  balanced_count_check count_check;
  const std::string missing = path("missing.pdf");
  // The parent directory is missing, so the file cannot be created either; for output a merely
  // missing file would not be an error.
  const std::string unreachable = path("no_such_directory/out.pdf");
  test_file input(missing);
  test_file output(unreachable);
  EXPECT_EQ(output_of([&] { EXPECT_EQ(open_input_file(&input), 0); }),
            "ERROR - Unable to open input file [" + missing + "].\n");
  EXPECT_EQ(output_of([&] { EXPECT_EQ(open_output_file(&output), 0); }),
            "ERROR - Unable to open output file [" + unreachable + "].\n");
}

// Only a regular file is opened for reading: a directory, a device or a pipe
// gets the open message, and a pipe is refused without waiting for a writer.
TEST_F(Files, OnlyARegularFileIsOpenedForReading) {
  balanced_count_check count_check;
  const std::string directory = path("adir");
  std::filesystem::create_directory(directory);
  std::vector<std::string> names = {directory, "/dev/null"};
#if !defined(_WIN32)
  const std::string pipe = path("apipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // The pipe has no writer, and a plain blocking open for reading would wait for one, so a
  // regression here shows as a test that hangs.
  names.push_back(pipe);
#endif
  for (const std::string &name : names) {
    test_file input(name);
    EXPECT_EQ(output_of([&] { EXPECT_EQ(open_input_file(&input), 0); }),
              "ERROR - Unable to open input file [" + name + "].\n");
    test_buffer data("data_buffer");
    // read_file_into_buffer opens the file itself and must refuse the same names with the same
    // message, leaving the destination without a block.
    int32_t is_file_empty = -1;
    EXPECT_EQ(output_of([&] {
                EXPECT_EQ(read_file_into_buffer(name.c_str(), &is_file_empty, &data), 0);
              }),
              "ERROR - Unable to open input file [" + name + "].\n");
    EXPECT_EQ(data.is_initialized, 0);
  }
  // A link to a regular file is a regular file.
  const std::string target = make_file("target.dat", "abc");
  const std::string link = path("link.dat");
  std::filesystem::create_symlink(target, link);
  test_file input(link);
  ASSERT_EQ(open_input_file(&input), 1);
  EXPECT_EQ(close_input_file(&input), 1);
}

TEST_F(Files, OpeningAnExistingOutputFileTruncatesItAtOnce) {
  const std::string name = make_file("out.pdf", "old contents");
  test_file output(name);
  ASSERT_EQ(open_output_file(&output), 1);
  // Checked while the stream is still open and before anything is written, so the old contents are
  // lost at the open, not at the close.
  EXPECT_EQ(std::filesystem::file_size(name), 0u);
  EXPECT_EQ(close_output_file(&output), 1);
  output.p_file = nullptr;
}

TEST_F(Files, WritesFollowEachOtherAndCloseWritesThemOut) {
  balanced_count_check count_check;
  const std::string name = path("out.pdf");
  test_file output(name);
  test_buffer header("header");
  ASSERT_EQ(copy_data_to_buffer(&header, 0, "%PDF", 4), 1);
  test_buffer nothing("nothing");
  // An initialized buffer of size zero differs from one never allocated: writing it must succeed
  // and add nothing to the file.
  ASSERT_EQ(allocate_buffer(&nothing, 0), 1);
  ASSERT_EQ(open_output_file(&output), 1);
  int32_t count = -1;
  // All writes and the close run in one capture, so the single comparison below shows that none of
  // them printed anything.
  const std::string messages = output_of([&] {
    EXPECT_EQ(write_buffer_to_file(&output, &header), 1);
    EXPECT_EQ(write_buffer_to_file(&output, &nothing), 1);
    // The count is the number of characters written, four and the line break making 5; the empty
    // string resets it to 0, and the last call shows that a null count is accepted.
    EXPECT_EQ(write_string_to_file(&output, "-1.3\n", &count), 1);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(write_string_to_file(&output, "", &count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(write_string_to_file(&output, "%%EOF", nullptr), 1);
    EXPECT_EQ(close_output_file(&output), 1);
  });
  output.p_file = nullptr;
  EXPECT_EQ(messages, "");
  // The parts join with nothing between them and no terminating zeros: "%PDF", then "-1.3" with
  // its line break, then "%%EOF".
  EXPECT_EQ(contents_of(name), "%PDF-1.3\n%%EOF");
}

// The stream comes from open_input_file, so both write routines must fail. Their messages differ:
// the buffer routine names the file, the string routine quotes the text it could not write.
TEST_F(Files, WritingToAStreamOpenForReadingFails) {
  balanced_count_check count_check;
  const std::string name = make_file("in.pdf", "abc");
  test_file input(name);
  test_buffer data("data");
  ASSERT_EQ(copy_data_to_buffer(&data, 0, "xyz", 3), 1);
  ASSERT_EQ(open_input_file(&input), 1);
  EXPECT_EQ(output_of([&] { EXPECT_EQ(write_buffer_to_file(&input, &data), 0); }),
            "ERROR - Unable to write data to file [" + name + "] in write_buffer_to_file.\n");
  int32_t count = -1;
  EXPECT_EQ(output_of([&] { EXPECT_EQ(write_string_to_file(&input, "xyz", &count), 0); }),
            "ERROR - negative return code when writing string [xyz] in write_string_to_file.\n");
  // A failed write leaves the count untouched, so it means nothing unless the result was 1.
  EXPECT_EQ(count, -1);
  EXPECT_EQ(close_input_file(&input), 1);
  input.p_file = nullptr;
  EXPECT_EQ(contents_of(name), "abc");
}

#if !defined(_WIN32)
// Standard output of the action, captured through a temporary file. Unlike
// the test framework's capture, it flushes standard output alone.
template <typename Action>
std::string output_without_flushing_other_streams(Action &&action) {
  // Text printed before the action must go to the real output, not into the capture.
  std::fflush(stdout);
  std::FILE *p_capture = std::tmpfile();
  // Keeps a second descriptor for the real output, since the dup2 below makes the original one
  // refer to the temporary file.
  const int saved_stdout = dup(fileno(stdout));
  dup2(fileno(p_capture), fileno(stdout));
  action();
  // The action's text may still sit in the stream buffer; it has to be written out before the
  // descriptor is switched back, or it would land in the real output.
  std::fflush(stdout);
  dup2(saved_stdout, fileno(stdout));
  close(saved_stdout);
  std::rewind(p_capture);
  std::string captured;
  // An int rather than a char, so that the end of the file stays distinct from a byte of value
  // 255.
  for (int character; (character = std::fgetc(p_capture)) != EOF;) {
    captured.push_back(static_cast<char>(character));
  }
  std::fclose(p_capture);
  return captured;
}

TEST_F(Files, OutputThatCannotBeWrittenOutIsReported) {
  // The device is found on Linux but not on every system that compiles this block.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
  balanced_count_check count_check;
  // A buffer larger than any stream buffer fails while it is written...
  test_file full("/dev/full");
  test_buffer large("large");
  // 1 << 20 is 1,048,576 bytes.
  ASSERT_EQ(allocate_buffer(&large, 1 << 20), 1);
  ASSERT_EQ(open_output_file(&full), 1);
  EXPECT_EQ(output_of([&] { EXPECT_EQ(write_buffer_to_file(&full, &large), 0); }),
            "ERROR - The disk is full: unable to write file [/dev/full] in "
            "write_buffer_to_file.\n");
  // Closed directly and without a check, as the failure was already seen in the write; the record
  // is then opened again for the second half.
  std::fclose(full.p_file);
  full.p_file = nullptr;
  // ...and a short text that stays buffered fails when the close writes it
  // out. /dev/full fails for want of room, which the messages say. The output is captured without
  // flushing every stream, which would write the text out before the close.
  ASSERT_EQ(open_output_file(&full), 1);
  // The seven characters fit in the stream buffer, so this write reports success although nothing
  // has reached the device. Only the result of the close shows the loss.
  EXPECT_EQ(write_string_to_file(&full, "trailer", nullptr), 1);
  EXPECT_EQ(output_without_flushing_other_streams([&] { EXPECT_EQ(close_output_file(&full), 0); }),
            "ERROR - The disk is full: unable to write file [/dev/full] in close_output_file.\n");
  full.p_file = nullptr;
}
#endif

// get_file_size moves the stream to its end and does not restore the position, so code that reads
// on must position the stream first. The sizes include an empty file and one larger than 65,535
// bytes.
TEST_F(Files, FileSizeLeavesTheStreamAtTheEnd) {
  balanced_count_check count_check;
  for (const size_t size : {size_t{0}, size_t{1}, size_t{100}, size_t{70000}}) {
    const std::string name = make_file("sized.pdf", std::string(size, 'x'));
    test_file input(name);
    ASSERT_EQ(open_input_file(&input), 1);
    // A start value that matches none of the sizes, so a result that was never stored is noticed.
    uint32_t file_size = 12345;
    EXPECT_EQ(output_of([&] { EXPECT_EQ(get_file_size(&input, &file_size), 1); }), "");
    EXPECT_EQ(file_size, size);
    EXPECT_EQ(std::ftell(input.p_file), static_cast<long>(size));
    ASSERT_EQ(close_input_file(&input), 1);
    input.p_file = nullptr;
  }
}

// One block read from the file of hundred bytes. The message decides what the test expects: an
// empty one means success, any other one a result of 0 and a destination without a block.
struct block_read_case {
  const char *label;
  friend void PrintTo(const block_read_case &c, std::ostream *os) { *os << c.label; }
  uint32_t offset;
  uint32_t count;
  const char *expected_message;  // %s stands for the file name; empty on success
};

class ReadFileBlockIntoBuffer : public foundation_test::scratch_directory_test,
                                public testing::WithParamInterface<block_read_case> {};

TEST_P(ReadFileBlockIntoBuffer, ReadsExactlyTheBlockOrReleasesTheDestination) {
  const block_read_case &c = GetParam();
  // Stands before the record and the block so that both are destroyed before it.
  balanced_count_check count_check;
  const std::string bytes = hundred_bytes();
  const std::string name = make_file("in.pdf", bytes);
  test_file input(name);
  ASSERT_EQ(open_input_file(&input), 1);
  test_buffer block("file_copy_buffer");
  int32_t result = -1;
  const std::string output =
      output_of([&] { result = read_file_block_into_buffer(&input, c.offset, c.count, &block); });
  std::string expected_message = c.expected_message;
  // Puts in the file's path, which is known only at run time; a message without the mark is
  // compared as it stands.
  if (const size_t at = expected_message.find("%s"); at != std::string::npos) {
    expected_message.replace(at, 2, name);
  }
  EXPECT_EQ(output, expected_message);
  if (expected_message.empty()) {
    ASSERT_EQ(result, 1);
    // offset and count also cut the expected bytes out of the source text, so a case needs no
    // expected data of its own.
    EXPECT_EQ(block.bytes(), std::string_view(bytes).substr(c.offset, c.count));
    // A successful read leaves the stream right behind the block: offset 10 and count 5 give
    // position 15.
    EXPECT_EQ(std::ftell(input.p_file), static_cast<long>(c.offset + c.count));
  } else {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(block.is_initialized, 0);
  }
}

// The failures are told apart by how much could be read. Offset 95 with count 10 finds five bytes
// and reports too little, offset 100 finds none and reports no data, and a count of zero is
// refused with a message of its own. The largest offset plus 1 would wrap to 0 in 32 bits, yet it
// must report no data rather than read the start of the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFileBlockIntoBuffer,
    testing::Values(
        block_read_case{"WholeFile", 0, 100, ""}, block_read_case{"Inside", 10, 5, ""},
        block_read_case{"LastByte", 99, 1, ""},
        block_read_case{"ZeroBytes", 0, 0,
                        "ERROR - Unable to read zero bytes of file [%s] in "
                        "read_file_block_into_buffer.\n"},
        block_read_case{"EndsPastTheFile", 95, 10,
                        "ERROR - Too little data read from file [%s] in "
                        "read_file_block_into_buffer.\n"},
        block_read_case{"AtTheEnd", 100, 10,
                        "ERROR - No data read from file [%s] in read_file_block_into_buffer.\n"},
        block_read_case{"AtTheLargestOffset", 0xFFFFFFFFu, 1,
                        "ERROR - No data read from file [%s] in read_file_block_into_buffer.\n"}),
    [](const testing::TestParamInfo<block_read_case> &info) { return info.param.label; });

// Blocks read where the last one ended, elsewhere, and after a read that
// met the end of the file: each holds its own bytes and leaves the stream
// after it.
TEST_F(Files, ReadsBlocksOneAfterAnother) {
  balanced_count_check count_check;
  const std::string bytes = hundred_bytes();
  const std::string name = make_file("in.pdf", bytes);
  test_file input(name);
  ASSERT_EQ(open_input_file(&input), 1);
  // The order matters, since each read starts from the state the last one left. 10, 15 and 20
  // follow on directly up to the end at 100, then 0 jumps back. Offset 95 with count 10 and offset
  // 100 fail at the end of the file, and the read of 0 to 3 right after them must work as if
  // nothing had happened. The last three repeat this with a failure between two reads near the
  // end.
  const struct {
    uint32_t offset;
    uint32_t count;
    bool is_read;
  } reads[] = {{10, 5, true}, {15, 5, true},   {20, 80, true},  {0, 3, true},
               {3, 97, true}, {95, 10, false}, {100, 1, false}, {0, 4, true},
               {4, 4, true},  {90, 10, true},  {100, 1, false}, {99, 1, true}};
  for (const auto &read : reads) {
    SCOPED_TRACE(std::to_string(read.offset) + " " + std::to_string(read.count));
    // A new destination for each read, because one that still owns a block is refused.
    test_buffer block("file_copy_buffer");
    int32_t result = -1;
    const std::string output = output_of(
        [&] { result = read_file_block_into_buffer(&input, read.offset, read.count, &block); });
    EXPECT_EQ(result, read.is_read ? 1 : 0);
    // Only the presence of a message is checked here; the exact texts belong to the parameterised
    // cases above.
    if (!read.is_read) {
      EXPECT_NE(output, "");
      continue;
    }
    EXPECT_EQ(output, "");
    EXPECT_EQ(block.bytes(), std::string_view(bytes).substr(read.offset, read.count));
    EXPECT_EQ(std::ftell(input.p_file), static_cast<long>(read.offset + read.count));
  }
}

// A caller that passes the size of an empty file on as the count gets an error, not an empty
// block, so size zero has to be handled before the read.
TEST_F(Files, ReadingAnEmptyFileGivesSizeZeroAndNoBlock) {
  balanced_count_check count_check;
  const std::string name = make_file("empty.pdf", "");
  test_file input(name);
  ASSERT_EQ(open_input_file(&input), 1);
  uint32_t file_size = 1;
  ASSERT_EQ(get_file_size(&input, &file_size), 1);
  EXPECT_EQ(file_size, 0u);
  test_buffer block("file_copy_buffer");
  EXPECT_EQ(
      output_of([&] { EXPECT_EQ(read_file_block_into_buffer(&input, 0, 0, &block), 0); }),
      "ERROR - Unable to read zero bytes of file [" + name + "] in read_file_block_into_buffer.\n");
  EXPECT_EQ(block.is_initialized, 0);
}

// The file is open for writing only, so the read itself fails. That gives a message different from
// the one for a file that has merely ended.
TEST_F(Files, ReadingFromAStreamOpenForWritingReportsTheReadError) {
  balanced_count_check count_check;
  const std::string name = path("out.pdf");
  test_file output(name);
  ASSERT_EQ(open_output_file(&output), 1);
  test_buffer block("file_copy_buffer");
  EXPECT_EQ(output_of([&] { EXPECT_EQ(read_file_block_into_buffer(&output, 0, 4, &block), 0); }),
            "ERROR - Unable to read file [" + name + "] in read_file_block_into_buffer.\n");
  EXPECT_EQ(block.is_initialized, 0);
}

// The destination is released on failure even though the block in it came from the caller, so its
// old contents are gone after the call.
TEST_F(Files, ReadingIntoADestinationThatOwnsABlockReleasesIt) {
  balanced_count_check count_check;
  const std::string name = make_file("in.pdf", hundred_bytes());
  test_file input(name);
  ASSERT_EQ(open_input_file(&input), 1);
  test_buffer block("file_copy_buffer");
  ASSERT_EQ(copy_data_to_buffer(&block, 0, "old", 3), 1);
  const long count_with_block = live_block_count();
  EXPECT_EQ(output_of([&] { EXPECT_EQ(read_file_block_into_buffer(&input, 0, 4, &block), 0); }),
            "ERROR - Unable to allocate buffer.\nThe variable file_copy_buffer has already been "
            "initialized.");
  EXPECT_EQ(block.is_initialized, 0);
  // One block fewer than before the call: "old" has been released and nothing has taken its place.
  EXPECT_EQ(live_block_count(), count_with_block - 1);
}

#if !defined(_WIN32)
// A pipe cannot be positioned, so every routine that positions must fail.
TEST_F(Files, StreamsThatCannotBePositionedAreReported) {
  balanced_count_check count_check;
  test_file pipe("pipe");
  // Gives each action a new pipe, since the earlier one is closed with pclose, the counterpart of
  // popen. The pointer is cleared so that the record's destructor does not close the stream again.
  const auto with_pipe = [&](auto action) {
    pipe.p_file = popen("echo abc", "r");
    ASSERT_NE(pipe.p_file, nullptr);
    action();
    pclose(pipe.p_file);
    pipe.p_file = nullptr;
  };
  with_pipe([&] {
    EXPECT_EQ(output_of([&] { EXPECT_EQ(seek_end_of_file(&pipe), 0); }),
              "ERROR - Unable to seek to file [pipe] in seek_end_of_file.\n");
  });
  with_pipe([&] {
    // The 7 must still be there afterwards: the size is stored only if the seek worked. The
    // message names seek_end_of_file because that is the step that fails inside get_file_size.
    uint32_t file_size = 7;
    EXPECT_EQ(output_of([&] { EXPECT_EQ(get_file_size(&pipe, &file_size), 0); }),
              "ERROR - Unable to seek to file [pipe] in seek_end_of_file.\n");
    EXPECT_EQ(file_size, 7u);
  });
  with_pipe([&] {
    test_buffer block("file_copy_buffer");
    // Offset 0 is where a new pipe stands anyway, yet the call must fail at the seek and not read
    // on from there.
    EXPECT_EQ(output_of([&] { EXPECT_EQ(read_file_block_into_buffer(&pipe, 0, 2, &block), 0); }),
              "ERROR - Unable to seek to file [pipe] in read_file_block_into_buffer.\n");
    EXPECT_EQ(block.is_initialized, 0);
  });
}
#endif

TEST_F(Files, ReadFileIntoBufferReadsAWholeFile) {
  balanced_count_check count_check;
  const std::string name = make_file("in12.dat", "0 0 m 10 10 l S\n");
  test_buffer data("data_buffer");
  // A start value that is neither 0 nor 1, so the check below shows that the flag was really
  // stored.
  int32_t is_file_empty = -1;
  EXPECT_EQ(
      output_of([&] { EXPECT_EQ(read_file_into_buffer(name.c_str(), &is_file_empty, &data), 1); }),
      "");
  EXPECT_EQ(is_file_empty, 0);
  EXPECT_EQ(data.bytes(), "0 0 m 10 10 l S\n");
}

// An empty file counts as success, with the flag set and no block allocated. The caller must look
// at the flag before using the buffer, and has nothing to free.
TEST_F(Files, ReadFileIntoBufferOfAnEmptyFileLeavesTheDestinationUntouched) {
  balanced_count_check count_check;
  const std::string name = make_file("in12.dat", "");
  unsigned char marker = 0;
  // Marked as not initialized but given a recognisable size and pointer, so that any write to the
  // record would show.
  buffer_information data{0, "data_buffer", 77, &marker};
  int32_t is_file_empty = -1;
  EXPECT_EQ(
      output_of([&] { EXPECT_EQ(read_file_into_buffer(name.c_str(), &is_file_empty, &data), 1); }),
      "");
  EXPECT_EQ(is_file_empty, 1);
  EXPECT_EQ(data.is_initialized, 0);
  EXPECT_EQ(data.size, 77u);
  EXPECT_EQ(data.p_data, &marker);
}

// Covers a failure before the file is open and one at the allocation. Both end with a destination
// that owns nothing, so the caller has no cleanup to do after a result of 0.
TEST_F(Files, ReadFileIntoBufferFailuresLeaveNothingAllocated) {
  balanced_count_check count_check;
  const std::string missing = path("missing.dat");
  const std::string present = make_file("present.dat", "abc");
  test_buffer data("data_buffer");
  int32_t is_file_empty = -1;
  EXPECT_EQ(output_of([&] {
              EXPECT_EQ(read_file_into_buffer(missing.c_str(), &is_file_empty, &data), 0);
            }),
            "ERROR - Unable to open input file [" + missing + "].\n");
  EXPECT_EQ(data.is_initialized, 0);
  // A destination that already owns a block is refused and released.
  ASSERT_EQ(copy_data_to_buffer(&data, 0, "old", 3), 1);
  EXPECT_EQ(output_of([&] {
              EXPECT_EQ(read_file_into_buffer(present.c_str(), &is_file_empty, &data), 0);
            }),
            "ERROR - Unable to allocate buffer.\nThe variable data_buffer has already been "
            "initialized.");
  EXPECT_EQ(data.is_initialized, 0);
  // Still the start value after both failures, although present.dat exists and holds three bytes;
  // the flag may be read only after a result of 1.
  EXPECT_EQ(is_file_empty, -1);
}

}  // namespace
