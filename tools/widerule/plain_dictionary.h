// Looking an entry up in a dictionary that the library has read whole, and
// so checked, by its bytes, when it is written plainly: names, numbers,
// references, true, false and null, and arrays and dictionaries of these,
// with white space between them. The library's entry reader copies every
// key it passes and classifies every value it passes over twice (a LilyPond
// page's Annots array of a hundred references costs it a thousand
// instructions a reference); for a plain dictionary the bytes alone tell
// where each entry stands.
#ifndef QUIRE_WIDERULE_PLAIN_DICTIONARY_H
#define QUIRE_WIDERULE_PLAIN_DICTIONARY_H

#include <string_view>

#include "quire/quirelib.h"

enum class plain_entry {
  found,      // the value of the first entry with the key begins at *p_value
  missing,    // the dictionary has no entry with the key
  not_plain,  // something before the entry is not read here (a string, a
              // comment, a key with a "#" escape): ask the library
};

// The entry of `key` (without its "/") in the dictionary whose "<<" is the
// buffer's first byte; the buffer may go on after its ">>". The dictionary
// must be one the library has read without a fault: its checks are not
// made again.
plain_entry find_plain_entry(const buffer_information &dictionary, std::string_view key,
                             const unsigned char **p_value);

#endif
