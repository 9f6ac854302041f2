/*
 * Registers the walk's `my-music` app command. It takes no texts, finds the slide navigation stack
 * that is the root of the app delegate's window, and pushes a new MyMusicViewController, animated,
 * from that stack's last screen. It returns an error text when it cannot, and nothing on success.
 */
#include "AudioScriptCommands.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Audio/MyMusicViewController.h"
#include "ScriptRunner.h"
#include "Shell/HXSlideNavigationController.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/Application.h"
#include "UIKit/Window.h"

void registerAudioScriptCommands() {
    walk::registerAppScriptCommand(
        "my-music", [](const std::vector<std::string>& texts) -> std::optional<std::string> {
            if (!texts.empty()) return "my-music takes no texts";
            auto delegate = ui::Application::sharedApplication().delegate();
            auto window = delegate ? delegate->window() : nullptr;
            auto stack = std::dynamic_pointer_cast<HXSlideNavigationController>(
                window ? window->rootViewController() : nullptr);
            // A missing delegate, window or stack, a root of another type, or an empty stack all
            // end here with the same message.
            if (!stack || stack->viewControllers().empty()) return "no navigation stack is showing";
            UIViewControllerPushPop::pushViewController(*stack->viewControllers().back(),
                                                        std::make_shared<MyMusicViewController>(), true);
            return std::nullopt;
        });
}
