// caret.cpp: drawing and erasing the one caret by exclusive or on the device it was drawn on.
#include "gfx/caret.h"

#include "gfx/device.h"
#include "gfx/gfx_context.h"

namespace duv {

int32_t CaretService::paint(const Drawn &caret)
{
    Device *device = Device::from(caret.device);
    if (!device) return HOST_OK;  // its device is gone, and the caret with it
    int32_t rc = device->set_color(caret.color);
    if (rc == HOST_OK) rc = device->draw_mode(kDrawXor);
    if (rc == HOST_OK) rc = device->rect(caret.x, caret.y, caret.width, caret.height, kFillSolid);
    const int32_t restored = device->draw_mode(kDrawNormal);
    return rc == HOST_OK ? restored : rc;
}

int32_t CaretService::show(int32_t x, int32_t y, int32_t width, int32_t height, host_color color, bool insert)
{
    int32_t rc = hide();
    if (rc != HOST_OK) return rc;
    Drawn next{gfx().current().record(), x, y, insert ? kInsertBarWidth : width, height, color};
    rc = paint(next);
    if (rc == HOST_OK) drawn_ = next;
    return rc;
}

int32_t CaretService::hide()
{
    if (!drawn_) return HOST_OK;
    const Drawn was = *drawn_;
    drawn_.reset();
    return paint(was);
}

CaretService &caret()
{
    static auto *service = new CaretService;
    return *service;
}

}  // namespace duv
