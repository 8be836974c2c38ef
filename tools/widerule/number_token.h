// The value of a number token of a content stream, as the width arithmetic
// counts it.
#ifndef QUIRE_WIDERULE_NUMBER_TOKEN_H
#define QUIRE_WIDERULE_NUMBER_TOKEN_H

#include <cstdint>
#include <string_view>

// A number token's value in billionths: digits past the ninth decimal place
// are dropped, and values past the int64 range are held near its ends.
int64_t number_token_value(std::string_view text);

#endif
