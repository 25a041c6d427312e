// The page's side of the services: each hands its text to the page's script.
#include "webservices.h"

#include <emscripten.h>

void WebServices::showMessageBox(const std::string& title, const std::string& text)
{
    GameHostServices::showMessageBox(title, text);
    EM_ASM({ pondariaPage.showMessage(UTF8ToString($0), UTF8ToString($1)); }, title.c_str(), text.c_str());
}

void WebServices::setClipboard(const std::string& text)
{
    EM_ASM({ pondariaPage.copy(UTF8ToString($0)); }, text.c_str());
}

void WebServices::share(const std::string& text)
{
    EM_ASM({ pondariaPage.share(UTF8ToString($0)); }, text.c_str());
}

void WebServices::openStore(const std::string& url)
{
    EM_ASM({ pondariaPage.openTab(UTF8ToString($0)); }, url.c_str());
}

void WebServices::requestExit()
{
    GameHostServices::requestExit();
    EM_ASM({ pondariaPage.showExitCard(); });
}
