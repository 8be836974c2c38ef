// The shared record helpers (quire_records.h) under the names the framework
// and the programs use: naming a buffer before a routine fills it, the page
// records of a page list, and freeing a buffer, an entity or a stream record
// on every path out of a scope.
#ifndef QUIRE_TOOLS_TOOL_BUFFER_GUARD_H
#define QUIRE_TOOLS_TOOL_BUFFER_GUARD_H

#include "quire/quirelib.h"
#include "quire_records.h"

using quire::name_buffer;
using quire::page_records_of;
using buffer_release_guard = quire::buffer_guard;
using entity_release_guard = quire::entity_guard;
using stream_release_guard = quire::stream_guard;

#endif
