// The source document record: naming, freeing, and the object table.
#include <initializer_list>

#include "fitleaf_document.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace fitleaf {

// Keeps the table of objects by number, from an empty record to its release. The table grows on
// demand when offer_entry or force_entry names a number beyond its end; the first keeps an entry
// already set, the second overwrites it. Lookups go through entry_of, which checks against
// number_of_entries, so that count must match what entry_buffer holds. init_source_document has to
// run first, since growing and freeing both decide by is_initialized.
void init_source_document(source_document &document) {
  document.p_file = nullptr;
  document.file_size = 0;
  name_buffer(document.entry_buffer, "p_source_document -> entry_buffer");
  name_buffer(document.trailer_buffer, "p_source_document -> trailer_buffer");
  name_buffer(document.object_stream_buffer, "p_source_document -> object_stream_buffer");
  document.number_of_entries = 0;
  document.number_of_object_streams = 0;
  document.is_repaired = 0;
  document.is_linearized = 0;
  document.linearization_object_number = 0;
  document.hint_stream_offset = 0;
  document.counts = conversion_counts{};
}

void free_source_document(source_document &document) {
  auto *p_streams = reinterpret_cast<object_stream_record *>(document.object_stream_buffer.p_data);
  // The buffers inside the records go first, because the records themselves live in
  // object_stream_buffer, which is freed below.
  for (uint32_t index = 0; index < document.number_of_object_streams; ++index) {
    if (p_streams[index].data_buffer.is_initialized) free_buffer(&p_streams[index].data_buffer);
    if (p_streams[index].offsets_buffer.is_initialized)
      free_buffer(&p_streams[index].offsets_buffer);
  }
  document.number_of_object_streams = 0;
  for (buffer_information *p_buffer :
       {&document.entry_buffer, &document.trailer_buffer, &document.object_stream_buffer}) {
    if (p_buffer->is_initialized) free_buffer(p_buffer);
  }
  document.number_of_entries = 0;
}

const object_entry *entry_of(const source_document &document, uint32_t object_number) {
  if (object_number >= document.number_of_entries) return nullptr;
  return reinterpret_cast<const object_entry *>(document.entry_buffer.p_data) + object_number;
}

// A file of 1000 bytes may use numbers below 1000 * 16 + 65536 = 81536; above 520192 bytes
// most_object_numbers is the tighter limit. The sum is 64-bit because sixteen times a large file
// size would overflow 32 bits.
bool is_object_number_allowed(const source_document &document, uint64_t object_number) {
  // A file cannot name more objects than it has room to describe: each takes
  // a few bytes at least, even packed into a compressed object stream.
  const uint64_t room = static_cast<uint64_t>(document.file_size) * 16 + 65536;
  return object_number < most_object_numbers && object_number < room;
}

namespace {

// Makes the table reach `object_number`, new entries unset.
int32_t grow_table(source_document &document, uint32_t object_number) {
  if (object_number < document.number_of_entries) return 1;
  if (!is_object_number_allowed(document, object_number)) {
    print_output("ERROR - Object number [%u] is larger than this program handles in grow_table.\n",
                 object_number);
    return 0;
  }
  // Doubling keeps reallocations few while numbers rise: in an empty table, number 3000 takes the
  // count from 1024 through 2048 to 4096.
  uint32_t count = document.number_of_entries < 1024 ? 1024 : document.number_of_entries;
  while (count <= object_number) count *= 2;
  if (count > most_object_numbers) count = most_object_numbers;
  if (count <= object_number) count = object_number + 1;
  const uint32_t size = count * static_cast<uint32_t>(sizeof(object_entry));
  const int32_t is_ready = document.entry_buffer.is_initialized
                               ? reallocate_buffer(&document.entry_buffer, size)
                               : allocate_buffer(&document.entry_buffer, size);
  if (is_ready == 0) return 0;
  // offer_entry tells a vacant number by entry_unset, so the added tail must be filled before use.
  // The count is raised last; a failed allocation returns earlier and leaves it unchanged.
  for (uint32_t number = document.number_of_entries; number < count; ++number) {
    entries_of(document)[number] = object_entry{entry_unset, 0, 0};
  }
  document.number_of_entries = count;
  return 1;
}

}  // namespace

int32_t offer_entry(source_document &document, uint32_t object_number, const object_entry &entry) {
  if (grow_table(document, object_number) == 0) return 0;
  object_entry &current = entries_of(document)[object_number];
  // A free entry counts as set too, so when sections are offered newest first, an older one cannot
  // revive a freed object.
  if (current.kind == entry_unset) current = entry;
  return 1;
}

int32_t force_entry(source_document &document, uint32_t object_number, const object_entry &entry) {
  if (grow_table(document, object_number) == 0) return 0;
  entries_of(document)[object_number] = entry;
  return 1;
}

bool is_object_in_use(const source_document &document, uint32_t object_number) {
  const object_entry *p_entry = entry_of(document, object_number);
  return p_entry != nullptr && object_number != 0 &&
         (p_entry->kind == entry_in_file || p_entry->kind == entry_in_object_stream);
}

bool is_reference_in_use(const source_document &document,
                         const indirect_object_reference &reference) {
  if (!is_object_in_use(document, reference.object_number)) return false;
  const object_entry &entry = *entry_of(document, reference.object_number);
  // For an object in an object stream, detail is its index there, not a generation: at index 5,
  // object 12 matches "12 0 R" but not "12 5 R".
  const uint32_t generation = entry.kind == entry_in_file ? entry.detail : 0;
  return generation == reference.generation_number;
}

}  // namespace fitleaf
