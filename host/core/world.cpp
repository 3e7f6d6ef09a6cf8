// world.cpp: resets every process-wide store of the host.
#include "core/world.h"

#include "core/op_tables.h"
#include "core/options.h"
#include "gfx/colors.h"
#include "gfx/gfx_context.h"
#include "lists/list_store.h"
#include "messages/message_center.h"
#include "objects/objects.h"

namespace duv {

void reset_world()
{
    objects().reset();
    gfx().reset();
    colors().reset();
    messages().reset();
    settings().reset();
    lists().reset();
    unavailable_calls().clear();
}

}  // namespace duv
