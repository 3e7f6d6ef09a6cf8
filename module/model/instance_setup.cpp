/* instance_setup.cpp: prepares a widget instance before any object exists:
 * pools, text pool, name set, menu texts, devices, background and contrast
 * colours, palette colours, font tables and the initial defaults. */
#include "draw/draw.h"
#include "interact/palette.h"
#include "model/model.h"
#include "text/fixed_text.h"

#include <cstring>

namespace {

constexpr int32_t k_no_memory = 3;
constexpr size_t k_pool_initial = 10240;
constexpr size_t k_pool_increment = 5120;
constexpr int32_t k_menu_group = 556;

/* Message numbers of the popup-menu texts, in the order the menus use them. */
constexpr int32_t k_menu_numbers[PFD_MENU_TEXTS] = {
    91, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,                                          /* node menu */
    92, 30, 31, 32, 33, 34, 35,                                                 /* arrow menu */
    90, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76,             /* background menu */
    100, 101,                                                                   /* shape tool */
    110, 111, 112, 113, 114, 115, 116, 117, 118,                                /* shape style */
    120, 121, 122,                                                              /* PERP */
    125, 126,                                                                   /* CENTER */
    130, 131, 132, 133,                                                         /* JUSTIFY */
    140, 141, 142, 143,                                                         /* corner */
    145, 146, 147, 148, 149,                                                    /* arrow head */
    155, 156,                                                                   /* FIXED */
    160, 161,                                                                   /* XDRAG */
};

bool frame_runs(const pfd_widget *widget)
{
    return widget->hwo && (widget->hwo->flags & 1u);
}

void set_palette_bytes(pfd_widget *widget, uint8_t value)
{
    widget->palette_visible = widget->palette_tracking = widget->grid_visible = value;
    widget->saved_palette_visible = widget->saved_palette_tracking = widget->saved_grid_visible = value;
}

int32_t create_pools(pfd_defaults *d)
{
    d->record_pool = host_mem_pool_create(k_pool_initial, k_pool_increment);
    d->text_pool_storage = host_mem_pool_create(k_pool_initial, k_pool_increment);
    d->font_name_pool = host_mem_pool_create(k_pool_initial, k_pool_increment);
    return d->record_pool && d->text_pool_storage && d->font_name_pool ? 0 : k_no_memory;
}

int32_t create_text_pool_and_names(pfd_defaults *d)
{
    pfd_text_pool *pool = &d->text_pool;
    pool->start = static_cast<char *>(host_mem_pool_alloc(d->text_pool_storage, PFD_TEXT_POOL_INITIAL));
    if (!pool->start) return k_no_memory;
    pool->size = PFD_TEXT_POOL_INITIAL;
    pool->top = 0;
    pool->free_bytes = PFD_TEXT_POOL_INITIAL;
    pool->garbage = 0;
    auto *range = static_cast<pfd_name_range *>(pfd_alloc(d, PFD_REC_NAME_RANGE));
    if (!range) return k_no_memory;
    range->low = 0;
    range->high = PFD_NAME_NUMBER_MAX;
    d->free_names = range;
    return 0;
}

/* The 67 popup-menu texts, each left-justified in 40 characters. */
int32_t build_menu_texts(pfd_defaults *d)
{
    auto *texts = static_cast<pfd_menu_text *>(
        host_mem_pool_alloc(d->record_pool, sizeof(pfd_menu_text) * PFD_MENU_TEXTS));
    if (!texts) return k_no_memory;
    for (int i = 0; i < PFD_MENU_TEXTS; ++i) {
        pfd_menu_text &m = texts[i];
        std::memset(m.text, ' ', sizeof m.text);
        int32_t n = host_msg_text(k_menu_group, k_menu_numbers[i], m.text, sizeof m.text);
        if (n < 0) n = 0;
        int32_t length = 0, start = 0;
        pfd_text_justify(m.text, sizeof m.text, 'L', &length, &start);
        m.length = length;
        m.gray = 0;
        m.copy = static_cast<char *>(host_mem_pool_alloc(d->record_pool, static_cast<size_t>(length) + 1));
        if (!m.copy) return k_no_memory;
        std::memcpy(m.copy, m.text, static_cast<size_t>(length));
    }
    d->menu_texts = texts;
    return 0;
}


/* Hold a colour the widget allocated itself. The colour table gives each
 * entry one host reference back when it empties, so a second allocation of
 * a colour already in the table returns its extra reference at once; a
 * colour the table cannot take is given back and not held. */
host_color hold_allocated(pfd_widget *widget, host_color color)
{
    if (color == HOST_NO_COLOR) return color;
    const bool known = pfd_color_in_table(widget, color);
    const pfd_color_entry *entry = pfd_color_ref(widget, color);
    if (known || !entry) host_color_release(color);
    return entry ? color : HOST_NO_COLOR;
}

/* The widget's own reference to a colour the host owns (the window's
 * background): the same components, allocated for the widget; no colour
 * when the host cannot tell its components. */
host_color own_copy(pfd_widget *widget, host_color color)
{
    uint16_t r = 0, g = 0, b = 0;
    if (host_color_rgb(color, &r, &g, &b) != 0) return HOST_NO_COLOR;
    int32_t approximated = 0;
    return hold_allocated(widget, host_color_alloc_rgb(r, g, b, &approximated));
}

host_color named_color(const char *name8, uint16_t rgb[3])
{
    char parsed[8];
    if (host_color_parse(name8, 8, parsed) != 0) return HOST_NO_COLOR;
    int32_t approximated = 0;
    host_color c = host_color_alloc(parsed, nullptr, &approximated);
    host_color_rgb(c, &rgb[0], &rgb[1], &rgb[2]);
    return c;
}

host_color background_of(const pfd_widget *widget)
{
    const pfd_defaults *d = widget->defaults;
    if (d->xopts == 1) return d->white;
    if (d->xopts == 2) return d->black;
    const host_window *window = widget->window;
    if (!window) return d->white;
    if (widget->region && (widget->region->flags & 0x80000000u)) return window->explicit_color;
    return window->class_color;
}

void mark_window(pfd_widget *widget, host_device_info *info)
{
    if (widget->region) host_win_set_flag(widget->region, 0x2808u, 1);
    if (widget->window) {
        widget->window->flags |= 0x800000u;
        host_gfx_begin_window(widget->window, 553);
    }
    *info = host_device_info{};
    info->pixel_width = info->pixel_height = 1;
    if (widget->draw_device) host_gfx_device_info(widget->draw_device, info);
    if (info->pixel_width <= 0) info->pixel_width = 1;
    if (info->pixel_height <= 0) info->pixel_height = 1;
}

void create_offscreen(pfd_widget *widget, const host_device_info &info)
{
    const int32_t w = widget->region_width / info.pixel_width + 1;
    const int32_t h = widget->region_height / info.pixel_height + 1;
    host_color bg = HOST_NO_COLOR;
    widget->offscreen_device = widget->window ? host_gfx_create_surface(widget->window, w, h, &bg) : nullptr;
}

/* The host's default font description, as the defaults' object and title
 * fonts; its name lives in the font-name pool. */
int32_t setup_fonts(pfd_widget *widget)
{
    pfd_defaults *d = widget->defaults;
    d->font_names = static_cast<pfd_font_name_entry *>(host_mem_pool_alloc(d->font_name_pool, sizeof(pfd_font_name_entry)));
    if (!d->font_names) return k_no_memory;
    d->font_name_capacity = 1;
    d->font_name_step = 1;
    d->font_name_count = 0;
    widget->current_font = nullptr;

    host_font_desc host_desc = {};
    host_font_default_desc(&host_desc);
    pfd_font_desc desc;
    pfd_font_desc_from_host(&host_desc, &desc);
    /* The name goes into the font-name table under the null font, where
     * every object with the current font finds it. */
    char name[sizeof host_desc.name + 1];
    const int32_t name_length = pfd_text_length(host_desc.name, sizeof host_desc.name);
    std::memcpy(name, host_desc.name, static_cast<size_t>(name_length));
    name[name_length] = '\0';
    pfd_object holder = {};
    if (pfd_font_name(d, &holder, name) != 0) return k_no_memory;
    desc.name = holder.font_desc.name;

    d->font_desc = desc;
    d->title_font_desc = desc;
    widget->current_font_desc = desc;
    d->font_ref = pfd_font_ref(widget, nullptr);
    return 0;
}

void set_initial_defaults(pfd_widget *widget, const host_device_info &)
{
    pfd_defaults *d = widget->defaults;
    d->arrow_type = 2;
    d->arrow_length = 10;
    d->arrow_width = 5;
    d->corner_radius = 12;
    d->snap = d->saved_snap = 8;
    d->grid = d->saved_grid = 32;
    /* The click tolerance is the window's character cell: what a user can hit. */
    const host_window_info *info = host_win_info();
    d->click_tolerance = info && info->cell_width > 0 ? info->cell_width : 1;
    d->line_width = 1;
    d->line_style = 0;
    d->style_width = 2;
    d->shape_style = 6;
    d->justify_h = d->justify_v = 'M';
    d->perp = 1;
    d->center = 0;
    d->arrow_corner = 2;
    d->xdrag = 1;
    d->scaleopt = 3;
    d->disptext = 0;
    d->dispbrks = 1;
    d->copytext = d->copysubs = d->copyjoin = d->copyhier = 0;
    d->drillable = d->removeable = d->editable = d->moveable = d->copyable = 1;
    d->psable = d->growable = d->pasteable = d->addable = 1;
    d->trckhot = 1;
    d->noclear = d->push_labels = d->nodes_on_top = 0;
    d->suppress_msgs = 0;
    d->max_in = d->max_out = -1;
    d->undoc = 0;
    d->arrow_head = 'H';
    widget->arrow_head_choice = 'H';
    d->fixed = 0;
    widget->reroute_free = 1;
    widget->factor = 50;
    widget->compress_level = 0;
    d->title_on = 1;
    d->xopts = 0;
    d->page = 1;
    d->subs = 0;
    d->frame = 1;
    d->code = 1;
    std::memset(d->name, ' ', sizeof d->name);
    std::memset(d->fmt, ' ', sizeof d->fmt);
    std::memset(d->devicen, ' ', sizeof d->devicen);
    std::memset(d->deviced, ' ', sizeof d->deviced);
    widget->psinc = 1.0;
    widget->modification_count = 0;
    widget->scale_x = widget->scale_y = 1.0;
    widget->selection_count = -1;
    widget->tail_space = widget->next_space = widget->head_space = 32;
    d->arrow_color = d->text_color = widget->contrast_color;
    d->fill_color = d->s_color = d->z_color = d->x_color = HOST_NO_COLOR;
}

/* A palette grey from 16-bit components; an approximated colour is dropped
 * with message 555/330 naming its index. */
host_color palette_color(pfd_widget *widget, uint16_t level, int32_t index)
{
    int32_t approximated = 0;
    host_color c = host_color_alloc_rgb(level, level, level, &approximated);
    if (!approximated) return c;
    host_color_release(c);
    host_arg arg = {};
    arg.type = HOST_T_NUM;
    arg.num = index;
    host_msg_issue_args(widget->hwo, 555, 330, &arg, 1);
    return HOST_NO_COLOR;
}

void setup_palette_colors(pfd_widget *widget)
{
    pfd_defaults *d = widget->defaults;
    d->palette_grey = hold_allocated(widget, palette_color(widget, 42148, 0));
    d->palette_dark = hold_allocated(widget, palette_color(widget, 23644, 1));
    d->palette_light = hold_allocated(widget, palette_color(widget, 56026, 2));
    d->palette_black = hold_allocated(widget, palette_color(widget, 0, 3));
    d->s_color = d->palette_dark;
    d->x_color = d->palette_dark;
    d->fill_color = widget->background_color;
    d->z_color = pfd_contrast_color(widget, widget->background_color);
    d->text_color = widget->contrast_color;
}

void take_color_references(pfd_widget *widget)
{
    pfd_defaults *d = widget->defaults;
    d->s_color_ref = pfd_color_ref(widget, d->s_color);
    d->x_color_ref = pfd_color_ref(widget, d->x_color);
    d->z_color_ref = pfd_color_ref(widget, d->z_color);
    d->arrow_color_ref = pfd_color_ref(widget, d->arrow_color);
    d->fill_color_ref = pfd_color_ref(widget, d->fill_color);
    d->text_color_ref = pfd_color_ref(widget, d->text_color);
}

} // namespace

int32_t pfd_instance_setup(pfd_widget *widget)
{
    pfd_defaults *d = widget->defaults;
    host_region *region = widget->region;

    /* 1. Host records and drawing. */
    if (widget->hwo) {
        widget->host_window_handle = widget->hwo->window_handle;
        widget->window = widget->hwo->window;
    }
    host_gfx_init_drawing(widget->window, region ? region->drawing_context : nullptr);
    d->current_tool = 0;
    if (!frame_runs(widget)) set_palette_bytes(widget, 1);

    /* 2, 3. Pools, text pool, names. */
    if (create_pools(d) != 0) return k_no_memory;
    if (create_text_pool_and_names(d) != 0) return k_no_memory;

    /* 4. Menu texts. */
    if (!frame_runs(widget) && build_menu_texts(d) != 0) return k_no_memory;

    /* 5, 6. The window and the device. */
    if (!widget->draw_device) widget->draw_device = host_gfx_device();
    host_device_info info;
    mark_window(widget, &info);
    if (region) {
        widget->region_height = region->y2 - region->y1;
        widget->region_width = region->x2 - region->x1;
    }

    /* 7. Background and contrast. */
    d->black = hold_allocated(widget, named_color("BLACK   ", d->black_rgb));
    d->white = hold_allocated(widget, named_color("WHITE   ", d->white_rgb));
    const host_color background = background_of(widget);
    d->own_background = own_copy(widget, background);
    widget->background_color = d->own_background != HOST_NO_COLOR ? d->own_background : background;
    widget->contrast_color = pfd_contrast_color(widget, widget->background_color);

    /* 8. Double buffering, when the host can give a surface. */
    create_offscreen(widget, info);

    /* 9. Fonts. */
    if (setup_fonts(widget) != 0) return k_no_memory;

    /* 10, 11. Defaults and the palette. */
    set_initial_defaults(widget, info);
    pfd_palette_setup(widget);

    /* 12, 13. Palette colours and the defaults' colour references (the
     * palette colours, BLACK and WHITE hold theirs since allocation). */
    setup_palette_colors(widget);
    take_color_references(widget);
    return 0;
}
