#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class OverlayKind { FullScreenAd, ConsentForm, RateCard, MediationDebugger };

// Something a stand-in SDK puts on top of the game. Each one is a plain state object with explicit
// operations; drawing goes through an OverlayPainter, so the state works (and is tested) headless.
class Overlay {
public:
    virtual ~Overlay() = default;
    virtual OverlayKind kind() const = 0;
    bool isOpen() const { return open_; }
    // Called once per frame with real (unscaled) time while open.
    virtual void Tick(float dt) {}

protected:
    friend class Hub;
    // Marks the overlay closed; true the first time.
    bool MarkClosed() {
        if (!open_) return false;
        open_ = false;
        return true;
    }
    bool open_ = true;
};

// Draws overlays; the default draws nothing until a renderer is wired in.
class OverlayPainter {
public:
    virtual ~OverlayPainter() = default;
    virtual void Paint(const Overlay& overlay) {}
};

enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner, Native, MRec };
const char* AdFormatName(AdFormat f);

// The full-screen "Advertisement" card: a countdown and a close button. The ad counts as watched
// only when the countdown runs to its end.
class AdOverlay : public Overlay {
public:
    OverlayKind kind() const override { return OverlayKind::FullScreenAd; }
    std::string title = "Advertisement";
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    std::string placement;
    float duration = 3;
    float elapsed = 0;
    bool autoClose = true;
    float closeAfter = -1; // a scripted viewer presses close after this many seconds

    float remaining() const { return duration > elapsed ? duration - elapsed : 0.f; }
    int secondsLeft() const;
    bool completed() const { return completed_; }
    bool canClose() const { return true; }

    void Tick(float dt) override;
    // The close button; closing before the end leaves the ad unwatched.
    void Close();
    void Click();

    std::function<void()> onCompleted;
    std::function<void(bool completed)> onClosed;
    std::function<void()> onClicked;

private:
    bool completed_ = false;
};

// A popup with a message and a row of choices (the consent form).
class ChoiceOverlay : public Overlay {
public:
    OverlayKind kind() const override { return OverlayKind::ConsentForm; }
    std::string title;
    std::string message;
    std::vector<std::string> choices;
    bool Choose(int index);
    std::function<void(int)> onChosen;
};

// The small "rate" card of the store review flow.
class RateCard : public Overlay {
public:
    OverlayKind kind() const override { return OverlayKind::RateCard; }
    std::string title = "Enjoying the game?";
    std::string message = "Rate us in the store";
    float closeAfter = 2; // negative: stays until Close
    float elapsed = 0;
    void Tick(float dt) override;
    void Close();
    std::function<void()> onClosed;
};

// The mediation debugger: one row per ad unit with its state, refreshed from the SDK when read.
class DebuggerScreen : public Overlay {
public:
    OverlayKind kind() const override { return OverlayKind::MediationDebugger; }
    struct Row {
        std::string unitId;
        std::string format;
        std::string state;
    };
    std::string title = "Mediation Debugger";
    std::function<std::vector<std::string>()> header;
    std::function<std::vector<Row>()> rows;
    std::vector<std::string> Header() const { return header ? header() : std::vector<std::string>{}; }
    std::vector<Row> Rows() const { return rows ? rows() : std::vector<Row>{}; }
    void Close() { MarkClosed(); }
};

} // namespace platform
