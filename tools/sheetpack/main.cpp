// sheetpack: packs frame pictures into one sprite sheet (PNG + XML property
// list in our sheet format), trimming transparent borders; also turns a
// picture into a JPEG for the resources that must be one.
#include "eng/atomicfile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kUsage[] = "usage: sheetpack [--padding N] [--max-size N] SHEET.png SHEET.plist INPUT...\n"
                      "       sheetpack --jpeg IN OUT.jpg [QUALITY]\n"
                      "  INPUT  a frame picture (its file name is the frame name) or a folder of *.png\n"
                      "  --padding N   transparent pixels between frames and at the edges (default 2)\n"
                      "  --max-size N  largest sheet side (default 2048)\n"
                      "  --help        this text\n"
                      "exit status: 0 done, 1 bad input or frames that do not fit, 2 bad usage\n";

enum Exit { kOk = 0, kBadInput = 1, kBadUsage = 2 };

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct Error {
    std::string message;
};

struct Frame {
    std::string name;
    Surface pixels;   // the whole picture, RGBA
    SDL_Rect trim{};  // the opaque part, in the picture
    int x = 0, y = 0; // where the trimmed part goes in the sheet
};

struct Options {
    int padding = 2;
    int maxSize = 2048;
    std::vector<std::string> args;
};

Surface load(const std::string& path)
{
    Surface raw(IMG_Load(path.c_str()));
    if (!raw)
        throw Error{"cannot read " + path + ": " + IMG_GetError()};
    Surface rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba)
        throw Error{"cannot convert " + path + ": " + SDL_GetError()};
    return rgba;
}

uint8_t alphaAt(const SDL_Surface* s, int x, int y)
{
    return static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3];
}

// The smallest rectangle holding every pixel that is not fully transparent;
// a wholly transparent picture keeps one pixel at its centre.
SDL_Rect trimmed(const SDL_Surface* s)
{
    int left = s->w, top = s->h, right = -1, bottom = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (alphaAt(s, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {s->w / 2, s->h / 2, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
}

// Frame pictures from files and folders (a folder's *.png in name order).
std::vector<std::string> inputFiles(const std::vector<std::string>& inputs)
{
    std::vector<std::string> files;
    for (const auto& input : inputs) {
        if (!fs::is_directory(input)) {
            files.push_back(input);
            continue;
        }
        std::vector<std::string> inFolder;
        for (const auto& entry : fs::directory_iterator(input))
            if (entry.path().extension() == ".png")
                inFolder.push_back(entry.path().string());
        std::sort(inFolder.begin(), inFolder.end());
        files.insert(files.end(), inFolder.begin(), inFolder.end());
    }
    return files;
}

std::vector<Frame> loadFrames(const std::vector<std::string>& inputs)
{
    std::vector<Frame> frames;
    for (const auto& path : inputFiles(inputs)) {
        Frame f;
        f.name = fs::path(path).filename().string();
        for (const auto& other : frames)
            if (other.name == f.name)
                throw Error{"two frames named " + f.name};
        f.pixels = load(path);
        f.trim = trimmed(f.pixels.get());
        frames.push_back(std::move(f));
    }
    if (frames.empty())
        throw Error{"no frame pictures given"};
    return frames;
}

// Shelf packing: frames (tallest first) fill rows left to right. True when
// everything fits in width x height; positions are stored in the frames.
bool place(std::vector<Frame*>& order, int width, int height, int padding)
{
    int x = padding, y = padding, rowHeight = 0;
    for (Frame* f : order) {
        if (x + f->trim.w + padding > width) {
            x = padding;
            y += rowHeight + padding;
            rowHeight = 0;
        }
        if (x + f->trim.w + padding > width || y + f->trim.h + padding > height)
            return false;
        f->x = x;
        f->y = y;
        x += f->trim.w + padding;
        rowHeight = std::max(rowHeight, f->trim.h);
    }
    return true;
}

// Tries every power-of-two width, each with the height its rows need
// (rounded up to 4 rows); the smallest area wins. A sheet only as tall as its
// frames is less to decode and to keep. The order of frames and sizes is
// fixed, so the same frames always give the same sheet.
SDL_Point pack(std::vector<Frame>& frames, const Options& opt)
{
    std::vector<Frame*> order;
    for (auto& f : frames)
        order.push_back(&f);
    std::sort(order.begin(), order.end(), [](const Frame* a, const Frame* b) {
        return std::tie(b->trim.h, b->trim.w, a->name) < std::tie(a->trim.h, a->trim.w, b->name);
    });
    SDL_Point best{0, 0};
    for (int w = 16; w <= opt.maxSize; w *= 2) {
        if (!place(order, w, opt.maxSize, opt.padding))
            continue;
        int h = 0;
        for (const Frame* f : order)
            h = std::max(h, f->y + f->trim.h + opt.padding);
        h = (h + 3) / 4 * 4;
        if (h <= opt.maxSize && (best.x == 0 || std::make_tuple(w * h, std::max(w, h)) <
                                                    std::make_tuple(best.x * best.y, std::max(best.x, best.y))))
            best = {w, h};
    }
    if (best.x > 0 && place(order, best.x, best.y, opt.padding))
        return best;
    std::ostringstream msg;
    msg << "the " << frames.size() << " frames do not fit in one " << opt.maxSize << "x" << opt.maxSize
        << " sheet; split them over more sheets";
    throw Error{msg.str()};
}

std::string xmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Offsets: the trimmed centre from the untrimmed centre, x right, y up.
std::string plistText(const std::vector<Frame>& frames, const std::string& image, SDL_Point size)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<spritesheet version=\"1\" image=\"" << xmlEscaped(image) << "\" width=\"" << size.x << "\" height=\""
        << size.y << "\">\n";
    for (const auto& f : frames) {
        const SDL_Surface* p = f.pixels.get();
        const double offsetX = f.trim.x + f.trim.w / 2.0 - p->w / 2.0;
        const double offsetY = p->h / 2.0 - (f.trim.y + f.trim.h / 2.0);
        out << "  <frame name=\"" << xmlEscaped(f.name) << "\" x=\"" << f.x << "\" y=\"" << f.y << "\" width=\""
            << f.trim.w << "\" height=\"" << f.trim.h << "\" rotated=\"0\" offset-x=\"" << offsetX << "\" offset-y=\""
            << offsetY << "\" original-width=\"" << p->w << "\" original-height=\"" << p->h << "\"/>\n";
    }
    out << "</spritesheet>\n";
    return out.str();
}

Surface compose(const std::vector<Frame>& frames, SDL_Point size)
{
    Surface sheet(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32));
    if (!sheet)
        throw Error{std::string("cannot make the sheet: ") + SDL_GetError()};
    SDL_FillRect(sheet.get(), nullptr, 0);
    for (const auto& f : frames) {
        SDL_Rect src = f.trim;
        SDL_Rect dst{f.x, f.y, f.trim.w, f.trim.h};
        SDL_SetSurfaceBlendMode(f.pixels.get(), SDL_BLENDMODE_NONE);
        SDL_BlitSurface(f.pixels.get(), &src, sheet.get(), &dst);
    }
    return sheet;
}

// Whole-file writes go through a temporary file, so a build stopped midway
// never leaves half a sheet that looks up to date.
// The writer fills the temporary file by name; committing syncs and renames it.
template <class Write>
void writeAtomically(const std::string& path, Write write)
{
    eng::AtomicFile file(path);
    if (!file.isOpen() || !write(file.tempPath()) || !file.commit())
        throw Error{"cannot write " + path};
}

void packSheet(const Options& opt)
{
    const std::string& pngPath = opt.args[0];
    const std::string& plistPath = opt.args[1];
    std::vector<Frame> frames = loadFrames({opt.args.begin() + 2, opt.args.end()});
    const SDL_Point size = pack(frames, opt);
    Surface sheet = compose(frames, size);
    writeAtomically(pngPath, [&](const std::string& tmp) { return IMG_SavePNG(sheet.get(), tmp.c_str()) == 0; });
    const std::string text = plistText(frames, fs::path(pngPath).filename().string(), size);
    writeAtomically(plistPath, [&](const std::string& tmp) {
        std::ofstream out(tmp, std::ios::binary);
        return static_cast<bool>(out << text);
    });
}

void toJpeg(const std::string& in, const std::string& out, int quality)
{
    Surface pixels = load(in);
    writeAtomically(out, [&](const std::string& tmp) { return IMG_SaveJPG(pixels.get(), tmp.c_str(), quality) == 0; });
}

bool parseInt(const std::string& text, int& out)
{
    try {
        size_t used = 0;
        out = std::stoi(text, &used);
        return used == text.size() && out >= 0;
    } catch (const std::exception&) {
        return false;
    }
}

int usage(const std::string& message)
{
    std::fprintf(stderr, "sheetpack: %s\n%s", message.c_str(), kUsage);
    return kBadUsage;
}

int run(int argc, char** argv)
{
    Options opt;
    bool jpeg = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return kOk;
        }
        if (arg == "--jpeg") {
            jpeg = true;
        } else if (arg == "--padding" || arg == "--max-size") {
            int& value = arg == "--padding" ? opt.padding : opt.maxSize;
            if (++i == argc || !parseInt(argv[i], value))
                return usage(arg + " needs a number");
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage("unknown option " + arg);
        } else {
            opt.args.push_back(arg);
        }
    }
    if (jpeg) {
        int quality = 90;
        if (opt.args.size() < 2 || opt.args.size() > 3 || (opt.args.size() == 3 && !parseInt(opt.args[2], quality)))
            return usage("--jpeg needs IN OUT.jpg [QUALITY]");
        toJpeg(opt.args[0], opt.args[1], quality);
        return kOk;
    }
    if (opt.args.size() < 3)
        return usage("give the sheet's picture, its property list and at least one input");
    if (opt.padding > 16 || opt.maxSize < 16)
        return usage("--padding must be 0..16 and --max-size at least 16");
    packSheet(opt);
    return kOk;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const Error& e) {
        std::fprintf(stderr, "sheetpack: %s\n", e.message.c_str());
    } catch (const fs::filesystem_error& e) {
        std::fprintf(stderr, "sheetpack: %s\n", e.what());
    }
    return kBadInput;
}
