// Drive commands in the page; a shot answers its picture in place of a file.
#include "pagedrive.h"

#include "json.h"
#include "outsidetext.h"

#include "eng/renderer.h"

#include <cstdio>

namespace {

// Passes drive commands to the session, with rasterising switched off while a command runs and the
// canvas redrawn once after it. The shot command takes a path of its own: the session writes a PNG
// to this one fixed file, which is read back, deleted and added to the answer as base64 text.
const char kShotFile[] = "/tmp/pondaria-shot.png";

// Packs three bytes into 24 bits and cuts them into four 6-bit digits, with "=" for missing bytes:
// the single byte 0x4D becomes 0x4D0000, digits 19 and 16, so "TQ==".
std::string base64(const std::string& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            n |= uint8_t(bytes[i + 2]);
        out += digits[n >> 18 & 63];
        out += digits[n >> 12 & 63];
        out += i + 1 < bytes.size() ? digits[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

} // namespace

// As headless frames, the command's frames build their pictures without
// drawing them; the canvas then shows the last one.
std::string PageDrive::execute(const std::string& line)
{
    if (session_.finished())
        return "{\"ok\":false,\"error\":\"the game has ended\"}";
    std::string command = line.substr(0, line.find_first_of(" \t\r"));
    if (command == "shot")
        return shot();
    eng::Renderer& renderer = output_.renderer();
    renderer.setRasterising(false);
    std::string answer = session_.execute(line);
    renderer.setRasterising(true);
    host_.draw();
    return answer;
}

std::string PageDrive::shot()
{
    std::string answer = session_.execute(std::string("shot ") + kShotFile);
    std::string png = readWholeFile(kShotFile);
    std::remove(kShotFile);
    if (answer.rfind("{\"ok\":true", 0) != 0 || png.empty())
        return answer;
    answer.pop_back();
    return answer + ",\"url\":" + jsonString("data:image/png;base64," + base64(png)) + "}";
}
