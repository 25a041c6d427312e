// The host's message boxes: a dimmed scene, a panel with the title, the text
// and an OK button, all in design units through the game's own view.
#include "messageoverlay.h"

#include "eng/drawing.h"
#include "eng/events.h"
#include "eng/scenerunner.h"
#include "eng/ttflabel.h"

#include <algorithm>
#include <vector>

namespace {

const char* const kFont = "font.ttf"; // the game's own, from its resources
constexpr float kCentreX = 400, kCentreY = 640, kPanelWidth = 680, kPadding = 40, kGap = 28;
constexpr float kButtonWidth = 220, kButtonHeight = 96; // a thumb's size at least
constexpr int kTitleSize = 40, kTextSize = 30, kButtonSize = 36;
constexpr size_t kColumns = 32, kMaxLines = 18; // what fits the panel at kTextSize

bool isContinuationByte(char c)
{
    // In UTF-8 the bytes after a character's first have 10 as their top two bits, which is what
    // the mask keeps.
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

size_t characters(const std::string& text)
{
    return size_t(std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

// The bytes of the first `count` characters of `text`.
size_t bytesOf(const std::string& text, size_t count)
{
    size_t at = 0;
    // Stops at the first byte of the character after the last one wanted, so a cut never splits a
    // multi-byte character: in "aéb" a count of 2 gives 3 bytes. Shorter text gives its full size.
    for (size_t seen = 0; at < text.size(); ++at)
        if (!isContinuationByte(text[at]) && seen++ == count)
            break;
    return at;
}

void fillRect(eng::Renderer& r, float left, float bottom, float width, float height, eng::Color4F color)
{
    const eng::Vec2 corners[] = {
        {left, bottom}, {left + width, bottom}, {left + width, bottom + height}, {left, bottom + height}};
    r.drawSolidPoly(corners, 4, color);
}

// One line of text (no line feed) as lines of at most `columns` characters.
void wrapLine(const std::string& text, size_t columns, std::vector<std::string>& lines)
{
    std::string line;
    for (size_t from = 0;;) {
        size_t space = std::min(text.find(' ', from), text.size());
        std::string word = text.substr(from, space - from);
        // Needs `columns` of at least 1, or the word would never shrink. At 32 columns a word of
        // 70 characters fills two lines and its last 6 begin the next.
        while (characters(word) > columns) { // too long for any line: cut
            if (!line.empty())
                lines.push_back(std::exchange(line, {}));
            size_t cut = bytesOf(word, columns);
            lines.push_back(word.substr(0, cut));
            word.erase(0, cut);
        }
        // The 1 is the joining space: at 32 columns a line of 20 characters still takes a word of
        // 11, while a word of 12 starts a new line.
        if (!line.empty() && characters(line) + 1 + characters(word) > columns)
            lines.push_back(std::exchange(line, {}));
        line += (line.empty() ? "" : " ") + word;
        if (space == text.size())
            break;
        from = space + 1;
    }
    lines.push_back(line);
}

} // namespace

std::string wrapText(const std::string& text, size_t columns, size_t maxLines)
{
    std::vector<std::string> lines;
    for (size_t start = 0;;) {
        size_t end = std::min(text.find('\n', start), text.size());
        wrapLine(text.substr(start, end - start), columns, lines);
        if (end == text.size())
            break;
        start = end + 1;
    }
    // Trailing blank lines go before the count is checked, so they cannot bring on the ellipsis by
    // themselves.
    while (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    if (lines.size() > maxLines) {
        lines.resize(maxLines);
        std::string& last = lines.back();
        // One column is given up for the ellipsis, so a full line of 32 characters keeps 31.
        last = last.substr(0, bytesOf(last, columns - 1)) + "\u2026";
    }
    std::string out;
    for (const std::string& line : lines)
        out += (out.empty() ? "" : "\n") + line;
    return out;
}

MessageOverlay::MessageOverlay() : root_(eng::Node::create())
{
    // Pairs with the release in the destructor, so the node outlives every rebuild of its
    // children.
    root_->retain();
    eng::SceneRunner::instance().setOverlay(root_);
}

MessageOverlay::~MessageOverlay()
{
    // Clears the overlay only while it is still this one, so an overlay set later by someone else
    // stays.
    if (eng::SceneRunner::instance().getOverlay() == root_)
        eng::SceneRunner::instance().setOverlay(nullptr);
    root_->release();
}

uint64_t MessageOverlay::show(const std::string& title, const std::string& text)
{
    boxes_.push_back({++shown_, {title, text}});
    if (boxes_.size() == 1)
        build();
    return shown_;
}

void MessageOverlay::replace(uint64_t number, const std::vector<Box>& boxes)
{
    auto at = std::find_if(boxes_.begin(), boxes_.end(), [number](const Queued& q) { return q.number == number; });
    if (at == boxes_.end())
        return;
    bool inFront = at == boxes_.begin();
    at = boxes_.erase(at);
    for (const Box& box : boxes)
        at = std::next(boxes_.insert(at, {++shown_, box}));
    if (inFront)
        build();
}

eng::InputHandlers MessageOverlay::inFront(eng::InputHandlers game)
{
    // Handlers not replaced below pass through unchanged. The new ones capture `this`, so they
    // must not be called after the overlay is gone.
    eng::InputHandlers input = game;
    input.touch = [this, touch = game.touch](eng::TouchPhase phase, int id, eng::Vec2 at) {
        bool ends = phase == eng::TouchPhase::Ended || phase == eng::TouchPhase::Cancelled;
        Stroke stroke = phase == eng::TouchPhase::Began ? Stroke::Begins : ends ? Stroke::Ends : Stroke::Goes;
        // takes() runs before the test for a game handler, so held_ is kept up to date even when
        // the game has none. A cancelled touch ends its stroke but closes nothing. The prefix
        // keeps touch 1 and key code 1 apart in held_.
        if (!takes("touch " + std::to_string(id), stroke, phase == eng::TouchPhase::Ended) && touch)
            touch(phase, id, at);
    };
    input.key = [this, key = game.key](int code, bool pressed) {
        bool closes = code == eng::KeyCode::Back;
        if (!takes("key " + std::to_string(code), pressed ? Stroke::Begins : Stroke::Ends, closes) && key)
            key(code, pressed);
    };
    input.namedKey = [this, namedKey = game.namedKey](const std::string& name, bool pressed) {
        bool closes = name == "Return" || name == "Keypad Enter";
        if (!takes(name, pressed ? Stroke::Begins : Stroke::Ends, closes) && namedKey)
            namedKey(name, pressed);
    };
    return input;
}

bool MessageOverlay::takes(const std::string& source, Stroke stroke, bool closes)
{
    if (stroke == Stroke::Begins) {
        if (boxes_.empty())
            return false;
        held_.insert(source);
        return true;
    }
    // Ownership is settled when a stroke begins: one that is not in held_ goes on to the game,
    // even if a box has appeared since.
    if (!held_.count(source))
        return false;
    if (stroke == Stroke::Ends) {
        held_.erase(source);
        // Another held input may have closed the last box already, so the queue can be empty here.
        if (closes && !boxes_.empty()) {
            boxes_.pop_front();
            build();
        }
    }
    return true;
}

// The nodes of the box in front, or none.
void MessageOverlay::build()
{
    root_->removeAllChildren();
    if (boxes_.empty())
        return;
    const auto& [title, text] = boxes_.front().box;
    eng::TtfLabel* heading =
        eng::TtfLabel::create(wrapText(title, kColumns * kTextSize / kTitleSize, 2), kFont, kTitleSize);
    eng::TtfLabel* body = eng::TtfLabel::create(wrapText(text, kColumns, kMaxLines), kFont, kTextSize);
    eng::TtfLabel* ok = eng::TtfLabel::create("OK", kFont, kButtonSize);
    float headingHeight = heading->getContentSize().height, bodyHeight = body->getContentSize().height;
    float height = 2 * kPadding + headingHeight + bodyHeight + kButtonHeight + 2 * kGap;
    float bottom = kCentreY - height / 2, left = kCentreX - kPanelWidth / 2;
    root_->addChild(eng::DrawNode::create([=](eng::Renderer& r) {
        fillRect(r, 0, 0, 2 * kCentreX, 2 * kCentreY, {0, 0, 0, 0.6f});
        fillRect(r, left - 4, bottom - 4, kPanelWidth + 8, height + 8, {0.55f, 0.80f, 0.62f, 1});
        fillRect(r, left, bottom, kPanelWidth, height, {0.07f, 0.25f, 0.28f, 1});
        fillRect(r, kCentreX - kButtonWidth / 2, bottom + kPadding, kButtonWidth, kButtonHeight,
                 {0.96f, 0.78f, 0.26f, 1});
    }));
    float top = bottom + height - kPadding;
    heading->setPosition(kCentreX, top - headingHeight / 2);
    body->setPosition(kCentreX, top - headingHeight - kGap - bodyHeight / 2);
    ok->setPosition(kCentreX, bottom + kPadding + kButtonHeight / 2);
    ok->setColor({40, 30, 10});
    for (eng::Node* label :
         {static_cast<eng::Node*>(heading), static_cast<eng::Node*>(body), static_cast<eng::Node*>(ok)})
        root_->addChild(label);
}
