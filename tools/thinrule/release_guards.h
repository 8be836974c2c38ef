// The scope guard for the buffers that thinrule's routines fill for their
// callers: an out-buffer that is released unless keep() hands it over on
// success. The guards that always release are the framework's.
#ifndef QUIRE_THINRULE_RELEASE_GUARDS_H
#define QUIRE_THINRULE_RELEASE_GUARDS_H

#include "tool_buffer_guard.h"

namespace thinrule {

using out_buffer_guard = quire::buffer_guard;

}  // namespace thinrule

#endif
