// The window's message boxes and clipboard.
#include "desktopservices.h"

#include <SDL.h>

void DesktopServices::showMessageBox(const std::string& title, const std::string& text)
{
    GameHostServices::showMessageBox(title, text);
    boxes_.show(title, text);
}

void DesktopServices::setClipboard(const std::string& text)
{
    if (SDL_SetClipboardText(text.c_str()) != 0)
        log(std::string("clipboard: ") + SDL_GetError());
}
