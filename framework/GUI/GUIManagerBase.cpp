/*
 * Routes show and hide requests by screen id or name to the handlers in listHandler, and works out
 * which shown screen is on top. The top tests compare the canvas sorting order of the named screen
 * with the highest order among live screens that take the back key. The list is shared by all of
 * these, and empty slots in it are skipped or treated as missing.
 */
#include "framework/GUI/GUIManagerBase.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace Korvalkit::GUI {
namespace {
// Shown with its screen still built: a screen destroyed by a scene change is not shown.
bool LiveShowed(const GUIHandlerBase* h) { return h && h->status == GUIStatus::Showed && h->HasScreen(); }
} // namespace

// Ids out of range and empty slots both give null, so callers need a single check.
GUIHandlerBase* GUIManagerBase::HandlerAt(int index) const {
    if (index < 0 || index >= static_cast<int>(listHandler.size())) return nullptr;
    return listHandler[index].get();
}

void GUIManagerBase::ShowGUI(int index, const GUIParams& parameter) {
    if (GUIHandlerBase* h = HandlerAt(index)) {
        h->Show(parameter);
        return;
    }
    // A button that asks for a screen not built yet shows in the log, once.
    if (missingReported_.insert(index).second)
        engine::Debug::LogWarning("[GUI] no screen at id " + std::to_string(index));
}

// Unlike ShowGUI, hiding an id with no handler is silent.
void GUIManagerBase::HideGUI(int index, const GUIParams& parameter) {
    if (GUIHandlerBase* h = HandlerAt(index)) h->Hide(parameter);
}

// Stops at the first handler with this name, whereas SortingOrderOf takes the last one.
void GUIManagerBase::HideGUI(const std::string& guiName, const GUIParams& parameter) {
    for (auto& ref : listHandler)
        if (GUIHandlerBase* h = ref.get(); h && h->guiName == guiName) {
            h->Hide(parameter);
            return;
        }
}

// No index equals -1, so nothing is spared.
void GUIManagerBase::CloseAll() { CloseAll(-1); }

void GUIManagerBase::CloseAll(int exceptIndex) {
    // Hiding may run screen code that edits nothing here, but take a copy all the same.
    std::vector<engine::Ref<GUIHandlerBase>> handlers = listHandler;
    for (int i = 0; i < static_cast<int>(handlers.size()); ++i) {
        GUIHandlerBase* h = handlers[i].get();
        if (!h || i == exceptIndex) continue;
        // Handlers in other states are left alone, so a hide already under way is not started
        // again.
        if (h->status == GUIStatus::Showing || h->status == GUIStatus::Showed) h->Hide(GUIParams{});
    }
}

bool GUIManagerBase::IsShowed(int index) const { return LiveShowed(HandlerAt(index)); }

bool GUIManagerBase::HasGUIShowed() const {
    return std::any_of(listHandler.begin(), listHandler.end(), [](const auto& r) { return LiveShowed(r.get()); });
}

std::optional<int> GUIManagerBase::SortingOrderOf(const std::string& guiName) const {
    GUIHandlerBase* last = nullptr;
    for (auto& ref : listHandler)
        if (GUIHandlerBase* h = ref.get(); h && h->guiName == guiName) last = h;
    // An unknown name gives order 0, while an unbuilt screen gives nullopt, which can never match
    // the top order.
    if (!last) return 0;
    // A screen that is not built (or was destroyed by a scene change) is never on top.
    if (!last->HasScreen() || !last->guiCanvas) return std::nullopt;
    return last->guiCanvas->sortingOrder();
}

int GUIManagerBase::TopSortingOrder() const {
    bool any = false;
    int b = 0;
    for (auto& ref : listHandler) {
        GUIHandlerBase* h = ref.get();
        if (!LiveShowed(h) || !h->guiCanvas || !h->processBackKey) continue;
        int order = h->guiCanvas->sortingOrder();
        // The first order replaces the initial 0 instead of being compared with it, so negative
        // orders work: -5 and -2 give -2, not 0.
        b = any ? std::max(b, order) : order;
        any = true;
    }
    return b;
}

bool GUIManagerBase::IsGUIOnTop(const std::string& guiName) const {
    if (guiName.empty()) return false;
    std::optional<int> a = SortingOrderOf(guiName);
    if (!a || *a != TopSortingOrder()) return false;
    engine::Debug::Log("--layer gui on top : " + std::to_string(*a));
    return true;
}

bool GUIManagerBase::IsGUIOnTopForBackKey(const std::string& guiName) {
    if (guiName.empty()) return false;
    int frame = engine::Time::frameCount();
    // The first call in a frame fixes the top order. With screens at 10 and 20, the one at 20 may
    // close on the press; the one at 10 is still compared with 20 in that frame and stays open.
    if (frame != backKeyFrame_) {
        backKeyFrame_ = frame;
        backKeyTop_ = TopSortingOrder();
    }
    std::optional<int> a = SortingOrderOf(guiName);
    if (!a || *a != backKeyTop_) return false;
    engine::Debug::Log("--layer gui on top : " + std::to_string(*a));
    return true;
}

// Compares handler identity, so two screens of the same class at different ids are told apart.
bool GUIManagerBase::IsGUI(int index, const GUIBase* gui) const {
    GUIHandlerBase* h = HandlerAt(index);
    return h && gui && gui->handler.get() == h;
}

} // namespace Korvalkit::GUI
