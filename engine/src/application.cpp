// The single application object and its launch.
#include "eng/application.h"

#include "eng/scenerunner.h"

#include <cassert>

namespace eng {

namespace {

// Keeps a plain pointer to the one Application, set by its constructor and cleared by its
// destructor; run turns the launch result into 0 or 1, and step passes frame time to the scene
// runner.
Application* current = nullptr;

} // namespace

Application* Application::instance()
{
    return current;
}

Application::Application()
{
    assert(!current && "only one Application may exist");
    current = this;
}

Application::~Application()
{
    current = nullptr;
}

int Application::run()
{
    return onLaunched() ? 0 : 1;
}

bool Application::step(float dt)
{
    return SceneRunner::instance().mainLoop(dt);
}

} // namespace eng
