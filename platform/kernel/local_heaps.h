// The local heaps of USER and GDI, as GetHeapSpaces reports them.
//
// Each heap is one fixed 64 KiB segment (reported as 65535 bytes, the most a word holds). What
// is used in it is the platform's live objects, each at a fixed cost in bytes:
//   USER: window 88, window class 44, menu 60
//   GDI:  brush 32, pen 32, font 48, bitmap 40, device context 110
// The layers that make and destroy such objects report each one here.
#pragma once

#include "wintypes.h"

namespace kernel {

enum class HeapObject { Window, WindowClass, Menu, Brush, Pen, Font, Bitmap, DeviceContext };

// One object of a kind made (+1) or destroyed (-1), or a layer's objects dropped at once.
void CountHeapObjects(HeapObject kind, int delta);

// The bytes used in each heap.
DWORD UserHeapUsed();
DWORD GdiHeapUsed();

} // namespace kernel
