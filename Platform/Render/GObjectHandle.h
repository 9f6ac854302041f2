#pragma once
// Internal: the owner of a GObject (Pango's layouts, contexts and fonts, gdk-pixbuf's pixbufs, loaders and
// animation iterators), dropping its reference with g_object_unref.

#include <glib-object.h>

#include "Foundation/UniqueHandle.h"

namespace ui::render {

template <class T>
using GObjectHandle = ns::UniqueHandle<T, g_object_unref>;

}  // namespace ui::render
