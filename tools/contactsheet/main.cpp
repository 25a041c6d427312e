// contactsheet: draws every frame of every sheet, every picture and both glyph
// sheets of a built Resources/ onto one labelled PNG, through the engine, so
// the whole set can be looked over at once.
#include "contentkey.h"
#include "cptfile.h"
#include "crypt.h"
#include "ini.h"

#include "eng/atlaslabel.h"
#include "eng/drawing.h"
#include "eng/fileutils.h"
#include "eng/output.h"
#include "eng/scene.h"
#include "eng/scenerunner.h"
#include "eng/sprite.h"
#include "eng/spriteframecache.h"
#include "eng/spritesheet.h"
#include "eng/ttflabel.h"
#include "eng/view.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace eng;
namespace fs = std::filesystem;

namespace {

const char kUsage[] = "usage: contactsheet [--width PIXELS] RESOURCES_DIR OUT.png\n"
                      "  --width PIXELS  the sheet's width, 400 to 8000 (default 2000)\n"
                      "  --help          this text\n"
                      "exit status: 0 done, 1 something could not be loaded (the rest is still drawn), 2 bad usage\n";

// Glyph lines are held to this only in height; layOut lets them be wider.
constexpr float kBox = 200;    // largest picture side in a tile
constexpr float kCaption = 20; // caption line under a tile
constexpr float kGap = 10;
constexpr float kHeading = 44;
constexpr Color4F kTileColor{0.36f, 0.42f, 0.46f, 1}; // mid grey-blue: white and dark art both show

// The game's glyph sheets: file, cell size, first code and what to write with them.
struct GlyphSheet {
    // The first character of the first line has the code firstCode: '.' is 46 and the space is 32.
    // A character below firstCode would have no cell in the sheet.
    const char* file;
    int cellWidth, cellHeight, firstCode;
    std::vector<std::string> lines;
};
const GlyphSheet kGlyphSheets[] = {
    {"number1.png", 48, 96, 46, {"./0123456789"}},
    {"char.png",
     48,
     80,
     32,
     {" !\"#$%&'()*+,-./0123456789:;<=>?", "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_", "`abcdefghijklmnopqrstuvwxyz{|}~"}},
};

// Positions here run downwards from the top of the sheet, and buildScene turns them into the
// scene's upward y. The width and height cover the scaled picture and its caption line together.
struct Tile {
    Node* node; // null: could not be made (its caption says so)
    TtfLabel* caption;
    float x = 0, y = 0; // top left, in pixels from the sheet's top left
    float width = 0, height = 0, scale = 1;
};

struct Section {
    std::string title;
    std::vector<Tile> tiles;
    float y = 0;
};

// Counted by warn and read once at the end of run, so a bad item makes the exit status 1 without
// stopping the drawing.
int failures = 0;

void warn(const std::string& message)
{
    std::fprintf(stderr, "contactsheet: %s\n", message.c_str());
    ++failures;
}

std::string sizeText(Size s)
{
    return std::to_string(int(s.width)) + "x" + std::to_string(int(s.height));
}

// Nodes are retained until the scene holds them.
Tile tileFor(Node* node, const std::string& name)
{
    // Both the node and its caption get one reference here, which buildScene gives back after
    // adding them to the scene. A tile that never reached buildScene would keep its references.
    if (node)
        node->retain();
    else
        warn("cannot show " + name);
    TtfLabel* caption =
        TtfLabel::create(name + (node ? " " + sizeText(node->getContentSize()) : " MISSING"), "font.ttf", 14);
    caption->retain();
    return {node, caption};
}

// The sheets the game loads: the splash's, the start screen's and res.txt's.
std::vector<std::string> sheetNames()
{
    // These two are not in res.txt, so they are listed here. They remain in the result even when
    // the resource section is absent.
    std::vector<std::string> names = {"company", "start_game"};
    CIni res("res.txt");
    if (CSection* list = res.GetSection("resource"))
        for (CRecord* r = list->First(); r; r = list->Next())
            names.push_back(r->ToString("name"));
    else
        warn("res.txt has no section resource");
    return names;
}

Section sheetSection(const std::string& sheet)
{
    Section section{sheet + ".plist", {}};
    std::vector<unsigned char> bytes;
    SpriteSheet parsed;
    const std::string plist = CptFileName(sheet + ".plist");
    // The sheet is parsed here as well as loaded into the frame cache, because the names, the
    // count and the size come from the parsed copy. The tests run in order, so the cache is left
    // alone when the list cannot be read or parsed.
    if (!FileUtils::instance().readBytes(plist, bytes) ||
        !SpriteSheet::parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), parsed) ||
        !SpriteFrameCache::instance().addSpriteFramesWithFile(plist, CptFileName(sheet + ".png"))) {
        // The section is returned with its title and no tiles, so the heading still appears on the
        // output where the sheet would have been.
        warn("cannot load the sheet " + sheet);
        return section;
    }
    section.title += " (" + std::to_string(parsed.frames.size()) + " frames, " + std::to_string(parsed.width) + "x" +
                     std::to_string(parsed.height) + ")";
    // Sprites are found by frame name in the shared cache, so this must come after the sheet was
    // added to it.
    for (const auto& frame : parsed.frames)
        section.tiles.push_back(tileFor(Sprite::createWithSpriteFrameName(frame.name), frame.name));
    return section;
}

// Every sealed picture that is not a sheet's.
Section imageSection(const std::string& dir, const std::set<std::string>& sheetPictures)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // The size test comes first for a reason. For a 7-character name, size() - 8 wraps round
        // to npos, which is also what rfind returns when nothing is found, so the name would count
        // as a match.
        const bool picture =
            name.size() > 8 && (name.rfind(".png.cpt") == name.size() - 8 || name.rfind(".jpg.cpt") == name.size() - 8);
        // Drops the ".cpt" that CptFileName puts back when the sprite is made: "menu.png.cpt" is
        // listed as "menu.png". The set holds sealed names, so it is asked before the ending is
        // cut.
        if (picture && !sheetPictures.count(name))
            names.push_back(name.substr(0, name.size() - 4));
    }
    // Directory iteration has no defined order; sorting keeps the output the same from run to run.
    std::sort(names.begin(), names.end());
    Section section{"pictures", {}};
    for (const auto& name : names)
        section.tiles.push_back(tileFor(Sprite::create(CptFileName(name)), name));
    return section;
}

Section glyphSection()
{
    Section section{"glyph sheets", {}};
    for (const auto& g : kGlyphSheets)
        for (const auto& line : g.lines) {
            AtlasLabel* label = AtlasLabel::create(line, CptFileName(g.file), g.cellWidth, g.cellHeight, g.firstCode);
            // A label without a texture is counted as a failure but still gets its tile, since the
            // node itself exists.
            if (!label->getTexture())
                warn(std::string("cannot load the glyph sheet ") + g.file);
            section.tiles.push_back(tileFor(label, g.file));
        }
    return section;
}

// Flows the tiles into rows under their headings; returns the sheet's height.
float layOut(std::vector<Section>& sections, float width)
{
    // y is the top of the next free row, growing downwards. Each section takes its heading, its
    // rows and a double gap, so one without tiles still takes 44 + 20 = 64 pixels.
    float y = kGap;
    for (auto& section : sections) {
        section.y = y;
        y += kHeading;
        float x = kGap, rowHeight = 0;
        for (auto& t : section.tiles) {
            // A missing node gets a 100 x 100 placeholder, so its caption has a visible box to
            // belong to.
            const Size size = t.node ? t.node->getContentSize() : Size(kBox / 2, kBox / 2);
            // Glyph lines are wide: let them use the whole row.
            const float maxWidth = dynamic_cast<AtlasLabel*>(t.node) ? width - 2 * kGap : kBox;
            // Shrinks to fit but never enlarges. A 400 x 100 picture has limits of 0.5 and 2, so
            // its scale is 0.5 and it is drawn 200 x 50. The lower bound of 1 on each side avoids
            // dividing by zero for an empty node.
            t.scale = std::min({1.0f, maxWidth / std::max(size.width, 1.0f), kBox / std::max(size.height, 1.0f)});
            // A long caption can make the tile wider than its picture; the extra 8 pixels keep the
            // text off the box's edges.
            t.width = std::max(size.width * t.scale, t.caption->getContentSize().width + 8);
            t.height = size.height * t.scale + kCaption;
            // The second condition keeps a tile wider than the whole row from wrapping when it is
            // already first, which would only add an empty row.
            if (x + t.width + kGap > width && x > kGap) {
                x = kGap;
                y += rowHeight + kGap;
                rowHeight = 0;
            }
            t.x = x;
            t.y = y;
            x += t.width + kGap;
            rowHeight = std::max(rowHeight, t.height);
        }
        y += rowHeight + 2 * kGap;
    }
    return y;
}

Scene* buildScene(const std::vector<Section>& sections, float height)
{
    Scene* scene = Scene::create();
    std::vector<Rect> boxes;
    // A box's origin is its lower left corner with y upwards. In a sheet 500 high, a tile at y =
    // 54 and 70 high starts at 500 - 54 - 70 = 376.
    for (const auto& s : sections)
        for (const auto& t : s.tiles)
            boxes.emplace_back(t.x, height - t.y - t.height, t.width, t.height);
    // The boxes are copied into the callback, because it runs while the scene is drawn, after this
    // function has returned.
    scene->addChild(DrawNode::create([boxes](Renderer& r) {
        for (const Rect& b : boxes) {
            const Vec2 corners[] = {b.origin,
                                    {b.origin.x + b.size.width, b.origin.y},
                                    {b.origin.x + b.size.width, b.origin.y + b.size.height},
                                    {b.origin.x, b.origin.y + b.size.height}};
            r.drawSolidPoly(corners, 4, kTileColor);
        }
    }));
    for (const auto& s : sections) {
        TtfLabel* title = TtfLabel::create(s.title, "font.ttf", 28);
        title->setAnchorPoint(Vec2(0, 0.5f));
        title->setPosition(kGap, height - s.y - kHeading / 2);
        scene->addChild(title);
        for (const auto& t : s.tiles) {
            const float cx = t.x + t.width / 2;
            if (t.node) {
                t.node->setScale(t.scale);
                // Centres the picture in the part of the tile above the caption. For that same
                // tile this is 500 - 54 - 25 = 421, and the caption sits at 386.
                t.node->setPosition(cx, height - t.y - (t.height - kCaption) / 2);
                scene->addChild(t.node);
                // Released only after addChild, when the scene holds its own reference. The other
                // way round, the node could be destroyed before it was added.
                t.node->release();
            }
            t.caption->setPosition(cx, height - t.y - t.height + kCaption / 2);
            scene->addChild(t.caption);
            t.caption->release();
        }
    }
    return scene;
}

int run(const std::string& dir, const std::string& out, int width)
{
    if (!fs::is_directory(dir)) {
        std::fprintf(stderr, "contactsheet: %s is not a folder\n", dir.c_str());
        return 1;
    }
    FileUtils::instance().addSearchPath(dir + "/");
    // Must come before the first sheet is read: sheetSection parses the bytes it gets as plain
    // text, so they have to be deciphered on the way in.
    CptFile::InstallReadHook(Crypt::kContentKey, Crypt::kContentKeyLen);

    std::vector<Section> sections;
    std::set<std::string> sheetPictures;
    for (const auto& sheet : sheetNames()) {
        sections.push_back(sheetSection(sheet));
        // Collected while the sheets are loaded, so that imageSection does not show their pictures
        // a second time. A sheet that failed to load is left out there as well.
        sheetPictures.insert(CptFileName(sheet + ".png"));
    }
    sections.push_back(imageSection(dir, sheetPictures));
    sections.push_back(glyphSection());
    // The output's height is known only once every tile has its size, so the offscreen target is
    // made after the layout.
    const float height = layOut(sections, float(width));

    auto output = Output::createOffscreen(width, int(height));
    if (!output)
        return 1;
    SceneRunner& runner = SceneRunner::instance();
    View* view = View::create("contactsheet");
    view->setFrameSize(float(width), height);
    view->setDesignResolutionSize(float(width), height, ResolutionPolicy::ExactFit);
    runner.setView(view);
    runner.setRenderer(&output->renderer());
    runner.runWithScene(buildScene(sections, height));
    runner.mainLoop(0);
    // The frame is saved before the runner is reset, and the reset comes while output, whose
    // renderer the runner points to, still exists.
    const bool saved = output->saveFrame(out);
    runner.reset();
    if (!saved)
        return 1;
    std::printf("contactsheet: %s (%dx%d)\n", out.c_str(), width, int(height));
    // The picture has been written by now even when the status is 1 because of a missing item.
    return failures ? 1 : 0;
}

int usage(const std::string& message)
{
    std::fprintf(stderr, "contactsheet: %s\n%s", message.c_str(), kUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args;
    int width = 2000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--width") {
            char* end = nullptr;
            // A missing value leaves end null. Text such as "800x" leaves end on the x, and an
            // empty argument gives 0, below the minimum. All of them end in the usage message.
            const long value = ++i < argc ? std::strtol(argv[i], &end, 10) : 0;
            if (!end || *end || value < 400 || value > 8000)
                return usage("--width needs a number of pixels from 400 to 8000");
            width = int(value);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage("unknown option " + arg);
        } else {
            args.push_back(arg);
        }
    }
    // A lone "-" is not taken as an option and counts as one of the two paths.
    if (args.size() != 2)
        return usage("give the resources folder and the picture to write");
    return run(args[0], args[1], width);
}
