// Where the objects of an input file are: its cross-reference table and
// trailer, read from the end of the file, and the extent of each object.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct CrossReferenceEntry {
  std::uint64_t offset = 0;  // of an object in use; the next free object otherwise
  std::uint32_t generation = 0;
  bool is_in_use = false;
};

struct Subsection {
  std::uint32_t first_object = 0;
  std::vector<CrossReferenceEntry> entries;
};

struct PdfLayout {
  std::uint64_t file_size = 0;
  std::uint64_t xref_offset = 0;
  std::vector<Subsection> subsections;
  std::string size;  // trailer values, as written in the file
  std::string root;  // "object generation"
  std::string info;  // empty when absent
  std::string id;    // both hexadecimal strings with their brackets; empty when absent
  std::vector<std::uint64_t> sorted_offsets;  // of every object in use, ascending
};

// Reads the table and trailer of `file`; prints a message and returns false
// when the file is not of the expected form.
bool read_pdf_layout(std::FILE *file, PdfLayout &layout);

// Offset of object `number`, or false when it is not in use.
bool find_object_offset(const PdfLayout &layout, std::uint32_t number, std::uint64_t &offset);

// Length of the definition that starts at `offset`: up to the next object or
// the cross-reference table.
std::uint64_t object_extent(const PdfLayout &layout, std::uint64_t offset);
