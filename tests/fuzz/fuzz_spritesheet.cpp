// Fuzzes parsing sprite-sheet descriptions: a sheet that parses keeps every
// frame inside its picture.
#include "eng/spritesheet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An input of exactly 1 << 20 = 1048576 bytes is still parsed; one byte more returns early.
    if (size > 1 << 20)
        return 0;
    eng::SpriteSheet sheet;
    if (!eng::SpriteSheet::parse(reinterpret_cast<const char*>(data), size, sheet))
        return 0;
    for (const eng::SheetFrame& f : sheet.frames) {
        // The rect holds the unrotated size, so a rotated 30 x 10 frame covers 10 across the sheet
        // and 30 down it.
        const float w = f.rotated ? f.rect.size.height : f.rect.size.width;
        const float h = f.rotated ? f.rect.size.width : f.rect.size.height;
        if (f.rect.origin.x < 0 || f.rect.origin.y < 0 || f.rect.origin.x + w > sheet.width ||
            f.rect.origin.y + h > sheet.height)
            __builtin_trap();
    }
    return 0;
}
