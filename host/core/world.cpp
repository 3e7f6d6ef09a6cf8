// world.cpp: resets every process-wide store of the host.
#include "core/world.h"

#include "core/op_tables.h"
#include "core/options.h"
#include "dataset/storage_reset.h"
#include "frames/frames.h"
#include "gfx/caret.h"
#include "gfx/clipboard.h"
#include "gfx/colors.h"
#include "gfx/fonts.h"
#include "gfx/gfx_context.h"
#include "gfx/text_entry.h"
#include "lists/list_store.h"
#include "messages/message_center.h"
#include "objects/objects.h"
#include "window/menus.h"

namespace duv {

// Empties the stores in place, one after another, through their accessors. Nothing is undone on
// failure: if one call throws, the stores after it keep their old contents. A new process-wide
// store needs a call here, or its state survives the reset.
void reset_world()
{
    objects().reset();
    gfx().reset();
    caret().reset();
    text_entry().reset();
    clipboard().clear();
    fonts().reset();
    colors().reset();
    messages().reset();
    settings().reset();
    menus().reset();
    reset_storage();
    lists().reset();
    frames().reset();
    unavailable_calls().clear();
}

}  // namespace duv
