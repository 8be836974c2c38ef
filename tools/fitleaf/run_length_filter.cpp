// RunLengthDecode: a length byte 0 to 127 copies the next length + 1 bytes,
// 129 to 255 repeats the next byte 257 - length times, 128 ends the data.
#include <cstring>

#include "filters.h"
#include "tool_output.h"

namespace fitleaf {

int32_t run_length_decode(const unsigned char *p_data, uint32_t length, byte_sink &output) {
  uint32_t index = 0;
  while (index < length) {
    const uint32_t run = p_data[index++];
    if (run == 128) return 1;
    if (run < 128) {
      if (run + 1 > length - index) {
        print_output("ERROR - RunLength data end inside a run in run_length_decode.\n");
        return 0;
      }
      if (output.append(p_data + index, run + 1) == 0) return 0;
      index += run + 1;
    } else {
      if (index >= length) {
        print_output("ERROR - RunLength data end inside a run in run_length_decode.\n");
        return 0;
      }
      unsigned char repeated[128];
      std::memset(repeated, p_data[index++], sizeof repeated);
      if (output.append(repeated, 257 - run) == 0) return 0;
    }
  }
  return 1;
}

}  // namespace fitleaf
